// The 3-D scenes that the renderer's picture tests draw through
// render3d_scene_driver and work out again independently.  Each is seen from
// eye (0, 0, 100) in the window -10..10 by -10..10 of a 481 by 481 pixel
// frame (0.1-0.9 of a 600 by 600 pixel page).
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "render/height_field.h"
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
//   relief            turned_relief (below), grey ramp, diffuse, lit by
//                     relief_light
//   text              the empty frame, then after it text_line as below,
//                     and under it a line with escapes
//   slice             slice of the density x in cube_box by the plane
//                     below, grey ramp over slice_dlow..slice_dhigh,
//                     outlined in outline_colour
//   section           the same plane's section of cube_box, grey ramp lit
//                     by sphere_light, outlined
//   ellipsoid         the ellipsoid below, grey ramp lit by sphere_light,
//                     its principal sections marked in outline_colour

using d3 = std::array<double, 3>;
inline d3 sub(const vec3& a, const vec3& c) { return {a[0] - c[0], a[1] - c[1], a[2] - c[2]}; }
inline d3 cross(const d3& a, const d3& c) { return {a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]}; }
inline double dot(const d3& a, const d3& c) { return a[0] * c[0] + a[1] * c[1] + a[2] * c[2]; }
inline d3 scaled(double s, const d3& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline d3 add(const d3& a, const d3& c) { return {a[0] + c[0], a[1] + c[1], a[2] + c[2]}; }

// A relief whose values are a + b1*i/n1 + b2*j/n2, all inside dlow..dhigh:
// the plane through `base0` + h(s, t)*up, s and t the fractions along the
// base edges, h the height fraction.
struct linear_relief {
    base_corners base;
    int n1, n2;
    double a, b1, b2;  // value at the origin, rise along each whole edge
    double dlow, dhigh, dvert;

    d3 e1() const { return sub(base[1], base[0]); }
    d3 e2() const { return sub(base[2], base[0]); }
    d3 up() const {
        const d3 c = cross(e1(), e2());
        return scaled(dvert / std::sqrt(dot(c, c)), c);
    }
    // Where the base plane sits on the vertical: the value it carries.
    double base_value() const { return dlow >= 0 ? dlow : dhigh <= 0 ? dhigh : 0.0; }
    std::vector<float> values() const {
        std::vector<float> v;
        for (int j = 0; j <= n2; ++j)
            for (int i = 0; i <= n1; ++i) v.push_back(static_cast<float>(a + b1 * i / n1 + b2 * j / n2));
        return v;
    }
    // The surface point at fractions s, t.
    d3 at(double s, double t) const {
        const double value = a + b1 * s + b2 * t;
        const double lift = (value - base_value()) / (dhigh - dlow);
        const d3 o{base[0][0], base[0][1], base[0][2]};
        return add(add(o, add(scaled(s, e1()), scaled(t, e2()))), scaled(lift, up()));
    }
    // Depth where the ray through (x, y) meets the relief, if it does.
    std::optional<double> depth(double x, double y) const {
        const d3 p0 = at(0, 0), ps = sub3(at(1, 0), p0), pt = sub3(at(0, 1), p0);
        const d3 d{x - eye[0], y - eye[1], -eye[2]};
        const d3 e{eye[0], eye[1], eye[2]};
        // e + lambda d = p0 + s ps + t pt
        const d3 r = sub3(e, p0);
        const double det = dot(cross(ps, pt), d);
        const double lambda = -dot(cross(ps, pt), r) / det;
        const d3 q = add(r, scaled(lambda, d));
        const d3 n = cross(ps, pt);
        const double s = dot(cross(q, pt), n) / dot(n, n), t = dot(cross(ps, q), n) / dot(n, n);
        if (s < 0 || s > 1 || t < 0 || t > 1) return std::nullopt;
        return eye[2] * (1.0 - lambda);
    }
    static d3 sub3(const d3& a, const d3& c) { return {a[0] - c[0], a[1] - c[1], a[2] - c[2]}; }
    // The unit normal of the relief plane on the side of the vertical.
    d3 normal() const {
        const d3 n = cross(sub3(at(1, 0), at(0, 0)), sub3(at(0, 1), at(0, 0)));
        const double len = std::sqrt(dot(n, n)) * (dot(n, up()) < 0 ? -1 : 1);
        return scaled(1.0 / len, n);
    }
};

// The relief of render3d_scene_driver's relief scene: the base of a cube
// of edge 12 turned by 45 degrees about y and 30 degrees about x, as the
// relief panel turns its unit cube, centred at z = -30.
inline const linear_relief turned_relief{{{{0.0f, -9.4388f, -25.6515f}, {8.4853f, -5.1962f, -33.0f}, {-8.4853f, -5.1962f, -33.0f}}},
                                         24, 24, 0.0, 2.0, 3.0, -1.0, 6.0, 12.0};
inline constexpr vec3 relief_light{0.4f, -0.3f, -1.0f};

// The slice and section scenes.
inline constexpr vec3 slice_normal{0.3f, -0.4f, 1.0f};
inline constexpr vec3 slice_point{0.5f, 0.2f, -30.0f};
inline constexpr float slice_dlow = -6.0f, slice_dhigh = 6.0f;
inline constexpr int outline_colour = 7;  // yellow

// The ellipsoid scene: semi-axes 6, 4 and 3 along x, y and z, turned about
// z by 0.5 radian and then by 0.05 radian about the first axis.
inline constexpr vec3 ellipsoid_centre{0.5f, -0.5f, -30.0f};
inline const std::array<vec3, 3> ellipsoid_axes{{{5.26550f, 2.87655f, 0.0f},
                                                 {-1.91531f, 3.50594f, 0.19992f},
                                                 {0.07188f, -0.13158f, 2.99625f}}};
inline constexpr float ellipsoid_line_angle = 2.0f;

// The text scene: a line of text on a plane turned 40 degrees about y.
inline constexpr const char* text_line = "Hershey 3D";
inline constexpr int text_colour = 7;  // yellow
inline constexpr vec3 text_pivot{1.0f, 2.0f, -20.0f};
inline constexpr float text_fjust = 0.5f;
inline const std::array<vec3, 2> text_orient{{{0.766f, 0.0f, -0.6428f}, {0.0f, 1.0f, 0.0f}}};
inline constexpr float text_size = 3.0f;

}  // namespace suite::scenes
