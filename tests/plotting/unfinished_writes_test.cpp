// What the programs leave when a write cannot finish: under a file-size
// limit (ulimit -f, no trap set) the write fails, the run ends with a message
// naming the file and the reason, and the old file stays; a stop signal while
// a picture is open ends the run by that signal and takes the picture's
// temporary file with it.  Either way no temporary file stays in the folder.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "tests/analysis/program_fixtures.h"
#include "tests/plotting/planemap_fixtures.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;

const fs::path examples = fs::path(SUITE_SOURCE_DIR) / "examples";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A program run in a folder of its own: `prepare` puts its inputs and the
// old file there; the run writes past `limit` bytes while writing `file`.
struct limited_run {
    std::string program;
    std::function<void(const temp_folder&)> prepare;
    std::function<std::vector<std::string>(const temp_folder&)> args;
    std::string answers;
    std::size_t limit;
    std::string file;
    std::function<std::string(const temp_folder&)> message;  // what comes before ": File too large"
};

// Two molecules of one atom.
void box_inputs(const temp_folder& dir) {
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", ato_text(10.0, {single_atom("A", 1, 1, 1), single_atom("A", 1, 1, 3)}));
}

// Every run of partials writes its column file of 100 rows (some 4000
// bytes) and its input file (some 550) as one set.
void partials_inputs(const temp_folder& dir) {
    box_inputs(dir);
    write_file(dir / "r.PARTIALS.dat", "r.PARTIALS   Title of this file\nfnameato box.ato\nnz 100\nnsumt 0\nq\n");
    const auto r = run_program(program_path("partials"), {dir.with_separator(), "partials", "r"}, "", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
}

// The command line of a program started in the run's folder with `words`.
std::function<std::vector<std::string>(const temp_folder&)> in_folder(const std::string& program,
                                                                      const std::vector<std::string>& words) {
    return [program, words](const temp_folder& dir) {
        std::vector<std::string> args{dir.with_separator(), program};
        args.insert(args.end(), words.begin(), words.end());
        return args;
    };
}

std::vector<limited_run> limited_runs() {
    const auto named = [](const std::string& before, const std::string& file) {
        return [before, file](const temp_folder& dir) { return before + dir.with_separator() + file; };
    };
    return {
        {"planemap",
         [](const temp_folder& dir) {
             write_plot_file(dir / "m.plot2d.txt", "plot2d", grey_map(legendre_set(dir)));
             write_file(dir / "p.png", "the old picture");
         },
         [](const temp_folder&) { return std::vector<std::string>{}; }, "m.plot2d.txt\np.png/png\n", 10240, "p.png",
         [](const temp_folder&) { return "planemap> The picture p.png could not be written"; }},
        {"molbuild",
         [](const temp_folder& dir) {
             write_file(dir / "hostcmds.txt", unix_hostcmds());
             fs::copy_file(examples / "methanol.mol", dir / "methanol.mol");
         },
         in_folder("molbuild", {"methanol"}), "", 512, "methanol.mol",
         named("molbuild> Could not write file : ", "methanol.mol")},
        {"cfgedit",
         [](const temp_folder& dir) {
             write_file(dir / "hostcmds.txt", unix_hostcmds());
             fs::copy_file(examples / "water.ato", dir / "box.ato");
         },
         in_folder("cfgedit", {"box"}), "e\n\ny\n", 512, "box.ato", named("moloutc> ", "box.ato")},
        {"partials", partials_inputs, in_folder("partials", {"r"}), "", 2048, "r.PARTIALS.g01",
         named("save_files> ", "r.PARTIALS.g01")},
        {"pairstat",
         [](const temp_folder& dir) {
             box_inputs(dir);
             write_file(dir / "box.bonds", "the old table\n");
         },
         in_folder("pairstat", {"box"}), "", 16, "box.bonds", named("bonds> Could not write ", "box.bonds")},
    };
}

TEST(UnfinishedWrites, AFileSizeLimitEndsTheRunWithTheReasonAndKeepsTheOldFile) {
    for (const limited_run& c : limited_runs()) {
        SCOPED_TRACE(c.program);
        temp_folder dir;
        c.prepare(dir);
        const auto names = names_in(dir.path());
        const std::string old = read_file(dir / c.file);
        const auto r = run_program_limited(c.limit, program_path(c.program), c.args(dir), c.answers, dir.path());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(has(r.output, c.message(dir) + ": File too large\n")) << r.output;
        EXPECT_EQ(read_file(dir / c.file), old);
        EXPECT_EQ(names_in(dir.path()), names) << "no temporary file stays";
    }
}

// A run of a program of each kind whose console output can be sent where it
// cannot be written: `ends` is the status the run ends with otherwise, and
// `limit` a file size below its console output and above every file it writes.
struct console_run {
    std::string program;
    std::function<void(const temp_folder&)> prepare;
    std::vector<std::string> words;  // after the input folder and the program word; none: no command line
    std::string answers;
    int ends;
    std::size_t limit;
};

std::vector<console_run> console_runs() {
    const auto partials_on = [](const std::string& name) {
        return [name](const temp_folder& dir) {
            box_inputs(dir);
            write_file(dir / (name + ".PARTIALS.dat"),
                       name + ".PARTIALS   Title of this file\nfnameato box.ato\nnz 5\nnsumt 0\nq\n");
        };
    };
    return {
        {"partials", partials_on("r"), {"r"}, "", 0, 768},
        {"partials", partials_on("r"), {"missing"}, "", 1, 256},  // a run that fails on its own
        {"pairstat", box_inputs, {"box"}, "", 0, 256},
        {"setup", [](const temp_folder& dir) { write_file(dir / "hostcmds.txt", unix_hostcmds()); }, {},
         "coord c3\nq\n", 0, 1024},
        {"planemap",
         [](const temp_folder& dir) { write_plot_file(dir / "m.plot2d.txt", "plot2d", grey_map(legendre_set(dir))); },
         {}, "m.plot2d.txt\n/null\n", 0, 512},
    };
}

// With standard output on a full device, or on a file that reaches the size
// limit, a run ends with status 1 and says so on standard error with the
// reason, as the standard tools do; a run that failed keeps its status.
TEST(UnfinishedWrites, ConsoleOutputThatCannotBeWrittenEndsTheRunWithStatusOneAndTheReason) {
    for (const console_run& c : console_runs()) {
        SCOPED_TRACE(c.program + " ends " + std::to_string(c.ends));
        temp_folder dir;
        c.prepare(dir);
        std::vector<std::string> args;
        if (c.program != "planemap") args = {dir.with_separator(), c.program};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const std::string program = program_path(c.program);

        const auto whole = run_program(program, args, c.answers, dir.path());
        EXPECT_EQ(whole.status, c.ends) << whole.output;
        EXPECT_GT(whole.output.size(), c.limit);

        run_settings full;
        full.standard_output = "/dev/full";
        const auto on_full = run_program(program, args, c.answers, dir.path(), full);
        EXPECT_EQ(on_full.status, 1);
        // Standard error holds the message alone (a sanitizer build may add its report after it).
        EXPECT_TRUE(on_full.output.starts_with(c.program +
                                               "> Standard output could not be written: No space left on device\n"))
            << on_full.output;

        run_settings to_file;
        to_file.standard_output = dir / "console.txt";
        const auto cut = run_program_limited(c.limit, program, args, c.answers, dir.path(), to_file);
        EXPECT_EQ(cut.status, 1);
        EXPECT_TRUE(cut.output.starts_with(c.program + "> Standard output could not be written: File too large\n"))
            << cut.output;
        EXPECT_EQ(read_file(dir / "console.txt").size(), c.limit);
    }
}

// planemap with a user colour table asks for the table's name at the
// terminal while the picture is open: the signal comes while it waits.
TEST(UnfinishedWrites, AStopSignalWhileAPictureIsOpenEndsTheRunAndLeavesNoTemporaryFile) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        temp_folder dir;
        plot_values v = grey_map(legendre_set(dir));
        v.values["colour"] = "7";
        write_plot_file(dir / "m.plot2d.txt", "plot2d", v);
        write_file(dir / "p.png", "the old picture");
        std::vector<std::string> at_prompt;
        const auto r = run_program_stopped(program_path("planemap"), {}, "m.plot2d.txt\np.png/png\n", dir.path(),
                                           "Filename for user colour-table ?  : ", sig, &at_prompt);
        EXPECT_EQ(r.status, 128 + sig) << r.output;
        EXPECT_EQ(at_prompt.size(), 4u) << "the picture's temporary file is there while the picture is open";
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"m.plot2d.txt", "p.png", "run.YLMFIT.h01"}));
        EXPECT_EQ(read_file(dir / "p.png"), "the old picture");
    }
}

// A program that gets a stop signal in the middle of a write, from a
// preloaded library: as soon as its first temporary file is made, or as soon
// as the first of its files is renamed into place.  The signal waits until
// the temporary file is listed for removal, or until the whole set is in
// place, so the run ends by that signal with its files all old or all new
// and nothing else in the folder.  A signal that finds the program holding
// the list it would remove would wait for it for ever: such a run is killed.
TEST(UnfinishedWrites, AStopSignalInTheMiddleOfAWriteLeavesTheOldFilesOrTheNewOnesWhole) {
    struct writer {
        std::string program;
        std::function<void(const temp_folder&)> prepare;
        std::function<std::vector<std::string>(const temp_folder&)> args;
        std::string answers;
        std::vector<std::string> files;  // what the run writes, each there before it
    };
    const auto map_inputs = [](const temp_folder& dir) {
        write_plot_file(dir / "m.plot2d.txt", "plot2d", grey_map(legendre_set(dir)));
        write_file(dir / "p.png", "the old picture");
    };
    const auto contents = [](const temp_folder& dir, const std::vector<std::string>& files) {
        std::vector<std::string> texts;
        for (const auto& f : files) texts.push_back(read_file(dir / f));
        return texts;
    };
    for (const writer& w : {writer{"planemap", map_inputs, [](const temp_folder&) { return std::vector<std::string>{}; },
                                   "m.plot2d.txt\np.png/png\n", {"p.png"}},
                            writer{"partials", partials_inputs, in_folder("partials", {"r"}), "",
                                   {"r.PARTIALS.g01", "r.PARTIALS.dat"}}}) {
        temp_folder whole;
        w.prepare(whole);
        const auto done = run_program(program_path(w.program), w.args(whole), w.answers, whole.path());
        ASSERT_EQ(done.status, 0) << done.output;
        const auto new_files = contents(whole, w.files);
        for (const std::string moment : {"temporary", "rename"}) {
            for (const int sig : {SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1}) {
                SCOPED_TRACE(w.program + " after the first " + moment + ", " + strsignal(sig));
                temp_folder dir;
                w.prepare(dir);
                const auto names = names_in(dir.path());
                const auto old_files = contents(dir, w.files);
                run_settings settings = preloading("libraise_in_write.so");
                settings.environment.push_back("RAISE_AFTER=" + moment);
                settings.environment.push_back("RAISE_SIGNAL=" + std::to_string(sig));
                settings.seconds = 60;
                const auto r = run_program(program_path(w.program), w.args(dir), w.answers, dir.path(), settings);
                // Every other run would hang as long.
                ASSERT_NE(r.status, 128 + SIGKILL) << "the run did not end within a minute\n" << r.output;
                EXPECT_EQ(r.status, 128 + sig) << r.output;
                EXPECT_EQ(names_in(dir.path()), names) << "no temporary file or second name stays";
                if (moment == "temporary")
                    EXPECT_TRUE(contents(dir, w.files) == old_files) << "the files are all old";
                else
                    EXPECT_TRUE(contents(dir, w.files) == new_files) << "the files are all new";
            }
        }
    }
}

}  // namespace
}  // namespace suite::testing
