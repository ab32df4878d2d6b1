// Colour ramps and the shade of a sphere point.
//
// A lit object stores the shade s in [0, 1] of each pixel as the colour
// value ic1 + s*(ic2 - ic1), so its look is carried by the colours of its
// index range ic1..ic2.  On a pixel device the colours are the device's
// colour representations; on PostScript they are the entries ir, ig, ib of
// the frame buffer block.
#pragma once

#include <array>
#include <span>

#include "render/sftbuf.h"

namespace suite {

using dvec3 = std::array<double, 3>;

// A shading ramp of one hue on indices ic1..ic2: from the dark part
// (1-difuse)*rgb at ic1 to rgb plus the full highlight `shine` at ic2, the
// highlight rising as the fraction to the power max(polish/2, 0.5).
void colint(sftbuf& b, const vec3& rgb, int ic1, int ic2, float difuse, float shine, float polish);

// ncband bands over ic1..ic2, each a colint ramp of a colour picked from the
// table `rgb` at fraction t^alfa, t running from 0 to 1 over the bands.
void colsrf(sftbuf& b, std::span<const vec3> rgb, float alfa, int ic1, int ic2, int ncband, float difuse,
            float shine, float polish);

// The colour table spread over ic1..ic2 at fractions t^alfa, unshaded.
void coltab(sftbuf& b, std::span<const vec3> rgb, float alfa, int ic1, int ic2);

// Shade in [0, 1] of the point surf of a sphere about centre: the cosine
// between the normal and the reversed light (lshine false), or the squared
// cosine between the mirrored light and the direction to the eye (lshine
// true).  xnl2 = 1/sqrt(R^2*|light|^2 + small), xn3 = 1/(R^2 + small).
double sbglos(const dvec3& eye, const dvec3& centre, const dvec3& light, const dvec3& surf, double xnl2,
              double xn3, double small, bool lshine);

}  // namespace suite
