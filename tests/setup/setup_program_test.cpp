// setup as a user runs it: the menu, the class words, and the tables of the
// classes whose files programs outside the suite read.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/config/fixtures.h"
#include "tests/setup/setup_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

const char* const menu_block =
    "\n"
    " What do you want to setup? Options are:-\n"
    "\n"
    " korv  <filename>  - to create/edit KORV input filess\n"
    " korv17 <filename> - to read data from KORV17 input files\n"
    " korv16 <filename> - to read data from KORV16 input files\n"
    " partials <filename> - to create/edit partials input files\n"
    " clusters <filename> - to create/edit clusters input files\n"
    " voids <filename> - to create/edit voids input files\n"
    " coord <filename> - to create/edit coord input files\n"
    " chains <filename> - to create/edit chains input files\n"
    " rings <filename> - to create/edit rings input files\n"
    " triangles <filename> - to create/edit triangles input files\n"
    " twistdist <filename> - to create/edit twistdist input files\n"
    " ylmfit <filename> - to create etc. YLMFIT input files\n"
    " lobemap <filename> - to create etc. LOBEMAP input files\n"
    " plot2d <filename> - to create/edit input file for 2D plotting\n"
    " plot3d <filename> - to create/edit input file for 3D plotting\n"
    "\n";

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(SetupProgram, WithoutAClassWordTheMenuAsksUntilALineHoldsAWord) {
    temp_folder dir;
    const auto r = run_setup(dir, {}, "\n   \ncoord c3\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(menu_block), std::string::npos) << r.output;
    EXPECT_EQ(count_of(r.output, "\nsetup> "), 3);
    EXPECT_NE(r.output.find("setup_input_file> Full filename = " + dir.with_separator() + "c3.COORD.dat"),
              std::string::npos);
    EXPECT_NE(r.output.find("\nsetup coord> "), std::string::npos);
}

TEST(SetupProgram, AClassWordAloneAtThePromptOffersTheFilesOfItsClass) {
    temp_folder dir;
    write_file(dir / "x.COORD.dat", "x.COORD   Title of this file\nnsize 150\nq\n");
    const auto r = run_setup(dir, {}, "coord\ny\nnsize\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Filename: x.COORD.dat? (Type y to accept, u to go back, e to exit) "), std::string::npos);
    EXPECT_NE(r.output.find("\nnsize: 150 ? "), std::string::npos) << r.output;
}

TEST(SetupProgram, UnknownWordsEndTheProgramWithoutAFile) {
    for (const std::string& word : std::vector<std::string>{"Korv", "coordination", std::string(30, 'k'), "korv16x"}) {
        SCOPED_TRACE(word);
        temp_folder dir;
        const auto r = run_setup(dir, {word, "f"}, "");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("\nsetup> Command not recognised\n"), std::string::npos) << r.output;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    // The gnuplot front end is reached from the command line only.
    temp_folder dir;
    const auto r = run_setup(dir, {}, "plot\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("\nsetup> Command not recognised\n"), std::string::npos) << r.output;
}

// A class word without a file name, and no name typed at the picker: the
// run ends on its message with an error status, as the plot files did not.
TEST(SetupProgram, NoFileNamedEndsTheRunWithAnErrorStatus) {
    for (const std::string word : {"partials", "plot2d", "plot3d", "korv16"}) {
        SCOPED_TRACE(word);
        temp_folder dir;
        const auto r = run_setup(dir, {word}, "\n");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("No files selected"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Current data have not been saved"), std::string::npos) << r.output;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // hostcmds.txt, dirlist.txt
    }
}

TEST(SetupProgram, CoordFileWithThreeDistributionsIsWrittenAsTheOutsideProgramReadsIt) {
    temp_folder dir;
    write_file(dir / "box.ato", tiny_box);
    const auto r = run_setup(dir, {"coord", "c3"},
                             "fnameato box\nndist 3\ndistribution 2\natom1 A\natom2 B\nrmin 1.5\n"
                             "distribution 3\natom1 B\natom2 Q*\nrmax 3.5\natom1 N\nsave\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // The table as defined, and a label the box lacks refused.
    EXPECT_NE(r.output.find("   1 fnameato    <undefined>                   \n"
                            "   2 nsize       200                           \n"
                            "   3 nsumt       -1                            \n"
                            "   4 ndist       1                             \n"
                            "   5 atom1       XXX                           \n"
                            "   6 atom2       XXX                           \n"
                            "   7 rmin        1                             \n"
                            "   8 rmax        2                             \n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("setup coord> WARNING! Atom type N not found in .ato file box.ato"), std::string::npos);

    std::ostringstream f;
    f << "program coord\n  implicit none\n" << fortran_parameter_fields;
    f << "  open(10, file='c3.COORD.dat')\n  write(10, '(a,15x,''Title of this file'')') 'c3.COORD'\n";
    f << fortran_parameter_line(10, "fnameato", "box.ato", "Name of .ato file");
    f << fortran_parameter_line(10, "nsize", "200", "Maximum coordination number (max 200)");
    f << fortran_parameter_line(10, "nsumt", "-1", "Number of configurations already accumulated");
    f << fortran_parameter_line(10, "ndist", "3", "Number of coordination number distributions");
    const std::vector<std::vector<std::string>> rows = {
        {"XXX", "XXX", "1", "2"}, {"A", "B", "1.5", "2"}, {"B", "Q*", "1", "3.5"}};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        f << "  write(10, '(/a,1x,i3/)') 'distribution', " << row + 1 << "\n";
        f << fortran_parameter_line(10, "atom1", rows[row][0], "Atom type 1 to define a coordination number");
        f << fortran_parameter_line(10, "atom2", rows[row][1], "Atom type 2 to define a coordination number");
        f << fortran_parameter_line(10, "rmin", rows[row][2], "Minimum distance for this bond");
        f << fortran_parameter_line(10, "rmax", rows[row][3], "Maximum distance for this bond");
    }
    f << "  write(10, '(a)') 'q'\nend program\n";
    const auto oracle = run_fortran(dir, "coord", f.str());
    EXPECT_EQ(read_file(dir / "c3.COORD.dat"), read_file(oracle / "c3.COORD.dat"));
}

// What the help list and the table listing of each class show.
struct class_case {
    const char* word;
    std::vector<std::string> shown;
};

TEST(SetupProgram, RingsChainsAndVoidsDefineTheirTables) {
    const std::vector<class_case> cases = {
        {"rings",
         {"   2 nsize        25                           \n", "  11 rmax23      2                             \n",
          "nsize      - Maximum ring length (max 25)", "ndist      - Number of ring distributions",
          "atom3      - Atom type 3 for atom in second molecule", "ring <number>       - jumps to the specified ring"}},
        {"chains",
         {"   2 nsize        200                          \n", "nsize      - Maximum chain length (max 200)",
          "ndist      - Number of chain distributions", "chain <number>      - jumps to the specified chain"}},
        {"voids",
         {"   4 voidmax     500.0                         \n", "   8 exclude                                   \n",
          "npix       - No. of pixels for void calculation (max 201)",
          "exclude    - List of atom types to exclude (max 10)", "void <number>       - Specifies a void"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        temp_folder dir;
        const auto r = run_setup(dir, {c.word, "t"}, "?\nq\n");
        ASSERT_EQ(r.status, 0) << r.output;
        for (const auto& s : c.shown) EXPECT_NE(r.output.find(s), std::string::npos) << s << "\n" << r.output;
    }
}

TEST(SetupProgram, VoidsExclusionsAreNotHeldAgainstTheLabels) {
    temp_folder dir;
    write_file(dir / "box.ato", tiny_box);
    const auto r = run_setup(dir, {"voids", "v"}, "fnameato box\nexclude N Z\nndist 2\nvoid 2\nradius 3\nsave\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("WARNING!"), std::string::npos) << r.output;
    const std::string file = read_file(dir / "v.VOIDS.dat");
    EXPECT_NE(file.find("\nndist       2  "), std::string::npos);
    EXPECT_NE(file.find("\nvoid   2\n\nradius      3  "), std::string::npos) << file;
    EXPECT_NE(file.find("\nexclude     N Z  "), std::string::npos);
}

// "n" after a new count, and "default", put back a count text without
// changing the rows; the file must still say how many rows it holds, or
// they are read back folded into one.
TEST(SetupProgram, TheCountLineOfASavedFileTellsTheRowsItHolds) {
    for (const std::string back : {"n", "default"}) {
        SCOPED_TRACE(back);
        temp_folder dir;
        write_file(dir / "box.ato", tiny_box);
        const auto r = run_setup(dir, {"coord", "c"},
                                 "ndist 3\n" + back + "\nfnameato box\ndistribution 3\nrmax 3.5\nsave\ne\n");
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string file = read_file(dir / "c.COORD.dat");
        EXPECT_NE(file.find("\nndist       3  "), std::string::npos) << file;
        EXPECT_EQ(count_of(file, "\ndistribution "), 3);
        EXPECT_NE(file.find("\ndistribution   3\n\natom1       XXX  "), std::string::npos);
        // Read back and saved again, the file is the same.
        const auto again = run_setup(dir, {"coord", "c"}, "save\ny\ne\n");
        ASSERT_EQ(again.status, 0) << again.output;
        EXPECT_EQ(read_file(dir / "c.COORD.dat"), file);
    }
}

// The edits live only in memory until they are saved: when the save on
// leaving the editor fails, the run ends with an error status.
TEST(SetupProgram, ASaveThatFailsOnLeavingEndsWithAnErrorStatus) {
    struct leaving {
        std::vector<std::string> words;
        std::string blocked;  // a folder where the file would go
        std::string answers;
    };
    const std::vector<leaving> cases = {
        {{"partials", "p"}, "p.PARTIALS.dat", "nz 400\ne\n\ny\n"},
        {{"plot2d", "m"}, "m.plot2d.txt", "setone 0\nbye\n\ny\n"},
        {{"korv", "k"}, "", "nsumt 2\ne\n\n"},  // no .pcof file named
        {{"plot"}, "plot_defaults.txt", "npt 2\n"},  // saved at the end of input
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        temp_folder dir;
        if (!c.blocked.empty()) std::filesystem::create_directory(dir / c.blocked);
        const auto r = run_setup(dir, c.words, c.answers);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("> Nothing was saved.\n"), std::string::npos) << r.output;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), c.blocked.empty() ? 1 : 2);
    }
}

// A save that fails is reported and the editor carries on; the run then
// ends with an error status and a line for each file whose last save
// failed, also when the console input ends first.  A later save of the
// same file that succeeds clears it; a save under another name does not.
TEST(SetupProgram, FilesWhoseLastSaveFailedAreNamedAtTheEnd) {
    struct case_ {
        std::string name;
        std::vector<std::string> words;
        std::size_t limit;    // a file-size limit in bytes (0: none)
        std::string blocked;  // a folder where the file would go
        std::string answers;
        std::string reason;   // what the failed save said
        std::vector<std::string> failed, written;
        bool input_ends = false;  // at a question, before the editor is left
    };
    const std::vector<case_> cases = {
        {"size limit", {"partials", "p"}, 200, "", "nz 400\nsave\nq\n", "File too large", {"p.PARTIALS.dat"}, {}},
        {"a folder in the way", {"partials", "p"}, 0, "p.PARTIALS.dat", "save\ny\ne\nq\n", "Is a directory",
         {"p.PARTIALS.dat"}, {}},
        {"saved under another name", {"partials", "p"}, 0, "p.PARTIALS.dat", "save\ny\nsave\nn\nq2\nq\n",
         "Is a directory", {"p.PARTIALS.dat"}, {"q2.PARTIALS.dat"}},
        {"saved once the .pcof file is named", {"korv", "k"}, 0, "", "save\nfnamepcof k\nsave\nq\n",
         "Nothing saved: no .pcof file is named", {}, {"k.KORV.inp", "k.pcof"}},
        {"a plot file", {"plot2d", "m"}, 0, "m.plot2d.txt", "setone 0\nsave\ny\nq\n", "Is a directory",
         {"m.plot2d.txt"}, {}},
        {"the input ending at the question on leaving", {"partials", "p"}, 200, "", "nz 400\nsave\n",
         "File too large", {"p.PARTIALS.dat"}, {}, true},
        {"the input ending at the next save's question", {"partials", "p"}, 0, "p.PARTIALS.dat",
         "save\ny\nsave\n", "Is a directory", {"p.PARTIALS.dat"}, {}, true},
        {"the input ending in a search for a data file", {"korv", "k"}, 0, "", "save\ndatafile search\n",
         "Nothing saved: no .pcof file is named", {"k.KORV.inp"}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        if (!c.blocked.empty()) std::filesystem::create_directory(dir / c.blocked);
        std::vector<std::string> args = {dir.with_separator(), "setup"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const auto r = run_program_limited(c.limit, program_path("setup"), args, c.answers, dir.path());
        EXPECT_EQ(r.status, c.failed.empty() ? 0 : 1) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        // The failed files are named at the very end, the others not at all.
        std::string end;
        for (const auto& f : c.failed) end += "> Not saved: the last save of \"" + dir.with_separator() + f + "\" failed.\n";
        EXPECT_TRUE(r.output.ends_with(end)) << r.output;
        if (c.input_ends) {
            // The message that ends the run, then the files' lines alone.
            const std::string stops = "\nEnd of input at the console - program stops.\n";
            const auto at = r.output.rfind(stops);
            ASSERT_NE(at, std::string::npos) << r.output;
            const std::string after = r.output.substr(at + stops.size());
            EXPECT_EQ(count_of(after, "\n"), static_cast<int>(c.failed.size())) << r.output;
        }
        EXPECT_EQ(count_of(r.output, "> Not saved: "), static_cast<int>(c.failed.size())) << r.output;
        for (const auto& f : c.failed) {
            if (c.blocked != f) {
                EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
            }
        }
        for (const auto& f : c.written) EXPECT_TRUE(std::filesystem::is_regular_file(dir / f)) << f;
    }
}

}  // namespace
}  // namespace suite
