// A frame buffer set up by hand, without a device, for the primitives.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "framework/console.h"
#include "render/sftbuf.h"

namespace suite::testing {

struct test_frame {
    std::ostringstream out;
    console con{std::make_unique<string_line_source>(""), out};
    sftbuf b{con};

    // nx by ny pixels over the window x1..x2, y1..y2; frame 1 current,
    // depth cleared, colour values `background`.
    test_frame(int nx, int ny, float x1, float x2, float y1, float y2, float background = 0.0f) {
        b.sbbuff.reset(static_cast<float*>(std::calloc(sftbuf::capacity, sizeof(float))));
        b.nxp = nx;
        b.nyp = ny;
        b.kstart = b.ntot();
        b.xblc = x1;
        b.xtrc = x2;
        b.yblc = y1;
        b.ytrc = y2;
        std::fill_n(b.depth(), b.ntot(), sftbuf::cleared_depth);
        std::fill_n(b.frame(), b.ntot(), background);
    }
    float x_of(int i) const { return b.xblc + static_cast<float>(i - 1) * (b.xtrc - b.xblc) / static_cast<float>(b.nxp - 1); }
    float y_of(int j) const { return b.yblc + static_cast<float>(j - 1) * (b.ytrc - b.yblc) / static_cast<float>(b.nyp - 1); }
    float depth(int i, int j) const { return b.depth()[static_cast<long>(j - 1) * b.nxp + i - 1]; }
    float colour(int i, int j) const { return b.frame()[static_cast<long>(j - 1) * b.nxp + i - 1]; }
    bool written(int i, int j) const { return depth(i, j) != sftbuf::cleared_depth; }
};

}  // namespace suite::testing
