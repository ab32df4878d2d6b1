// Height fields against plain geometry: a relief of values linear in the
// grid position is a plane, so every pixel's ray can be solved against it
// exactly; its shade follows from that plane's normal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "render/height_field.h"
#include "tests/render/frame_fixture.h"
#include "tests/render/scenes3d.h"

namespace suite {
namespace {

using testing::test_frame;
using scenes::d3;
using scenes::eye;
using scenes::linear_relief;
using scenes::cross;
using scenes::dot;

void draw(test_frame& f, const linear_relief& r, int ic1, int ic2, int ncband, const vec3& light, bool lshine = false) {
    const auto v = r.values();
    sb2srf(f.b, eye, r.base, v, r.n1, r.n2, static_cast<float>(r.dlow), static_cast<float>(r.dhigh),
           static_cast<float>(r.dvert), ic1, ic2, ncband, light, lshine);
}

// A base tilted towards the eye, seen from above: x to the right, y away.
const base_corners tilted{{{-6.0f, -5.0f, -30.0f}, {7.0f, -5.5f, -31.0f}, {-5.0f, 2.0f, -42.0f}}};

TEST(HeightField, ALinearReliefIsItsPlaneAtEveryPixelShadedByItsNormal) {
    const vec3 light{0.4f, -0.3f, -1.0f};
    const double l = std::sqrt(0.16 + 0.09 + 1.0);
    struct case_ {
        const char* what;
        linear_relief r;
    };
    for (const auto& c : {case_{"heights as long as the base edges", {tilted, 13, 9, 0.5, 1.5, -1.0, -2.0, 3.0, 13.0}},
                          case_{"a short vertical range", {tilted, 13, 9, 0.5, 1.5, -1.0, -2.0, 3.0, 4.0}},
                          case_{"all values above 0, a long range", {tilted, 20, 6, 2.0, 3.0, 1.0, 1.0, 7.0, 25.0}},
                          case_{"all values below 0", {tilted, 8, 8, -5.0, 2.0, 2.5, -6.0, -0.5, 10.0}}}) {
        test_frame f(201, 201, -10, 10, -10, 10);
        draw(f, c.r, 20, 120, 1, light);
        const d3 n = c.r.normal();
        const double shade = std::max(0.0, -(n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / l);
        long covered = 0, wrong = 0, off = 0, misshaded = 0;
        for (int j = 1; j <= 201; ++j)
            for (int i = 1; i <= 201; ++i) {
                const auto z = c.r.depth(f.x_of(i), f.y_of(j));
                covered += z.has_value();
                if (z.has_value() != f.written(i, j)) {
                    ++wrong;
                    continue;
                }
                if (!z) continue;
                off += std::abs(f.depth(i, j) - *z) > 2e-3;
                misshaded += std::abs((f.colour(i, j) - 20.0) / 100.0 - shade) > 1e-3;
            }
        EXPECT_GT(covered, 2000) << c.what;
        EXPECT_LE(wrong, 6) << c.what;
        EXPECT_EQ(off, 0) << c.what;
        EXPECT_EQ(misshaded, 0) << c.what;
    }
}

TEST(HeightField, TheBaseCarriesZeroOrTheEndOfTheRangeNearestIt) {
    // A flat array of value v is the base plane lifted by the fraction of
    // the range from the base's value to v.
    struct case_ {
        double dlow, dhigh, value, lift;  // lift: fraction of dvert above the base
    };
    for (const auto& c : {case_{-2, 6, 0, 0.0}, case_{-2, 6, 4, 0.5}, case_{-2, 6, -2, -0.25}, case_{1, 5, 1, 0.0},
                          case_{1, 5, 3, 0.5}, case_{-5, -1, -1, 0.0}, case_{-5, -1, -3, -0.5},
                          // Outside the range: flat at its bottom or top.
                          case_{1, 5, -7, 0.0}, case_{1, 5, 9, 1.0}}) {
        const base_corners flat_base{{{-5.0f, -5.0f, -40.0f}, {5.0f, -5.0f, -40.0f}, {-5.0f, 5.0f, -40.0f}}};
        test_frame f(101, 101, -10, 10, -10, 10);
        const std::vector<float> v(16, static_cast<float>(c.value));
        sb2srf(f.b, eye, flat_base, v, 3, 3, static_cast<float>(c.dlow), static_cast<float>(c.dhigh), 8.0f, 20, 20, 1,
               {0, 0, -1}, false);
        EXPECT_NEAR(f.depth(51, 51), -40.0 + 8.0 * c.lift, 1e-3) << c.dlow << " " << c.dhigh << " " << c.value;
        EXPECT_EQ(f.colour(51, 51), 20.0f) << "one index: flat colour";
    }
}

TEST(HeightField, BandsFollowTheHeightOfThePointDrawn) {
    // Eight bands of eight shades on 64 indices: a point at height fraction
    // h lies in band int(h*8), shades 20 + 8*band to 27 + 8*band.
    const linear_relief r{tilted, 16, 16, 0.0, 8.0, 0.0, 0.0, 8.0, 13.0};
    test_frame f(201, 201, -10, 10, -10, 10);
    draw(f, r, 20, 83, 8, {0.4f, -0.3f, -1.0f});
    std::array<long, 8> seen{};
    long astray = 0;
    for (int j = 1; j <= 201; ++j)
        for (int i = 1; i <= 201; ++i) {
            if (!f.written(i, j)) continue;
            // The height fraction from the depth: along the plane the value
            // runs with s, found from the pixel's ray.
            const double x = f.x_of(i), y = f.y_of(j);
            const auto z = r.depth(x, y);
            if (!z) continue;
            const double lambda = 1.0 - *z / eye[2];
            const d3 p{x * lambda, y * lambda, *z};
            const d3 p0 = r.at(0, 0), p1 = r.at(1, 0), p2 = r.at(0, 1);
            const d3 n = cross(linear_relief::sub3(p1, p0), linear_relief::sub3(p2, p0));
            const double s = dot(cross(linear_relief::sub3(p, p0), linear_relief::sub3(p2, p0)), n) / dot(n, n);
            const double h = s;  // the value rises from 0 to 8 along edge 1
            const int band = static_cast<int>(h * 8 * 0.9999);
            if (std::abs(h * 8 - std::round(h * 8)) < 0.01) continue;  // at a band's edge
            const double c = f.colour(i, j);
            if (c < 20 + 8 * band - 1e-3 || c > 27 + 8 * band + 1e-3) ++astray;
            ++seen[static_cast<std::size_t>(band)];
        }
    EXPECT_EQ(astray, 0);
    for (long n : seen) EXPECT_GT(n, 100);
}

TEST(HeightField, DrawsNothingForBadInput) {
    const std::vector<float> v(100, 1.0f);
    const base_corners behind_eye{{{-5.0f, -5.0f, 10.0f}, {5.0f, -5.0f, 10.0f}, {-5.0f, 5.0f, 10.0f}}};
    const base_corners line{{{-5.0f, -5.0f, -40.0f}, {5.0f, -5.0f, -40.0f}, {10.0f, -5.0f, -40.0f}}};
    struct case_ {
        const char* what;
        base_corners base;
        int n1;
        float dlow, dhigh, dvert;
        int ic1, ic2;
        vec3 eye;
    };
    const base_corners ok = tilted;
    for (const auto& c : {case_{"no range", ok, 3, 1.0f, 1.0f, 5.0f, 20, 30, eye},
                          case_{"no vertical", ok, 3, 0.0f, 2.0f, 0.0f, 20, 30, eye},
                          case_{"behind the eye", behind_eye, 3, 0.0f, 2.0f, 5.0f, 20, 30, eye},
                          case_{"a base of no area", line, 3, 0.0f, 2.0f, 5.0f, 20, 30, eye},
                          case_{"no cells", ok, 0, 0.0f, 2.0f, 5.0f, 20, 30, eye},
                          case_{"a reversed ramp", ok, 3, 0.0f, 2.0f, 5.0f, 30, 20, eye},
                          case_{"the eye on the picture plane", ok, 3, 0.0f, 2.0f, 5.0f, 20, 30, {0, 0, 0}},
                          case_{"too few values", ok, 30, 0.0f, 2.0f, 5.0f, 20, 30, eye}}) {
        test_frame f(101, 101, -10, 10, -10, 10);
        sb2srf(f.b, c.eye, c.base, v, c.n1, 3, c.dlow, c.dhigh, c.dvert, c.ic1, c.ic2, 1, {0, 0, -1}, false);
        long written = 0;
        for (int j = 1; j <= 101; ++j)
            for (int i = 1; i <= 101; ++i) written += f.written(i, j);
        EXPECT_EQ(written, 0) << c.what;
    }
}

}  // namespace
}  // namespace suite
