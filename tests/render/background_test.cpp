// Backdrops and the buffer helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/background.h"
#include "render/primitives.h"
#include "tests/render/frame_fixture.h"

namespace suite {
namespace {

using testing::test_frame;

TEST(Backdrop, VerticalRampFromTheBottomRow) {
    test_frame f(7, 100, 0, 1, 0, 1);
    sbfbkg(f.b, 16, 31, 1);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(f.colour(i, 1), 16.0f);
        // Row j gets 16 + (j-1) times the step 0.9999*15/99, so row 100 reaches 30.9985, just
        // short of 31.
        EXPECT_NEAR(f.colour(i, 100), 16 + 99 * (0.9999 * 15 / 99), 1e-4);
        EXPECT_NEAR(f.colour(i, 50), 16 + 49 * (0.9999 * 15 / 99), 1e-4);
    }
    // Backdrop painting writes only colours, so a depth cell keeps its cleared value.
    EXPECT_EQ(f.depth(3, 3), sftbuf::cleared_depth) << "the depth buffer is untouched";
}

TEST(Backdrop, EveryKindAtItsCornersAndCentre) {
    // The centre pixel is (21, 16), and (11, 16) lies halfway between the left edge and the
    // centre.
    const int nx = 41, ny = 31;  // hx = 20, hy = 15
    const double n = 31 - 16, top = 16 + 0.9999 * n, low = 16 + 0.0001 * n;
    struct case_ {
        int ishade;
        double bottom_left, bottom_right, top_left, top_right, centre, left_middle;
    };
    // left_middle is pixel (11, 16).  Kinds 5 and 6 reach ic2 on the first
    // row (column) of their second half.
    const double d = 0.9998 * n / 2500;  // diagonal step per unit of (i-1)(nx-1) + ...
    // Kinds 7 and 8 peak at 31 in the centre and drop 0.9999*n at the corners. Halfway out, kind 7
    // has dropped half of that and kind 8 a quarter.
    for (const auto& c : {case_{2, 16, top, 16, top, 16 + 20 * 0.9999 * n / 40, 16 + 10 * 0.9999 * n / 40},
                          case_{3, low, low + 1600 * d, low + 900 * d, top, low + 1250 * d, low + 850 * d},
                          case_{4, low + 900 * d, top, low, low + 1600 * d, low + 1250 * d, low + 850 * d},
                          case_{5, 16, 16, low, low, 31, 31},
                          case_{6, 16, low, 16, low, 31, 16 + 10 * 0.9999 * n / 19},
                          case_{7, 31 - 0.9999 * n, 31 - 0.9999 * n, 31 - 0.9999 * n, 31 - 0.9999 * n, 31, 31 - 0.9999 * n * 0.5},
                          case_{8, 31 - 0.9999 * n, 31 - 0.9999 * n, 31 - 0.9999 * n, 31 - 0.9999 * n, 31, 31 - 0.9999 * n * 0.25}}) {
        test_frame f(nx, ny, 0, 1, 0, 1);
        sbfbkg(f.b, 16, 31, c.ishade);
        EXPECT_NEAR(f.colour(1, 1), c.bottom_left, 1e-4) << c.ishade;
        EXPECT_NEAR(f.colour(nx, 1), c.bottom_right, 1e-4) << c.ishade;
        EXPECT_NEAR(f.colour(1, ny), c.top_left, 1e-4) << c.ishade;
        EXPECT_NEAR(f.colour(nx, ny), c.top_right, 1e-4) << c.ishade;
        EXPECT_NEAR(f.colour(21, 16), c.centre, 1e-4) << c.ishade;
        EXPECT_NEAR(f.colour(11, 16), c.left_middle, 1e-4) << c.ishade;
    }
}

TEST(Backdrop, FlatOrUntouched) {
    test_frame f(20, 10, 0, 1, 0, 1, 9.0f);
    // Kind 9 is passed with the same unequal ends to show it also leaves the frame at 9.
    sbfbkg(f.b, 16, 31, 0);
    sbfbkg(f.b, 16, 31, 9);
    EXPECT_EQ(f.colour(5, 5), 9.0f) << "kinds outside 1-8 leave the frame";
    // With equal ends, every kind tried fills the frame with 20, including 0 and 42.
    for (int kind : {0, 1, 5, 42}) {
        sbfbkg(f.b, 20, 20, kind);
        EXPECT_EQ(f.colour(1, 1), 20.0f);
        EXPECT_EQ(f.colour(20, 10), 20.0f);
    }
    f.b.ibfmod = 2;
    sbfbkg(f.b, 30, 30, 1);
    EXPECT_EQ(f.colour(1, 1), 20.0f) << "buffer mode 2 changes nothing";
}

TEST(Backdrop, ReversedRampAndFramesTooSmallForTheStep) {
    test_frame f(10, 1, 0, 1, 0, 1);
    // The ends are reversed, so the ramp runs down from 31.
    sbfbkg(f.b, 31, 16, 1);
    EXPECT_EQ(f.colour(5, 1), 31.0f) << "one row: no step";
    test_frame g(10, 100, 0, 1, 0, 1);
    sbfbkg(g.b, 31, 16, 1);
    EXPECT_NEAR(g.colour(1, 100), 31 - 0.9999 * 15, 1e-4);
    // A 3 by 3 frame has half-sizes of 1, and every kind must still give finite colours.
    test_frame h(3, 3, 0, 1, 0, 1);
    for (int kind = 1; kind <= 8; ++kind) {
        sbfbkg(h.b, 16, 31, kind);
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::isfinite(h.colour(i, j))) << kind;
    }
}

TEST(Backdrop, PaintsOverWhatWasDrawnBefore) {
    test_frame f(51, 51, -10, 10, -10, 10);
    float x0, y0, r0;
    sbball(f.b, {0, 0, 100}, {0, 0, -50}, 10, 40, 40, {0, 0, -1}, false, x0, y0, r0);
    // The backdrop overwrites the ball's colour at the centre pixel.
    sbfbkg(f.b, 16, 16, 0);
    EXPECT_EQ(f.colour(26, 26), 16.0f);
    // A second ball, centred at z -40 instead of -50, shows its colour 40 there again.
    sbball(f.b, {0, 0, 100}, {0, 0, -40}, 10, 40, 40, {0, 0, -1}, false, x0, y0, r0);
    EXPECT_EQ(f.colour(26, 26), 40.0f);
}

TEST(BufferHelpers, WindowDepthRangeFillAndCopy) {
    test_frame f(11, 11, -3, 4, -5, 6);
    float xl, xr, yb, yt, zmin, zmax;
    sbqinf(f.b, xl, xr, yb, yt, zmin, zmax);
    EXPECT_EQ(xl, -3);
    EXPECT_EQ(xr, 4);
    EXPECT_EQ(yb, -5);
    EXPECT_EQ(yt, 6);
    EXPECT_EQ(zmin, -1.0E20f);
    EXPECT_EQ(zmax, -1.0E20f);
    // Once one depth cell holds -12.5, zmax reports it. zmin stays at the cleared -1e20 because
    // the other cells are still cleared.
    f.b.depth()[7] = -12.5f;
    sbqinf(f.b, xl, xr, yb, yt, zmin, zmax);
    EXPECT_EQ(zmin, -1.0E20f);
    EXPECT_EQ(zmax, -12.5f);

    std::vector<float> a(5, 1.0f), b(5, 0.0f);
    // Only elements 1 to 3 are filled; the two ends keep 1.
    sbrfil(std::span<float>(a).subspan(1, 3), 7.0f);
    EXPECT_EQ(a, (std::vector<float>{1, 7, 7, 7, 1}));
    sbrcop(a, b);
    EXPECT_EQ(b, a);
}

}  // namespace
}  // namespace suite
