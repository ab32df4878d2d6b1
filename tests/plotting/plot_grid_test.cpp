// The computing cores of the correlation-function plots: planemap's map
// grid and orbsurf's direction table, level search and cube, checked
// against the functions their coefficients stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "framework/stop.h"
#include "plotting/orbsurf_grid.h"
#include "plotting/planemap_grid.h"
#include "tests/plotting/coefficient_fixtures.h"

namespace suite::testing {
namespace {

// The second Legendre polynomial, (3x² − 1) / 2: p2(1) = 1 and p2(0) = −0.5, so on the map the
// term is largest along ±y and most negative across it.
double p2(double x) { return 1.5 * x * x - 0.5; }
double deg(double d) { return d * M_PI / 180.0; }

// A set of nr rows at radii (i + 0.5) * step.
coefficient_set loaded(const temp_folder& dir, const std::vector<coefficient_index>& list, int nr, float step,
                       const std::function<float(int, int, float)>& value, int kk0 = 1) {
    // Whatever load_coefficients prints goes to this stream and is dropped, so the tests see only
    // the returned set.
    std::ostringstream out;
    // The file written under the folder is read straight back; the coefficient count is the list's
    // length, and kk0 passes through unchanged (one test gives 0).
    return load_coefficients(out, "test", write_coefficients(dir.path(), "run", list, nr, step, value),
                             static_cast<int>(list.size()), 3000, kk0);
}

float map_at(const std::vector<float>& z, int i, int j) {
    // The grid is stored row by row in y: index j * map_points + i, with i across and j up.
    return z[static_cast<std::size_t>(j) * map_points + static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------- planemap

TEST(MapGrid, SecondLegendreTermFollowsTheAngleFromTheUpwardAxis) {
    temp_folder dir;
    // Only coefficient 1, the (2,0,2,0,0) term, is nonzero, so the expected map is 1 + c·P2 of the
    // angle from +y.
    const float c = 0.5f;
    const coefficient_set set =
        loaded(dir, {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}}, 40, 0.25f, [c](int k, int, float) { return k == 1 ? c : 0.0f; });
    map_panel panel;  // thetal varies
    // rmin is 1.5 here; points nearer the centre read −1 unless a hole covers them.
    map_frame frame{10.0f, 10.0f, 1.5f, 0};
    angular_factors factors(table(), set.index, panel.filter, pair_kind::different);
    const auto tab = map_angle_table(set, factors, panel, frame);
    // The second hole is checked below at (3, 2) in the map plane, so this panel takes a hole's
    // first and third coordinates.
    const std::vector<map_hole> holes{{0, 0, 0, 0.55f}, {3.0f, 0.0f, 2.0f, 0.42f}};
    const auto z = map_values(set, tab, frame, project_holes(panel, holes));

    const auto xs = map_axis(frame.xstep());
    int checked = 0;
    for (int j = 0; j < map_points; ++j) {
        for (int i = 0; i < map_points; ++i) {
            const double x = xs[static_cast<std::size_t>(i)], y = xs[static_cast<std::size_t>(j)];
            const double r = std::hypot(x, y);
            const float got = map_at(z, i, j);
            // Holes are tested first: the centre lies inside rmin as well, but the 0.55 hole makes
            // it 99, not −1.
            if (std::hypot(x - 3.0, y - 2.0) <= 0.42 || r <= 0.55) {
                EXPECT_EQ(got, 99.0f) << "hole at " << x << "," << y;
            } else if (static_cast<float>(r) < frame.rmin) {
                // −1 marks points inside rmin that no hole covers.
                EXPECT_EQ(got, -1.0f) << x << "," << y;
            } else if (r <= 6.875) {
                // The nearest of the 2.5-degree angle points, from +y towards +x.
                double w = std::atan2(x, y) * 180.0 / M_PI;
                // atan2(x, y) measures from +y turning towards +x, so (0, 1) gives 0 and (1, 0)
                // gives 90 degrees; negative results are moved into 0–360.
                if (w < 0) w += 360.0;
                // Adding half a step before flooring rounds to the nearest 2.5-degree point: 3.7
                // gives floor(4.95 / 2.5) = 1, so 2.5; 358.9 gives 144, so 360, which has the same
                // cosine as 0.
                const double snapped = std::floor((w + 1.25) / 2.5) * 2.5;
                EXPECT_NEAR(got, 1.0 + c * p2(std::cos(deg(snapped))), 2e-5) << x << "," << y;
                ++checked;
            }
        }
    }
    // Keeps the test from passing with hardly any points checked in the band.
    EXPECT_GT(checked, 5000);
    // Point (50, 65) is x = 0, y = 1.5, exactly rmin; the strict r < rmin test leaves it
    // evaluated.
    EXPECT_NE(map_at(z, 50, 65), -1.0f) << "a point exactly at rmin is evaluated";
    // Beyond the last evaluated row, near the corners, the row above it holds 0.
    EXPECT_EQ(map_at(z, 100, 100), 0.0f);
}

TEST(MapGrid, IndexRowsAreNeverEvaluated) {
    temp_folder dir;
    // A set whose radii start at 0.25: rows 1-5 (0.25-2.25 A) hold the
    // indices; rmin reaches down into them.
    const coefficient_set set =
        loaded(dir, {{0, 0, 0, 0, 0}, {4, 4, 8, 4, 4}}, 30, 0.5f, [](int, int, float) { return 0.25f; });
    map_panel panel;
    map_frame frame{10.0f, 10.0f, 0.3f, 0};
    angular_factors factors(table(), set.index, panel.filter, pair_kind::identical);
    const auto tab = map_angle_table(set, factors, panel, frame);
    for (int v = 0; v < map_angle_points; ++v) {
        // The table is laid out angle point by angle point, nr rows each. With every coefficient
        // 0.25, rows 0–4 staying 0 and row 5 not shows that evaluation starts exactly at row 5.
        for (int row = 0; row < 5; ++row) EXPECT_EQ(tab[static_cast<std::size_t>(v * set.nr + row)], 0.0f);
        EXPECT_NE(tab[static_cast<std::size_t>(v * set.nr + 5)], 0.0f);
    }
}

TEST(MapGrid, FirstCoefficientDroppedLeavesOneInsideTheRange) {
    temp_folder dir;
    // A single coefficient of 3 everywhere, loaded with kk0 = 0; inside the range the map must
    // still read 1, so the coefficient does not reach the result.
    const coefficient_set set = loaded(dir, {{0, 0, 0, 0, 0}}, 40, 0.25f, [](int, int, float) { return 3.0f; }, 0);
    map_panel panel;
    panel.nvary = 3;
    map_frame frame{8.0f, 8.0f, 2.0f, 2};
    angular_factors factors(table(), set.index, panel.filter, pair_kind::different);
    const auto z = map_values(set, map_angle_table(set, factors, panel, frame), frame, {});
    const auto xs = map_axis(frame.xstep());
    for (int j = 0; j < map_points; j += 5)
        for (int i = 0; i < map_points; i += 5) {
            const float r = std::hypot(xs[static_cast<std::size_t>(i)], xs[static_cast<std::size_t>(j)]);
            // Smoothing reaches two rows into each end of the range.
            if (r >= 2.75f && r <= 4.8f) {
                EXPECT_FLOAT_EQ(map_at(z, i, j), 1.0f) << r;
            }
        }
}

TEST(MapGrid, EachPointTakesTheNearestAngleAndTheFirstRowBeyondIt) {
    coefficient_set set;
    set.nr = 12;
    for (int i = 0; i < set.nr; ++i) set.rd.push_back(0.5f * static_cast<float>(i) + 0.25f);
    // Table entry = 1000 * angle point + row.
    std::vector<float> tab(static_cast<std::size_t>(map_angle_points * set.nr));
    for (int v = 0; v < map_angle_points; ++v)
        for (int row = 0; row < set.nr; ++row)
            tab[static_cast<std::size_t>(v * set.nr + row)] = static_cast<float>(1000 * v + row);
    const map_frame frame{10.0f, 10.0f, 0.0f, 0};
    const auto z = map_values(set, tab, frame, {});
    struct case_ {
        int i, j;  // grid point (x = (i - 50) * 0.1)
        int point, row;
    };
    // The row chosen is the first, from the second on, whose radius exceeds r, and the last row
    // past the end. At (50, 80), r = 3 lies between row 5 (2.75) and row 6 (3.25), so row 6 is
    // taken. The table has a separate 360-degree point, 144.
    for (const auto& c : {case_{50, 80, 0, 6},      // straight up: 0 degrees, r = 3 lies below 3.25
                          case_{80, 50, 36, 6},     // right: 90 degrees
                          case_{50, 20, 72, 6},     // down: 180 degrees
                          case_{49, 100, 144, 10},  // 358.85 degrees: the 360-degree point
                          case_{47, 100, 143, 10},  // 356.57 degrees
                          case_{50, 50, 0, 1},      // the centre: the second row is the first candidate
                          case_{100, 100, 18, 11}}) // beyond the last radius: the last row
        EXPECT_EQ(map_at(z, c.i, c.j), static_cast<float>(1000 * c.point + c.row)) << c.i << "," << c.j;
}

TEST(MapGrid, AnglesOfAPointAndProjectedHoles) {
    struct case_ {
        map_panel panel;
        int v;
        pair_angles want;
    };
    auto panel = [](int nvary, float thetal, float philin, float phim, float thetam, float chim) {
        map_panel p;
        p.nvary = nvary;
        p.thetal = thetal;
        p.philin = philin;
        p.phim = phim;
        p.thetam = thetam;
        p.chim = chim;
        return p;
    };
    // The varied angle is 2.5 · v, and nvary picks which angle it replaces. A polar angle past 180
    // becomes 360 minus itself and turns its azimuths by 180: v = 76 gives 190, so thetal 170 and
    // phil 10 + 180.
    for (const auto& c : {case_{panel(1, 0, 10, 20, 30, 40), 76, {170, 190, 20, 30, 40}},
                          case_{panel(2, 200, 10, 20, 30, 40), 8, {160, 200, 20, 30, 40}},
                          case_{panel(3, 50, 10, 20, 30, 40), 20, {50, 10, 50, 30, 40}},
                          case_{panel(4, 50, 10, 20, 30, 40), 108, {50, 10, 200, 90, 220}},
                          case_{panel(7, 50, 10, 20, 30, 40), 144, {50, 10, 20, 30, 360}}}) {
        const pair_angles a = map_point_angles(c.panel, c.v);
        EXPECT_FLOAT_EQ(a.thetal, c.want.thetal) << c.panel.nvary;
        EXPECT_FLOAT_EQ(a.phil, c.want.phil) << c.panel.nvary;
        EXPECT_FLOAT_EQ(a.phim, c.want.phim) << c.panel.nvary;
        EXPECT_FLOAT_EQ(a.thetam, c.want.thetam) << c.panel.nvary;
        EXPECT_FLOAT_EQ(a.chim, c.want.chim) << c.panel.nvary;
    }
    const std::vector<map_hole> holes{{1, 2, 3, 0.5f}};
    // With nvary 1 and philin 90, hole (1, 2, 3) lands at (2, 3); the cosine of 90 degrees leaves
    // x only near 2.
    const auto polar = project_holes(panel(1, 0, 90, 0, 0, 0), holes)[0];
    EXPECT_NEAR(polar.x, 2.0f, 1e-6f);
    EXPECT_EQ(polar.y, 3.0f);
    // With nvary 3 the same hole lands at (2, 1), and its radius is kept.
    const auto azimuth = project_holes(panel(3, 0, 90, 0, 0, 0), holes)[0];
    EXPECT_EQ(azimuth.x, 2.0f);
    EXPECT_EQ(azimuth.y, 1.0f);
    EXPECT_EQ(azimuth.radius, 0.5f);
}

// ---------------------------------------------------------------- orbsurf

// g = 1 + value of coefficient 1 in rows 6 on, the coefficient a falling
// profile; with further coefficients the shape turns with the angles.
coefficient_set falling(const temp_folder& dir, const std::vector<coefficient_index>& list, float amplitude) {
    // 60 rows at 0.1 give radii 0.05 to 5.95; coefficient 0 falls as 2e^(−r) and every other
    // coefficient holds the constant amplitude.
    return loaded(dir, list, 60, 0.1f, [amplitude](int k, int, float r) {
        return k == 0 ? 2.0f * std::exp(-r) : amplitude;
    });
}

TEST(DirectionTable, SweepsTheChosenAnglesAndKeepsTheExtremes) {
    const pair_angles w{1, 2, 3, 4, 5};
    // The two indices step in 10 degrees: 3 and 7 give 30 and 70. Mode 1 sets thetal and phil,
    // mode 2 thetam and phim, mode 3 thetam and chim.
    EXPECT_EQ(direction_angles(1, w, 3, 7).thetal, 30.0f);
    EXPECT_EQ(direction_angles(1, w, 3, 7).phil, 70.0f);
    EXPECT_EQ(direction_angles(2, w, 3, 7).thetam, 30.0f);
    EXPECT_EQ(direction_angles(2, w, 3, 7).phim, 70.0f);
    EXPECT_EQ(direction_angles(3, w, 3, 7).thetam, 30.0f);
    EXPECT_EQ(direction_angles(3, w, 3, 7).chim, 70.0f);
    // Any other mode, here 9, returns the working angles unchanged.
    const pair_angles same = direction_angles(9, w, 3, 7);
    EXPECT_EQ(same.thetal, 1.0f);
    EXPECT_EQ(same.chim, 5.0f);

    temp_folder dir;
    // Below 1 everywhere: the largest value stays the starting 1.
    const coefficient_set below = loaded(dir, {{0, 0, 0, 0, 0}}, 30, 0.2f, [](int, int, float) { return -0.5f; });
    angular_factors fb(table(), below.index, term_filter{}, pair_kind::different);
    direction_table tb;
    pair_angles working;
    // All coefficients are −0.5, so in-range rows hold 0.5. Radii (i + 0.5) · 0.2 put row 10 at
    // 2.1, inside 1.5–4.0, and row 4 at 0.9, outside. Rows −2 and 31 lie in the padding beyond the
    // 30 rows.
    const auto eb = fill_direction_table(below, fb, 1, working, 1.5f, 4.0f, 0, tb);
    EXPECT_EQ(eb.fmax, 1.0f);
    EXPECT_EQ(eb.fmin, 0.0f) << "rows outside the radius range hold 0";
    EXPECT_EQ(tb.at(0, 0, 10), 0.5f);
    EXPECT_EQ(tb.at(0, 0, 4), 0.0f);
    EXPECT_EQ(tb.at(0, 0, -2), 0.0f);
    EXPECT_EQ(tb.at(0, 0, 31), 0.0f);

    // A lobe along the second molecule's own turn: its maximum and the
    // orientation there.
    const coefficient_set lobe = falling(dir, {{0, 0, 0, 0, 0}, {0, 1, 1, 0, 0}}, 0.8f);
    angular_factors fl(table(), lobe.index, term_filter{}, pair_kind::different);
    direction_table tl;
    working = {0, 0, 0, 0, 0};
    // The profile falls with r, so the maximum is at the first row inside rmin = 0.6: row 6,
    // radius 0.65. There g = 1 + 2e^(−0.65) + 0.8, with the lobe term 0.8 at its cosine of 1.
    const auto el = fill_direction_table(lobe, fl, 2, working, 0.6f, 5.0f, 0, tl);
    // (0,1,1;0,0) is cos of the angle between the second molecule's axis and
    // the vector to it (along z here): largest at thetam = 0.
    EXPECT_NEAR(el.fmax, 1.0f + 2.0f * std::exp(-0.65f) + 0.8f, 1e-4f);
    EXPECT_EQ(el.thetam, 0.0f);
    // fmax keeps the orientation of the maximum, but the working angles are left at the sweep's
    // last direction.
    EXPECT_EQ(working.thetam, 180.0f) << "the working angles end at the last direction";
}

// The enclosed fraction worked out afresh from the table, in plain loops.
double enclosed_fraction(const coefficient_set& c, const direction_table& t, float rmin, float rmax, float level) {
    double total = 0, above = 0;
    // Starts at row 5, the first data row. Each in-range row is weighted by rd² as a spherical
    // shell, every direction equally, and the ratio is the weight at or above the level over the
    // total.
    for (int row = 5; row < c.nr; ++row) {
        const double rd = c.rd[static_cast<std::size_t>(row)];
        if (rd < rmin || rd > rmax) continue;
        for (int ip = 0; ip < direction_phis; ++ip)
            for (int it = 0; it < direction_thetas; ++it) {
                const double v = t.at(it, ip, row) * rd * rd;
                total += v;
                if (t.at(it, ip, row) >= level) above += v;
            }
    }
    return above / total;
}

TEST(LevelSearch, EnclosesTheRequestedFraction) {
    temp_folder dir;
    const coefficient_set set = falling(dir, {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}, {1, 0, 1, 1, 0}}, 0.4f);
    angular_factors f(table(), set.index, term_filter{}, pair_kind::different);
    direction_table t;
    pair_angles working;
    const float rmin = 0.6f, rmax = 5.5f;
    const auto e = fill_direction_table(set, f, 1, working, rmin, rmax, 1, t);
    const enclosed_integral integral(set, t, rmin, rmax);
    for (float want : {0.15f, 0.3f, 0.6f}) {
        std::ostringstream out;
        const float level = search_level(out, integral, e, want, rmin, rmax);
        // Each found level must give its fraction within 1 percent relative and lie between the
        // extremes.
        EXPECT_NEAR(enclosed_fraction(set, t, rmin, rmax, level) / want, 1.0, 0.01) << want << "\n" << out.str();
        EXPECT_GE(level, e.fmin);
        EXPECT_LE(level, e.fmax);
    }
    std::ostringstream zero, absolute;
    // A fraction of 0 needs no search: the level is 10 percent of the way from fmin to fmax.
    EXPECT_FLOAT_EQ(search_level(zero, integral, e, 0.0f, rmin, rmax), e.fmin + 0.1f * (e.fmax - e.fmin));
    // A negative fraction is taken as an absolute level, its magnitude; both shortcuts print just
    // one pass of three lines.
    EXPECT_EQ(search_level(absolute, integral, e, -0.5f, rmin, rmax), 0.5f);
    for (const auto* o : {&zero, &absolute}) {
        const auto lines = lines_of(o->str());
        ASSERT_EQ(lines.size(), 3u) << "one pass: " << o->str();
        EXPECT_EQ(lines[0].rfind(" Total integral between ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[2].rfind(" Ratio = ", 0), 0u) << lines[2];
    }
    function_extremes flat;
    flat.fmin = flat.fmax = 1.7f;
    std::ostringstream out;
    // With fmin equal to fmax there is no range to search, and that single value is returned.
    EXPECT_EQ(search_level(out, integral, flat, 0.3f, rmin, rmax), 1.7f);
}

TEST(Cube, InterpolatesTheTableAroundTheFirstMolecule) {
    temp_folder dir;
    // Isotropic and linear in r: reproduced wherever the stencil has data.
    const coefficient_set line =
        loaded(dir, {{0, 0, 0, 0, 0}}, 50, 0.2f, [](int, int, float r) { return 0.5f + 0.25f * r; });
    angular_factors fl(table(), line.index, term_filter{}, pair_kind::different);
    direction_table tl;
    pair_angles working;
    fill_direction_table(line, fl, 1, working, 0.0f, 100.0f, 0, tl);
    // 12 / 0.2 gives 60 cells on each side of the centre, with the cell size d equal to the step.
    cube_grid cube = cube_size("test", 12.0f, line.step());
    EXPECT_EQ(cube.n, 60);
    fill_cube(line, tl, cube);
    const int n = cube.n, side = 2 * n + 1;
    auto at = [&](int i, int j, int k) {
        // Indices run from −n to n on each axis, shifted by n; i varies fastest and k slowest,
        // side = 121.
        return cube.values[static_cast<std::size_t>(((k + n) * side + (j + n)) * side + (i + n))];
    };
    for (auto [i, j, k] : std::vector<std::array<int, 3>>{{10, 0, 0}, {0, -12, 5}, {7, 7, -7}, {-30, 20, 10}, {0, 0, 48}}) {
        // (0, 0, 48) is at r = 9.6, still below the last radius of 9.9, so the expected value is
        // 1.5 + 2.4 = 3.9.
        const float r = cube.d * std::sqrt(static_cast<float>(i * i + j * j + k * k));
        EXPECT_NEAR(at(i, j, k), 1.5f + 0.25f * r, 1e-4f) << i << "," << j << "," << k;
    }
    // r = 0.2 · 60 · √3 ≈ 20.8, far past 9.9.
    EXPECT_EQ(at(60, 60, 60), 0.0f) << "beyond the last radius";
    EXPECT_TRUE(std::isfinite(at(0, 0, 0)));
    // Rows 0–4 (radii 0.1–0.9) hold no data, so the centre reads 0.
    EXPECT_EQ(at(0, 0, 0), 0.0f) << "no data near the centre";

    // Direction: the polar angle from +z, the azimuth from +x towards +y.
    const coefficient_set turn = loaded(dir, {{0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 1, 1, 0}}, 50, 0.2f,
                                        [](int k, int, float) { return k == 0 ? 0.0f : k == 1 ? 0.3f : 0.2f; });
    angular_factors ft(table(), turn.index, term_filter{}, pair_kind::different);
    direction_table tt;
    fill_direction_table(turn, ft, 1, working, 0.0f, 100.0f, 0, tt);
    cube_grid c2 = cube_size("test", 6.0f, turn.step());
    fill_cube(turn, tt, c2);
    const int m = c2.n, s2 = 2 * m + 1;
    auto at2 = [&](int i, int j, int k) {
        return c2.values[static_cast<std::size_t>(((k + m) * s2 + (j + m)) * s2 + (i + m))];
    };
    // g = 1 + 0.3 cos(theta) - 0.2 sqrt(2) sin(theta) cos(phi).
    const float q = 0.2f * std::sqrt(2.0f);
    // Along +z, theta is 0: g = 1 + 0.3. Along ±x, cos(phi) = ±1 gives 1 ∓ q; along +y it is 0 and
    // g = 1.
    EXPECT_NEAR(at2(0, 0, 15), 1.3f, 2e-3f);
    EXPECT_NEAR(at2(0, 0, -15), 0.7f, 2e-3f);
    EXPECT_NEAR(at2(15, 0, 0), 1.0f - q, 2e-3f);
    EXPECT_NEAR(at2(-15, 0, 0), 1.0f + q, 2e-3f);
    EXPECT_NEAR(at2(0, 15, 0), 1.0f, 2e-3f);
    // (0, −15, 15) has theta 45 and phi 270, so only 0.3 cos 45 remains; the looser tolerance
    // allows for the interpolation off the axes.
    EXPECT_NEAR(at2(0, -15, 15), 1.0f + 0.3f / std::sqrt(2.0f), 4e-3f);
}

// The table holds azimuths 0 to 350 degrees; beyond 350 its next node is
// the first, 0 = 360.  A table of 2 + sin(phi) + 0.05 row, linear in the
// radius, is followed all round the circle, across that seam too.
TEST(Cube, AzimuthsPastTheLastTableAngleWrapToTheFirst) {
    temp_folder dir;
    // The values are 0 because only the radii and the step are used; the table is filled directly
    // below.
    const coefficient_set set = loaded(dir, {{0, 0, 0, 0, 0}}, 50, 0.2f, [](int, int, float) { return 0.0f; });
    direction_table table;
    table.resize(set.nr);
    // The padding rows at both ends are filled too. Every theta gets the same value, so only the
    // azimuth and the radius matter.
    for (int row = -direction_table::pad; row < set.nr + direction_table::pad; ++row) {
        for (int p = 0; p < direction_phis; ++p) {
            for (int t = 0; t < direction_thetas; ++t)
                table.row(row)[p * direction_thetas + t] = static_cast<float>(2 + std::sin(deg(10.0 * p)) + 0.05 * row);
        }
    }
    cube_grid cube = cube_size("test", 6.0f, set.step());
    fill_cube(set, table, cube);
    const int n = cube.n, side = 2 * n + 1;
    // Points in the plane z = 0, about 4 A out, at azimuths on both sides of 0.
    for (const double phi : {354.3, 357.1, 346.0, 350.0, 343.0, 2.9, 5.7, 180.0}) {
        // With d = 0.2, twenty cells is about 4 Å. Rounding moves the point off the exact azimuth,
        // so the expectation uses atan2 of the rounded indices.
        const int i = static_cast<int>(std::lround(20 * std::cos(deg(phi)))),
                  j = static_cast<int>(std::lround(20 * std::sin(deg(phi))));
        // Fractional row position: at (20, 0), r = 4 and (4 − 0.1) / 0.2 = 19.5.
        const double at = std::atan2(j, i), row = (cube.d * std::hypot(i, j) - set.rd[0]) / set.step();
        // The plane z = 0 is k = 0, which is offset n.
        const float got = cube.values[static_cast<std::size_t>((n * side + (j + n)) * side + (i + n))];
        EXPECT_NEAR(got, 2 + std::sin(at) + 0.05 * row, 1e-3) << "azimuth " << at * 180 / M_PI << " degrees";
    }
}

TEST(Cube, SizeFollowsTheRadialStep) {
    EXPECT_EQ(cube_size("orbsurf", 5.0f, 0.25f).n, 20);
    // 5.1 / 0.25 = 20.4 truncates to 20, so the cell widens to 5.1 / 20 = 0.255.
    EXPECT_EQ(cube_size("orbsurf", 5.1f, 0.25f).n, 20);
    EXPECT_FLOAT_EQ(cube_size("orbsurf", 5.1f, 0.25f).d, 0.255f);
    // 100 / 0.25 would be 400 cells, but the count stops at 80.
    EXPECT_EQ(cube_size("orbsurf", 100.0f, 0.25f).n, 80);
    // A half size below one step, zero or negative stops the program, with a message that begins
    // with the name given.
    for (float radmax : {0.2f, 0.0f, -3.0f}) {
        try {
            cube_size("orbsurf", radmax, 0.25f);
            ADD_FAILURE() << radmax;
        } catch (const program_stop& s) {
            EXPECT_NE(std::string(s.what()).find("orbsurf> The half size of the box"), std::string::npos) << s.what();
        }
    }
}

}  // namespace
}  // namespace suite::testing
