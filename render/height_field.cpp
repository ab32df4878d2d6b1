#include "render/height_field.h"

#include <algorithm>
#include <cmath>

#include "render/grid_box.h"
#include "render/iso_surface.h"
#include "render/plane_fill.h"
#include "render/vector_ops.h"

namespace suite {

namespace {

// Neighbours and weight along one axis for the slope at position i + f
// (0 <= f < 1) of a grid of points 0..n: the slope blends the differences
// v(i0) - v(im) and v(ip) - v(i0) with weights 1 - w and w.  At the ends of
// the grid the missing difference is taken equal to the other one (the
// grid does not wrap round).
struct axis_blend {
    int im, i0, ip;
    double w;
};
axis_blend blend_at(int i, double f, int n) {
    if (f < 0.5) return {std::max(i - 1, 0), i, std::min(i + 1, n), f + 0.5};
    return {i, std::min(i + 1, n), std::min(i + 2, n), f - 0.5};
}
template <class V>
double blended_slope(const axis_blend& a, V&& v) {
    const double v0 = v(a.i0);
    double lo = a.im < a.i0 ? v0 - v(a.im) : 0.0;
    double hi = a.ip > a.i0 ? v(a.ip) - v0 : 0.0;
    if (a.im == a.i0) lo = hi;
    if (a.ip == a.i0) hi = lo;
    return (1.0 - a.w) * lo + a.w * hi;
}

struct relief {
    sftbuf& b;
    vec3 eye;
    const float* v;
    int n1, n2;
    float dlow;
    double drange;
    dvec3 origin;                 // where height fraction 0 meets grid point (0, 0)
    std::array<dvec3, 3> bas;     // base edges and the vertical range
    std::array<dvec3, 3> to_box;  // row m: offset . row = coordinate along bas[m] (0 to 1)
    dvec3 light;
    double xl2;
    bool lshine;
    bool flat;     // one colour, unlit
    int ic1;
    int nshads;    // indices per band
    int nbands;    // bands of the ramp (1: the whole ramp)

    float at(int i, int j) const { return v[i + static_cast<long>(n1 + 1) * j]; }
    double height(double d) const { return std::clamp((d - dlow) / drange, 0.0, 1.0); }
    dvec3 point(double i, double j, double h) const {
        return origin + (i / n1) * bas[0] + (j / n2) * bas[1] + h * bas[2];
    }

    // The normal at grid position (di, dj): the cross product of the
    // surface's two tangents, the slopes blended from neighbouring
    // differences, turned to the side of the vertical.
    dvec3 normal(double di, double dj) const {
        const int i = std::min(static_cast<int>(di), n1 - 1), j = std::min(static_cast<int>(dj), n2 - 1);
        const double fx = di - i, fy = dj - j;
        const double s1 = blended_slope(blend_at(i, fx, n1), [&](int a) { return (1.0 - fy) * at(a, j) + fy * at(a, j + 1); });
        const double s2 = blended_slope(blend_at(j, fy, n2), [&](int c) { return (1.0 - fx) * at(i, c) + fx * at(i + 1, c); });
        const dvec3 t1 = (1.0 / n1) * bas[0] + (s1 / drange) * bas[2];
        const dvec3 t2 = (1.0 / n2) * bas[1] + (s2 / drange) * bas[2];
        const dvec3 n = cross(t1, t2);
        return dot(n, bas[2]) < 0.0 ? -1.0 * n : n;
    }

    float colour(double x, double y, double z) const {
        if (flat) return static_cast<float>(ic1);
        const dvec3 p{x, y, z};
        const dvec3 d = p - origin;
        const double u1 = std::clamp(dot(to_box[0], d) * n1, 0.0001, 0.99999 * n1);
        const double u2 = std::clamp(dot(to_box[1], d) * n2, 0.0001, 0.99999 * n2);
        const double u3 = std::clamp(dot(to_box[2], d), 0.0001, 0.99999);
        const int band = nbands > 1 ? static_cast<int>(u3 * nbands * 0.9999) : 0;
        const double s = sbsf6b(widen(eye), p, normal(u1, u2), light, xl2, lshine);
        return static_cast<float>(ic1 + band * nshads + s * (nshads - 1));
    }

    void triangle(const dvec3& a, const dvec3& c, const dvec3& m) {
        const std::array<dvec3, 3> tri{a, c, m};
        const std::array<vec3, 3> on_picture{narrow(a), narrow(c), narrow(m)};
        fill_plane(b, eye, on_picture, plane_of(std::span<const dvec3>(tri)), screen_door::opaque(),
                   [this](double x, double y, double z) { return colour(x, y, z); });
    }

    void cells() {
        for (int j0 = 0; j0 < n2; ++j0) {
            for (int i0 = 0; i0 < n1; ++i0) {
                const float d[4] = {at(i0, j0), at(i0 + 1, j0), at(i0 + 1, j0 + 1), at(i0, j0 + 1)};
                const std::array<dvec3, 4> corner{point(i0, j0, height(d[0])), point(i0 + 1, j0, height(d[1])),
                                                  point(i0 + 1, j0 + 1, height(d[2])), point(i0, j0 + 1, height(d[3]))};
                const double mean = (static_cast<double>(d[0]) + d[1] + d[2] + d[3]) / 4.0;
                const dvec3 centre = point(i0 + 0.5, j0 + 0.5, height(mean));
                for (std::size_t m = 0; m < 4; ++m) triangle(corner[m], corner[(m + 1) % 4], centre);
            }
        }
    }
};

}  // namespace

void sb2srf(sftbuf& b, const vec3& eye, const base_corners& latice, std::span<const float> dens, int n1, int n2,
            float dlow, float dhigh, float dvert, int ic1, int ic2, int ncband, const vec3& light, bool lshine) {
    if (!(eye[2] > 1.0E-10f) || n1 < 1 || n2 < 1 || ic1 > ic2 || !b.has_frame()) return;
    if (static_cast<long>(dens.size()) < static_cast<long>(n1 + 1) * (n2 + 1)) return;
    const double drange = static_cast<double>(dhigh) - dlow;
    const dvec3 l = widen(light);
    const double xl2 = dot(l, l);
    if (!(drange > 1.0E-10) || xl2 < 1.0E-10) return;

    const vec3 b1 = latice[1] - latice[0], b2 = latice[2] - latice[0];
    const vec3 c = cross(b1, b2);
    const vec3 b3 = (dvert / std::sqrt(dot(c, c) + 1.0E-20f)) * c;
    const float dmin = std::min(dlow, 0.0f), dmax = std::max(dhigh, 0.0f);
    const float orgscl = dmin / ((dmax - dmin) + 1.0E-10f);
    const vec3 origin = latice[0] + orgscl * b3;
    const auto box = drawable_box(origin, {b1, b2, b3});
    if (!box) return;

    const int nshads = std::max(1, (ic2 - ic1 + 1) / std::max(1, ncband));
    relief r{b,       eye,          dens.data(), n1, n2, dlow, drange, widen(origin), box->edge, box->to_edges, l, xl2,
             lshine,  ic1 == ic2,   ic1,         nshads, ncband > 1 ? (ic2 - ic1 + 1) / nshads : 1};
    r.cells();
}

}  // namespace suite
