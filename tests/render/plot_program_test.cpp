// The 2-D front end run as a plotting program runs it: the parameter file
// named at the terminal, the device typed at the terminal, the answers in
// the file.  The pictures are checked pixel by pixel against the contours,
// colour values and geometry worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "render/colour_maps.h"
#include "tests/render/png_image.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// A run of the driver: parameter file text, the map's command line, the
// device and what is typed at the terminal after it.
run_result run_plot(const temp_folder& dir, const std::string& answers, const std::vector<std::string>& map,
                    const std::string& device = "map.png/png", const std::string& typed = "") {
    write_file(dir / "plot.txt", answers);
    return run_program(driver_path("plot_driver"), map, "plot.txt\n" + device + "\n" + typed, dir.path());
}

// How world coordinates sit on the 600 by 600 page, from the viewport
// (device units) and window that plot left current.
struct page_map {
    double x1, x2, y1, y2, wx1, wx2, wy1, wy2;
    static page_map from(const std::string& output) {
        page_map m{};
        const auto at = output.rfind("viewport");
        EXPECT_NE(at, std::string::npos) << output;
        std::istringstream in(output.substr(at));
        std::string word;
        in >> word >> m.x1 >> m.x2 >> m.y1 >> m.y2 >> word >> m.wx1 >> m.wx2 >> m.wy1 >> m.wy2;
        return m;
    }
    // World coordinates of the centre of PNG pixel (col, row), and back.
    double world_x(double col) const { return wx1 + (col + 0.5 - x1) * (wx2 - wx1) / (x2 - x1); }
    double world_y(double row) const { return wy1 + (599.5 - row - y1) * (wy2 - wy1) / (y2 - y1); }
    double col_of(double x) const { return x1 + (x - wx1) * (x2 - x1) / (wx2 - wx1) - 0.5; }
    double row_of(double y) const { return 599.5 - y1 - (y - wy1) * (y2 - y1) / (wy2 - wy1); }
    double pixels_per_unit() const { return (x2 - x1) / (wx2 - wx1); }
};

bool ink(const rgb& p) { return std::max({p.r, p.g, p.b}) > 80; }

const std::string menu =
    "\n"
    "                (0) Contour\n"
    "                (1) Surface\n"
    "                (2) Colour: Grey-Scale\n"
    "                (3) Colour: Heat\n"
    "                (4) Colour: Rainbow Spectrum\n"
    "                (5) Colour: BGYRW\n"
    "                (6) Colour: Serpent\n"
    "                (7) Colour: Read in from file\n"
    "                (8) Colour: Inverse Grey-Scale\n"
    "\n";

const std::vector<std::string> gaussian{"gauss", "101", "101", "-5", "5", "-5", "5"};

// Contour levels of exp(-r^2/8) lie on circles of radius sqrt(8 ln(1/L)).
double circle_radius(double level) { return std::sqrt(8.0 * std::log(1.0 / level)); }

// The contour panel of exp(-r^2/8) on 101 by 101 points over -5..5, with
// thin levels typed in falling order (the library takes them only rising)
// and one thick level.
class GaussianContours : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new temp_folder;
        result_ = new run_result(run_plot(*dir_, "0\nn\n", gaussian, "map.png/png", "0.5,,0.2\n0.8\n"));
        picture_ = new png_picture(read_png((*dir_ / "map.png").string()));
        map_ = new page_map(page_map::from(result_->output));
    }
    static void TearDownTestSuite() {
        delete map_;
        delete picture_;
        delete result_;
        delete dir_;
    }
    // Away from the frame with its ticks and from the axes x = 0, y = 0.
    static bool clear(double col, double row) {
        const double x = map_->world_x(col), y = map_->world_y(row), scale = map_->pixels_per_unit();
        return std::abs(x) * scale > 8 && std::abs(y) * scale > 8 && (5 - std::abs(x)) * scale > 14 &&
               (5 - std::abs(y)) * scale > 14;
    }
    // Is there ink within 1.5 pixels of the pixel position (cx, cy)?
    static bool ink_near(double cx, double cy) {
        for (int row = static_cast<int>(cy) - 2; row <= static_cast<int>(cy) + 2; ++row)
            for (int col = static_cast<int>(cx) - 2; col <= static_cast<int>(cx) + 2; ++col)
                if (std::hypot(col - cx, row - cy) <= 1.5 && ink(picture_->at(col, row))) return true;
        return false;
    }
    static temp_folder* dir_;
    static run_result* result_;
    static png_picture* picture_;
    static page_map* map_;
};
temp_folder* GaussianContours::dir_ = nullptr;
run_result* GaussianContours::result_ = nullptr;
png_picture* GaussianContours::picture_ = nullptr;
page_map* GaussianContours::map_ = nullptr;

TEST_F(GaussianContours, LieOnTheCirclesAtTheTypedLevels) {
    const run_result& r = *result_;
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(menu + " PLOT>  Type ?  : \n  Minimum value =  "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\n  Maximum value =  1.0\n"), std::string::npos) << r.output;
    const png_picture& pic = *picture_;
    ASSERT_EQ(pic.width, 600);
    const page_map& m = *map_;
    const double scale = m.pixels_per_unit();
    EXPECT_NEAR((m.y2 - m.y1) / (m.wy2 - m.wy1), scale, 1e-3) << "equal scales";
    const std::vector<double> levels{0.2, 0.5, 0.8};
    // Pixel centres that any thin line touches lie within 1.5 pixels of its
    // circle; the thick line is drawn twice as wide, so its reach is larger,
    // but it must be centred on its circle.
    long inked = 0, astray = 0;
    double thick_offset = 0;
    long thick = 0;
    for (int row = 0; row < pic.height; ++row) {
        for (int col = 0; col < pic.width; ++col) {
            if (!clear(col, row) || !ink(pic.at(col, row))) continue;
            ++inked;
            const double rho = std::hypot(m.world_x(col), m.world_y(row));
            double nearest = 1e9;
            std::size_t which = 0;
            for (std::size_t k = 0; k < levels.size(); ++k) {
                const double d = std::abs(rho - circle_radius(levels[k])) * scale;
                if (d < nearest) nearest = d, which = k;
            }
            if (nearest > (which == 2 ? 2.2 : 1.5)) ++astray;
            if (which == 2) {
                thick_offset += (rho - circle_radius(levels[2])) * scale;
                ++thick;
            }
            // Thin levels in colour 1 (white on this device), thick in 3 (green).
            const rgb p = pic.at(col, row);
            if (which == 2) EXPECT_TRUE(p.g > 2 * p.r) << col << "," << row;
            else EXPECT_TRUE(p.r == p.g && p.g == p.b) << col << "," << row;
        }
    }
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(astray, 0);
    ASSERT_GT(thick, 200);
    EXPECT_NEAR(thick_offset / thick, 0.0, 0.3);
    // Ink at 36 angles round each circle (where the axes leave room).
    for (const double level : levels) {
        for (int k = 0; k < 36; ++k) {
            const double a = k * M_PI / 18, rho = circle_radius(level);
            const double cx = m.col_of(rho * std::cos(a)), cy = m.row_of(rho * std::sin(a));
            if (!clear(cx, cy)) continue;
            EXPECT_TRUE(ink_near(cx, cy)) << "level " << level << " angle " << k * 10;
        }
    }
}

#ifdef GNUPLOT
// gnuplot's contours of the same function on the same grid: every point of
// them has ink near it.
TEST_F(GaussianContours, CoverGnuplotsContoursOfTheSameGrid) {
    write_file(*dir_ / "contours.gp",
               "set contour base\nunset surface\nset cntrparam levels discrete 0.2,0.5,0.8\n"
               "set isosamples 101,101\nset samples 101,101\nset table 'contours.dat'\n"
               "splot [-5:5][-5:5] exp(-(x**2+y**2)/8)\nunset table\n");
    const std::string cmd = "cd '" + dir_->path().string() + "' && " GNUPLOT " contours.gp";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    long points = 0;
    for (const auto& line : lines_of(read_file(*dir_ / "contours.dat"))) {
        std::istringstream in(line);
        double x, y, z;
        if (!(in >> x >> y >> z)) continue;
        const double cx = map_->col_of(x), cy = map_->row_of(y);
        if (!clear(cx, cy)) continue;
        ++points;
        EXPECT_TRUE(ink_near(cx, cy)) << x << " " << y << " level " << z;
    }
    EXPECT_GT(points, 300);
}
#endif

const std::vector<std::string> plane{"plane", "21", "11", "-5", "5", "-2", "2"};

// The grey scale drawn: 256 levels rising by 0.999/255, resampled to the
// 240 colours from index 16, so colour k has the grey 255 * k * 0.999^2 / 239.
constexpr double grey_per_colour = 255.0 * 0.999 * 0.999 / 239.0;

// Does grey level g show colour k within one colour?  The device keeps each
// colour in 8 bits, truncating twice on the way, so the level behind g lies
// in [g, g + 2).
bool shows_colour(int g, double k) {
    return (g + 2) / grey_per_colour >= k - 1.0 && g / grey_per_colour <= k + 1.0;
}

// Colour of z = x + 2y on the default range -9..9.
double plane_colour(double x, double y) { return std::clamp((x + 2 * y + 9) / 18 * 239, 0.0, 239.0); }

TEST(PlotColourMap, EachPixelShowsTheBilinearValueAndTheBarRises) {
    temp_folder dir;
    const auto r = run_plot(dir, "2\n\n\nn\n", plane);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" PLOT>  Type ?  : \n  Minimum value =  -9.0\n  Maximum value =  9.0\n  Total flux    =  "),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\n\n >>  Zmin & Zmax for plot ? (def=-9.000E+00, 9.000E+00)  :  >>  Contrast factor ?  "
                            "(def=1.0)  : \n PLOT> Over-lay contours ?                    Y/N (def=N)  : viewport"),
              std::string::npos)
        << r.output;
    const auto pic = read_png((dir / "map.png").string());
    const page_map m = page_map::from(r.output);
    // The map's viewport: 0.12-0.82 across and 0.2-0.9 up the panel's
    // 0.1-0.9 of the page.
    EXPECT_NEAR(m.x1, 600 * (0.1 + 0.12 * 0.8), 1e-3);
    EXPECT_NEAR(m.x2, 600 * (0.1 + 0.82 * 0.8), 1e-3);
    EXPECT_NEAR(m.y1, 600 * (0.1 + 0.2 * 0.8), 1e-3);
    EXPECT_NEAR(m.y2, 600 * (0.1 + 0.9 * 0.8), 1e-3);
    long checked = 0;
    for (int row = static_cast<int>(m.row_of(2)) + 3; row <= static_cast<int>(m.row_of(-2)) - 3; ++row) {
        for (int col = static_cast<int>(m.col_of(-5)) + 3; col <= static_cast<int>(m.col_of(5)) - 3; ++col) {
            const rgb p = pic.at(col, row);
            ASSERT_TRUE(p.r == p.g && p.g == p.b) << col << "," << row;
            const double k = std::round(plane_colour(m.world_x(col), m.world_y(row)));
            ASSERT_TRUE(shows_colour(p.r, k)) << col << "," << row << " grey " << p.r << " colour " << k;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300L * 300L);
    // The colour bar, 0.86-0.9 across the panel: its middle column rises
    // from black at the bottom to the last grey at the top.
    const int bar = static_cast<int>(600 * (0.1 + 0.88 * 0.8));
    const int bottom = static_cast<int>(m.row_of(-2)) - 3, top = static_cast<int>(m.row_of(2)) + 3;
    for (int row = bottom; row > top; --row) EXPECT_GE(pic.at(bar, row - 1).r, pic.at(bar, row).r) << row;
    EXPECT_LE(pic.at(bar, bottom).r, 4);
    EXPECT_GE(pic.at(bar, top).r, 250);
}

// The colour of a 256-entry table at the last of the 240 colours it is
// resampled to: position 239 * 255 * 0.999 / 239 between entries.
rgb last_resampled(const colour_table256& t) {
    const double p = 255 * 0.999;
    const auto m = static_cast<std::size_t>(p);
    const double f = p - static_cast<double>(m);
    const auto c = [&](std::size_t k) { return static_cast<int>(255 * (t[m][k] + (t[m + 1][k] - t[m][k]) * f)); };
    return {c(0), c(1), c(2)};
}

rgb as_rgb(const vec3& c) {
    return {static_cast<int>(255 * c[0]), static_cast<int>(255 * c[1]), static_cast<int>(255 * c[2])};
}

TEST(PlotColourMap, EachTableDrawsItsEndColoursBeyondTheRange) {
    temp_folder dir;
    write_file(dir / "table.txt", "1 0 0\n0 0 1\n");
    const int top_grey = static_cast<int>(255 * 0.999 * 0.999);
    struct case_ {
        std::string type, typed;
        rgb low, high;
    };
    for (const auto& c : {case_{"2", "", {0, 0, 0}, {top_grey, top_grey, top_grey}},
                          case_{"3", "", as_rgb(heat_table()[0]), last_resampled(heat_table())},
                          case_{"4", "", as_rgb(spectrum_table()[0]), last_resampled(spectrum_table())},
                          case_{"5", "", as_rgb(bgyrw_table()[0]), last_resampled(bgyrw_table())},
                          case_{"6", "", as_rgb(serp_table()[0]), last_resampled(serp_table())},
                          case_{"7", "table.txt\n", {255, 0, 0}, {0, 0, 255}},
                          case_{"8", "", {255, 255, 255}, {255 - top_grey, 255 - top_grey, 255 - top_grey}}}) {
        // Grid cells below -6 fill the bottom-left corner, above 6 the top-right.
        const auto r = run_plot(dir, c.type + "\n-6 6\n\nn\n", plane, "map.png/png", c.typed);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto pic = read_png((dir / "map.png").string());
        const page_map m = page_map::from(r.output);
        // Within the device's two truncations to 8 bits.
        const auto near = [](const rgb& p, const rgb& q) {
            return std::abs(p.r - q.r) <= 2 && std::abs(p.g - q.g) <= 2 && std::abs(p.b - q.b) <= 2;
        };
        const rgb low = pic.at(static_cast<int>(m.col_of(-4.8)), static_cast<int>(m.row_of(-1.8)));
        const rgb high = pic.at(static_cast<int>(m.col_of(4.8)), static_cast<int>(m.row_of(1.8)));
        EXPECT_TRUE(near(low, c.low)) << "type " << c.type << ": " << low.r << "," << low.g << "," << low.b;
        EXPECT_TRUE(near(high, c.high)) << "type " << c.type << ": " << high.r << "," << high.g << "," << high.b;
    }
}

TEST(PlotColourMap, OverlaidContoursFollowTheColourFractions) {
    temp_folder dir;
    const auto r = run_plot(dir, "2\n\n\ny\n\n\n", plane);
    ASSERT_EQ(r.status, 0) << r.output;
    // The overlay contours the fractions 0..1 at ten levels (k + 1/2)/10,
    // so along the lines x + 2y = -9 + 18 (k + 1/2)/10.
    EXPECT_NE(r.output.find("\n  Minimum value =  0.0\n  Maximum value =  1.0\n"), std::string::npos) << r.output;
    const auto pic = read_png((dir / "map.png").string());
    const page_map m = page_map::from(r.output);
    const double sx = (m.x2 - m.x1) / 10, sy = (m.y2 - m.y1) / 4;
    // Distance in pixels from world point (x, y) to the line x + 2y = c.
    const auto pixels_to_line = [&](double x, double y, double c) {
        return std::abs(x + 2 * y - c) / std::sqrt(1 / (sx * sx) + 4 / (sy * sy)) / (sx * sy) * (sx * sy);
    };
    long lines = 0, astray = 0;
    for (int row = static_cast<int>(m.row_of(2)) + 3; row <= static_cast<int>(m.row_of(-2)) - 3; ++row) {
        for (int col = static_cast<int>(m.col_of(-5)) + 3; col <= static_cast<int>(m.col_of(5)) - 3; ++col) {
            const double x = m.world_x(col), y = m.world_y(row);
            // A line pixel is much brighter than the map beneath it.
            if (pic.at(col, row).r < plane_colour(x, y) * grey_per_colour + 40) continue;
            ++lines;
            double nearest = 1e9;
            for (int k = 0; k < 10; ++k) nearest = std::min(nearest, pixels_to_line(x, y, -9 + 1.8 * (k + 0.5)));
            if (nearest > 1.5) ++astray;
        }
    }
    EXPECT_GT(lines, 500);
    EXPECT_EQ(astray, 0);
}

#ifdef GHOSTSCRIPT
TEST(PlotColourMap, OnPostScriptGhostscriptShowsTheSameGreys) {
    temp_folder dir;
    const auto r = run_plot(dir, "2\n\n\nn\n", plane, "map.ps/vps");
    ASSERT_EQ(r.status, 0) << r.output;
    // One pixel per device unit: the square page of 600 device units is
    // 6.375 inches wide and sits at the top of the portrait page.
    const std::string cmd = std::string(GHOSTSCRIPT) + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" +
                            std::to_string(600 / 6.375) + " -sOutputFile=" + (dir / "ps.png").string() + " " +
                            (dir / "map.ps").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto pic = read_png((dir / "ps.png").string());
    const page_map m = page_map::from(r.output);
    long checked = 0;
    for (int row = static_cast<int>(m.row_of(2)) + 4; row <= static_cast<int>(m.row_of(-2)) - 4; row += 3) {
        for (int col = static_cast<int>(m.col_of(-5)) + 4; col <= static_cast<int>(m.col_of(5)) - 4; col += 3) {
            const rgb p = pic.at(col, row);
            ASSERT_TRUE(p.r == p.g && p.g == p.b) << col << "," << row;
            // The image has 100 pixels per inch, a little finer than this
            // raster: allow a colour more.
            const double k = plane_colour(m.world_x(col), m.world_y(row));
            ASSERT_NEAR(p.r / grey_per_colour, k, 2.5) << col << "," << row;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
}
#endif

const std::vector<std::string> hill{"hill", "41", "41", "-5", "5", "-5", "5"};

// The relief's geometry worked out here: the unit cube's base corners turned
// 45 degrees about y and tilted 30 degrees about x, centred at (0, 0, -1),
// seen from (0, 0, 1000) on the window -0.85..0.85 of the panel 0.1-0.9 of
// the 600-pixel page.
struct relief_view {
    std::array<std::array<double, 3>, 3> corner;  // origin, x end, y end
    relief_view() {
        const double a = 45 * M_PI / 180, b = 30 * M_PI / 180;
        const double cube[3][3] = {{-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {-0.5, -0.5, -0.5}};
        for (int k = 0; k < 3; ++k) {
            const double x = cube[k][0], y = cube[k][1], z = cube[k][2];
            // About y: x' = x cos a + z sin a, z' = z cos a - x sin a; then
            // about x: y'' = y cos b - z' sin b, z'' = z' cos b + y sin b.
            const double x1 = x * std::cos(a) + z * std::sin(a), z1 = z * std::cos(a) - x * std::sin(a);
            corner[static_cast<std::size_t>(k)] = {x1, y * std::cos(b) - z1 * std::sin(b),
                                                   z1 * std::cos(b) + y * std::sin(b) - 1};
        }
    }
    // The point at fractions (u, v) of the base's edges and fraction h of
    // the vertical, projected to PNG pixel coordinates.
    std::pair<double, double> pixel(double u, double v, double h) const {
        std::array<double, 3> a{}, b{}, p{};
        for (std::size_t m = 0; m < 3; ++m) {
            a[m] = corner[1][m] - corner[0][m];
            b[m] = corner[2][m] - corner[0][m];
        }
        const std::array<double, 3> up{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        for (std::size_t m = 0; m < 3; ++m) p[m] = corner[0][m] + u * a[m] + v * b[m] + h * up[m];
        const double f = 1000 / (1000 - p[2]);
        const double xw = p[0] * f, yw = p[1] * f;
        return {60 + (xw + 0.85) / 1.7 * 480 - 0.5, 599.5 - (60 + (yw + 0.85) / 1.7 * 480)};
    }
};

bool greenish(const rgb& p) { return p.g > p.r + 30 && p.g > p.b + 30; }

TEST(PlotRelief, StandsWhereTheViewPutsItWithTheDefaultAnswers) {
    temp_folder dir;
    const auto r = run_plot(dir, "1\n\n\n\n\n\n\n", hill);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Surface>  Zmin & Zmax for plot ? (def=-1.981E-01, 8.000E-01)  :  0 255\n"
                            " -0.500000E+01 -0.500000E+01\nviewport"),
              std::string::npos)
        << r.output;
    const auto pic = read_png((dir / "map.png").string());
    const relief_view view;
    // The top of the relief: the peak at the middle of the base, lifted to
    // the full height (the data are lifted by 0.198 to start at 0).
    int top_row = pic.height, top_col = -1, left_col = pic.width, left_row = -1;
    for (int row = 0; row < pic.height; ++row)
        for (int col = 0; col < pic.width; ++col) {
            if (!greenish(pic.at(col, row))) continue;
            if (row < top_row) top_row = row, top_col = col;
            if (col < left_col) left_col = col, left_row = row;
        }
    const auto [peak_x, peak_y] = view.pixel(0.5, 0.5, 1.0);
    EXPECT_NEAR(top_row, peak_y, 3.0);
    EXPECT_NEAR(top_col, peak_x, 3.0);
    // The far left is the corner at the end of the y edge, on the base.
    const auto [corner_x, corner_y] = view.pixel(0.0, 1.0, 0.0);
    EXPECT_NEAR(left_col, corner_x, 3.0);
    EXPECT_NEAR(left_row, corner_y, 3.0);
    // The backdrop is the renderer's grey.
    EXPECT_EQ(pic.at(70, 300), (rgb{89, 89, 89}));
}

TEST(PlotRelief, AUserTableOfOneEntryFallsBackToTheGreyScale) {
    temp_folder dir;
    write_file(dir / "one.txt", "1 0 0\n");
    const auto r = run_plot(dir, "1\n7\n\n\n\n\n\n", hill, "map.png/png", "one.txt\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("  No. of colour indicies read in =  1\n"), std::string::npos) << r.output;
    const auto pic = read_png((dir / "map.png").string());
    long tinted = 0, relief = 0;
    for (int row = 60; row < 540; ++row)
        for (int col = 60; col < 540; ++col) {
            const rgb p = pic.at(col, row);
            if (!(p.r == p.g && p.g == p.b)) ++tinted;
            else if (p.r != 89 && p.r != 255) ++relief;
        }
    EXPECT_EQ(tinted, 0);
    EXPECT_GT(relief, 20000);
}

#ifdef GHOSTSCRIPT
// Contours and relief on PostScript, drawn by Ghostscript at one pixel per
// device unit (the square page sits at the top of the portrait page).
png_picture ghostscript_picture(const temp_folder& dir, const std::string& ps) {
    const std::string cmd = std::string(GHOSTSCRIPT) + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" +
                            std::to_string(600 / 6.375) + " -sOutputFile=" + (dir / "ps.png").string() + " " +
                            (dir / ps).string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return read_png((dir / "ps.png").string());
}

TEST(PlotOnPostScript, ContoursAndReliefShowWhereTheyDoOnScreen) {
    temp_folder dir;
    const auto c = run_plot(dir, "0\nn\n", gaussian, "contours.ps/vcps", "0.5 0.2\n\n");
    ASSERT_EQ(c.status, 0) << c.output;
    const auto pic = ghostscript_picture(dir, "contours.ps");
    const page_map m = page_map::from(c.output);
    // Black ink on white paper within two pixels of each circle, at angles
    // clear of the axes.
    for (const double level : {0.2, 0.5}) {
        for (int k = 0; k < 36; ++k) {
            if (k % 9 == 0) continue;
            const double a = k * M_PI / 18, rho = circle_radius(level);
            const double cx = m.col_of(rho * std::cos(a)), cy = m.row_of(rho * std::sin(a));
            bool found = false;
            for (int row = static_cast<int>(cy) - 2; row <= static_cast<int>(cy) + 2; ++row)
                for (int col = static_cast<int>(cx) - 2; col <= static_cast<int>(cx) + 2; ++col)
                    if (std::hypot(col - cx, row - cy) <= 2.0 && pic.at(col, row).r < 128) found = true;
            EXPECT_TRUE(found) << "level " << level << " angle " << k * 10;
        }
    }

    const auto s = run_plot(dir, "1\n\n\n\n\n\n\n", hill, "relief.ps/vcps");
    ASSERT_EQ(s.status, 0) << s.output;
    const auto relief = ghostscript_picture(dir, "relief.ps");
    int top_row = relief.height;
    for (int row = 0; row < relief.height; ++row)
        for (int col = 0; col < relief.width && top_row == relief.height; ++col)
            if (greenish(relief.at(col, row))) top_row = row;
    EXPECT_NEAR(top_row, relief_view().pixel(0.5, 0.5, 1.0).second, 4.0);
    EXPECT_EQ(relief.at(70, 300), (rgb{255, 255, 255})) << "white paper behind the relief";
}
#endif

TEST(PlotQuestions, WrongPlotTypesAreAskedAgainLineByLine) {
    temp_folder dir;
    // -1, 9 and "x" are refused; the blank answer means contours.
    const auto r = run_plot(dir, "-1\n9\nx\n\n\n\n\n", gaussian);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string prompt = " PLOT>  Type ?  : ";
    EXPECT_NE(r.output.find(menu + prompt + prompt + prompt + prompt + "\n  Minimum value"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("(def=10) : viewport"), std::string::npos) << "autoscaled contours";
}

TEST(PlotQuestions, AReliefNeedsTheWholeMap) {
    temp_folder dir;
    std::vector<std::string> part = gaussian;
    part.insert(part.end(), {"120", "101"});
    const auto r = run_plot(dir, "1\n0\n\n\n\n", part);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" PLOT>  Type ?  :  Sorry folks, SURFACE option needs N1=NX & N2=NY!\n\n PLOT>  Type ?  : \n"),
              std::string::npos)
        << r.output;
}

TEST(PlotQuestions, AGridWithoutExtentIsRefusedWithAMessage) {
    struct case_ {
        std::string type;
        std::vector<std::string> map;
    };
    for (const auto& c : {case_{"0", {"gauss", "1", "11", "-5", "5", "-5", "5"}},
                          case_{"1", {"gauss", "11", "1", "-5", "5", "-5", "5"}},
                          case_{"2", {"gauss", "11", "11", "2", "2", "-5", "5"}},
                          case_{"5", {"gauss", "11", "11", "-5", "5", "3", "3"}}}) {
        temp_folder dir;
        const auto r = run_plot(dir, c.type + "\n", c.map);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(" PLOT>  Type ?  :  Sorry, the map needs two or more distinct grid points along x and "
                                "along y!\nviewport"),
                  std::string::npos)
            << c.type << r.output;
    }
}

TEST(PlotQuestions, AFlatMapWithBlankRangesIsDrawnInOneColour) {
    temp_folder dir;
    const std::vector<std::string> flat{"flat", "21", "11", "-5", "5", "-2", "2"};
    const auto r = run_plot(dir, "2\n\n\nn\n", flat);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" >>  Zmin & Zmax for plot ? (def= 3.000E+00, 3.000E+00)  :  >>  Contrast"),
              std::string::npos)
        << r.output;
    const auto pic = read_png((dir / "map.png").string());
    const page_map m = page_map::from(r.output);
    // The range widened about the value: every point in the middle colour.
    for (const auto& [x, y] : {std::pair{-4.5, -1.5}, std::pair{0.0, 0.0}, std::pair{4.5, 1.5}}) {
        EXPECT_TRUE(shows_colour(pic.at(static_cast<int>(m.col_of(x)), static_cast<int>(m.row_of(y))).r, 119.5)) << x;
    }
    const auto s = run_plot(dir, "1\n\n\n\n\n\n\n", {"flat", "11", "11", "-5", "5", "-5", "5"});
    EXPECT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.output.find("(def= 3.000E+00, 3.000E+00)  :  0 255\n"), std::string::npos) << s.output;
}

}  // namespace
}  // namespace suite
