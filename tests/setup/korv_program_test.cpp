// The refinement class as a user edits it with setup: the input file and
// the .pcof file as the refinement program reads them, the rules between the
// parameters, and saving the input file, .pcof and .ato files together.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "tests/analysis/program_fixtures.h"
#include "tests/config/fixtures.h"
#include "tests/setup/setup_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;
namespace fs = std::filesystem;

std::vector<std::string> folder_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(KorvProgram, AFreshRefinementFileAndItsPcofAreLaidOutAsTheRefinementProgramReadsThem) {
    temp_folder dir;
    const auto r = run_setup(dir, {"korv", "run1"}, "fnamepcof run1\nsave\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;

    // gfortran writes the same two files from the table the refinement
    // program knows: every default, with the .pcof name just given.
    std::ostringstream f;
    f << "program fresh\n  implicit none\n" << fortran_parameter_fields;
    f << "  open(10, file='run1.KORV.inp')\n  write(10, '(a,15x,''Title of this file'')') 'run1.KORV'\n";
    const auto& rows = korv_rows();
    auto value = [](const korv_row& row) {
        return std::string(row.name) == "fnamepcof" ? std::string("run1.pcof") : std::string(row.deflt);
    };
    for (std::size_t k = 0; k < 21; ++k) f << fortran_parameter_line(10, rows[k].name, value(rows[k]), rows[k].description);
    f << fortran_parameter_line(10, rows[35].name, rows[35].deflt, rows[35].description);
    f << "  write(10, '(/a,1x,i3/)') 'data', 1\n";
    for (std::size_t k = 36; k < 43; ++k) f << fortran_parameter_line(10, rows[k].name, rows[k].deflt, rows[k].description);
    f << "  write(10, '(a)') 'q'\n  close(10)\n  open(11, file='run1.pcof')\n";
    for (std::size_t k = 21; k < 35; ++k) f << fortran_parameter_line(11, rows[k].name, rows[k].deflt, rows[k].description);
    f << "  write(11, '(a)') 'q'\n  write(11, '(1x,i0)') 0\n  close(11)\nend program\n";
    const auto oracle = run_fortran(dir, "fresh", f.str());

    EXPECT_EQ(read_file(dir / "run1.KORV.inp"), read_file(oracle / "run1.KORV.inp"));
    EXPECT_EQ(read_file(dir / "run1.pcof"), read_file(oracle / "run1.pcof"));
    // Nothing but the two files (no configuration without molecules, no
    // temporary files left behind).
    EXPECT_EQ(folder_names(dir.path()),
              (std::vector<std::string>{"hostcmds.txt", "oracle-fresh", "run1.KORV.inp", "run1.pcof"}));
}

// Typing one value at the editor, starting from a file with both flags 0.
struct side_effect_case {
    const char* typed;
    const char* ireset;
    const char* iinit;
};

TEST(KorvProgram, ValuesTypedAtTheEditorResetTheAccumulatorsAndThePotential) {
    const std::vector<side_effect_case> cases = {
        {"feedback 0.8", "0", "1"},  {"ndata 2", "0", "1"},   {"wtsfile w.wts", "0", "1"},
        {"nq 500", "1", "1"},        {"qstep 0.1", "1", "1"}, {"cellst 0.05", "1", "1"},
        {"roverlap 0.9", "1", "1"},  {"power 10", "1", "1"},  {"ncoeffp 50", "1", "1"},
        {"potfac 0.5", "0", "0"},    {"ireset 1", "1", "1"},  {"rho 0.5", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("after typing ") + c.typed);
        temp_folder dir;
        write_file(dir / "s.KORV.inp", "s.KORV   Title of this file\nireset 0\niinit 0\nq\n");
        const auto r = run_setup(dir, {"korv", "s"}, std::string(c.typed) + "\nireset\niinit\nq\n");
        ASSERT_EQ(r.status, 0) << r.output;
        expect_in_order(r.output, {std::string("\nireset: ") + c.ireset + " ? ",
                                   std::string("\niinit: ") + c.iinit + " ? "});
    }
}

TEST(KorvProgram, LockedValuesAreRefusedAndTheFlagsFollowTheReset) {
    temp_folder dir;
    write_file(dir / "s.KORV.inp", "s.KORV   Title of this file\nireset 0\niinit 0\nq\n");
    const auto r = run_setup(dir, {"korv", "s"},
                             "rho 0.5\nrho\npsigma2 0.003\nnq 500\niinit 0\niinit\nireset 0\niinit 0\niinit\n"
                             "ncoeffp 250\nncoeffp\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    expect_in_order(r.output, {
                                  "\nSetup korv> Cannot change this value!\n",
                                  "\nrho: 0.1 ? ",
                                  // the same value again passes silently
                                  "\npsigma2: 0.003 ? ",
                                  // with ireset "1", setting iinit to 0 is undone at once
                                  "\niinit: 1 ? ",
                                  // with ireset 0 it stays
                                  "\niinit: 0 ? ",
                                  "\ncheck_symbol> Too many potential coefficients defined. Will reduce to maximum "
                                  "allowed (200)\n",
                                  "\nncoeffp: 200 ? ",
                              });
    EXPECT_EQ(r.output.find("\nSetup korv> Cannot change this value!", r.output.find("psigma2 -")), std::string::npos);
}

TEST(KorvProgram, AFileSearchInAnInputFileAsksAtTheConsoleAndKeepsTheFilesNextLine) {
    temp_folder dir;
    write_file(dir / "sample.dat", "1 2\n");
    write_file(dir / "t.KORV.inp",
               "t.KORV   Title of this file\n\ndata   1\n\ndatafile    search\nwtsfile     w1.wts\nq\n");
    const auto r = run_setup(dir, {"korv", "t"}, "dat\ny\ndatafile\nwtsfile\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    expect_in_order(r.output, {"\nSpecify the extension to search on: ", "Filename: sample.dat? ",
                               "\ndatafile: sample.dat ? ", "\nwtsfile: w1.wts ? "});
}

// A small box of three molecules and the two files naming it.
void write_box_and_input(const temp_folder& dir) {
    write_file(dir / "box.ato", tiny_box);
    write_file(dir / "r.KORV.inp", "r.KORV   Title of this file\nfnameato    box.ato\nfnamepcof   r\nq\n");
}

// `text` with each "@/" replaced by the folder `dir`.
std::string in_folder(const temp_folder& dir, std::string text) {
    for (auto at = text.find("@/"); at != std::string::npos; at = text.find("@/", at))
        text.replace(at, 2, dir.with_separator());
    return text;
}

// A configuration is loaded, then fnameato names another file.  A file that
// is missing, does not read, or whose box cannot be used (an edge of 1e15 A
// overflows the volume) leaves the configuration loaded before: saved
// beside that name, the input file would name a file that does not hold the
// density and pairs saved with it.  So does a name put back with "n", and
// the same name after cd, which names the file of that name in the new input
// folder (here b, which holds another box, or c, which holds none).  Pairs
// read for the configuration loaded before lack those of one with other atom
// types (water's OW and HW).  The save is refused and every file kept as it
// was, in every folder, until fnameato names the configuration in memory
// again (typed, or put back with "n") or another one that loads and has the
// same atom types, in any order; the files are then those of a run that went
// there straight.
TEST(KorvProgram, TheConfigurationIsOnlyWrittenBackWhereItWasRead) {
    std::string huge = tiny_box;
    huge.replace(huge.find("10.0"), 4, "1e15");
    std::string other = tiny_box;
    other.replace(other.find("10.0"), 4, "12.0");
    std::string reordered = tiny_box;
    reordered.replace(reordered.find(" A         1"), 12, " B         1");
    reordered.replace(reordered.find(" B         2"), 12, " A         2");
    const std::string water = read_file(std::string(SUITE_SOURCE_DIR) + "/examples/water.ato");
    const auto refused = [](const std::string& why) {
        return "\nSetup korv> Nothing saved: " + why + " - the files on disk have not been changed.\n";
    };
    const auto unloaded = [&](const std::string& name) {
        return refused("no configuration could be loaded from " + name + " (set fnameato, then fnamepcof)");
    };
    const auto in_memory = [&](const std::string& loaded, const std::string& named) {
        return refused("the configuration in memory came from @/" + loaded + ", not from @/" + named +
                       " (set fnameato, then fnamepcof)");
    };
    struct case_ {
        std::string name;
        std::string answers;
        std::vector<std::string> said;  // in this order ("@/": the folder)
        const char* straight;           // the answers of a run that saves the same (nullptr: refused)
        std::string folder = "";        // where the refused save would have gone, in the folder
    };
    const std::vector<case_> cases = {
        {"broken", "fnameato broken\nsave\ny\nq\n", {"No atoms were read from this file", unloaded("broken.ato")},
         nullptr},
        {"huge", "fnameato huge\nsave\ny\nq\n",
         {"huge.ato cannot be used: " + unusable_edges.front().values, unloaded("huge.ato")}, nullptr},
        {"missing", "fnameato missing\nsave\ny\nq\n", {"Problems with file ", unloaded("missing.ato")}, nullptr},
        {"missing, the pairs read again", "fnameato missing\nfnamepcof r\nsave\ny\nq\n", {unloaded("missing.ato")},
         nullptr},
        {"another loaded, the name put back", "fnameato other\nn\nsave\ny\nq\n", {in_memory("other.ato", "box.ato")},
         nullptr},
        {"after cd into a folder with another box", "cd b\nsave\nq\n", {in_memory("box.ato", "b/box.ato")}, nullptr,
         "b/"},
        {"after cd into a folder without one", "cd c\nsave\nq\n", {in_memory("box.ato", "c/box.ato")}, nullptr, "c/"},
        {"other atom types", "fnameato water\nsave\ny\nq\n",
         {refused("the atom pairs were built for the atom types of @/box.ato, not for those of @/water.ato (set "
                  "fnamepcof again)")},
         nullptr},
        {"other atom types, the name put back", "fnameato water\nn\nsave\ny\nq\n",
         {in_memory("water.ato", "box.ato")}, nullptr},
        {"missing, the name put back", "fnameato missing\nn\nsave\ny\ne\n", {}, "save\ny\ne\n"},
        {"broken, then the one loaded", "fnameato broken\nfnameato box\nsave\ny\ne\n", {}, "save\ny\ne\n"},
        {"missing, then another that loads", "fnameato missing\nfnameato other\nsave\ny\ne\n", {},
         "fnameato other\nsave\ny\ne\n"},
        // The same atom types met in another order in the file (B before A).
        {"the same atom types in another order", "fnameato reordered\nsave\ny\ne\n", {},
         "fnameato reordered\nsave\ny\ne\n"},
        // The pairs come from the configuration in memory, the one named again.
        {"missing, the pairs read, then the one loaded", "fnameato missing\nfnamepcof r\nfnameato box\nsave\ny\ne\n",
         {}, "fnamepcof r\nsave\ny\ne\n"},
        {"cd there and back", "cd b\ncd ..\nsave\ny\ne\n", {}, "save\ny\ne\n"},
    };
    const auto lay_out = [&](const temp_folder& dir) {
        write_box_and_input(dir);
        write_file(dir / "broken.ato", "this is not a configuration\n");
        write_file(dir / "huge.ato", huge);
        write_file(dir / "other.ato", other);
        write_file(dir / "reordered.ato", reordered);
        write_file(dir / "water.ato", water);
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        fs::create_directory(dir / "b");
        write_file(dir / "b" / "box.ato", other);
        fs::create_directory(dir / "c");
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        lay_out(dir);
        const auto before = folder_files(dir.path());
        const auto r = run_setup(dir, {"korv", "r"}, c.answers);
        if (!c.straight) {
            EXPECT_EQ(r.status, 1) << r.output;
            std::vector<std::string> said;
            for (const auto& text : c.said) said.push_back(in_folder(dir, text));
            said.push_back("\nSetup korv> Not saved: the last save of \"" + dir.with_separator() + c.folder +
                           "r.KORV.inp\" failed.\n");
            expect_in_order(r.output, said);
            EXPECT_EQ(r.output.find("Writing to input file"), std::string::npos) << r.output;
            EXPECT_EQ(folder_files(dir.path()), before);
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("Nothing saved"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("\nSetup korv> Writing to input file \"r.KORV.inp\"\n"), std::string::npos)
            << r.output;
        temp_folder straight;
        lay_out(straight);
        ASSERT_EQ(run_setup(straight, {"korv", "r"}, c.straight).status, 0);
        EXPECT_EQ(folder_files(dir.path()), folder_files(straight.path()));
    }
}

// Nothing is saved, and the run ends with an error status naming the input
// file whose save failed.
TEST(KorvProgram, NothingIsSavedWithoutAPcofNameOrWhenOneOfTheFilesCannotBeWritten) {
    {
        temp_folder dir;
        const auto r = run_setup(dir, {"korv", "n"}, "save\ne\nq\n");
        ASSERT_EQ(r.status, 1) << r.output;
        expect_in_order(r.output, {"Nothing saved: no .pcof file is named (set fnamepcof)",
                                   " Current data have not been saved.\n\nType <CR> to save, or q to exit without saving: ",
                                   "\nSetup korv> Not saved: the last save of \"" + dir.with_separator() +
                                       "n.KORV.inp\" failed.\n"});
        EXPECT_EQ(r.output.find("Writing to input file"), std::string::npos) << r.output;
        EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"hostcmds.txt"});
    }
    {
        // The .pcof name is taken by a folder: the input file must stay as it was.
        temp_folder dir;
        write_box_and_input(dir);
        fs::create_directory(dir / "r.pcof");
        const std::string before = read_file(dir / "r.KORV.inp");
        const std::string box = read_file(dir / "box.ato");
        const auto r = run_setup(dir, {"korv", "r"}, "nq 300\nsave\ny\ne\nq\n");
        ASSERT_EQ(r.status, 1) << r.output;
        // The message names the file that failed and says why.
        expect_in_order(r.output, {"Nothing saved: cannot write ", "r.pcof: Is a directory - the files on disk",
                                   " Current data have not been saved."});
        EXPECT_EQ(read_file(dir / "r.KORV.inp"), before);
        EXPECT_EQ(read_file(dir / "box.ato"), box);
        EXPECT_EQ(folder_names(dir.path()),
                  (std::vector<std::string>{"box.ato", "hostcmds.txt", "r.KORV.inp", "r.pcof"}));
    }
}

// The input file goes in place first, then the .pcof and .ato files.  When
// the rename of the .pcof file fails after the input file's went through (a
// preloaded library refuses it, as a failing disk refuses a rename after
// every check before it passed), the old input file is put back, or the new
// one removed.  When that fails as well, the message says what is left
// where, and the files are so.
TEST(KorvProgram, ASaveWhoseUndoingFailsSaysWhatIsLeftWhere) {
    for (const undo_failure& c : undo_failures("r.KORV.inp", "r.pcof")) {
        SCOPED_TRACE(c.what);
        const auto lay_out = [&c](const temp_folder& dir) {
            write_box_and_input(dir);
            write_file(dir / "hostcmds.txt", unix_hostcmds());
            if (c.old_file) {
                ASSERT_EQ(run_setup(dir, {"korv", "r"}, "save\ny\ne\n").status, 0);
            } else {
                fs::remove(dir / "r.KORV.inp");
            }
        };
        const std::string answers =
            std::string("fnameato box\nfnamepcof r\nnq 300\nsave\n") + (c.old_file ? "y\n" : "") + "e\nq\n";
        temp_folder straight;
        lay_out(straight);
        ASSERT_EQ(run_setup(straight, {"korv", "r"}, answers).status, 0);

        temp_folder dir;
        lay_out(dir);
        const auto before = folder_files(dir.path());
        const auto r = run_setup(dir, {"korv", "r"}, answers, refusing_renames(c.renames, c.unlinks));
        EXPECT_EQ(r.status, 1) << r.output;

        // The new input file stays; an old one keeps its second name.
        const auto after = folder_files(dir.path());
        const std::string kept = kept_name(after, "r.KORV.inp");
        EXPECT_EQ(kept.empty(), !c.old_file) << r.output;
        EXPECT_NE(r.output.find("\nSetup korv> Nothing saved: cannot write " + dir.with_separator() +
                                "r.pcof: Input/output error - " + c.left(dir.with_separator(), kept) + ".\n"),
                  std::string::npos)
            << r.output;
        // Everything else is as it was: the .pcof file, the configuration.
        EXPECT_EQ(after, c.files_left(before, read_file(straight / "r.KORV.inp"), kept));
    }
}

// The density and the default pairs come from the configuration the input
// file names.  When that configuration cannot be loaded (it is missing or
// its box cannot be used), a save would write a density of 0 and, with the
// potential reset, a .pcof file without its pairs: the save is refused and
// every file is kept as it was.  Loading a configuration then is not enough:
// the pairs were read without it.
TEST(KorvProgram, ASaveIsRefusedWhileTheConfigurationNamedCannotBeLoaded) {
    std::string edge0 = tiny_box;
    edge0.replace(edge0.find("10.0"), 4, "0.0");
    const std::string unloaded =
        "\nSetup korv> Nothing saved: no configuration could be loaded from box.ato (set fnameato, then "
        "fnamepcof) - the files on disk have not been changed.\n";
    const std::string unpaired =
        "\nSetup korv> Nothing saved: the atom pairs were read while no configuration was loaded (set fnamepcof "
        "again) - the files on disk have not been changed.\n";
    struct case_ {
        std::string name;
        std::string made;     // answers of the run that made the set
        const char* box;      // box.ato afterwards (nullptr: moved to moved.ato)
        std::string answers;
        std::vector<std::string> said;  // in this order
    };
    const std::vector<case_> cases = {
        {"missing", "save\ny\ne\n", nullptr, "save\ny\nq\n", {"Problems with file ", unloaded}},
        {"an edge of 0", "save\ny\ne\n", edge0.c_str(), "save\ny\nq\n",
         {"box.ato cannot be used: " + unusable_edges.back().values, unloaded}},
        {"missing, potential kept", "ireset 0\nsave\ny\ne\n", nullptr, "save\ny\nq\n", {unloaded}},
        {"missing, then loaded", "save\ny\ne\n", nullptr, "fnameato moved\nsave\ny\nq\n", {unpaired}},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        write_box_and_input(dir);
        // The set as setup makes it: six pairs from the box's three types.
        ASSERT_EQ(run_setup(dir, {"korv", "r"}, c.made).status, 0);
        const std::string input = read_file(dir / "r.KORV.inp");
        const std::string pcof = read_file(dir / "r.pcof");
        const std::string box = read_file(dir / "box.ato");
        ASSERT_NE(pcof.find("q\n 6\n"), std::string::npos) << pcof;
        if (c.box) {
            write_file(dir / "box.ato", c.box);
        } else {
            fs::rename(dir / "box.ato", dir / "moved.ato");
        }

        const auto r = run_setup(dir, {"korv", "r"}, c.answers);
        EXPECT_EQ(r.status, 1) << r.output;
        std::vector<std::string> said = c.said;
        said.push_back("\nSetup korv> Not saved: the last save of \"" + dir.with_separator() + "r.KORV.inp\" failed.\n");
        expect_in_order(r.output, said);
        EXPECT_EQ(read_file(dir / "r.KORV.inp"), input);
        EXPECT_EQ(read_file(dir / "r.pcof"), pcof);
        EXPECT_EQ(read_file(dir / (c.box ? "box.ato" : "moved.ato")), c.box ? c.box : box);
        std::vector<std::string> names = {"hostcmds.txt", "r.KORV.inp", "r.pcof"};
        names.insert(names.begin() + (c.box ? 0 : 1), c.box ? "box.ato" : "moved.ato");
        EXPECT_EQ(folder_names(dir.path()), names);

        // Once the pairs are read again with a configuration the set is
        // saved: the same pairs, and the density and name of the one loaded.
        if (c.box) continue;
        const auto again =
            run_setup(dir, {"korv", "r"}, "fnameato moved\nfnamepcof r\nsave\ny\nq\n");
        EXPECT_EQ(again.status, 0) << again.output;
        std::string renamed = input;
        renamed.replace(renamed.find("box.ato  "), 7, "moved.ato");
        EXPECT_EQ(read_file(dir / "r.KORV.inp"), renamed);
        EXPECT_EQ(read_file(dir / "r.pcof"), pcof);
    }
}

// An input file written by hand may name its .pcof file before its
// configuration: the pairs are then read while none is loaded, and lack
// those of the configuration loaded after them.  Nothing is saved until the
// pairs are read again; the files are then those of the usual order.
TEST(KorvProgram, PairsReadBeforeTheConfigurationAreSavedOnlyOnceReadAgain) {
    temp_folder dir;
    write_file(dir / "box.ato", tiny_box);
    write_file(dir / "r.KORV.inp", "r.KORV   Title of this file\nfnamepcof   r\nfnameato    box.ato\nq\n");
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    const auto before = folder_files(dir.path());
    const auto r = run_setup(dir, {"korv", "r"}, "save\ny\nq\n");
    EXPECT_EQ(r.status, 1) << r.output;
    expect_in_order(r.output, {"\nSetup korv> Nothing saved: the atom pairs were read while no configuration was "
                               "loaded (set fnamepcof again) - the files on disk have not been changed.\n"});
    EXPECT_EQ(folder_files(dir.path()), before);

    ASSERT_EQ(run_setup(dir, {"korv", "r"}, "fnamepcof r\nsave\ny\ne\n").status, 0);
    temp_folder usual;
    write_box_and_input(usual);
    ASSERT_EQ(run_setup(usual, {"korv", "r"}, "save\ny\ne\n").status, 0);
    EXPECT_EQ(folder_files(dir.path()), folder_files(usual.path()));
}

TEST(KorvProgram, APcofFileInAFolderWithADotInItsNameKeepsItsName) {
    temp_folder dir;
    fs::create_directory(dir / "v1.2");
    write_file(dir / "v1.2" / "run.pcof", one_pair_pcof);
    const std::string folder = (dir / "v1.2").string();
    write_file(dir / "d.KORV.inp", "d.KORV   Title of this file\nireset      0\nfnamepcof   " + folder + "/run\nq\n");
    const auto r = run_setup(dir, {"korv", "d"}, "save\ny\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" A-A       2.500 0.100 0.200 3.0\n"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "v1.pcof"));
    EXPECT_NE(read_file(dir / "d.KORV.inp").find("\nfnamepcof   " + folder + "/run.pcof  "), std::string::npos);
    const std::string saved = read_file(dir / "v1.2" / "run.pcof");
    EXPECT_NE(saved.find("q\n 1\n A   A  \n 2.5 0.0 0.1 0.2 3.0\n 0.75\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace suite
