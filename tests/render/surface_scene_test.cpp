// The renderer's surfaces as a user sees them: the scene driver draws
// through the graphics library into PNG files, and every pixel is checked
// against the ray cast into the scene worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "render/text3d.h"
#include "tests/render/png_image.h"
#include "tests/render/ray_cast.h"
#include "tests/render/scene_page.h"
#include "tests/render/scenes3d.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;
using namespace suite::scenes;

png_picture draw(const std::string& scene, int number = 0) {
    temp_folder dir;
    const auto r = run_program(driver_path("render3d_scene_driver"), {"scene.png/png", scene, std::to_string(number)},
                               "", dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    return read_png((dir / "scene.png").string());
}

bool is_background(const rgb& p) { return p == rgb{0, 0, 153}; }
bool is_grey(const rgb& p) { return p.r == p.g && p.g == p.b; }
bool is_red(const rgb& p) { return p.r >= 120 && p.g == 0 && p.b == 0; }
// The shade a grey pixel of the grey ramp shows.
double grey_shade(const rgb& p) { return p.r / 255.0; }

TEST(SurfacePictures, AnIsoSurfaceCoversTheRayCastSphereShadedByItsNormal) {
    const png_picture pic = draw("iso-sphere");
    const scene_grid g(pic);
    const sphere& s = inner_sphere;
    long inside = 0, wrong = 0, shaded = 0, misshaded = 0;
    g.each([&](int col, int row) {
        const double x = g.world_x(col), y = g.world_y(row);
        const rgb p = pic.at(col, row);
        const double r = ray_distance(eye, s.centre, x, y);
        if (r > s.radius + 0.03) {
            wrong += !is_background(p);
        } else if (r < s.radius - 0.05) {
            ++inside;
            wrong += !is_grey(p);
            if (r < 0.95 * s.radius) {
                ++shaded;
                misshaded += std::abs(grey_shade(p) - sphere_diffuse(eye, s.centre, s.radius, x, y, sphere_light)) > 0.035;
            }
        }
    });
    EXPECT_GT(inside, 20000);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(shaded, 15000);
    EXPECT_EQ(misshaded, 0);
}

TEST(SurfacePictures, ASurfaceCutByTheNearFaceOfTheBoxIsCappedThere) {
    const png_picture pic = draw("iso-cut");
    const scene_grid g(pic);
    const sphere& s = cut_sphere;
    // The cap: where the sphere reaches in front of the face z = -22, lit
    // by the cosine between (0, 0, 1) and the reversed light, 1/sqrt(3).
    long capped = 0, wrong = 0;
    g.each([&](int col, int row) {
        const double x = g.world_x(col), y = g.world_y(row);
        const auto z = sphere_depth(eye, s.centre, s.radius, x, y);
        if (!z || *z < -22.0 + 0.05) return;
        ++capped;
        const rgb p = pic.at(col, row);
        wrong += !is_grey(p) || std::abs(grey_shade(p) - 1.0 / std::sqrt(3.0)) > 0.015;
    });
    EXPECT_GT(capped, 15000);
    EXPECT_EQ(wrong, 0);
}

TEST(SurfacePictures, ATransparentSurfaceShowsTheBallInsideItThroughItsPattern) {
    const sphere& s = inner_sphere;
    for (const int level : {1, 2, 3}) {
        const png_picture pic = draw("iso-transparent", level);
        const scene_grid g(pic);
        long over_ball = 0, wrong = 0, left_out = 0;
        g.each([&](int col, int row) {
            const double x = g.world_x(col), y = g.world_y(row);
            if (ray_distance(eye, s.centre, x, y) > 3.0 - 0.05) return;  // only where the ball is seen
            ++over_ball;
            const int i = g.frame_i(col), j = g.frame_j(row);
            const bool drawn = level == 1 ? (i % 2 == 1 || j % 2 == 1) : level == 2 ? (i + j) % 2 == 0 : (i % 2 == 0 && j % 2 == 0);
            const rgb p = pic.at(col, row);
            left_out += !drawn;
            wrong += drawn ? !is_grey(p) : !is_red(p);
        });
        EXPECT_GT(over_ball, 5000) << level;
        EXPECT_EQ(wrong, 0) << "level " << level;
        EXPECT_NEAR(static_cast<double>(left_out) / static_cast<double>(over_ball), level * 0.25, 0.01) << level;
    }
}

TEST(SurfacePictures, AReliefOfLinearValuesIsItsPlaneShadedByItsNormal) {
    const png_picture pic = draw("relief");
    const scene_grid g(pic);
    const linear_relief& r = turned_relief;
    const d3 n = r.normal();
    const vec3& l = relief_light;
    const d3 light{l[0], l[1], l[2]};
    const double shade = std::max(0.0, -dot(n, light) / std::sqrt(dot(light, light)));
    long covered = 0, wrong = 0;
    g.each([&](int col, int row) {
        const rgb p = pic.at(col, row);
        if (!r.depth(g.world_x(col), g.world_y(row))) {
            // Pixels whose centre lies within a pixel of the outline may go
            // either way.
            bool near = false;
            for (const double dx : {-0.05, 0.05})
                for (const double dy : {-0.05, 0.05}) near |= r.depth(g.world_x(col) + dx, g.world_y(row) + dy).has_value();
            wrong += !near && !is_background(p);
            return;
        }
        ++covered;
        wrong += !is_grey(p) || std::abs(grey_shade(p) - shade) > 0.015;
    });
    EXPECT_GT(covered, 20000);
    EXPECT_LE(wrong, 4) << "only on the outline";
}

TEST(SurfacePictures, TextStrokesLieWhereTheProjectionPutsThem) {
    const png_picture pic = draw("text");
    const scene_grid g(pic);
    // The strokes as laid out in 3-D, projected here from the eye.
    struct flat_segment {
        double x1, y1, x2, y2;
    };
    std::vector<flat_segment> strokes;
    const auto project = [](const vec3& p, double& x, double& y) {
        x = eye[0] + (p[0] - eye[0]) * eye[2] / (eye[2] - p[2]);
        y = eye[1] + (p[1] - eye[1]) * eye[2] / (eye[2] - p[2]);
    };
    ASSERT_TRUE(text_strokes(eye, text_line, text_pivot, text_fjust, text_orient, text_size, [&](const vec3& a, const vec3& b) {
        flat_segment s;
        project(a, s.x1, s.y1);
        project(b, s.x2, s.y2);
        strokes.push_back(s);
    }));
    const double pixel = 20.0 / (g.nxp - 1);
    const auto distance = [](const flat_segment& s, double x, double y) {
        const double vx = s.x2 - s.x1, vy = s.y2 - s.y1;
        const double t = std::clamp(((x - s.x1) * vx + (y - s.y1) * vy) / (vx * vx + vy * vy + 1e-30), 0.0, 1.0);
        return std::hypot(x - s.x1 - t * vx, y - s.y1 - t * vy);
    };
    // Lines are drawn smoothed: an inked pixel is one with much red in it
    // (the background has none).
    const auto yellow = [](const rgb& p) { return p.r > 100 && p.g > 100; };
    // Every yellow pixel of the upper line lies on a stroke.
    long ink = 0, astray = 0;
    g.each([&](int col, int row) {
        const double y = g.world_y(row);
        if (!yellow(pic.at(col, row)) || y < 0.0) return;
        ++ink;
        double nearest = 1e9;
        for (const auto& s : strokes) nearest = std::min(nearest, distance(s, g.world_x(col), y));
        astray += nearest > 1.5 * pixel;
    });
    EXPECT_GT(ink, 500);
    EXPECT_EQ(astray, 0);
    // Every stroke's ends and middle are inked.
    long missing = 0;
    for (const auto& s : strokes)
        for (const double t : {0.0, 0.5, 1.0}) {
            const double x = s.x1 + t * (s.x2 - s.x1), y = s.y1 + t * (s.y2 - s.y1);
            bool found = false;
            const int c0 = static_cast<int>(std::lround(g.col_of(x))), r0 = static_cast<int>(std::lround(g.row_of(y)));
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr) found |= yellow(pic.at(c0 + dc, r0 + dr));
            missing += !found;
        }
    EXPECT_EQ(missing, 0);
}

}  // namespace
}  // namespace suite
