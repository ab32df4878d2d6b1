// What the benchmarks share: their command-line options, the best time of
// repeated runs, the memory and heap allocations of the process, and a
// scratch folder.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace suite::bench {

// The word after the option `name` on the command line, or `fallback`.
inline const char* option_text(int argc, char** argv, const char* name, const char* fallback) {
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], name) == 0) return argv[k + 1];
    }
    return fallback;
}

// The whole number after the option `name`, or `fallback`.
inline int option(int argc, char** argv, const char* name, int fallback) {
    const char* text = option_text(argc, argv, name, nullptr);
    return text ? std::atoi(text) : fallback;
}

template <class F>
double best_seconds(int repeat, F&& work) {
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The same in processor time of the whole process: for work on one thread
// a figure that other programs on a busy machine do not inflate.
template <class F>
double best_cpu_seconds(int repeat, F&& work) {
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const std::clock_t t0 = std::clock();
        work();
        best = std::min(best, static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    return best;
}

// The best of the repetitions (--benchmark_repetitions=N): on a shared
// machine the least disturbed run tells the speed of the code.
inline double smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// The peak resident memory of the process so far, in kB.
inline long peak_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The heap allocations (operator new) made so far; a benchmark that asks
// links bench/count_allocations.cpp, which counts them.
long allocations_made();

// A scratch folder for this process, made on first use (the caller removes it).
inline const std::string& scratch_folder(const char* prefix) {
    static const std::string dir = [prefix] {
        std::string d = (std::filesystem::temp_directory_path() / prefix).string();
        d += std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace suite::bench
