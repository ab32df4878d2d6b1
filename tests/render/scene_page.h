// The page every picture test draws on: the device opened on a square page
// of the largest size, the viewport 0.1-0.9 of it and the window -10..10 in
// x and y.
#pragma once

#include <cmath>
#include <cpgplot.h>
#include <functional>
#include <string>

#include "framework/console.h"
#include "framework/stop.h"
#include "render/pgplot_layer.h"
#include "tests/render/png_image.h"

namespace suite::testing {

inline void open_scene_page(console& con, const std::string& device, const std::string& program) {
    if (pgplot::pgbegin(con, device, 1, 1) != 1) stop_program(program + "> no device");
    pgplot::paper(0.0f, 1.0f);
    pgplot::page();
    cpgsvp(0.1f, 0.9f, 0.1f, 0.9f);
    cpgswin(-10.0f, 10.0f, -10.0f, 10.0f);
}

// The scene's pixel grid as the device shows it: frame pixel i, j (from 1)
// is PNG column x0 + i - 1 and PNG row (from the top) height - 1 - (y0 + j - 1).
struct scene_grid {
    int width, height, x0, y0, nxp, nyp;
    explicit scene_grid(const png_picture& p)
        : width(p.width), height(p.height), x0(static_cast<int>(std::lround(0.1 * p.width))),
          y0(static_cast<int>(std::lround(0.1 * p.height))),
          nxp(static_cast<int>(std::lround(0.8 * p.width)) + 1),
          nyp(static_cast<int>(std::lround(0.8 * p.height)) + 1) {}
    double world_x(int col) const { return -10.0 + (col - x0) * 20.0 / (nxp - 1); }
    double world_y(int row) const { return -10.0 + (height - 1 - row - y0) * 20.0 / (nyp - 1); }
    double col_of(double x) const { return x0 + (x + 10.0) * (nxp - 1) / 20.0; }
    double row_of(double y) const { return height - 1 - (y0 + (y + 10.0) * (nyp - 1) / 20.0); }
    // Frame pixel numbers (from 1) of a PNG column and row.
    int frame_i(int col) const { return col - x0 + 1; }
    int frame_j(int row) const { return height - row - y0; }
    // Calls f(col, row) for every pixel of the picture.
    void each(const std::function<void(int, int)>& f) const {
        for (int row = height - y0 - nyp; row <= height - 1 - y0; ++row)
            for (int col = x0; col < x0 + nxp; ++col) f(col, row);
    }
};

}  // namespace suite::testing
