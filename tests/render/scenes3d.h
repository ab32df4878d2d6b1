// The 3-D scenes that the renderer's picture tests draw through
// render3d_scene_driver and work out again independently.  Each is seen from
// eye (0, 0, 100) in the window -10..10 by -10..10 of a 481 by 481 pixel
// frame (0.1-0.9 of a 600 by 600 pixel page).
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "render/iso_surface.h"
#include "render/sftbuf.h"

namespace suite::scenes {

inline constexpr vec3 eye{0.0f, 0.0f, 100.0f};

// Colour indices: the background, and grey ramps running linearly from
// black at the first index to white at the last (shade s shows as grey
// 255*s, give or take one index of dither).
inline constexpr int background_index = 16;
inline constexpr vec3 background_rgb{0.0f, 0.0f, 0.6f};
inline constexpr int grey_first = 17, grey_last = 144;   // 128 shades
inline constexpr int red_first = 145, red_last = 176;    // half red to red

// A box of grid values: origin corner and edge ends, grid counts.
struct grid_box {
    box_corners corners;
    int n1, n2, n3;
    // World position of grid point (i, j, k).
    vec3 point(int i, int j, int k) const {
        vec3 p = corners[0];
        for (std::size_t m = 0; m < 3; ++m)
            p[m] += (corners[1][m] - corners[0][m]) * static_cast<float>(i) / static_cast<float>(n1) +
                    (corners[2][m] - corners[0][m]) * static_cast<float>(j) / static_cast<float>(n2) +
                    (corners[3][m] - corners[0][m]) * static_cast<float>(k) / static_cast<float>(n3);
        return p;
    }
    template <class F>
    std::vector<float> sample(F&& f) const {
        std::vector<float> v;
        v.reserve(static_cast<std::size_t>((n1 + 1) * (n2 + 1) * (n3 + 1)));
        for (int k = 0; k <= n3; ++k)
            for (int j = 0; j <= n2; ++j)
                for (int i = 0; i <= n1; ++i) v.push_back(f(point(i, j, k)));
        return v;
    }
};

// The cube -8..8 by -8..8 by -38..-22, 32 cells along each edge.
inline const grid_box cube_box{{{{-8.0f, -8.0f, -38.0f}, {8.0f, -8.0f, -38.0f}, {-8.0f, 8.0f, -38.0f}, {-8.0f, -8.0f, -22.0f}}},
                               32, 32, 32};

// Sphere fields R^2 - |p - c|^2 at level 0: one inside the cube, one cut by
// the cube's near face.
struct sphere {
    vec3 centre;
    float radius;
    float operator()(const vec3& p) const {
        const float dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
        return radius * radius - (dx * dx + dy * dy + dz * dz);
    }
};
inline constexpr sphere inner_sphere{{0.7f, -0.4f, -30.3f}, 5.5f};
inline constexpr sphere cut_sphere{{0.7f, -0.4f, -24.5f}, 5.5f};
inline constexpr vec3 sphere_light{1.0f, -1.0f, -1.0f};

// Scenes of render3d_scene_driver:
//   iso-sphere        the inner sphere's surface, grey ramp, diffuse
//   iso-cut           the cut sphere's surface, capped on the near face
//   iso-transparent N a red ball of radius 3 at the inner sphere's centre,
//                     then the inner sphere's surface with transparency N

}  // namespace suite::scenes
