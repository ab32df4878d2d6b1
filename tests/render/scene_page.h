// The page every picture test draws on: the device opened on a square page
// of the largest size, the viewport 0.1-0.9 of it and the window -10..10 in
// x and y.
#pragma once

#include <algorithm>
#include <cmath>
#include <cpgplot.h>
#include <functional>
#include <string>
#include <vector>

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

// Lines drawn on the picture against the segments (world coordinates of the
// picture plane) they should follow: inked pixels (`ink`) more than 1.5
// pixels from every segment are astray; ends and middles of segments
// without ink within a pixel are missing.
struct ink_check {
    long ink = 0, astray = 0, missing = 0;
};
struct flat_segment {
    double x1, y1, x2, y2;
};
template <class Ink>
ink_check check_ink(const png_picture& pic, const scene_grid& g, const std::vector<flat_segment>& segments, Ink&& ink,
                    const std::function<bool(double, double)>& region = [](double, double) { return true; }) {
    ink_check c;
    const double pixel = 20.0 / (g.nxp - 1);
    const auto distance = [](const flat_segment& s, double x, double y) {
        const double vx = s.x2 - s.x1, vy = s.y2 - s.y1;
        const double t = std::clamp(((x - s.x1) * vx + (y - s.y1) * vy) / (vx * vx + vy * vy + 1e-30), 0.0, 1.0);
        return std::hypot(x - s.x1 - t * vx, y - s.y1 - t * vy);
    };
    g.each([&](int col, int row) {
        const double x = g.world_x(col), y = g.world_y(row);
        if (!ink(pic.at(col, row)) || !region(x, y)) return;
        ++c.ink;
        double nearest = 1e9;
        for (const auto& s : segments) nearest = std::min(nearest, distance(s, x, y));
        c.astray += nearest > 1.5 * pixel;
    });
    for (const auto& s : segments)
        for (const double t : {0.0, 0.5, 1.0}) {
            const int c0 = static_cast<int>(std::lround(g.col_of(s.x1 + t * (s.x2 - s.x1))));
            const int r0 = static_cast<int>(std::lround(g.row_of(s.y1 + t * (s.y2 - s.y1))));
            bool found = false;
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr) found |= ink(pic.at(c0 + dc, r0 + dr));
            c.missing += !found;
        }
    return c;
}

}  // namespace suite::testing
