// The cell-array plot on real devices: every pixel's colour against the
// bilinear value worked out here, the colour-table resampling, the end
// colours, the colour index left current, and the PostScript image's
// sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cpgplot.h>
#include <vector>

#include "render/cell_array.h"
#include "tests/render/device_fixture.h"
#include "tests/render/png_image.h"

namespace suite {
namespace {

using namespace suite::testing;

// A 6 by 4 array a(i, j) = i + 2j drawn with array coordinates 1..6, 1..4 on
// the window 0..10, 0..5 of the viewport 0.2-0.8 of an 800 by 600 page.
struct plane_array {
    static constexpr int idim = 6, jdim = 4;
    std::vector<float> a;
    grid_transform tr{-2.0f, 2.0f, 0.0f, -5.0f / 3.0f, 0.0f, 5.0f / 3.0f};
    plane_array() {
        for (int j = 1; j <= jdim; ++j)
            for (int i = 1; i <= idim; ++i) a.push_back(static_cast<float>(i + 2 * j));
    }
    // The plane at array position (xi, yj): bilinear interpolation of a
    // plane is the plane itself.
    static double value(double xi, double yj) { return xi + 2.0 * yj; }
    // Array position of PNG pixel (col, row): device x = col, device
    // y = 599 - row; viewport from (160, 120), 48 and 72 device units per
    // world unit.
    static double xi_of(int col) { return ((col - 160.0) / 48.0 + 2.0) / 2.0; }
    static double yj_of(int row) { return ((599 - row - 120.0) / 72.0 + 5.0 / 3.0) / (5.0 / 3.0); }
};

// Does the grey level g show colour k of a grey ramp of `per_colour` grey
// levels per colour, within one colour?  The device keeps the colour in 8
// bits and truncates twice on the way (the colour and the pixel), so the
// component behind g lies in [g, g + 2) levels.
bool shows_colour(int g, double per_colour, double k) {
    return (g + 2) / per_colour >= k - 1.0 && g / per_colour <= k + 1.0;
}

void open_page(device_run& r, const std::string& file) {
    r.open(file, "PNG");
    cpgsvp(0.2f, 0.8f, 0.2f, 0.8f);
    cpgswin(0.0f, 10.0f, 0.0f, 5.0f);
}

TEST(CellArray, EveryPixelShowsTheBilinearValueThroughTheResampledTable) {
    device_run r;
    open_page(r, "grey.png");
    plane_array p;
    // A grey table of 256 entries c(m) = m/255; the device's 256 indices
    // leave 240 from index 16, so entry k of the table drawn is
    // c(k*255*0.999/239).
    std::vector<float> ramp(256);
    for (int m = 0; m < 256; ++m) ramp[static_cast<std::size_t>(m)] = static_cast<float>(m) / 255.0f;
    const float bg = 3.0f, fg = 14.0f;
    pgcell(r.con, p.a, 6, 4, 1, 6, 1, 4, fg, bg, p.tr, 256, {ramp, ramp, ramp});
    pgplot::pgend();
    const auto pic = read_png(r.path("grey.png"));

    const double grey_per_colour = 255.0 * 0.999 / 239.0;
    long inside = 0, off = 0;
    for (int row = 0; row < pic.height; ++row) {
        for (int col = 0; col < pic.width; ++col) {
            const double xi = plane_array::xi_of(col), yj = plane_array::yj_of(row);
            const rgb c = pic.at(col, row);
            if (xi < 1.0 || xi >= 6.0 || yj < 1.0 || yj >= 4.0) {
                if (!(c == rgb{0, 0, 0})) ++off;
                continue;
            }
            ++inside;
            const double k = std::clamp(std::round((p.value(xi, yj) - bg) * 239.0 / (fg - bg)), 0.0, 239.0);
            ASSERT_EQ(c.r, c.g);
            if (!shows_colour(c.r, grey_per_colour, k)) {
                ADD_FAILURE() << "pixel " << col << "," << row << " grey " << c.r << " expected colour " << k;
                return;
            }
        }
    }
    EXPECT_EQ(inside, 480L * 360L);
    EXPECT_EQ(off, 0) << "nothing outside the array's cells";
    EXPECT_EQ(r.out.str(), "");
}

TEST(CellArray, ASmallTableIsUsedEntryForEntryAndEqualEndsSplitAtTheValue) {
    // Four colours: red, green, blue, white.
    const std::vector<float> red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    const std::vector<rgb> colours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    struct case_ {
        float bg, fg;
        const char* file;
    };
    for (const auto& c : {case_{5.0f, 12.0f, "four.png"}, case_{9.0f, 9.0f, "split.png"}}) {
        device_run r;
        open_page(r, c.file);
        plane_array p;
        pgcell(r.con, p.a, 6, 4, 1, 6, 1, 4, c.fg, c.bg, p.tr, 4, {red, green, blue});
        pgplot::pgend();
        const auto pic = read_png(r.path(c.file));
        long wrong = 0, checked = 0;
        for (int row = 125; row < 475; row += 7) {
            for (int col = 165; col < 635; col += 7) {
                const double v = p.value(plane_array::xi_of(col), plane_array::yj_of(row));
                int k;
                if (c.fg == c.bg) k = v > c.bg ? 3 : 0;
                else k = static_cast<int>(std::clamp(std::round((v - c.bg) * 3.0 / (c.fg - c.bg)), 0.0, 3.0));
                // Pixels within a rounding of a colour boundary may go either way.
                const double edge = c.fg == c.bg ? v - c.bg : (v - c.bg) * 3.0 / (c.fg - c.bg) - 0.5;
                if (std::abs(edge - std::round(edge)) < 0.05) continue;
                ++checked;
                if (!(pic.at(col, row) == colours[static_cast<std::size_t>(k)])) ++wrong;
            }
        }
        EXPECT_GT(checked, 3000) << c.file;
        EXPECT_EQ(wrong, 0) << c.file;
    }
}

TEST(CellArray, TheCurrentColourIndexIsPutBackOrMovedOffTheTable) {
    for (const auto& [before, after] : {std::pair{1, 1}, std::pair{20, 17}, std::pair{15, 15}}) {
        device_run r;
        open_page(r, "ci.png");
        plane_array p;
        const std::vector<float> ramp{0.0f, 1.0f};
        cpgsci(before);
        pgcell(r.con, p.a, 6, 4, 1, 6, 1, 4, 14.0f, 3.0f, p.tr, 2, {ramp, ramp, ramp});
        int ci = 0;
        cpgqci(&ci);
        EXPECT_EQ(ci, after) << "before " << before;
    }
}

TEST(CellArray, ADeviceWithoutImagesIsRefusedWithAMessage) {
    device_run r;
    ASSERT_EQ(pgplot::pgbegin(r.con, "/NULL", 1, 1), 1);
    plane_array p;
    const std::vector<float> ramp{0.0f, 1.0f};
    pgcell(r.con, p.a, 6, 4, 1, 6, 1, 4, 14.0f, 3.0f, p.tr, 2, {ramp, ramp, ramp});
    EXPECT_EQ(r.out.str(), " Sorry, PGCELL does not support this device!\n");
}

TEST(CellArray, APostScriptImageHas100PixelsPerInchSampledFromTheArraysCorner) {
    // A 5 by 5 inch viewport of 360 device units per inch.
    picture_mapping m;
    m.xlen = m.ylen = 1800.0f;
    m.xperin = m.yperin = 360.0f;
    for (const int n : {3, 40}) {
        std::vector<float> a;
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) a.push_back(static_cast<float>(i * j));
        const cell_source src{a, n, n, 1, n, 1, n};
        cell_colours colours;
        colours.bg = 1.0f;
        colours.fg = static_cast<float>(n * n);
        colours.nc = 240;
        colours.ascale = 239.0f / (colours.fg - colours.bg);
        const auto im = postscript_cell_pixels(src, colours, m);
        ASSERT_EQ(im.nxp, 500);
        ASSERT_EQ(im.nyp, 500);
        const double d = (n - 1) / 500.0;
        for (const auto& [ip, jp] : {std::pair{1, 1}, std::pair{137, 402}, std::pair{500, 500}, std::pair{250, 1}}) {
            const double xi = 1.0 + (ip - 1) * d, yj = 1.0 + (jp - 1) * d;
            // Bilinear interpolation of i*j.
            const int i = static_cast<int>(xi), j = static_cast<int>(yj);
            const double fx = xi - i, fy = yj - j;
            const int i1 = std::min(i + 1, n), j1 = std::min(j + 1, n);
            const double v = (1 - fx) * (1 - fy) * i * j + fx * (1 - fy) * i1 * j + (1 - fx) * fy * i * j1 + fx * fy * i1 * j1;
            const int k = static_cast<int>(std::clamp(std::round((v - 1.0) * 239.0 / (n * n - 1.0)), 0.0, 239.0));
            EXPECT_NEAR(im.pixels[static_cast<std::size_t>((jp - 1) * 500 + ip - 1)], k, 1) << n << " " << ip << "," << jp;
        }
    }
}

}  // namespace
}  // namespace suite
