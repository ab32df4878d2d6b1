// Speed of the pair histogram of partials: atom pairs per second per core on a
// box of random atoms (molecules of a few atoms, a few types), for 1 .. N
// threads, and the peak memory of the process.
//
//   partials_bench [--atoms N] [--types K] [--nz NZ] [--threads T] [--repeat R]
//
// --threads T measures 1, 2, 4, ... up to T threads and T itself (default: the
// processors of the machine), then "auto", the count the histogram picks for
// itself (OMP_NUM_THREADS its upper bound); every count is the best of R runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/pair_histogram.h"
#include "bench/bench_support.h"

using suite::bench::option;
using suite::bench::peak_rss_kb;

int main(int argc, char** argv) {
    const int natoms = option(argc, argv, "--atoms", 30000);
    const int ntypes = option(argc, argv, "--types", 4);
    const int nz = option(argc, argv, "--nz", 300);
    const int max_threads =
        option(argc, argv, "--threads", static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    const int repeat = std::max(1, option(argc, argv, "--repeat", 3));

    // Molecules of three atoms around random centres, types in turn.
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> pos(0.0f, 1.0f), off(-0.02f, 0.02f);
    std::vector<float> x(static_cast<std::size_t>(natoms)), y(x), z(x);
    std::vector<int> type(static_cast<std::size_t>(natoms)), molecule(type);
    float cx = 0, cy = 0, cz = 0;
    for (int i = 0; i < natoms; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (i % 3 == 0) {
            cx = pos(gen);
            cy = pos(gen);
            cz = pos(gen);
        }
        x[k] = cx + off(gen);
        y[k] = cy + off(gen);
        z[k] = cz + off(gen);
        type[k] = i % ntypes;
        molecule[k] = i / 3;
    }
    const suite::pair_atoms atoms{x, y, z, type, molecule, ntypes};
    const float dr = 0.5f / static_cast<float>(nz);
    const double pairs = 0.5 * static_cast<double>(natoms) * (natoms - 1);

    std::printf("pair histogram: %d atoms, %d types, molecules of 3, %d bins, %.4g pairs\n", natoms, ntypes,
                nz, pairs);
    std::printf("%8s %12s %16s %18s %9s\n", "threads", "seconds", "pairs/s", "pairs/s per core", "speed-up");
    std::vector<int> counts;
    for (int t = 1; t < max_threads; t *= 2) counts.push_back(t);
    counts.push_back(max_threads);
    counts.push_back(0);
    double single = 0;
    std::int64_t check = -1;
    for (const int t : counts) {
        double best = 1e300;
        for (int r = 0; r < repeat; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            const auto h = suite::pair_histogram(atoms, nz, dr, t);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            best = std::min(best, s);
            std::int64_t sum = 0;
            for (const auto c : h) sum += c;
            if (check >= 0 && sum != check) {
                std::printf("counts differ between runs\n");
                return 1;
            }
            check = sum;
        }
        if (t == 1) single = best;
        const std::string label = t > 0 ? std::to_string(t) : "auto";
        char per_core[32] = "-";
        if (t > 0) std::snprintf(per_core, sizeof per_core, "%.4g", pairs / best / t);
        std::printf("%8s %12.4f %16.4g %18s %9.2f\n", label.c_str(), best, pairs / best, per_core,
                    single > 0 ? single / best : 0.0);
    }
    std::printf("pairs within the cut-off: %lld (same-type pairs counted twice)\n", static_cast<long long>(check));
    std::printf("peak memory (ru_maxrss): %ld kB\n", peak_rss_kb());
    return 0;
}
