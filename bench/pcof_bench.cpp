// Reading and saving the largest .pcof file the refinement class holds: 820
// pairs of 200 coefficients and five Gaussians each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "framework/commands.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/pcof.h"
#include "framework/restrict_quirk.h"
#include "setup/korv.h"

namespace {

using namespace suite;

// Made on the first call only and ended with a slash, so that file names can be appended; both
// benchmarks share this scratch folder.
const std::string& folder() {
    static const std::string dir = bench::scratch_folder("pcof_bench_") + "/";
    return dir;
}

// Writes the file once; returns its name.
const std::string& big_pcof() {
    // The lambda runs once, so the file is written only on the first call. The pair count line is
    // the literal 820, while the loop writes max_pcof_pairs pairs.
    static const std::string name = [] {
        const std::string path = folder() + "big.pcof";
        std::ofstream out(path);
        out << "ncoeffp     200\nq\n 820\n";
        for (int j = 1; j <= max_pcof_pairs; ++j) {
            // Labels come from j's last digit and j/10: j = 37 gives A7 B3.
            out << " A" << (j % 10) << " B" << (j / 10) << '\n';
            free_record v;
            v << 2.5f << 0.1f;
            for (int g = 0; g < max_gaussians; ++g) v << 0.25f * static_cast<float>(g) << 0.125f << 12.5f;
            out << v.str() << '\n';
            free_record c;
            // Coefficient i of pair j is 0.001 * (i*j mod 977) - 0.3: i = 2, j = 500 gives 1000
            // mod 977 = 23, so -0.277.
            for (int i = 0; i < max_pcof_coefficients; ++i) c << 0.001f * static_cast<float>(i * j % 977) - 0.3f;
            out << c.str() << '\n';
        }
        return path;
    }();
    return name;
}

// `out` and `con` are declared before `ctx` because `ctx` is built on `con`; the console reads
// from an empty line source.
struct korv_run {
    std::ostringstream out;
    console con{std::make_unique<string_line_source>(""), out};
    run_context ctx{con};

    korv_run() {
        ctx.dirs.input = folder();
        ctx.symbols.c.classword = "korv";
        setup_symbols_korv(ctx);
        ctx.symbols.c.inputfile = "big.KORV.inp";
        ctx.symbols.c.fullinputfile = folder() + "big.KORV.inp";
    }

    // ireset is set to 0 and fnamepcof to the big file before read_pcof; the console output is
    // then cleared.
    void read() {
        auto& t = ctx.symbols;
        SUITE_RESTRICT_QUIRK_BEGIN
        t.value(t.search_for_symbol("ireset")) = "0";
        SUITE_RESTRICT_QUIRK_END
        const int k = t.search_for_symbol("fnamepcof");
        t.value(k) = big_pcof();
        command_source in(con);
        read_pcof(ctx, in, k, 1);
        out.str({});
    }
};

void read_maximal_pcof(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh context each time, so every read starts empty; its set-up is timed along with
        // the read.
        korv_run run;
        run.read();
        if (run.ctx.pcof.npairs() != max_pcof_pairs) state.SkipWithError("pairs missing");
        benchmark::DoNotOptimize(run.ctx.symbols.i.ntotal);
    }
}
BENCHMARK(read_maximal_pcof)->Unit(benchmark::kMillisecond);

void save_maximal_pcof(benchmark::State& state) {
    // The file is read once outside the loop, so only the save is timed.
    korv_run run;
    run.read();
    for (auto _ : state) {
        safe_file_writer input(run.ctx.symbols.c.fullinputfile);
        input.stream() << "q\n";
        if (!save_files_korv(run.ctx, input)) state.SkipWithError("not saved");
    }
}
BENCHMARK(save_maximal_pcof)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
