// fctrln, dlm and cgcoef against sympy's Wigner d and Clebsch-Gordan values
// up to l = 39, at their edges, and beyond the part of the table that is
// filled; and the object linked alone into a C program next to libm.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "analysis/ylmfit_routines.h"
#include "tests/analysis/python_reference.h"
#include "tests/support/exact_small_d.h"

namespace suite {
namespace {

using namespace suite::testing;

std::unique_ptr<lgamma_table> filled_to(int n) {
    auto t = std::make_unique<lgamma_table>();
    fctrln(*t, n);
    return t;
}

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

void expect_close(double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, 2e-7 + 1e-6 * std::fabs(want)) << what;
}

struct d_case {
    int l, m, n;
    float x;
};

TEST(YlmfitRoutines, WignerSmallDMatchesSympyUpToL39) {
    // The l = 39 cases include the strongest cancellation of the sum (m = n = 0
    // near 90 degrees, terms of 1e10 for a result of 5e-3).
    const std::vector<d_case> cases = {
        {1, 1, 0, std::cos(0.7f)}, {1, 0, 1, std::cos(0.7f)}, {2, -1, 2, 0.3f},      {5, 2, -1, 0.3f},
        {14, 2, 5, -0.5f},         {39, 1, 0, -0.0993f},      {39, 0, 0, 0.001f},
    };
    std::ostringstream list;
    for (const d_case& c : cases) list << '(' << c.l << ',' << c.m << ',' << c.n << ',' << number(c.x) << "),";
    const auto want = python_numbers(
        "from sympy.physics.quantum.spin import Rotation\n"
        "from sympy import N\n"
        "import math\n"
        "for l, m, n, x in [" + list.str() + "]:\n"
        "    print(complex(N(Rotation.d(l, m, n, math.acos(x)).doit())).real)\n");
    ASSERT_EQ(want.size(), cases.size());
    const auto t = filled_to(250);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const d_case& c = cases[i];
        expect_close(dlm(*t, c.l, c.m, c.n, c.x), want[i], "case " + std::to_string(i));
    }
    // The value that single-precision logarithms got wrong by four orders.
    EXPECT_NEAR(dlm(*t, 39, 1, 0, -0.0993f), -0.0899227652, 1e-7);
}

TEST(YlmfitRoutines, WignerSmallDIsExactUpToL125) {
    // Beyond l of about 65 the alternating sum lost every digit: d^80_{3,-2}
    // at 1.1 rad came out 4.5 instead of 0.00716.
    auto cases = small_d_sweep({41, 66, 80, 125});
    cases.push_back({125, 0, 0, 0.001f});
    const auto want = exact_small_d(cases);
    ASSERT_EQ(want.size(), cases.size());
    const auto t = filled_to(250);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const small_d_case& c = cases[i];
        EXPECT_NEAR(dlm(*t, c.l, c.m, c.n, c.x), want[i], single_precision_tolerance(want[i]))
            << "d^" << c.l << "_" << c.m << "," << c.n << "(" << c.x << ")";
    }
}

TEST(YlmfitRoutines, ClebschGordanMatchesSympyUpToL39) {
    const std::vector<std::array<int, 5>> cases = {
        {1, 1, 0, 0, 0},    {1, 1, 0, 1, -1},  {1, 1, 2, 1, 1},   {2, 2, 2, 1, -1},   {5, 3, 4, 2, -1},
        {4, 4, 8, -2, 3},   {10, 9, 12, 3, -5}, {20, 19, 39, 3, -5}, {20, 19, 1, 7, -7}, {39, 39, 0, 5, -5},
        {13, 13, 26, 13, 13},
    };
    std::ostringstream list;
    for (const auto& c : cases) list << '(' << c[0] << ',' << c[1] << ',' << c[2] << ',' << c[3] << ',' << c[4] << "),";
    const auto want = python_numbers(
        "from sympy.physics.quantum.cg import CG\n"
        "for j1, j2, j, m1, m2 in [" + list.str() + "]:\n"
        "    print(float(CG(j1, m1, j2, m2, j, m1 + m2).doit()))\n");
    ASSERT_EQ(want.size(), cases.size());
    const auto t = filled_to(250);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        expect_close(cgcoef(*t, c[0], c[1], c[2], c[3], c[4]), want[i], "case " + std::to_string(i));
    }
}

TEST(YlmfitRoutines, TableEdgesAndElementsOutsideTheirRange) {
    int n = 20000;
    const auto big = std::make_unique<lgamma_table>();
    fctrln(*big, n);
    EXPECT_EQ(n, 9999);
    EXPECT_EQ(big->filled, 10000);
    EXPECT_NEAR(static_cast<double>(big->v[9999]), std::lgamma(10000.0), 1e-12 * std::lgamma(10000.0));
    EXPECT_EQ(static_cast<double>(big->v[1]), 0.0);

    n = -5;
    const auto none = std::make_unique<lgamma_table>();
    fctrln(*none, n);
    EXPECT_EQ(none->filled, 1);
    EXPECT_EQ(dlm(*none, 0, 0, 0, 0.3f), 1.0f);
    EXPECT_TRUE(std::isnan(dlm(*none, 1, 0, 0, 0.3f))) << "ln 2! was never filled";

    const auto t = filled_to(250);
    for (const float x : {-0.7f, 0.0f, 0.4f}) {
        EXPECT_EQ(dlm(*t, 1, 2, 0, x), 0.0f);
        EXPECT_EQ(dlm(*t, 0, 0, 0, x), 1.0f);
    }
    // Beyond 1 counts as 1; at -1 only n = -m is left, with sign (-1)^(l+m).
    EXPECT_EQ(dlm(*t, 4, 2, 2, 1.0000001f), 1.0f);
    EXPECT_EQ(dlm(*t, 4, 2, 1, 1.0000001f), 0.0f);
    EXPECT_EQ(dlm(*t, 3, 1, -1, -1.0f), 1.0f);
    EXPECT_EQ(dlm(*t, 3, 2, -2, -1.0f), -1.0f);
    EXPECT_EQ(dlm(*t, 3, 1, 1, -1.0f), 0.0f);
    EXPECT_EQ(dlm(*t, INT_MIN, 0, 0, 0.5f), 0.0f);

    EXPECT_EQ(cgcoef(*t, 1, 1, 3, 0, 0), 0.0f);  // triangle rule
    EXPECT_EQ(cgcoef(*t, 2, 1, 1, 2, 1), 0.0f);  // j < |m1 + m2|
    EXPECT_EQ(cgcoef(*t, 1, 1, 2, 2, 0), 0.0f);  // |m1| > j1
    EXPECT_EQ(cgcoef(*t, 1, 1, 2, 0, -2), 0.0f);  // |m2| > j2
    EXPECT_EQ(cgcoef(*t, -1, 1, 0, 0, 0), 0.0f);
    EXPECT_EQ(cgcoef(*t, 0, 0, 0, 0, 0), 1.0f);

    // Elements that need factorials beyond those filled are not computed
    // (not read past the table): NaN.
    EXPECT_TRUE(std::isnan(cgcoef(*t, 5000, 0, 5000, 0, 0)));
    EXPECT_TRUE(std::isnan(dlm(*t, 200, 0, 0, 0.5f)));
    EXPECT_TRUE(std::isnan(cgcoef(*t, INT_MAX, INT_MAX, INT_MAX, 0, 0)));
    EXPECT_TRUE(std::isnan(dlm(*t, INT_MAX, 1, 1, 0.5f)));
    EXPECT_NEAR(cgcoef(*big, 4000, 0, 4000, 7, 0), 1.0f, 1e-6);
    EXPECT_TRUE(std::isnan(cgcoef(*big, 5000, 0, 5000, 0, 0)));
}

}  // namespace
}  // namespace suite
