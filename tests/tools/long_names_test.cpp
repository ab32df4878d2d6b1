// File names of the configuration tools as long as a file name may be.  A
// tool's names (the input folder, the name typed or picked, the tool's
// extension) are formed by the suite's one rule: a full name of 256
// characters names its file, read and written end to end; one of 257 ends
// the run with status 1 and a message naming the limit before anything is
// written (an output name of cfgblend and graftmol is asked for again).  No
// name is cut.  The names are full names in nested folders made for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/long_names.h"
#include "tests/tools/ato_fixtures.h"
#include "tests/tools/cfgshow_support.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;

const std::string limit = " characters, more than the 256 a file name may have";

// A bent triatomic in the atom-list form that molbuild builds without a
// question.
const char* const water_mol = ".gmol 0\natom 1 O 0.0 0.0 0.0 2 2 3\natom 2 H 1.2 0.0 0.0 1 1\n"
                              "atom 3 H -0.2 0.8 0.1 1 1\nbond O H 0.96\nangle H O H 104.5\n"
                              "potential O 0.65 3.16 16.0 -0.8 O\npotential H 0.0 0.0 1.0 0.4 H\n"
                              "temperature 300\nvibtemp 65\ndensity 0.1\n";
const char* const carbon_hydrogen_gpr = "!Atoms\n0 6\n1 1\n!Bonds\n0 1 S\n!Coord\n0 0 0 0\n1 0.11 0 0\n";

std::string one_of(const fx_molecule& m) {
    fx_config c;
    c.molecules = {m};
    c.types = carbon_hydrogen();
    return c.text();
}
const std::string methane_ato = one_of(methane({0, 0, 0}));
const std::string ethane_ato = one_of(ethane({1, 1, 1}));

// The water box with its molecule type renamed.
std::string water_box(const std::string& type) {
    std::string text = water_ato(four_waters);
    text.replace(text.find(" 1 water "), 9, " 1 " + type + " ");
    return text;
}

// The gnuplot output of cfgshow for the water box, gnuplot itself replaced
// by a command that does nothing.
const std::string gnuplot_answers = "1\n1\n0\n0.3 1 0 0\n7 1\n0.2 0 1 0\n6 2\nO H 0.9 1.1 0.1\n0 0 0 0 0\n1\n60 30\n";

std::string host_commands() {
    host_setup h;
    h.gnu = "true";
    h.jmol = "true";
    return h.text();
}

// The files of a folder and of the folders in it, but the picker's listing.
std::map<std::string, std::string> user_files(const fs::path& dir) {
    auto files = folder_files(dir);
    files.erase("dirlist.txt");
    return files;
}

// A tool run whose files are in the input folder: the files put there, the
// command words after the program word, the answers, the longest name the
// run reads or writes there (its length sets the folder's), the files it
// writes there and a line it prints when it reads what it should.
struct folder_case {
    const char* program;
    std::map<std::string, std::string> files;
    std::vector<std::string> words;
    std::string answers;
    std::string longest;
    std::vector<std::string> written;
    std::string said = "";
};

// Every kind of name a tool keeps in the input folder: a name with the
// tool's extension added (molbuild's .mol, .ato; gprimport's .gpr, .mol),
// the configuration rewritten in place (boxshuffle, molshake), a molecule
// type's template (molshake), the table (pairstat), the outputs (cfgshow,
// cfgblend, graftmol).  With the input folder making the longest of them 256
// characters the run reads and writes them; with 257 it ends with status 1
// before anything is written, naming the limit.
TEST(ToolLongNames, FilesInTheInputFolderFitIn256Characters) {
    const std::string type(60, 't');  // a molecule type whose template is the longest name
    const folder_case cases[] = {
        {"molbuild", {{"m.mol", water_mol}}, {"m"}, "", "m.mol", {"m.ato", "m.mol"}},
        {"gprimport", {{"g.gpr", carbon_hydrogen_gpr}}, {"g"}, "", "g.gpr", {"g.mol"}},
        {"boxshuffle", {{"b.ato", water_box("b")}}, {"b"}, "", "b.ato", {"b.ato"}},
        {"molshake", {{"b.ato", water_box("b")}}, {"b", "1", "1"}, "", "b.ato", {"b.ato"}},
        {"molshake",
         {{"b.ato", water_box(type)}, {type + ".mol", water_mol}},
         {"b", "1", "1"},
         "",
         type + ".ato",
         {"b.ato", type + ".ato", type + ".mol"},
         "\nupdate_ato> " + type + ".ato\n\nmolshakec1>"},
        {"pairstat", {{"e.ato", ethane_ato}}, {"e"}, "", "e.bonds", {"e.bonds"}},
        {"cfgshow", {{"e.ato", water_box("w")}}, {"e"}, gnuplot_answers, "e.spl01", {"e.splb", "e.spl01", "e.gnu"}},
        {"cfgblend", {{"e.ato", ethane_ato}}, {"1"}, "e\ne\n2\n0.1\nmix\n", "mix.ato", {"mix.ato"}},
        {"graftmol",
         {{"m.ato", methane_ato}, {"e.ato", ethane_ato}},
         {"m", "H", "C", "0", "1", "5", "e", "C", "H", "0", "0", "0", "mix"},
         "",
         "mix.ato",
         {"mix.ato"}},
    };
    for (const folder_case& c : cases) {
        for (const std::size_t length : {256u, 257u}) {
            SCOPED_TRACE(std::string(c.program) + " " + c.longest + " " + std::to_string(length));
            temp_folder dir;
            write_file(dir / "hostcmds.txt", host_commands());
            const std::string folder = folder_of_length(dir, length - c.longest.size());
            for (const auto& [name, text] : c.files) write_file(folder + name, text);
            const auto before = user_files(folder);

            std::vector<std::string> args{folder, c.program};
            args.insert(args.end(), c.words.begin(), c.words.end());
            const auto r = run_program(program_path(c.program), args, c.answers, dir.path());
            if (length == 256) {
                EXPECT_EQ(r.status, 0) << r.output;
                EXPECT_EQ(r.output.find(limit), std::string::npos) << r.output;
                EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
                const auto after = user_files(folder);
                for (const std::string& name : c.written) {
                    ASSERT_TRUE(after.count(name)) << name << " not written\n" << r.output;
                    EXPECT_NE(after.at(name), before.count(name) ? before.at(name) : "") << name;
                }
            } else {
                EXPECT_EQ(r.status, 1) << r.output;
                EXPECT_NE(r.output.find(folder + c.longest + " has 257" + limit), std::string::npos) << r.output;
                EXPECT_EQ(user_files(folder), before) << "nothing written";
            }
        }
    }
}

// A molecule's name is its molecule type's name in the box, by which
// molshake finds its .mol file again: 80 characters are written whole in
// the trailer; 81 would be cut to another name, and molbuild stops before
// writing anything.
TEST(ToolLongNames, AMoleculeTypeNameIsNeverCut) {
    for (const std::size_t length : {80u, 81u}) {
        SCOPED_TRACE(length);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", host_commands());
        const std::string stem(length, 'w');
        write_file(dir / (stem + ".mol"), water_mol);
        const auto r = run_program(program_path("molbuild"), {dir.with_separator(), "molbuild", stem}, "", dir.path());
        if (length == 80) {
            ASSERT_EQ(r.status, 0) << r.output;
            EXPECT_NE(read_file(dir / (stem + ".ato")).find("\n   1 " + stem + " "), std::string::npos);
        } else {
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find("\nmolbuild> File name " + stem + ": the molecule type name " + stem +
                                    " has 81 characters, more than the 80 a molecule type name may have\n"),
                      std::string::npos)
                << r.output;
            EXPECT_FALSE(fs::exists(dir / (stem + ".ato")));
        }
    }
}

// An output name that does not fit is asked for again, with the message;
// the shorter name answered then is written.
TEST(ToolLongNames, AnOutputNameThatDoesNotFitIsAskedForAgain) {
    for (const char* program : {"cfgblend", "graftmol"}) {
        SCOPED_TRACE(program);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", host_commands());
        const std::string folder = folder_of_length(dir, 257 - 7);  // + mix.ato: 257
        write_file(folder + "m.ato", methane_ato);
        write_file(folder + "e.ato", ethane_ato);
        const bool blend = std::string(program) == "cfgblend";
        std::vector<std::string> args{folder, program};
        if (blend) {
            args.push_back("1");
        } else {
            for (const char* w : {"m", "H", "C", "0", "1", "5", "e", "C", "H", "0", "0", "0", "mix"}) args.push_back(w);
        }
        const auto r = run_program(program_path(program), args, blend ? "e\ne\n2\n0.1\nmix\nmi\n" : "mi\n", dir.path());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("\n" + std::string(program) + "> File name mix: the full name " + folder +
                                "mix.ato has 257" + limit + " - give a shorter name\n"),
                  std::string::npos)
            << r.output;
        EXPECT_FALSE(fs::exists(folder + "mix.ato"));
        EXPECT_TRUE(fs::exists(folder + "mi.ato"));
    }
}

// A configuration named with its folder, typed whole at the file picker:
// 256 characters are read (the results go to the input folder), 257 end the
// run before anything is written.  A picked name is never cut.
TEST(ToolLongNames, AConfigurationNamedWithItsFolderFitsIn256Characters) {
    struct case_ {
        const char* program;
        // The command words and the answers for the configuration `name`.
        std::vector<std::string> (*words)(const std::string& name);
        std::string (*answers)(const std::string& name);
        const char* written;  // in the input folder (a stem "f..." stands for the file part)
    };
    const case_ cases[] = {
        // No .ato file in the input folder: the picker asks for a name at once.
        {"pairstat", [](const std::string&) { return std::vector<std::string>{}; },
         [](const std::string& name) { return name + "\n"; }, "f.bonds"},
        {"cfgblend", [](const std::string&) { return std::vector<std::string>{"1"}; },
         [](const std::string& name) { return name + "\n2\n0.1\nmix\n"; }, "mix.ato"},
        {"graftmol", [](const std::string&) { return std::vector<std::string>{}; },
         [](const std::string& name) { return name + "\nH\nC\n0\n1\n5\n" + name + "\nC\nH\n0\n0\n0\nmix\n"; },
         "mix.ato"},
    };
    for (const case_& c : cases) {
        for (const std::size_t length : {256u, 257u}) {
            SCOPED_TRACE(std::string(c.program) + " " + std::to_string(length));
            temp_folder dir;
            write_file(dir / "hostcmds.txt", host_commands());
            const std::string name = name_of_length(dir, length, ".ato");
            write_file(name, std::string(c.program) == "pairstat" ? ethane_ato : methane_ato);
            const auto before = user_files(dir.path());

            std::vector<std::string> args{dir.with_separator(), c.program};
            for (const std::string& w : c.words(name)) args.push_back(w);
            const auto r = run_program(program_path(c.program), args, c.answers(name), dir.path());
            if (length == 256) {
                EXPECT_EQ(r.status, 0) << r.output;
                std::string written = c.written;
                if (written.front() == 'f') {
                    const std::string file = fs::path(name).filename().string();
                    written = file.substr(0, file.size() - 4) + written.substr(1);
                }
                EXPECT_TRUE(fs::exists(dir / written)) << written << "\n" << r.output;
            } else {
                EXPECT_EQ(r.status, 1) << r.output;
                EXPECT_NE(r.output.find("> File name " + name + ": the file name has 257" + limit), std::string::npos)
                    << r.output;
                EXPECT_EQ(user_files(dir.path()), before) << "nothing written";
            }
        }
    }
}

// A name whose file part is nothing, "." or ".." names a folder: refused
// before anything is read or written, typed on the command line or at an
// output question (which then asks again).
TEST(ToolFolderNames, ANameThatNamesAFolderIsRefused) {
    struct case_ {
        const char* program;
        const char* prefix;  // of the program's messages
    };
    const case_ commands[] = {{"molbuild", "molbuild"}, {"gprimport", "readgpr"}, {"pairstat", "bonds"},
                              {"cfgshow", "cfgshow"},   {"boxshuffle", "boxshuffle"}, {"graftmol", "graftmol"}};
    for (const char* name : {".", "..", "sub/.", "sub/..", "sub/"}) {
        for (const case_& c : commands) {
            SCOPED_TRACE(std::string(c.program) + " " + name);
            temp_folder dir;
            write_file(dir / "hostcmds.txt", host_commands());
            fs::create_directory(dir / "sub");
            write_file(dir / "sub" / "e.ato", ethane_ato);
            const auto before = user_files(dir.path());
            const auto r = run_program(program_path(c.program), {dir.with_separator(), c.program, name}, "", dir.path());
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find(std::string(c.prefix) + "> File name " + name + ": \"" + name +
                                    "\" names a folder, not a file"),
                      std::string::npos)
                << r.output;
            EXPECT_EQ(user_files(dir.path()), before) << "nothing written";
        }
        SCOPED_TRACE(std::string("cfgblend output ") + name);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", host_commands());
        write_file(dir / "e.ato", ethane_ato);
        const auto r = run_program(program_path("cfgblend"), {dir.with_separator(), "cfgblend", "1"},
                                   "e\ne\n2\n0.1\n" + std::string(name) + "\nmix\n", dir.path());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("cfgblend> File name " + std::string(name) + ": \"" + name +
                                "\" names a folder, not a file - give the name of a file"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(fs::exists(dir / "mix.ato"));
    }
}

}  // namespace
}  // namespace suite::testing
