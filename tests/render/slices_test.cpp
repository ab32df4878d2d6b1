// Slices and sections against rays cast into the plane here: a pixel is
// covered when its ray meets the plane inside the box, and a slice of a
// density that grows along x takes its colour from the x of that point.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "render/slices.h"
#include "tests/render/frame_fixture.h"
#include "tests/render/ray_cast.h"
#include "tests/render/scenes3d.h"

namespace suite {
namespace {

using namespace suite::testing;
using scenes::eye;
using scenes::grid_box;

// Where the ray through (x, y) meets the plane, and whether that point
// lies inside the box (with its coordinates along the box edges, 0 to 1).
struct hit {
    double p[3];
    bool inside;
    double depth() const { return p[2]; }
};
std::optional<hit> ray_plane(const box_corners& box, const vec3& normal, const vec3& point, double x, double y) {
    const double d[3] = {x - eye[0], y - eye[1], -eye[2]};
    const double nd = normal[0] * d[0] + normal[1] * d[1] + normal[2] * d[2];
    if (nd == 0) return std::nullopt;
    const double lambda = (normal[0] * (point[0] - eye[0]) + normal[1] * (point[1] - eye[1]) + normal[2] * (point[2] - eye[2])) / nd;
    hit h{{eye[0] + lambda * d[0], eye[1] + lambda * d[1], eye[2] + lambda * d[2]}, true};
    // Coordinates along the box edges by Cramer's rule.
    double e[3][3], r[3];
    for (int m = 0; m < 3; ++m) {
        r[m] = h.p[m] - box[0][static_cast<std::size_t>(m)];
        for (int k = 0; k < 3; ++k) e[k][m] = box[static_cast<std::size_t>(k + 1)][static_cast<std::size_t>(m)] - box[0][static_cast<std::size_t>(m)];
    }
    const auto det = [](const double (&a)[3], const double (&b)[3], const double (&c)[3]) {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    };
    const double all = det(e[0], e[1], e[2]);
    for (const double t : {det(r, e[1], e[2]) / all, det(e[0], r, e[2]) / all, det(e[0], e[1], r) / all})
        h.inside = h.inside && t >= -1e-9 && t <= 1 + 1e-9;
    return h;
}

// A skewed box and planes through it: oblique, parallel to a face, through
// a corner (where three edges give the same point), and through two
// opposite edges of the box.
const box_corners skewed{{{-6, -5, -40}, {6, -4, -40}, {-4, 6, -39}, {-5, -6, -26}}};
struct plane_case {
    const char* what;
    vec3 normal, point;
};
const plane_case planes[] = {
    {"oblique", {0.3f, -0.4f, 1.0f}, {0.5f, 0.2f, -33.0f}},
    {"parallel to a face", {0, 0, 1}, {0, 0, -35.0f}},
    {"through a corner", {1, 1, 1}, {6, -4, -40}},
    {"through two opposite edges", {-141, 195, 24}, {-6, -5, -40}},
};

TEST(Slice, EachPixelTakesTheDensityWhereItsRayMeetsThePlaneInsideTheBox) {
    const grid_box box{skewed, 8, 9, 10};
    const auto dens = box.sample([](const vec3& p) { return p[0]; });
    for (const auto& c : planes) {
        test_frame f(201, 201, -10, 10, -10, 10);
        sbslic(f.b, eye, skewed, dens, 8, 9, 10, -4.0f, 4.0f, 20, 120, c.normal, c.point, -1);
        long covered = 0, wrong = 0, off = 0;
        for (int j = 1; j <= 201; ++j)
            for (int i = 1; i <= 201; ++i) {
                const auto h = ray_plane(skewed, c.normal, c.point, f.x_of(i), f.y_of(j));
                const bool in = h && h->inside;
                covered += in;
                if (in != f.written(i, j)) {
                    ++wrong;
                    continue;
                }
                if (!in) continue;
                // Densities beyond -4..4 take the ends of the ramp.
                const double shade = std::clamp((h->p[0] + 4.0) / 8.0, 1e-5, 0.99999);
                off += std::abs(f.depth(i, j) - h->depth()) > 2e-3 || std::abs(f.colour(i, j) - (20 + 100 * shade)) > 1e-2;
            }
        EXPECT_GT(covered, 1000) << c.what;
        EXPECT_LE(wrong, 6) << c.what;
        EXPECT_EQ(off, 0) << c.what;
        EXPECT_TRUE(f.b.outlines.empty());
    }
}

TEST(Slice, AskedForItsOutlineKeepsItForAfterTheFrameIsSent) {
    const grid_box box{skewed, 4, 4, 4};
    const auto dens = box.sample([](const vec3& p) { return p[0]; });
    test_frame f(101, 101, -10, 10, -10, 10);
    sbslic(f.b, eye, skewed, dens, 4, 4, 4, -4.0f, 4.0f, 20, 120, {0, 0, 1}, {0, 0, -35.0f}, 3);
    // A plane parallel to the face through the origin corner cuts the four
    // edges along the third axis: a closed loop of four lines.
    ASSERT_EQ(f.b.outlines.size(), 4u);
    std::set<std::array<float, 3>> ends;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& l = f.b.outlines[k];
        EXPECT_EQ(l.colour, 3);
        EXPECT_EQ(l.frame, 1);
        EXPECT_NEAR(l.end1[2], -35.0f, 1e-4);
        EXPECT_EQ(l.end2, f.b.outlines[(k + 1) % 4].end1);
        ends.insert(l.end1);
    }
    EXPECT_EQ(ends.size(), 4u);
}

TEST(Slice, DrawsNothingWhenThePlaneMissesTheBoxOrReachesThePicturePlane) {
    const grid_box box{skewed, 4, 4, 4};
    const auto dens = box.sample([](const vec3& p) { return p[0]; });
    const box_corners reaching{{{-6, -5, -40}, {6, -4, -40}, {-4, 6, -39}, {-5, -6, 10}}};
    struct case_ {
        const char* what;
        box_corners box;
        vec3 normal, point;
        float dhigh;
    };
    for (const auto& c : {case_{"missing the box", skewed, {0, 0, 1}, {0, 0, -10}, 4.0f},
                          case_{"touching an edge only", skewed, {0, 0, 1}, {0, 0, -40}, 4.0f},
                          case_{"cut in front of the picture plane", reaching, {1, 0, 0}, {0, 0, 0}, 4.0f},
                          case_{"no density range", skewed, {0, 0, 1}, {0, 0, -35}, -4.0f}}) {
        test_frame f(101, 101, -10, 10, -10, 10);
        sbslic(f.b, eye, c.box, dens, 4, 4, 4, -4.0f, c.dhigh, 20, 120, c.normal, c.point, 3);
        EXPECT_EQ(compare_pixels(f, [](float, float) { return false; }).wrong, 0) << c.what;
        EXPECT_TRUE(f.b.outlines.empty()) << c.what;
    }
}

TEST(Section, CoversThePlaneInsideTheBoxFlatShadedOpaqueOrThroughItsPattern) {
    for (const auto& c : planes) {
        test_frame opaque(201, 201, -10, 10, -10, 10, 5.0f);
        const vec3 light{0.2f, 0.1f, -1.0f};
        sbcpln(opaque.b, eye, skewed, 20, 120, light, c.normal, c.point, -1, 0);
        // One shade: the cosine between the plane's normal facing the eye
        // and the reversed light.
        const double nl = c.normal[0] * light[0] + c.normal[1] * light[1] + c.normal[2] * light[2];
        const double nn = std::sqrt(static_cast<double>(c.normal[0]) * c.normal[0] + c.normal[1] * c.normal[1] + c.normal[2] * c.normal[2]);
        const double ll = std::sqrt(0.04 + 0.01 + 1.0);
        const double to_eye = c.normal[0] * (eye[0] - c.point[0]) + c.normal[1] * (eye[1] - c.point[1]) + c.normal[2] * (eye[2] - c.point[2]);
        const double facing = to_eye > 0 ? 1 : -1;
        const double shade = std::max(0.0, -facing * nl / (nn * ll));
        long covered = 0, wrong = 0, off = 0;
        for (int j = 1; j <= 201; ++j)
            for (int i = 1; i <= 201; ++i) {
                const auto h = ray_plane(skewed, c.normal, c.point, opaque.x_of(i), opaque.y_of(j));
                const bool in = h && h->inside;
                covered += in;
                if (in != opaque.written(i, j)) ++wrong;
                else if (in) off += std::abs(opaque.colour(i, j) - (20 + 100 * shade)) > 1e-3 || std::abs(opaque.depth(i, j) - h->depth()) > 2e-3;
            }
        EXPECT_LE(wrong, 6) << c.what;
        EXPECT_EQ(off, 0) << c.what;
        for (const int level : {1, 2, 3}) {
            test_frame f(201, 201, -10, 10, -10, 10, 5.0f);
            sbcpln(f.b, eye, skewed, 20, 120, light, c.normal, c.point, -1, level == 3 ? 9 : level);
            long astray = 0;
            for (int j = 1; j <= 201; ++j)
                for (int i = 1; i <= 201; ++i) {
                    const bool drawn = pattern_draws(level, i, j);
                    astray += f.colour(i, j) != (drawn ? opaque.colour(i, j) : 5.0f);
                }
            EXPECT_EQ(astray, 0) << c.what << " level " << level;
        }
    }
}

TEST(BoxCut, APlaneThroughACornerGivesThatCornerOnce) {
    const dvec3 n{1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
    // Through the origin corner only: three edges meet there, nothing else.
    const box_cut corner = cut_box(skewed, n, {-6, -5, -40});
    EXPECT_EQ(corner.count, 1);
    // Through the far ends of the three edges: a triangle of distinct points.
    const box_corners cube{{{0, 0, -40}, {2, 0, -40}, {0, 2, -40}, {0, 0, -38}}};
    const box_cut tri = cut_box(cube, n, {2, 0, -40});
    ASSERT_EQ(tri.count, 3);
    const std::set<std::array<double, 3>> points(tri.points.begin(), tri.points.begin() + 3);
    const std::set<std::array<double, 3>> want{{2, 0, -40}, {0, 2, -40}, {0, 0, -38}};
    ASSERT_EQ(points.size(), 3u);
    for (const auto& w : want) {
        bool found = false;
        for (const auto& p : points) found |= std::abs(p[0] - w[0]) + std::abs(p[1] - w[1]) + std::abs(p[2] - w[2]) < 1e-9;
        EXPECT_TRUE(found);
    }
}

}  // namespace
}  // namespace suite
