// The Coulomb factor of two uniformly charged spheres against a numerical
// integral of the overlap: the larger sphere's potential (1/r outside,
// (3R^2 - r^2)/(2R^3) inside) averaged over the smaller sphere, shell by
// shell about the larger one's centre.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "config/charged_spheres.h"
#include "tests/config/fixtures.h"
#include "tests/support/python_oracle.h"

namespace suite {
namespace {

const char* overlap_integral = R"(
import sys
from math import pi
from scipy.integrate import quad
for line in sys.stdin:
    R, s, d = map(float, line.split())
    phi = lambda r: 1.0 / r if r >= R else (3 * R * R - r * r) / (2 * R ** 3)
    def area(rho):  # of the shell of radius rho inside the smaller sphere
        if rho < s - d:
            return 4 * pi * rho * rho
        return pi * rho * (s * s - (rho - d) ** 2) / d
    lo, hi = max(0.0, d - s), d + s
    inner = [x for x in (R, s - d) if lo < x < hi]
    v, _ = quad(lambda r: phi(r) * area(r), lo, hi, points=inner or None, limit=200, epsabs=1e-13, epsrel=1e-12)
    print(repr(v / (4.0 / 3.0 * pi * s ** 3)))
)";

TEST(ChargedSpheres, AgreeWithTheOverlapIntegral) {
    struct sphere_case {
        float r1, r2, d;
    };
    // Apart, touching, partly overlapping (near both limits), equal radii,
    // one inside the other, and the radii given in either order.
    const std::vector<sphere_case> cases{
        {2, 1, 4.0f},  {2, 1, 3.0f}, {2, 1, 2.5f}, {1, 2, 1.5f},     {2, 1, 1.01f}, {2, 1, 2.99f},
        {1.5f, 1.5f, 1.0f}, {1.5f, 1.5f, 2.9f}, {1.5f, 1.5f, 0.05f}, {3, 0.5f, 2.8f}, {3, 0.5f, 1.0f},
        {0.5f, 3, 0.0f}};
    std::ostringstream in;
    in.precision(9);
    for (const auto& c : cases) in << std::max(c.r1, c.r2) << ' ' << std::min(c.r1, c.r2) << ' ' << c.d << '\n';
    const std::vector<double> want = testing::python_numbers(overlap_integral, in.str());
    ASSERT_EQ(want.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto& c = cases[k];
        EXPECT_NEAR(chsph(c.r1, c.r2, c.d), want[k], 2e-6 * want[k]) << c.r1 << " " << c.r2 << " " << c.d;
    }
}

TEST(ChargedSpheres, ContinuousWhereTheOverlapBeginsAndEnds) {
    const float big = 2.0f, small = 0.75f;
    for (const float d : {big + small, big - small}) {
        const float below = chsph(big, small, std::nextafter(d, 0.0f));
        const float at = chsph(big, small, d);
        const float above = chsph(big, small, std::nextafter(d, 10.0f));
        EXPECT_NEAR(below, at, 1e-5f * at) << d;
        EXPECT_NEAR(above, at, 1e-5f * at) << d;
    }
    EXPECT_FLOAT_EQ(chsph(big, small, big + small), 1.0f / (big + small));
    EXPECT_FLOAT_EQ(chsph(0.0f, 2.0f, 0.0f), 3.0f / (2.0f * 2.0f));
}

// Charge-only sites go to the distance-weighted mean of their partners.
TEST(ChargedSpheres, ResetqPlacesChargeSites) {
    // Molecule 1: A (1, 0, 0) and B (-1, 0, 0), and Q partnered to A at 1
    // and to B at 3; molecule 2: two ordinary atoms.
    const char* text = R"(    2   10.0   300.0
 0.0 0.0 0.0 0.0 0.0 1.0
    3  0.0 0.0 0.0  0.0 0.0 0.0  1
 A         1
  1.0 0.0 0.0
  0
 B         2
  -1.0 0.0 0.0
  0
 Q         3
  0.0 4.0 0.0
  2  1 1.0 2 3.0
  0
    2  5.0 5.0 5.0  0.0 0.0 0.0  2
 A         1
  0.5 0.0 0.0
  1  2 1.0
 B         2
  -0.5 0.0 0.0
  1  1 1.0
  0
 A   C    0
 0.0 0.0 1.0 0.0 0.0
 B   C    0
 0.0 0.0 1.0 0.0 0.0
 Q   X    0
 0.0 0.0 0.0 1.0 0.0
 0.0 0.0
)";
    testing::temp_folder dir;
    testing::write_file(dir / "q.ato", text);
    configuration cfg;
    ASSERT_EQ(testing::load(cfg, (dir / "q.ato").string()), 0);
    resetq(cfg, 1);
    EXPECT_FLOAT_EQ(cfg.mr.x[3], -0.5f);
    EXPECT_FLOAT_EQ(cfg.mr.y[3], 0.0f);
    EXPECT_FLOAT_EQ(cfg.mr.x[1], 1.0f) << "ordinary atoms stay";
    resetq(cfg, 2);
    EXPECT_FLOAT_EQ(cfg.mr.x[4], 0.5f);
    EXPECT_FLOAT_EQ(cfg.mr.x[5], -0.5f);
}

}  // namespace
}  // namespace suite
