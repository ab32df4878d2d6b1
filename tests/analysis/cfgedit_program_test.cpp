// cfgedit as a user runs it: the program started in a folder with a
// configuration, its answers piped on standard input, and the file it saves
// compared with the file it loaded or read back with the suite's reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "config/ato_file.h"
#include "framework/words.h"
#include "tests/analysis/program_fixtures.h"
#include "tests/support/long_names.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// What ends every editing run that saves: leave the editor, take the offer
// to save, and agree to overwrite the file that was loaded.
const std::string save = "e\n\ny\n";

const std::string water = read_file(std::filesystem::path(SUITE_SOURCE_DIR) / "examples" / "water.ato");

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder holding the host commands and one configuration.
struct cfgedit_folder {
    temp_folder dir;
    explicit cfgedit_folder(const std::string& ato, const std::string& name = "box.ato") {
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / name, ato);
    }
    // Under a file-size limit of `limit` bytes when that is not 0.
    run_result run(const std::string& answers, const std::string& name = "box", std::size_t limit = 0) const {
        const std::vector<std::string> args = {dir.with_separator(), "cfgedit", name};
        if (limit > 0) return run_program_limited(limit, program_path("cfgedit"), args, answers, dir.path());
        return run_program(program_path("cfgedit"), args, answers, dir.path());
    }
    std::string file(const std::string& name = "box.ato") const { return read_file(dir / name); }
};

// Empty when the two texts are equal, else their first differing line.
std::string difference(const std::string& got, const std::string& want) {
    if (got == want) return {};
    const auto a = lines_of(got), b = lines_of(want);
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const std::string x = k < a.size() ? a[k] : "<end>", y = k < b.size() ? b[k] : "<end>";
        if (x != y) return "line " + std::to_string(k + 1) + ": \"" + x + "\" instead of \"" + y + "\"";
    }
    return "line ends differ";
}

configuration read_back(const std::string& text) {
    temp_folder dir;
    write_file(dir / "back.ato", text);
    configuration cfg;
    std::ostringstream out;
    config_summary summary;
    EXPECT_EQ(minitc(cfg, out, (dir / "back.ato").string(), summary), 0) << out.str();
    return cfg;
}

// The type with a label (0 when none has it).
int type_of(const configuration& cfg, const std::string& label) {
    for (int t = 1; t <= cfg.mi.ntypes; ++t) {
        if (trim_right(cfg.mc.typelabel[t]) == label) return t;
    }
    return 0;
}

// The file as the program writes it after `answers` (nothing changed
// without any).
std::string saved_after(const std::string& ato, const std::string& answers = "") {
    cfgedit_folder f(ato);
    const auto r = f.run(answers + save);
    EXPECT_EQ(r.status, 0) << r.output;
    return f.file();
}

std::string saved_unchanged(const std::string& ato) { return saved_after(ato); }

// Molecules of two and three atoms (A-B, A-B-C), then one atom D bonded to
// 200 atoms E: types A 1, B 2, C 3, D 4, E 5.
std::string mixed_box() {
    fixture_molecule star{9, 9, 9, {{"D", 0, 0, 0, {}}}};
    for (int k = 2; k <= 201; ++k) {
        star.atoms[0].partners.push_back(k);
        star.atoms.push_back({"E", 0.001 * k, 0, 0, {1}});
    }
    return ato_text(20.0, {{2, 2, 2, {{"A", 0, 0, 0, {2}}, {"B", 1, 0, 0, {1}}}},
                           {6, 6, 6, {{"A", 0, 0, 0, {2}}, {"B", 1, 0, 0, {1, 3}}, {"C", 2, 0, 0, {2}}}},
                           star});
}

TEST(CfgeditProgram, TheExampleBoxIsWrittenBackByteForByteWhenNothingChanges) {
    EXPECT_EQ(difference(saved_unchanged(water), water), "");
}

TEST(CfgeditProgram, DensityMovesTheBoxEdgeAndKeepsCentresInBoxUnits) {
    cfgedit_folder f(water);
    const auto r = f.run("density 0.1\n" + save);
    ASSERT_EQ(r.status, 0) << r.output;
    const configuration before = read_back(water);
    const configuration after = read_back(f.file());
    // 648 sites at 0.1 per cubic angstrom: an edge of 6480^(1/3) angstrom.
    EXPECT_NEAR(after.cr.box, std::cbrt(6480.0), 5e-5);
    EXPECT_NEAR(after.cr.box, 18.643396, 5e-5);
    // The file keeps six digits of a centre: up to 5e-5 angstrom, some
    // 3e-6 box edges, besides the rounding of the edge itself.  Centres left
    // in angstrom would be 1.8e-4 of their place away.
    ASSERT_EQ(after.ci.nmol, before.ci.nmol);
    for (int m = 1; m <= after.ci.nmol; ++m) {
        EXPECT_NEAR(after.cr.cx[m] / after.cr.box, before.cr.cx[m] / before.cr.box, 5e-6) << m;
        EXPECT_NEAR(after.cr.cy[m] / after.cr.box, before.cr.cy[m] / before.cr.box, 5e-6) << m;
        EXPECT_NEAR(after.cr.cz[m] / after.cr.box, before.cr.cz[m] / before.cr.box, 5e-6) << m;
    }
    for (int i = 1; i <= after.mi.natoms; ++i) {
        EXPECT_EQ(after.mr.x[i], before.mr.x[i]);
        EXPECT_EQ(after.mr.z[i], before.mr.z[i]);
    }
}

// Each value of the table changes its own field of the file and nothing else.
TEST(CfgeditProgram, EachValueChangesExactlyItsFieldOfTheFile) {
    const std::string settings = "   0.000E+00  0.500E-01  0.100E+00  0.100E+00  0.100E+00  0.650E+02";
    const std::string hw = " HW  H    0\n  0.00000E+00  0.00000E+00  0.10080E+01  0.42380E+00  0.00000E+00";
    const std::string ow = " OW  O    0\n  0.65000E+00  0.31660E+01  0.15999E+02 -0.84760E+00  0.00000E+00";
    struct edit {
        std::string answers, before, after;
    };
    const std::vector<edit> edits = {
        {"atom 2\nepsilon 0.5\n", hw, " HW  H    0\n  0.50000E+00  0.00000E+00  0.10080E+01  0.42380E+00  0.00000E+00"},
        {"atom 2\nsigma 0.4\n", hw, " HW  H    0\n  0.00000E+00  0.40000E+00  0.10080E+01  0.42380E+00  0.00000E+00"},
        {"atom 1\natmass 16\n", ow, " OW  O    0\n  0.65000E+00  0.31660E+01  0.16000E+02 -0.84760E+00  0.00000E+00"},
        {"atom 2\ncharge 0.41\n", hw, " HW  H    0\n  0.00000E+00  0.00000E+00  0.10080E+01  0.41000E+00  0.00000E+00"},
        {"atom 1\natsymbol N\n", ow, " OW  N    0\n  0.65000E+00  0.31660E+01  0.15999E+02 -0.84760E+00  0.00000E+00"},
        {"atom 1\niexchange 18\n", ow, " OW  O   18\n  0.65000E+00  0.31660E+01  0.15999E+02 -0.84760E+00  0.00000E+00"},
        {"temp 310\n", "0.186400E+02  0.300000E+03", "0.186400E+02  0.310000E+03"},
        {"stepmi 0.07\n", settings, "   0.000E+00  0.700E-01  0.100E+00  0.100E+00  0.100E+00  0.650E+02"},
        {"stepri 0.2\n", settings, "   0.000E+00  0.500E-01  0.200E+00  0.100E+00  0.100E+00  0.650E+02"},
        {"stepr 0.3\n", settings, "   0.000E+00  0.500E-01  0.100E+00  0.300E+00  0.100E+00  0.650E+02"},
        {"stepm 0.4\n", settings, "   0.000E+00  0.500E-01  0.100E+00  0.100E+00  0.400E+00  0.650E+02"},
        {"vtemp 70\n", settings, "   0.000E+00  0.500E-01  0.100E+00  0.100E+00  0.100E+00  0.700E+02"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.answers);
        cfgedit_folder f(water);
        const auto r = f.run(e.answers + save);
        ASSERT_EQ(r.status, 0) << r.output;
        std::string expected = water;
        const auto at = expected.find(e.before);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, e.before.size(), e.after);
        EXPECT_EQ(difference(f.file(), expected), "");
    }
}

TEST(CfgeditProgram, RelabellingAndBackGivesTheOriginalFile) {
    struct way {
        std::string there, back;
    };
    // Through the label dialogue (the hydrogens at place 2 only, which makes
    // a third type; read back, HX comes before HW) and through the table
    // (every atom of the type).
    const std::vector<way> ways = {
        {"label y\n2 2\nHX\n", "label y\n2 2\nHW\n"},
        {"atom 2\natlabel HX\n", "atom 2\natlabel HW\n"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.there);
        cfgedit_folder f(water);
        auto r = f.run(w.there + save);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string relabelled = f.file();
        const configuration cfg = read_back(relabelled);
        const int hx = type_of(cfg, "HX");
        ASSERT_GT(hx, 0);
        EXPECT_EQ(cfg.mr.type_mass[hx], 1.008f);
        EXPECT_EQ(cfg.mr.type_charge[hx], 0.4238f);
        for (int m = 1; m <= cfg.ci.nmol; ++m) EXPECT_EQ(cfg.mc.atom_label[cfg.ci.mol_first[m] + 1], "HX ");

        r = f.run(w.back + save);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(difference(f.file(), water), "");
    }
}

TEST(CfgeditProgram, ANewLabelIsTheFirstWordAndAnExistingOneMergesTheTypes) {
    {
        // A label typed after blanks is its first word, and its type keeps
        // the potential values.
        cfgedit_folder f(water);
        const auto r = f.run("label y\n2 3\n   Hb  extra\n" + save);
        ASSERT_EQ(r.status, 0) << r.output;
        const configuration cfg = read_back(f.file());
        const int hb = type_of(cfg, "Hb");
        ASSERT_GT(hb, 0);
        EXPECT_EQ(cfg.mr.type_charge[hb], 0.4238f);
        EXPECT_EQ(cfg.mc.atom_label[3], "Hb ");
        EXPECT_EQ(cfg.mc.atom_label[2], "HW ");
    }
    {
        // The hydrogens named OW join the oxygens' type, which takes the
        // hydrogens' values; the table loses its second row.
        cfgedit_folder f(water);
        const auto r = f.run("atom 2\natlabel OW\nnatomtypes\n" + save);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(contains(r.output, "natomtypes: 1 ?")) << r.output;
        const configuration cfg = read_back(f.file());
        ASSERT_EQ(cfg.mi.ntypes, 1);
        EXPECT_EQ(cfg.mr.type_mass[1], 1.008f);
        EXPECT_EQ(cfg.mr.type_charge[1], 0.4238f);
    }
}

TEST(CfgeditProgram, BondLengthDialogueChangesBothEndsInEveryMolecule) {
    cfgedit_folder f(water);
    const auto r = f.run("bond y\n1 2 1 2 1.05\n0 0 0 0 0\n" + save);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "\nbond: n ? ")) << "the trigger shows its former value again";
    const configuration before = read_back(water);
    const configuration cfg = read_back(f.file());
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        const int o = cfg.ci.mol_first[m];
        // O: partners 2 and 3; H2: partners 1 and 3; H3: partners 1 and 2.
        EXPECT_EQ(cfg.mr.partner_distance(o, 1), 1.05f);
        EXPECT_EQ(cfg.mr.partner_distance(o, 2), before.mr.partner_distance(o, 2));
        EXPECT_EQ(cfg.mr.partner_distance(o + 1, 1), 1.05f);
        EXPECT_EQ(cfg.mr.partner_distance(o + 1, 2), before.mr.partner_distance(o + 1, 2));
        EXPECT_EQ(cfg.mr.partner_distance(o + 2, 1), before.mr.partner_distance(o + 2, 1));
    }
}

// Two chains A-B-C: types A 1, B 2, C 3.
std::string two_chains() {
    const fixture_molecule chain{2, 2, 2, {{"A", 0, 0, 0, {2}}, {"B", 1, 0, 0, {1, 3}}, {"C", 2, 0, 0, {2}}}};
    fixture_molecule other = chain;
    other.cx = 6;
    return ato_text(20.0, {chain, other});
}

TEST(CfgeditProgram, AddingThenRemovingABondRestoresThePartnerLists) {
    const std::string box = two_chains();
    const std::string canonical = saved_unchanged(box);
    cfgedit_folder f(box);
    auto r = f.run("addbond y\n1 3 1 3 2.5\n0 0 0 0 0\n" + save);
    ASSERT_EQ(r.status, 0) << r.output;
    const configuration cfg = read_back(f.file());
    // In each molecule A gets partner 3 and C partner 1.
    for (int m = 1; m <= 2; ++m) {
        const int a = cfg.ci.mol_first[m];
        ASSERT_EQ(cfg.mi.npartners[a], 2);
        EXPECT_EQ(cfg.mi.partner(a, 2), a + 2);
        EXPECT_EQ(cfg.mr.partner_distance(a, 2), 2.5f);
        ASSERT_EQ(cfg.mi.npartners[a + 2], 2);
        EXPECT_EQ(cfg.mi.partner(a + 2, 2), a);
        EXPECT_EQ(cfg.mi.npartners[a + 1], 2);
    }

    r = f.run("removebond y\n1 3 1 3\n0 0 0 0\n" + save);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(difference(f.file(), canonical), "");
}

// addbond, removebond with the same numbers and a save in one run give the
// file as it was: for a bond between two atoms, and for an atom bonded to
// itself, which addbond lists twice in its own list.
TEST(CfgeditProgram, RemovingTheBondJustAddedSavesTheFileAsItWas) {
    const std::string original = saved_unchanged(two_chains());
    for (const std::string numbers : {"1 3 1 3", "1 1 1 1"}) {
        SCOPED_TRACE(numbers);
        cfgedit_folder f(original);
        const auto r =
            f.run("addbond y\n" + numbers + " 2.5\n0 0 0 0 0\nremovebond y\n" + numbers + "\n0 0 0 0\n" + save);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(contains(r.output, "Not written")) << r.output;
        EXPECT_EQ(difference(f.file(), original), "");
    }
}

TEST(CfgeditProgram, RemovingABondThatLeadsAPartnerListKeepsTheRestInOrder) {
    // Water: O (1) lists H2 and H3, H2 lists O and H3 (the H-H restraint).
    // The bond O-H2 is first in both lists of every molecule.
    const configuration before = read_back(water);
    const configuration cfg = read_back(saved_after(water, "removebond y\n1 2 1 2\n0 0 0 0\n"));
    ASSERT_EQ(cfg.ci.nmol, 216);
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        SCOPED_TRACE("molecule " + std::to_string(m));
        const int o = cfg.ci.mol_first[m];
        ASSERT_EQ(cfg.mi.npartners[o], 1);
        EXPECT_EQ(cfg.mi.partner(o, 1), o + 2);
        EXPECT_EQ(cfg.mr.partner_distance(o, 1), before.mr.partner_distance(o, 2));
        ASSERT_EQ(cfg.mi.npartners[o + 1], 1);
        EXPECT_EQ(cfg.mi.partner(o + 1, 1), o + 2);
        EXPECT_EQ(cfg.mr.partner_distance(o + 1, 1), before.mr.partner_distance(o + 1, 2));
        ASSERT_EQ(cfg.mi.npartners[o + 2], 2) << "H3 keeps both";
    }
}

// A first atom left without partners: the saved file reads back as saved,
// and saving it again changes nothing.
TEST(CfgeditProgram, AMoleculeWhoseFirstAtomLostItsPartnersReadsBackAsSaved) {
    // Two chains A-B-C, A also bound to its angle partner C.
    const fixture_molecule chain{2, 2, 2, {{"A", 0, 0, 0, {2, 3}}, {"B", 1, 0, 0, {1, 3}}, {"C", 2, 0, 0, {2, 1}}}};
    fixture_molecule other = chain;
    other.cx = 6;
    cfgedit_folder f(ato_text(20.0, {chain, other}));
    auto r = f.run("removebond y\n1 2 1 2\n1 3 1 3\n0 0 0 0\n" + save);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string saved = f.file();
    const configuration cfg = read_back(saved);
    for (int m = 1; m <= 2; ++m) {
        SCOPED_TRACE(m);
        const int a = cfg.ci.mol_first[m];
        EXPECT_EQ(cfg.mi.npartners[a], 0);
        ASSERT_EQ(cfg.mi.npartners[a + 1], 1);
        EXPECT_EQ(cfg.mi.partner(a + 1, 1), a + 2);
        ASSERT_EQ(cfg.mi.npartners[a + 2], 1);
        EXPECT_EQ(cfg.mi.partner(a + 2, 1), a + 1);
    }
    r = f.run(save);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(difference(f.file(), saved), "");
}

// Older files numbered through the whole file, molecule 2 being atoms 2..5,
// saved counted from the molecule's first atom.
TEST(CfgeditProgram, AMoleculeNumberedThroughTheFileIsSavedWithItsOwnPartners) {
    struct numbered {
        const char* name;
        fixture_molecule molecule;
        std::vector<std::string> partner_lines;  // lines 11, 14, 17 and 20 of the saved file
    };
    const std::vector<numbered> cases = {
        // 3 and 4 listed from the first atom, 2 from those two, nothing
        // from the charge-only site 5.  The numbers also fit the molecule
        // counted from its first atom, where atom 3 would be its own
        // partner.
        {"first atom a partner, numbers that fit from the first atom too",
         {1, 1, 1, {{"A", 0, 0, 0, {3, 4}}, {"H", 0, 0, 1, {2}}, {"H", 0, 1, 0, {2}}, {"Q", 0, 0, 0, {}}}},
         {"  2    2 0.100E+01    3 0.100E+01", "  1    1 0.100E+01", "  1    1 0.100E+01", "  0"}},
        // A charge site first: the oxygen 3 lists 4 and 5, each hydrogen
        // lists 3.  Taking the smallest partner 3 for the charge site would
        // make the oxygen its own partner.
        {"a charge site first",
         {1, 1, 1, {{"QQ", 0, 0, 0, {}}, {"OW", 0, 0, 0, {4, 5}}, {"HW", 0, 0, 1, {3}}, {"HW", 0, 1, 0, {3}}}},
         {"  0", "  2    3 0.100E+01    4 0.100E+01", "  1    2 0.100E+01", "  1    2 0.100E+01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfgedit_folder f(ato_text(10.0, {single_atom("B", 0, 0, 0), c.molecule}), "g.ato");
        const auto r = f.run(save, "g");
        ASSERT_EQ(r.status, 0) << r.output;
        const auto lines = lines_of(f.file("g.ato"));
        ASSERT_GT(lines.size(), 19u);
        EXPECT_EQ(lines[10], c.partner_lines[0]);
        EXPECT_EQ(lines[13], c.partner_lines[1]);
        EXPECT_EQ(lines[16], c.partner_lines[2]);
        EXPECT_EQ(lines[19], c.partner_lines[3]);
    }
}

// molbuild on an atom list whose atom lines list each bond on one atom only,
// then a save in cfgedit: the configuration is saved as molbuild wrote it.
TEST(CfgeditProgram, OneSidedListsThatMolbuildWroteAreSavedAsWritten) {
    struct one_sided {
        const char* name;
        std::string atoms;                       // the atom lines of the .mol file
        std::vector<std::string> partner_lines;  // as molbuild writes them, atom by atom
    };
    const std::string tail =
        "bond OW HW 0.9572\nangle HW OW HW 104.52\npotential QQ 0.0 0.0 0.0 -1.0 Q\n"
        "potential OW 0.65 3.166 15.999 0.1524 O\npotential HW 0.0 0.0 1.008 0.4238 H\n"
        "temperature 300.0\ndensity 0.1\n";
    const std::vector<one_sided> cases = {
        // The oxygen lists both hydrogens; the angle adds H-H (2 x 0.9572 x
        // sin 52.26 = 1.514 A) on both.
        {"kept on the lower atom",
         "atom 1 OW 0.0 0.0 0.0 2 2 3\natom 2 HW 0.7572 0.0 0.5865 0\natom 3 HW -0.7572 0.0 0.5865 0\n",
         {"  2    2 0.957E+00    3 0.957E+00", "  1    3 0.151E+01", "  1    2 0.151E+01"}},
        // A charge site first, each hydrogen listing the oxygen: no atom has
        // two bonds of its own, so no angle is added.
        {"kept on the higher atom, a charge site first",
         "atom 1 QQ 0.0 0.0 0.1 0\natom 2 OW 0.0 0.0 0.0 0\natom 3 HW 0.7572 0.0 0.5865 1 2\n"
         "atom 4 HW -0.7572 0.0 0.5865 1 2\n",
         {"  0", "  0", "  1    2 0.957E+00", "  1    2 0.957E+00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfgedit_folder f(".gmol 0\n" + c.atoms + tail, "w.mol");
        const auto built =
            run_program(program_path("molbuild"), {f.dir.with_separator(), "molbuild", "w"}, "", f.dir.path());
        ASSERT_EQ(built.status, 0) << built.output;
        const std::string written = f.file("w.ato");
        const auto lines = lines_of(written);
        ASSERT_GT(lines.size(), 3 * c.partner_lines.size() + 3);
        for (std::size_t a = 0; a < c.partner_lines.size(); ++a)
            EXPECT_EQ(lines[5 + 3 * a], c.partner_lines[a]) << "atom " << a + 1;
        const auto r = f.run(save, "w");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(difference(f.file("w.ato"), written), "");
    }
}

// Every number of an answer is checked; a refused answer changes nothing.
TEST(CfgeditProgram, RefusedAnswersLeaveTheConfigurationAsItWas) {
    const std::string canonical = saved_unchanged(mixed_box());
    struct refusal {
        std::string answers, message;
    };
    const std::vector<refusal> refusals = {
        {"density 0\n", "cfgedit> The density must be above 0 - nothing changed"},
        {"density -2\n", "cfgedit> The density must be above 0 - nothing changed"},
        {"label y\n6 1\n", "cfgedit> There is no atom type 6 (the types are 1 to 5)"},
        {"label y\n1 0\n", "cfgedit> No molecule has an atom 0"},
        // Atom 3 of molecule 1 would be the first atom of molecule 2.
        {"label y\n1 3\n", "cfgedit> No atom of type 1 is atom 3 of its molecule - nothing changed"},
        {"label y\n1 1\n   \n", "cfgedit> An atom label needs at least one character - nothing changed"},
        {"label y\none 1\n", "cfgedit> \"one\" is not a number"},
        {"atom 1\natsymbol Zz\n", "cfgedit> Did not recognise chemical symbol Zz  for atom type A"},
        {"bond y\n1 2 1 2 -1\n0\n", "cfgedit> A bond length must be above 0"},
        {"bond y\n1 2 x\n0\n", "cfgedit> \"x\" is not a number"},
        {"addbond y\n1 9 1 2 1.0\n0\n", "cfgedit> There is no atom type 9"},
        // Atom 3 named in molecule 1 would be an atom of molecule 2.
        {"addbond y\n1 1 1 3 1.0\n0\n", "cfgedit> Molecule 1 has no atom 3 (it has 2 atoms) - no bond added"},
        {"addbond y\n4 5 1 2 1.0\n0\n",
         "cfgedit> Atom 1 of molecule 3 has 200 partners already (at most 200) - no bond added"},
        {"addbond y\n1 2 1 202 1.0\n0\n", "cfgedit> No molecule has an atom 202"},
        {"removebond y\n1 3 1 2\n0\n", "cfgedit> No molecule has these atoms - nothing changed"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.answers);
        cfgedit_folder f(mixed_box());
        const auto r = f.run(c.answers + save);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(contains(r.output, c.message)) << r.output;
        EXPECT_EQ(difference(f.file(), canonical), "");
    }
}

TEST(CfgeditProgram, AFortyFirstTypeIsRefusedAndTheEditsBeforeItAreSaved) {
    // Forty labels, the first twice in the last molecule.
    std::vector<fixture_molecule> molecules;
    for (int k = 1; k <= 40; ++k) {
        std::string label = "T";
        label += std::to_string(k);
        molecules.push_back(single_atom(label, k % 7, k % 5, k % 3));
    }
    molecules.push_back({3, 3, 3, {{"T1", 0, 0, 0, {2}}, {"T1", 1, 0, 0, {1}}}});
    cfgedit_folder f(ato_text(30.0, molecules));
    // An edit, the refused relabelling, then a new label for a whole type
    // (which needs no new type).
    const auto r = f.run("atom 3\nepsilon 0.5\nlabel y\n1 2\nNEW\natom 40\natlabel ZZ\n" + save);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "cfgedit> A new label would make more than 40 atom types - nothing changed"));
    const configuration cfg = read_back(f.file());
    EXPECT_EQ(cfg.mi.ntypes, 40);
    EXPECT_EQ(type_of(cfg, "NEW"), 0);
    EXPECT_EQ(cfg.mr.type_epsilon[3], 0.5f);
    EXPECT_EQ(type_of(cfg, "ZZ"), 40);
    EXPECT_EQ(type_of(cfg, "T40"), 0);
}

TEST(CfgeditProgram, SavesUnderTheNameItLoadedOrTheNameTyped) {
    {
        cfgedit_folder f(water, "run.0001.ato");
        const auto r = f.run("temp 310\n" + save, "run.0001.ato");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(std::filesystem::exists(f.dir / "run.ato"));
        EXPECT_EQ(read_back(f.file("run.0001.ato")).mr.temperature, 310.0f);
    }
    {
        // Refusing to overwrite asks for a name; the extension is added.
        cfgedit_folder f(water, "run.0001.ato");
        const auto r = f.run("temp 310\ne\n\nn\nrun.0002\n", "run.0001.ato");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(difference(f.file("run.0001.ato"), water), "");
        EXPECT_EQ(read_back(f.file("run.0002.ato")).mr.temperature, 310.0f);
    }
}

// After a cd into a folder where the configuration's full name would pass
// 256 characters, save is refused with the limit named and nothing is
// written; the session and its edit stay, and after a cd back the save
// writes the edit.  A full name of 256 characters is saved where it names.
TEST(CfgeditProgram, ASaveWhoseFullNameDoesNotFitKeepsTheSessionAndItsEdit) {
    for (const std::size_t length : {256u, 257u, 260u}) {  // 260: a folder of 253 characters
        SCOPED_TRACE(length);
        cfgedit_folder f(water);
        const std::string folder = folder_of_length(f.dir, length - 7);  // + box.ato
        const bool fits = length <= 256;
        const auto r = f.run("temp 321\ncd " + folder + "\nsave\n" +
                             (fits ? "e\n" : "cd " + f.dir.with_separator() + "\nsave\ny\ne\n"));
        ASSERT_EQ(r.status, 0) << r.output;
        if (fits) {
            EXPECT_EQ(read_back(read_file(folder + "box.ato")).mr.temperature, 321.0f);
            EXPECT_EQ(difference(f.file(), water), "");
        } else {
            EXPECT_TRUE(contains(r.output, "\ncfgedit> Nothing saved: the full name " + folder + "box.ato has " +
                                               std::to_string(length) +
                                               " characters, more than the 256 a file name may have - the files on "
                                               "disk have not been changed.\n"))
                << r.output;
            EXPECT_FALSE(std::filesystem::exists(folder + "box.ato"));
            EXPECT_EQ(read_back(f.file()).mr.temperature, 321.0f);
        }
    }
}

// A save that failed (under a file-size limit below the file's size) is
// named at the end however the run ends, after the message that ends it.
TEST(CfgeditProgram, LeavingWithoutSavingOrAtTheEndOfInputLeavesTheFileUntouched) {
    struct ending {
        std::string answers;
        int status;
        std::size_t limit = 0;  // a file-size limit in bytes (0: none)
    };
    const std::vector<ending> endings = {
        {"density 0.2\nq\n", 0},
        {"density 0.2\ne\nq\n", 0},
        {"density 0.2\n", 1},                  // at the editor's question to save
        {"density 0.2\ne\n\n", 1},             // at the question to overwrite
        {"density 0.2\naddbond y\n1 2 1", 1},  // inside a dialogue's answer
        {"density 0.2\nlabel y\n2 2\n", 1},    // at the new label
        {"density 0.2\nbond y\n1 2 1 2 1.1\n", 1},
        {"density 0.2\nsave\ny\nq\n", 1, 200},
        {"density 0.2\nsave\ny\n", 1, 200},
        {"density 0.2\nsave\ny\ne\n\n", 1, 200},
        {"density 0.2\nsave\ny\naddbond y\n1 2 1", 1, 200},
        {"density 0.2\nsave\ny\nlabel y\n2 2\n", 1, 200},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.answers);
        cfgedit_folder f(water);
        const auto r = f.run(e.answers, "box", e.limit);
        EXPECT_EQ(r.status, e.status) << r.output;
        const bool quits = e.answers.ends_with("q\n");
        if (e.status != 0 && !quits) {
            EXPECT_TRUE(contains(r.output, "\nEnd of input at the console - program stops.\n")) << r.output;
        }
        if (e.limit > 0) {
            EXPECT_TRUE(contains(r.output, "File too large")) << r.output;
            const std::string named =
                "\ncfgedit> Not saved: the last save of \"" + f.dir.with_separator() + "box.ato\" failed.\n";
            EXPECT_TRUE(r.output.ends_with(named)) << r.output;
        }
        EXPECT_EQ(difference(f.file(), water), "");
        EXPECT_EQ(names_in(f.dir.path()), (std::vector<std::string>{"box.ato", "hostcmds.txt"}));
    }
}

// "n" puts back the value shown before the last change.  Once another
// parameter or row is shown there is nothing of its own to put back: the
// old temperature must not become the HW label, nor one type's epsilon the
// other's.
TEST(CfgeditProgram, UndoAfterMovingOnChangesNothing) {
    struct undo_case {
        std::string answers;
        std::string same_as;  // the edits that give the same file
    };
    const std::vector<undo_case> cases = {
        {"temp 250\natom 2\nn\n", "temp 250\n"},
        {"temp 250\natlabel\nn\n", "temp 250\n"},
        {"atom 1\nepsilon 0.7\natom 2\nepsilon\nn\n", "atom 1\nepsilon 0.7\n"},
        {"temp 250\ntemp\nn\n", ""},  // the same value still shown: undone
        {"temp 250\nn\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        cfgedit_folder f(water), g(water);
        ASSERT_EQ(f.run(c.answers + save).status, 0);
        ASSERT_EQ(g.run(c.same_as + save).status, 0);
        EXPECT_EQ(difference(f.file(), g.file()), "");
    }
}

TEST(CfgeditProgram, AMissingOrUnreadableFileEndsWithAnErrorStatus) {
    cfgedit_folder f("  3  10.0  300.0\n");
    auto r = f.run("", "none");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.output, "setup_input_file> Problems with specified input file: none.ato")) << r.output;
    r = f.run("");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.output, "Problems with .ato file " + f.dir.with_separator() + "box.ato")) << r.output;
    EXPECT_EQ(f.file(), "  3  10.0  300.0\n");

    // An ion, then a water numbered from 0 whose oxygen alone lists its
    // hydrogens: however the numbers are read, the oxygen is its own
    // partner.  Nothing is saved over it.
    const std::string own = ato_text(10.0, {single_atom("NA", 1, 1, 1),
                                            {3, 3, 3,
                                             {{"OW", 0, 0, 0, {1, 2}},
                                              {"HW", 0.7572, 0, 0.5865, {}},
                                              {"HW", -0.7572, 0, 0.5865, {}}}}});
    cfgedit_folder g(own);
    r = g.run(save);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.output, "minitc> atom 1 of molecule 2 is its own partner in that molecule (numbered 1 to 3 "
                                   "in this file)"))
        << r.output;
    EXPECT_EQ(g.file(), own);
}

// The framework reads and saves by the class word; under any other word (or
// none) the save would write a parameter script over the configuration.
TEST(CfgeditProgram, AnotherClassWordIsRefusedBeforeAnythingIsAsked) {
    const std::vector<std::vector<std::string>> words = {
        {"partials", "box"}, {"setup", "box"}, {"cfgedits", "box"}, {}};
    for (const auto& w : words) {
        cfgedit_folder f(water);
        std::vector<std::string> args = {f.dir.with_separator()};
        args.insert(args.end(), w.begin(), w.end());
        SCOPED_TRACE(w.empty() ? std::string("no class word") : w[0]);
        // The name for the file picker, then a save.
        const auto r = run_program(program_path("cfgedit"), args, "box\n" + save, f.dir.path());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(contains(r.output, "cfgedit> Start cfgedit with the class word cfgedit")) << r.output;
        EXPECT_FALSE(contains(r.output, "setup_input_file>")) << "no file is looked for: " << r.output;
        EXPECT_EQ(difference(f.file(), water), "");
    }
}

}  // namespace
}  // namespace suite
