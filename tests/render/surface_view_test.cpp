// The relief panel's questions and view, its axis ticks and tick numbers,
// and the graphics layer's round numbers and number texts (PGPLOT's
// documented results).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/pgplot_layer.h"
#include "render/surface_view.h"
#include "render/vector_ops.h"
#include "tests/render/dialogue_fixture.h"

namespace suite {
namespace {

using namespace suite::testing;

TEST(PgplotNumbers, RndGivesTheRoundNumberNotBelowX) {
    struct case_ {
        float x, r;
        int nsub;
    };
    for (const auto& c : {case_{8.7f, 10.0f, 5}, case_{-0.4f, -0.5f, 5}, case_{0.0f, 0.0f, 2}, case_{2.0f, 2.0f, 2},
                          case_{5.0f, 5.0f, 5}, case_{1.0f, 2.0f, 2}, case_{0.03f, 0.05f, 5}, case_{1000.0f, 2000.0f, 2},
                          case_{99.0f, 100.0f, 5}, case_{150.0f, 200.0f, 2}, case_{-7.0f, -10.0f, 5},
                          case_{2.5e-7f, 5e-7f, 5}}) {
        int nsub = -1;
        // nsub starts at -1, so every case shows that rnd writes it. The cases give a value at
        // least as far from zero as x: 8.7 becomes 10 with 5 subdivisions, 150 becomes 200 with 2,
        // and -0.4 becomes -0.5.
        EXPECT_FLOAT_EQ(pgplot::rnd(c.x, nsub), c.r) << c.x;
        EXPECT_EQ(nsub, c.nsub) << c.x;
    }
}

TEST(PgplotNumbers, NumbKeepsTheSignificantDigitsInDecimalOrExponentialForm) {
    struct case_ {
        int mm, pp, form;
        std::string text;
    };
    for (const auto& c : {case_{0, 5, 0, "0"}, case_{15, 4, 0, "1.5\\x10\\u5\\d"}, case_{15, -1, 0, "1.5"},
                          case_{1, 5, 0, "10\\u5\\d"}, case_{-1, 6, 0, "-10\\u6\\d"}, case_{123, -5, 0, "1.23\\x10\\u-3\\d"},
                          case_{123, -4, 0, "0.0123"}, case_{-25, -1, 0, "-2.5"}, case_{250000, -5, 0, "2.5"},
                          case_{9999, 0, 0, "9999"}, case_{10000, 0, 0, "10\\u4\\d"}, case_{15, 4, 1, "150000"},
                          case_{15, -1, 2, "1.5"}, case_{15, 0, 2, "1.5\\x10\\u1\\d"}, case_{120, -3, 1, "0.12"}}) {
        EXPECT_EQ(pgplot::numb(c.mm, c.pp, c.form), c.text) << c.mm << "e" << c.pp << " form " << c.form;
    }
}

TEST(AxisNumbers, TickTextsAndTicks) {
    EXPECT_EQ(tick_text(2.5f), "2.5");
    EXPECT_EQ(tick_text(0.0f), "0");
    EXPECT_EQ(tick_text(-2.5f), "-2.5");
    EXPECT_EQ(tick_text(0.25f), "0.25");
    EXPECT_EQ(tick_text(1.0e5f), "10\\u5\\d");
    EXPECT_EQ(tick_text(0.004f), "4\\x10\\u-3\\d");
    struct case_ {
        float lo, hi;
        bool vertical;
        std::vector<float> ticks;
    };
    // On 0..10 and 0..1 the horizontal axis has no tick at 0, while vertical 0..1 keeps it. A
    // -2..3 range keeps -2 both ways, and an empty range 5..5 gives no ticks.
    for (const auto& c : {case_{0, 10, false, {2.5f, 5, 7.5f, 10}}, case_{0, 1, true, {0, 0.25f, 0.5f, 0.75f, 1}},
                          case_{0, 1, false, {0.25f, 0.5f, 0.75f, 1}}, case_{-2, 3, true, {-2, -1, 0, 1, 2}},
                          case_{-2, 3, false, {-2, -1, 0, 1, 2}}, case_{0.5f, 3, false, {1, 2, 3}},
                          case_{5, 5, false, {}}}) {
        const auto t = axis_ticks(c.lo, c.hi, c.vertical);
        ASSERT_EQ(t.size(), c.ticks.size()) << c.lo << ".." << c.hi;
        for (std::size_t k = 0; k < t.size(); ++k) EXPECT_NEAR(t[k], c.ticks[k], 1e-6f) << c.lo << ".." << c.hi;
    }
}

TEST(Srfcol, AnswersAndTheirLimits) {
    struct case_ {
        std::string answers;
        int ictab, ncband;
        vec3 rgb;
        bool gloss;
        float dif;
    };
    const vec3 unset{-1, -1, -1};
    // Only a table inside the limits 3..7 passed to srfcol skips the RGB question and leaves rgb
    // unset. Out-of-range answers end at the expected values: table 9 becomes 3, 100 bands become
    // 64, and a diffusiveness of 3 becomes 1.0 while 0.05 becomes 0.1.
    for (const auto& c : {case_{"\n\n\n\n", 0, 1, {0, 1, 0}, false, 0.7f}, case_{"9\n3\n100\ny\n", 3, 64, unset, true, 0.0f},
                          case_{"5\n0\n\n0.05\n", 5, 1, unset, false, 0.1f},
                          case_{"2\n0 0 0.05\n0.5,0.5,0\n\nx\n3\n", 2, 1, {0.5f, 0.5f, 0}, false, 1.0f},
                          case_{"-4\n2 -1 0.5\nN\n\n", -4, 1, {1, 0, 0.5f}, false, 0.7f}}) {
        dialogue d(c.answers + "next\n");
        vec3 rgb = unset;
        int ncband = -1, ictab = -1;
        float dif = -1, shin = -1, polish = -1;
        // lshin starts opposite to the expected answer, so the check proves srfcol sets it.
        bool lshin = !c.gloss;
        srfcol(d.io, rgb, ncband, ictab, dif, shin, polish, lshin, 3, 7);
        EXPECT_EQ(ictab, c.ictab) << c.answers;
        EXPECT_EQ(ncband, c.ncband) << c.answers;
        EXPECT_EQ(rgb, c.rgb) << c.answers;
        EXPECT_EQ(lshin, c.gloss) << c.answers;
        EXPECT_EQ(shin, c.gloss ? 1.0f : 0.0f) << c.answers;
        EXPECT_FLOAT_EQ(dif, c.dif) << c.answers;
        EXPECT_EQ(polish, 1.0f);
        // The leftover "next" line shows srfcol read exactly its own answers and no more.
        EXPECT_EQ(d.params.next_line(), "next") << c.answers;
    }
    dialogue d("\n\n\n\n");
    vec3 rgb;
    int ncband, ictab;
    float dif, shin, polish;
    bool lshin;
    srfcol(d.io, rgb, ncband, ictab, dif, shin, polish, lshin, 3, 7);
    // With all defaults taken, four questions are asked in this order, each showing its default.
    EXPECT_EQ(d.out.str(), " Surface> Colour table ?  (3-7,def=0) :  Surface> RGB colour ?  (def=0.0,1.0,0.0) : "
                           " Surface> A shiny gloss ?                     Y/N (def=N)  : "
                           " Surface> Diffusiveness ?  (def=0.7) : ");
}

TEST(Euler, TurnsTheUnitCubeAboutItsCentreBehindThePicture) {
    struct case_ {
        std::string answer;
        vec3 x_edge, y_edge;  // where the cube's x and y edges point after the turn
    };
    const float h = std::sqrt(0.5f);
    // In the last case the turn matches the second line, 45 0, not the first.
    for (const auto& c : {case_{"0 0", {1, 0, 0}, {0, 0, -1}}, case_{"90,0", {0, 0, -1}, {-1, 0, 0}},
                          case_{"0 90", {1, 0, 0}, {0, 1, 0}}, case_{"45.5 30\n45 0", {h, 0, -h}, {-h, 0, -h}}}) {
        dialogue d(c.answer + "\nnext\n");
        base_corners l;
        euler(d.io, l);
        const vec3 a = l[1] - l[0], b = l[2] - l[0];
        for (std::size_t m = 0; m < 3; ++m) {
            EXPECT_NEAR(a[m], c.x_edge[m], 1e-6f) << c.answer;
            EXPECT_NEAR(b[m], c.y_edge[m], 1e-6f) << c.answer;
        }
        // The base is the cube's bottom face: its centre lies half an edge
        // below the cube's centre (0, 0, -1), along the turned vertical.
        const vec3 centre = l[0] + 0.5f * a + 0.5f * b;
        // For unit edges, up is the unit normal of the base. In the "0 0" case, a = (1,0,0) and b
        // = (0,0,-1) give up = (0,1,0), so the base centre must be (0,-0.5,-1).
        const vec3 up = cross(a, b);
        for (std::size_t m = 0; m < 3; ++m) EXPECT_NEAR(centre[m] + 0.5f * up[m], m == 2 ? -1.0f : 0.0f, 1e-6f);
        EXPECT_EQ(d.params.next_line(), "next") << c.answer;
    }
    // The default view: 45 degrees round, 30 degrees of tilt.
    dialogue d("\n");
    base_corners l;
    euler(d.io, l);
    const vec3 up = cross(l[1] - l[0], l[2] - l[0]);
    // A 30 degree tilt puts the vertical at about 0.866 along y and 0.5 along z.
    EXPECT_NEAR(up[1], std::cos(30 * M_PI / 180), 1e-6);
    EXPECT_NEAR(up[2], std::sin(30 * M_PI / 180), 1e-6);
    EXPECT_EQ(d.out.str(), " Surface> Rotation and tilt ?  (def=45,30 deg) : ");
}

TEST(Fmxmn, NegativeDataAreLiftedInTheCallersArray) {
    struct case_ {
        std::string answers;
        std::vector<float> y, lifted;
        float ymin, ymax, offset;
    };
    // With the default answer, -2..3 is lifted by 2 to 0..5. Given bounds 1 4 keep the data and
    // use no offset. The answers 4 1 and 1,1 do not stand, and -1 4 lifts by 1. Constant data 3
    // get the range 1.5..4.5, and constant -1 is lifted by 1.5 to 0.5.
    for (const auto& c : {case_{"\n", {-2, 0, 3}, {0, 2, 5}, 0, 5, 2}, case_{"1 4\n", {-2, 0, 3}, {-2, 0, 3}, 1, 4, 0},
                          case_{"4 1\n1,1\n-1 4\n", {-2, 0, 3}, {-1, 1, 4}, 0, 5, 1},
                          case_{"\n", {3, 3}, {3, 3}, 1.5f, 4.5f, 0}, case_{"\n", {-1, -1}, {0.5f, 0.5f}, 0, 1, 1.5f}}) {
        dialogue d(c.answers + "next\n");
        std::vector<float> y = c.y;
        float ymin, ymax, offset;
        // fmxmn takes ymax before ymin.
        fmxmn(d.io, y, ymax, ymin, offset);
        EXPECT_EQ(y, c.lifted) << c.answers;
        EXPECT_EQ(ymin, c.ymin) << c.answers;
        EXPECT_EQ(ymax, c.ymax) << c.answers;
        EXPECT_EQ(offset, c.offset) << c.answers;
        EXPECT_EQ(d.params.next_line(), "next") << c.answers;
    }
}

}  // namespace
}  // namespace suite
