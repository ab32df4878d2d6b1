// File names as long as a value may be: a name of up to 256 characters is
// kept whole, typed at setup's editor or read from an input file, and names
// the file it names; a longer one is refused with the old value kept (a cut
// name would name another file), while any other text is cut to 256
// characters.  The names here are full names in nested folders, so that the
// files they name exist.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/words.h"
#include "tests/config/fixtures.h"
#include "tests/setup/setup_fixtures.h"
#include "tests/support/long_names.h"

namespace suite {
namespace {

using namespace suite::testing;
namespace fs = std::filesystem;

const char* const one_pair_listed = "\n A-A       2.500 0.100 0.200 3.0\n";

// What the editor prints when it shows parameter `name` with `value`.
std::string shown(const std::string& name, const std::string& value) { return "\n" + name + ": " + value + " ? "; }

// The refusal of a file name of `n` characters for parameter `name`.
std::string refused(const std::string& name, std::size_t n, const std::string& what = "the file name") {
    return "\nSetup korv> " + name + ": " + what + " has " + std::to_string(n) +
           " characters, more than the 256 a file name may have - the old value is kept\n";
}

// The input-file line of parameter `name` with `value`, up to the gap
// before its description.
std::string input_line(const std::string& name, const std::string& value) {
    return "\n" + name + std::string(12 - name.size(), ' ') + value + std::string(15, ' ');
}

// Every file anywhere under `dir` whose own name starts with ".pcof" (where
// an empty name read as a .pcof name would put the pairs).
std::vector<std::string> stray_pcof_files(const temp_folder& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (e.path().filename().string().starts_with(".pcof")) found.push_back(e.path().string());
    }
    return found;
}

// fnamepcof of 255 and 256 characters, typed or read from the input file:
// the file of that name is read (its pair is listed), the input file names
// it whole, the pairs are written back to it, and the input file read back
// gives the same name.  No file is read or written under another name.
TEST(LongFileNames, APcofNameOfUpTo256CharactersNamesItsFile) {
    for (const std::size_t length : {255u, 256u}) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (typed ? " typed" : " from the input file"));
            temp_folder dir;
            write_file(dir / "box.ato", tiny_box);
            const std::string pcof = name_of_length(dir, length, ".pcof");
            write_file(pcof, one_pair_pcof);
            std::string answers = "fnameato box\nireset 0\nfnamepcof " + pcof + "\nsave\ne\n";
            if (!typed) {
                write_file(dir / "r.KORV.inp", "r.KORV   Title of this file\nireset      0\nfnameato    box.ato\n"
                                               "fnamepcof   " + pcof + "\nq\n");
                answers = "fnamepcof\nsave\ny\ne\n";
            }
            const auto r = run_setup(dir, {"korv", "r"}, answers);
            ASSERT_EQ(r.status, 0) << r.output;
            expect_in_order(r.output, {"\nList of atom pairs in .pcof file \"" + pcof + "\"\n", one_pair_listed});
            EXPECT_EQ(r.output.find("Problems with specified .pcof file"), std::string::npos) << r.output;
            if (!typed) expect_in_order(r.output, {shown("fnamepcof", pcof)});

            const std::string input = read_file(dir / "r.KORV.inp");
            EXPECT_NE(input.find(input_line("fnamepcof", pcof)), std::string::npos) << input;
            const std::string saved = read_file(pcof);
            EXPECT_NE(saved.find("q\n 6\n A   A  \n 2.5 0.0 0.1 0.2 3.0\n"), std::string::npos) << saved;
            EXPECT_EQ(stray_pcof_files(dir), std::vector<std::string>{});

            // Read back, the input file gives the same name, and saved again
            // the same files.
            const auto again = run_setup(dir, {"korv", "r"}, "fnamepcof\nsave\ny\ne\n");
            ASSERT_EQ(again.status, 0) << again.output;
            expect_in_order(again.output, {one_pair_listed, shown("fnamepcof", pcof)});
            EXPECT_EQ(read_file(dir / "r.KORV.inp"), input);
            EXPECT_EQ(read_file(pcof), saved);
        }
    }
}

// fnameato of 255 and 256 characters: the configuration of that name is
// loaded, the input file names it whole and the configuration is written
// back there alone.
TEST(LongFileNames, AnAtoNameOfUpTo256CharactersNamesItsFile) {
    for (const std::size_t length : {255u, 256u}) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (typed ? " typed" : " from the input file"));
            temp_folder dir;
            const std::string ato = name_of_length(dir, length, ".ato");
            write_file(ato, tiny_box);
            std::string answers = "fnameato " + ato + "\nfnamepcof r\nsave\ne\n";
            if (!typed) {
                write_file(dir / "r.KORV.inp",
                           "r.KORV   Title of this file\nfnameato    " + ato + "\nfnamepcof   r\nq\n");
                answers = "fnameato\nsave\ny\ne\n";
            }
            const auto r = run_setup(dir, {"korv", "r"}, answers);
            ASSERT_EQ(r.status, 0) << r.output;
            expect_in_order(r.output, {"\nAttempting to read file: " + ato + "\n",
                                       "\nThere are  3 types of atom in this file\n"});
            if (!typed) expect_in_order(r.output, {shown("fnameato", ato)});

            const std::string input = read_file(dir / "r.KORV.inp");
            EXPECT_NE(input.find(input_line("fnameato", ato)), std::string::npos) << input;
            EXPECT_NE(read_file(dir / "r.pcof").find("q\n 6\n"), std::string::npos);
            EXPECT_FALSE(fs::exists(dir / "box.ato"));
            EXPECT_FALSE(fs::exists(dir / ".ato"));

            const auto again = run_setup(dir, {"korv", "r"}, "fnameato\nq\n");
            ASSERT_EQ(again.status, 0) << again.output;
            expect_in_order(again.output,
                            {"\nThere are  3 types of atom in this file\n", shown("fnameato", ato)});
        }
    }
}

// A file name of 300 characters, typed or read from the input file, is
// refused: the file it names exists, but a cut name would name another one.
// The old value stays (typed: the name given before; read: the default),
// and a save writes what that value names.
TEST(LongFileNames, AFileNameOf300CharactersIsRefusedAndTheOldValueKept) {
    struct case_ {
        std::string parameter;
        std::string ext;
        std::string contents;
    };
    const std::vector<case_> cases = {{"fnamepcof", ".pcof", one_pair_pcof}, {"fnameato", ".ato", tiny_box}};
    for (const case_& c : cases) {
        {
            SCOPED_TRACE(c.parameter + " typed");
            temp_folder dir;
            write_file(dir / "box.ato", tiny_box);
            const std::string name = name_of_length(dir, 300, c.ext);
            write_file(name, c.contents);
            const auto r = run_setup(dir, {"korv", "r"},
                                     "fnameato box\nfnamepcof r\n" + c.parameter + " " + name + "\nsave\ne\n");
            ASSERT_EQ(r.status, 0) << r.output;
            const std::string old = c.parameter == "fnameato" ? "box.ato" : "r.pcof";
            expect_in_order(r.output, {refused(c.parameter, 300), shown(c.parameter, old)});
            const std::string input = read_file(dir / "r.KORV.inp");
            EXPECT_NE(input.find(input_line("fnameato", "box.ato")), std::string::npos) << input;
            EXPECT_NE(input.find(input_line("fnamepcof", "r.pcof")), std::string::npos) << input;
            EXPECT_TRUE(fs::exists(dir / "r.pcof"));
            EXPECT_EQ(read_file(name), c.contents);
            EXPECT_EQ(stray_pcof_files(dir), std::vector<std::string>{});
        }
        {
            SCOPED_TRACE(c.parameter + " from the input file");
            temp_folder dir;
            const std::string name = name_of_length(dir, 300, c.ext);
            write_file(name, c.contents);
            write_file(dir / "r.KORV.inp", "r.KORV   Title of this file\n" + c.parameter + "   " + name + "\nq\n");
            const auto r = run_setup(dir, {"korv", "r"}, c.parameter + "\nq\n");
            ASSERT_EQ(r.status, 0) << r.output;
            expect_in_order(r.output, {refused(c.parameter, 300), shown(c.parameter, "<undefined>")});
            EXPECT_EQ(r.output.find("Attempting to read file"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("List of atom pairs"), std::string::npos) << r.output;
        }
    }
}

// Every file-name value is one: 256 characters are kept whole, typed or
// read back from the input file, and 257 refused with the old value kept
// (a text value would be cut to 256 instead).  datafile and wtsfile are
// only named for the refinement program, which reads them.
TEST(LongFileNames, EveryFileNameValueOf257CharactersIsRefused) {
    for (const std::string parameter : {"datafile", "wtsfile", "fnameato", "fnamepcof"}) {
        for (const std::size_t length : {256u, 257u}) {
            SCOPED_TRACE(parameter + " " + std::to_string(length));
            const bool kept = length == 256;
            if (kept && parameter.starts_with("fname")) continue;  // the files they name: above
            temp_folder dir;
            const std::string name = std::string(1, '/') + std::string(length - 1, 'n');
            const auto r = run_setup(dir, {"korv", "r"}, parameter + " " + name + "\nsave\ne\n");
            if (kept) {
                ASSERT_EQ(r.status, 1) << r.output;  // no .pcof file named: nothing saved
                expect_in_order(r.output, {shown(parameter, name)});
                write_file(dir / "r.KORV.inp",
                           "r.KORV   Title of this file\n" + parameter + "   " + name + "\nq\n");
                const auto again = run_setup(dir, {"korv", "r"}, parameter + "\nq\n");
                expect_in_order(again.output, {shown(parameter, name)});
            } else {
                expect_in_order(r.output, {refused(parameter, 257)});
                EXPECT_EQ(r.output.find(shown(parameter, name.substr(0, 256))), std::string::npos);
            }
        }
    }
}

// datafile and wtsfile picked with the file picker: the name typed there is
// the value whole, 256 characters kept and 257 refused with the old value
// kept.
TEST(LongFileNames, ADataOrWeightsFileNameTypedAtThePickerIsTakenWhole) {
    for (const std::string parameter : {"datafile", "wtsfile"}) {
        for (const std::size_t length : {256u, 257u}) {
            SCOPED_TRACE(parameter + " " + std::to_string(length));
            temp_folder dir;
            const std::string name = std::string(1, '/') + std::string(length - 1, 'n');
            // No file to offer: the picker asks for a name (after a data
            // file's extension).
            const std::string picked = parameter + " search\n" + (parameter == "datafile" ? ".dat\n" : "") + name + "\n";
            const auto r = run_setup(dir, {"korv", "r"}, picked + parameter + "\nq\n");
            if (length == 256) {
                expect_in_order(r.output, {shown(parameter, name)});
            } else {
                expect_in_order(r.output, {refused(parameter, 257), shown(parameter, "<undefined>")});
                EXPECT_EQ(r.output.find(shown(parameter, name.substr(0, 256))), std::string::npos);
            }
        }
    }
}

// A name of up to 256 characters whose extension the reader replaces can
// become longer than 256: that is refused as well, and the old value kept.
TEST(LongFileNames, ANameThatItsExtensionMakesLongerThan256IsRefused) {
    temp_folder dir;
    write_file(dir / "box.ato", tiny_box);
    const std::string ato = name_of_length(dir, 256, ".a");    // .ato: 258
    const std::string pcof = name_of_length(dir, 256, ".p");   // .pcof: 259
    const auto r = run_setup(dir, {"korv", "r"},
                             "fnameato box\nfnamepcof r\nfnameato " + ato + "\nfnamepcof " + pcof + "\nsave\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;
    expect_in_order(r.output, {refused("fnameato", 258, "the .ato file name made from it"), shown("fnameato", "box.ato"),
                               refused("fnamepcof", 259, "the .pcof file name made from it"),
                               shown("fnamepcof", "r.pcof")});
    const std::string input = read_file(dir / "r.KORV.inp");
    EXPECT_NE(input.find(input_line("fnameato", "box.ato")), std::string::npos) << input;
    EXPECT_NE(input.find(input_line("fnamepcof", "r.pcof")), std::string::npos) << input;
    EXPECT_EQ(stray_pcof_files(dir), std::vector<std::string>{});
}

// A pair file name with no file part names a folder and no file: typed or
// read from the input file, it is refused with the old value kept, nothing
// is written under a made-up name such as sub/.pcof, and the save names its
// cause.  The same holds for the configuration's name.
TEST(PcofNames, ANameThatIsAFolderIsRefused) {
    for (const bool absolute : {false, true}) {
        for (const bool typed : {true, false}) {
            for (const std::string parameter : {"fnamepcof", "fnameato"}) {
                temp_folder dir;
                fs::create_directory(dir / "sub");
                const std::string folder = absolute ? (dir / "sub").string() + "/" : "sub/";
                SCOPED_TRACE(parameter + " " + folder + (typed ? " typed" : " from the input file"));
                std::string answers = parameter + " " + folder + "\nsave\ne\n";
                if (!typed) {
                    write_file(dir / "r.KORV.inp", "r.KORV   Title of this file\n" + parameter + "   " + folder + "\nq\n");
                    answers = "save\ny\ne\n";
                }
                const auto r = run_setup(dir, {"korv", "r"}, answers);
                ASSERT_EQ(r.status, 1) << r.output;
                expect_in_order(r.output, {"\nSetup korv> " + parameter + ": \"" + folder +
                                               "\" names a folder, not a file - the old value is kept\n",
                                           "Nothing saved: no .pcof file is named (set fnamepcof)"});
                EXPECT_EQ(stray_pcof_files(dir), std::vector<std::string>{});
                EXPECT_FALSE(fs::exists(dir / "sub" / ".ato"));
                if (!typed) {
                    EXPECT_EQ(read_file(dir / "r.KORV.inp").find(folder + "."), std::string::npos);
                }
            }
        }
    }
}

// A set reads back the pairs it was saved with: the name the rule made from
// the value is the name the same rule makes again, so saved, loaded and
// saved again it names the same file, and the pairs refined in it (here its
// one pair, kept while ireset is 0) are read back rather than replaced.
TEST(PcofNames, ASavedSetReadsBackThePairsItWasSavedWith) {
    struct case_ {
        std::string value;
        std::string file;  // the name the value gives
    };
    const std::vector<case_> cases = {
        {"sub/pairs", "sub/pairs.pcof"}, {"sub/pairs.old", "sub/pairs.pcof"},
        {"sub/.pairs", "sub/.pairs.pcof"}, {"v1.2/p", "v1.2/p.pcof"}};
    for (const case_& c : cases) {
        SCOPED_TRACE(c.value);
        temp_folder dir;
        write_file(dir / "box.ato", tiny_box);
        fs::create_directories(dir / fs::path(c.file).parent_path());
        write_file(dir / c.file, one_pair_pcof);
        const auto first = run_setup(dir, {"korv", "r"}, "fnameato box\nireset 0\nfnamepcof " + c.value + "\nsave\ne\n");
        ASSERT_EQ(first.status, 0) << first.output;
        expect_in_order(first.output, {"List of atom pairs in .pcof file \"" + c.file + "\"", one_pair_listed,
                                       shown("fnamepcof", c.file)});
        const std::string input = read_file(dir / "r.KORV.inp");
        const std::string pairs = read_file(dir / c.file);
        EXPECT_NE(input.find(input_line("fnamepcof", c.file)), std::string::npos) << input;

        const auto again = run_setup(dir, {"korv", "r"}, "save\ny\ne\n");
        ASSERT_EQ(again.status, 0) << again.output;
        expect_in_order(again.output, {"List of atom pairs in .pcof file \"" + c.file + "\"", one_pair_listed});
        EXPECT_EQ(again.output.find("Problems with specified .pcof file"), std::string::npos) << again.output;
        EXPECT_EQ(read_file(dir / "r.KORV.inp"), input);
        EXPECT_EQ(read_file(dir / c.file), pairs);
        EXPECT_EQ(stray_pcof_files(dir), std::vector<std::string>{});
    }
}

// Texts that are not file names are cut to 256 characters, as before: a
// plot title of 300 characters is saved as its first 256.
TEST(LongFileNames, AnyOtherTextIsCutTo256Characters) {
    temp_folder dir;
    std::string title;
    while (title.size() < 300) title += "Water pair map ";
    title.resize(300);
    const auto r = run_setup(dir, {"plot2d", "t"}, "plottitle " + title + "\nplottitle\nsave\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("a file name may have"), std::string::npos) << r.output;
    const std::string cut(std::string_view(title).substr(0, 256));
    expect_in_order(r.output, {"\nplottitle: " + std::string(trim_right(cut)) + " ? "});
    // The title line follows the line of the one circle: line 20 of 28.
    const auto lines = lines_of(read_file(dir / "t.plot2d.txt"));
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[19], trim_right(cut));
}

// partials reads its input file as setup does: a configuration named by 256
// characters is measured; one named by 300 is refused and nothing written.
TEST(LongFileNames, AnAnalysisRunTakesA256CharacterNameAndRefusesALongerOne) {
    for (const std::size_t length : {256u, 300u}) {
        SCOPED_TRACE(length);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        const std::string ato = name_of_length(dir, length, ".ato");
        write_file(ato, tiny_box);
        write_file(dir / "p.PARTIALS.dat",
                   "p               Title of this file\nfnameato    " + ato + "\nnz          5\nq\n");
        const auto r = run_program(program_path("partials"), {dir.with_separator(), "partials", "p"}, "", dir.path());
        if (length == 256) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_TRUE(fs::exists(dir / "p.PARTIALS.g01"));
            EXPECT_NE(read_file(dir / "p.PARTIALS.dat").find(input_line("fnameato", ato)), std::string::npos);
        } else {
            EXPECT_NE(r.status, 0) << r.output;
            EXPECT_NE(r.output.find("partials> fnameato: the file name has 300 characters, more than the 256 a file "
                                    "name may have - the old value is kept\n"),
                      std::string::npos)
                << r.output;
            EXPECT_FALSE(fs::exists(dir / "p.PARTIALS.g01"));
        }
    }
}

// An input folder of exactly 256 characters on the command line is taken
// whole (it used to be dropped, leaving the working folder in its place):
// a file name put after it is too long, and the run stops saying so.
TEST(LongFileNames, AnInputFolderOf256CharactersIsTakenWhole) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    std::string folder = name_of_length(dir, 256, "/");
    folder.pop_back();
    fs::create_directories(folder);
    folder += "/";
    ASSERT_EQ(folder.size(), 256u);
    const auto r = run_program(program_path("setup"), {folder, "setup", "korv", "r"}, "", dir.path());
    EXPECT_EQ(r.status, 1) << r.output;
    expect_in_order(r.output, {"\nCurrent folder for input files is: " + folder + "\n",
                               "korv> The input file r: the full name " + folder +
                                   "r.KORV.inp has 266 characters, more than the 256 a file name may have - the run "
                                   "ends here: nothing read or written."});
    EXPECT_FALSE(fs::exists(dir / "r.KORV.inp"));
}

// A name typed at the file picker is taken whole: the file it names, with
// the parameter's extension in place of its own, is read when that name has
// 256 characters; at 257, and for a typed name of 268 characters that a cut
// at 256 would end before its last dot, it is refused with the old value
// kept, and the file that the name cut short would give (a.pcof, a.ato
// beside it) is not read.
TEST(LongFileNames, ANameTypedAtThePickerIsTakenWhole) {
    struct case_ {
        std::string parameter, ext, contents, offered;  // `offered`: the picker's own offers, passed over
        std::string read;                               // what reading the file prints
    };
    const std::vector<case_> cases = {
        {"fnamepcof", ".pcof", one_pair_pcof, "", "List of atom pairs in .pcof file \""},
        {"fnameato", ".ato", tiny_box, "e\n", "Attempting to read file: "}};
    for (const case_& c : cases) {
        // The length of the name made from the typed one ("<folder>a.bcc...c.d").
        for (const std::size_t length : {std::size_t{256}, std::size_t{257}, 268 - 2 + c.ext.size()}) {
            SCOPED_TRACE(c.parameter + " " + std::to_string(length));
            temp_folder dir;
            write_file(dir / "box.ato", tiny_box);
            const std::string folder = folder_of_length(dir, 120);
            const std::string stem = folder + "a.b" + std::string(length - folder.size() - 3 - c.ext.size(), 'c');
            if (length == 256) write_file(stem + c.ext, c.contents);
            write_file(folder + "a" + c.ext, c.contents);  // what a cut name would read
            const auto r = run_setup(dir, {"korv", "r"}, "fnameato box\nfnamepcof r\n" + c.parameter + " search\n" +
                                                              c.offered + stem + ".d\nsave\ne\n");
            ASSERT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(r.output.find(c.read + folder + "a" + c.ext), std::string::npos) << r.output;
            if (length == 256) {
                expect_in_order(r.output, {c.read + stem + c.ext, shown(c.parameter, stem + c.ext)});
            } else {
                const std::string old = c.parameter == "fnameato" ? "box.ato" : "r.pcof";
                expect_in_order(r.output, {refused(c.parameter, length, "the " + c.ext + " file name made from it"),
                                           shown(c.parameter, old)});
            }
        }
    }
}

// The input file's own name with the class extension: 256 characters are
// taken whole; at 257, setup and the analysis program end before anything
// is read or written, so a name cut short (the same for every class) never
// becomes another class's input file.
TEST(LongFileNames, AnInputFileNameWithItsClassExtensionIsNeverCut) {
    struct case_ {
        std::string program, classword, ext;
    };
    const std::vector<case_> cases = {{"setup", "partials", ".PARTIALS.dat"},
                                      {"setup", "ylmfit", ".YLMFIT.dat"},
                                      {"partials", "partials", ".PARTIALS.dat"}};
    for (const case_& c : cases) {
        for (const std::size_t length : {256u, 257u}) {
            SCOPED_TRACE(c.program + " " + c.classword + " " + std::to_string(length));
            temp_folder dir;
            write_file(dir / "hostcmds.txt", unix_hostcmds());
            const std::string path = name_of_length(dir, length, c.ext);
            const std::string run = path.substr(0, path.size() - c.ext.size());
            const std::string folder = path.substr(0, path.rfind('/') + 1);
            std::vector<std::string> args = {dir.with_separator(), c.program, c.classword, run};
            if (c.program != "setup") args.erase(args.begin() + 1);
            const auto r = run_program(program_path(c.program), args, "nsumt 3\nsave\ne\n", dir.path());
            if (length == 256) {
                if (c.program != "setup") continue;  // no such input file to run on
                EXPECT_EQ(r.status, 0) << r.output;
                EXPECT_NE(read_file(path).find(input_line("nsumt", "3")), std::string::npos);
            } else {
                EXPECT_EQ(r.status, 1) << r.output;
                expect_in_order(r.output, {c.classword + "> The input file " + run + ": the " + c.ext +
                                           " file name made from it has 257 characters, more than the 256 a file "
                                           "name may have - the run ends here: nothing read or written.\n"});
                EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 0);
            }
        }
    }
}

// A coefficients file named without an extension gets the one of extcoeff:
// a name that this makes longer than 256 characters is refused and the old
// value kept, so the plot file never names a file the plotting program
// cannot open.
TEST(LongFileNames, ACoefficientsNameThatItsExtensionMakesTooLongIsRefused) {
    for (const std::size_t length : {256u, 257u}) {
        SCOPED_TRACE(length);
        temp_folder dir;
        const std::string ext = ".YLMFIT.h01";
        const std::string path = name_of_length(dir, length, ext);
        const std::string stem = path.substr(0, path.size() - ext.size());
        const auto r = run_setup(dir, {"plot2d", "t"}, "shcoeffs " + stem + "\nshcoeffs\nsave\nq\n");
        ASSERT_EQ(r.status, 0) << r.output;
        // The coefficients file's name is the second line of the plot file.
        const auto lines = lines_of(read_file(dir / "t.plot2d.txt"));
        ASSERT_GE(lines.size(), 2u);
        if (length == 256) {
            expect_in_order(r.output, {shown("shcoeffs", path)});
            EXPECT_EQ(lines[1], path);
        } else {
            expect_in_order(r.output, {"\nsetup plot2d> shcoeffs: the " + ext + " file name made from it has 257 "
                                       "characters, more than the 256 a file name may have - the old value is kept\n",
                                       shown("shcoeffs", "<undefined>")});
            EXPECT_EQ(lines[1], "<undefined>");
        }
        // Read back from the plot file, the name is taken whole too, or
        // refused with its default kept.
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 1 ? path : lines[i]) + "\n";
        write_file(dir / "t.plot2d.txt", text);
        const auto again = run_setup(dir, {"plot2d", "t"}, "shcoeffs\nq\n");
        ASSERT_EQ(again.status, 0) << again.output;
        if (length == 256) {
            expect_in_order(again.output, {shown("shcoeffs", path)});
        } else {
            expect_in_order(again.output, {"\nsetup plot2d> shcoeffs: the file name has 257 characters, more than "
                                           "the 256 a file name may have - the old value is kept\n",
                                           shown("shcoeffs", "<undefined>")});
        }
    }
}

// In an editor a name that the input folder makes too long is refused and
// the session goes on with its edits: a configuration named by a bare name,
// a save after cd (typed, or on leaving), and the pair file of the
// refinement class after cd.  At 256 characters each goes ahead; at 257 the
// edit (nz 77) is saved once the folder is changed back.
TEST(LongFileNames, AnEditorKeepsItsEditsWhenTheInputFolderMakesANameTooLong) {
    const std::string no_fit = " characters, more than the 256 a file name may have";
    for (const std::size_t length : {256u, 257u}) {
        const bool fits = length == 256;
        const std::string n = std::to_string(length);
        {
            SCOPED_TRACE("bare fnameato " + n);
            temp_folder dir;
            write_file(dir / "hostcmds.txt", unix_hostcmds());
            const std::string folder = folder_of_length(dir, 64);
            const std::string bare(length - folder.size() - 4, 'b');
            write_file(folder + bare + ".ato", tiny_box);
            const auto r = run_program(program_path("setup"), {folder, "setup", "partials", "p"},
                                       "nz 77\nfnameato " + bare + "\nsave\ne\n", dir.path());
            ASSERT_EQ(r.status, 0) << r.output;
            const std::string input = read_file(folder + "p.PARTIALS.dat");
            EXPECT_NE(input.find(input_line("nz", "77")), std::string::npos) << input;
            if (fits) {
                expect_in_order(r.output, {"\nAttempting to read file: " + folder + bare + ".ato\n"});
                EXPECT_NE(input.find(input_line("fnameato", bare + ".ato")), std::string::npos) << input;
            } else {
                expect_in_order(r.output, {"\nsetup partials> fnameato: the full name " + folder + bare + ".ato has " +
                                           n + no_fit + " - the old value is kept\n"});
                EXPECT_NE(input.find(input_line("fnameato", "<undefined>")), std::string::npos) << input;
            }
        }
        for (const bool on_leaving : {false, true}) {
            SCOPED_TRACE(std::string(on_leaving ? "leaving" : "save") + " after cd " + n);
            temp_folder dir;
            const std::string name = "p.PARTIALS.dat";
            const std::string folder = folder_of_length(dir, length - name.size());
            const std::string answers = on_leaving ? "nz 77\ncd " + folder + "\ne\n\ncd home\ne\n\n"
                                                   : "nz 77\ncd " + folder + "\nsave\ncd home\nsave\ne\n";
            const auto r = run_setup(dir, {"partials", "p"}, answers);
            ASSERT_EQ(r.status, 0) << r.output;
            if (fits) {
                EXPECT_NE(read_file(folder + name).find(input_line("nz", "77")), std::string::npos);
            } else {
                std::vector<std::string> said = {"\nsetup partials> Nothing saved: the full name " + folder + name +
                                                 " has " + n + no_fit + " - the files on disk have not been changed.\n"};
                if (on_leaving)
                    said.push_back("setup partials> The editor goes on: shorten the name, or cd to a shorter folder, "
                                   "and save.\n");
                expect_in_order(r.output, said);
                EXPECT_FALSE(fs::exists(folder + name));
                EXPECT_NE(read_file(dir / name).find(input_line("nz", "77")), std::string::npos);
            }
        }
        {
            SCOPED_TRACE("pair file after cd " + n);
            temp_folder dir;
            write_file(dir / "box.ato", tiny_box);
            const std::string pairs = "pairs_of_the_box.pcof";
            const std::string folder = folder_of_length(dir, length - pairs.size());
            const auto r = run_setup(dir, {"korv", "r"}, "fnameato " + (dir / "box.ato").string() +
                                                              "\nfnamepcof pairs_of_the_box\ncd " + folder +
                                                              "\nsave\ncd home\nsave\ne\n");
            ASSERT_EQ(r.status, 0) << r.output;
            EXPECT_TRUE(fs::exists(dir / pairs));
            EXPECT_TRUE(fs::exists(dir / "r.KORV.inp"));
            if (fits) {
                EXPECT_TRUE(fs::exists(folder + pairs));
            } else {
                expect_in_order(r.output, {"\nSetup korv> Nothing saved: the full name " + folder + pairs + " has " + n +
                                           no_fit + " - the files on disk have not been changed.\n"});
                EXPECT_FALSE(fs::exists(folder + "r.KORV.inp"));
            }
        }
    }
}

}  // namespace
}  // namespace suite
