// Plain ray casting for the renderer's tests: what each pixel's ray from
// the eye meets, worked out without the renderer's own scan conversion.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "render/sftbuf.h"
#include "tests/render/frame_fixture.h"

namespace suite::testing {

// Depth of the nearest point where the ray from the eye through picture
// point (x, y) meets the sphere, if it does.
inline std::optional<double> sphere_depth(const vec3& eye, const vec3& c, double r, double x, double y) {
    const double d[3] = {x - eye[0], y - eye[1], -eye[2]};
    const double a[3] = {eye[0] - c[0], eye[1] - c[1], eye[2] - c[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double ad = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double disc = ad * ad - dd * (aa - r * r);
    if (disc < 0) return std::nullopt;
    const double lambda = (-ad - std::sqrt(disc)) / dd;
    return eye[2] * (1.0 - lambda);
}

// Diffuse shade of the sphere where the ray through (x, y) meets it (which
// it must): the cosine between the sphere's normal there and the reversed
// light, 0 where the normal faces away from the light.
inline double sphere_diffuse(const vec3& eye, const vec3& c, double r, double x, double y, const vec3& light) {
    const double z = *sphere_depth(eye, c, r, x, y);
    const double lambda = 1.0 - z / eye[2];
    const double p[3] = {eye[0] + lambda * (x - eye[0]), eye[1] + lambda * (y - eye[1]), z};
    const double n[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double nl = n[0] * light[0] + n[1] * light[1] + n[2] * light[2];
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) *
                       std::sqrt(static_cast<double>(light[0]) * light[0] + static_cast<double>(light[1]) * light[1] +
                                 static_cast<double>(light[2]) * light[2]);
    return std::max(0.0, -nl / len);
}

// Distance from the sphere's centre to the ray from the eye through (x, y).
inline double ray_distance(const vec3& eye, const vec3& c, double x, double y) {
    const double d[3] = {x - eye[0], y - eye[1], -eye[2]};
    const double a[3] = {c[0] - eye[0], c[1] - eye[1], c[2] - eye[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = (a[0] * d[0] + a[1] * d[1] + a[2] * d[2]) / dd;
    const double e[3] = {a[0] - t * d[0], a[1] - t * d[1], a[2] - t * d[2]};
    return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

// Depth where the ray from the eye through (x, y) meets the ellipsoid with
// centre c and semi-axes a (at right angles), if it does.
inline std::optional<double> ellipsoid_depth(const vec3& eye, const vec3& c, const std::array<vec3, 3>& a, double x, double y) {
    const double e[3] = {eye[0] - c[0], eye[1] - c[1], eye[2] - c[2]};
    const double d[3] = {x - eye[0], y - eye[1], -eye[2]};
    double qa = 0, qb = 0, qc = -1;
    for (const auto& axis : a) {
        const double len2 = static_cast<double>(axis[0]) * axis[0] + static_cast<double>(axis[1]) * axis[1] +
                            static_cast<double>(axis[2]) * axis[2];
        const double pe = (e[0] * axis[0] + e[1] * axis[1] + e[2] * axis[2]) / len2;
        const double pd = (d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2]) / len2;
        qa += pd * pd;
        qb += 2 * pe * pd;
        qc += pe * pe;
    }
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return std::nullopt;
    const double lambda = (-qb - std::sqrt(disc)) / (2 * qa);
    return eye[2] * (1.0 - lambda);
}

// A half-space: the points p with n.p <= d.
struct half_space {
    std::array<double, 3> n;
    double d;
};

// The six half-spaces of the parallelepiped with corner o and edges a, b, c.
inline std::vector<half_space> box_half_spaces(const vec3& o, const vec3& a, const vec3& b, const vec3& c) {
    const auto cross = [](const vec3& u, const vec3& v) {
        return std::array<double, 3>{static_cast<double>(u[1]) * v[2] - static_cast<double>(u[2]) * v[1],
                                     static_cast<double>(u[2]) * v[0] - static_cast<double>(u[0]) * v[2],
                                     static_cast<double>(u[0]) * v[1] - static_cast<double>(u[1]) * v[0]};
    };
    const auto dot = [](const std::array<double, 3>& u, const vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    std::vector<half_space> h;
    const std::array<std::array<double, 3>, 3> normals{cross(b, c), cross(c, a), cross(a, b)};
    const std::array<vec3, 3> edges{a, b, c};
    for (std::size_t m = 0; m < 3; ++m) {
        auto n = normals[m];
        if (dot(n, edges[m]) < 0) n = {-n[0], -n[1], -n[2]};  // pointing along the edge
        h.push_back({n, dot(n, o) + dot(n, edges[m])});
        h.push_back({{-n[0], -n[1], -n[2]}, -dot(n, o)});
    }
    return h;
}

// Depth where the ray from the eye through (x, y) enters the convex solid,
// if it does.
inline std::optional<double> convex_entry_depth(const vec3& eye, double x, double y, std::span<const half_space> solid) {
    const double e[3] = {eye[0], eye[1], eye[2]};
    const double d[3] = {x - eye[0], y - eye[1], -eye[2]};
    double in = 0.0, out = 1e300;
    for (const auto& h : solid) {
        const double ne = h.n[0] * e[0] + h.n[1] * e[1] + h.n[2] * e[2];
        const double nd = h.n[0] * d[0] + h.n[1] * d[1] + h.n[2] * d[2];
        if (nd == 0.0) {
            if (ne > h.d) return std::nullopt;
            continue;
        }
        const double t = (h.d - ne) / nd;
        if (nd < 0) in = std::max(in, t);
        else out = std::min(out, t);
    }
    if (in > out) return std::nullopt;
    return eye[2] * (1.0 - in);
}

// Whether a transparent primitive of screen-door level 1-3 draws frame
// pixel (i, j): level 1 all but those with i and j both even, level 2 those
// with i + j even, level 3 those with i and j both even.
inline bool pattern_draws(int level, int i, int j) {
    const bool i_even = i % 2 == 0, j_even = j % 2 == 0;
    if (level == 1) return !(i_even && j_even);
    if (level == 2) return i_even == j_even;
    return i_even && j_even;
}

struct oracle_count {
    long expected = 0, wrong = 0;
};

// Compares the written pixels of the frame with `inside(x, y)`.
template <class Inside>
oracle_count compare_pixels(const test_frame& f, Inside&& inside) {
    oracle_count c;
    for (int j = 1; j <= f.b.nyp; ++j)
        for (int i = 1; i <= f.b.nxp; ++i) {
            const bool in = inside(f.x_of(i), f.y_of(j));
            c.expected += in ? 1 : 0;
            c.wrong += in != f.written(i, j) ? 1 : 0;
        }
    return c;
}

}  // namespace suite::testing
