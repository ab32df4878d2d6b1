// Iso-surfaces against independent geometry: the polygon tables against the
// cube's own corner sets, and every pixel of a drawn surface against the
// ray cast into the exact surface the field describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "render/iso_cases.h"
#include "render/iso_surface.h"
#include "render/primitives.h"
#include "render/vector_ops.h"
#include "tests/render/frame_fixture.h"
#include "tests/render/ray_cast.h"
#include "tests/render/scenes3d.h"

namespace suite {
namespace {

using namespace suite::testing;
using scenes::eye;
using scenes::grid_box;

// ---- The polygon of each set of corners ----------------------------------

// Cube corners 1-8 and edges 1-12 as numbered for the surface code.
constexpr int corner_at[9][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
constexpr int edge_ends[13][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                                  {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};

bool adjacent(int a, int b) {
    int differ = 0;
    for (int m = 0; m < 3; ++m) differ += corner_at[a][m] != corner_at[b][m];
    return differ == 1;
}

// The cube face (axis, side) that holds both edges, if one does.
std::optional<std::pair<int, int>> common_face(int e1, int e2) {
    const int c[4] = {edge_ends[e1][0], edge_ends[e1][1], edge_ends[e2][0], edge_ends[e2][1]};
    for (int m = 0; m < 3; ++m) {
        const int side = corner_at[c[0]][m];
        if (corner_at[c[1]][m] == side && corner_at[c[2]][m] == side && corner_at[c[3]][m] == side)
            return std::make_pair(m, side);
    }
    return std::nullopt;
}

TEST(IsoCases, EachSetOfCornersGetsOnePolygonOnExactlyItsCutEdgesInOrderRoundTheCube) {
    for (int pattern = 0; pattern < 256; ++pattern) {
        const auto above = [&](int c) { return ((pattern >> (c - 1)) & 1) != 0; };
        const int count = __builtin_popcount(static_cast<unsigned>(pattern));
        // The smaller side (the corners at or above the level when four
        // and four), split into sets joined by cube edges.
        const bool side = count <= 4;
        std::vector<std::set<int>> sets;
        std::set<int> seen;
        for (int c = 1; c <= 8; ++c) {
            if (above(c) != side || count == 0 || count == 8 || seen.count(c)) continue;
            std::set<int> set{c};
            std::vector<int> todo{c};
            while (!todo.empty()) {
                const int a = todo.back();
                todo.pop_back();
                for (int b = 1; b <= 8; ++b)
                    if (above(b) == side && adjacent(a, b) && set.insert(b).second) todo.push_back(b);
            }
            seen.insert(set.begin(), set.end());
            sets.push_back(set);
        }
        const iso_case& ic = iso_case_of(pattern);
        ASSERT_EQ(ic.npolygons, static_cast<int>(sets.size())) << "pattern " << pattern;
        std::set<int> matched;
        for (int p = 0; p < ic.npolygons; ++p) {
            const iso_polygon& poly = ic.polygons[static_cast<std::size_t>(p)];
            std::set<int> edges;
            for (int k = 0; k < poly.count; ++k) edges.insert(poly.edges[static_cast<std::size_t>(k)]);
            EXPECT_EQ(static_cast<int>(edges.size()), poly.count) << "pattern " << pattern << ": an edge twice";
            // The set whose leaving edges these are.
            bool found = false;
            for (std::size_t s = 0; s < sets.size(); ++s) {
                std::set<int> leaving;
                for (int e = 1; e <= 12; ++e)
                    if (sets[s].count(edge_ends[e][0]) != sets[s].count(edge_ends[e][1])) leaving.insert(e);
                if (leaving == edges && matched.insert(static_cast<int>(s)).second) found = true;
            }
            EXPECT_TRUE(found) << "pattern " << pattern << " polygon " << p;
            // Consecutive vertices lie on one face, and the polygon crosses
            // each face at most once.
            std::set<std::pair<int, int>> faces;
            for (int k = 0; k < poly.count; ++k) {
                const auto face = common_face(poly.edges[static_cast<std::size_t>(k)],
                                              poly.edges[static_cast<std::size_t>((k + 1) % poly.count)]);
                ASSERT_TRUE(face.has_value()) << "pattern " << pattern << " polygon " << p << " vertex " << k;
                EXPECT_TRUE(faces.insert(*face).second) << "pattern " << pattern << " crosses a face twice";
            }
        }
        int cut = 0;
        for (int e = 1; e <= 12; ++e)
            if (above(edge_ends[e][0]) != above(edge_ends[e][1])) cut |= 1 << (e - 1);
        EXPECT_EQ(ic.cut_edges, cut) << "pattern " << pattern;
    }
}

// ---- Drawn surfaces against the exact ones ---------------------------------

// Draws the field f sampled on `box` at `level` into a fresh 241 by 241
// frame over the window -10..10.
struct drawn {
    test_frame f{241, 241, -10, 10, -10, 10, 5.0f};
    drawn(const grid_box& box, const std::function<float(const vec3&)>& field, float level, const vec3& light,
          bool lshine = false, int ic1 = 20, int ic2 = 120) {
        const auto v = box.sample(field);
        sbsurf(f.b, eye, box.corners, v, box.n1, box.n2, box.n3, level, ic1, ic2, light, lshine, 0.0f);
    }
};

std::vector<half_space> half_spaces_of(const grid_box& box) {
    const auto& c = box.corners;
    const auto edge = [&](int m) { return vec3{c[m][0] - c[0][0], c[m][1] - c[0][1], c[m][2] - c[0][2]}; };
    return box_half_spaces(c[0], edge(1), edge(2), edge(3));
}

TEST(IsoSurface, ALinearFieldShowsThePlaneClippedToTheBoxAtEveryPixel) {
    // f = x + y + z in a skewed box: the drawn depth is where each ray
    // enters the part of the box where f is at or above the level (the
    // plane where the ray meets it first, a cap where a front face does).
    const grid_box box{{{{-6, -5, -40}, {6, -4, -40}, {-4, 6, -39}, {-5, -6, -26}}}, 10, 12, 9};
    const auto f = [](const vec3& p) { return p[0] + p[1] + p[2]; };
    for (const float level : {-33.0f, -30.0f, -26.5f}) {
        drawn d(box, f, level, {0.3f, -0.5f, -1.0f});
        auto solid = half_spaces_of(box);
        solid.push_back({{-1, -1, -1}, -level});
        long covered = 0, wrong = 0, off = 0;
        for (int j = 1; j <= 241; ++j)
            for (int i = 1; i <= 241; ++i) {
                const auto z = convex_entry_depth(eye, d.f.x_of(i), d.f.y_of(j), solid);
                covered += z ? 1 : 0;
                if (z.has_value() != d.f.written(i, j)) {
                    ++wrong;
                } else if (z && std::abs(d.f.depth(i, j) - *z) > 2e-3) {
                    ++off;
                }
            }
        EXPECT_GT(covered, 5000) << level;
        EXPECT_LE(wrong, 8) << "only pixels on the outline, at level " << level;
        EXPECT_EQ(off, 0) << level;
    }
}

TEST(IsoSurface, ValuesNearTheLevelOrTinyInSizeGiveTheSameSurface) {
    // The planes x + y + z = -40 (through grid points of this grid of unit
    // steps) and -40.5 (half-way between them); the field is the distance
    // from the plane times a scale, so that many values sit at the level or
    // within 1e-8 of it, or all are tiny.
    const grid_box box{{{{-6, -6, -40}, {6, -6, -40}, {-6, 6, -40}, {-6, -6, -28}}}, 12, 12, 12};
    for (const double offset : {40.0, 40.5}) {
        auto solid = half_spaces_of(box);
        solid.push_back({{-1, -1, -1}, offset});
        for (const double scale : {1.0, 1e-8, 1e-12, 1e-20}) {
            drawn d(box, [=](const vec3& p) { return static_cast<float>(scale * (p[0] + p[1] + p[2] + offset)); }, 0.0f,
                    {0.3f, -0.5f, -1.0f});
            long covered = 0, wrong = 0, off = 0;
            for (int j = 1; j <= 241; ++j)
                for (int i = 1; i <= 241; ++i) {
                    const auto z = convex_entry_depth(eye, d.f.x_of(i), d.f.y_of(j), solid);
                    covered += z ? 1 : 0;
                    if (z.has_value() != d.f.written(i, j)) ++wrong;
                    else if (z && std::abs(d.f.depth(i, j) - *z) > 5e-3) ++off;
                }
            EXPECT_GT(covered, 5000) << offset << " " << scale;
            EXPECT_LE(wrong, 8) << "plane " << offset << " scale " << scale;
            EXPECT_EQ(off, 0) << "plane " << offset << " scale " << scale;
        }
    }
}

TEST(IsoSurface, ASphereFieldCoversTheRayCastSphereAndIsShadedByItsNormal) {
    struct case_ {
        const char* what;
        grid_box box;
        scenes::sphere s;
        bool cut;  // the near face cuts the sphere and caps it
        double scale = 1.0;  // of the field's values
    };
    const auto& c = scenes::cube_box.corners;
    const box_corners swapped{c[0], c[2], c[1], c[3]};  // axes 1 and 2 exchanged: a left-handed box
    const vec3 light = scenes::sphere_light;
    for (const auto& k : {case_{"cube", scenes::cube_box, scenes::inner_sphere, false},
                          case_{"unequal steps", grid_box{c, 20, 40, 30}, scenes::inner_sphere, false},
                          case_{"cut by the near face", scenes::cube_box, scenes::cut_sphere, true},
                          case_{"cut, left-handed box", grid_box{swapped, 32, 32, 32}, scenes::cut_sphere, true},
                          // Values all within 1e-6 of the level, or all tiny.
                          case_{"values times 1e-8", scenes::cube_box, scenes::cut_sphere, true, 1e-8},
                          case_{"values times 1e-30", scenes::cube_box, scenes::cut_sphere, true, 1e-30}}) {
        const auto field = [&](const vec3& p) { return static_cast<float>(k.scale * k.s(p)); };
        drawn d(k.box, field, 0.0f, light, false, 20, 120);
        const double near_face = -22.0;
        long inside = 0, missing = 0, extra = 0, shaded = 0, misshaded = 0, capped = 0, miscapped = 0;
        for (int j = 1; j <= 241; ++j)
            for (int i = 1; i <= 241; ++i) {
                const double x = d.f.x_of(i), y = d.f.y_of(j);
                const double r = ray_distance(eye, k.s.centre, x, y);
                if (r > k.s.radius + 0.02) {
                    extra += d.f.written(i, j);
                    continue;
                }
                if (r > k.s.radius - 0.05) continue;  // the outline, within the grid's error
                ++inside;
                if (!d.f.written(i, j)) {
                    ++missing;
                    continue;
                }
                const double z = *sphere_depth(eye, k.s.centre, k.s.radius, x, y);
                const double shade = (d.f.colour(i, j) - 20.0) / 100.0;
                if (k.cut && std::abs(z - near_face) < 0.05) continue;  // the cap's rim, within the grid's error
                if (k.cut && z > near_face) {
                    // The cap: flat on the near face, lit by the cosine
                    // between its normal (0, 0, 1) and the reversed light.
                    ++capped;
                    if (std::abs(d.f.depth(i, j) - near_face) > 1e-3 || std::abs(shade - 1 / std::sqrt(3.0)) > 1e-4)
                        ++miscapped;
                } else if (r < 0.95 * k.s.radius) {
                    // Within a grid step of a box face the normals come from
                    // one-sided differences.
                    ++shaded;
                    const double tolerance = z > near_face - 0.5 ? 0.06 : 0.02;
                    if (std::abs(shade - sphere_diffuse(eye, k.s.centre, k.s.radius, x, y, light)) > tolerance) ++misshaded;
                }
            }
        EXPECT_GT(inside, 7000) << k.what;
        EXPECT_EQ(missing, 0) << k.what;
        EXPECT_EQ(extra, 0) << k.what;
        EXPECT_GT(shaded, k.cut ? 300 : 5000) << k.what;
        EXPECT_EQ(misshaded, 0) << k.what;
        if (k.cut) {
            EXPECT_GT(capped, 5000) << k.what;
            EXPECT_EQ(miscapped, 0) << k.what;
        }
    }
}

TEST(IsoSurface, DrawsNothingForBadInput) {
    const grid_box& box = scenes::cube_box;
    const auto v = box.sample(scenes::inner_sphere);
    const std::vector<float> level_only(v.size(), 0.0f);
    const int n = box.n1;
    const vec3 light = scenes::sphere_light;
    box_corners touching = box.corners;
    touching[3][2] = 0.0f;
    box_corners flat = box.corners;
    flat[3] = flat[0];
    struct case_ {
        const char* what;
        std::function<void(sftbuf&)> draw;
    };
    for (const auto& c : std::vector<case_>{
             {"no value above the level, all at it", [&](sftbuf& b) { sbsurf(b, eye, box.corners, level_only, n, n, n, 0.0f, 20, 120, light, false, 0); }},
             {"eye on the picture plane", [&](sftbuf& b) { sbsurf(b, {0, 0, 0}, box.corners, v, n, n, n, 0.0f, 20, 120, light, false, 0); }},
             {"no cells", [&](sftbuf& b) { sbsurf(b, eye, box.corners, v, 0, n, n, 0.0f, 20, 120, light, false, 0); }},
             {"too few values", [&](sftbuf& b) { sbsurf(b, eye, box.corners, std::span<const float>(v).first(100), n, n, n, 0.0f, 20, 120, light, false, 0); }},
             {"no light", [&](sftbuf& b) { sbsurf(b, eye, box.corners, v, n, n, n, 0.0f, 20, 120, {0, 0, 0}, false, 0); }},
             {"a corner on the picture plane", [&](sftbuf& b) { sbsurf(b, eye, touching, v, n, n, n, 0.0f, 20, 120, light, false, 0); }},
             {"a box edge of no length", [&](sftbuf& b) { sbsurf(b, eye, flat, v, n, n, n, 0.0f, 20, 120, light, false, 0); }},
         }) {
        test_frame f(101, 101, -10, 10, -10, 10);
        c.draw(f.b);
        EXPECT_EQ(compare_pixels(f, [](float, float) { return false; }).wrong, 0) << c.what;
    }
}

// ---- Transparency ----------------------------------------------------------

TEST(TransparentIsoSurface, LeavesOutExactlyItsPatternAndKeepsWhatLiesBehindThere) {
    const grid_box& box = scenes::cube_box;
    const auto v = box.sample(scenes::inner_sphere);
    const int n = box.n1;
    const vec3 light = scenes::sphere_light;
    // A sphere inside the surface, drawn first.
    const auto behind = [&](test_frame& f) {
        float x0, y0, r0;
        sbball(f.b, eye, {0.7f, -0.4f, -30.3f}, 3.0f, 130, 160, light, false, x0, y0, r0);
    };
    test_frame under(101, 101, -10, 10, -10, 10, 5.0f), opaque(101, 101, -10, 10, -10, 10, 5.0f);
    behind(under);
    behind(opaque);
    sbsurf(opaque.b, eye, box.corners, v, n, n, n, 0.0f, 20, 120, light, false, 0);
    struct case_ {
        int itrans, level;
    };
    for (const auto& c : {case_{-2, 1}, case_{0, 1}, case_{1, 1}, case_{2, 2}, case_{3, 3}, case_{5, 3}}) {
        test_frame f(101, 101, -10, 10, -10, 10, 5.0f);
        behind(f);
        sbtsur(f.b, eye, box.corners, v, n, n, n, 0.0f, 20, 120, light, false, c.itrans, 0);
        long drawn = 0, left = 0, wrong = 0;
        for (int j = 1; j <= 101; ++j)
            for (int i = 1; i <= 101; ++i) {
                const bool surface = opaque.depth(i, j) != under.depth(i, j);
                const test_frame& want = pattern_draws(c.level, i, j) ? opaque : under;
                if (surface) (pattern_draws(c.level, i, j) ? drawn : left) += 1;
                if (f.depth(i, j) != want.depth(i, j) || f.colour(i, j) != want.colour(i, j)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "itrans " << c.itrans;
        const double share = static_cast<double>(left) / static_cast<double>(drawn + left);
        EXPECT_NEAR(share, c.level == 1 ? 0.25 : c.level == 2 ? 0.5 : 0.75, 0.02) << "itrans " << c.itrans;
    }
}

// ---- The polygon fill and its shading --------------------------------------

srfcom flat_ramp(int ic1, int ic2, const vec3& light) {
    srfcom s;
    s.col0 = ic1;
    s.colscl = ic2 - ic1;
    s.xl2 = static_cast<double>(light[0]) * light[0] + static_cast<double>(light[1]) * light[1] +
            static_cast<double>(light[2]) * light[2];
    return s;
}

TEST(IsoPolygonFill, PaintsTheFirstRowAndColumnWhenItStartsLessThanAPixelOutside) {
    test_frame f(101, 101, -10, 10, -10, 10);
    const vec3 light{0, 0, -1};
    // Pixel spacing 0.2: the square starts 0.3 of a pixel left of and below
    // the centres of column 1 and row 1 (on the plane z = -100, twice as far
    // out before projection).
    const float lo = 2.0f * (-10.0f - 0.06f), hi = 2.0f * 9.0f;
    const std::vector<dvec3> square{{lo, lo, -100}, {hi, lo, -100}, {hi, hi, -100}, {lo, hi, -100}};
    sbsrf6(f.b, flat_ramp(20, 30, light), eye, square, false, light, false, screen_door::opaque());
    for (int k = 1; k <= 96; ++k) {
        EXPECT_TRUE(f.written(1, k)) << "column 1, row " << k;
        EXPECT_TRUE(f.written(k, 1)) << "row 1, column " << k;
    }
    EXPECT_NEAR(f.colour(50, 50), 30.0, 1e-4);
    EXPECT_NEAR(f.depth(50, 50), -100.0, 1e-3);
}

TEST(IsoPolygonFill, EdgeCases) {
    const vec3 light{0, 0, -1};
    const std::vector<dvec3> square{{-5, -5, -30}, {5, -5, -30}, {5, 5, -30}, {-5, 5, -30}};
    const auto count_written = [](const test_frame& f) {
        long n = 0;
        for (int j = 1; j <= f.b.nyp; ++j)
            for (int i = 1; i <= f.b.nxp; ++i) n += f.written(i, j);
        return n;
    };
    {
        // Edge-on: the eye lies in its plane.
        test_frame f(101, 101, -10, 10, -10, 10);
        const std::vector<dvec3> edge_on{{0, -5, -20}, {0, 5, -20}, {0, 5, -40}, {0, -5, -40}};
        sbsrf6(f.b, flat_ramp(20, 30, light), eye, edge_on, false, light, false, screen_door::opaque());
        EXPECT_EQ(count_written(f), 0);
    }
    {
        // 2 or 11 vertices: nothing.
        test_frame f(101, 101, -10, 10, -10, 10);
        std::vector<dvec3> eleven;
        for (int k = 0; k < 11; ++k) {
            const double a = 2 * M_PI * k / 11;
            eleven.push_back({5 * std::cos(a), 5 * std::sin(a), -30});
        }
        sbsrf6(f.b, flat_ramp(20, 30, light), eye, eleven, false, light, false, screen_door::opaque());
        sbsrf6(f.b, flat_ramp(20, 30, light), eye, std::span<const dvec3>(square).first(2), false, light, false,
               screen_door::opaque());
        EXPECT_EQ(count_written(f), 0);
    }
    {
        // Two polygons at the same depth: the first keeps the pixel.
        test_frame f(101, 101, -10, 10, -10, 10);
        sbsrf6(f.b, flat_ramp(20, 30, light), eye, square, false, light, false, screen_door::opaque());
        sbsrf6(f.b, flat_ramp(40, 50, light), eye, square, false, light, false, screen_door::opaque());
        EXPECT_NEAR(f.colour(51, 51), 30.0, 1e-4);
    }
    {
        // Lit from behind, and specular seen away from the mirror direction:
        // colour ic1.
        test_frame f(101, 101, -10, 10, -10, 10);
        sbsrf6(f.b, flat_ramp(20, 30, {0, 0, 1}), eye, square, false, {0, 0, 1}, false, screen_door::opaque());
        EXPECT_EQ(f.colour(51, 51), 20.0f);
        // The square to the right of the eye, the light glancing off it
        // further right: the mirrored light never comes back to the eye.
        test_frame g(101, 101, -10, 10, -10, 10);
        const vec3 glancing{1, 0, -0.01f};
        const std::vector<dvec3> right{{3, -5, -30}, {13, -5, -30}, {13, 5, -30}, {3, 5, -30}};
        sbsrf6(g.b, flat_ramp(20, 30, glancing), eye, right, true, glancing, false, screen_door::opaque());
        long lit = 0, written = 0;
        for (int j = 1; j <= 101; ++j)
            for (int i = 1; i <= 101; ++i)
                if (g.written(i, j)) ++written, lit += g.colour(i, j) != 20.0f;
        EXPECT_GT(written, 500);
        EXPECT_EQ(lit, 0);
    }
}

TEST(IsoShade, DiffuseAndSpecular) {
    struct case_ {
        dvec3 n, light, point;
        bool lshine;
        double shade;
    };
    const dvec3 e{0, 0, 10};
    for (const auto& c : {
             case_{{0, 0, 1}, {0, 0, -1}, {0, 0, 0}, false, 1.0},
             case_{{0, 0, 7}, {0, 0, -3}, {0, 0, 0}, false, 1.0},
             case_{{0, 0, 1}, {1, 0, -1}, {0, 0, 0}, false, 1 / std::sqrt(2.0)},
             case_{{0, 0, 1}, {1, 0, 0}, {0, 0, 0}, false, 0.0},
             case_{{0, 0, 1}, {0, 0, 1}, {0, 0, 0}, false, 0.0},
             // The mirrored light runs straight to the eye.
             case_{{0, 0, 1}, {0, 0, -1}, {0, 0, 0}, true, 1.0},
             // Mirrored towards (1, 0, 1), the eye seen along (0, 0, 1):
             // squared cosine of 45 degrees.
             case_{{0, 0, 1}, {1, 0, -1}, {0, 0, 0}, true, 0.5},
             // Mirrored away from the eye altogether.
             case_{{0, 0, 1}, {1, 0, -1}, {20, 0, 0}, true, 0.0},
         }) {
        EXPECT_NEAR(sbsf6b(e, c.point, c.n, c.light, dot(c.light, c.light), c.lshine), c.shade, 1e-9);
    }
}

}  // namespace
}  // namespace suite
