// Reading and writing the 30000-atom benchmark box (bench/bench_box.h), and
// reading two 30000-atom water boxes as the suite writes them: 10000
// three-site waters, and 7500 four-site waters whose first site is a charge
// site (which make the reader weigh more than one reading of their numbers),
// and writing the four-site waters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/ato_file.h"
#include "framework/free_format.h"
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

void read_file(configuration& cfg, const std::string& name) {
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    config_summary s;
    std::ostringstream out;
    if (minitc(cfg, out, name, s) != 0) throw std::runtime_error("benchmark file " + name + " does not read");
}

void read_big(configuration& cfg) { read_file(cfg, big_file()); }

void BM_read_30000_atoms(benchmark::State& state) {
    configuration cfg;
    for (auto _ : state) {
        read_big(cfg);
        benchmark::DoNotOptimize(cfg.mi.natoms);
    }
    state.counters["atoms"] = cfg.mi.natoms;
}
BENCHMARK(BM_read_30000_atoms)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

// `nmol` waters, each an optional charge site QQ, then OW and two HW, every
// site listing the other two of the O-H-H triangle; read once and written
// by the suite's writer, whose file is returned.
std::string water_file(const char* name, int nmol, bool charge_site) {
    std::ostringstream text;
    text << ' ' << nmol << " 67.0 300.0\n 0.0 0.05 0.1 0.1 0.2 1.0\n";
    const int q = charge_site ? 1 : 0;
    for (int m = 1; m <= nmol; ++m) {
        const float c = 0.01f * static_cast<float>(m % 6700);
        text << free_line(3 + q, c, 2 * c, 3 * c, 0.0f, 0.0f, 0.0f, m) << '\n';
        if (charge_site) text << " QQ\n 0.0 0.0 0.1\n 0\n";
        text << " OW\n 0.0 0.0 0.0\n 2 " << 2 + q << " 1.0 " << 3 + q << " 1.0\n";
        text << " HW\n 0.8 0.0 0.6\n 2 " << 1 + q << " 1.0 " << 3 + q << " 1.6\n";
        text << " HW\n -0.8 0.0 0.6\n 2 " << 1 + q << " 1.0 " << 2 + q << " 1.6\n";
        text << " 0\n";
    }
    text << " OW  O    0\n 0.65 3.166 15.999 -0.8476 0.0\n HW  H    0\n 0.0 0.0 1.008 0.4238 0.0\n";
    if (charge_site) text << " QQ  XXX  0\n 0.0 0.0 0.0 -1.0 0.0\n";
    text << " 0.0 0.0\n";
    const std::string source = folder() + "/" + name + ".in.ato", target = folder() + "/" + name + ".ato";
    std::ofstream(source) << text.str();
    configuration cfg;
    read_file(cfg, source);
    std::ostringstream out;
    if (!moloutc(cfg, out, target)) throw std::runtime_error("benchmark file " + target + " not written");
    return target;
}

// The file is written anew each time the library calls this, outside the
// timed loop.
void BM_read_waters(benchmark::State& state, const char* name, int nmol, bool charge_site) {
    const std::string file = water_file(name, nmol, charge_site);
    configuration cfg;
    for (auto _ : state) {
        read_file(cfg, file);
        benchmark::DoNotOptimize(cfg.mi.natoms);
    }
    state.counters["atoms"] = cfg.mi.natoms;
}
BENCHMARK_CAPTURE(BM_read_waters, 10000_three_site, "three_site", 10000, false)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::smallest);
BENCHMARK_CAPTURE(BM_read_waters, 7500_four_site_charge_first, "four_site", 7500, true)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::smallest);

// Writes `cfg` once an iteration.
void time_writes(benchmark::State& state, configuration& cfg) {
    const std::string target = folder() + "/out.ato";
    std::ostringstream out;
    for (auto _ : state) {
        if (!moloutc(cfg, out, target)) state.SkipWithError("write failed");
    }
}

void BM_write_30000_atoms(benchmark::State& state) {
    configuration cfg;
    read_big(cfg);
    time_writes(state, cfg);
}
BENCHMARK(BM_write_30000_atoms)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

// Writing the four-site water box: the writer weighs the readings of each
// molecule's numbers as the reader will, more than one for these waters.
void BM_write_waters(benchmark::State& state) {
    configuration cfg;
    read_file(cfg, water_file("four_site", 7500, true));
    time_writes(state, cfg);
    state.counters["atoms"] = cfg.mi.natoms;
}
BENCHMARK(BM_write_waters)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::smallest);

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
