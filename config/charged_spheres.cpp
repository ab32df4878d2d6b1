/*
 * Computes Coulomb factors of uniformly charged spheres, and places charge-only sites of a
 * molecule. chsph orders the radii, then picks one of three cases: separate spheres, the smaller
 * inside the larger, or partial overlap, where it adds two overlap sums worked in double precision
 * and rounds the total once to float. resetq moves each charge-only site of a molecule to a
 * weighted mean of its partners' positions.
 */
#include "config/charged_spheres.h"

#include <algorithm>

namespace suite {

namespace {

// Worked in double precision: the overlap sums are differences of sixth-order
// polynomials, which single precision would lose to cancellation when the
// separation is small.
double overlap_p(double d, double r, double s, double x) {
    const double c1 = s * s * d * (3 * r * r - d * d);
    const double c2 = 1.5 * s * s * (r * r - d * d);
    const double c3 = -d * (3 * (r * r + s * s) - d * d) / 3;
    const double c4 = -(s * s + 3 * (r * r - d * d)) / 4;
    const double c5 = 3 * d / 5;
    const double c6 = 1.0 / 6.0;
    // Horner form of the sixth-degree polynomial with no constant term, so overlap_p is 0 at x =
    // 0.
    return x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * (c5 + x * c6)))));
}

double overlap_q(double s, double x) { return s * s * x - x * x * x / 3; }

double sum1d(double d, double r, double s, double x1, double x2) {
    return 3 * (overlap_p(d, r, s, x1) - overlap_p(d, r, s, x2)) / (8 * d * s * s * s * r * r * r);
}

double sum2d(double d, double s, double x1, double x2) {
    return 3 * (overlap_q(s, x1) - overlap_q(s, x2)) / (4 * d * s * s * s);
}

}  // namespace

float sum1(float d, float r, float s, float x1, float x2) { return static_cast<float>(sum1d(d, r, s, x1, x2)); }

float sum2(float d, float /*r*/, float s, float x1, float x2) { return static_cast<float>(sum2d(d, s, x1, x2)); }

float chsph(float r1, float r2, float d) {
    const double r = std::max(r1, r2);
    const double s = std::min(r1, r2);
    const double dd = d;
    // Two points at one place have no finite interaction.
    if (dd >= r + s && dd > 0) return static_cast<float>(1.0 / dd);
    // Example: r = 1, s = 0, d = 0 gives (3 - 0) / 2 = 1.5. When r is 0, s is 0 too, and 1e20 is
    // returned in place of an infinite value.
    if (dd <= r - s) return r > 0 ? static_cast<float>((3 * (r * r - 0.2 * s * s) - dd * dd) / (2 * r * r * r)) : 1e20f;
    // Partial overlap, r - s < d < r + s: sum1d runs from r - d down to -s, and sum2d from s down
    // to r - d.
    return static_cast<float>(sum1d(dd, r, s, r - dd, -s) + sum2d(dd, s, s, r - dd));
}

void resetq(configuration& cfg, int m) {
    for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
        if (cfg.mi.chargeonly[i] == 0 || cfg.mi.npartners[i] <= 0) continue;
        float wx = 0, wy = 0, wz = 0, sum = 0;
        for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
            const int j = cfg.mi.partner(i, k);
            const float w = cfg.mr.partner_distance(i, k);
            wx += w * cfg.mr.x[j];
            wy += w * cfg.mr.y[j];
            wz += w * cfg.mr.z[j];
            sum += w;
        }
        // The negated test also skips a NaN weight sum, leaving the site where it was.
        if (!(sum > 0)) continue;
        // Sites are moved in rising atom order, so a charge-only partner moved earlier in this
        // loop already counts at its new position.
        cfg.mr.x[i] = wx / sum;
        cfg.mr.y[i] = wy / sum;
        cfg.mr.z[i] = wz / sum;
    }
}

}  // namespace suite
