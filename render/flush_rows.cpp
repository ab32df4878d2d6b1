/*
 * Rounds frame values plus dither into colour indices: sbcls0 does one pixel-device line, and
 * postscript_indices does the PostScript image.
 */
#include "render/flush_rows.h"

#include <algorithm>

namespace suite {

void sbcls0(std::span<int> a, std::span<const float> b, std::span<const float> c) {
    const std::size_t n = std::min({a.size(), b.size(), c.size()});
    for (std::size_t k = 0; k < n; ++k) a[k] = nint(b[k] + c[k]);
}

void postscript_indices(std::span<std::uint8_t> out, std::span<const float> values, long p0,
                        std::span<const float, 3051> dither) {
    const std::size_t n = std::min(out.size(), values.size());
    // The dither position starts at p0's place in a 3000 cycle and wraps there.
    long p = p0 % 3000;
    for (std::size_t k = 0; k < n; ++k) {
        const int index = nint(values[k] + dither[static_cast<std::size_t>(p)]);
        out[k] = static_cast<std::uint8_t>(std::clamp(index, 0, 255));
        if (++p == 3000) p = 0;
    }
}

}  // namespace suite
