// Pixel statistics of ball-and-stick pictures: the connected patches of
// pixels that pass a test, and where ballstick's world coordinates land on
// the picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/render/png_image.h"

namespace suite::testing {

struct blob {
    long count = 0;
    double sx = 0, sy = 0;
    int xmin = 1 << 30, xmax = -1, ymin = 1 << 30, ymax = -1;
    double cx() const { return sx / static_cast<double>(count); }
    double cy() const { return sy / static_cast<double>(count); }
    // Radius of a disc of the same area.
    double radius() const { return std::sqrt(static_cast<double>(count) / M_PI); }
};

// The 8-connected patches of pixels for which `in` holds, largest first.
inline std::vector<blob> find_blobs(const png_picture& p, const std::function<bool(const rgb&)>& in) {
    std::vector<int> label(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), -1);
    std::vector<blob> blobs;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const auto k = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x);
            if (label[k] >= 0 || !in(p.at(x, y))) continue;
            blob b;
            const int id = static_cast<int>(blobs.size());
            label[k] = id;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [u, v] = stack.back();
                stack.pop_back();
                ++b.count;
                b.sx += u;
                b.sy += v;
                b.xmin = std::min(b.xmin, u);
                b.xmax = std::max(b.xmax, u);
                b.ymin = std::min(b.ymin, v);
                b.ymax = std::max(b.ymax, v);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = u + dx, ny = v + dy;
                        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                        const auto nk = static_cast<std::size_t>(ny) * static_cast<std::size_t>(p.width) +
                                        static_cast<std::size_t>(nx);
                        if (label[nk] >= 0 || !in(p.at(nx, ny))) continue;
                        label[nk] = id;
                        stack.push_back({nx, ny});
                    }
                }
            }
            blobs.push_back(b);
        }
    }
    std::sort(blobs.begin(), blobs.end(), [](const blob& a, const blob& b) { return a.count > b.count; });
    return blobs;
}

inline bool is_white(const rgb& c) { return c.r >= 250 && c.g >= 250 && c.b >= 250; }

// Where ballstick puts things: the whole page is the viewport, the window
// runs from -w to w (w = s*sqrt(3)) in x and y, the eye sits at z = 1000 and
// the scene is moved by -2s in z.  Picture column and row (from the top) of
// the centre of a sphere at (x, y, z) after the view's turns.
struct ballstick_frame {
    int width, height;
    double s;
    double w() const { return s * 1.7320508; }
    double project(double v, double z) const { return v * 1000.0 / (1000.0 - (z - 2.0 * s)); }
    double col(double x, double z) const { return (project(x, z) + w()) / (2.0 * w()) * width; }
    double row(double y, double z) const { return height - 1 - (project(y, z) + w()) / (2.0 * w()) * height; }
    // Radius in pixels of the outline of a sphere of radius r at depth z.
    double radius(double r, double z) const {
        const double d = 1000.0 - (z - 2.0 * s);
        return r * 1000.0 / std::sqrt(d * d - r * r) / (2.0 * w()) * width;
    }
};

}  // namespace suite::testing
