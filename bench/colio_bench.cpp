// Writing and reading column file sets with w_int and r_int: the set of a
// partials run on the benchmark box (36 type pairs of 300 points) and a full
// file (100 distributions of 1000 points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_box.h"
#include "bench/bench_support.h"
#include "framework/colio.h"

namespace {

using namespace suite;

// scratch_folder keeps the folder of its first call for the whole process, and main removes it at
// the end.
const std::string& folder() { return bench::scratch_folder("colio_bench_"); }

// y and err each hold points × columns values in one flat array, and x holds one value per point.
struct column_set {
    int points, columns;
    std::vector<float> x, y, err;
    std::vector<std::string> titles;
    column_set(int np, int nc) : points(np), columns(nc) {
        // The product is formed in size_t so that a large set does not overflow int.
        const auto n = static_cast<std::size_t>(np) * static_cast<std::size_t>(nc);
        y.resize(n);
        err.resize(n);
        // x runs 0.005, 0.015, and so on, so 300 points end at 2.995.
        for (int i = 0; i < np; ++i) x.push_back(0.01f * static_cast<float>(i) + 0.005f);
        for (std::size_t k = 0; k < n; ++k) {
            y[k] = 1.0f + 0.3f * std::sin(0.001f * static_cast<float>(k));
            err[k] = 0.01f * std::fabs(std::cos(0.003f * static_cast<float>(k)));
        }
        // Column j = 11 gets the title "   C3-H1" (11 % 8 = 3, 11 / 8 = 1).
        for (int j = 0; j < nc; ++j) titles.push_back("   C" + std::to_string(j % 8) + "-H" + std::to_string(j / 8));
    }
};

void write_set(const column_set& s, std::string& base) {
    wrcom wr;
    wrcomc wc;
    std::ostringstream out;
    w_int(out, wr, wc, s.points, base, s.columns, s.x, s.y, s.err, "r", s.titles, s.points);
}

void BM_w_int(benchmark::State& state) {
    const column_set s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // The name is set on each iteration because write_set hands it on as a non-const
        // reference.
        std::string base = folder() + "/set.PARTIALS.g";
        write_set(s, base);
    }
}
// The arguments are (points, columns): the partials set and the full file.
BENCHMARK(BM_w_int)->Args({300, 36})->Args({1000, 100})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

void BM_r_int(benchmark::State& state) {
    column_set s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string base = folder() + "/read.PARTIALS.g";
    // The file is written once, outside the timed loop, so the loop times reads only.
    write_set(s, base);
    base = folder() + "/read.PARTIALS.g";
    for (auto _ : state) {
        wrcom wr;
        wrcomc wc;
        std::ostringstream out;
        int np = 0, status = 0;
        r_int(out, wr, wc, np, base, s.columns, s.x, s.y, s.err, s.points, status);
        // A read counts only with status r_int_read and every point back; otherwise the run is
        // flagged as an error.
        if (status != r_int_read || np != s.points) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_r_int)->Args({300, 36})->Args({1000, 100})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the scratch folder after all benchmarks, making it first if no benchmark used it.
    std::filesystem::remove_all(folder());
    return 0;
}
