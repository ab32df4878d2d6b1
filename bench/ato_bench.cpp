// Reading and writing the 30000-atom benchmark box (bench/bench_box.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/ato_file.h"
#include "bench/bench_box.h"
#include "bench/bench_support.h"

namespace {

using namespace suite;

const std::string& folder() { return bench::scratch_folder("ato_bench_"); }

// Writes the file once and returns its name.
const std::string& big_file() {
    static const std::string name = [] {
        const std::string path = folder() + "/big.ato";
        std::ofstream out(path);
        out << bench::benchmark_box_text();
        return path;
    }();
    return name;
}

void read_big(configuration& cfg) {
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    config_summary s;
    std::ostringstream out;
    if (minitc(cfg, out, big_file(), s) != 0) throw std::runtime_error("benchmark file does not read");
}

void BM_read_30000_atoms(benchmark::State& state) {
    configuration cfg;
    for (auto _ : state) {
        read_big(cfg);
        benchmark::DoNotOptimize(cfg.mi.natoms);
    }
    state.counters["atoms"] = cfg.mi.natoms;
}
BENCHMARK(BM_read_30000_atoms)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

void BM_write_30000_atoms(benchmark::State& state) {
    configuration cfg;
    read_big(cfg);
    const std::string target = folder() + "/out.ato";
    std::ostringstream out;
    for (auto _ : state) {
        if (!moloutc(cfg, out, target)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_write_30000_atoms)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

void BM_read_and_write_30000_atoms(benchmark::State& state) {
    configuration cfg;
    const std::string target = folder() + "/out.ato";
    std::ostringstream out;
    for (auto _ : state) {
        read_big(cfg);
        if (!moloutc(cfg, out, target)) state.SkipWithError("write failed");
    }
    state.counters["MB held"] = static_cast<double>(cfg.allocated_bytes()) / (1 << 20);
}
BENCHMARK(BM_read_and_write_30000_atoms)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
