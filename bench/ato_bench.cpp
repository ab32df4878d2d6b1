// Reading and writing a configuration file of 30000 atoms: 2500 molecules of
// twelve atoms, each a chain with its bonds and two rotation groups.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/ato_file.h"
#include "framework/free_format.h"

namespace {

using namespace suite;

const std::string& folder() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "ato_bench_").string();
        d += std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Writes the file once and returns its name.
const std::string& big_file() {
    static const std::string name = [] {
        const std::string path = folder() + "/big.ato";
        std::ofstream out(path);
        const int nmol = 2500, natm = 12;
        out << "  2500   67.0   300.0\n 0.0 0.05 0.1 0.1 0.2 1.0\n";
        for (int m = 1; m <= nmol; ++m) {
            const float c = 0.01f * static_cast<float>(m % 6700);
            out << free_line(natm, c, 2 * c, 3 * c, 0.0f, 0.0f, 0.0f, m) << '\n';
            for (int a = 1; a <= natm; ++a) {
                out << (a % 3 == 1 ? " C" : " H") << (a % 4) << "        " << a << '\n';
                out << free_line(0.1f * static_cast<float>(a), -0.05f * static_cast<float>(a), 0.3f) << '\n';
                free_record r;
                const int np = (a == 1 || a == natm) ? 1 : 2;
                r << np;
                if (a > 1) r << (a - 1) << 1.53f;
                if (a < natm) r << (a + 1) << 1.53f;
                out << r.str() << '\n';
            }
            out << " 2\n ROT\n 3 4\n 5 5 6 7 8 9\n ROT\n 8 9\n 3 10 11 12\n";
        }
        for (const char* label : {"C1", "H2", "H3", "H0", "C0", "H1", "C2", "C3"})
            out << ' ' << label << "  C    0\n 0.3 3.4 12.0 -0.1 0.0\n";
        out << " 0.0 0.0\n";
        out << " 0 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32\n";
        out << "   1 chain 0.1 0.2\n";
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
BENCHMARK(BM_read_30000_atoms)->Unit(benchmark::kMillisecond);

void BM_write_30000_atoms(benchmark::State& state) {
    configuration cfg;
    read_big(cfg);
    const std::string target = folder() + "/out.ato";
    std::ostringstream out;
    for (auto _ : state) {
        if (!moloutc(cfg, out, target)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_write_30000_atoms)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_read_and_write_30000_atoms)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
