// The renderer's surfaces as a user sees them: the scene driver draws
// through the graphics library into PNG files, and every pixel is checked
// against the ray cast into the scene worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

}  // namespace
}  // namespace suite
