// The 3-D programs' own versions of seven routines of the plotting library,
// for a program with no 2-D front end: a range question over a 3-D array,
// labelled axis arrows in a 3-D scene, and contour and colour-map panels
// that open their own page and take every answer, typed levels and the user
// colour table's name included, from the parameter file.  No program calls
// them; they are kept with the scene driver they belong to.
#pragma once

#include <span>

#include "render/colour_maps.h"
#include "render/contours.h"
#include "render/iso_surface.h"
#include "render/questions.h"

namespace suite {

// The range of the (n1+1)(n2+1)(n3+1) values of dens (first index
// fastest), asked as " Surface>  Zmin & Zmax for plot ? (def=...)  : " until
// the maximum exceeds the minimum; a negative minimum becomes 0.  The data
// are left as they are.
void fmxmn3(plot_dialogue& io, std::span<const float> dens, int n1, int n2, int n3, float& ymax, float& ymin);

// Dashed arrows from the box centre (0, 0, -2 radmax) along a fifth of each
// box edge, labelled x, y and z in italics at 0.22 of the edge, in the plane
// of the world x direction and the third edge, character size 0.2 size.
// Drawn at once on the device: call it after the picture is sent.
void axes3dlab(const sftbuf& b, const vec3& eye, const box_corners& latice, float radmax, float size);

// askcnt with the typed " Thin>  " and " Thick>  " lines (up to 132
// characters) read from the parameter file.
void askcntfile(plot_dialogue& io, contour_levels& levels, float dmin, float dmax);

// contor for a panel of its own on its own page: levels from askcntfile,
// then the device "?" opened with one panel on a square page of the largest
// size, and the frame with independent scales and no axis lines.  The
// overlay path is contor's.
void contorpage(plot_dialogue& io, std::span<const float> map, int nx, int ny, std::span<const float> x,
                std::span<const float> y, int n1, int n2, float size, int iwidth, bool ovrlay);

// lutin with the table file's name (its whole line) read from the
// parameter file; a name that does not open, or that has more than 256
// characters, takes the next line.
void lutinfile(plot_dialogue& io, user_colour_table& lutusr, int& ncols, int& nclusr, int& iplot);

// setcol knowing the types 2 (grey), 3, 4, 5 and 6 only: every other type,
// 8 included, takes the user table.
void setcol7(int iplot, int ncols, const user_colour_table& lutusr, panel_colours& c);

// grey on a page of its own: the device "?" opened as contorpage opens it,
// the colour bar at 0.86-0.9 and the map at 0.12-0.82 of the page across,
// both at 0.2-0.9 up; type 7 reads its table with lutinfile, the colours
// come from setcol7, and the colour index is never set.  The map's values
// become their colour fractions.
void greypage(plot_dialogue& io, std::span<float> map, int nx, int ny, std::span<const float> x,
              std::span<const float> y, int n1, int n2, int& iplot, float size, int iwidth);

}  // namespace suite
