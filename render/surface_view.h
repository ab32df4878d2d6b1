// The questions and the geometry of the relief-surface panel: how to colour
// and light the surface, the view of the unit cube that holds the relief,
// the height range (negative data are lifted), and labelled 3-D axes with
// tick numbers drawn round the rendered relief.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/height_field.h"
#include "render/questions.h"
#include "render/sftbuf.h"

namespace suite {

// Colouring of the relief: one colour rgb (ictab below ic1, one band) or the
// colour table ictab (ic1..ic2) in ncband bands; a shiny gloss (lshin: shin
// 1, dif 0) or a diffusiveness dif with no shine; polish is 1.
void srfcol(plot_dialogue& io, vec3& rgb, int& ncband, int& ictab, float& dif, float& shin, float& polish,
            bool& lshin, int ic1, int ic2);

// Asks the rotation and tilt (degrees; 45 and 30 by default) and returns the
// base corners of the unit cube turned by them about y and then x, its
// centre moved to (0, 0, -1): the origin corner, the end of the x edge and
// the end of the y edge.
void euler(plot_dialogue& io, base_corners& latice);

// Finds the range of y, asks for the range to plot (ymin, ymax) and, when it
// reaches below 0, lifts it and every value of y by yofset = -ymin so that
// it starts at 0.
void fmxmn(plot_dialogue& io, std::span<float> y, float& ymax, float& ymin, float& yofset);

// Axis lines, labels and tick numbers round the relief on the base corners
// latice: x from xmin to xmax, y from ymin to ymax (nothing unless both are
// increasing), heights dlow..dhigh after the lift dofset (numbered as before
// it), d00, dx0, dxy, d0y the values at the origin corner, the x end, the far
// corner and the y end.
void axes3d(const sftbuf& b, const vec3& eye, const base_corners& latice, float xmin, float xmax, float ymin,
            float ymax, std::string_view xlbl, std::string_view ylbl, float size, float dlow, float dhigh,
            float dofset, float d00, float dx0, float dxy, float d0y);

// Ticks and numbers of a horizontal axis from xmin to xmax whose label sits
// at pivx with orientation orx (along the edge, and away from it inwards);
// xsign -1 when the numbers run against orx's first vector.
void axnums(const sftbuf& b, const vec3& eye, float xmin, float xmax, const vec3& pivx,
            const std::array<vec3, 2>& orx, float scla, float xsign);

// Ticks and numbers of the vertical axis latz[0]..latz[1] from zmin to zmax.
void aznums(const sftbuf& b, const vec3& eye, float zmin, float zmax, const std::array<vec3, 2>& latz, float scla);

// The tick values of an axis from lo to hi: a step that divides the round
// number above the range, halved until two steps fit between the first tick
// above lo and hi; one step further back when lo is below 0 (at or below 0
// on the vertical axis); at most as many ticks as the step's subdivisions.
std::vector<float> axis_ticks(float lo, float hi, bool vertical);

// The text of a tick value t: its six leading digits in PGPLOT's automatic
// number form.
std::string tick_text(float t);

}  // namespace suite
