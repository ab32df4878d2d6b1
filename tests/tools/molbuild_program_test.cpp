// The molbuild program as a user runs it: a folder with hostcmds.txt, the
// command line, answers piped on standard input.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "config/ato_file.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using testing::lines_of;
using testing::program_path;
using testing::read_file;
using testing::run_program;
using testing::temp_folder;
using testing::unix_hostcmds;
using testing::write_file;

namespace fs = std::filesystem;

struct folder : temp_folder {
    folder() { write_file(*this / "hostcmds.txt", unix_hostcmds()); }
    testing::run_result molbuild(const std::vector<std::string>& words, const std::string& input) {
        std::vector<std::string> args{with_separator(), "molbuild"};
        args.insert(args.end(), words.begin(), words.end());
        return run_program(program_path("molbuild"), args, input, path());
    }
};

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

double rad(double deg) { return deg * 3.14159265358979323846 / 180.0; }

// Loads a configuration file as every tool does.
configuration load(const fs::path& p) {
    configuration cfg;
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    cfg.mr.sizefactor = 1.0f;
    config_summary s;
    std::ostringstream out;
    EXPECT_EQ(minitc(cfg, out, p.string(), s), 0) << out.str();
    return cfg;
}

float partner_distance(const configuration& c, int i, int j) {
    for (int k = 1; k <= c.mi.npartners[i]; ++k)
        if (c.mi.partner(i, k) == j) return c.mr.partner_distance(i, k);
    return -1;
}

// The drawn butane of the examples: hydrogens 1-10 in row 1, carbons 11-14
// in row 3, rot and dihedral lines, the C-H bond and the H potential missing.
const std::string butane_mol = read_file(std::filesystem::path(SUITE_SOURCE_DIR) / "examples" / "butane.mol");

TEST(MolbuildProgram, ButaneDrawing) {
    folder f;
    write_file(f / "butane.mol", butane_mol);
    const auto r = f.molbuild({"butane"}, "1.09\n0.0 0.0 2.0 0.0 H\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\nmolbuild> File type: .mol Atom label add:  0\n"), std::string::npos);
    EXPECT_NE(r.output.find("\nmolbuild> Give the bond length for atom pair H   C  : "), std::string::npos);
    EXPECT_NE(r.output.find("\nmolbuild> Type epsilon, sigma, mass, charge and chemical symbol for component H  "
                            "\n\nmolbuild> ? "),
              std::string::npos);
    EXPECT_EQ(count_of(r.output, "Give the"), 1u);
    EXPECT_NE(r.output.find(" butane " + f.with_separator() + "butane.ato\n"), std::string::npos);

    const std::string title = "n-butane with its hydrogens" + std::string(80 - 27, ' ');
    EXPECT_EQ(read_file(f / "butane.mol"),
              " 4\n" + title + "\n"
              "  1 3H      2H      2H      3H  \n"
              "  2  *       *       *       *\n"
              "  3  C   *   C   *   C   *   C  \n"
              "bond C   C      1.54000\n"
              "bond H   C      1.09000\n"
              "angle C   C   C    112.00000\n"
              "angle H   C   C    109.50000\n"
              "angle H   C   H    109.50000\n"
              "dihedral  11  12  13  14  180.00000\n"
              "dihedral   1  11  12  13  180.00000\n"
              "rot  12  13\n"
              "rot  12  11\n"
              "potential C    0.80000E+00  0.37000E+01  0.12011E+02  0.00000E+00 C  \n"
              "potential H    0.00000E+00  0.00000E+00  0.20000E+01  0.00000E+00 H  \n"
              "temperature  0.300000E+03\n"
              "vibtemp  0.650000E+02\n"
              "density  0.100000E-02\n"
              "ecoredcore    1.00000    3.00000\n");
    EXPECT_EQ(read_file(f / "butane.atm"),
              " 4\n" + title + "\n"
              "  1 31      24      26      38  \n"
              "  2  *       *       *       *\n"
              "  3  11  *   12  *   13  *   14 \n");

    // The configuration file as the tools read it (distances to 3 digits).
    const configuration c = load(f / "butane.ato");
    ASSERT_EQ(c.mi.natoms, 14);
    ASSERT_EQ(c.ci.nmol, 1);
    EXPECT_EQ(c.cc.moltype_name[1], "butane");
    const double ccc = 2 * 1.54 * std::sin(rad(56));
    const double along = 3 * 1.54 * std::sin(rad(56)), across_chain = 1.54 * std::cos(rad(56));
    EXPECT_NEAR(partner_distance(c, 11, 12), 1.54, 1e-6);
    EXPECT_NEAR(partner_distance(c, 11, 1), 1.09, 1e-6);
    EXPECT_NEAR(partner_distance(c, 11, 13), ccc, 0.005);
    EXPECT_NEAR(partner_distance(c, 14, 11), std::hypot(along, across_chain), 0.005);
    EXPECT_NEAR(partner_distance(c, 1, 2), 2 * 1.09 * std::sin(rad(109.5 / 2)), 0.005);
    ASSERT_EQ(c.mi.ngroups, 2);
    EXPECT_EQ(c.mi.group_axis1[1], 13);
    EXPECT_EQ(c.mi.group_axis2[1], 12);
    EXPECT_EQ(c.mi.group_size[1], 6);
    EXPECT_EQ(c.mi.group_axis1[2], 12);
    EXPECT_EQ(c.mi.group_axis2[2], 11);
    EXPECT_EQ(c.mi.group_size[2], 3);
    EXPECT_NEAR(c.cr.box, std::cbrt(14000.0), 1e-3);

    // A second run asks nothing and writes the same three files.
    const std::string mol = read_file(f / "butane.mol"), atm = read_file(f / "butane.atm"),
                      ato = read_file(f / "butane.ato");
    const auto again = f.molbuild({"butane.mol"}, "");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("Give the"), std::string::npos);
    EXPECT_EQ(again.output.find("molbuild> ?"), std::string::npos);
    EXPECT_EQ(read_file(f / "butane.mol"), mol);
    EXPECT_EQ(read_file(f / "butane.atm"), atm);
    EXPECT_EQ(read_file(f / "butane.ato"), ato);
}

// An atom list whose first atom names n partners (atoms 1 to n, numbered from 0).
std::string partners_line(int n) {
    std::string mol = ".gmol 1\natom 0 C 0 0 0 ";
    mol += std::to_string(n);
    for (int k = 1; k <= n; ++k) {
        mol += ' ';
        mol += std::to_string(k);
    }
    mol += '\n';
    return mol;
}

TEST(MolbuildProgram, NothingIsWrittenWhenTheRunEnds) {
    struct end_case {
        const char* name;
        std::string mol;
        std::vector<std::string> words;
        std::string input;
        int status;
        std::string message;
    };
    const end_case cases[] = {
        // Every run that ends on a message writes nothing and exits with an
        // error status; end of input at the bond question is such a stop.
        {"end of input", butane_mol, {"butane"}, "", 1, "End of input"},
        {"bad reference", "4\nt\n  1 C   *   map(3,1)\n", {"butane"}, "", 1,
         "\nmolbuild> Label referred to by mapped atommap(3,1) not found at row   3 and column   1\n"
         "\n - check the .mol file\n"},
        {"wrong extension", butane_mol, {"butane.MOL"}, "", 1, "\nmolbuild> Unable to read files of type: .MOL\n"},
        {"another folder", butane_mol, {"../butane"}, "", 1, "names another folder"},
        {"no such file", butane_mol, {"propane"}, "", 1, "\nmolbuild> Could not open molbuild file : "},
        {"one word", ".gmol\natom 0 C 0 0 0 0\n", {"butane"}, "", 1,
         "\nmolbuild> First line must have two numbers for file type: .gmol\n"},
        {"no name", butane_mol, {}, "e\n\n", 1, "\nmolbuild> No .mol file specified! - routine will exit\n\n"},
        // Numbers past what a line or an integer holds.
        {"partners past a line", partners_line(195), {"butane"}, "", 1,
         "\nmolbuild> Atom line 2 is longer than a line can hold (3020 characters, 201 words): at most 194 partners "
         "fit an atom line\n\n - check the .mol file\n"},
        {"huge reference offset", "4\nt\n  1 C   *   map+2147483647+0\n", {"butane"}, "", 1,
         "\nmolbuild> Label referred to by mapped atommap+2147483647+0 not found at row *** and column   3\n"},
        {"huge column width", "2147483647\nt\n  1 C   C\n", {"butane"}, "", 1,
         "\nmolbuild> Column width 2147483647 of the map drawing must be 1 to 3020\n"},
    };
    for (const auto& c : cases) {
        folder f;
        write_file(f / "butane.mol", c.mol);
        const auto r = f.molbuild(c.words, c.input);
        EXPECT_EQ(r.status, c.status) << c.name << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << r.output;
        EXPECT_EQ(read_file(f / "butane.mol"), c.mol) << c.name;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(f.path())) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_TRUE(left == (std::vector<std::string>{"butane.mol", "hostcmds.txt"}) ||
                    left == (std::vector<std::string>{"butane.mol", "dirlist.txt", "hostcmds.txt"}))
            << c.name;
        EXPECT_FALSE(fs::exists(f.path().parent_path() / "butane.ato")) << c.name;
    }
}

TEST(MolbuildProgram, AtomListOfMoreThanAThousandAtoms) {
    // A chain of 1200 carbons numbered from 0: the dihedral, rot and extra
    // lines name atoms whose numbers do not fit three characters.
    folder f;
    const int n = 1200;
    std::string text = ".gmol 1\n";
    for (int i = 0; i < n; ++i) {
        text += "atom " + std::to_string(i) + " C " + std::to_string(1.3 * i) + " 0 0 ";
        if (i == 0) text += "1 1\n";
        else if (i == n - 1) text += "1 " + std::to_string(i - 1) + "\n";
        else text += "2 " + std::to_string(i - 1) + " " + std::to_string(i + 1) + "\n";
    }
    text += "bond C C 1.5\nangle C C C 110\n";
    text += "dihedral 1195 1196 1197 1198 180\nrot 1198 1197\nextra 1000 1199 5.5\n";
    text += "potential C 0.8 3.7 12 0 C\n";
    write_file(f / "chain.mol", text);
    const auto r = f.molbuild({"chain"}, "");
    ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    const std::string once = read_file(f / "chain.mol");
    EXPECT_NE(once.find("dihedral 1195 1196 1197 1198  180.00000\n"), std::string::npos);
    EXPECT_NE(once.find("rot 1198 1197\n"), std::string::npos);
    EXPECT_NE(once.find("extra 1000 1199    5.50000\n"), std::string::npos);
    EXPECT_NE(once.find(" atom 1199 C 1558.7 0.0 0.0 1 1198\n"), std::string::npos);

    const configuration c = load(f / "chain.ato");
    ASSERT_EQ(c.mi.natoms, n);
    EXPECT_NEAR(partner_distance(c, 1001, 1200), 5.5, 1e-6);
    EXPECT_GT(partner_distance(c, 1196, 1199), 3.7f);
    ASSERT_EQ(c.mi.ngroups, 1);
    EXPECT_EQ(c.mi.group_axis1[1], 1198);
    EXPECT_EQ(c.mi.group_axis2[1], 1199);
    EXPECT_EQ(c.mi.group_member(1, 1), 1200);

    const std::string ato = read_file(f / "chain.ato");
    ASSERT_EQ(f.molbuild({"chain"}, "").status, 0);
    EXPECT_EQ(read_file(f / "chain.mol"), once);
    EXPECT_EQ(read_file(f / "chain.ato"), ato);
}

// The run-settings lines of an atom list as the builder writes them.
const std::string run_settings =
    "temperature  0.300000E+03\nvibtemp  0.650000E+02\ndensity  0.100000E+00\necoredcore    1.00000    3.00000\n";

TEST(MolbuildProgram, AnOffsetAtTheEndOfTheIntegersIsWrittenBackInFull) {
    // Atom 1 is written as 1 - (-2147483648), past the largest 32-bit integer.
    folder f;
    const std::string text =
        " .gmol -2147483648\n"
        " atom 2147483649 O 0.0 0.0 0.0 0\n"
        "potential O    0.65000E+00  0.31000E+01  0.15999E+02 -0.82000E+00 O  \n" +
        run_settings;
    write_file(f / "one.mol", text);
    const auto r = f.molbuild({"one"}, "");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file(f / "one.mol"), text);
    EXPECT_EQ(load(f / "one.ato").mi.natoms, 1);
}

TEST(MolbuildProgram, AtomListWithOffsetKeepsItsNumbering) {
    folder f;
    const std::string text =
        " .gmol 1\n"
        " atom 0 O 0.0 0.0 0.0 2 1 2\n"
        " atom 1 H 0.9572 0.0 0.0 1 0\n"
        " atom 2 H -0.24 0.9266 0.0 1 0\n"
        "bond O   H      0.95720\n"
        "angle H   O   H    104.52000\n"
        "extra   1   2    1.51390\n"
        "potential O    0.65000E+00  0.31000E+01  0.15999E+02 -0.82000E+00 O  \n"
        "potential H    0.00000E+00  0.00000E+00  0.20000E+01  0.41000E+00 H  \n" +
        run_settings;
    write_file(f / "water.mol", text);
    const auto r = f.molbuild({"water"}, "");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\nmolbuild> File type: .gmol Atom label add:  1\n"), std::string::npos);
    EXPECT_EQ(read_file(f / "water.mol"), text);
    EXPECT_FALSE(fs::exists(f / "water.atm"));
    const configuration c = load(f / "water.ato");
    ASSERT_EQ(c.mi.natoms, 3);
    EXPECT_EQ(c.mi.npartners[1], 2);
    EXPECT_EQ(c.mi.partner(2, 1), 1);
    EXPECT_EQ(c.mi.partner(2, 2), 3);  // the angle came first; the extra line finds the pair taken
    EXPECT_NEAR(partner_distance(c, 2, 3), 2 * 0.9572 * std::sin(rad(104.52 / 2)), 0.005);
    EXPECT_FLOAT_EQ(c.mr.x[2], 0.9572f);
}

TEST(MolbuildProgram, BondsListedOnOneAtomThatWouldReadBackAsOtherBondsAreRefused) {
    // Atom 1 lists 4 and atom 3 lists 2: counted from atom 2, the smallest
    // partner, the file would read as 1-3 and 3-1, listed both ways.
    const auto atom_list = [](const std::string& atoms) {
        return ".gmol 0\n" + atoms +
               "bond CA HB 1.1\nbond OA HA 1.0\n"
               "potential CA 0.1 3.0 12.0 0.0 C\npotential HA 0.0 0.0 1.0 0.0 H\n"
               "potential OA 0.2 3.0 16.0 0.0 O\npotential HB 0.0 0.0 1.0 0.0 H\n";
    };
    const std::string one_sided = atom_list(
        "atom 1 CA 0.0 0.0 0.0 1 4\natom 2 HA 1.0 0.0 0.0 0\natom 3 OA 0.0 1.0 0.0 1 2\natom 4 HB 0.0 0.0 1.0 0\n");
    const std::string refusal =
        "\n moloutc> Not written: molecule 1 (atoms 1 to 4) would be read back with other bonds: 1-4 3-2 would become "
        "1-3 3-1; list each bond on both its atoms (or on other atoms) to make it unambiguous\n";
    folder f;
    write_file(f / "pair.mol", one_sided);
    auto r = f.molbuild({"pair"}, "");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("\nmoloutc> Problems with file " + f.with_separator() + "pair.ato\n" + refusal),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(f / "pair.ato"));

    // A configuration file already there is kept as it was.
    write_file(f / "pair.ato", "the user's work\n");
    write_file(f / "pair.mol", one_sided);
    r = f.molbuild({"pair"}, "");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(refusal), std::string::npos) << r.output;
    EXPECT_EQ(read_file(f / "pair.ato"), "the user's work\n");
    EXPECT_EQ(testing::names_in(f.path()), (std::vector<std::string>{"hostcmds.txt", "pair.ato", "pair.mol"}));

    // Listed on both atoms, the bonds are written and read back as given.
    write_file(f / "pair.mol", atom_list("atom 1 CA 0.0 0.0 0.0 1 4\natom 2 HA 1.0 0.0 0.0 1 3\n"
                                         "atom 3 OA 0.0 1.0 0.0 1 2\natom 4 HB 0.0 0.0 1.0 1 1\n"));
    r = f.molbuild({"pair"}, "");
    ASSERT_EQ(r.status, 0) << r.output;
    const configuration c = load(f / "pair.ato");
    ASSERT_EQ(c.mi.natoms, 4);
    const int partners[] = {4, 3, 2, 1};
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(c.mi.npartners[i], 1) << i;
        EXPECT_EQ(c.mi.partner(i, 1), partners[i - 1]) << i;
    }
    EXPECT_NEAR(partner_distance(c, 1, 4), 1.1, 1e-6);
}

// An atom that lists a partner twice restrains that partner to itself
// across the angle between the two entries: the run ends with status 1 and
// no configuration file, naming the atom and the partner as the file
// numbers them.
TEST(MolbuildProgram, APartnerListedTwiceIsNamedAndNothingWritten) {
    const std::string tables =
        "bond C H 1.1\nangle H C H 109.5\nangle C H C 90.0\n"
        "potential C 0.1 3.0 12.0 0.0 C\npotential H 0.0 0.0 1.0 0.0 H\ntemperature 300\ndensity 0.1\n";
    struct twice_case {
        const char* name;
        std::string atoms;
        std::string rewritten;  // the line that keeps the partner listed twice
        std::string named;      // the atom, then the partner
    };
    const twice_case cases[] = {
        {"counted from 1",
         ".gmol 0\natom 1 C 0.0 0.0 0.0 3 2 2 3\natom 2 H 1.0 0.0 0.0 1 1\natom 3 H 0.0 1.0 0.0 1 1\n",
         " atom 1 C 0.0 0.0 0.0 3 2 2 3\n", "atom 1 lists atom 2 twice"},
        {"counted from 0, on a later atom",
         ".gmol 1\natom 0 C 0.0 0.0 0.0 2 1 2\natom 1 H 1.0 0.0 0.0 1 0\natom 2 H 0.0 1.0 0.0 2 0 0\n",
         " atom 2 H 0.0 1.0 0.0 2 0 0\n", "atom 2 lists atom 0 twice"},
    };
    for (const twice_case& c : cases) {
        SCOPED_TRACE(c.name);
        folder f;
        write_file(f / "twice.mol", c.atoms + tables);
        write_file(f / "twice.ato", "the user's work\n");
        const auto r = f.molbuild({"twice"}, "");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("\nmolbuild> " + f.with_separator() + "twice.ato not written: " + c.named +
                                " - list each partner once\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("own partner"), std::string::npos) << r.output;
        EXPECT_EQ(read_file(f / "twice.ato"), "the user's work\n");
        EXPECT_NE(read_file(f / "twice.mol").find(c.rewritten), std::string::npos) << read_file(f / "twice.mol");
        EXPECT_EQ(testing::names_in(f.path()), (std::vector<std::string>{"hostcmds.txt", "twice.ato", "twice.mol"}));
    }
}

TEST(MolbuildProgram, BondsListedOnOneAtomAreNotRestrainedAgain) {
    // Carbons 1.5 A apart at 110 degrees: across an angle 2 * 1.5 * sin 55,
    // along the anti zigzag of four atoms as in butane.
    const double c13 = 2 * 1.5 * std::sin(rad(55));
    const double anti = std::hypot(3 * 1.5 * std::sin(rad(55)), 1.5 * std::cos(rad(55)));
    struct partner {
        int atom;
        double distance;
    };
    struct list_case {
        const char* name;
        std::string atoms;
        std::string more;  // dihedral and extra lines
        std::vector<std::vector<partner>> partners;  // of atoms 1, 2, ... in the file written
    };
    const list_case cases[] = {
        // Every outer pair of a three-membered ring is bonded, also when a
        // bond is listed on one of its atoms only: no angle or extra line
        // restrains it again.
        {"ring listed both ways", "atom 1 C 0 0 0 2 2 3\natom 2 C 1 0 0 2 1 3\natom 3 C 0 1 0 2 1 2\n", "",
         {{{2, 1.5}, {3, 1.5}}, {{1, 1.5}, {3, 1.5}}, {{1, 1.5}, {2, 1.5}}}},
        {"ring listed one way", "atom 1 C 0 0 0 2 2 3\natom 2 C 1 0 0 0\natom 3 C 0 1 0 1 2\n", "extra 2 3 2.0\n",
         {{{2, 1.5}, {3, 1.5}}, {}, {{2, 1.5}}}},
        // The dihedral's end atoms are bonded: atom 4 lists atom 1.
        {"four-ring listed one way", "atom 1 C 0 0 0 1 2\natom 2 C 1 0 0 1 3\natom 3 C 1 1 0 1 4\natom 4 C 0 1 0 1 1\n",
         "dihedral 1 2 3 4 20\n", {{{2, 1.5}}, {{3, 1.5}}, {{4, 1.5}}, {{1, 1.5}}}},
        // A chain 1-2-3-4-5: the angle at 2, the dihedral 2-3-4-5 and the
        // extra 1-5 restrain; the extra 1-2 names a bond, the extra 3-1 the
        // pair the angle restrained.
        {"chain listed one way",
         "atom 1 C 0 0 0 0\natom 2 C 1 0 0 2 1 3\natom 3 C 2 0 0 1 4\natom 4 C 3 0 0 1 5\natom 5 C 4 0 0 0\n",
         "dihedral 2 3 4 5 180\nextra 1 2 1.7\nextra 3 1 2.6\nextra 1 5 4.0\n",
         {{{3, c13}, {5, 4.0}},
          {{1, 1.5}, {3, 1.5}, {5, anti}},
          {{4, 1.5}, {1, c13}},
          {{5, 1.5}},
          {{2, anti}, {1, 4.0}}}},
        // The same with each bond on its first atom: the angle at 1 restrains
        // 2-4; the dihedral's ends, 1 and 4, and the extra pairs 1-2 and 2-3
        // are bonded already, atom 1 (2) listing atom 4 (3) and 2 (3).
        {"four-ring listed on the first atoms",
         "atom 1 C 0 0 0 2 2 4\natom 2 C 1 0 0 1 3\natom 3 C 1 1 0 1 4\natom 4 C 0 1 0 0\n",
         "dihedral 1 2 3 4 20\nextra 1 2 1.7\nextra 2 3 2.0\n",
         {{{2, 1.5}, {4, 1.5}}, {{3, 1.5}, {4, c13}}, {{4, 1.5}}, {{2, c13}}}},
    };
    for (const auto& lc : cases) {
        folder f;
        write_file(f / "m.mol", ".gmol 0\n" + lc.atoms + "bond C C 1.5\nangle C C C 110\n" + lc.more +
                                    "potential C 0.8 3.7 12 0 C\n");
        const auto r = f.molbuild({"m"}, "");
        ASSERT_EQ(r.status, 0) << lc.name << r.output;
        const configuration c = load(f / "m.ato");
        ASSERT_EQ(c.mi.natoms, static_cast<int>(lc.partners.size())) << lc.name;
        for (int i = 1; i <= c.mi.natoms; ++i) {
            const auto& want = lc.partners[static_cast<std::size_t>(i - 1)];
            std::vector<int> got, wanted;
            for (int k = 1; k <= c.mi.npartners[i]; ++k) got.push_back(c.mi.partner(i, k));
            for (const partner& p : want) wanted.push_back(p.atom);
            EXPECT_EQ(got, wanted) << lc.name << " atom " << i;
            if (got != wanted) continue;
            for (int k = 1; k <= c.mi.npartners[i]; ++k)
                EXPECT_NEAR(c.mr.partner_distance(i, k), want[static_cast<std::size_t>(k - 1)].distance, 0.005)
                    << lc.name << " atom " << i << " partner " << got[static_cast<std::size_t>(k - 1)];
        }
    }
}

// Pyridine: N 1, ring carbons 2-6, hydrogens 7-11 on carbons 2-6, with the
// partner lists given.
std::string pyridine(const std::vector<std::string>& lists) {
    const char* labels[] = {"NA", "CA", "CA", "CA", "CA", "CA", "HA", "HA", "HA", "HA", "HA"};
    std::string text = ".gmol 0\n";
    for (int i = 0; i < 11; ++i)
        text += "atom " + std::to_string(i + 1) + " " + labels[i] + " 0 0 0 " + lists[static_cast<std::size_t>(i)] + "\n";
    return text +
           "bond NA CA 1.34\nbond CA CA 1.39\nbond CA HA 1.08\n"
           "angle CA NA CA 117\nangle CA CA CA 120\nangle NA CA CA 124\nangle NA CA HA 116\nangle CA CA HA 120\n"
           "potential NA 0.7 3.2 14 -0.5 N\npotential CA 0.8 3.7 12 0.1 C\npotential HA 0 0 1 0 H\n";
}

// An atom list that names bonds on one atom only is built by the rule (an
// angle only at an atom that lists both its partners), and molbuild says
// so: the first five such bonds (atom-partner, as the file numbers them),
// how many more, the rule and the remedy.
TEST(MolbuildProgram, BondsListedOnOneAtomOnlyAreNoted) {
    const std::string rule =
        "\nmolbuild> Angles are restrained only at atoms that list both partners: list each bond on both atoms\n";
    const std::string note = "\nmolbuild> Note: ";
    struct note_case {
        const char* name;
        std::string mol;
        std::string said;     // the note's first line after "Note: "; empty for no note
        int partner_entries;  // in the written .ato: the bonds as listed, both ends of each restraint
    };
    const note_case cases[] = {
        // Each bond on its lower-numbered atom: angles only at N 1 (2 and 6)
        // and at carbons 2 to 5 (their next ring atom and their hydrogen).
        {"pyridine listed one way",
         pyridine({"2 2 6", "2 3 7", "2 4 8", "2 5 9", "2 6 10", "1 11", "0", "0", "0", "0", "0"}),
         "11 bonds are listed on one atom only (atom-partner): 1-2 1-6 2-3 2-7 3-4 and 6 more", 11 + 2 * 5},
        // Listed both ways: 11 bonds and 16 angles, no note.
        {"pyridine listed both ways",
         pyridine({"2 2 6", "3 1 3 7", "3 2 4 8", "3 3 5 9", "3 4 6 10", "3 5 1 11", "1 2", "1 3", "1 4", "1 5",
                   "1 6"}),
         "", 2 * 11 + 2 * 16},
        // Acetonitrile numbered from 0, the methyl carbon listing every
        // partner: the six angles at it, none at the nitrile carbon.
        {"acetonitrile from 0",
         ".gmol 1\natom 0 CT 0 0 0 4 1 3 4 5\natom 1 CN 0 0 0 1 2\natom 2 NZ 0 0 0 0\natom 3 HT 0 0 0 0\n"
         "atom 4 HT 0 0 0 0\natom 5 HT 0 0 0 0\nbond CT CN 1.46\nbond CN NZ 1.157\nbond CT HT 1.09\n"
         "angle CT CN NZ 180\nangle CN CT HT 109.5\nangle HT CT HT 109.5\npotential CT 0.8 3.7 12 0 C\n"
         "potential CN 0.8 3.7 12 0 C\npotential NZ 0.7 3.2 14 0 N\npotential HT 0 0 1 0 H\n",
         "5 bonds are listed on one atom only (atom-partner): 0-1 0-3 0-4 0-5 1-2", 5 + 2 * 6},
        // Methanol whose hydrogens list their atoms and whose carbon lists
        // the oxygen: no atom lists two partners, so no angle.
        {"methanol listed by the hydrogens",
         ".gmol 0\natom 1 CM 0 0 0 1 2\natom 2 OM 0 0 0 0\natom 3 HO 0 0 0 1 2\natom 4 HM 0 0 0 1 1\n"
         "atom 5 HM 0 0 0 1 1\natom 6 HM 0 0 0 1 1\nbond CM OM 1.43\nbond OM HO 0.95\nbond CM HM 1.09\n"
         "angle CM OM HO 108.5\nangle OM CM HM 109.5\nangle HM CM HM 109.5\npotential CM 0.8 3.7 12 0 C\n"
         "potential OM 0.65 3.1 16 0 O\npotential HO 0 0 1 0 H\npotential HM 0 0 1 0 H\n",
         "5 bonds are listed on one atom only (atom-partner): 1-2 3-2 4-1 5-1 6-1", 5},
        {"one bond", ".gmol 0\natom 1 A 0 0 0 1 2\natom 2 B 0 0 0 0\nbond A B 1.2\npotential A 0 0 1 0 A\n"
                     "potential B 0 0 1 0 B\n",
         "1 bond is listed on one atom only (atom-partner): 1-2", 1},
        {"water of the examples", read_file(fs::path(SUITE_SOURCE_DIR) / "examples" / "water.mol"), "", 2 * 2 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder f;
        write_file(f / "m.mol", c.mol);
        const auto r = f.molbuild({"m"}, "");
        ASSERT_EQ(r.status, 0) << r.output;
        if (c.said.empty()) {
            EXPECT_EQ(r.output.find("listed on one atom only"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find(rule), std::string::npos) << r.output;
        } else {
            EXPECT_NE(r.output.find(note + c.said + rule), std::string::npos) << r.output;
            EXPECT_EQ(count_of(r.output, "listed on one atom only"), 1u) << r.output;
        }
        const configuration built = load(f / "m.ato");
        int entries = 0;
        for (int i = 1; i <= built.mi.natoms; ++i) entries += built.mi.npartners[i];
        EXPECT_EQ(entries, c.partner_entries);
    }
}

TEST(MolbuildProgram, RunSettingsAskedAtTheConsole) {
    // Temperature and density not above 0 are asked for until a usable value
    // is typed; the values used go into the rewritten file.
    folder f;
    write_file(f / "ar.mol", ".gmol 0\natom 1 Ar 0 0 0 0\ntemperature 0\ndensity -1\n");
    const auto r = f.molbuild({"ar"}, "warm\n87.3\n0\n0.02\n0.99 3.4 39.948 0.0 Ar\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = "\nmolbuild> Give the temperature (K) of the simulation: ";
    const std::string d = "\nmolbuild> Give the atomic number density of the simulation [ats/A**3]: ";
    EXPECT_EQ(count_of(r.output, t), 2u);
    EXPECT_EQ(count_of(r.output, d), 2u);
    EXPECT_LT(r.output.find(t), r.output.find(d));
    const std::string mol = read_file(f / "ar.mol");
    EXPECT_NE(mol.find("\ntemperature  0.873000E+02\nvibtemp  0.650000E+02\ndensity  0.200000E-01\n"), std::string::npos) << mol;
    EXPECT_NE(mol.find("\npotential Ar   0.99000E+00  0.34000E+01  0.39948E+02  0.00000E+00 Ar \n"), std::string::npos);
    const configuration c = load(f / "ar.ato");
    EXPECT_NEAR(c.cr.box, std::cbrt(1 / 0.02), 1e-4);
    EXPECT_NEAR(c.mr.temperature, 87.3, 1e-4);
    const auto again = f.molbuild({"ar"}, "");
    EXPECT_EQ(again.output.find("Give the"), std::string::npos);
    EXPECT_EQ(read_file(f / "ar.mol"), mol);
}

}  // namespace
}  // namespace suite
