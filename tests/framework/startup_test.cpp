/*
 * Runs the startup driver and the host-commands driver as separate programs in temporary folders,
 * feeding them standard input and comparing their output lines. The checks cover the start-up
 * report, how the host command file is read, folder changes, full file names and the 256-character
 * limits on names and folders. They also cover how names reach outside commands, and the exit
 * status when console output cannot be written. A recording shell script stands in for the
 * configured commands, so the arguments each one received can be read back from record.txt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// Runs startup_driver in dir with the given arguments and input, copies the exit status out when a
// pointer is given, and returns the output split into lines.
std::vector<std::string> run_driver(const temp_folder& dir, const std::vector<std::string>& args,
                                    const std::string& input = "", int* status = nullptr) {
    const auto r = run_program(driver_path("startup_driver"), args, input, dir.path());
    if (status) *status = r.status;
    return lines_of(r.output);
}

TEST(Startup, PrintsFoldersAndTheCommandLineWords) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    const std::string cwd = dir.with_separator();
    int status = -1;
    const auto lines = run_driver(dir, {"/data/my run/", "partials", "run1"}, "", &status);
    EXPECT_EQ(status, 0);
    // The first argument becomes the input folder; the remaining arguments are echoed joined by
    // blanks, then their count, before the driver's own summary line.
    const std::vector<std::string> expected = {
        "",
        "Binaries folder: /usr/local/bin/",
        "",
        "Home folder is: " + cwd,
        "",
        "Current folder for input files is: /data/my run/",
        "partials run1",
        " 2",
        "input=[/data/my run/] home=[" + cwd + "] class=[partials] pointtype=8 pointsize=0.3",
    };
    EXPECT_EQ(lines, expected);
}

TEST(Startup, WithoutArgumentsOrHostFile) {
    temp_folder dir;
    const auto lines = run_driver(dir, {});
    const std::string cwd = dir.path().string();  // no separator is configured
    // With no arguments the input folder falls back to the working folder, the binaries folder is
    // empty, no argument line appears and the count is 0.
    const std::vector<std::string> expected = {
        "", "Binaries folder: ", "", "Home folder is: " + cwd, "", " 0",
        "input=[" + cwd + "] home=[" + cwd + "] class=[] pointtype=8 pointsize=0.3"};
    EXPECT_EQ(lines, expected);
}

TEST(Startup, ArgumentSpansAndTheClassWordLimit) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    // Blanks around an argument are not part of it; a gap of more than five
    // blanks ends it; the class word keeps 20 characters.
    const auto lines = run_driver(dir, {"  /in/  ", "averyveryverylongclassword", "a  b", "c      d"});
    EXPECT_EQ(lines[5], "Current folder for input files is: /in/");
    // c      d has a gap of six blanks, so only c is kept from it.
    EXPECT_EQ(lines[6], "averyveryverylongclassword a  b c");
    EXPECT_EQ(lines[7], " 4");
    // averyveryverylongcla is the first 20 characters of the class word.
    EXPECT_NE(lines[8].find("class=[averyveryverylongcla]"), std::string::npos);
}

TEST(Startup, HostCommandFileRules) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt",
               "system_termination /            the path separator\n"
               "system_gnu gnuplot   -persist\n"
               "system_jmol" + std::string(12, ' ') + "jmol\n"
               "system_cd\n"
               "unknown_key value\n"
               "system_gnu gnuplot -p\n"
               "gnu_pointsize 0.5\n"
               "gnu_pointtype seven\n"
               "system_binaries /never/read\n");
    // hostcmds_object_driver prints sixteen lines: numbered key values in brackets, and last the
    // point type and size.
    const auto r = run_program(driver_path("hostcmds_object_driver"), {}, "", dir.path());
    const auto lines = lines_of(r.output);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[2], "3[/]") << "a comment after a wide gap is dropped";
    EXPECT_EQ(lines[4], "5[gnuplot -p]") << "a repeated key overwrites; inner blanks become one";
    EXPECT_EQ(lines[5], "6[]") << "a gap of more than eleven blanks leaves one word";
    EXPECT_EQ(lines[1], "2[]");
    // gnu_pointtype seven is not a number, so reading stops there. system_binaries after it never
    // gets its value, the point type keeps 8, and the point size has already taken 0.5 from the
    // line before.
    EXPECT_EQ(lines[6], "7[]") << "lines after a bad point type are ignored";
    EXPECT_EQ(lines[15], "pointtype 8 pointsize 0.5");
}

TEST(Startup, TheTestHostFileIsReadWhole) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    const auto lines = lines_of(run_program(driver_path("hostcmds_object_driver"), {}, "", dir.path()).output);
    ASSERT_EQ(lines.size(), 16u);
    // These values come from unix_hostcmds and show the file is read through to its fifteenth key.
    EXPECT_EQ(lines[0], "1[ls -1]");
    EXPECT_EQ(lines[1], "2[cd]");
    EXPECT_EQ(lines[14], "15[\"]");
}

// One folder-change check: a label, the commands sent, and the folder expected afterwards.
struct cd_case {
    const char* what;
    std::string input;
    std::string expected;  // folder after the last command; "@" stands for the working folder
};

TEST(Startup, FolderChanges) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    const std::vector<cd_case> cases = {
        {"unchanged without a word", "cd\n", "/base/in/"},
        {"into a subfolder and back", "cd sub\ncd ..\n", "/base/in/"},
        {"two levels, then up one", "pwd sub/deeper\ncd ..\n", "/base/in/sub/"},
        {"home", "cd sub\ncd home\n", "@"},
        {"dot", "cd sub\ncd .\n", "@"},
        {"absolute path with empty components", "cd /x//y/\n", "/x/y/"},
        {"up from the root stays there", "cd /\ncd ..\n", "/"},
        {"dot-dot inside a path", "cd a/../b\n", "/base/in/b/"},
        {"a name with blanks", "cd my  data\n", "/base/in/my data/"},
    };
    for (const auto& c : cases) {
        // Each case starts a new run with /base/in/ as the input folder, and the last line is the
        // report printed after the last command. cd home and cd . both return to the working
        // folder. Empty components collapse, .. at the root stays at the root, and the words of a
        // name are joined with one blank.
        const auto lines = run_driver(dir, {"/base/in/", "x"}, c.input);
        std::string expected = c.expected == "@" ? dir.with_separator() : c.expected;
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.back(), "Current folder for input files: " + expected) << c.what;
    }
}

TEST(Startup, FullNamesUseTheInputFolderUnlessTheNameHasASeparator) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    // run1.dat has no separator, so /in/ is put in front. /abs/run1.dat and sub/a contain the
    // separator and are used as given.
    auto lines = run_driver(dir, {"/in/", "x"}, "full run1.dat\nfull /abs/run1.dat\nfull sub/a\n");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "full=[/in/run1.dat]");
    EXPECT_EQ(lines[lines.size() - 2], "full=[/abs/run1.dat]");
    EXPECT_EQ(lines[lines.size() - 1], "full=[sub/a]");

    // No separator configured: names are used as given.
    temp_folder bare;
    lines = run_driver(bare, {"/in/", "x"}, "full run1.dat\n");
    EXPECT_EQ(lines.back(), "full=[run1.dat]");
}

TEST(Startup, OverlongFoldersStopWithAMessage) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    int status = 0;
    // The folder is 302 characters long, past the 256 allowed, so the run ends with a nonzero
    // status and a message.
    const auto lines = run_driver(dir, {"/" + std::string(300, 'a') + "/", "x"}, "", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(lines.back().find("longer than 256 characters"), std::string::npos);
}

// A recording script stands in for the configured commands: it writes each
// argument it gets on a line of its own.
std::string recorder(const temp_folder& dir) {
    // The script appends each argument it gets, one per line, to record.txt beside itself; mode
    // 0755 lets it run as a command.
    const auto path = dir / "record.sh";
    write_file(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$(dirname \"$0\")/record.txt\"; done\n");
    chmod(path.c_str(), 0755);
    return path.string();
}

TEST(Startup, NamesInOutsideCommandsCannotAddCommands) {
    // The folder name holds both quote kinds, a semicolon, $(...), backticks and a trailing
    // backslash. Each round configures double, single or no quote text.
    const std::string hostile = "we'ird \"dir\";touch pwned;$(touch pwned2)`touch pwned3`\\";
    for (const std::string quotes : {"\"", "'", ""}) {
        temp_folder dir;
        const std::string rec = recorder(dir);
        std::string host = "system_termination /\nsystem_ls " + rec + "\nsystem_del " + rec + "\n";
        if (!quotes.empty()) host += "system_quotes " + quotes + "\n";
        write_file(dir / "hostcmds.txt", host);
        const std::string folder = dir.with_separator() + hostile + "/";
        // ls passes the input folder, and del passes the folder joined to the rest of its line.
        // The last del has no name, so it runs nothing.
        run_driver(dir, {folder, "x"}, "ls\ndel a;b $(c) 'd' \"e\"\ndel\n");
        const auto recorded = lines_of(read_file(dir / "record.txt"));
        // There are exactly two records, each a single argument, with quotes, semicolons and
        // $(...) kept as text. The touch commands inside the names must not have run.
        const std::vector<std::string> expected = {folder, folder + "a;b $(c) 'd' \"e\""};
        EXPECT_EQ(recorded, expected) << "quote text [" << quotes << "]";
        for (const char* f : {"pwned", "pwned2", "pwned3"}) {
            EXPECT_FALSE(std::filesystem::exists(dir / f)) << f << " with quote text [" << quotes << "]";
        }
    }
}

TEST(Startup, MakeEditAndDeleteCommands) {
    temp_folder dir;
    const std::string rec = recorder(dir);
    write_file(dir / "hostcmds.txt",
               "system_termination /\nsystem_md " + rec + "\nsystem_edit " + rec + "\nsystem_quotes \"\n");
    // md asks for the name and reads it from the next input line, so new  folder becomes /in/new
    // folder with one blank. edit names /in/notes.txt, and del with no name only prints a message.
    const auto lines = run_driver(dir, {"/in/", "x"}, "md\nnew  folder\nedit notes.txt\ndel\n");
    EXPECT_EQ(lines_of(read_file(dir / "record.txt")),
              (std::vector<std::string>{"/in/new folder", "/in/notes.txt"}));
    const std::string all = read_file(dir / "record.txt");
    bool asked = false, edit_named = false, nothing_deleted = false;
    for (const auto& l : lines) {
        asked |= l == "make_directory> Type the directory name to create: ";
        edit_named |= l == "edit_file> /in/notes.txt";
        nothing_deleted |= l == "delete_file> No files specified to delete. ";
    }
    EXPECT_TRUE(edit_named);
    EXPECT_TRUE(nothing_deleted);
    (void)asked;
}

// Names and folders are never cut: a folder change or a command on a file
// whose full name would pass 256 characters is refused, the folder stays
// and no command runs; at 256 characters both go ahead.
TEST(Startup, FolderChangesAndFileCommandsRefuseWhatDoesNotFit) {
    temp_folder dir;
    const std::string rec = recorder(dir);
    write_file(dir / "hostcmds.txt", "system_termination /\nsystem_del " + rec + "\nsystem_quotes \"\n");
    // name is sized so that /in/ plus name has exactly length characters, and folder so that /in/
    // plus folder plus / does too. 256 passes and 257 is refused.
    for (const std::size_t length : {256u, 257u}) {
        SCOPED_TRACE(length);
        // record.txt is removed each round, so a refused del shows as its absence.
        std::filesystem::remove(dir / "record.txt");
        const bool fits = length <= 256;
        const std::string name(length - 4, 'f');            // after "/in/"
        const std::string folder(length - 4 - 1, 'd');     // "/in/" + folder + "/"
        const auto lines = run_driver(dir, {"/in/", "x"}, "del " + name + "\ncd " + folder + "\n");
        const std::string n = std::to_string(length);
        if (fits) {
            EXPECT_EQ(read_file(dir / "record.txt"), "/in/" + name + "\n");
            EXPECT_EQ(lines.back(), "Current folder for input files: /in/" + folder + "/");
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir / "record.txt"));
            const std::vector<std::string> expected = {
                "delete_file> the full name /in/" + name + " has " + n +
                    " characters, more than the 256 a file name may have - nothing done",
                "The folder /in/" + folder + "/ has " + n +
                    " characters, more than the 256 a folder may have - the input folder is not changed",
                "Current folder for input files: /in/"};
            for (const auto& e : expected)
                EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e;
            EXPECT_EQ(lines.back(), "Current folder for input files: /in/");
        }
    }
}

TEST(Startup, EndOfInputAtAPromptStopsWithAnErrorStatus) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    int status = 0;
    // md waits for a name, but input ends first, so the run stops with a message and a nonzero
    // status.
    const auto lines = run_driver(dir, {"/in/", "x"}, "md\n", &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(lines.back(), "End of input at the console - program stops.");
}

// A program that a library ends by std::exit, rather than by a return from
// its main, has its console output checked all the same: a status of 0
// becomes 1, another status stays.
TEST(Startup, AnExitBeyondTheMainStillChecksTheConsoleOutput) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    // Writing to /dev/full fails with no space left on the device. The first run of each pair, to
    // a normal output, shows the status that exit gives by itself.
    run_settings full;
    full.standard_output = "/dev/full";
    for (const int status : {0, 3}) {
        SCOPED_TRACE(status);
        const std::string input = "exit " + std::to_string(status) + "\n";
        EXPECT_EQ(run_program(driver_path("startup_driver"), {"/in/", "x"}, input, dir.path()).status, status);
        const auto r = run_program(driver_path("startup_driver"), {"/in/", "x"}, input, dir.path(), full);
        // With /dev/full, status 0 turns into 1 and 3 stays 3, and the only output is the message
        // about the failed write.
        EXPECT_EQ(r.status, status == 0 ? 1 : status);
        EXPECT_EQ(r.output, "startup_driver> Standard output could not be written: No space left on device\n");
    }
}

}  // namespace
}  // namespace suite
