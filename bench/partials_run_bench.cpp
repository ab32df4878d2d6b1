// A whole partials run as a user starts it, on the 30000-atom benchmark box
// (bench/bench_box.h) or with --example 1 on the 216 water molecules of
// examples/water.ato: read the configuration, histogram every pair, fold
// into the averages (reading the previous ones from the second run on),
// write them and rewrite the input file.  Wall and processor time of the
// program, best and median of R runs, on T threads and on one.
//
//   partials_run_bench [--threads T] [--repeat R] [--nz NZ] [--program PATH] [--example 0|1]
//
// The pair kernel runs on at most T threads (default 8, through
// OMP_NUM_THREADS; 0 leaves OMP_NUM_THREADS unset, the default count).
// --program times another build of partials (the default is this build's).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_box.h"
#include "bench/bench_support.h"

namespace {

using suite::bench::option;
using suite::bench::option_text;

void write_text(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Runs the program in `dir` with its output thrown away, on at most
// `threads` threads (0: OpenMP's default); false when it does not end
// normally.  `cpu`: its processor seconds.
bool run(const std::string& program, const std::filesystem::path& dir, int threads, double& cpu) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        FILE* sink = std::freopen("/dev/null", "w", stdout);
        if (!sink) _exit(127);
        if (threads > 0) {
            setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        } else {
            unsetenv("OMP_NUM_THREADS");
        }
        const std::string folder = dir.string() + "/";
        execl(program.c_str(), program.c_str(), folder.c_str(), "partials", "box", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
          1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int threads = option(argc, argv, "--threads", 8);
    const int repeat = std::max(1, option(argc, argv, "--repeat", 7));
    const int nz = option(argc, argv, "--nz", 300);
    const std::string program = option_text(argc, argv, "--program", SUITE_BIN_DIR "/partials");
    const bool example = option(argc, argv, "--example", 0) != 0;

    char pattern[] = "/tmp/partials_run_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::filesystem::path dir = pattern;
    write_text(dir / "hostcmds.txt", "system_termination   /\n");
    if (example) {
        std::filesystem::copy_file(SUITE_SOURCE_DIR "/examples/water.ato", dir / "box.ato");
    } else {
        write_text(dir / "box.ato", suite::bench::benchmark_box_text());
    }
    write_text(dir / "box.PARTIALS.dat", "box.PARTIALS               Title of this file\nfnameato    box.ato\nnz          " +
                                             std::to_string(nz) + "\nnsumt       0\nq\n");

    // Runs on T threads and on one in turn, so that both meet the same load.
    std::vector<double> wall[2], cpu[2];
    const int counts[2] = {threads, 1};
    for (int r = 0; r < repeat; ++r) {
        for (int k = 0; k < (threads == 1 ? 1 : 2); ++k) {
            double seconds_cpu = 0;
            const auto t0 = std::chrono::steady_clock::now();
            if (!run(program, dir, counts[k], seconds_cpu)) {
                std::printf("partials run %d failed\n", r + 1);
                std::filesystem::remove_all(dir);
                return 1;
            }
            wall[k].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            cpu[k].push_back(seconds_cpu);
        }
    }
    std::filesystem::remove_all(dir);
    std::printf("whole partials run, %s, nz %d, %d runs:\n", example ? "examples/water.ato (648 atoms)" : "30000 atoms",
                nz, repeat);
    for (int k = 0; k < (threads == 1 ? 1 : 2); ++k) {
        const std::string what = counts[k] > 0 ? std::to_string(counts[k]) : std::string("default");
        std::printf("%8s threads: wall best %.4f s, median %.4f s; processor median %.4f s\n", what.c_str(),
                    *std::min_element(wall[k].begin(), wall[k].end()), median(wall[k]), median(cpu[k]));
    }
    if (threads != 1)
        std::printf("against one thread: wall x%.2f, processor x%.2f (medians)\n", median(wall[0]) / median(wall[1]),
                    median(cpu[0]) / median(cpu[1]));
    return 0;
}
