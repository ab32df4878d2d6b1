// The Wigner small-d element d^l_mn(beta) carried up from its lowest order
// j0 = max(|m|, |n|) by the three-term recurrence in j (that of the Jacobi
// polynomials), which is stable upwards, where the alternating sum over k
// cancels for large l.  Header only: the angular-momentum helpers delivered
// as an object of their own and the plotting programs' double-precision
// helpers both use it, each in its own precision.
#pragma once

#include <cmath>

namespace suite {

// d^l_mn(beta) from d = d^j0_mn(beta), with x = cos beta and l >= j0.
template <class Real, class Int>
Real climb_small_d(Real d, Real x, Int l, Int m, Int n, Int j0) {
    Real before = 0;  // the element at j - 2
    Int j = j0 + 1;
    if (j0 == 0 && l > 0) {  // m = n = 0: d^1_00 = cos beta
        before = d;
        d = x;
        j = 2;
    }
    const auto root = [m, n](Int i) {
        return std::sqrt(static_cast<Real>(i * i - m * m) * static_cast<Real>(i * i - n * n));
    };
    for (; j <= l; ++j) {
        const Real w = static_cast<Real>(j);
        const Real next =
            ((2 * w - 1) * (w * (w - 1) * x - static_cast<Real>(m) * static_cast<Real>(n)) * d - w * root(j - 1) * before) /
            ((w - 1) * root(j));
        before = d;
        d = next;
    }
    return d;
}

}  // namespace suite
