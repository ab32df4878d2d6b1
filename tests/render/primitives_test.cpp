// The opaque primitives against plain geometry: every pixel of a frame is
// checked by casting its own ray, independently of the renderer's scan
// conversion and outline formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "render/primitives.h"
#include "tests/render/frame_fixture.h"
#include "tests/render/ray_cast.h"

namespace suite {
namespace {

using testing::compare_pixels;
using testing::sphere_depth;
using testing::test_frame;

// Pixels that must be written (inside `surely`) and pixels that must not
// (outside `maybe`); facetted shapes leave a band between the two.
struct band_count {
    // inside counts pixels the `surely` test accepts, missing those of them left unwritten, and
    // extra the written pixels the `maybe` test rejects; a pixel passing `maybe` but not `surely`
    // is never counted.
    long inside = 0, missing = 0, extra = 0;
};
// Walks every frame pixel from (1, 1) to (nxp, nyp) and tests its picture-plane point from
// x_of/y_of; the callers' margins keep `surely` within `maybe`, leaving a band where facet edges
// may fall either way.
template <class Surely, class Maybe>
band_count compare_band(const test_frame& f, Surely&& surely, Maybe&& maybe) {
    band_count c;
    for (int j = 1; j <= f.b.nyp; ++j)
        for (int i = 1; i <= f.b.nxp; ++i) {
            const float x = f.x_of(i), y = f.y_of(j);
            if (surely(x, y)) ++c.inside, c.missing += f.written(i, j) ? 0 : 1;
            if (!maybe(x, y)) c.extra += f.written(i, j) ? 1 : 0;
        }
    return c;
}

// The eye sits on the z axis 100 units in front of the picture plane z = 0, so a point at depth z
// projects by the factor 100/(100 - z); at z = -50 that is 2/3, as the helpers and expected radii
// below assume.
const vec3 eye{0.0f, 0.0f, 100.0f};
const vec3 towards_scene{0.0f, 0.0f, -1.0f};  // light travelling away from the eye

TEST(Sphere, CoversExactlyThePixelsWhoseRaysMeetIt) {
    struct case_ {
        vec3 centre;
        float radius;
    };
    for (const auto& c : {case_{{0, 0, -50}, 10}, case_{{12, -7, -40}, 6}, case_{{-19, 3, -30}, 5}}) {
        // 201 by 161 pixels over 40 by 32 units puts pixels 0.2 apart; the first sphere's outline,
        // radius about 6.68, covers some 3,500 of them, so at most 2 disagreeing pixels leaves
        // room only for rounding on the rim.
        test_frame f(201, 161, -20, 20, -16, 16);
        float x0 = 0, y0 = 0, r0 = 0;
        // 16 and 31 are the ends of the colour ramp, as the shading test below checks; the outline
        // outputs are not looked at here.
        sbball(f.b, eye, c.centre, c.radius, 16, 31, towards_scene, false, x0, y0, r0);
        const auto count = compare_pixels(f, [&](float x, float y) { return sphere_depth(eye, c.centre, c.radius, x, y).has_value(); });
        EXPECT_GT(count.expected, 200);
        EXPECT_LE(count.wrong, 2) << "centre x " << c.centre[0];
        // The stored depth is the sphere's nearest surface.
        for (int j = 1; j <= f.b.nyp; j += 7)
            for (int i = 1; i <= f.b.nxp; i += 7) {
                // Every seventh pixel each way is sampled; unwritten ones carry no depth to check.
                if (!f.written(i, j)) continue;
                const auto z = sphere_depth(eye, c.centre, c.radius, f.x_of(i), f.y_of(j));
                // A rim pixel may be written while its own ray just misses, which the count above
                // already allowed for, so only rays that hit are compared.
                if (z) {
                    EXPECT_NEAR(f.depth(i, j), *z, 2e-3);
                }
            }
    }
}

TEST(Sphere, ReturnsTheCentreAndSizeOfItsOutline) {
    {
        // On the axis the outline is a circle of radius R*ez/sqrt(d^2 - R^2).
        test_frame f(201, 201, -20, 20, -20, 20);
        // The outputs start at 9 so the zeros expected below must come from sbball.
        float x0 = 9, y0 = 9, r0 = 9;
        sbball(f.b, eye, {0, 0, -50}, 10, 16, 31, towards_scene, false, x0, y0, r0);
        EXPECT_NEAR(x0, 0.0, 1e-5);
        EXPECT_NEAR(y0, 0.0, 1e-5);
        // Worked: the centre is 150 from the eye, R = 10 and ez = 100, giving 1000/sqrt(22400) ≈
        // 6.68.
        EXPECT_NEAR(r0, 10.0 * 100.0 / std::sqrt(150.0 * 150.0 - 100.0), 1e-4);
    }
    {
        // Off the axis: the centre of the painted ellipse and the radius of
        // a circle of its area.
        test_frame f(401, 401, -20, 20, -20, 20);
        // 401 pixels over 40 units are 0.1 apart, fine enough for the centroid and area below.
        float x0 = 0, y0 = 0, r0 = 0;
        sbball(f.b, eye, {14, 9, -20}, 4, 16, 31, towards_scene, false, x0, y0, r0);
        double sx = 0, sy = 0;
        long n = 0;
        // Sums the picture coordinates of every written pixel, giving the painted ellipse's
        // centroid and its pixel count n.
        for (int j = 1; j <= f.b.nyp; ++j)
            for (int i = 1; i <= f.b.nxp; ++i)
                if (f.written(i, j)) sx += f.x_of(i), sy += f.y_of(j), ++n;
        const double pixel = 40.0 / 400.0;
        EXPECT_NEAR(x0, sx / n, pixel / 2);
        EXPECT_NEAR(y0, sy / n, pixel / 2);
        // A circle covering n pixels of 0.1 by 0.1 has radius sqrt(n/pi) times 0.1; 1% of r0 is
        // allowed.
        EXPECT_NEAR(r0, std::sqrt(n / M_PI) * pixel, 0.01 * r0);
    }
}

TEST(Sphere, MustLieWhollyBehindThePictureAndPartlyInIt) {
    test_frame f(101, 101, -10, 10, -10, 10);
    // The outputs start at 123 so an unchanged value shows sbball returned without setting them.
    float x0 = 123, y0 = 123, r0 = 123;
    // Centre -9.9 with radius 10 reaches z = 0.1, in front of the picture plane.
    sbball(f.b, eye, {0, 0, -9.9f}, 10, 16, 31, towards_scene, false, x0, y0, r0);
    EXPECT_EQ(compare_pixels(f, [](float, float) { return false; }).wrong, 0) << "crossing the plane: nothing";
    EXPECT_EQ(x0, 123);
    // Projected, the centre lies at 40*100/120 ≈ 33.3 with a radius under 2, far right of the
    // window's -10..10.
    sbball(f.b, eye, {40, 0, -20}, 2, 16, 31, towards_scene, false, x0, y0, r0);
    EXPECT_EQ(x0, 123) << "wholly outside the picture: nothing returned";
    sbball(f.b, {0, 0, 0}, {0, 0, -20}, 2, 16, 31, towards_scene, false, x0, y0, r0);
    EXPECT_EQ(x0, 123) << "an eye on the picture plane sees nothing";
    // Nothing has been drawn yet, so this sphere, whose front point is exactly z = 0, is alone;
    // pixel 51 lies at x = 0 on its axis.
    sbball(f.b, eye, {0, 0, -10}, 10, 16, 31, towards_scene, false, x0, y0, r0);
    EXPECT_TRUE(f.written(51, 51)) << "touching the plane is drawn";
    EXPECT_NEAR(f.depth(51, 51), 0.0, 1e-3);
}

TEST(Sphere, PaintsTheFirstColumnWhenItStartsLessThanAPixelLeftOfTheWindow) {
    test_frame f(101, 101, -10, 10, -10, 10);
    float x0, y0, r0;
    // The outline's left edge falls 0.1 pixel left of pixel 1's centre.
    const float cx = -10.0f - 0.02f + 3.0f;
    // cx = -7.02 with the eye straight above the centre 200 away, so the outline radius is
    // 6*100/sqrt(40000 - 36) ≈ 3.001 and its left edge lands near -10.02, while pixel 1's centre
    // is -10 with pixels 0.2 apart.
    sbball(f.b, {cx, 0, 100}, {cx, 0, -100}, 6, 16, 16, towards_scene, false, x0, y0, r0);
    EXPECT_TRUE(f.written(1, 51));
    const auto count = compare_pixels(f, [&](float x, float y) { return sphere_depth({cx, 0, 100}, {cx, 0, -100}, 6, x, y).has_value(); });
    EXPECT_LE(count.wrong, 2);
}

TEST(Sphere, ShadesFromTheRampAndDrawsFlatWithOneIndex) {
    test_frame f(101, 101, -10, 10, -10, 10);
    float x0, y0, r0;
    // Light travelling into the scene: the point facing the eye is fully
    // lit, the rim faces across the light.
    sbball(f.b, eye, {0, 0, -50}, 10, 16, 31, towards_scene, false, x0, y0, r0);
    // With the light straight into the scene the front point's normal points back along it, so it
    // takes the ramp's last index, 31.
    EXPECT_NEAR(f.colour(51, 51), 31.0, 0.01);
    float darkest = 99;
    for (int i = 1; i <= 101; ++i)
        if (f.written(i, 51)) darkest = std::min(darkest, f.colour(i, 51));
    // Rim pixels must fall in the lower part of the ramp, below 16 + 0.35*15 = 21.25.
    EXPECT_LT(darkest, 16.0 + 0.35 * 15);
    // Highlight: the mirrored light returns to the eye at the front point.
    test_frame g(101, 101, -10, 10, -10, 10);
    // With the flag set, on ramp 40..60, the front point reaches the top index 60.
    sbball(g.b, eye, {0, 0, -50}, 10, 40, 60, towards_scene, true, x0, y0, r0);
    EXPECT_NEAR(g.colour(51, 51), 60.0, 0.01);
    // One index: flat colour with the sphere's depth.
    test_frame h(101, 101, -10, 10, -10, 10, 5.0f);
    // Ramp 20..20 has one index and the frame's last argument, 5, is what unwritten pixels read as
    // colour, so each pixel must be exactly 20 or 5.
    sbball(h.b, eye, {0, 0, -50}, 10, 20, 20, towards_scene, false, x0, y0, r0);
    for (int j = 1; j <= 101; ++j)
        for (int i = 1; i <= 101; ++i) EXPECT_EQ(h.colour(i, j), h.written(i, j) ? 20.0f : 5.0f);
    // -40 is the front surface: centre -50 plus radius 10.
    EXPECT_NEAR(h.depth(51, 51), -40.0, 1e-3);
}

TEST(Sphere, TheNearerSurfaceWins) {
    test_frame f(101, 101, -10, 10, -10, 10);
    float x0, y0, r0;
    // The near sphere is drawn first, so at x = 0 the far one must lose the depth test rather than
    // paint over it; pixel 80 (x = 5.8) is outside the near outline, radius about 3.85, but inside
    // the far one, which reaches about 1.25 + 5.0 = 6.26.
    sbball(f.b, eye, {0, 0, -30}, 5, 20, 20, towards_scene, false, x0, y0, r0);
    sbball(f.b, eye, {2, 0, -60}, 8, 40, 40, towards_scene, false, x0, y0, r0);
    EXPECT_EQ(f.colour(51, 51), 20.0f);
    EXPECT_EQ(f.colour(80, 51), 40.0f);
}

// Point-in-convex-polygon for the projected vertices.
bool inside_projection(const std::vector<vec3>& v, float x, float y) {
    // Projects each vertex as the eye at (0, 0, 100) sees it and takes the sign of each edge's
    // cross product with the point; one common sign means inside, for either winding.
    int sign = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        const vec3& p = v[k];
        const vec3& q = v[(k + 1) % v.size()];
        const double px = p[0] * 100.0 / (100.0 - p[2]), py = p[1] * 100.0 / (100.0 - p[2]);
        const double qx = q[0] * 100.0 / (100.0 - q[2]), qy = q[1] * 100.0 / (100.0 - q[2]);
        const double c = (qx - px) * (y - py) - (qy - py) * (x - px);
        // A zero product counts as negative, so a point exactly on an edge is inside only for the
        // winding whose other products are negative too.
        const int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

// Depth where the ray through (x, y) meets the polygon's plane.
double plane_depth(const std::vector<vec3>& v, float x, float y) {
    // The normal is the cross product of the first two edges from vertex 0, so those three
    // vertices must not be collinear.
    const double u[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const double w[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    // The ray leaves the eye (0, 0, 100) with direction (x, y, -100), reaching the picture plane
    // at lambda = 1.
    const double d[3] = {x - 0.0, y - 0.0, -100.0};
    const double lambda = (n[0] * (v[0][0] - 0) + n[1] * (v[0][1] - 0) + n[2] * (v[0][2] - 100.0)) /
                          (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]);
    // lambda solves n.(eye + lambda*d - v0) = 0, and z = 100 - 100*lambda.
    return 100.0 * (1.0 - lambda);
}

TEST(Polygon, FillsThePixelsInsideItsProjectionAtThePlanesDepth) {
    // A wide one, a tall one, a tilted
    // triangle, one crossing the frame's left edge and a 400-gon.
    // Vertices on the tilted plane z = -45 + 0.3x - 0.2y.
    const auto on_plane = [](float x, float y) { return vec3{x, y, -45.0f + 0.3f * x - 0.2f * y}; };
    std::vector<std::vector<vec3>> polygons = {
        {on_plane(-17.3f, -4.1f), on_plane(15.2f, -6.3f), on_plane(16.1f, 3.7f), on_plane(-12.2f, 5.9f)},
        {on_plane(-3.1f, -14.2f), on_plane(4.3f, -13.7f), on_plane(2.2f, 15.1f), on_plane(-4.4f, 12.6f)},
        {{-8.3f, -9.1f, -20}, {9.7f, -2.2f, -70}, {-1.1f, 11.3f, -35}},
        {on_plane(-30.3f, -5.1f), on_plane(-5.2f, -5.3f), on_plane(-5.1f, 5.7f), on_plane(-30.2f, 5.9f)},
    };
    // A 400-gon of radius 7.3 about (2.1, -1.3) at z = -30; the next test shows 401 vertices are
    // not drawn.
    std::vector<vec3> circle;
    for (int k = 0; k < 400; ++k) {
        const double a = 2 * M_PI * k / 400;
        circle.push_back({static_cast<float>(7.3 * std::cos(a) + 2.1), static_cast<float>(7.3 * std::sin(a) - 1.3), -30.0f});
    }
    polygons.push_back(circle);
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        // 161 by 121 pixels over 40 by 30 units puts pixels 0.25 apart.
        test_frame f(161, 121, -20, 20, -15, 15);
        // Ramp 16..16 gives one flat index; only coverage and depth are checked.
        sbplan(f.b, eye, polygons[p], 16, 16, towards_scene);
        const auto count = compare_pixels(f, [&](float x, float y) { return inside_projection(polygons[p], x, y); });
        EXPECT_GT(count.expected, 100) << "polygon " << p;
        EXPECT_LE(count.wrong, 2) << "polygon " << p;
        for (int j = 1; j <= f.b.nyp; j += 3)
            for (int i = 1; i <= f.b.nxp; i += 3)
                if (f.written(i, j)) {
                    // Every third pixel each way; the expected depth is plane_depth's ray-plane
                    // intersection.
                    EXPECT_NEAR(f.depth(i, j), plane_depth(polygons[p], f.x_of(i), f.y_of(j)), 2e-3);
                }
    }
}

TEST(Polygon, DrawsNothingForBadGeometry) {
    // 401 vertices, one more than the 400-gon drawn in the previous test.
    std::vector<vec3> many;
    for (int k = 0; k < 401; ++k) {
        const double a = 2 * M_PI * k / 401;
        many.push_back({static_cast<float>(5 * std::cos(a)), static_cast<float>(5 * std::sin(a)), -30.0f});
    }
    // One vertex lies on the picture plane z = 0.
    const std::vector<vec3> touching = {{-5, -5, -30}, {5, -5, -30}, {5, 5, 0}, {-5, 5, -30}};
    const std::vector<vec3> two = {{-5, -5, -30}, {5, -5, -30}};
    const std::vector<vec3> square = {{-5, -5, -30}, {5, -5, -30}, {5, 5, -30}, {-5, 5, -30}};
    test_frame f(101, 101, -10, 10, -10, 10);
    sbplan(f.b, eye, many, 16, 16, towards_scene);
    sbplan(f.b, eye, touching, 16, 16, towards_scene);
    sbplan(f.b, eye, two, 16, 16, towards_scene);
    // An eye only 1e-11 from the picture plane.
    sbplan(f.b, {0, 0, 1e-11f}, square, 16, 16, towards_scene);
    // All four calls share one frame, which must stay wholly unwritten.
    EXPECT_EQ(compare_pixels(f, [](float, float) { return false; }).wrong, 0);
}

TEST(Polygon, OneShadeFacingTheEyeWhicheverWayRoundItIsGiven) {
    const std::vector<vec3> square = {{-5, -5, -30}, {5, -5, -30}, {5, 5, -30}, {-5, 5, -30}};
    // The same square with its winding reversed, which must not change the shade.
    const std::vector<vec3> reversed(square.rbegin(), square.rend());
    struct case_ {
        vec3 light;
        float colour;
    };
    // Light travelling into the face lights it fully; along the face or
    // from behind it, not at all; at 60 degrees, by cos 60.
    for (const auto& c : {case_{{0, 0, -2}, 31}, case_{{1, 0, 0}, 16}, case_{{0, 0, 1}, 16},
                          case_{{static_cast<float>(std::sqrt(3.0)), 0, -1}, 16 + 0.5f * 15}}) {
        // (0,0,-2) travels into the face and gives the top index 31 whatever its length; (1,0,0)
        // along the face and (0,0,1) from behind give 16; (√3,0,-1) meets the reversed normal at
        // 60 degrees, giving 16 + 0.5*15 = 23.5.
        for (const auto* v : {&square, &reversed}) {
            test_frame f(101, 101, -10, 10, -10, 10);
            sbplan(f.b, eye, *v, 16, 31, c.light);
            EXPECT_NEAR(f.colour(51, 51), c.colour, 1e-4);
        }
    }
}

TEST(Rod, SeenAlongItsAxisShowsOnlyItsNearCap) {
    const vec3 near_end{0, 0, -50}, far_end{0, 0, -80};
    test_frame capped(101, 101, -10, 10, -10, 10);
    // After the radius come the ramp 16..16, the light, 24 facets and the flag that is true here
    // and false in `open` below.
    sbrod(capped.b, eye, far_end, near_end, 5, 16, 16, towards_scene, 24, true);
    // The cap: a 24-gon of radius 5 at z = -50.
    const double r = 5.0 * 100.0 / 150.0;
    EXPECT_TRUE(capped.written(51, 51));
    EXPECT_NEAR(capped.depth(51, 51), -50.0, 1e-3);
    // `surely` is the 24-gon's inscribed circle, r*cos(pi/24) ≈ 3.30, less 0.1; `maybe` is its
    // circumscribed circle plus 0.1, half a 0.2-wide pixel.
    const auto count = compare_band(
        capped, [&](float x, float y) { return std::hypot(x, y) < r * std::cos(M_PI / 24) - 0.1; },
        [&](float x, float y) { return std::hypot(x, y) < r + 0.1; });
    EXPECT_GT(count.inside, 500);
    EXPECT_EQ(count.missing, 0) << "everything inside the cap's inscribed circle";
    EXPECT_EQ(count.extra, 0) << "nothing beyond its corners";
    test_frame open(101, 101, -10, 10, -10, 10);
    // Without the flag only side facets remain, each seen edge-on along the axis.
    sbrod(open.b, eye, far_end, near_end, 5, 16, 16, towards_scene, 24, false);
    EXPECT_EQ(compare_pixels(open, [](float, float) { return false; }).wrong, 0) << "no side facet faces the eye";
}

TEST(Rod, FromTheSideShowsItsFacetsBetweenTheEnds) {
    test_frame f(201, 101, -20, 20, -10, 10);
    // A rod of radius 2 along x from -10 to 10 at z = -50, 36 facets, pixels 0.2 apart; its ends
    // project to |x| between 10*100/152 ≈ 6.58 for the far facets and 10*100/148 ≈ 6.76 for the
    // near ones.
    sbrod(f.b, eye, {-10, 0, -50}, {10, 0, -50}, 2, 16, 31, towards_scene, 36, true);
    // Between the ends' projections, within the ring's inscribed and
    // circumscribed radii.
    const auto count = compare_band(
        f, [](float x, float y) { return std::abs(x) < 10 * 100.0 / 152 - 0.25 && std::abs(y) < 2 * 0.996 * 100 / 152 - 0.15; },
        [](float x, float y) { return std::abs(x) < 10 * 100.0 / 148 + 0.25 && std::abs(y) < 2 * 100.0 / 148 + 0.15; });
    EXPECT_GT(count.inside, 500);
    EXPECT_EQ(count.missing, 0);
    EXPECT_EQ(count.extra, 0);
    // (1, 51) is x = -20 and (101, 1) is y = -10, both well beyond the rod.
    EXPECT_FALSE(f.written(1, 51));
    EXPECT_FALSE(f.written(101, 1));
    // The facet facing the eye lies one radius in front of the axis.
    EXPECT_NEAR(f.depth(101, 51), -48.0, 0.01);
    // 16 + 15*cos(5 degrees) ≈ 30.94.
    EXPECT_NEAR(f.colour(101, 51), 16 + 15 * std::cos(M_PI / 36), 1e-3) << "lit by the facets either side of it";
}

TEST(Rod, HasAtMost360Facets) {
    test_frame f(101, 101, -10, 10, -10, 10);
    // 1000 facets are cut to 360, which nrot reports as 361; 6 facets give 7 below.
    sbrod(f.b, eye, {-5, 0, -50}, {5, 0, -50}, 2, 16, 16, towards_scene, 1000, true);
    EXPECT_EQ(f.b.rod_ring.nrot, 361);
    EXPECT_TRUE(f.written(51, 51));
    sbrod(f.b, eye, {-5, 0, -50}, {5, 0, -50}, 2, 16, 16, towards_scene, 6, true);
    EXPECT_EQ(f.b.rod_ring.nrot, 7);
    // 0.5/cos(pi/6) ≈ 0.577 for 6 facets.
    EXPECT_NEAR(f.b.rod_ring.sclnrm, 0.5 / std::cos(M_PI / 6), 1e-6);
}

TEST(Rod, RejectsEndsNearThePlaneAndZeroLength) {
    test_frame f(101, 101, -10, 10, -10, 10);
    // One end at z = -1, a single unit behind the picture plane.
    sbrod(f.b, eye, {-5, 0, -50}, {5, 0, -1}, 2, 16, 16, towards_scene, 12, true);
    // Both ends equal: a rod of zero length.
    sbrod(f.b, eye, {-5, 0, -50}, {-5, 0, -50}, 2, 16, 16, towards_scene, 12, true);
    // Radius zero.
    sbrod(f.b, eye, {-5, 0, -50}, {5, 0, -50}, 0, 16, 16, towards_scene, 12, true);
    EXPECT_EQ(compare_pixels(f, [](float, float) { return false; }).wrong, 0);
}

TEST(Cone, DrawsItsBaseOnlyWhenTheEyeSeesIt) {
    // The base's projected radius, 5*100/150 ≈ 3.33.
    const double r = 5.0 * 100.0 / 150.0;
    // Pointing away: the base disc faces the eye.
    test_frame away(101, 101, -10, 10, -10, 10);
    // Base at z = -50 with the apex at -80 behind it.
    sbcone(away.b, eye, {0, 0, -50}, {0, 0, -80}, 5, 16, 16, towards_scene, 32);
    EXPECT_NEAR(away.depth(51, 51), -50.0, 1e-3);
    const auto disc = compare_band(
        away, [&](float x, float y) { return std::hypot(x, y) < r * std::cos(M_PI / 32) - 0.1; },
        [&](float x, float y) { return std::hypot(x, y) < r + 0.1; });
    EXPECT_GT(disc.inside, 500);
    EXPECT_EQ(disc.missing, 0);
    EXPECT_EQ(disc.extra, 0);
    // Pointing at the eye: its sides, with the apex nearest.
    test_frame towards(101, 101, -10, 10, -10, 10);
    sbcone(towards.b, eye, {0, 0, -80}, {0, 0, -50}, 5, 16, 31, towards_scene, 32);
    // Apex at -50 nearest the eye, so the centre has the highest depth, falling towards pixel 55,
    // 0.8 off the axis; 0.5 of slack is allowed.
    EXPECT_NEAR(towards.depth(51, 51), -50.0, 0.5);
    EXPECT_GT(towards.depth(51, 51), towards.depth(51, 55));
    // Apex on the picture plane: nothing.
    test_frame none(101, 101, -10, 10, -10, 10);
    // Apex exactly on the picture plane z = 0.
    sbcone(none.b, eye, {0, 0, -80}, {0, 0, 0}, 5, 16, 16, towards_scene, 32);
    EXPECT_EQ(compare_pixels(none, [](float, float) { return false; }).wrong, 0);
}

TEST(Projection, PointsMoveTowardsTheEyeAxisWithDepth) {
    float xw, yw;
    // With the fourth argument -10 the point (1, 2) moves halfway towards (5, 6); with 0 it lands
    // on (5, 6).
    sblin1({1, 2, 10}, 5, 6, -10, xw, yw);
    EXPECT_FLOAT_EQ(xw, 1 + 4 * 0.5f);
    EXPECT_FLOAT_EQ(yw, 2 + 4 * 0.5f);
    sblin1({1, 2, 10}, 5, 6, 0, xw, yw);
    EXPECT_FLOAT_EQ(xw, 5);
    EXPECT_FLOAT_EQ(yw, 6);
}

}  // namespace
}  // namespace suite
