// A whole partials run as a user starts it, on the 30000-atom benchmark box
// (bench/bench_box.h): read the configuration, histogram every pair, fold
// into the averages (reading the previous ones from the second run on),
// write them and rewrite the input file.  Wall time of the program, best and
// median of R runs.
//
//   partials_run_bench [--threads T] [--repeat R] [--nz NZ] [--program PATH]
//
// The pair kernel runs on T threads (default 8, through OMP_NUM_THREADS).
// --program times another build of partials (the default is this build's).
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

// Runs the program in `dir` with its output thrown away; false when it
// does not end normally.
bool run(const std::string& program, const std::filesystem::path& dir, const std::string& threads) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        FILE* sink = std::freopen("/dev/null", "w", stdout);
        if (!sink) _exit(127);
        setenv("OMP_NUM_THREADS", threads.c_str(), 1);
        const std::string folder = dir.string() + "/";
        execl(program.c_str(), program.c_str(), folder.c_str(), "partials", "box", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int threads = option(argc, argv, "--threads", 8);
    const int repeat = std::max(1, option(argc, argv, "--repeat", 7));
    const int nz = option(argc, argv, "--nz", 300);
    const std::string program = option_text(argc, argv, "--program", SUITE_BIN_DIR "/partials");

    char pattern[] = "/tmp/partials_run_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::filesystem::path dir = pattern;
    write_text(dir / "hostcmds.txt", "system_termination   /\n");
    write_text(dir / "box.ato", suite::bench::benchmark_box_text());
    write_text(dir / "box.PARTIALS.dat", "box.PARTIALS               Title of this file\nfnameato    box.ato\nnz          " +
                                             std::to_string(nz) + "\nnsumt       0\nq\n");

    std::vector<double> seconds;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run(program, dir, std::to_string(threads))) {
            std::printf("partials run %d failed\n", r + 1);
            std::filesystem::remove_all(dir);
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::filesystem::remove_all(dir);
    std::sort(seconds.begin(), seconds.end());
    std::printf("whole partials run, 30000 atoms, nz %d, %d threads: best %.4f s, median %.4f s (%d runs)\n", nz,
                threads, seconds.front(), seconds[seconds.size() / 2], repeat);
    return 0;
}
