// A set of files being written when a signal ends the program: the
// temporary files go with it and every target stays as it was.  A signal
// the program was started with ignored stays ignored, and a forked child
// ended by a signal leaves its parent's files to the parent.  A command the
// program runs gets the file-size signal as the program got it.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

bool temporary(const std::string& name) { return name.find(".tmp") != std::string::npos; }

// The driver's run went on to put its set of a.txt and b.txt in place.
void expect_set_in_place(const temp_folder& dir, const run_result& r) {
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("committed\n"), std::string::npos) << r.output;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(read_file(dir / "a.txt"), "new a.txt\n");
}

TEST(StopSignals, AStopSignalRemovesTheFilesOfASetAndEndsTheRun) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
                          SIGPROF, SIGPOLL}) {
        SCOPED_TRACE(strsignal(sig));
        temp_folder dir;
        write_file(dir / "a.txt", "old a\n");
        std::vector<std::string> pending;
        const auto r = run_program_stopped(driver_path("file_set_driver"), {"a.txt", "b.txt"}, "", dir.path(),
                                           "written\n", sig, &pending);
        EXPECT_EQ(r.status, 128 + sig) << r.output;
        ASSERT_EQ(pending.size(), 3u);
        EXPECT_TRUE(temporary(pending[1]) && temporary(pending[2])) << pending[1] << " " << pending[2];
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(read_file(dir / "a.txt"), "old a\n");
    }
}

TEST(StopSignals, ASignalIgnoredWhenTheProgramStartedStaysIgnored) {
    // nohup's way with SIGHUP, and a shell's that ignores SIGPIPE or SIGQUIT:
    // the signal ignored before the program starts.  The signal is lost; the
    // end of the input puts the set in place.
    for (const auto& [sig, name] : {std::pair{SIGHUP, "HUP"}, std::pair{SIGPIPE, "PIPE"}, std::pair{SIGQUIT, "QUIT"}}) {
        SCOPED_TRACE(name);
        temp_folder dir;
        write_file(dir / "a.txt", "old a\n");
        const auto r = run_program_stopped("/bin/sh", {"-c", "trap '' " + std::string(name) + "; exec \"$0\" \"$@\"",
                                                       driver_path("file_set_driver"), "a.txt", "b.txt"},
                                           "", dir.path(), "written\n", sig);
        expect_set_in_place(dir, r);
    }
}

TEST(StopSignals, AForkedChildEndedByASignalLeavesItsParentsFiles) {
    temp_folder dir;
    write_file(dir / "a.txt", "old a\n");
    const auto r = run_program(driver_path("file_set_driver"), {"fork", "a.txt", "b.txt"}, "", dir.path());
    EXPECT_NE(r.output.find("child Terminated\n"), std::string::npos) << r.output;
    expect_set_in_place(dir, r);
}

TEST(StopSignals, ACommandTheProgramRunsGetsTheFileSizeSignalAsTheProgramGotIt) {
    temp_folder dir;
    // The listing command shows the signals ignored in the command.
    write_file(dir / "hostcmds.txt", "system_ls           grep SigIgn /proc/self/status\n");
    const auto r = run_program(driver_path("startup_driver"), {dir.with_separator()}, "ls\n", dir.path());
    const auto at = r.output.find("SigIgn:");
    ASSERT_NE(at, std::string::npos) << r.output;
    const unsigned long long ignored = std::stoull(r.output.substr(at + 7), nullptr, 16);
    EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0u) << r.output;
}

}  // namespace
}  // namespace suite
