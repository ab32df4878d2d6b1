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
            const bool drawn = pattern_draws(level, i, j);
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
        const double x = g.world_x(col), y = g.world_y(row);
        const rgb p = pic.at(col, row);
        const bool in = r.depth(x, y).has_value();
        covered += in;
        if (in && is_grey(p)) {
            wrong += std::abs(grey_shade(p) - shade) > 0.015;
        } else if (in || !is_background(p)) {
            // Drawn where the ray misses, or the other way round: only for
            // pixels whose centre lies within a pixel of the outline.
            bool near = false;
            for (const double dx : {-0.05, 0.05})
                for (const double dy : {-0.05, 0.05}) near |= r.depth(x + dx, y + dy).has_value() != in;
            wrong += !near;
        }
    });
    EXPECT_GT(covered, 20000);
    EXPECT_LE(wrong, 4) << "only on the outline";
}

// A point's projection onto the picture plane.
void project(const vec3& p, double& x, double& y) {
    x = eye[0] + (p[0] - eye[0]) * eye[2] / (eye[2] - p[2]);
    y = eye[1] + (p[1] - eye[1]) * eye[2] / (eye[2] - p[2]);
}

flat_segment projected(const vec3& a, const vec3& b) {
    flat_segment s;
    project(a, s.x1, s.y1);
    project(b, s.x2, s.y2);
    return s;
}

// Lines are drawn smoothed: an inked pixel of a yellow line is one with
// much red and green and little blue in it.
bool yellow_ink(const rgb& p) { return p.r > 100 && p.g > 100 && p.b < 100; }

TEST(SurfacePictures, TextStrokesLieWhereTheProjectionPutsThem) {
    const png_picture pic = draw("text");
    const scene_grid g(pic);
    // The strokes as laid out in 3-D, projected here from the eye.
    std::vector<flat_segment> strokes;
    ASSERT_TRUE(text_strokes(eye, text_line, text_pivot, text_fjust, text_orient, text_size,
                             [&](const vec3& a, const vec3& b) { strokes.push_back(projected(a, b)); }));
    // Only the upper line: the line with escapes lies below y = 0.
    const auto c = check_ink(pic, g, strokes, [](const rgb& p) { return p.r > 100 && p.g > 100; },
                             [](double, double y) { return y > 0.0; });
    EXPECT_GT(c.ink, 500);
    EXPECT_EQ(c.astray, 0);
    EXPECT_EQ(c.missing, 0);
}

// The polygon where the slice plane cuts cube_box, worked out here: the
// crossings of the cube's edges, in order round their centre.
std::vector<vec3> slice_polygon() {
    const auto& c = cube_box.corners;
    std::vector<vec3> corners;
    for (int k = 0; k < 8; ++k) {
        vec3 p = c[0];
        for (std::size_t m = 0; m < 3; ++m)
            if (k & (1 << m))
                for (std::size_t q = 0; q < 3; ++q) p[q] += c[m + 1][q] - c[0][q];
        corners.push_back(p);
    }
    const auto side = [](const vec3& p) {
        return slice_normal[0] * (p[0] - slice_point[0]) + slice_normal[1] * (p[1] - slice_point[1]) +
               slice_normal[2] * (p[2] - slice_point[2]);
    };
    std::vector<vec3> cut;
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            if (__builtin_popcount(static_cast<unsigned>(a ^ b)) != 1) continue;  // not an edge
            const double sa = side(corners[static_cast<std::size_t>(a)]), sb = side(corners[static_cast<std::size_t>(b)]);
            if ((sa < 0) == (sb < 0)) continue;
            const double t = sa / (sa - sb);
            vec3 p;
            for (std::size_t q = 0; q < 3; ++q)
                p[q] = static_cast<float>(corners[static_cast<std::size_t>(a)][q] +
                                          t * (corners[static_cast<std::size_t>(b)][q] - corners[static_cast<std::size_t>(a)][q]));
            cut.push_back(p);
        }
    double cx = 0, cy = 0;
    for (const auto& p : cut) {
        double x, y;
        project(p, x, y);
        cx += x / static_cast<double>(cut.size());
        cy += y / static_cast<double>(cut.size());
    }
    std::sort(cut.begin(), cut.end(), [&](const vec3& p, const vec3& q) {
        double px, py, qx, qy;
        project(p, px, py);
        project(q, qx, qy);
        return std::atan2(py - cy, px - cx) < std::atan2(qy - cy, qx - cx);
    });
    return cut;
}

TEST(SurfacePictures, SlicesAndSectionsFillTheCutAndAreOutlinedOverThePicture) {
    const auto polygon = slice_polygon();
    ASSERT_EQ(polygon.size(), 4u);
    std::vector<flat_segment> edges;
    for (std::size_t k = 0; k < polygon.size(); ++k) edges.push_back(projected(polygon[k], polygon[(k + 1) % polygon.size()]));
    // Inside the outline by more than two pixels.
    const auto well_inside = [&](double x, double y) {
        const double pixel = 20.0 / 480;
        for (const auto& e : edges) {
            const double cross = (e.x2 - e.x1) * (y - e.y1) - (e.y2 - e.y1) * (x - e.x1);
            if (cross / std::hypot(e.x2 - e.x1, e.y2 - e.y1) < 2 * pixel) return false;
        }
        return true;
    };
    for (const std::string scene : {"slice", "section"}) {
        const png_picture pic = draw(scene);
        const scene_grid g(pic);
        const auto c = check_ink(pic, g, edges, yellow_ink);
        EXPECT_GT(c.ink, 400) << scene;
        EXPECT_EQ(c.astray, 0) << scene;
        EXPECT_EQ(c.missing, 0) << scene;
        // Inside: the slice shows the density x where the ray meets the
        // plane, the section its one flat shade.
        const double n[3] = {slice_normal[0], slice_normal[1], slice_normal[2]};
        const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const vec3& l = sphere_light;
        const double flat = std::max(0.0, -(n[0] * l[0] + n[1] * l[1] + n[2] * l[2]) / (nn * std::sqrt(3.0)));
        long inside = 0, wrong = 0;
        g.each([&](int col, int row) {
            const double x = g.world_x(col), y = g.world_y(row);
            if (!well_inside(x, y)) return;
            ++inside;
            const double d[3] = {x - eye[0], y - eye[1], -eye[2]};
            const double lambda = (n[0] * (slice_point[0] - eye[0]) + n[1] * (slice_point[1] - eye[1]) +
                                   n[2] * (slice_point[2] - eye[2])) / (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]);
            const double hit_x = eye[0] + lambda * d[0];
            const double shade = scene == "slice" ? std::clamp((hit_x - slice_dlow) / (slice_dhigh - slice_dlow), 0.0, 1.0) : flat;
            const rgb p = pic.at(col, row);
            wrong += !is_grey(p) || std::abs(grey_shade(p) - shade) > 0.015;
        });
        EXPECT_GT(inside, 30000) << scene;
        EXPECT_EQ(wrong, 0) << scene;
    }
}

TEST(SurfacePictures, AnEllipsoidCoversItsRaysShadedByItsNormalWithItsSectionsMarked) {
    const png_picture pic = draw("ellipsoid");
    const scene_grid g(pic);
    const vec3& c = ellipsoid_centre;
    const auto& a = ellipsoid_axes;
    long covered = 0, wrong = 0, lines = 0;
    g.each([&](int col, int row) {
        const double x = g.world_x(col), y = g.world_y(row);
        const double pixel = 20.0 / (g.nxp - 1);
        const rgb p = pic.at(col, row);
        const auto z = ellipsoid_depth(eye, c, a, x, y);
        if (z.has_value() == is_background(p)) {
            // Drawn where the ray misses, or the other way round: only for
            // pixels whose centre lies within a pixel of the outline.
            bool edge = false;
            for (const double dx : {-pixel, pixel})
                for (const double dy : {-pixel, pixel}) edge |= ellipsoid_depth(eye, c, a, x + dx, y + dy).has_value() != z.has_value();
            wrong += !edge;
            return;
        }
        if (!z) return;
        ++covered;
        // The surface point, its normal sum over axes of (d.a)/|a|^4 a, and
        // its angle to the nearest principal plane.
        const double lambda = 1.0 - *z / eye[2];
        const double d[3] = {x * lambda - c[0], y * lambda - c[1], *z - c[2]};
        const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        double nrm[3] = {0, 0, 0}, nearest = 90;
        for (const auto& axis : a) {
            const double len2 = static_cast<double>(axis[0]) * axis[0] + static_cast<double>(axis[1]) * axis[1] +
                                static_cast<double>(axis[2]) * axis[2];
            const double da = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2];
            for (std::size_t m = 0; m < 3; ++m) nrm[m] += da / (len2 * len2) * axis[m];
            nearest = std::min(nearest, std::asin(std::min(1.0, std::abs(da) / (dl * std::sqrt(len2)))) * 180 / M_PI);
        }
        if (std::abs(nearest - ellipsoid_line_angle) < 0.3) return;  // a line's edge
        if (nearest < ellipsoid_line_angle) {
            ++lines;
            wrong += !yellow_ink(p);
            return;
        }
        const vec3& l = sphere_light;
        const double nl = nrm[0] * l[0] + nrm[1] * l[1] + nrm[2] * l[2];
        const double shade = std::max(0.0, -nl / (std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]) * std::sqrt(3.0)));
        wrong += !is_grey(p) || std::abs(grey_shade(p) - shade) > 0.015;
    });
    EXPECT_GT(covered, 15000);
    EXPECT_GT(lines, 1000);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace suite
