// Height fields: a 2-D array of values drawn as a shaded relief surface in
// perspective into the current colour frame, with depth testing, smooth
// normals and, on request, colour bands by height.  The relief panel of the
// 2-D plotting front end draws its surface with sb2srf, after setting up the
// frame buffer and a colour ramp and before flushing the frame and drawing
// its 3-D axes.
#pragma once

#include <array>
#include <span>

#include "render/sftbuf.h"

namespace suite {

// The base parallelogram of a relief: the world position of grid point
// (0, 0), of grid point (n1, 0) and of grid point (0, n2).
using base_corners = std::array<vec3, 3>;

// Draws the values dens (n1+1 by n2+1, first index fastest: value (i, j) is
// element i + (n1+1)*j) lifted perpendicular to the base parallelogram:
// the value dlow at the bottom and dhigh at the top of a vertical range
// dvert long, values outside dlow..dhigh flat at the bottom or top.  The
// base carries the value 0 when dlow < 0 < dhigh, dlow when dlow >= 0 and
// dhigh when dhigh <= 0.  Ramp ic1..ic2, lit by `light` (lshine: specular
// only, else diffuse); ncband > 1 splits the ramp into that many bands,
// each a shading ramp of its own, chosen by the height of the point drawn;
// ic1 = ic2 draws in that one colour, unlit.  Bad geometry, dhigh - dlow of
// 1.0E-10 or less, too few values or ic1 > ic2 draw nothing, silently.
void sb2srf(sftbuf& b, const vec3& eye, const base_corners& latice, std::span<const float> dens, int n1, int n2,
            float dlow, float dhigh, float dvert, int ic1, int ic2, int ncband, const vec3& light, bool lshine);

}  // namespace suite
