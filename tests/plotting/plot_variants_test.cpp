// The 3-D programs' versions of seven plotting-library routines: the
// questions answered from a parameter file in this process, the panels that
// open their own page run through a driver as a program would run them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "framework/files.h"
#include "plotting/plot_variants.h"
#include "tests/plotting/picture_blobs.h"
#include "tests/support/run_program.h"

namespace suite::testing {
namespace {

// A dialogue whose parameter file holds `answers`; the console output in
// `printed`.
struct file_dialogue {
    temp_folder dir;
    std::ostringstream printed;
    console con{std::make_unique<string_line_source>(""), printed};
    text_file_reader params;
    plot_dialogue io{con, params};
    explicit file_dialogue(const std::string& answers) {
        write_file(dir / "answers.txt", answers);
        params.open((dir / "answers.txt").string());
    }
};

TEST(PlotVariants, RangeOfACubeStartsAtZeroAndLeavesTheData) {
    std::vector<float> cube{-2, 1, 0, 5, 3, 2, 1, 4};  // 2 x 2 x 2 values
    const auto before = cube;
    file_dialogue d("\n4 1\n1 4\n-3 2\n");
    float ymax = 0, ymin = 0;
    fmxmn3(d.io, cube, 1, 1, 1, ymax, ymin);
    EXPECT_EQ(ymin, 0.0f);
    EXPECT_EQ(ymax, 5.0f);
    EXPECT_EQ(cube, before);
    EXPECT_EQ(d.printed.str(), " Surface>  Zmin & Zmax for plot ? (def=-2.000E+00, 5.000E+00)  : ");
    // An upside-down range is asked again.
    fmxmn3(d.io, cube, 1, 1, 1, ymax, ymin);
    EXPECT_EQ(ymin, 1.0f);
    EXPECT_EQ(ymax, 4.0f);
    fmxmn3(d.io, cube, 1, 1, 1, ymax, ymin);
    EXPECT_EQ(ymin, 0.0f);
    EXPECT_EQ(ymax, 2.0f);
}

TEST(PlotVariants, ColourTablesAndTypedLevelsComeFromTheFile) {
    // setcol7: the five types it knows; every other one, 8 included, is the
    // user table.
    const user_colour_table user{{1, 0, 0}, {0, 0.5f, 1}};
    panel_colours c, want;
    for (int type : {2, 3, 4, 5, 6}) {
        setcol7(type, 256, user, c);
        setcol(type, 256, user, want);
        EXPECT_EQ(c.r, want.r) << type;
        EXPECT_EQ(c.b, want.b) << type;
    }
    for (int type : {7, 8, -1}) {
        setcol7(type, 2, user, c);
        EXPECT_EQ(c.r[0], 1.0f) << type;
        EXPECT_EQ(c.g[1], 0.5f) << type;
        EXPECT_EQ(c.b[1], 1.0f) << type;
    }

    temp_folder tables;
    write_file(tables / "three.lut", "1 0 0\n0 1 0\n0 0 1\n");
    write_file(tables / "one.lut", "1 1 1\n");
    file_dialogue d((tables / "none.lut").string() + "\n" + (tables / "three.lut").string() + "\n" +
                    (tables / "one.lut").string() + "\n");
    // The line before the name is not a name that opens: the next one is
    // taken, as at the terminal.
    user_colour_table lut;
    int ncols = 256, nclusr = 0, iplot = 7;
    lutinfile(d.io, lut, ncols, nclusr, iplot);
    EXPECT_EQ(nclusr, 3);
    EXPECT_EQ(ncols, 3);
    EXPECT_EQ(iplot, 7);
    EXPECT_EQ(lut[2], (vec3{0, 0, 1}));
    ncols = 256;
    lutinfile(d.io, lut, ncols, nclusr, iplot);
    EXPECT_EQ(nclusr, 1);
    EXPECT_EQ(iplot, 2) << "fewer than two entries: the grey scale";
    EXPECT_NE(d.printed.str().find(" No. of colour indicies read in =  3\n"), std::string::npos) << d.printed.str();

    // Typed levels: a line that does not read takes the next one.
    file_dialogue levels("n\n0.2, 0.5  0.6\nlow\n0.8\n");
    contour_levels cl;
    askcntfile(levels.io, cl, 0.0f, 1.0f);
    EXPECT_EQ(cl.ncont[0], 3);
    EXPECT_EQ(cl.cont[0][1], 0.5f);
    EXPECT_EQ(cl.ncont[1], 1);
    EXPECT_EQ(cl.cont[1][0], 0.8f);
    EXPECT_NE(levels.printed.str().find(" Thin>  \n Thick>   Thick>  "), std::string::npos) << levels.printed.str();
}

run_result run_variant(const temp_folder& dir, const std::vector<std::string>& args, const std::string& answers) {
    write_file(dir / "answers.txt", answers);
    return run_program(driver_path("variants_driver"), args, "answers.txt\np.png/png\n", dir.path());
}

// Contours of exp(-r^2/8) lie on circles of radius sqrt(8 ln(1/L)).
double circle(double level) { return std::sqrt(8.0 * std::log(1.0 / level)); }

TEST(PlotVariants, ContourPageTakesTypedLevelsFromTheFile) {
    temp_folder dir;
    const auto r = run_variant(dir, {"contorpage"}, "n\n0.2 0.5\n0.8\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Thin>  \n Thick>  Graphics device"), std::string::npos) << r.output;
    const png_picture p = read_png((dir / "p.png").string());
    EXPECT_EQ(p.width, p.height) << "a square page";
    // The thick level in colour 3 (green), the thin ones in white.
    const auto green = find_blobs(p, [](const rgb& c) { return c.g > 150 && c.r < 100 && c.b < 100; });
    ASSERT_FALSE(green.empty());
    const blob& g = green[0];
    const double cx = (g.xmin + g.xmax) / 2.0, cy = (g.ymin + g.ymax) / 2.0;
    const double scale = (g.xmax - g.xmin) / 2.0 / circle(0.8);  // pixels per unit
    EXPECT_NEAR((g.ymax - g.ymin) / 2.0 / circle(0.8), scale, 0.05 * scale) << "equal scales";
    auto white_near = [&](double x, double y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const rgb c = p.at(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy);
                if (c.r > 150 && c.g > 150 && c.b > 150) return true;
            }
        return false;
    };
    for (double level : {0.2, 0.5}) {
        for (int k = 0; k < 12; ++k) {
            const double a = k * M_PI / 6 + 0.2;
            EXPECT_TRUE(white_near(cx + circle(level) * scale * std::cos(a), cy + circle(level) * scale * std::sin(a)))
                << "level " << level << " at " << k * 30 << " degrees";
        }
    }
}

TEST(PlotVariants, GreyPageFillsFixedFractionsOfItsOwnPage) {
    temp_folder dir;
    const auto r = run_variant(dir, {"greypage", "2"}, "\n\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const png_picture p = read_png((dir / "p.png").string());
    ASSERT_EQ(p.width, 600);
    // The map at 0.12-0.82 across and 0.2-0.9 up the page: x + 2y over the
    // range -9..9 in the grey scale of 240 colours.
    const double gpc = 255.0 * 0.999 * 0.999 / 239.0;
    for (double x : {-4.0, -1.0, 0.0, 2.5, 4.0}) {
        for (double y : {-1.5, 0.0, 1.0}) {
            const int col = static_cast<int>(std::lround(600 * 0.12 + (x + 5) / 10 * 600 * 0.7 - 0.5));
            const int row = static_cast<int>(std::lround(599.5 - (600 * 0.2 + (y + 2) / 4 * 600 * 0.7)));
            const rgb c = p.at(col, row);
            EXPECT_NEAR(c.r / gpc, (x + 2 * y + 9) / 18 * 239, 2.5) << x << "," << y;
            EXPECT_TRUE(c.r == c.g && c.g == c.b);
        }
    }
    // The bar's middle column at 0.88 of the page rises.
    const int bar = static_cast<int>(600 * 0.88);
    EXPECT_LT(p.at(bar, static_cast<int>(600 - 600 * 0.25)).r, 40);
    EXPECT_GT(p.at(bar, static_cast<int>(600 - 600 * 0.85)).r, 200);

    // Type 7: the table named in the file, red at the bottom of the range.
    temp_folder dir7;
    write_file(dir7 / "rb.lut", "1 0 0\n0 0 1\n");
    const auto r7 = run_variant(dir7, {"greypage", "7"}, "\n\nrb.lut\n");
    ASSERT_EQ(r7.status, 0) << r7.output;
    const png_picture p7 = read_png((dir7 / "p.png").string());
    const rgb low = p7.at(static_cast<int>(600 * 0.13), static_cast<int>(600 - 600 * 0.21));
    const rgb high = p7.at(static_cast<int>(600 * 0.81), static_cast<int>(600 - 600 * 0.89));
    EXPECT_GT(low.r, 200);
    EXPECT_LT(low.b, 60);
    EXPECT_GT(high.b, 200);
    EXPECT_LT(high.r, 60);
}

TEST(PlotVariants, AxisArrowsRunAFifthOfEachEdgeFromTheBoxCentre) {
    temp_folder dir;
    const float R = 2.0f;
    const auto r = run_variant(dir, {"axes3dlab", "2", "30", "20"}, "");
    ASSERT_EQ(r.status, 0) << r.output;
    const png_picture p = read_png((dir / "p.png").string());
    // The box centre (0, 0, -2R) projects to the middle of the page; each
    // arrow's end is the centre plus 0.2 of a turned edge of length 2R.
    const double a = 30 * M_PI / 180, b = 20 * M_PI / 180;
    auto turn = [&](double x, double y, double z) {
        // roty with -sin a, then rotx with -sin b.
        const double u = x * std::cos(a) + z * std::sin(a), w = -x * std::sin(a) + z * std::cos(a);
        const double v2 = y * std::cos(b) - w * std::sin(b), w2 = w * std::cos(b) + y * std::sin(b);
        return std::array<double, 3>{u, v2, w2 - 2 * R};
    };
    auto pixel = [&](const std::array<double, 3>& q) {
        const double s = 1000.0 / (1000.0 - q[2]);
        return std::array<double, 2>{(q[0] * s + R) / (2 * R) * 600 - 0.5, 599.5 - (q[1] * s + R) / (2 * R) * 600};
    };
    auto ink_near = [&](double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.at(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy).r > 100) return true;
        return false;
    };
    const std::array<std::array<double, 3>, 3> edges{{{0, 0, 2 * R}, {2 * R, 0, 0}, {0, 2 * R, 0}}};
    const auto centre = pixel(turn(0, 0, 0));
    for (const auto& e : edges) {
        const auto end = pixel(turn(0.2 * e[0], 0.2 * e[1], 0.2 * e[2]));
        const double length = std::hypot(end[0] - centre[0], end[1] - centre[1]);
        if (length < 10) continue;  // seen end on
        int inked = 0, samples = 0;
        for (double t = 0.05; t < 0.95; t += 0.05, ++samples)
            inked += ink_near(centre[0] + t * (end[0] - centre[0]), centre[1] + t * (end[1] - centre[1]));
        EXPECT_GT(inked, samples / 4) << "a dashed line";
        EXPECT_LT(inked, samples) << "dashed, not solid";
    }
    // The labels: ink near 0.22 of each edge, nothing far from the arrows.
    long ink = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) ink += p.at(x, y).r > 100;
    EXPECT_GT(ink, 50);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y).r > 100) {
                ASSERT_LT(std::hypot(x - centre[0], y - centre[1]), 0.3 * 2 * R * 150 + 40);
            }
}

}  // namespace
}  // namespace suite::testing
