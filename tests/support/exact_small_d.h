// Exact Wigner small-d elements for the tests of both evaluators: mpmath sums
// the closed formula in 120 digits, where its alternating terms (up to 1e50
// at l = 174) cannot cancel.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/python_oracle.h"

namespace suite::testing {

struct small_d_case {
    int l, m, n;
    float x;  // cos beta
};

// For each order: projections at both ends of their range and between, at
// angles next to 0 and pi and between; there the sum cancels most.
inline std::vector<small_d_case> small_d_sweep(const std::vector<int>& orders) {
    std::vector<small_d_case> cases;
    for (const int l : orders) {
        for (const int m : {-l, 1 - l, -l / 3, 0, 2, l / 2, l - 1, l}) {
            for (const int n : {-l, 1 - l, -3, 0, 1, l - 2, l}) {
                for (const float x : {-0.9999999f, -0.71f, 0.001f, std::cos(1.1f), 0.9999f, 0.9999999f}) {
                    cases.push_back({l, m, n, x});
                }
            }
        }
    }
    return cases;
}

// d^l_mn(arccos x) of every case, x taken at its exact single-precision value,
// with the Condon-Shortley phase (d^1_10 = -sin(beta)/sqrt 2); values far
// below the range of single precision as 0.
inline std::vector<double> exact_small_d(const std::vector<small_d_case>& cases) {
    std::string input;
    char buf[80];
    for (const small_d_case& c : cases) {
        std::snprintf(buf, sizeof buf, "%d %d %d %.17g\n", c.l, c.m, c.n, static_cast<double>(c.x));
        input += buf;
    }
    return python_numbers(
        "import sys\n"
        "from mpmath import mp, mpf, acos, cos, sin, sqrt, factorial as f\n"
        "mp.dps = 120\n"
        "for line in sys.stdin:\n"
        "    w = line.split()\n"
        "    l, m, n = map(int, w[:3])\n"
        "    b = acos(mpf(w[3]))\n"
        "    c, s = cos(b / 2), sin(b / 2)\n"
        "    d = mpf(0)\n"
        "    for k in range(max(0, m - n), min(l + m, l - n) + 1):\n"
        "        d += (-1) ** k * c ** (2 * l + m - n - 2 * k) * s ** (2 * k - m + n) / (\n"
        "            f(l + m - k) * f(k) * f(l - n - k) * f(k - m + n))\n"
        "    d *= sqrt(f(l + m) * f(l - m) * f(l + n) * f(l - n))\n"
        "    print(repr(float(d) if abs(d) > 1e-300 else 0.0))\n",
        input);
}

// Within the rounding of single precision (results below its range are 0).
inline double single_precision_tolerance(double want) { return 1e-6 * std::fabs(want) + 1e-37; }

}  // namespace suite::testing
