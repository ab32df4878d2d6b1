// Iso-surfaces of a real function sampled on a 3-D grid, drawn into the
// current colour frame with depth testing and smooth shading.
//
// The grid fills a parallelepiped (the box) given by the world position of
// grid point (0,0,0) and of the far ends of its three edges, so skewed
// boxes work as well as cubes.  Values are held with the first index
// fastest: value (i, j, k), 0 <= i <= n1 and so on, is element
// i + (n1+1)*(j + (n2+1)*k).  The surface is built cube by cube of the grid
// from small polygons whose vertices lie where the linearly interpolated
// value equals the level; before the cubes, the box faces that the eye sees
// are capped flat where the value is at or above the level.
#pragma once

#include <array>
#include <span>

#include "render/colour_ramps.h"
#include "render/screen_door.h"
#include "render/sftbuf.h"

namespace suite {

// Corner of grid point (0,0,0), then the ends of box edges 1, 2 and 3.
using box_corners = std::array<vec3, 4>;

// What the polygon fill needs of the surface being drawn.
struct srfcom {
    std::array<dvec3, 8> grdcub{};  // normals at the corners of the current cube
    dvec3 cube_origin{};            // world position of corner 1 of the current cube
    std::array<dvec3, 3> to_grid{}; // u_m = to_grid[m] . offset: grid steps along axis m
    double xl2 = 0;                 // squared length of the light vector
    double col0 = 0;                // colour value of shade 0
    double colscl = 0;              // colour values from shade 0 to shade 1
};

// Calls cube(i0, j0, k0, d, pattern) for every grid cube (i0, j0, k0) whose
// corners do not all lie on one side of the level: d the eight corner values
// less the level (corners numbered as in iso_cases.h), pattern the bits of
// the corners at or above it.  The same pass classifies the cubes for
// drawing and for counting.
template <class Cube>
void for_each_cut_cube(const float* v, int n1, int n2, int n3, float level, Cube&& cube) {
    const long sy = n1 + 1, sz = static_cast<long>(n1 + 1) * (n2 + 1);
    for (int k0 = 0; k0 < n3; ++k0) {
        for (int j0 = 0; j0 < n2; ++j0) {
            const float* r00 = v + sy * j0 + sz * k0;  // row (j0, k0)
            const float* r10 = r00 + sy;               // (j1, k0)
            const float* r01 = r00 + sz;               // (j0, k1)
            const float* r11 = r01 + sy;               // (j1, k1)
            for (int i0 = 0; i0 < n1; ++i0) {
                // (Not const: GCC 12's bounds sanitizer misreads the index
                // into a constant array filled this way.)
                float d[8] = {r00[i0] - level,     r00[i0 + 1] - level, r10[i0 + 1] - level, r10[i0] - level,
                              r01[i0] - level,     r01[i0 + 1] - level, r11[i0 + 1] - level, r11[i0] - level};
                int pattern = 0;
                for (int m = 0; m < 8; ++m) pattern |= (d[m] >= 0.0f ? 1 : 0) << m;
                if (pattern != 0 && pattern != 255) cube(i0, j0, k0, d, pattern);
            }
        }
    }
}

// The number of grid cubes that the level cuts: the classification pass of
// sbsurf alone.
long cut_cube_count(std::span<const float> dens, int n1, int n2, int n3, float level);

// Draws the surface where the values equal dsurf, ramp ic1..ic2, lit by
// `light` (lshine: specular only, else diffuse).  fc, the depth-fade
// strength, has no visible effect.  Bad geometry, too few values or no
// value above the level draw nothing, silently.
void sbsurf(sftbuf& b, const vec3& eye, const box_corners& latice, std::span<const float> dens, int n1, int n2,
            int n3, float dsurf, int ic1, int ic2, const vec3& light, bool lshine, float fc);

// The same surface with screen-door transparency level itrans (below 1
// acts as 1, above 3 as 3): objects drawn before it show through.
void sbtsur(sftbuf& b, const vec3& eye, const box_corners& latice, std::span<const float> dens, int n1, int n2,
            int n3, float dsurf, int ic1, int ic2, const vec3& light, bool lshine, int itrans, float fc);

// Fills one planar polygon of 3 to 10 vertices of the surface `s`: shaded
// with the normal interpolated from the current cube's corner normals
// (inside) or with the polygon's own normal turned towards the eye.
void sbsrf6(sftbuf& b, const srfcom& s, const vec3& eye, std::span<const dvec3> vert, bool lshine, const vec3& light,
            bool inside, screen_door door);

// The normal at world point p, interpolated trilinearly from the corner
// normals of the current cube.
dvec3 sbsf6a(const srfcom& s, const dvec3& p);

// Shade in [0, 1] of point p with normal n: the cosine between n and the
// reversed light (lshine false), or the squared cosine between the mirrored
// light and the direction to the eye (lshine true).  0 where n faces away
// from the light.
double sbsf6b(const dvec3& eye, const dvec3& p, const dvec3& n, const dvec3& light, double xl2, bool lshine);

}  // namespace suite
