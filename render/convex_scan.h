// Scan conversion onto the frame's pixel grid.
//
// Positions here are measured in pixel spacings from the centre of pixel 1,
// so pixel n sits at position n-1 and a pixel belongs to a shape when its
// centre lies inside it.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

namespace suite {

// floor(t) limited to +-1.0E9 (a NaN gives the lower limit), so a position
// far outside the frame still converts safely.
inline int pixel_floor(double t) {
    if (!(t > -1.0e9)) return -1000000000;
    if (!(t < 1.0e9)) return 1000000000;
    return static_cast<int>(std::floor(t));
}

// The first pixel whose centre lies beyond position t, and the last whose
// centre lies at or before it.  (Rounding down rather than toward zero keeps
// a shape that starts less than a pixel before the frame's first pixel from
// leaving that pixel unpainted.)
inline int first_pixel(double t) { return pixel_floor(t) + 2; }
inline int last_pixel(double t) { return pixel_floor(t) + 1; }

// Calls span(line, first, last) for every scan line that crosses the convex
// polygon with vertices (u[k], v[k]) in order round it, in pixel positions:
// v picks the line (line L at position L-1, L = 1..nlines) and u the pixels
// along it (1..nspan).  The span runs between two edge chains walked from the
// lowest vertex, one through decreasing and one through increasing vertex
// numbers; lines without pixels are skipped.
template <class Span>
void scan_convex(std::span<const float> u, std::span<const float> v, int nlines, int nspan, Span&& span) {
    const int nv = static_cast<int>(std::min(u.size(), v.size()));
    if (nv < 3) return;
    int k0 = 0;
    float vmin = v[0], vmax = v[0];
    for (int k = 1; k < nv; ++k) {
        if (v[k] < vmin) {
            vmin = v[k];
            k0 = k;
        }
        vmax = std::max(vmax, v[k]);
    }
    const auto prev = [nv](int k) { return k == 0 ? nv - 1 : k - 1; };
    const auto next = [nv](int k) { return k == nv - 1 ? 0 : k + 1; };
    const auto along = [&](int k0_, int k1_, float t) {
        float den = v[k1_] - v[k0_];
        if (std::abs(den) < 1.0e-10f) den = den < 0.0f ? -1.0e-10f : 1.0e-10f;
        return u[k0_] + (t - v[k0_]) * (u[k1_] - u[k0_]) / den;
    };
    int a0 = k0, a1 = prev(k0), b0 = k0, b1 = next(k0);
    const int lfirst = std::max(1, first_pixel(vmin));
    const int llast = std::min(nlines, last_pixel(vmax));
    for (int line = lfirst; line <= llast; ++line) {
        const auto t = static_cast<float>(line - 1);
        while (v[a1] < t) {
            a0 = a1;
            a1 = prev(a1);
            if (a0 == k0) return;  // the chain came round: the polygon has ended
        }
        while (v[b1] < t) {
            b0 = b1;
            b1 = next(b1);
            if (b0 == k0) return;
        }
        const float ua = along(a0, a1, t);
        const float ub = along(b0, b1, t);
        const int first = std::max(1, first_pixel(std::min(ua, ub)));
        const int last = std::min(nspan, last_pixel(std::max(ua, ub)));
        if (first <= last) span(line, first, last);
    }
}

}  // namespace suite
