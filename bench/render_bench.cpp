// Speed of the iso-surface renderer: exp(-r^2) sampled on a grid of n+1
// points along each edge of a cube (r from 0 at its centre to 2 at the
// middle of its faces), drawn at level 0.3 into a 481 by 481 frame; against
// the pass that only classifies the grid's cubes, timed in the same binary,
// and with the transparent twin.  Also counts the heap allocations made
// while drawing.
//
//   render_bench [--n N] [--repeat R]
//
// Every time is the best of R runs (default 5).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "bench/bench_support.h"
#include "framework/console.h"
#include "render/iso_surface.h"
#include "render/sftbuf.h"

using suite::bench::allocations_made;
using suite::bench::best_seconds;
using suite::bench::option;

int main(int argc, char** argv) {
    const int n = option(argc, argv, "--n", 160);
    const int repeat = std::max(1, option(argc, argv, "--repeat", 5));

    std::vector<float> v;
    v.reserve(static_cast<std::size_t>(n + 1) * (n + 1) * (n + 1));
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double x = 4.0 * i / n - 2.0, y = 4.0 * j / n - 2.0, z = 4.0 * k / n - 2.0;
                v.push_back(static_cast<float>(std::exp(-(x * x + y * y + z * z))));
            }
    const float level = 0.3f;
    const suite::box_corners box{{{-8, -8, -38}, {8, -8, -38}, {-8, 8, -38}, {-8, -8, -22}}};
    const suite::vec3 eye{0, 0, 100}, light{1, -1, -1};

    // A 481 by 481 frame over the window -10..10, as a device would give.
    std::ostringstream out;
    suite::console con{std::make_unique<suite::string_line_source>(""), out};
    suite::sftbuf b{con};
    b.sbbuff.reset(static_cast<float*>(std::calloc(suite::sftbuf::capacity, sizeof(float))));
    b.nxp = b.nyp = 481;
    b.kstart = b.ntot();
    b.xblc = b.yblc = -10;
    b.xtrc = b.ytrc = 10;
    const auto clear = [&] {
        std::fill_n(b.depth(), b.ntot(), suite::sftbuf::cleared_depth);
        std::fill_n(b.frame(), b.ntot(), 16.0f);
    };

    long cut = 0;
    const double classify = best_seconds(repeat, [&] { cut = suite::cut_cube_count(v, n, n, n, level); });
    long opaque_allocations = 0, transparent_allocations = 0;
    const double opaque = best_seconds(repeat, [&] {
        clear();
        const long before = allocations_made();
        suite::sbsurf(b, eye, box, v, n, n, n, level, 17, 144, light, false, 0.0f);
        opaque_allocations = allocations_made() - before;
    });
    long drawn = 0;
    for (long k = 0; k < b.ntot(); ++k) drawn += b.depth()[k] != suite::sftbuf::cleared_depth;
    const double transparent = best_seconds(repeat, [&] {
        clear();
        const long before = allocations_made();
        suite::sbtsur(b, eye, box, v, n, n, n, level, 17, 144, light, false, 2, 0.0f);
        transparent_allocations = allocations_made() - before;
    });

    const double cubes = static_cast<double>(n) * n * n;
    std::printf("iso-surface of exp(-r^2) at level %.1f: %d^3 cells (%d^3 values), 481 x 481 frame, best of %d\n",
                level, n, n + 1, repeat);
    std::printf("cubes cut by the level: %ld of %.0f; pixels drawn: %ld\n", cut, cubes, drawn);
    std::printf("%-28s %10s %16s %10s\n", "pass", "ms", "cut cubes/s", "ratio");
    std::printf("%-28s %10.2f %16.4g %10s\n", "classification only", classify * 1e3, cut / classify, "1.00");
    std::printf("%-28s %10.2f %16.4g %10.2f\n", "opaque surface (sbsurf)", opaque * 1e3, cut / opaque, opaque / classify);
    std::printf("%-28s %10.2f %16.4g %10.2f\n", "transparent, level 2 (sbtsur)", transparent * 1e3, cut / transparent,
                transparent / classify);
    std::printf("transparent / opaque: %.2f\n", transparent / opaque);
    std::printf("heap allocations while drawing: opaque %ld, transparent %ld\n", opaque_allocations, transparent_allocations);
    return 0;
}
