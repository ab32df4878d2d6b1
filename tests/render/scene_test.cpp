// End-to-end tests of the renderer: the scene driver is run as a user runs a
// plotting program, and the picture it writes is checked pixel by pixel
// against geometry worked out here by plain ray casting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "config/randomno.h"
#include "tests/render/png_image.h"
#include "tests/render/scene_page.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

constexpr double eye_z = 100.0;

run_result run_scene(const temp_folder& dir, const std::string& device, int seed, const std::string& input = "") {
    return run_program(driver_path("render_scene_driver"), {device, std::to_string(seed)}, input, dir.path());
}

// Does the ray from the eye through picture point (x, y) meet the sphere?
bool ray_hits_sphere(double x, double y, double cx, double cy, double cz, double r) {
    const double d[3] = {x, y, -eye_z};
    const double a[3] = {-cx, -cy, eye_z - cz};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double ad = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    return ad * ad - dd * (aa - r * r) >= 0.0;
}

double project(double v, double z) { return v * eye_z / (eye_z - z); }

bool is_red(const rgb& p) { return p.r > 100 && p.g < 30 && p.b < 30; }
bool is_green(const rgb& p) { return p.g > 100 && p.r < 30 && p.b < 30; }
bool is_blue(const rgb& p) { return p.b > 100 && p.r < 30 && p.g < 30; }
bool is_yellow(const rgb& p) { return p.r > 100 && p.g > 100 && p.b < 30; }
bool is_grey(const rgb& p) { return p.r == p.g && p.g == p.b; }

// Distance from point p to the segment a-b in the plane.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

struct disc_stats {
    long count = 0;
    double sx = 0, sy = 0;
    void add(int col, int row) {
        ++count;
        sx += col;
        sy += row;
    }
    double cx() const { return sx / count; }
    double cy() const { return sy / count; }
};

class RenderedScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new temp_folder;
        result_ = new run_result(run_scene(*dir_, "scene.png/png", 7));
        picture_ = new png_picture(read_png((*dir_ / "scene.png").string()));
    }
    static void TearDownTestSuite() {
        delete picture_;
        delete result_;
        delete dir_;
    }
    static temp_folder* dir_;
    static run_result* result_;
    static png_picture* picture_;
};
temp_folder* RenderedScene::dir_ = nullptr;
run_result* RenderedScene::result_ = nullptr;
png_picture* RenderedScene::picture_ = nullptr;

TEST_F(RenderedScene, RunsOnASquarePageOfTheLargestSize) {
    ASSERT_EQ(result_->status, 0) << result_->output;
    // The default page is 8.5 by 6.375 inches; the largest square on it is
    // as high as the page.
    EXPECT_EQ(picture_->width, picture_->height);
    EXPECT_EQ(picture_->height, 600);
    const scene_grid g(*picture_);
    // 6,000,000 reals hold 6000000 / (481 * 481) = 25 slots: the depth
    // buffer and 24 frames.
    EXPECT_NE(result_->output.find("maxbuf 24 frame 481 481"), std::string::npos) << result_->output;
    EXPECT_EQ(g.nxp, 481);
    // Outside the viewport the page keeps its black background.
    EXPECT_EQ(picture_->at(5, 5), (rgb{0, 0, 0}));
}

TEST_F(RenderedScene, SpheresLieWhereTheRaysMeetThem) {
    const scene_grid g(*picture_);
    // Sphere A is nearest wherever it is hit; B where the rod does not pass
    // in front of it.
    const double ax = project(-5, -20), ay = project(0, -20), cx = project(5, -25), cy = project(3, -25);
    disc_stats red, red_expected, green, green_expected;
    long red_wrong = 0, green_wrong = 0;
    g.each([&](int col, int row) {
        const double x = g.world_x(col), y = g.world_y(row);
        const rgb p = picture_->at(col, row);
        const bool in_a = ray_hits_sphere(x, y, -5, 0, -20, 2.0);
        if (is_red(p)) red.add(col, row);
        if (in_a) red_expected.add(col, row);
        if (in_a != is_red(p)) ++red_wrong;
        if (in_a) return;
        const bool near_rod = segment_distance(x, y, ax, ay, cx, cy) < 0.5 + 0.1;
        if (near_rod) return;
        const bool in_c = ray_hits_sphere(x, y, 5, 3, -25, 2.5);
        if (is_green(p)) green.add(col, row);
        if (in_c) green_expected.add(col, row);
        if (in_c != is_green(p)) ++green_wrong;
    });
    ASSERT_GT(red_expected.count, 5000);
    ASSERT_GT(green_expected.count, 5000);
    // Only a pixel whose centre lies on the outline to within rounding may
    // go either way.
    EXPECT_LE(red_wrong, 3);
    EXPECT_LE(green_wrong, 3);
    EXPECT_NEAR(red.cx(), red_expected.cx(), 0.5);
    EXPECT_NEAR(red.cy(), red_expected.cy(), 0.5);
    EXPECT_NEAR(green.cx(), green_expected.cx(), 0.5);
    EXPECT_NEAR(green.cy(), green_expected.cy(), 0.5);
    // Radius of A's outline from its area: R*ez/sqrt(d^2 - R^2) world units.
    const double radius = 2.0 * eye_z / std::sqrt(120.0 * 120.0 - 4.0) * (g.nxp - 1) / 20.0;
    EXPECT_NEAR(std::sqrt(red.count / M_PI), radius, 0.5);
}

TEST_F(RenderedScene, TheLitSideIsBrighter) {
    // The light travels towards +x and into the scene: the left of each
    // sphere faces it.
    const scene_grid g(*picture_);
    const double centre = g.col_of(project(-5, -20));
    double left = 0, right = 0;
    long nl = 0, nr = 0;
    g.each([&](int col, int row) {
        const rgb p = picture_->at(col, row);
        if (!is_red(p)) return;
        if (col < centre - 5) left += p.r, ++nl;
        if (col > centre + 5) right += p.r, ++nr;
    });
    ASSERT_GT(nl, 1000);
    ASSERT_GT(nr, 1000);
    EXPECT_GT(left / nl, right / nr + 30);
}

TEST_F(RenderedScene, TheRodJoinsTheSphereCentres) {
    const scene_grid g(*picture_);
    const double ax = project(-5, -20), ay = project(0, -20), cx = project(5, -25), cy = project(3, -25);
    // Points between the two outlines lie on the rod.
    for (double t : {0.4, 0.5, 0.6}) {
        const double z = -20 - 5 * t;
        const double x = project(-5 + 10 * t, z), y = project(3 * t, z);
        EXPECT_TRUE(is_blue(picture_->at(static_cast<int>(std::lround(g.col_of(x))),
                                         static_cast<int>(std::lround(g.row_of(y))))))
            << "t=" << t;
    }
    // Every rod pixel lies within the rod's projected radius of the segment.
    long blue = 0, astray = 0;
    g.each([&](int col, int row) {
        if (!is_blue(picture_->at(col, row))) return;
        ++blue;
        if (segment_distance(g.world_x(col), g.world_y(row), ax, ay, cx, cy) > 0.5 * eye_z / 120.0 + 0.1) ++astray;
    });
    EXPECT_GT(blue, 500);
    EXPECT_EQ(astray, 0);
}

TEST_F(RenderedScene, TheConeRunsFromItsBaseToItsApex) {
    const scene_grid g(*picture_);
    // Half-way along the axis, and near the apex.
    for (double t : {0.5, 0.85}) {
        const double z = -20 + 2 * t;
        const int col = static_cast<int>(std::lround(g.col_of(project(-2 + 6 * t, z))));
        const int row = static_cast<int>(std::lround(g.row_of(project(-6, z))));
        EXPECT_TRUE(is_yellow(picture_->at(col, row))) << "t=" << t;
    }
    // Nothing yellow beyond the apex or outside the base ring's reach.
    const double apex_x = project(4, -18);
    long yellow = 0, astray = 0;
    g.each([&](int col, int row) {
        if (!is_yellow(picture_->at(col, row))) return;
        ++yellow;
        const double x = g.world_x(col), y = g.world_y(row);
        if (x > apex_x + 0.1 || x < project(-2 - 1.5 * 0.33, -20) - 0.1 || std::abs(y - project(-6, -19)) > 1.5 + 0.2)
            ++astray;
    });
    EXPECT_GT(yellow, 1000);
    EXPECT_EQ(astray, 0);
}

TEST_F(RenderedScene, TheBackdropBrightensFromTheBottomRowUp) {
    const scene_grid g(*picture_);
    // Mean grey of the backdrop in bands of 40 rows, bottom band first.
    std::vector<double> bands;
    for (int band = 0; band + 40 <= g.nyp; band += 40) {
        double sum = 0;
        long n = 0;
        for (int j = band + 1; j <= band + 40; ++j) {
            const int row = g.height - 1 - (g.y0 + j - 1);
            for (int col = g.x0; col < g.x0 + g.nxp; ++col) {
                const rgb p = picture_->at(col, row);
                if (is_grey(p) && p.r < 250) sum += p.r, ++n;
            }
        }
        ASSERT_GT(n, 0);
        bands.push_back(sum / n);
    }
    for (std::size_t k = 1; k < bands.size(); ++k) EXPECT_GT(bands[k], bands[k - 1]) << "band " << k;
    // From (1-0.8)*0.9 at the bottom towards 0.9 at the top.
    EXPECT_NEAR(bands.front(), 255 * (0.18 + 0.72 * 20.0 / 480 * 31 / 31), 6);
    EXPECT_GT(bands.back(), 200);
}

TEST_F(RenderedScene, LinesAfterTheFlushLandOnTopAndLinesToThePlaneAreNotDrawn) {
    const scene_grid g(*picture_);
    // A line pixel stands out from the slowly rising grey backdrop 3 rows
    // above and below it.
    const auto line_pixels = [&](double y_from, double y_to) {
        long n = 0;
        g.each([&](int col, int row) {
            const double y = g.world_y(row);
            if (y < y_from || y > y_to) return;
            const rgb p = picture_->at(col, row), above = picture_->at(col, row - 3), below = picture_->at(col, row + 3);
            if (is_grey(p) && is_grey(above) && is_grey(below) && p.r > above.r + 40 && p.r > below.r + 40) ++n;
        });
        return n;
    };
    const double y = project(-8, -10);
    EXPECT_GT(line_pixels(y - 0.1, y + 0.1), g.nxp * 9 / 10) << "clipped to the window, across it";
    EXPECT_EQ(line_pixels(0.0, 9.5), 0);
}

TEST_F(RenderedScene, TheDitherTakesTheFirst3000NumbersOfTheRandomGenerator) {
    ran1com s;
    s.idum = -7;
    for (int k = 0; k < 3000; ++k) ran1(s);
    EXPECT_NE(result_->output.find("random" + saveran1(s) + "\n"), std::string::npos) << result_->output;
}

TEST(RenderedSceneRuns, TheSameRandomStateGivesTheSamePictureBitForBit) {
    temp_folder dir;
    ASSERT_EQ(run_scene(dir, "a.png/png", 7).status, 0);
    ASSERT_EQ(run_scene(dir, "b.png/png", 7).status, 0);
    ASSERT_EQ(run_scene(dir, "c.png/png", 8).status, 0);
    const auto a = read_png((dir / "a.png").string());
    const auto b = read_png((dir / "b.png").string());
    const auto c = read_png((dir / "c.png").string());
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_NE(a.bytes, c.bytes) << "another seed gives another dither";
}

TEST(RenderedSceneRuns, TheNullDeviceCannotShowAPicture) {
    temp_folder dir;
    const auto r = run_scene(dir, "/null", 7);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("\n Sorry, SBFINT does not support this device !\n"), std::string::npos) << r.output;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(RenderedSceneRuns, PostScriptAndPdfFiles) {
    temp_folder dir;
    struct case_ {
        std::string device, file, head;
    };
    for (const auto& c : {case_{"grey.ps/ps", "grey.ps", "%!PS-Adobe"}, case_{"colour.ps/cps", "colour.ps", "%!PS-Adobe"},
                          case_{"portrait.ps/vcps", "portrait.ps", "%!PS-Adobe"},
                          case_{"scene.pdf/pdf", "scene.pdf", "%PDF-"}}) {
        const auto r = run_scene(dir, c.device, 7);
        EXPECT_EQ(r.status, 0) << c.device << r.output;
        const std::string text = read_file(dir / c.file);
        EXPECT_TRUE(starts_with(text, c.head)) << c.device;
        EXPECT_NE(text.find("%%EOF", text.size() - 16), std::string::npos) << c.device;
    }
    // A PostScript page holds 100 image pixels per inch of viewport: 0.8 of
    // the 6.375-inch square page.
    EXPECT_NE(run_scene(dir, "grey.ps/ps", 7).output.find(" frame 510 510"), std::string::npos);
}

#ifdef GHOSTSCRIPT
// The PostScript picture, drawn by Ghostscript: colour PostScript shows the
// red sphere, grey PostScript only greys.
TEST(RenderedSceneRuns, PostScriptPicturesInColourAndInGrey) {
    temp_folder dir;
    ASSERT_EQ(run_scene(dir, "colour.ps/cps", 7).status, 0);
    ASSERT_EQ(run_scene(dir, "grey.ps/ps", 7).status, 0);
    const auto draw = [&](const std::string& name) {
        const std::string cmd = std::string(GHOSTSCRIPT) + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile=" +
                                (dir / (name + ".png")).string() + " " + (dir / (name + ".ps")).string();
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return read_png((dir / (name + ".png")).string());
    };
    const auto count = [](const png_picture& p, bool (*test)(const rgb&)) {
        long n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += test(p.at(x, y)) ? 1 : 0;
        return n;
    };
    const auto colour = draw("colour");
    EXPECT_GT(count(colour, is_red), 500);
    EXPECT_GT(count(colour, is_green), 500);
    const auto grey = draw("grey");
    const auto tinted = [](const rgb& p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 8; };
    EXPECT_EQ(count(grey, tinted), 0);
    EXPECT_GT(count(grey, [](const rgb& p) { return p.r > 40 && p.r < 200; }), 5000);
}
#endif

TEST(RenderedSceneRuns, TheDeviceQuestionIsAnsweredOnStandardInput) {
    temp_folder dir;
    const auto r = run_scene(dir, "?", 7, "?\n /png \nrest line one\n\nrest line three\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string prompt = "Graphics device/type (? to see list, default /NULL): ";
    const auto first = r.output.find(prompt);
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/CPS", first), std::string::npos) << "the list of device types";
    EXPECT_NE(r.output.find(prompt, first + prompt.size()), std::string::npos) << "asked again after the list";
    EXPECT_NE(r.output.find("rest: rest line one\nrest: \nrest: rest line three\n"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "pgplot.png"));
}

TEST(RenderedSceneRuns, OtherAnswersToTheDeviceQuestion) {
    struct case_ {
        std::string input;
        int status;
        std::string message, file;
    };
    for (const auto& c : {case_{"\nnext\n", 1, "Sorry, SBFINT does not support this device !", ""},
                          case_{"/nosuch\nx.png/PNG\n", 0, "Unrecognised device type: /nosuch", "x.png"},
                          case_{"x.png\ny.png/png\n", 0, "No device type given in \"x.png\"", "y.png"},
                          case_{"", 1, "End of input", ""}}) {
        temp_folder dir;
        const auto r = run_scene(dir, "?", 7, c.input);
        EXPECT_EQ(r.status, c.status) << c.input << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        if (!c.file.empty()) {
            EXPECT_TRUE(std::filesystem::exists(dir / c.file)) << c.input;
        }
    }
}

}  // namespace
}  // namespace suite
