// The frame buffer on real devices: its size, frames and modes, the flush
// with its dither, and the graphics layer beneath it.
#include <gtest/gtest.h>

#include <cmath>
#include <cpgplot.h>
#include <sstream>

#include "config/randomno.h"
#include "framework/console.h"
#include "framework/stop.h"
#include "render/background.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/sftbuf.h"
#include "tests/render/device_fixture.h"
#include "tests/render/png_image.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// A 10 by 7 inch viewport on colour PostScript becomes a 1000 by 700 frame, 100 pixels per inch,
// with lps and lcolor set.
TEST(FrameBuffer, A10By7InchPostScriptViewportHolds7Frames) {
    device_run r;
    r.open("big.ps", "CPS");
    pgplot::paper(11.0f, 0.8f);
    pgplot::page();
    cpgvsiz(0.5f, 10.5f, 0.5f, 7.5f);
    cpgswin(0, 1, 0, 1);
    int maxbuf = 0;
    // Mode 1 with frame 3 starts the frame at 3 times the frame size, 3*700000.
    sbfint(r.b, {1, 1, 1}, 16, 1, 3, maxbuf);
    EXPECT_TRUE(r.b.lps);
    EXPECT_TRUE(r.b.lcolor);
    EXPECT_EQ(r.b.nxp, 1000);
    EXPECT_EQ(r.b.nyp, 700);
    EXPECT_EQ(maxbuf, 7);
    EXPECT_EQ(r.b.kstart, 3L * 700000);
    EXPECT_NEAR(r.b.xperin * 10.0f, r.b.xlen, 1e-2);
    sbfint(r.b, {1, 1, 1}, 16, 2, 1, maxbuf);
    // Mode 2 keeps two slots for saving, leaving 5 of the 7.
    EXPECT_EQ(maxbuf, 5) << "two slots kept for saving";
}

TEST(FrameBuffer, PixelFramesHaveOnePixelPerDeviceUnit) {
    device_run r;
    r.open("a.png", "png");
    // On the 800 by 600 page x 0.25 to 0.75 spans device 200 to 600, 401 pixels counting both
    // ends; y 0.1 to 0.6 spans 60 to 360, 301 pixels.
    cpgsvp(0.25f, 0.75f, 0.1f, 0.6f);
    cpgswin(-1, 1, 5, 6);
    int maxbuf = 0;
    sbfint(r.b, {0.2f, 0.4f, 0.6f}, 16, 1, 0, maxbuf);
    EXPECT_FALSE(r.b.lps);
    EXPECT_EQ(r.b.nxp, 401);  // 800 wide, half of it
    EXPECT_EQ(r.b.nyp, 301);  // 600 high, half of it
    // 6000000/(401*301) = 6000000/120701 = 49 frames fit; one fewer, 48, is reported.
    EXPECT_EQ(maxbuf, 6000000 / (401 * 301) - 1);
    EXPECT_EQ(r.b.kstart, r.b.ntot()) << "frame 0 means frame 1";
    EXPECT_EQ(r.b.xblc, -1);
    EXPECT_EQ(r.b.ytrc, 6);
    // xorg + xscale*x takes world x to device x, so the window's left edge, -1, lands on xoff.
    EXPECT_NEAR(r.b.xorg + r.b.xscale * -1.0f, r.b.xoff, 1e-3) << "world x maps to device x";
    EXPECT_NEAR(r.b.yorg + r.b.yscale * 6.0f, r.b.yoff + r.b.ylen, 1e-3);
    // Every 997th value is checked: depth starts at -1.0E20 and the frame holds the background
    // index 16.
    for (long k = 0; k < r.b.ntot(); k += 997) {
        EXPECT_EQ(r.b.depth()[k], -1.0E20f);
        EXPECT_EQ(r.b.frame()[k], 16.0f);
    }
    float red, green, blue;
    cpgqcr(16, &red, &green, &blue);
    EXPECT_FLOAT_EQ(green, 0.4f) << "the background index takes the background colour";

    // Frame 1000 is beyond maxbuf, so the frame starts at maxbuf times the frame size.
    sbfint(r.b, {0.2f, 0.4f, 0.6f}, 16, 1, 1000, maxbuf);
    EXPECT_EQ(r.b.kstart, static_cast<long>(maxbuf) * r.b.ntot()) << "beyond the last frame: the last one";
    ran1com rng;
    rng.idum = -3;
    const ran1com before = rng;
    // This flush leaves the generator's state unchanged, so no dither table was drawn.
    sbfcls(r.b, rng, 1000);
    EXPECT_EQ(rng.idum, before.idum) << "nothing sent, no dither drawn";
}

TEST(FrameBuffer, SavedFramesComeBackInMode3) {
    device_run r;
    r.open("a.png", "png");
    int maxbuf = 0;
    sbfint(r.b, {0, 0, 0}, 16, 2, 2, maxbuf);
    // Mode 2 with slot 2: the frame is filled with 33 and one depth is set before sbfsav saves
    // both into slot 2.
    sbrfil(std::span<float>(r.b.frame(), static_cast<std::size_t>(r.b.ntot())), 33.0f);
    r.b.depth()[5] = -7.0f;
    sbfsav(r.b, 2);
    // Mode 1 clears the frame back to the background; mode 3 restores the saved colours and
    // depths, including depths never changed.
    sbfint(r.b, {0, 0, 0}, 16, 1, 2, maxbuf);
    EXPECT_EQ(r.b.frame()[5], 16.0f);
    sbfint(r.b, {0, 0, 0}, 16, 3, 2, maxbuf);
    EXPECT_EQ(r.b.frame()[5], 33.0f);
    EXPECT_EQ(r.b.depth()[5], -7.0f);
    EXPECT_EQ(r.b.depth()[6], -1.0E20f);
}

TEST(FrameBuffer, StandardColoursGoIntoThePostScriptTableOnce) {
    device_run r;
    r.open("g.ps", "PS");
    int maxbuf = 0;
    // Grey PostScript loads ir with levels of 85 times the sum of the components: grey 0.5 sums to
    // 1.5, giving nint(127.5).
    sbfint(r.b, {0.5f, 0.5f, 0.5f}, 16, 1, 1, maxbuf);
    EXPECT_FALSE(r.b.lcolor);
    EXPECT_EQ(r.b.ir[0], 255);
    EXPECT_EQ(r.b.ir[1], 0);
    EXPECT_EQ(r.b.ir[8], nint(85.0f * 1.5f));
    EXPECT_EQ(r.b.ir[14], nint(85.0f * 0.99f));
    EXPECT_EQ(r.b.ir[16], nint(85.0f * 1.5f)) << "the background";
    // ir[2] is overwritten; since the second sbfint keeps it, the standard colours are loaded only
    // on the first call.
    r.b.ir[2] = 7;
    sbfint(r.b, {0.5f, 0.5f, 0.5f}, 16, 1, 1, maxbuf);
    EXPECT_EQ(r.b.ir[2], 7) << "not loaded again";
}

TEST(FrameBuffer, WithoutADeviceNothingIsSet) {
    std::ostringstream out;
    console con(std::make_unique<string_line_source>(""), out);
    sftbuf b(con);
    int maxbuf = -5;
    // With no device open sbfint returns at once: maxbuf keeps -5 and the buffer stays unset.
    sbfint(b, {0, 0, 0}, 16, 1, 1, maxbuf);
    EXPECT_EQ(maxbuf, -5);
    EXPECT_EQ(b.nxp, 0);
    EXPECT_FALSE(b.sbbuff);
}

// Sends a frame whose colour values come from `value(i, j)` to a PNG page
// and returns the page; colour index k is grey level k (of 255).
template <class Value>
png_picture flush_to_png(device_run& r, ran1com& rng, Value&& value) {
    // x 0.1 to 0.6 and y 0.2 to 0.9 of the page give a frame at device x 80 to 480 and y 120 to
    // 540, 401 by 421 pixels.
    r.open("f.png", "png");
    cpgsvp(0.1f, 0.6f, 0.2f, 0.9f);
    cpgswin(0, 1, 0, 1);
    int maxbuf = 0;
    sbfint(r.b, {0, 0, 0}, 16, 1, 1, maxbuf);
    // The grey ramp makes index k render as grey k, so each pixel's colour shows the value flushed
    // there.
    for (int k = 0; k < 256; ++k) pgplot::set_colour(k, k / 255.0f, k / 255.0f, k / 255.0f);
    for (int j = 1; j <= r.b.nyp; ++j)
        for (int i = 1; i <= r.b.nxp; ++i) r.b.frame()[static_cast<long>(j - 1) * r.b.nxp + i - 1] = value(i, j);
    sbfcls(r.b, rng, 1);
    pgplot::pgend();
    return read_png(r.path("f.png"));
}

TEST(Flush, ImageLinesLandPixelForPixel) {
    device_run r;
    ran1com rng;
    const auto pic = flush_to_png(r, rng, [](int i, int j) { return static_cast<float>(20 + (i * 7 + j * 13) % 200); });
    // Frame pixel (i, j) is device pixel (80 + i - 1, 120 + j - 1), rows
    // counted from the bottom of the 800 by 600 page.
    long wrong = 0;
    for (int j = 1; j <= 421; ++j)
        for (int i = 1; i <= 401; ++i) {
            const int level = 20 + (i * 7 + j * 13) % 200;
            // PNG rows count from the top, hence 600 - 1 - device y.
            if (pic.at(80 + i - 1, 600 - 1 - (120 + j - 1)) != rgb{level, level, level}) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // The columns just left and right of the frame keep the black of index 0.
    EXPECT_EQ(pic.at(79, 300), (rgb{0, 0, 0}));
    EXPECT_EQ(pic.at(80 + 401, 300), (rgb{0, 0, 0}));
}

TEST(Flush, TheDitherRoundsHalfwayValuesEitherWayAndWholeOnesNever) {
    struct case_ {
        float value;
        double share_up;  // of pixels that round up: P(d >= next - 0.5 - value)
    };
    // The dither is uniform on (-0.48, 0.48).
    for (const auto& c : {case_{17.0f, 0.0}, case_{16.5f, 0.5}, case_{17.2f, 0.18 / 0.96}, case_{17.7f, 1.0 - 0.28 / 0.96}}) {
        device_run r;
        ran1com rng;
        rng.idum = -11;
        const auto pic = flush_to_png(r, rng, [&](int, int) { return c.value; });
        const int low = static_cast<int>(std::floor(c.value));
        long up = 0, n = 0, other = 0;
        // PNG rows 59 to 478 are device rows 120 to 540.
        for (int y = 600 - 120 - 421; y < 600 - 120; ++y)
            for (int x = 80; x < 80 + 401; ++x) {
                const rgb p = pic.at(x, y);
                ++n;
                if (p == rgb{low + 1, low + 1, low + 1}) ++up;
                else if (p != rgb{low, low, low}) ++other;
            }
        EXPECT_EQ(other, 0) << c.value;
        // The rows read overlapping stretches of one table of 3000 values.
        EXPECT_NEAR(static_cast<double>(up) / n, c.share_up, c.share_up == 0.0 ? 0.0 : 0.03) << c.value;
    }
}

TEST(Flush, TheFirstFlushDraws3000RandomNumbersAndLaterOnesNone) {
    device_run r;
    ran1com rng;
    rng.idum = -5;
    flush_to_png(r, rng, [](int, int) { return 20.0f; });
    ran1com expected;
    expected.idum = -5;
    float first = 0;
    // Replays 3000 numbers from the same seed; the generators must end in the same state.
    for (int k = 0; k < 3000; ++k) {
        const float v = ran1(expected);
        if (k == 0) first = v;
    }
    EXPECT_EQ(saveran1(rng), saveran1(expected));
    // Each dither value is (ran1 - 0.5)*0.96, uniform on (-0.48, 0.48), and the slot after the
    // 3000 drawn stays 0.
    EXPECT_FLOAT_EQ(r.b.dither[0], (first - 0.5f) * 0.96f);
    EXPECT_EQ(r.b.dither[3000], 0.0f);
    // A new page and frame are opened on the same buffer; its flush draws no numbers, so the
    // dither table is kept.
    r.open("g.png", "png");
    int maxbuf = 0;
    sbfint(r.b, {0, 0, 0}, 16, 1, 1, maxbuf);
    sbfcls(r.b, rng, 1);
    EXPECT_EQ(saveran1(rng), saveran1(expected));
}

TEST(Lines, AreClippedToTheWindowByTheRendererItself) {
    device_run r;
    r.open("l.png", "png");
    cpgsvp(0.25f, 0.75f, 0.25f, 0.75f);  // device x 200-600, y 150-450
    cpgswin(-10, 10, -10, 10);
    int maxbuf = 0;
    sbfint(r.b, {0, 0, 0}, 16, 1, 1, maxbuf);
    cpgsclp(0);  // the library's own clipping off
    cpgsci(1);
    const vec3 eye{0, 0, 100};
    // Across the window at y = 0.5, and steeply from below the window to
    // above it through x = 5.025 (both projected at scale 0.5, onto the
    // centres of device pixels).
    sbline(r.b, eye, {-60, 1, -100}, {60, 1, -100}, 1, false);
    sbline(r.b, eye, {10.05f, -60, -100}, {10.05f, 60, -100}, 1, false);
    // Wholly left of the window, and from behind the eye's plane to z = 0.
    sbline(r.b, eye, {-60, 10, -100}, {-30, 12, -100}, 1, false);
    sbline(r.b, eye, {-8, 8, -10}, {8, 8, 0}, 1, false);
    pgplot::pgend();
    const auto pic = read_png(r.path("l.png"));
    long outside = 0, inside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (pic.at(x, y).r < 128) continue;
            // Bright pixels may lie up to 2 pixels outside the window's device bounds to allow for
            // line width; any further out would mean the renderer did not clip.
            const bool in = x >= 198 && x <= 602 && y >= 148 && y <= 452;
            (in ? inside : outside) += 1;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 600);
    // World y 0.5 maps to 150 + 300*(10.5/20) = 307.5 on the device, which is PNG row 599 - 307.
    EXPECT_GT(pic.at(400, 599 - 307).r, 128) << "the centre of the horizontal line";
    EXPECT_GT(pic.at(500, 200).r, 128) << "on the vertical line";
    EXPECT_LT(pic.at(300, 200).r, 128) << "upper left stays empty";
}

TEST(Layer, PaperOfWidthZeroIsTheLargestForItsAspect) {
    struct case_ {
        float aspect;
        int width, height;
    };
    // The default page is 8.5 by 6.375 inches (800 by 600 pixels).
    for (const auto& c : {case_{0.5f, 800, 400}, case_{1.0f, 600, 600}, case_{2.0f, 300, 600}}) {
        device_run r;
        ASSERT_EQ(pgplot::pgbegin(r.con, r.path("p.png") + "/png", 1, 1), 1);
        // Width 0 gives the largest page of the given aspect, height over width, within the
        // default 800 by 600: 800 by 400, 600 by 600 and 300 by 600.
        pgplot::paper(0.0f, c.aspect);
        pgplot::page();
        cpgsvp(0, 1, 0, 1);
        cpgswin(0, 1, 0, 1);
        cpgsci(2);
        cpgrect(0.4f, 0.6f, 0.4f, 0.6f);
        pgplot::pgend();
        const auto pic = read_png(r.path("p.png"));
        EXPECT_NEAR(pic.width, c.width, 1) << c.aspect;
        EXPECT_NEAR(pic.height, c.height, 1) << c.aspect;
    }
}

TEST(Layer, DevicesAreNamedAsPgplotNamesThem) {
    struct case_ {
        std::string device, type;
        bool pixel_lines;
    };
    for (const auto& c : {case_{"x.png/png", "PNG", true}, case_{"x.ps/PS", "PS", false}, case_{"x.ps/vps", "VPS", false},
                          case_{"x.ps/cps", "CPS", false}, case_{"x.ps/VCPS", "VCPS", false}, case_{"x.pdf/pdf", "PDF", true},
                          case_{"x.svg/svg", "SVG", true}, case_{"/null", "NULL", false}}) {
        device_run r;
        // /null names no file, so it is passed without the folder.
        const std::string device_name = c.device[0] == '/' ? c.device : r.path(c.device);
        ASSERT_EQ(pgplot::pgbegin(r.con, device_name, 1, 1), 1) << c.device;
        EXPECT_EQ(pgplot::device_type(), c.type);
        EXPECT_EQ(pgplot::has_pixel_lines(), c.pixel_lines) << c.device;
        pgplot::pgend();
    }
    // After pgend no device type is reported, and pgnoto("TEST") is true.
    EXPECT_EQ(pgplot::device_type(), "");
    EXPECT_TRUE(pgplot::pgnoto("TEST"));
}

TEST(Layer, StandardColoursAfterOpening) {
    struct case_ {
        std::string type;
        float background;
    };
    for (const auto& c : {case_{"png", 0.0f}, case_{"cps", 1.0f}}) {
        device_run r;
        ASSERT_EQ(pgplot::pgbegin(r.con, r.path("s") + "/" + c.type, 1, 1), 1);
        float red, green, blue;
        cpgqcr(0, &red, &green, &blue);
        // A PNG page starts with a black background and a white index 1; colour PostScript starts
        // the other way round.
        EXPECT_EQ(red, c.background) << c.type;
        cpgqcr(1, &red, &green, &blue);
        EXPECT_EQ(red, 1.0f - c.background) << c.type;
        cpgqcr(8, &red, &green, &blue);
        EXPECT_NEAR(red, 1.0f, 1e-6);
        EXPECT_NEAR(green, 0.5f, 1e-6);
        EXPECT_NEAR(blue, 0.0f, 1e-6);
        cpgqcr(11, &red, &green, &blue);
        EXPECT_NEAR(green, 0.5f, 1e-6);
        EXPECT_NEAR(blue, 1.0f, 1e-6);
        pgplot::pgend();
    }
}

TEST(Layer, TextOutsideAsciiBecomesTheLibrarysEscapes) {
    struct case_ {
        std::string in, out;
    };
    for (const auto& c : {case_{"plain \\ga text", "plain \\ga text"}, case_{"\xC3\x85ngstr\xC3\xB6m", "Angstr?m"},
                          case_{"\xC5ngstr\xF6m", "Angstr?m"}, case_{"\xCE\xB1\xCE\xB2\xCF\x89", "\\ga\\gb\\gw"},
                          case_{"\xCE\xA9 \xCE\x94", "\\gW \\gD"}, case_{"90\xC2\xB0", "90\\(0718)"},
                          case_{"\xC2\xB1\xC3\x97\xC2\xB5", "\\(2233)\\x\\gm"}, case_{"\xE2\x82\xAC 5", "? 5"},
                          case_{"cut \xE2\x82", "cut ??"}}) {
        // Greek letters become \g escapes, while the degree sign and ± become numbered symbols and
        // × becomes \x. Accented letters drop the accent; other characters become ?, and so does
        // each byte of a cut sequence.
        EXPECT_EQ(pgplot::library_text(c.in), c.out) << c.in;
    }
    for (const auto& c : {case_{"r [\\A] \\\\A \xC3\x85", "r [A] \\\\A A"}, case_{"end \\", "end \\"},
                          case_{"\\A", "A"}}) {
        // A lone backslash before a letter is dropped, while a doubled one and a trailing one are
        // kept.
        EXPECT_EQ(pgplot::label_text(c.in), c.out) << c.in;
    }
}

TEST(Layer, ANonAsciiTitleLeavesTheRestOfThePageIntact) {
    device_run r;
    ASSERT_EQ(pgplot::pgbegin(r.con, r.path("t.png") + "/png", 1, 1), 1);
    pgplot::page();
    cpgsvp(0.1f, 0.9f, 0.1f, 0.9f);
    cpgswin(0, 1, 0, 1);
    cpgsci(1);
    pgplot::mtxt("T", 1.0f, 0.5f, 0.5f, "g(r) in \xC3\x85\xE2\x81\xBB\xC2\xB3 at 20\xC2\xB0");
    pgplot::ptxt(0.5f, 0.9f, 0.0f, 0.5f, "\xCE\xB8 and \xCF\x86");
    pgplot::lab("r / \xC3\x85", "g", "\xE2\x80\x94");
    cpgsci(2);
    cpgrect(0.4f, 0.6f, 0.2f, 0.4f);
    pgplot::pgend();
    const auto pic = read_png(r.path("t.png"));
    // Pure red at a point of the rectangle shows that drawing went on after the non-ASCII texts.
    EXPECT_EQ(pic.at(400, 420), (rgb{255, 0, 0})) << "drawn after the texts";
}

}  // namespace
}  // namespace suite
