/*
 * Fills the software buffer's frame with a background ramp of colour-index values, reports the
 * buffer's window and depth range, and fills or copies float arrays. sbfbkg writes through a
 * 1-based (i, j) view of the frame with i fastest. Its styles choose a linear ramp, a band, a
 * diagonal or a centre glow, each running between ic1 and ic2.
 */
#include "render/background.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace suite {

namespace {

// n/d, or 0 where a frame too small for the ramp leaves no step to take.
float step_of(float n, int d) { return d > 0 ? n / static_cast<float>(d) : 0.0f; }

// A ramp along one side of `count` pixels: value(position 1..count).
// Kinds 1 and 2 accumulate the step; the bands of kinds 5 and 6 rise to ic2
// over the first half and fall back over the second.
template <class Put>
void ramp_along(int kind, int count, float c1, float c2, float n, Put&& put) {
    if (kind == 1) {
        // The ramp stops just short of c1 + n: count = 5 and n = 4 give steps of 0.9999, so values
        // run from c1 to c1 + 3.9996.
        const float d = step_of(0.9999f * n, count - 1);
        float v = c1;
        for (int p = 1; p <= count; ++p, v += d) put(p, v);
        return;
    }
    // A band with count = 6, c1 = 17 and n = 4 rises 17, 18.9998, 20.9996 over three pixels and
    // falls 21, 19.0002, 17.0004 over the rest.
    const int h = count / 2;
    const float up = step_of(0.9999f * n, h - 1);
    const float down = step_of(0.9999f * n, count - h - 1);
    for (int p = 1; p <= h; ++p) put(p, c1 + static_cast<float>(p - 1) * up);
    for (int p = h + 1; p <= count; ++p) put(p, c2 - static_cast<float>(p - h - 1) * down);
}

// |p - (half + 1)| / half, or 0 on a side too short to have a half.
float from_centre(int p, int half) {
    // The centre pixel is half + 1, so with half = 2 pixels 1..5 give 1, 0.5, 0, 0.5, 1.
    return half > 0 ? static_cast<float>(std::abs(p - (half + 1))) / static_cast<float>(half) : 0.0f;
}

}  // namespace

void sbfbkg(sftbuf& b, int ic1, int ic2, int ishade) {
    // Mode 2, a missing buffer or an empty frame leaves nothing to shade.
    if (b.ibfmod == 2 || !b.sbbuff || b.ntot() <= 0) return;
    const int nxp = b.nxp, nyp = b.nyp;
    float* frame = b.frame();
    const auto at = [&](int i, int j) -> float& { return frame[static_cast<long>(j - 1) * nxp + (i - 1)]; };
    const int nc = ic2 - ic1;
    const auto c1 = static_cast<float>(ic1), c2 = static_cast<float>(ic2), n = static_cast<float>(nc);
    // Equal ends give a flat fill, and ic2 below ic1 makes n negative, which reverses every ramp.
    if (nc == 0) {
        std::fill_n(frame, b.ntot(), c1);
        return;
    }
    switch (ishade) {
        case 1:
        case 5:
            ramp_along(ishade == 1 ? 1 : 5, nyp, c1, c2, n, [&](int j, float v) {
                std::fill_n(&at(1, j), nxp, v);
            });
            break;
        case 2:
        case 6:
            ramp_along(ishade == 2 ? 1 : 5, nxp, c1, c2, n, [&](int i, float v) {
                for (int j = 1; j <= nyp; ++j) at(i, j) = v;
            });
            break;
        case 3:
        case 4: {
            const float scale = 0.9998f * n / static_cast<float>((nxp - 1) * (nxp - 1) + (nyp - 1) * (nyp - 1));
            for (int j = 1; j <= nyp; ++j) {
                // Style 3 grows along both i and j, while style 4 reverses j so the ramp runs
                // toward the other diagonal.
                const int along_y = ishade == 3 ? (j - 1) * (nyp - 1) : (j - nyp) * (1 - nyp);
                for (int i = 1; i <= nxp; ++i) {
                    // The scale spreads 0.9998 n over the largest sum, so values run from c1 +
                    // 0.0001 n at the low corner to c1 + 0.9999 n at the far one.
                    at(i, j) = c1 + 0.0001f * n + static_cast<float>((i - 1) * (nxp - 1) + along_y) * scale;
                }
            }
            break;
        }
        case 7:
        case 8: {
            const int hx = nxp / 2, hy = nyp / 2;
            for (int j = 1; j <= nyp; ++j) {
                const float fy = from_centre(j, hy);
                for (int i = 1; i <= nxp; ++i) {
                    const float fx = from_centre(i, hx);
                    // Style 7 falls with the larger offset, giving square contours. Style 8 falls
                    // with the squared radius, capped at 1 so the corners match the edge
                    // midpoints.
                    const float fall = ishade == 7 ? std::max(fx, fy) : std::min(1.0f, fx * fx + fy * fy);
                    at(i, j) = c2 - 0.9999f * n * fall;
                }
            }
            break;
        }
        default:
            // Any other style, 0 included, leaves the frame as it was.
            break;
    }
}

void sbqinf(const sftbuf& b, float& xleft, float& xright, float& ybot, float& ytop, float& zbmin, float& zbmax) {
    xleft = b.xblc;
    xright = b.xtrc;
    ybot = b.yblc;
    ytop = b.ytrc;
    // The range starts from 0 and the cleared depth, so it always includes both.
    zbmin = 0.0f;
    zbmax = sftbuf::cleared_depth;
    if (!b.sbbuff) return;
    const float* depth = b.depth();
    for (long k = 0; k < b.ntot(); ++k) {
        zbmin = std::min(zbmin, depth[k]);
        zbmax = std::max(zbmax, depth[k]);
    }
}

void sbrfil(std::span<float> a, float v) { std::fill(a.begin(), a.end(), v); }

void sbrcop(std::span<const float> a, std::span<float> b) {
    // Only the shorter of the two lengths is copied.
    std::copy_n(a.begin(), std::min(a.size(), b.size()), b.begin());
}

}  // namespace suite
