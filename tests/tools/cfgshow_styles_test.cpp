// The style files gnuatoms.txt and gnubonds.txt as cfgshow reads, extends and
// rewrites them from run to run (output kind 4: the style questions, and no
// viewer), and the bond search.
#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

#include "tests/tools/cfgshow_support.h"
#include "tools/cfgshow.h"

namespace suite::testing {
namespace {

// Each test gets a fresh temp_folder holding only water.ato and hostcmds.txt. gnuatoms.txt and
// gnubonds.txt exist only where a test writes them.
class StyleFiles : public ::testing::Test {
protected:
    // Four water molecules give atoms of the two classes O and H, so an empty or partial class
    // file leads to questions for one or both of them.
    void SetUp() override {
        write_file(dir / "water.ato", water_ato(four_waters));
        write_file(dir / "hostcmds.txt", host_setup{}.text());
    }
    // Every run starts with the answers 4, 1 and 0, output kind 4 first, so only the style
    // questions follow. The caller gives the rest in the order cfgshow asks for them.
    run_result run(const std::string& answers) {
        return run_cfgshow(dir.path(), dir.with_separator(), "water", "4\n1\n0\n" + answers);
    }
    std::string read(const std::string& name) const { return read_file(dir / name); }
    temp_folder dir;
};

// Only H is missing from the file. Its radius and RGB (0.25, then 0 0 1) are typed, then its
// character number and line type (5 3), and 0 0 0 0 0 ends the bond questions.
TEST_F(StyleFiles, KnownClassesAreKeptAndNewOnesAskedForAndAdded) {
    write_file(dir / "gnuatoms.txt", " 2.0 0.1 30.0\n O 3 0.35 4 9 0.9 0.1 0.1\n");
    const auto r = run("0.25 0 0 1\n5 3\n0 0 0 0 0\n1\n0 0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "\ncfgshow> Number of classes read from gnuatoms.txt =     1\n"));
    EXPECT_FALSE(contains(r.output, "values for class O  "));
    EXPECT_TRUE(contains(r.output, "values for class H  "));
    // Step 2: -3.5 and 2.8 go out to -4 and 4.
    EXPECT_TRUE(contains(r.output, "cfgshow> Min and max of plot =  -0.400000E+01  0.400000E+01\n")) << r.output;
    // The first line is kept as it was written, while every class line, the one read included, is
    // rewritten in fixed columns: character number, radius, line type, a fifth field, then RGB.
    // H's fifth field, never asked for, comes out as 15, and the new class goes after O.
    EXPECT_EQ(read("gnuatoms.txt"), " 2.0 0.1 30.0\n"
                                    " O       3    0.35000     4     9  0.900  0.100  0.100\n"
                                    " H       5    0.25000     3    15  0.000  0.000  1.000\n");
}

// A first line that does not read as numbers stops the read of gnuatoms.txt. A two-number first
// line does the same for gnubonds.txt, whose first line holds seven numbers in the other tests. O
// and H are then both asked for.
TEST_F(StyleFiles, AnUnreadableFirstLineGivesTheDefaults) {
    write_file(dir / "gnuatoms.txt", " x y z\n O 3 0.35 4 9 0.9 0.1 0.1\n");
    write_file(dir / "gnubonds.txt", " 0.5 0.5\n O H 0.9 1.1 0.1\n");
    const auto r = run("0.3 1 0 0\n7 1\n0.2 0 1 0\n6 2\n0 0 0 0 0\n1\n0 0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "gnuatoms.txt =     0\n"));
    EXPECT_TRUE(contains(r.output, "cfgshow> Total number of bonds read in =   0\n"));
    // Files read in part are left as they are: rewritten, they would lose
    // the entries after the line that stopped the read.
    EXPECT_EQ(read("gnuatoms.txt"), " x y z\n O 3 0.35 4 9 0.9 0.1 0.1\n");
    EXPECT_EQ(read("gnubonds.txt"), " 0.5 0.5\n O H 0.9 1.1 0.1\n");
}

// The typed H O matches the file's O H, so it takes that entry's place and keeps the O H order; O
// O matches nothing and is appended. The first line comes back in fixed columns, unlike the first
// line of gnuatoms.txt, which is kept as text.
TEST_F(StyleFiles, TypedBondsReplaceTheSamePairInEitherOrderOrAreAdded) {
    write_file(dir / "gnuatoms.txt", " 1.0 0.05 45.0\n O 7 0.3 1 15 1 0 0\n H 6 0.2 2 15 0 1 0\n");
    write_file(dir / "gnubonds.txt", " 0.3 0.3 0.3 0.5 0.5 0.5 0.02\n O H 0.5 0.6 0.2\n H H 1.5 1.7 0.05\n");
    const auto r = run("H O 0.9 1.1 0.1\nO O 2 3 0.3\n0 0 0 0 0\n1\n0 0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // The total counts the table after the typed entries are merged: two from the file plus the
    // new O O.
    EXPECT_TRUE(contains(r.output, "cfgshow> Total number of bonds read in =   3\n"));
    EXPECT_EQ(read("gnubonds.txt"), "    0.30000    0.30000    0.30000    0.50000    0.50000    0.50000    0.02000\n"
                                    " O   H      0.90000    1.10000    0.10000\n"
                                    " H   H      1.50000    1.70000    0.05000\n"
                                    " O   O      2.00000    3.00000    0.30000\n");
    // An immediate end keeps the table; the file is written again.
    const auto again = run("0 0 0 0 0\n1\n0 0\n");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(contains(again.output, "cfgshow> Total number of bonds read in =   3\n"));
    // A header and three types: the second rewrite duplicated nothing.
    EXPECT_EQ(lines_of(read("gnubonds.txt")).size(), 4u);
}

// The 121 classes C0 to C120 fill the 120-entry table with one left over.
TEST_F(StyleFiles, AtMost120ClassesAreRead) {
    std::string text = " 1.0 0.05 45.0\n";
    for (int k = 0; k < 121; ++k) text += " C" + std::to_string(k) + " 1 0.1 1 15 0 0 0\n";
    write_file(dir / "gnuatoms.txt", text);
    // No class can be added for O and H: their atoms are left out of the picture.
    const auto r = run("0 0 0 0 0\n1\n0 0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "gnuatoms.txt =   120\n"));
    EXPECT_TRUE(contains(r.output, "cfgshow> Following atom classes will be plotted:-\n\n")) << r.output;
    // The 121st class stops the read, so the file counts as read in part and is not rewritten.
    EXPECT_EQ(read("gnuatoms.txt"), text) << "the class past the 120 is not dropped from the file";
}

TEST_F(StyleFiles, AFileReadOnlyInPartIsLeftAsItIsAndTheLineThatStoppedTheReadIsNamed) {
    struct case_ {
        const char* file;
        std::string text, message;
    };
    std::string many_bonds = " 0.2 0.2 0.2 0.1 0.1 0.1 0.05\n";
    for (int k = 0; k < 821; ++k) many_bonds += " C" + std::to_string(k % 100) + " N 1 2 0.1\n";
    const case_ cases[] = {
        {"gnuatoms.txt", " 1.0 0.05 45.0\n O 7 0.3 1 15 1 0 0\n H x 0.2\n C 6 0.2 2 15 0 1 0\n",
         "\ncfgshow> Line 3 of gnuatoms.txt does not read: \"H x 0.2\"\n"
         "cfgshow> gnuatoms.txt is left as it is, so that none of its entries is lost: the classes given in this run "
         "are not kept in it.\n"},
        {"gnuatoms.txt", " 1.0 0.05 45.0\n O 7 0.3 1 15 1 0 0\n H 6 0.2\n",
         "\ncfgshow> Line 3 of gnuatoms.txt does not read: \"H 6 0.2\"\n"},
        {"gnubonds.txt", " 0.3 0.3 0.3 0.5 0.5 0.5 0.02\n O H 0.9 1.1 0.1\n\n H H 1.5 1.7 x\n O O 2 3 0.3\n",
         "\ncfgshow> Line 4 of gnubonds.txt does not read: \"H H 1.5 1.7 x\"\n"
         "cfgshow> gnubonds.txt is left as it is, so that none of its entries is lost: the bond types given in this "
         "run are not kept in it.\n"},
        {"gnubonds.txt", many_bonds,
         "\ncfgshow> Line 822 of gnubonds.txt is past the 820 bond types the table holds: \"C20 N 1 2 0.1\"\n"},
        // Numbers their fields cannot hold: rewritten, they would be asterisks.
        {"gnuatoms.txt", " 1.0 0.05 45.0\n O 7 1e38 1 15 1 0 0\n",
         "\ncfgshow> Line 2 of gnuatoms.txt holds a number too large for its field: \"O 7 1e38 1 15 1 0 0\"\n"},
        {"gnuatoms.txt", " 1.0 0.05 45.0\n H 6 0.2 2 15 0 1 0\n O 7 0.3 1 15 -5000 0 0\n",
         "\ncfgshow> Line 3 of gnuatoms.txt holds a number too large for its field: \"O 7 0.3 1 15 -5000 0 0\"\n"},
        {"gnuatoms.txt", " 1.0 0.05 45.0\n O 123456 0.3 1 15 1 0 0\n",
         "Line 2 of gnuatoms.txt holds a number too large"},
        {"gnubonds.txt", " 0.3 0.3 0.3 0.5 0.5 0.5 1e38\n O H 0.9 1.1 0.1\n",
         "\ncfgshow> Line 1 of gnubonds.txt holds a number too large for its field: "
         "\"0.3 0.3 0.3 0.5 0.5 0.5 1e38\"\n"},
        {"gnubonds.txt", " 0.3 0.3 0.3 0.5 0.5 0.5 0.02\n O H 0.9 1.1 0.1\n H H 1.5 1.7 -1000\n",
         "\ncfgshow> Line 3 of gnubonds.txt holds a number too large for its field: \"H H 1.5 1.7 -1000\"\n"},
    };
    // Every case gets the same answers for O, H and one bond O O. The typed entries are not kept,
    // so the file must match its text byte for byte.
    for (const case_& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        write_file(dir / c.file, c.text);
        const auto r = run("0.3 1 0 0\n7 1\n0.2 0 1 0\n6 2\nO O 2 3 0.2\n0 0 0 0 0\n1\n0 0\n");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(contains(r.output, c.message)) << r.output;
        EXPECT_EQ(read(c.file), c.text);
        // Removing the file leaves each next case with only its own file, so a gnubonds.txt case
        // runs with no gnuatoms.txt, and the reverse.
        std::filesystem::remove(dir / c.file);
    }
}

// Typed values the style files cannot hold are asked for again; what is
// written reads back.
TEST_F(StyleFiles, TypedValuesTheFilesCannotHoldAreAskedForAgain) {
    // Neither style file exists here, so O and H are both asked for. Each pair of values is first
    // refused twice before one is accepted: radius 1e38 then RGB -5000; character number 123456
    // then line type -10000; bond radius 1e5 then length -1000.
    const auto r = run("1e38 1 0 0\n0.3 -5000 0 0\n0.3 1 0 0\n123456 1\n7 -10000\n7 1\n0.2 0 1 0\n6 2\n"
                       "O H 0.9 1.1 1e5\nO H -1000 1.1 0.1\nO H 0.9 1.1 0.1\n0 0 0 0 0\n1\n0 0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // Each refused answer prints the limits and then the same question again, so two refusals show
    // the pair twice before the next question.
    const std::string radius = "\ncfgshow> gnuatoms.txt holds a radius from -999.99999 to 9999.99999 and RGB "
                               "values from -9.999 to 99.999 - try again\n"
                               "\ncfgshow> Give radius and RGB values for class O  : ";
    const std::string types = "\ncfgshow> gnuatoms.txt holds a character number and a line type from -9999 to 99999 "
                              "- try again\n\ncfgshow> Give GNUplot character number and line type for class O  : ";
    const std::string bond =
        "\ncfgshow> gnubonds.txt holds lengths and a radius from -999.99999 to 9999.99999 - try again\n\ncfgshow> ? ";
    EXPECT_TRUE(contains(r.output, radius + radius + "\ncfgshow> Give GNUplot")) << r.output;
    EXPECT_TRUE(contains(r.output, types + types + "\ncfgshow> Give radius")) << r.output;
    // After the accepted bond, a further "? " prompt is answered by 0 0 0 0 0, and the total
    // follows.
    EXPECT_TRUE(contains(r.output, bond + bond + "\ncfgshow> ? \ncfgshow> Total")) << r.output;
    // With no file read, the first lines take their defaults: 1.0 0.05 45.0 here, and the seven
    // numbers below for gnubonds.txt.
    EXPECT_EQ(read("gnuatoms.txt"), " 1.0 0.05 45.0\n"
                                    " O       7    0.30000     1    15  1.000  0.000  0.000\n"
                                    " H       6    0.20000     2    15  0.000  1.000  0.000\n");
    EXPECT_EQ(read("gnubonds.txt"), "    0.20000    0.20000    0.20000    0.10000    0.10000    0.10000    0.05000\n"
                                    " O   H      0.90000    1.10000    0.10000\n");
}

// A style file that cannot be written back ends the run with an error as
// soon as it is known: the user is told which file and why, and is asked
// nothing more; the configuration is not rewritten and gnuplot is not
// started.  A read-only file binds only a user other than root (root may
// write it): those rows are skipped when the tests run as root.
TEST(StyleFileWrites, AStyleFileThatCannotBeWrittenBackEndsTheRunWithAnError) {
    struct case_ {
        std::string file;
        bool folder;  // a folder in the file's place; else the file is read-only
    };
    // Each style file is blocked once by a folder in its place and once by read-only permission.
    const case_ cases[] = {{"gnuatoms.txt", true}, {"gnuatoms.txt", false}, {"gnubonds.txt", true}, {"gnubonds.txt", false}};
    // A class file that knows O only: H is asked for.
    const std::string classes = " 1.0 0.05 45.0\n O       7    0.30000     1    15  1.000  0.000  0.000\n";
    const std::string bonds = "    0.20000    0.20000    0.20000    0.10000    0.10000    0.10000    0.05000\n";
    for (const case_& c : cases) {
        SCOPED_TRACE(c.file + (c.folder ? " folder" : " read-only"));
        // geteuid() is 0 for root, which can write a read-only file, so those rows could not fail.
        if (!c.folder && ::geteuid() == 0) continue;
        temp_folder dir;
        write_file(dir / "water.ato", water_ato(four_waters));
        // The gnuplot command is a script that only creates gnuplot_started, so the last check can
        // tell whether it was run.
        host_setup h;
        h.gnu = (dir / "gnuplot").string();
        write_script(dir / "gnuplot", "touch '" + (dir / "gnuplot_started").string() + "'\n");
        write_file(dir / "hostcmds.txt", h.text());
        write_file(dir / "gnuatoms.txt", classes);
        write_file(dir / "gnubonds.txt", bonds);
        const auto blocked = dir / c.file;
        if (c.folder) {
            std::filesystem::remove(blocked);
            std::filesystem::create_directory(blocked);
        } else {
            // The write bits are cleared for everyone, while the old content stays readable for
            // the comparison below.
            std::filesystem::permissions(blocked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
        }
        // A folder in the place of gnuatoms.txt reads as no file: O is asked for too.
        const std::string o = c.folder && c.file == "gnuatoms.txt" ? "0.3 1 0 0\n7 1\n" : "";
        // The first answer is 1 here rather than the fixture's 4. The O answers come only when
        // gnuatoms.txt reads as absent; then come H, one bond O H and the end.
        const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water",
                                   "1\n1\n0\n" + o + "0.2 0 1 0\n6 2\nO H 0.9 1.1 0.1\n0 0 0 0 0\n1\n0 0\n");
        EXPECT_EQ(r.status, 1) << r.output;
        const std::string entries = c.file == "gnuatoms.txt" ? "classes" : "bond types";
        // The message must be the very end of the output: nothing is asked or printed after the
        // failed write.
        EXPECT_TRUE(r.output.ends_with("\ncfgshow> Could not write " + c.file + ": " +
                                       (c.folder ? "Is a directory" : "Permission denied") + "\ncfgshow> The " +
                                       entries + " given in this run are not kept.\n"))
            << r.output;
        // gnuatoms.txt is written before the bond questions, so when only gnubonds.txt is blocked
        // it already holds the new H class.
        if (c.file == "gnubonds.txt") {
            EXPECT_EQ(read_file(dir / "gnuatoms.txt"), classes + " H       6    0.20000     2    15  0.000  1.000  0.000\n");
        } else {
            EXPECT_FALSE(contains(r.output, "cfgshow> For each new bond")) << "no question after the failure";
        }
        // A folder has no content to compare, but a read-only file must still hold the text it had
        // before the run.
        if (!c.folder) {
            EXPECT_EQ(read_file(blocked), c.file == "gnuatoms.txt" ? classes : bonds);
        }
        EXPECT_EQ(read_file(dir / "water.ato"), water_ato(four_waters)) << "the configuration is not rewritten";
        EXPECT_FALSE(std::filesystem::exists(dir / "water.gnu"));
        EXPECT_FALSE(std::filesystem::exists(dir / "gnuplot_started"));
    }
}

using point = std::array<float, 3>;

// Pairs come in index order. Each carries the index of the first type, in table order, whose two
// symbols match the pair in either order and whose limits hold the distance, both ends included.
TEST(FindBonds, FirstMatchingTypeInTableOrderForEachPair) {
    const std::vector<point> pos{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 1.5}};
    const std::vector<std::string> sym{"O  ", "H  ", "H  ", "C  "};
    const std::vector<bond_type> types{{"H  ", "O  ", 0.5, 1.0, 0.1},    // O-H at exactly 1.0
                                       {"O  ", "H  ", 1.5, 2.5, 0.2},    // the other O-H, 2.0
                                       {"O  ", "H  ", 0.0, 9.0, 0.3},    // never reached first
                                       {"C  ", "O  ", 1.5, 1.5, 0.4},    // exactly 1.5
                                       {"H  ", "H  ", 0.0, 2.236, 0.5}}; // sqrt(5) = 2.23607 > 2.236
    // H-C has no type; H-H is just too long.
    EXPECT_EQ(find_bonds_plain(pos, sym, types), (std::vector<plot_bond>{{0, 1, 0}, {0, 2, 1}, {0, 3, 3}}));
    // find_bonds must give the same list, in the same order, as the plain search.
    EXPECT_EQ(find_bonds(pos, sym, types), find_bonds_plain(pos, sym, types));
}

// A fixed seed makes the random boxes the same on every run, so a failure repeats.
TEST(FindBonds, TheCellSearchFindsWhatThePlainSearchFinds) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> coord(-12.0f, 12.0f);
    const std::vector<std::string> names{"O  ", "H  ", "C  ", "N  "};
    // 0, 1 and 2 atoms cover the empty and near-empty cases, and 3000 atoms fill the 24 A cube
    // densely.
    for (int n : {0, 1, 2, 50, 3000}) {
        std::vector<point> pos;
        std::vector<std::string> sym;
        for (int k = 0; k < n; ++k) {
            pos.push_back({coord(gen), coord(gen), coord(gen)});
            // The symbols cycle O, H, C, N, so atoms 0 and 4 are O and atoms 1 and 5 are H.
            sym.push_back(names[static_cast<std::size_t>(k) % names.size()]);
        }
        // Atoms at the exact length limits of their types.
        if (n > 10) {
            // H1 sits 1.25 from O0, the upper limit of the first O H type.
            pos[1] = {pos[0][0] + 1.25f, pos[0][1], pos[0][2]};
            // H5 sits 2.0 from O4. That is past the first type's 1.25 but exactly the upper limit
            // of the second type, H O 1.0 to 2.0.
            pos[5] = {pos[4][0], pos[4][1], pos[4][2] - 2.0f};
        }
        const std::vector<bond_type> types{{"O  ", "H  ", 0.8, 1.25, 0.1},
                                           {"H  ", "O  ", 1.0, 2.0, 0.2},
                                           {"C  ", "C  ", 0.5, 1.6, 0.3},
                                           {"N  ", "O  ", 2.0, 2.0, 0.1},
                                           {"H  ", "N  ", 3.0, 2.0, 0.1},
                                           {"X  ", "O  ", 0.0, 50.0, 0.1}};
        const auto plain = find_bonds_plain(pos, sym, types);
        EXPECT_EQ(find_bonds(pos, sym, types), plain) << n;
        // At 3000 atoms the list must be long, so the comparison cannot pass on two empty results.
        if (n == 3000) {
            EXPECT_GT(plain.size(), 100u);
        }
    }
}

}  // namespace
}  // namespace suite::testing
