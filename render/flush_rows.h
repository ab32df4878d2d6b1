// The inner loops of the flush: colour values plus dither, rounded to colour
// indices, for one image line or for the whole PostScript image.
#pragma once

#include <cstdint>
#include <span>

#include "render/sftbuf.h"

namespace suite {

// Dither positions 0-3050 as the flush reads them; positions past the table
// (only frames wider than 2169 or taller than 3050 pixels reach them) wrap
// round the 3000 filled values.
inline float dither_at(const sftbuf& b, long p) {
    return p < static_cast<long>(b.dither.size()) ? b.dither[static_cast<std::size_t>(p)]
                                                   : b.dither[static_cast<std::size_t>(p % 3000)];
}

// PostScript image indices: the value at element number p0 + k of the buffer
// (counted from 1) plus dither position (p0 + k) mod 3000, rounded and
// limited to the table's 0-255.
void postscript_indices(std::span<std::uint8_t> out, std::span<const float> values, long p0,
                        std::span<const float, 3051> dither);

}  // namespace suite
