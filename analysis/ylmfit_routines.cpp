// Needs nothing from the C++ library at link time: no exceptions, no
// streams, no allocation; only <cmath>, which libm serves.
#include "analysis/ylmfit_routines.h"

#include "config/small_d_recurrence.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace suite {

namespace {

using wide = long double;
using i64 = std::int64_t;

// ln of a factorial from the filled table; the caller has checked the range.
wide lf(const lgamma_table& t, i64 k) { return t.v[k]; }

float not_a_number() { return std::numeric_limits<float>::quiet_NaN(); }

}  // namespace

void fctrln(lgamma_table& t, int& n) {
    i64 m = static_cast<i64>(n) + 1;
    if (m > lgamma_table::capacity) {
        n = lgamma_table::capacity - 1;
        m = lgamma_table::capacity;
    }
    if (m < 0) m = 0;
    t.v[0] = 0;
    wide s = 0;
    for (i64 i = 0; i < m; ++i) {
        t.v[i] = s;
        s += std::log(static_cast<wide>(i + 1));
    }
    t.filled = m > 0 ? static_cast<int>(m) : 1;
}

float dlm(const lgamma_table& t, int l_, int m_, int n_, float x_) {
    const i64 l = l_, m = m_, n = n_;
    if (l < 0 || m < -l || m > l || n < -l || n > l) return 0.0f;
    // The largest factorial is (2l)! (l + |m| <= 2l).
    if (2 * l >= t.filled) return not_a_number();
    const wide x = x_;
    // At beta = 0 and beta = pi a single term is left.
    if (x >= 1) return m == n ? 1.0f : 0.0f;
    if (x <= -1) return n == -m ? ((l + m) % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
    // The alternating sum over k cancels for large l (terms of 1e35 for
    // results of order 1 at l = 125), so only its single term at the lowest
    // order j0 = max(|m|, |n|) is taken, and carried up to l.
    const i64 am = m < 0 ? -m : m, an = n < 0 ? -n : n;
    const i64 j0 = am > an ? am : an;
    const i64 k = m - n > 0 ? m - n : 0;  // the one term of the sum at j0
    const wide c = 0.5L * std::log((1 + x) / 2);  // ln cos(beta/2)
    const wide s = 0.5L * std::log((1 - x) / 2);  // ln sin(beta/2)
    wide d = std::exp(c * static_cast<wide>(2 * j0 + m - n - 2 * k) + s * static_cast<wide>(2 * k - m + n) +
                      0.5L * (lf(t, j0 - m) + lf(t, j0 + m) + lf(t, j0 + n) + lf(t, j0 - n)) - lf(t, j0 + m - k) -
                      lf(t, j0 - n - k) - lf(t, k - m + n) - lf(t, k));
    if (k % 2 != 0) d = -d;
    return static_cast<float>(climb_small_d(d, x, l, m, n, j0));
}

float cgcoef(const lgamma_table& t, int j1_, int j2_, int j_, int m1_, int m2_) {
    const i64 j1 = j1_, j2 = j2_, j = j_, m1 = m1_, m2 = m2_;
    const i64 m = m1 + m2;
    // Every range before any table entry: the triangle rule and each
    // projection within its momentum, so that no argument is negative.
    if (j1 + j2 - j < 0 || j1 - j2 + j < 0 || -j1 + j2 + j < 0) return 0.0f;
    if (j < (m < 0 ? -m : m)) return 0.0f;
    if ((m1 < 0 ? -m1 : m1) > j1 || (m2 < 0 ? -m2 : m2) > j2) return 0.0f;
    i64 kmin = 0;
    if (j2 - j - m1 > kmin) kmin = j2 - j - m1;
    if (j1 + m2 - j > kmin) kmin = j1 + m2 - j;
    i64 kmax = j1 + j2 - j;
    if (j1 - m1 < kmax) kmax = j1 - m1;
    if (j2 + m2 < kmax) kmax = j2 + m2;
    if (kmin > kmax) return 0.0f;
    // The largest factorial is (j1 + j2 + j + 1)!.
    if (j1 + j2 + j + 1 >= t.filled) return not_a_number();
    const wide d = 0.5L * (std::log(static_cast<wide>(2 * j + 1)) + lf(t, j1 - j2 + j) + lf(t, j1 + j2 - j) +
                           lf(t, -j1 + j2 + j) - lf(t, j1 + j2 + j + 1) + lf(t, j1 + m1) + lf(t, j1 - m1) +
                           lf(t, j2 + m2) + lf(t, j2 - m2) + lf(t, j + m) + lf(t, j - m));
    // The first term from the logarithms; each further term from the one
    // before by the ratio of its factorials, so that the rounding of the
    // large logarithms is common to all terms.
    wide term = std::exp(d - lf(t, kmin) - lf(t, j - j2 + m1 + kmin) - lf(t, j - j1 - m2 + kmin) -
                         lf(t, j1 + j2 - j - kmin) - lf(t, j1 - m1 - kmin) - lf(t, j2 + m2 - kmin));
    if (kmin % 2 != 0) term = -term;
    wide sum = term;
    for (i64 k = kmin; k < kmax; ++k) {
        term *= -static_cast<wide>(j1 + j2 - j - k) * static_cast<wide>(j1 - m1 - k) * static_cast<wide>(j2 + m2 - k) /
                (static_cast<wide>(k + 1) * static_cast<wide>(j - j2 + m1 + k + 1) * static_cast<wide>(j - j1 - m2 + k + 1));
        sum += term;
    }
    return static_cast<float>(sum);
}

}  // namespace suite

namespace {
suite::lgamma_table module_table;
}

extern "C" {

void fctrln(int* n) { suite::fctrln(module_table, *n); }

float dlm(const int* l, const int* m, const int* n, const float* x) {
    return suite::dlm(module_table, *l, *m, *n, *x);
}

float cgcoef(const int* j1, const int* j2, const int* j, const int* m1, const int* m2) {
    return suite::cgcoef(module_table, *j1, *j2, *j, *m1, *m2);
}

}  // extern "C"
