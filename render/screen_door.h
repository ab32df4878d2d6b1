// Screen-door transparency: a transparent primitive leaves a fixed pattern
// of frame pixels alone, so that what was drawn before shows through there.
// The pattern depends only on the pixel's place in the frame, never on the
// primitive or the direction of its scan, so two transparent objects of one
// level cover the same pixel positions.
#pragma once

#include <algorithm>

namespace suite {

struct screen_door {
    // 0 opaque: every pixel.  1: all but the pixels whose column i and row
    // j are both even (one in four left out).  2: those with i + j even (a
    // checkerboard).  3: only those with i and j both even.
    int level = 0;

    static constexpr screen_door opaque() { return {0}; }
    // A transparency answer as the transparent primitives take it: below 1
    // acts as 1, above 3 as 3.
    static constexpr screen_door transparent(int itrans) { return {std::clamp(itrans, 1, 3)}; }

    // Whether pixel (i, j) is drawn.
    constexpr bool draws(int i, int j) const {
        switch (level) {
            case 0: return true;
            case 1: return ((i | j) & 1) != 0;
            case 2: return ((i + j) & 1) == 0;
            default: return ((i | j) & 1) == 0;
        }
    }
    // Whether any pixel of scan line `line` (a row, or a column for a column
    // scan) can be drawn: level 3 skips the odd lines whole.
    constexpr bool draws_line(int line) const { return level != 3 || (line & 1) == 0; }
};

}  // namespace suite
