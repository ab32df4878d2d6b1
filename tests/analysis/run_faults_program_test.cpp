// The analysis programs given bad input as a careless user gives it: a value
// that does not pass its check, a box over the capacity, an empty input file
// or a folder in its place, files that cannot be written.  Every such run
// ends with an error status and a message that names what is wrong, before a
// single file of the user's has changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/analysis/program_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

run_result run(const std::filesystem::path& dir, const std::string& folder, const std::string& program,
               const std::string& name) {
    return run_program(program_path(program), {folder, program, name}, "", dir);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Two molecules of a bent four-atom chain A-B-C-D in a 10 A box.
std::string two_chains(double box = 10.0) {
    auto chain = [](double at) {
        return fixture_molecule{at, at, at, {{"A", 1, 0, 0, {}}, {"B", 0, 0, 0, {}}, {"C", 0, 0, 1, {}}, {"D", 0, 1, 1, {}}}};
    };
    return ato_text(box, {chain(2.0), chain(5.0)});
}

struct program_input {
    std::string extension, settings;  // the lines after fnameato, before "q"
};

// A good input file of each program for the two chains.
const std::map<std::string, program_input>& inputs() {
    static const std::map<std::string, program_input> m = {
        {"partials", {".PARTIALS", "nz          5\nnsumt       0\n"}},
        {"clusters",
         {".CLUSTERS", "nsize       5\nnsumt       0\nndist       1\n\ncluster   1\n\natom1       A\natom2       A\n"
                       "rmin        1\nrmax        6\n"}},
        {"triangles",
         {".TRI", "nsize       36\nnsumt       0\nndist       1\n\ntriangles   1\n\natom1       A\natom2       B\n"
                  "atom3       C\nltype       1\nrmin12      0.5\nrmax12      2\nrmin23      0.5\nrmax23      2\n"}},
        {"twistdist",
         {".TWIST", "nsize       36\nnsumt       0\nndist       1\n\ntwistdist   1\n\natom1       A\nltyp1       2\n"
                    "ltyp2       3\nltyp3       1 1\nltyp4       4 4\n"}},
        {"lobemap", {".LOBEMAP", "nr          10\nrmax        5\nnsumt       0\nl1values    0\nl2values    0\n"
                                 "lvalues     0\nn1step      0\nn2step      0\natom-c      A B\naxisc1      z 2\n"
                                 "axisc2      y\natom-s      A B\n"}},
        {"ylmfit", {".YLMFIT", "nr          10\nrmax        5\nnsumt       0\nl1values    0\nl2values    0\n"
                               "lvalues     0\nn1step      0\nn2step      0\natom-c      A B\naxisc1      z 2\n"
                               "axisc2      y\natom-s      A B\n"}},
    };
    return m;
}

std::string input_text(const std::string& program) {
    const program_input& in = inputs().at(program);
    return "r" + in.extension + "               Title of this file\nfnameato    box.ato\n" + in.settings + "q\n";
}

TEST(AnalysisRunFaults, AValueThatFailsItsCheckEndsTheRunAtItsLineBeforeAnythingIsWritten) {
    struct bad_line {
        std::string program, parameter, line;
    };
    const bad_line cases[] = {
        {"clusters", "nsumt", "nsumt 3.0"},        // not an integer: would fall back to -1 and reset the averages
        {"partials", "nz", "nz 5OO"},              // letters O for zeros: would fall back to 300 points
        {"clusters", "atom2", "atom2 Ax"},         // a misspelt label: would fold in an empty distribution
        {"triangles", "rmax23", "rmax23 2.O"},     // a letter O for a zero
        {"clusters", "ndist", "ndist 536870912"},  // a row count whose slot count overflows 32 bits
        {"triangles", "ndist", "ndist 536870912"},
        {"twistdist", "ndist", "ndist 536870912"},
    };
    for (const bad_line& c : cases) {
        SCOPED_TRACE(c.program + ": " + c.line);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", two_chains());
        const std::string input_name = "r" + inputs().at(c.program).extension + ".dat";
        write_file(dir / input_name, input_text(c.program));
        // A first run starts the averages; then the user mistypes a line.
        const auto first = run(dir.path(), dir.with_separator(), c.program, "r");
        ASSERT_EQ(first.status, 0) << first.output;
        std::vector<std::string> lines = lines_of(read_file(dir / input_name));
        int number = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (lines[k].compare(0, c.parameter.size() + 1, c.parameter + " ") == 0) {
                lines[k] = c.line;
                number = static_cast<int>(k) + 1;
            }
        }
        ASSERT_GT(number, 0);
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        write_file(dir / input_name, text);
        const auto before = folder_files(dir.path());

        const auto r = run(dir.path(), dir.with_separator(), c.program, "r");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(has(r.output, c.program + "> Line " + std::to_string(number) + " of " + dir.with_separator() +
                                      input_name + " was refused: \"" + c.line + "\"\n" + c.program +
                                      "> The run ends here: nothing written."))
            << r.output;
        EXPECT_EQ(folder_files(dir.path()), before) << "no file changed, none left behind";
    }
}

TEST(AnalysisRunFaults, ABoxOverTheCapacityIsRefusedNamingItAndNothingMisleadingFollows) {
    // 10001 molecules of three atoms: the 30001st atom is one too many.
    std::string box = " 10001 100.0 300.0\n 0.0 0.0 0.0 0.0 0.0 65.0\n";
    for (int m = 1; m <= 10001; ++m) {
        box += " 3 1.0 1.0 1.0 0 0 0 " + std::to_string(m) + "\n";
        for (const char* label : {"A  ", "B  ", "C  "}) box += std::string(" ") + label + "     1\n 0.0 0.0 0.0\n 0\n";
        box += " 0\n";
    }
    box += " A   X   0\n 0 0 1 0 0\n B   X   0\n 0 0 1 0 0\n C   X   0\n 0 0 1 0 0\n 0.0 0.0\n";
    for (const std::string program : {"triangles", "clusters"}) {
        SCOPED_TRACE(program);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", box);
        const std::string input_name = "r" + inputs().at(program).extension + ".dat";
        write_file(dir / input_name, input_text(program));
        const auto before = folder_files(dir.path());
        const auto r = run(dir.path(), dir.with_separator(), program, "r");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(has(r.output, "more atoms than the limit of 30000")) << r.output;
        EXPECT_TRUE(has(r.output, program + "> No configuration to measure: the configuration named on line 2 of " +
                                      dir.with_separator() + input_name +
                                      " (\"fnameato    box.ato\") could not be read; nothing written."))
            << r.output;
        EXPECT_FALSE(has(r.output, "not found")) << r.output;
        EXPECT_FALSE(has(r.output, "not matched")) << r.output;
        EXPECT_EQ(folder_files(dir.path()), before);
    }
}

// A box whose volume single precision cannot hold, or that has no volume,
// and a configuration without atoms to count (charge-only sites alone) are
// refused by every program that measures or edits a configuration, naming
// the reason, before a file changes: the running averages of an earlier run
// on a good box stay as they were.
TEST(AnalysisRunFaults, AnUnusableBoxOrNoAtomsToCountIsRefusedBeforeAnythingIsWritten) {
    for (const std::string program : {"partials", "clusters", "triangles", "twistdist", "lobemap", "ylmfit", "cfgedit"}) {
        for (const unusable_configuration& u : unusable_configurations(two_chains)) {
            SCOPED_TRACE(program + " " + u.what);
            temp_folder dir;
            write_file(dir / "hostcmds.txt", unix_hostcmds());
            write_file(dir / "box.ato", two_chains());
            std::string name = "box", ending = "\nProblems with .ato file " + dir.with_separator() + "box.ato\n";
            if (program != "cfgedit") {
                const std::string input_name = "r" + inputs().at(program).extension + ".dat";
                write_file(dir / input_name, input_text(program));
                ASSERT_EQ(run(dir.path(), dir.with_separator(), program, "r").status, 0);
                name = "r";
                ending = "\n" + program + "> No configuration to measure: the configuration named on line 2 of " +
                         dir.with_separator() + input_name + " (\"fnameato    box.ato";
            }
            write_file(dir / "box.ato", u.text);
            const auto before = folder_files(dir.path());

            const auto r = run(dir.path(), dir.with_separator(), program, name);
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_TRUE(has(r.output, u.line(dir.with_separator() + "box.ato") + "\n\n" + ending.substr(1)))
                << r.output;
            EXPECT_EQ(folder_files(dir.path()), before) << "no file changed, none left behind";
        }
    }
}

TEST(AnalysisRunFaults, AnEmptyInputFileOrAFolderInItsPlaceIsNamedForWhatItIs) {
    struct case_ {
        std::string what, message;
    };
    for (const case_& c : {case_{"empty", ": the file is empty - it has no title line"},
                           case_{"folder", ": Is a directory"}}) {
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", two_chains());
        if (c.what == "empty") {
            write_file(dir / "r.PARTIALS.dat", "");
        } else {
            std::filesystem::create_directory(dir / "r.PARTIALS.dat");
        }
        const auto r = run(dir.path(), dir.with_separator(), "partials", "r");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(has(r.output, "\nsetup_input_file> " + dir.with_separator() + "r.PARTIALS.dat" + c.message + "\n"))
            << r.output;
        EXPECT_FALSE(has(r.output, "Run name in input file is different")) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "r.PARTIALS.g01"));
    }
}

// The program under a file-size limit, as a full disk stops a write: writes
// past `bytes` fail with an error.
run_result run_with_file_limit(const temp_folder& dir, const std::string& program, int bytes) {
    return run_program_limited(static_cast<std::size_t>(bytes), program_path(program),
                               {dir.with_separator(), program, "r"}, "", dir.path());
}

TEST(AnalysisRunFaults, AnInputFileThatCannotBeRewrittenLeavesTheAveragesAsTheyWere) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", ato_text(10.0, {single_atom("A", 1, 1, 1), single_atom("A", 1, 1, 3)}));
    // One pair of one point: the column file (about 120 bytes) is much
    // smaller than the input file (about 550).
    write_file(dir / "r.PARTIALS.dat", "r.PARTIALS   Title of this file\nfnameato box.ato\nnz 1\nnsumt 0\nq\n");
    ASSERT_EQ(run(dir.path(), dir.with_separator(), "partials", "r").status, 0);
    const auto before = folder_files(dir.path());
    ASSERT_LT(before.at("r.PARTIALS.g01").size(), 400u);
    ASSERT_GT(before.at("r.PARTIALS.dat").size(), 400u);

    const auto r = run_with_file_limit(dir, "partials", 400);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string input = dir.with_separator() + "r.PARTIALS.dat";
    EXPECT_TRUE(has(r.output, "save_files> Could not write file \"" + input +
                                  "\" - no file of this run has been changed.\nsave_files> " + input +
                                  ": File too large\n"))
        << r.output;
    EXPECT_EQ(folder_files(dir.path()), before) << "the averages must not hold a run the input file does not count";

    // Without the limit the same run goes through: nsumt counts two runs.
    ASSERT_EQ(run(dir.path(), dir.with_separator(), "partials", "r").status, 0);
    EXPECT_TRUE(has(read_file(dir / "r.PARTIALS.dat"), "\nnsumt       2  "));
}

// The column file goes in place first and the input file last.  When the
// input file's rename fails after the column file's went through (here a
// preloaded library refuses it, as a failing disk refuses a rename after
// every check before it passed), the column file's old one is put back, also
// a symbolic link that leads nowhere, and the run ends saying that no file
// changed.  When that old file cannot be put back either, the run names it
// and the second name it is kept under.
TEST(AnalysisRunFaults, ASetWhoseLastRenameFailsPutsItsFirstFileBackOrSaysWhereItIs) {
    struct case_ {
        std::string what;
        bool link;            // the old column file: a link that leads nowhere, else the file of an earlier run
        bool refuse_put_back;  // the rename that puts it back fails too
    };
    for (const case_& c : {case_{"a link that leads nowhere", true, false}, case_{"an old file", false, false},
                           case_{"a link that leads nowhere, not put back", true, true},
                           case_{"an old file, not put back", false, true}}) {
        SCOPED_TRACE(c.what);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", two_chains());
        write_file(dir / "r.PARTIALS.dat", input_text("partials"));
        const std::string column = dir.with_separator() + "r.PARTIALS.g01";
        const std::string input = dir.with_separator() + "r.PARTIALS.dat";
        if (c.link) {
            std::filesystem::create_symlink("absent.g01", column);
        } else {
            ASSERT_EQ(run(dir.path(), dir.with_separator(), "partials", "r").status, 0);
        }
        const auto files_before = folder_files(dir.path());
        const auto names_before = names_in(dir.path());

        // The input file's rename, and the renames from second names.
        const auto refusing = refusing_renames(std::string("r.PARTIALS.dat") + (c.refuse_put_back ? ":.old" : ""));
        const auto r = run_program(program_path("partials"), {dir.with_separator(), "partials", "r"}, "", dir.path(),
                                   refusing);
        EXPECT_EQ(r.status, 1) << r.output;
        const std::string reason = "\nsave_files> " + input + ": Input/output error\n";
        EXPECT_EQ(read_file(dir / "r.PARTIALS.dat"), files_before.at("r.PARTIALS.dat"));
        if (!c.refuse_put_back) {
            EXPECT_TRUE(has(r.output, "save_files> Could not write file \"" + input +
                                          "\" - no file of this run has been changed." + reason))
                << r.output;
            EXPECT_EQ(names_in(dir.path()), names_before);
            EXPECT_EQ(folder_files(dir.path()), files_before);
            if (c.link) {
                ASSERT_TRUE(std::filesystem::is_symlink(column));
                EXPECT_EQ(std::filesystem::read_symlink(column), "absent.g01");
            }
            continue;
        }
        // The new column file stays; the old one keeps its second name.
        std::string kept;
        for (const std::string& n : names_in(dir.path())) {
            if (n.starts_with("r.PARTIALS.g01.old")) kept = dir.with_separator() + n;
        }
        ASSERT_FALSE(kept.empty()) << r.output;
        EXPECT_EQ(names_in(dir.path()).size(), names_before.size() + 1);
        EXPECT_TRUE(has(r.output, "save_files> Could not write file \"" + input + "\" - the old file " + column +
                                      " could not be put back (Input/output error): it is kept as " + kept + "." +
                                      reason))
            << r.output;
        EXPECT_FALSE(std::filesystem::is_symlink(column));
        if (c.link) {
            EXPECT_EQ(std::filesystem::read_symlink(kept), "absent.g01");
        } else {
            EXPECT_EQ(read_file(kept), files_before.at("r.PARTIALS.g01"));
        }
    }
}

TEST(AnalysisRunFaults, ALongLegalFileNameIsWrittenLikeAnyOther) {
    // 240 + ".PARTIALS.dat": 253 characters, within the 255 of a folder entry;
    // a temporary name made by adding to it would not be.
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", two_chains());
    const std::string stem(240, 'a');
    write_file(dir / (stem + ".PARTIALS.dat"), stem + ".PARTIALS   Title of this file\nfnameato box.ato\nnz 5\nnsumt 0\nq\n");
    // The input folder given as "./" keeps the full name within 256 characters.
    const auto r = run(dir.path(), "./", "partials", stem);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(read_file(dir / (stem + ".PARTIALS.dat")), "\nnsumt       1  "));
    EXPECT_TRUE(std::filesystem::exists(dir / (stem + ".PARTIALS.g01")));
    EXPECT_EQ(folder_files(dir.path()).size(), 4u) << "no temporary file left";
}

// The result files are named after the input file, their letter and number
// after its last dot: an input file "<stem>.d" of 254 characters gives
// results of 256 and runs; one of 255 would give 257 and ends the run before
// anything is read or written.
TEST(AnalysisRunFaults, AResultNameTooLongEndsTheRunBeforeAnythingIsWritten) {
    for (const std::size_t length : {254u, 255u}) {
        SCOPED_TRACE(length);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", two_chains());
        const std::string stem(length - 4, 'a');  // "./" + stem + ".d"
        write_file(dir / (stem + ".d"), stem + "   Title of this file\nfnameato box.ato\nnz 5\nnsumt 0\nq\n");
        const auto before = folder_files(dir.path());
        const auto r = run(dir.path(), "./", "partials", stem + ".d");
        if (length == 254) {
            ASSERT_EQ(r.status, 0) << r.output;
            EXPECT_TRUE(std::filesystem::exists(dir / (stem + ".g01")));
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(has(r.output, "partials> The result files of ./" + stem + ".d: the file name has 257 characters, "
                                  "more than the 256 a file name may have - the run ends here: nothing written.\n"))
            << r.output;
        EXPECT_EQ(folder_files(dir.path()), before);
    }
}

}  // namespace
}  // namespace suite
