#include "render/iso_surface.h"

#include <algorithm>
#include <cmath>

#include "render/grid_box.h"
#include "render/iso_cases.h"
#include "render/plane_fill.h"
#include "render/vector_ops.h"

namespace suite {

namespace {

// Steps along the grid axes from cube corner 1 to corners 1-8.
constexpr int corner_step[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Where a cut edge crosses the level: the fraction of the way from its
// start value di (at or above the level when dj is below, and the other way
// round) to its end value dj, kept off the corners.
float crossing(float di, float dj) { return std::clamp(di / (di - dj), 0.0001f, 0.9999f); }

// The grid of values, first index fastest.
struct grid_values {
    const float* v;
    int n[3];
    long stride[3];
    float at(int i, int j, int k) const { return v[i + stride[1] * j + stride[2] * k]; }
    float at(const int (&p)[3]) const { return at(p[0], p[1], p[2]); }
};

// Fills a polygon of 3 to 10 vertices lying in `plane` (see sbsrf6).
void fill_surface_polygon(sftbuf& b, const srfcom& s, const vec3& eye, std::span<const dvec3> vert,
                          const plane_through& plane, bool lshine, const vec3& light, bool inside, screen_door door) {
    if (vert.size() < 3 || vert.size() > 10 || !b.has_frame()) return;
    std::array<vec3, 10> corners;
    for (std::size_t k = 0; k < vert.size(); ++k) corners[k] = narrow(vert[k]);
    const std::span<const vec3> on_picture(corners.data(), vert.size());
    const dvec3 e = widen(eye), l = widen(light);
    if (inside) {
        fill_plane(b, eye, on_picture, plane, door, [&](double x, double y, double z) {
            const dvec3 p{x, y, z};
            return static_cast<float>(s.col0 + s.colscl * sbsf6b(e, p, sbsf6a(s, p), l, s.xl2, lshine));
        });
        return;
    }
    dvec3 n = plane.normal;
    if (dot(e - plane.point, n) < 0.0) n = -1.0 * n;
    fill_plane(b, eye, on_picture, plane, door, [&](double x, double y, double z) {
        return static_cast<float>(s.col0 + s.colscl * sbsf6b(e, {x, y, z}, n, l, s.xl2, lshine));
    });
}

// One drawing of a surface: the set-up shared by the box caps and the
// cubes.
struct surface_pass {
    sftbuf& b;
    srfcom s;
    grid_values g;
    vec3 eye;
    vec3 light;
    bool lshine;
    screen_door door;
    float level;
    dvec3 origin;
    std::array<dvec3, 3> step;  // grid step vectors
    double normal_sign;         // -1 for a positive level: normals point from the high side to the low side

    dvec3 point(int i, int j, int k) const {
        return origin + static_cast<double>(i) * step[0] + static_cast<double>(j) * step[1] +
               static_cast<double>(k) * step[2];
    }

    // Normals at the eight corners of cube (i0, j0, k0): the gradient from
    // central differences, one-sided at the box faces (the grid does not
    // wrap round).
    void corner_normals(int i0, int j0, int k0) {
        for (int c = 0; c < 8; ++c) {
            const int p[3] = {i0 + corner_step[c][0], j0 + corner_step[c][1], k0 + corner_step[c][2]};
            dvec3 grad{0.0, 0.0, 0.0};
            for (std::size_t m = 0; m < 3; ++m) {
                int lo[3] = {p[0], p[1], p[2]}, hi[3] = {p[0], p[1], p[2]};
                lo[m] = std::max(p[m] - 1, 0);
                hi[m] = std::min(p[m] + 1, g.n[m]);
                const double du = (static_cast<double>(g.at(hi)) - g.at(lo)) / (hi[m] - lo[m]);
                grad = grad + du * s.to_grid[m];
            }
            // Unit length, so that the shading does not depend on the size
            // of the values.
            const double len = norm(grad);
            s.grdcub[static_cast<std::size_t>(c)] = len > 0.0 ? (normal_sign / len) * grad : grad;
        }
    }

    // A polygon of the surface: a triangle as it is, a larger one as the
    // fan of triangles round its centroid, so every pixel is shaded from
    // the interpolated normals.
    void fill_smooth(std::span<const dvec3> vert) {
        if (vert.size() == 3) {
            sbsrf6(b, s, eye, vert, lshine, light, true, door);
            return;
        }
        dvec3 centre{0.0, 0.0, 0.0};
        for (const auto& v : vert) centre = centre + v;
        centre = (1.0 / static_cast<double>(vert.size())) * centre;
        for (std::size_t m = 0; m < vert.size(); ++m) {
            const std::array<dvec3, 3> tri{centre, vert[m], vert[(m + 1) % vert.size()]};
            sbsrf6(b, s, eye, tri, lshine, light, true, door);
        }
    }

    void cube(int i0, int j0, int k0, const float (&d)[8], int pattern) {
        const iso_case& ic = iso_case_of(pattern);
        const dvec3 xyz = point(i0, j0, k0);
        s.cube_origin = xyz;
        corner_normals(i0, j0, k0);
        std::array<dvec3, 12> vertex;
        for (int e = 0; e < 12; ++e) {
            if (!(ic.cut_edges & (1u << e))) continue;
            const auto& edge = cube_edges[static_cast<std::size_t>(e)];
            const float f = crossing(d[edge.from - 1], d[edge.to - 1]);
            dvec3 p = xyz;
            for (std::size_t m = 0; m < 3; ++m) {
                const int a = corner_step[edge.from - 1][m], z = corner_step[edge.to - 1][m];
                p = p + static_cast<double>(a + f * static_cast<float>(z - a)) * step[m];
            }
            vertex[static_cast<std::size_t>(e)] = p;
        }
        for (int q = 0; q < ic.npolygons; ++q) {
            const iso_polygon& poly = ic.polygons[static_cast<std::size_t>(q)];
            std::array<dvec3, 6> vert;
            for (int k = 0; k < poly.count; ++k)
                vert[static_cast<std::size_t>(k)] = vertex[static_cast<std::size_t>(poly.edges[static_cast<std::size_t>(k)] - 1)];
            fill_smooth(std::span<const dvec3>(vert.data(), static_cast<std::size_t>(poly.count)));
        }
    }

    // The part at or above the level of each cell of the box face spanned
    // by axes ai and aj at layer kk along axis ak.
    void cap_face(std::size_t ai, std::size_t aj, std::size_t ak, int kk, const dvec3& face_normal) {
        // Cell corners c1-c4 are points 0-3 and the crossings p1-p4 on cell
        // edges 1-4 (corner m to corner m+1) points 4-7; each pattern of
        // corners at or above the level gives one or two polygons.
        static constexpr int8_t caps[16][2][6] = {
            {{0}, {0}},
            {{3, 0, 4, 7}, {0}},
            {{3, 1, 5, 4}, {0}},
            {{4, 0, 1, 5, 7}, {0}},
            {{3, 2, 6, 5}, {0}},
            {{3, 0, 4, 7}, {3, 2, 6, 5}},
            {{4, 1, 2, 6, 4}, {0}},
            {{5, 0, 1, 2, 6, 7}, {0}},
            {{3, 3, 7, 6}, {0}},
            {{4, 3, 0, 4, 6}, {0}},
            {{3, 1, 5, 4}, {3, 3, 7, 6}},
            {{5, 3, 0, 1, 5, 6}, {0}},
            {{4, 2, 3, 7, 5}, {0}},
            {{5, 2, 3, 0, 4, 5}, {0}},
            {{5, 1, 2, 3, 7, 4}, {0}},
            {{4, 0, 1, 2, 3}, {0}},
        };
        const int ni = g.n[ai], nj = g.n[aj];
        for (int j0 = 0; j0 < nj; ++j0) {
            for (int i0 = 0; i0 < ni; ++i0) {
                int at[4][3];
                for (int m = 0; m < 4; ++m) {
                    at[m][ai] = i0 + (m == 1 || m == 2 ? 1 : 0);
                    at[m][aj] = j0 + (m >= 2 ? 1 : 0);
                    at[m][ak] = kk;
                }
                float d[4];
                int ib = 0;
                for (int m = 0; m < 4; ++m) {
                    d[m] = g.at(at[m]) - level;
                    if (d[m] >= 0.0f) ib |= 1 << m;
                }
                if (ib == 0) continue;
                std::array<dvec3, 8> pt;
                for (int m = 0; m < 4; ++m) pt[static_cast<std::size_t>(m)] = point(at[m][0], at[m][1], at[m][2]);
                for (int m = 0; m < 4; ++m) {
                    const int n = (m + 1) % 4;
                    if (((ib >> m) & 1) == ((ib >> n) & 1)) continue;
                    const double f = crossing(d[m], d[n]);
                    const dvec3& a = pt[static_cast<std::size_t>(m)];
                    const dvec3& z = pt[static_cast<std::size_t>(n)];
                    pt[static_cast<std::size_t>(4 + m)] = a + f * (z - a);
                }
                for (const auto& poly : caps[ib]) {
                    if (poly[0] == 0) break;
                    std::array<dvec3, 5> vert;
                    for (int k = 0; k < poly[0]; ++k) vert[static_cast<std::size_t>(k)] = pt[static_cast<std::size_t>(poly[k + 1])];
                    fill_surface_polygon(b, s, eye, std::span<const dvec3>(vert.data(), static_cast<std::size_t>(poly[0])),
                                         {face_normal, pt[0]}, lshine, light, false, door);
                }
            }
        }
    }

    // Caps on the box faces that the eye sees: of each pair of opposite
    // faces, the one turned towards the eye, if either is.
    void caps(const dvec3& e) {
        for (std::size_t ai = 0; ai < 3; ++ai) {
            const std::size_t aj = (ai + 1) % 3, ak = (ai + 2) % 3;
            const dvec3& bi = step[ai];
            const dvec3& bj = step[aj];
            const dvec3 bk = static_cast<double>(g.n[ak]) * step[ak];
            dvec3 n = cross(bj, bi);
            if (dot(n, bk) > 0.0) n = -1.0 * n;  // outward from the face through the origin corner
            dvec3 centre = origin + (0.5 * g.n[ai]) * bi + (0.5 * g.n[aj]) * bj;
            const auto facing = [&](const dvec3& c, double sign) {
                const dvec3 v = e - c;
                return sign * dot(n, v) / std::sqrt((dot(v, v) + 1.0E-20) * (dot(n, n) + 1.0E-20));
            };
            int kk = 0;
            double cosv = facing(centre, 1.0);
            if (cosv < 0.001) {
                kk = g.n[ak];
                centre = centre + bk;
                cosv = facing(centre, -1.0);
            }
            if (cosv > 0.001) cap_face(ai, aj, ak, kk, n);
        }
    }

    void cubes() {
        for_each_cut_cube(g.v, g.n[0], g.n[1], g.n[2], level,
                          [this](int i0, int j0, int k0, const float(&d)[8], int pattern) { cube(i0, j0, k0, d, pattern); });
    }
};

void iso_surface(sftbuf& b, const vec3& eye, const box_corners& latice, std::span<const float> dens, int n1, int n2,
                 int n3, float dsurf, int ic1, int ic2, const vec3& light, bool lshine, screen_door door) {
    if (!(eye[2] > 1.0E-10f) || n1 < 1 || n2 < 1 || n3 < 1) return;
    const long total = static_cast<long>(n1 + 1) * (n2 + 1) * (n3 + 1);
    if (static_cast<long>(dens.size()) < total) return;
    const double xl2 = dot(widen(light), widen(light));
    if (xl2 < 1.0E-10) return;
    const auto box = drawable_box(latice[0], {latice[1] - latice[0], latice[2] - latice[0], latice[3] - latice[0]});
    if (!box || !b.has_frame()) return;
    if (std::none_of(dens.begin(), dens.begin() + total, [dsurf](float v) { return v > dsurf; })) return;

    surface_pass pass{b, {}, {dens.data(), {n1, n2, n3}, {1, n1 + 1, static_cast<long>(n1 + 1) * (n2 + 1)}},
                      eye, light, lshine, door, dsurf, widen(latice[0]), {}, 0.0};
    const int n[3] = {n1, n2, n3};
    for (std::size_t m = 0; m < 3; ++m) {
        pass.step[m] = (1.0 / n[m]) * box->edge[m];
        pass.s.to_grid[m] = static_cast<double>(n[m]) * box->to_edges[m];
    }
    // A level of 0 counts as positive.
    pass.normal_sign = dsurf < 0.0f ? 1.0 : -1.0;
    pass.s.xl2 = xl2;
    pass.s.col0 = ic1;
    pass.s.colscl = ic2 - ic1;

    pass.caps(widen(eye));
    pass.cubes();
}

}  // namespace

long cut_cube_count(std::span<const float> dens, int n1, int n2, int n3, float level) {
    if (n1 < 1 || n2 < 1 || n3 < 1 || static_cast<long>(dens.size()) < static_cast<long>(n1 + 1) * (n2 + 1) * (n3 + 1))
        return 0;
    long count = 0;
    for_each_cut_cube(dens.data(), n1, n2, n3, level, [&count](int, int, int, const float(&)[8], int) { ++count; });
    return count;
}

void sbsurf(sftbuf& b, const vec3& eye, const box_corners& latice, std::span<const float> dens, int n1, int n2,
            int n3, float dsurf, int ic1, int ic2, const vec3& light, bool lshine, float /*fc*/) {
    iso_surface(b, eye, latice, dens, n1, n2, n3, dsurf, ic1, ic2, light, lshine, screen_door::opaque());
}

void sbtsur(sftbuf& b, const vec3& eye, const box_corners& latice, std::span<const float> dens, int n1, int n2,
            int n3, float dsurf, int ic1, int ic2, const vec3& light, bool lshine, int itrans, float /*fc*/) {
    iso_surface(b, eye, latice, dens, n1, n2, n3, dsurf, ic1, ic2, light, lshine, screen_door::transparent(itrans));
}

void sbsrf6(sftbuf& b, const srfcom& s, const vec3& eye, std::span<const dvec3> vert, bool lshine, const vec3& light,
            bool inside, screen_door door) {
    if (vert.size() < 3) return;
    fill_surface_polygon(b, s, eye, vert, plane_of(vert), lshine, light, inside, door);
}

dvec3 sbsf6a(const srfcom& s, const dvec3& p) {
    const dvec3 d = p - s.cube_origin;
    double f[3];
    for (std::size_t m = 0; m < 3; ++m) f[m] = std::clamp(dot(s.to_grid[m], d), 1.0E-5, 0.99999);
    const auto& g = s.grdcub;
    dvec3 n;
    for (std::size_t c = 0; c < 3; ++c) {
        const double bottom = (1.0 - f[0]) * (g[0][c] + (g[3][c] - g[0][c]) * f[1]) + f[0] * (g[1][c] + (g[2][c] - g[1][c]) * f[1]);
        const double top = (1.0 - f[0]) * (g[4][c] + (g[7][c] - g[4][c]) * f[1]) + f[0] * (g[5][c] + (g[6][c] - g[5][c]) * f[1]);
        n[c] = bottom + (top - bottom) * f[2];
    }
    return n;
}

double sbsf6b(const dvec3& eye, const dvec3& p, const dvec3& n, const dvec3& light, double xl2, bool lshine) {
    const double c = dot(n, light);
    if (c >= 0.0) return 0.0;
    const double q = dot(n, n) + 1.0E-20;
    if (!lshine) return std::min(1.0, -c / std::sqrt(1.0E-20 + std::abs(q * xl2)));
    const dvec3 r = light - (2.0 * c / q) * n;
    const dvec3 v = eye - p;
    const double t = dot(r, v);
    if (t < 0.0) return 0.0;
    return std::min(1.0, t * t / (1.0E-20 + std::abs(xl2 * dot(v, v))));
}

}  // namespace suite
