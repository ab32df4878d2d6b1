// Speed of orbsurf's computing core on a coefficient list of about a
// thousand terms (l1, l2 up to 8, l up to 16, every projection of the inner
// sums): the angular factors at the 684 directions, cached against the
// plain evaluation that calls the small-d and Clebsch-Gordan routines for
// every term (the results must agree bit for bit); the direction table; the
// cube of 161^3 points (with a count of the allocations made while it is
// filled); and a level search that runs all of its 500 passes.
//
//   orbsurf_bench [--repeat R] [--half N]
//
// Every time is the best of R runs (default 3); N is the cube's half size in
// points (default 80).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include "bench/bench_support.h"
#include "plotting/orbsurf_grid.h"

namespace {

using namespace suite;
using bench::allocations_made;
using bench::best_seconds;
using bench::option;

// The list lobemap and ylmfit build for identical molecules from l1values
// and l2values 0..8, lvalues 0..16, n1step 4 and n2step 3.
std::vector<coefficient_index> coefficient_list() {
    std::vector<coefficient_index> list;
    for (int l1 = 0; l1 <= 8; ++l1)
        for (int l2 = 0; l2 <= l1; ++l2)
            for (int l = std::abs(l1 - l2); l <= std::min(16, l1 + l2); ++l)
                for (int n1 = 0; n1 <= l1; n1 += 4)
                    for (int n2 = 0; n2 <= l2; n2 += 3)
                        if ((l1 + l2 + l) % 2 == 0 || n1 != 0 || n2 != 0) list.push_back({l1, l2, l, n1, n2});
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeat = option(argc, argv, "--repeat", 3);
    const int half = std::clamp(option(argc, argv, "--half", 80), 1, 80);

    gamln_table t;
    fctrln(t);
    coefficient_set c;
    c.index = coefficient_list();
    c.ncoef = static_cast<int>(c.index.size());
    c.nr = 200;
    const float step = 0.05f;
    for (int i = 0; i < c.nr; ++i) c.rd.push_back((static_cast<float>(i) + 0.5f) * step);
    c.data.assign(static_cast<std::size_t>(coefficient_set::ld) * static_cast<std::size_t>(c.ncoef), 0.0f);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-0.05f, 0.05f);
    for (int k = 0; k < c.ncoef; ++k)
        for (int i = 5; i < c.nr; ++i)
            c.data[static_cast<std::size_t>(k) * coefficient_set::ld + static_cast<std::size_t>(i)] =
                (k == 0 ? 3.0f * std::exp(-c.rd[static_cast<std::size_t>(i)]) : u(rng));
    std::printf("coefficients: %d (l1, l2 up to 8, l up to 16), rows: %d\n", c.ncoef, c.nr);

    term_filter filter;  // every index, every projection
    const pair_angles fixed{0.0f, 0.0f, 20.0f, 35.0f, 50.0f};
    std::vector<float> fk(static_cast<std::size_t>(c.ncoef)), fp(fk.size());
    const auto flags = exchange_flags(c.index, pair_kind::identical);

    // The plain evaluation is slow: time it over a sample of the directions
    // and scale, and compare the results at that sample bit for bit.
    const int sample = 36;
    const double plain = best_seconds(1, [&] {
        for (int d = 0; d < sample; ++d) {
            const pair_angles a = direction_angles(1, fixed, d % direction_thetas, (d * 7) % direction_phis);
            angular_factors_plain(t, c.index, flags, filter, pair_kind::identical, a, fp);
        }
    }) * directions / sample;
    double cached = 0;
    long mismatches = 0;
    cached = best_seconds(repeat, [&] {
        angular_factors f(t, c.index, filter, pair_kind::identical);
        for (int it = 0; it < direction_thetas; ++it)
            for (int ip = 0; ip < direction_phis; ++ip) f.evaluate(direction_angles(1, fixed, it, ip), fk);
    });
    {
        angular_factors f(t, c.index, filter, pair_kind::identical);
        for (int d = 0; d < sample; ++d) {
            const pair_angles a = direction_angles(1, fixed, d % direction_thetas, (d * 7) % direction_phis);
            f.evaluate(a, fk);
            angular_factors_plain(t, c.index, flags, filter, pair_kind::identical, a, fp);
            for (std::size_t k = 0; k < fk.size(); ++k)
                mismatches += std::bit_cast<std::uint32_t>(fk[k]) != std::bit_cast<std::uint32_t>(fp[k]);
        }
    }
    std::printf("angular factors, 684 directions: plain %.3f s, cached %.3f s, %.1fx faster; %ld of %d values differ\n",
                plain, cached, plain / cached, mismatches, sample * c.ncoef);

    direction_table table;
    function_extremes e;
    const double fill = best_seconds(repeat, [&] {
        angular_factors f(t, c.index, filter, pair_kind::identical);
        pair_angles working = fixed;
        e = fill_direction_table(c, f, 1, working, 0.3f, 9.0f, 4, table);
    });
    std::printf("direction table (factors, profiles, smoothing): %.3f s\n", fill);

    cube_grid cube = cube_size("bench", static_cast<float>(half) * step, step);
    fill_cube(c, table, cube);  // sizes the cube once
    long during = 0;
    const double cube_time = best_seconds(repeat, [&] {
        const long before = allocations_made();
        fill_cube(c, table, cube);
        during = allocations_made() - before;
    });
    const long points = static_cast<long>(2 * cube.n + 1) * (2 * cube.n + 1) * (2 * cube.n + 1);
    std::printf("cube of %ld points (n = %d): %.3f s, %.1f ns per point, %ld allocations while filling\n", points,
                cube.n, cube_time, 1e9 * cube_time / static_cast<double>(points), during);

    // A fraction above 1 is never reached: all 500 passes run.
    const enclosed_integral integral(c, table, 0.3f, 9.0f);
    const double search = best_seconds(repeat, [&] {
        std::ostringstream out;
        search_level(out, integral, e, 2.0f, 0.3f, 9.0f);
    });
    const double total = fill + cube_time + search;
    std::printf("level search, 500 passes: %.4f s, %.1f%% of the panel's %.3f s\n", search, 100.0 * search / total,
                total);
    return mismatches == 0 ? 0 : 1;
}
