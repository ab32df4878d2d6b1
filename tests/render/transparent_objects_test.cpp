// Transparent spheres and polygons, and ellipsoids, against the opaque
// primitives and against rays cast into the ellipsoid here.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "render/primitives.h"
#include "render/transparent_objects.h"
#include "tests/render/frame_fixture.h"
#include "tests/render/ray_cast.h"

namespace suite {
namespace {

using namespace suite::testing;

// The eye sits on the z axis 100 units out, and every shape below lies at negative z; one light
// direction serves all draws, so the pixels of different routines can be compared exactly.
const vec3 eye{0.0f, 0.0f, 100.0f};
const vec3 light{1.0f, -0.5f, -1.0f};

TEST(TransparentObjects, DrawExactlyThePatternOfTheOpaqueOnesOverWhatWasThere) {
    const std::vector<vec3> square{{-6, -4, -30}, {5, -5, -32}, {6, 5, -28}, {-5, 4, -30}};
    struct case_ {
        int itrans, level;
    };
    // Each level check runs twice: once for a sphere (sbball against sbtbal) and once for the
    // four-cornered polygon (sbplan against sbplnt).
    for (const bool sphere : {true, false}) {
        const auto draw = [&](test_frame& f, int itrans) {
            float x0, y0, r0;
            // A negative itrans picks the opaque routine, and any other value is passed to the
            // transparent one, so one lambda draws both the reference and each case.
            if (sphere && itrans < 0) sbball(f.b, eye, {1, -1, -30}, 6, 20, 40, light, false, x0, y0, r0);
            else if (sphere) sbtbal(f.b, eye, {1, -1, -30}, 6, 20, 40, light, false, x0, y0, r0, itrans);
            else if (itrans < 0) sbplan(f.b, eye, square, 20, 40, light);
            else sbplnt(f.b, eye, square, 20, 40, light, itrans);
        };
        test_frame opaque(101, 101, -10, 10, -10, 10, 5.0f);
        draw(opaque, -1);
        // Each case pairs an itrans with the level handed to pattern_draws: itrans 0 and 1 both
        // expect level 1, 2 expects 2, and 3 and 7 both expect level 3.
        for (const auto& c : {case_{0, 1}, case_{1, 1}, case_{2, 2}, case_{3, 3}, case_{7, 3}}) {
            test_frame f(101, 101, -10, 10, -10, 10, 5.0f);
            draw(f, c.itrans);
            long covered = 0, wrong = 0;
            for (int j = 1; j <= 101; ++j)
                for (int i = 1; i <= 101; ++i) {
                    // Outside the opaque shape, the transparent draw may not write a single pixel.
                    if (!opaque.written(i, j)) {
                        wrong += f.written(i, j);
                        continue;
                    }
                    ++covered;
                    // Where the pattern draws, depth and colour must equal the opaque draw's
                    // exactly; elsewhere the pixel stays unwritten and keeps colour 5.
                    if (pattern_draws(c.level, i, j))
                        wrong += f.depth(i, j) != opaque.depth(i, j) || f.colour(i, j) != opaque.colour(i, j);
                    else
                        wrong += f.written(i, j) || f.colour(i, j) != 5.0f;
                }
            // The coverage floor stops the test from passing on a shape that fell off the frame or
            // drew nothing.
            EXPECT_GT(covered, 1000);
            EXPECT_EQ(wrong, 0) << (sphere ? "sphere" : "polygon") << " itrans " << c.itrans;
        }
    }
}

// A sphere of radius 7 and an ellipsoid with three semi-axes of length 7 have the same surface,
// with and without shine.
TEST(Ellipsoid, WithEqualAxesDrawsAsTheSphere) {
    for (const bool lshine : {false, true}) {
        test_frame s(121, 121, -10, 10, -10, 10), e(121, 121, -10, 10, -10, 10);
        float sx, sy, sr, ex, ey, er;
        sbball(s.b, eye, {2, -1.5f, -35}, 7, 20, 80, light, lshine, sx, sy, sr);
        // Equal axes along turned directions.
        const float c = std::cos(0.4f), n = std::sin(0.4f);
        // The axes 7(cos, sin, 0), 7(-sin, cos, 0) and 7(0, 0, 1) are at right angles, and each
        // has length 7 because cos² + sin² = 1.
        sbelip(e.b, eye, {2, -1.5f, -35}, {{{7 * c, 7 * n, 0}, {-7 * n, 7 * c, 0}, {0, 0, 7}}}, 20, 80, light, lshine, -1, 0,
               ex, ey, er);
        long covered = 0, wrong = 0, off = 0;
        for (int j = 1; j <= 121; ++j)
            for (int i = 1; i <= 121; ++i) {
                covered += s.written(i, j);
                // Up to two rim pixels may differ in coverage (checked below), but where both
                // drew, depth and colour agree within 1e-3.
                if (s.written(i, j) != e.written(i, j)) ++wrong;
                else if (s.written(i, j))
                    off += std::abs(s.depth(i, j) - e.depth(i, j)) > 1e-3 || std::abs(s.colour(i, j) - e.colour(i, j)) > 1e-3;
            }
        EXPECT_GT(covered, 3000);
        EXPECT_LE(wrong, 2) << lshine;
        EXPECT_EQ(off, 0) << lshine;
        // The centre and radius handed back must match sbball's as well.
        EXPECT_NEAR(ex, sx, 1e-4);
        EXPECT_NEAR(ey, sy, 1e-4);
        EXPECT_NEAR(er, sr, 1e-3);
    }
}

TEST(Ellipsoid, ATurnedOneCoversItsRaysAtTheirDepthsEvenInFrontOfWhatLiesNearItsCentre) {
    // Long axis turned 35 degrees out of the picture plane: its nearest
    // point lies 2.44 in front of its centre.  A wall 2 in front of the
    // centre is drawn first; the ellipsoid shows in front of it where it
    // reaches nearer.
    const double t = 35 * M_PI / 180;
    // The first axis has length 4 in the xz plane, and the third has length 1 at right angles to
    // it. The nearest point lies sqrt((4·sin 35°)² + cos² 35°) = sqrt(5.26 + 0.67) ≈ 2.44 in front
    // of the centre.
    const semi_axes a{{{static_cast<float>(4 * std::cos(t)), 0, static_cast<float>(4 * std::sin(t))},
                       {0, 2, 0},
                       {static_cast<float>(-std::sin(t)), 0, static_cast<float>(std::cos(t))}}};
    const vec3 c{0.5f, 0.3f, -30};
    test_frame f(161, 161, -8, 8, -8, 8);
    const std::vector<vec3> wall{{-20, -20, -28}, {20, -20, -28}, {20, 20, -28}, {-20, 20, -28}};
    // The wall lies at z -28, 2 nearer than the centre at -30; wherever the ellipsoid does not
    // show, colour 5 is expected.
    sbplan(f.b, eye, wall, 5, 5, light);
    float x0, y0, r0;
    sbelip(f.b, eye, c, a, 20, 80, light, false, -1, 0, x0, y0, r0);
    long in_front = 0, wrong = 0;
    for (int j = 1; j <= 161; ++j)
        for (int i = 1; i <= 161; ++i) {
            const auto z = ellipsoid_depth(eye, c, a, f.x_of(i), f.y_of(j));
            // Rays that meet the ellipsoid within 1e-3 of the wall's depth are skipped, since that
            // tie may go either way.
            const bool shows = z && *z > -28.0 + 1e-3;
            if (z && std::abs(*z + 28.0) <= 1e-3) continue;
            in_front += shows;
            if (shows) wrong += std::abs(f.depth(i, j) - *z) > 1e-3;
            else wrong += f.colour(i, j) != 5.0f;
        }
    EXPECT_GT(in_front, 100);
    EXPECT_EQ(wrong, 0);
}

TEST(Ellipsoid, SectionLinesMarkThePointsNearItsPrincipalPlanes) {
    // A sphere-like ellipsoid with axes turned about z: a point is on a line
    // when its direction from the centre makes less than 2 degrees with one
    // of the three principal planes.
    const float c = std::cos(0.3f), n = std::sin(0.3f);
    const semi_axes a{{{6 * c, 6 * n, 0}, {-6 * n, 6 * c, 0}, {0, 0, 6}}};
    const vec3 centre{0, 0, -40};
    test_frame f(161, 161, -8, 8, -8, 8);
    float x0, y0, r0;
    sbelip(f.b, eye, centre, a, 20, 80, light, false, 9, 2.0f, x0, y0, r0);
    long lines = 0, wrong = 0;
    for (int j = 1; j <= 161; ++j)
        for (int i = 1; i <= 161; ++i) {
            const auto z = ellipsoid_depth(eye, centre, a, f.x_of(i), f.y_of(j));
            if (!z || !f.written(i, j)) continue;
            // Rays start at the eye (0, 0, 100) and cross z = 0 at the pixel's (x, y). At depth z
            // they are scaled by 1 - z/100; at z = -40 that gives 1.4, so a screen x of 1 is a
            // world x of 1.4.
            const double lambda = 1.0 - *z / eye[2];
            const double d[3] = {f.x_of(i) * lambda, f.y_of(j) * lambda, *z - centre[2]};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            double nearest = 90;
            for (const auto& axis : a) {
                // The axes have length 6 and so does d on this sphere, so the quotient is the
                // cosine between d and an axis. Its arcsine is the angle between d and the
                // principal plane normal to that axis.
                const double cosv = std::abs(d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2]) / (len * 6);
                nearest = std::min(nearest, std::asin(std::min(1.0, cosv)) * 180 / M_PI);
            }
            // Points within 0.05 degrees of the 2-degree bound are skipped, since rounding may put
            // them on either side.
            if (std::abs(nearest - 2.0) < 0.05) continue;  // on a line's edge
            const bool on_line = nearest < 2.0;
            lines += on_line;
            wrong += on_line != (f.colour(i, j) == 9.0f);
        }
    EXPECT_GT(lines, 500);
    EXPECT_EQ(wrong, 0);
}

TEST(Ellipsoid, DrawsNothingForAxesNotAtRightAnglesOrAcrossThePicturePlane) {
    struct case_ {
        const char* what;
        vec3 centre;
        semi_axes a;
    };
    // Axis pairs at -0.3 and +0.29 cosine (and 0): their signed sum is near
    // 0, yet the axes are far from perpendicular.
    const float s = 0.3f, r = std::sqrt(1 - 0.09f);
    // The second case reaches z 0.5, past the picture plane at z 0; the third has a zero axis.
    for (const auto& c : {case_{"oblique axes", {0, 0, -30}, {{{4, 0, 0}, {-4 * s, 4 * r, 0}, {0, 4 * s, 4 * r}}}},
                          case_{"reaching the picture plane", {0, 0, -3.5f}, {{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}}},
                          case_{"an axis of no length", {0, 0, -30}, {{{4, 0, 0}, {0, 0, 0}, {0, 0, 4}}}}}) {
        test_frame f(101, 101, -10, 10, -10, 10);
        // The outputs start at 7, so the check below shows they are left alone when nothing is
        // drawn.
        float x0 = 7, y0 = 7, r0 = 7;
        sbelip(f.b, eye, c.centre, c.a, 20, 80, light, false, -1, 0, x0, y0, r0);
        // A predicate that is false everywhere: the frame must match an empty picture.
        EXPECT_EQ(compare_pixels(f, [](float, float) { return false; }).wrong, 0) << c.what;
        EXPECT_EQ(x0, 7.0f) << c.what;
    }
}

}  // namespace
}  // namespace suite
