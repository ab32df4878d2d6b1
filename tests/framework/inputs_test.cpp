// Input files, the command interpreter, the parameter editor and the file
// picker, run as a user runs them: the driver starts like setup (table,
// input file, editor) or like an analysis program (table, input file, run
// count moved on, input file rewritten with lines after its "q").
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "framework/context.h"
#include "framework/file_picker.h"
#include "tests/framework/inputs_support.h"

namespace suite {
namespace {

using namespace suite::testing;

// ---------------------------------------------------------------- tables

TEST(ClassTables, SimpleClassesPrintTheirDefaultsAndANameIsRequired) {
    // The folder holds only hostcmds.txt, so the picker finds no .CLUSTERS.dat file, and the
    // single Enter is taken as the typed name, which is empty.
    temp_folder dir;
    // No input file named and none to pick: the typed name is empty too.
    const auto r = start_driver(dir, {"clusters"}, "\n");
    // The process still exits 0: status 1 only makes the driver return before the editor, and the
    // program itself does not fail.
    EXPECT_EQ(r.status, 0);
    // Each entry is the index in 4 columns, a blank, the name padded to 12 columns, then the value
    // padded with blanks; with ndist 1, the table holds the four header parameters followed by the
    // four columns of the one default row.
    const std::vector<std::string> table = {
        "   1 fnameato    <undefined>                   ", "   2 nsize       1000                          ",
        "   3 nsumt       -1                            ", "   4 ndist       1                             ",
        "   5 atom1       XXX                           ", "   6 atom2       XXX                           ",
        "   7 rmin        1                             ", "   8 rmax        2                             "};
    // Other output comes before the table, so its first entry is found first and the eight lines
    // from there are compared.
    const auto first = std::find(r.lines.begin(), r.lines.end(), table[0]);
    ASSERT_NE(first, r.lines.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 8), table);
    // The message gives the folder with its trailing separator and the extension with its leading
    // dot.
    EXPECT_TRUE(r.has(" No files of extension \".CLUSTERS.dat\" found in directory \"" +
                      dir.with_separator() + "\""));
    EXPECT_TRUE(r.has("setup input file> No input file specified - routine will exit"));
    // The empty name gives status 1, so the driver stops before the editor; the row count is still
    // the class default of 1.
    EXPECT_TRUE(r.has("inputs_driver> status 1 rows 1"));
}

// Each class is checked with its own defaults: a different nr and rmax and a different number of
// parameters (20 and 16), which sets how many lines the saved file has.
TEST(ClassTables, OrientationalClassesStartFromTheirOwnDefaults) {
    struct orientational_case {
        const char* cls;
        const char* file;
        const char* nr;
        const char* rmax;
        int parameters;
    };
    for (const auto& c : {orientational_case{"lobemap", "run1.LOBEMAP.dat", "130", "13", 20},
                          orientational_case{"ylmfit", "run1.YLMFIT.dat", "100", "10", 16}}) {
        temp_folder dir;
        // ncoeffs is written by the programs: a typed value is refused.
        const auto r = start_driver(dir, {c.cls, "run1"}, "ncoeffs 5\ne\n\n");
        EXPECT_EQ(r.status, 0) << c.cls;
        // Unlike clusters, these classes print no numbered table of defaults on start.
        EXPECT_FALSE(r.mentions("   1 fnameato")) << c.cls << " prints no table";
        EXPECT_EQ(r.count(std::string("Setup ") + c.cls + "> Cannot change this value!"), 1) << c.cls;
        const auto lines = lines_of(read_file(dir / c.file));
        // The file is the title line, one line per parameter, then q, so it has parameters + 2
        // lines.
        ASSERT_EQ(static_cast<int>(lines.size()), c.parameters + 2) << c.cls << ": title, parameters, q";
        // Index 0 is the title, so nr is the second parameter and rmax the third; ncoeffs at index
        // 5 still holds 0 because the typed 5 was refused.
        EXPECT_EQ(lines[2] + "\n", param_line("nr", c.nr, "Number of radius values (max 200)")) << c.cls;
        EXPECT_EQ(lines[3] + "\n", param_line("rmax", c.rmax, "Maximum radius for spherical harmonic coefficients"))
            << c.cls;
        EXPECT_EQ(lines[5] + "\n", param_line("ncoeffs", "0", "Number of coefficients (program calculates this)"))
            << c.cls;
        EXPECT_EQ(lines.back(), "q");
    }
}

// ---------------------------------------------------------------- picker

const std::string offer_prefix = "Filename: ";
// The picker prints this question after every offered name, and the answer follows it on the same
// line.
const std::string offer_suffix = "? (Type y to accept, u to go back, e to exit) ";

// The names offered, in order.  Each offer ends its line with the answer.
std::vector<std::string> offers(const driver_run& r) {
    std::vector<std::string> names;
    for (const auto& l : r.lines) {
        // rfind with position 0 only tests whether the line starts with the prefix.
        if (l.rfind(offer_prefix, 0) != 0) continue;
        const auto end = l.find(offer_suffix);
        // If the suffix is missing, end is npos, so the length overflows to a huge count and
        // substr takes the rest of the line.
        names.push_back(l.substr(offer_prefix.size(), end - offer_prefix.size()));
    }
    return names;
}

// A folder with three matching input files and some that must not be offered.
void make_picker_folder(const temp_folder& dir) {
    // The files are written out of order, so offers in a, b, c order show that the picker sorts
    // the names; each file is a title line and q.
    for (const char* f : {"b.CLUSTERS.dat", "a.CLUSTERS.dat", "c.CLUSTERS.dat"})
        write_file(dir / f, std::string(f).substr(0, 1) + ".CLUSTERS   Title of this file\nq\n");
    // A hidden file, another extension and a folder whose name matches the extension must all stay
    // out of the offers and the listing.
    write_file(dir / ".hidden.CLUSTERS.dat", "x\n");
    write_file(dir / "a.TRI.dat", "x\n");
    std::filesystem::create_directory(dir / "sub.CLUSTERS.dat");
}

TEST(FilePicker, BrowsesForwardsAndBackwardsAndWrapsAround) {
    temp_folder dir;
    make_picker_folder(dir);
    // Enter three times wraps to the first name; u twice goes back over the
    // start to the last; y takes the name offered.
    const auto r = start_driver(dir, {"clusters"}, "\n\n\nu\nu\ny\nq\n");
    // Trace of the input: a is offered first; Enter gives b, Enter gives c, and Enter wraps to a;
    // u goes back over the start to c, u again gives b, and y takes b, so there are six offers.
    // The final q leaves the editor.
    EXPECT_EQ(offers(r), (std::vector<std::string>{"a.CLUSTERS.dat", "b.CLUSTERS.dat", "c.CLUSTERS.dat",
                                                   "a.CLUSTERS.dat", "c.CLUSTERS.dat", "b.CLUSTERS.dat"}));
    EXPECT_TRUE(r.has("setup_input_file> Reading input file: \"b.CLUSTERS.dat\""));
    // b holds only its title and q, so it is read with status 0 and keeps the default single row.
    EXPECT_TRUE(r.has("inputs_driver> status 0 rows 1"));
    // The listing is left in the working folder, one full name a line.
    const std::string folder = dir.with_separator();
    // The listing holds the three full names, sorted, and none of the excluded entries.
    EXPECT_EQ(read_file(dir / "dirlist.txt"),
              folder + "a.CLUSTERS.dat\n" + folder + "b.CLUSTERS.dat\n" + folder + "c.CLUSTERS.dat\n");
}

TEST(FilePicker, ExitAsksForATypedName) {
    temp_folder dir;
    make_picker_folder(dir);
    // Only a and b are offered before e; the typed name then loses its leading and trailing
    // blanks, its inner run of blanks becomes one, and the class extension is added.
    const auto r = start_driver(dir, {"clusters"}, "\ne\n  my   run  \nq\n");
    EXPECT_EQ(offers(r), (std::vector<std::string>{"a.CLUSTERS.dat", "b.CLUSTERS.dat"}));
    EXPECT_TRUE(r.has(" No files selected..."));
    EXPECT_TRUE(r.has("setup_input_file> Full filename = " + dir.with_separator() + "my run.CLUSTERS.dat"));
    // Status -1 matches a named file that does not exist, so defaults are used and the editor
    // still runs.
    EXPECT_TRUE(r.has("inputs_driver> status -1 rows 1"));
}

TEST(FilePicker, EndOfInputWhileBrowsingStopsTheProgram) {
    temp_folder dir;
    make_picker_folder(dir);
    // Only two Enters are given, so c is the third offer and the next answer finds the input at
    // its end.
    const auto r = start_driver(dir, {"clusters"}, "\n\n");
    EXPECT_EQ(offers(r).size(), 3u);
    EXPECT_EQ(r.lines.back(), "End of input at the console - program stops.");
    // End of input stops the program with a nonzero status instead of offering names forever.
    EXPECT_NE(r.status, 0);
}

TEST(FilePicker, NamesNeverReachACommandProcessor) {
    // The folder and the extension are listed directly: shell text in either
    // is only ever a name.
    temp_folder dir;
    // The context is built directly on a console that reads the one line "y", so the picker is
    // called without a driver.
    std::ostringstream out;
    console con(std::make_unique<string_line_source>("y\n"), out);
    run_context ctx(con);
    // An ls command is set in the host commands, yet the names must still come from listing the
    // folder directly.
    ctx.hostc[host::ls] = "ls -1";
    ctx.hostc[host::termination] = "/";
    // The folder name holds shell command substitution in both the $() and the backquote form, and
    // the file name holds semicolons; the test then checks that no marker file named in them is
    // made.
    const std::filesystem::path odd = dir / "$(touch pwned1);`touch pwned2`";
    std::filesystem::create_directory(odd);
    write_file(odd / "x;touch pwned3;.ato", "");
    write_file(odd / "other.ato", "");
    ctx.dirs.input = odd.string() + "/";
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Any marker a shell created would land in the working folder, so the test switches to the
    // test folder and switches back right after the call.
    std::filesystem::current_path(dir.path());
    // Only the file ending in this extension matches, so it is the single offer, and the "y" line
    // accepts it.
    const char answer = search_for_files(ctx, ";touch pwned3;.ato");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(answer, 'y');
    // The accepted name is left in the context's line without its folder.
    EXPECT_EQ(ctx.line(), "x;touch pwned3;.ato");
    for (const char* f : {"pwned1", "pwned2", "pwned3"}) {
        EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
        EXPECT_FALSE(std::filesystem::exists(odd / f)) << f;
    }
}

// ---------------------------------------------------------------- editor

struct editor_case {
    const char* what;
    const char* cls;
    // q leaves without saving, so a case never writes a new.* file; the loop below checks this.
    std::string input;                  // typed lines; "q" leaves without saving
    std::vector<std::string> expected;  // lines that must appear
    // Lines that must not appear, for cases where a wrong move would show them.
    std::vector<std::string> absent = {};
};

TEST(Editor, CommandsAndValueChecks) {
    // An unknown line is echoed as the line padded to 20 columns, ": ", and the line again padded
    // to 40: "500" gets 17 and 37 blanks, and "7" gets 19 and 39.
    const std::string unknown = "process_commands> Command not recognised: ";
    // Worked limits in the cases: triangles holds 142 rows, so "triangles 200" lands on row 142
    // and ndist 143 is refused; after default, ndist reads 1 again, but the three rows remain, so
    // "cluster 9" shows the last row, cluster 3; with ndist 0, "cluster 1" and "rmin 3" show the
    // count instead of a row.
    const std::vector<editor_case> cases = {
        {"a typed value sets the parameter shown", "clusters", "nsize\n500\nq\n", {"nsize: 500 ? "}},
        {"the same value with nothing shown is not recognised", "clusters", "500\nq\n",
         {unknown + "500                 : 500" + std::string(37, ' ')}},
        {"a name with a value sets it and shows it again; d moves on", "clusters", "nsize 400\nd\nq\n",
         {"nsize: 400 ? ", "nsumt: -1 ? "}},
        {"u from the first parameter goes to none, then to the last of the last row", "clusters",
         "fnameato\nu\nu\nq\n",
         {"fnameato: <undefined> ? ", "setup clusters> ", "cluster 1 - Specifies a cluster", "rmax: 2 ? "}},
        {"Enter walks the header, then each row under its header, then back to the prompt", "clusters",
         "ndist 2\n\n\n\n\n\n\n\n\n\nq\n",
         {"ndist: 2 ? ", "cluster 1 - Specifies a cluster", "cluster 2 - Specifies a cluster", "rmax: 2 ? ",
          "setup clusters> "}},
        {"default resets the count text but keeps the rows", "clusters",
         "ndist 3\nnsize 7\ndefault\nnsize\nndist\ncluster 9\nq\n",
         {"nsize: 1000 ? ", "ndist: 1 ? ", "cluster 3 - Specifies a cluster"}},
        {"a locked value typed again passes, another is refused", "partials", "ndist 1\nndist 2\nq\n",
         {"setup partials> Cannot change this value!", "ndist: 1 ? "}},
        {"n restores the previous value", "clusters", "nsize 7\nn\nq\n", {"nsize: 7 ? ", "nsize: 1000 ? "}},
        {"n with nothing to undo moves on", "clusters", "nsize\nn\nq\n", {"nsumt: -1 ? "}},
        {"an integer parameter refuses a word", "clusters", "nsize 12 abc\nq\n",
         {"setup clusters> Value abc is not an integer - try again!", "nsize: 1000 ? "}},
        {"a real parameter refuses a word", "clusters", "cluster 1\nrmin x1\nq\n",
         {"setup clusters> Value x1 is not a real number - try again!", "rmin: 1 ? "}},
        {"rows up to the table's capacity are made", "triangles", "ndist 142\ntriangles 200\nq\n",
         {"ndist: 142 ? ", "triangles 142 - jumps to the specified triangle"}},
        {"one row more than the table holds is refused", "triangles", "ndist 143\nq\n",
         {"setup triangles> ERROR - tried to generate too many symbol values", "ndist: 1 ? "}},
        {"a count that is not a number leaves the rows", "clusters", "ndist two\nq\n",
         {"setup clusters> Value two is not an integer - try again!", "ndist: 1 ? "}},
        {"a row of a class without columns has nothing to set", "partials", "partial 3\n7\nd\nd\nq\n",
         {"partial 1 - jumps to the specified cluster", unknown + "7                   : 7" + std::string(39, ' '),
          "fnameato: <undefined> ? "}},
        {"no rows: a row or a column of one shows the count instead, and the walk passes the rows over",
         "clusters", "ndist 0\ncluster 1\nrmin 3\nu\nu\nd\nd\ndefault\nq\n", {"ndist: 0 ? ", "nsumt: -1 ? "},
         {"rmin: 3 ? ", "rmin: 1 ? ", "cluster 1 - Specifies a cluster"}},
        {"default without table columns", "lobemap", "default\nrmax\nq\n", {"rmax: 13 ? "}},
        {"trailing words of a typed value are joined with single blanks", "twistdist",
         "twistdist 1\nltyp3   5    6\nq\n", {"ltyp3: 5 6 ? "}},
        {"help lists the parameters and commands", "clusters", "help\nq\n",
         {"List of parameters:-", "nsize      - Maximum cluster size (max 1000)" + std::string(34, ' '),
          "cluster <number>    - Specifies a cluster" + std::string(26, ' '),
          "bye or e             - Return to KORV shell"}},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        // Each case gets a new folder and the run name "new", so the check below can tell whether
        // any file was saved.
        const auto r = start_driver(dir, {c.cls, "new"}, c.input);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
        for (const auto& line : c.expected) EXPECT_TRUE(r.has(line)) << c.what << ": [" << line << "]\n" << r.output;
        for (const auto& line : c.absent) EXPECT_FALSE(r.has(line)) << c.what << ": [" << line << "]";
        // Whatever is typed, the editor must never report an internal error.
        EXPECT_FALSE(r.mentions("Internal error")) << c.what;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_NE(e.path().filename().string().rfind("new.", 0), 0u) << c.what << ": q saves nothing";
    }
}

TEST(Editor, LeavingAsksToSaveUnlessSaved) {
    temp_folder dir;
    // e asks; an empty answer saves.
    auto r = start_driver(dir, {"clusters", "run1"}, "e\n\n");
    EXPECT_TRUE(r.has("setup clusters> Current data have not been saved."));
    EXPECT_TRUE(std::filesystem::exists(dir / "run1.CLUSTERS.dat"));
    // save then e leaves without the question.
    r = start_driver(dir, {"clusters", "run2"}, "save\ne\n");
    EXPECT_FALSE(r.mentions("Current data have not been saved."));
    EXPECT_TRUE(std::filesystem::exists(dir / "run2.CLUSTERS.dat"));
    // e, then q leaves without saving.
    r = start_driver(dir, {"clusters", "run3"}, "bye\nq\n");
    EXPECT_TRUE(r.mentions("Current data have not been saved."));
    EXPECT_FALSE(std::filesystem::exists(dir / "run3.CLUSTERS.dat"));
}

TEST(Editor, EndOfInputStopsWithoutSavingOrLooping) {
    temp_folder dir;
    // The file exists beforehand, so both runs below must leave its bytes as they were.
    write_file(dir / "run1.CLUSTERS.dat", "run1.CLUSTERS   Title of this file\nnsize 10\nq\n");
    const std::string before = read_file(dir / "run1.CLUSTERS.dat");
    // In the editor: the question is shown, then the program stops.
    auto r = start_driver(dir, {"clusters", "run1"}, "nsize 20\n");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.mentions("Current data have not been saved."));
    EXPECT_EQ(r.lines.back(), "End of input at the console - program stops.");
    EXPECT_EQ(read_file(dir / "run1.CLUSTERS.dat"), before);
    // At the overwrite question.
    r = start_driver(dir, {"clusters", "run1"}, "nsize 20\nsave\n");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.mentions("Do you want to overwrite it (y or n)? "));
    EXPECT_EQ(r.lines.back(), "End of input at the console - program stops.");
    EXPECT_EQ(read_file(dir / "run1.CLUSTERS.dat"), before);
}

// ---------------------------------------------------------------- saving

TEST(SaveFiles, RefusingToOverwriteAsksForAnotherName) {
    temp_folder dir;
    write_file(dir / "run1.CLUSTERS.dat", "run1.CLUSTERS   Title of this file\nnsize 10\nq\n");
    const std::string before = read_file(dir / "run1.CLUSTERS.dat");
    // An empty answer asks again; n asks for a name; the same name asks again.
    const auto r = start_driver(dir, {"clusters", "run1"}, "nsize 20\nsave\n\nn\nrun1\nn\nrun3.txt\ne\n");
    EXPECT_EQ(r.count("setup clusters> File \"run1.CLUSTERS.dat\" already exists."), 3);
    EXPECT_TRUE(r.mentions("setup clusters>  Specify the name of the clusters input file: "));
    EXPECT_TRUE(r.has("setup clusters> Writing to input file \"run3.CLUSTERS.dat\""));
    EXPECT_EQ(read_file(dir / "run1.CLUSTERS.dat"), before);
    const auto saved = lines_of(read_file(dir / "run3.CLUSTERS.dat"));
    ASSERT_GE(saved.size(), 3u);
    // The saved title uses the new run name, not run1.
    EXPECT_EQ(saved[0] + "\n", title_line("run3.CLUSTERS"));
    // Index 1 is fnameato, so nsize is the third line and carries the edited 20.
    EXPECT_EQ(saved[2] + "\n", param_line("nsize", "20", "Maximum cluster size (max 1000)"));
}

TEST(SaveFiles, NamesGetTheClassExtensionInTheirOwnFolder) {
    temp_folder dir;
    std::filesystem::create_directories(dir / "v1.2" / "data");
    struct name_case {
        std::string typed;
        std::string written;  // relative to the test folder
    };
    // Examples: a name already ending in the class extension is kept; a trailing .old or .txt is
    // replaced; ".PARTIALS" gains ".dat"; a dot in the folder name "v1.2" is not taken for an
    // extension.
    for (const auto& c : {name_case{"run7.PARTIALS.dat", "run7.PARTIALS.dat"},
                          name_case{"run7.v2.PARTIALS.old", "run7.v2.PARTIALS.dat"},
                          name_case{"run8.txt", "run8.PARTIALS.dat"},
                          name_case{".PARTIALS", ".PARTIALS.dat"},
                          name_case{dir.with_separator() + "v1.2/data/run9", "v1.2/data/run9.PARTIALS.dat"},
                          // The extension alone in a folder.
                          name_case{"v1.2/.PARTIALS.dat", "v1.2/.PARTIALS.dat"}}) {
        // Saving under a typed name: the name question comes when the
        // offered name is refused.
        write_file(dir / "taken.PARTIALS.dat", "taken.PARTIALS   Title of this file\nq\n");
        const auto r = start_driver(dir, {"partials", "taken"}, "save\nn\n" + c.typed + "\ne\n");
        EXPECT_TRUE(std::filesystem::exists(dir / c.written)) << c.typed << "\n" << r.output;
        // Each written file is removed, so the next case starts from the same folder.
        std::filesystem::remove(dir / c.written);
    }
    // A folder names no file: refused, and the editor goes on.
    for (const std::string folder : {"v1.2/", "v1.2/.", "v1.2/..", ".", ".."}) {
        // The folder's contents are taken before the run and compared after it, to show the
        // refused save created nothing.
        const auto before = folder_files(dir.path());
        const auto r = start_driver(dir, {"partials", "taken"}, "save\nn\n" + folder + "\nq\n");
        EXPECT_TRUE(r.has("setup partials> Nothing saved: \"" + folder + "\" names a folder, not a file - the files on "
                          "disk have not been changed."))
            << r.output;
        EXPECT_EQ(folder_files(dir.path()), before) << folder;
    }
}

TEST(SaveFiles, AFileThatCannotBeWrittenIsReportedAndLeftAlone) {
    temp_folder dir;
    // The target is a folder: the rename at the end fails.
    std::filesystem::create_directory(dir / "run4.CLUSTERS.dat");
    write_file(dir / "run4.CLUSTERS.dat" / "keep.txt", "keep\n");
    // y agrees to overwrite, e then asks because nothing was saved, and q leaves.
    auto r = start_driver(dir, {"clusters", "run4"}, "save\ny\ne\nq\n");
    EXPECT_TRUE(r.has("save_files> Could not write file \"" + dir.with_separator() +
                      "run4.CLUSTERS.dat\" - the file on disk has not been changed."))
        << r.output;
    EXPECT_TRUE(r.mentions("Current data have not been saved.")) << "a failed save is not a save";
    EXPECT_EQ(read_file(dir / "run4.CLUSTERS.dat" / "keep.txt"), "keep\n");
    // The folder of the target does not exist: nothing can be created.
    r = start_driver(dir, {"clusters", "missing/run5"}, "save\ne\nq\n");
    EXPECT_TRUE(r.has("save_files> Could not open specified file for writing."));
    EXPECT_TRUE(r.mentions("Current data have not been saved."));
    // Nothing else was left in the folder.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // Only hostcmds.txt and the folder remain, so neither failed save left a partial or temporary
    // file.
    EXPECT_EQ(names, (std::vector<std::string>{"hostcmds.txt", "run4.CLUSTERS.dat"}));
}

// ---------------------------------------------------------------- replay

TEST(InputFiles, ReplayRunsEachLineInFileMode) {
    struct replay_case {
        const char* what;
        std::string body;  // after the title line
        int status;
        int rows;
    };
    // Partials refuses a typed ndist in the editor, but a file's ndist 3 is accepted, giving 3
    // rows; status is 1 only when the last line read is unrecognised, and a recognised line after
    // it resets the status to 0.
    const std::vector<replay_case> cases = {
        {"a locked count is taken from a file", "nz 500\nndist 3\nq\n", 0, 3},
        {"an unrecognised last line gives status 1", "ndist 2\nbogus line here\n", 1, 2},
        {"a later recognised line clears it", "bogus\nndist 2\nq\n", 0, 2},
        {"lines after q are not read", "ndist 2\nq\nbogus\n", 0, 2},
        {"a file without q is read to its end", "ndist 2\n", 0, 2},
        {"blank lines are skipped", "ndist 2\n\n   \n", 0, 2},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        write_file(dir / "run1.PARTIALS.dat", "run1.PARTIALS   Title of this file\n" + c.body);
        // "q" leaves the editor whenever it starts, so every case ends.
        const auto r = start_driver(dir, {"partials", "run1"}, "q\n");
        EXPECT_TRUE(r.has("inputs_driver> status " + std::to_string(c.status) + " rows " + std::to_string(c.rows)))
            << c.what << "\n" << r.output;
        // The unrecognised message appears when the body starts with the bogus line or when that
        // line was last; a bogus line after q is never read.
        EXPECT_EQ(r.mentions("process_commands> Command not recognised: bogus"), c.body.find("bogus\n") == 0 ||
                                                                                    c.status == 1)
            << c.what;
        // The editor starts unless the last line was not recognised.
        EXPECT_EQ(r.mentions("\nsetup partials> "), c.status == 0) << c.what;
    }
}

TEST(InputFiles, AnalysisRunRewritesTheFileWithLinesAfterQ) {
    temp_folder dir;
    // A title naming another run, rows selected beyond the table, a row
    // header clamped to the rows that exist, a value after q.
    write_file(dir / "run1.CLUSTERS.dat",
               "other   Title of this file\n"
               "nsumt       4               Number of configurations already accumulated\n"
               "ndist       2               Number of cluster distributions\n"
               "\ncluster   1\n\n"
               "rmin        1.5               Minimum distance for this bond\n"
               "cluster 9\n"
               "rmax        3    4\n"
               "q\n"
               "nsize 7\n");
    // The analysis driver reads no console input, so the input is empty.
    const auto r = start_driver(dir, {"clusters", "run1"}, "", "inputs_analysis_driver");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.has("setup_input_file> Run name in input file is different from filename specified"));
    EXPECT_TRUE(r.has("inputs_driver> written yes"));
    // Trace: nsumt 4 becomes 5; the title is rewritten to run1.CLUSTERS; rmin 1.5 goes to row 1;
    // "cluster 9" picks row 2, the last row, whose rmax "3    4" is kept as "3 4"; nsize 7 follows
    // q and is not read, so nsize stays 1000; fnameato and the atoms keep their defaults.
    const std::string expected =
        clusters_file("run1.CLUSTERS", "<undefined>", "5", {{"XXX", "XXX", "1.5", "2"}, {"XXX", "XXX", "1", "3 4"}}) +
        " appended line 1\n appended line 2\n";
    EXPECT_EQ(read_file(dir / "run1.CLUSTERS.dat"), expected);
}

TEST(InputFiles, MissingFilesAndNames) {
    temp_folder dir;
    // A name without a dot gets the extension; one with a dot is used as it is.
    write_file(dir / "run1.txt", "run1   Title of this file\nq\n");
    // run1.txt contains a dot, so it is used as it is, and the run name in its title matches.
    auto r = start_driver(dir, {"partials", "run1.txt"}, "q\n");
    EXPECT_TRUE(r.has("setup_input_file> Full filename = " + dir.with_separator() + "run1.txt"));
    EXPECT_TRUE(r.has("inputs_driver> status 0 rows 1"));
    // Without a dot the name becomes run1.PARTIALS.dat, which does not exist, giving status -1.
    r = start_driver(dir, {"partials", "run1"}, "q\n");
    EXPECT_TRUE(r.has("setup_input_file> Problems with specified input file: run1.PARTIALS.dat"));
    EXPECT_TRUE(r.has("   - will use default values"));
    EXPECT_TRUE(r.has("inputs_driver> status -1 rows 1"));
    // An empty file has no title line: defaults, and the editor still runs.
    write_file(dir / "empty.PARTIALS.dat", "");
    // The empty file opens, but with no title line the status is still -1, and the editor runs on
    // the defaults.
    r = start_driver(dir, {"partials", "empty"}, "q\n");
    EXPECT_TRUE(r.has("setup_input_file> Reading input file: \"empty.PARTIALS.dat\""));
    EXPECT_TRUE(r.has("inputs_driver> status -1 rows 1"));
    // Analysis programs end without writing when the file is missing.
    r = start_driver(dir, {"partials", "nothere"}, "", "inputs_analysis_driver");
    EXPECT_FALSE(r.mentions("written"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nothere.PARTIALS.dat"));
}

}  // namespace
}  // namespace suite
