#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "config/ato_file.h"
#include "config/atom_types.h"
#include "config_compare.h"
#include "fixtures.h"
#include "framework/free_format.h"
#include "framework/stop.h"

namespace suite::testing {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ---------------------------------------------------------------------------
// The hand-written mixture: two molecule types, a charge-only site, a
// rotation group of 20 members, an atom with seven partners, a blank element
// symbol, the random state and the trailer.

TEST(AtoFile, HandWrittenMixtureIsReadAsWritten) {
    configuration cfg;
    std::string console;
    ASSERT_EQ(load(cfg, fixture_path("mixture.ato"), &console), 0) << console;

    EXPECT_EQ(cfg.ci.nmol, 3);
    EXPECT_EQ(cfg.mi.natoms, 29);
    EXPECT_EQ(cfg.mi.nsites, 28);
    EXPECT_EQ(cfg.mi.ntypes, 6);
    EXPECT_EQ(cfg.mi.npairs, 21);
    EXPECT_EQ(cfg.mi.ngroups, 1);
    EXPECT_EQ(cfg.cr.box, 20.0f);
    EXPECT_EQ(cfg.mr.temperature, 300.0f);
    EXPECT_EQ(cfg.mr.default_translation_step, 0.3f);
    EXPECT_EQ(cfg.mr.vibtemp, 1.0f);

    // Molecules and their atoms, numbered through the whole configuration.
    EXPECT_EQ(cfg.ci.mol_first[2], 24);
    EXPECT_EQ(cfg.ci.mol_last[3], 29);
    EXPECT_EQ(cfg.cr.cx[3], -4.5f);
    EXPECT_EQ(cfg.cr.mol_reject[2], 2.0f);
    ASSERT_EQ(cfg.mi.npartners[1], 7);
    const int expected_partners[] = {2, 3, 4, 5, 6, 7, 23};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(cfg.mi.partner(1, k), expected_partners[k - 1]);
    EXPECT_EQ(cfg.mr.partner_distance(1, 7), 0.5f);
    EXPECT_EQ(cfg.mi.partner(27, 1), 28) << "partners of the third molecule are shifted to its atoms";
    EXPECT_EQ(cfg.mi.partner(29, 1), 27);

    // The rotation group (its member record runs over two lines).
    EXPECT_EQ(cfg.mc.group_label[1], "ROT");
    EXPECT_EQ(cfg.mi.group_molecule[1], 1);
    EXPECT_EQ(cfg.mi.group_axis1[1], 1);
    EXPECT_EQ(cfg.mi.group_axis2[1], 2);
    ASSERT_EQ(cfg.mi.group_size[1], 20);
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(cfg.mi.group_member(1, k), k + 2);

    // Types in order of first appearance; the charge-only site; the blocks
    // came in another order.
    const char* labels[] = {"C1 ", "C2 ", "H1 ", "Q1 ", "O1 ", "H2 "};
    for (int t = 1; t <= 6; ++t) EXPECT_EQ(cfg.mc.typelabel[t], labels[t - 1]);
    EXPECT_EQ(cfg.mi.chargeonly[23], 1);
    EXPECT_EQ(cfg.mi.type_chargeonly[4], 1);
    EXPECT_EQ(cfg.mi.atom_type[23], 4);
    EXPECT_EQ(cfg.mc.element[5], "XXX") << "a gap of more than five blanks ends the type line";
    EXPECT_EQ(cfg.mi.isotope[5], -1);
    EXPECT_EQ(cfg.mc.element[2], "C  ");
    EXPECT_EQ(cfg.mi.isotope[2], 13);
    EXPECT_EQ(cfg.mr.type_mass[5], 15.999f);
    EXPECT_EQ(cfg.mr.type_charge[6], 0.4238f);
    EXPECT_EQ(cfg.mr.type_qradius[4], 0.5f);
    EXPECT_EQ(cfg.mr.ecore, 0.5f);
    EXPECT_EQ(cfg.mr.dcore, 1.5f);

    // Molecule types, names and steps from the trailer.
    ASSERT_EQ(cfg.ci.nmoltypes, 2);
    EXPECT_EQ(cfg.ci.mol_type[3], 2);
    EXPECT_EQ(cfg.cc.moltype_name[1], "chain");
    EXPECT_EQ(cfg.cc.moltype_name[2], "water");
    EXPECT_EQ(cfg.cr.moltype_rotstep[2], 0.15f);
    EXPECT_EQ(cfg.cr.moltype_transstep[1], 0.5f);

    // The random state.
    EXPECT_EQ(cfg.ran.ncalls, 17);
    EXPECT_EQ(cfg.ran.idum, 1234567);
    EXPECT_EQ(cfg.ran.iy, 987654321);
    EXPECT_EQ(cfg.ran.iv[0], 11);
    EXPECT_EQ(cfg.ran.iv[31], 55555);
}

TEST(AtoFile, ReaderConsoleLines) {
    configuration cfg;
    std::string console;
    ASSERT_EQ(load(cfg, fixture_path("mixture.ato"), &console), 0);
    const auto lines = lines_of(console);
    const std::vector<std::string> expected_head = {
        "",
        "minitc> Following molecule types found:-",
        "",
        "   1 C1   0.20000E+00  0.30000E+00",
        "   2 O1   0.20000E+00  0.30000E+00",
        "",
        "minitc> Following molecule types found:-",
        "",
        "   1 C1  chain       0.50000E-01  0.50000E+00",
        "   2 O1  water       0.15000E+00  0.25000E+00",
    };
    ASSERT_GE(lines.size(), expected_head.size() + 10);
    for (std::size_t k = 0; k < expected_head.size(); ++k) EXPECT_EQ(lines[k], expected_head[k]) << k;

    // rmax = half the diagonal of the 20 A cube, then the box edge.
    float rmax = 0, box = 0;
    std::istringstream(lines[10]) >> rmax >> box;
    EXPECT_NEAR(rmax, 0.5 * std::sqrt(3.0) * 20.0, 2e-5);
    EXPECT_EQ(box, 20.0f);
    EXPECT_EQ(lines[11], " no. of molecules to read =      3    29    28     6  0.200000E+02");
    float volume = 0, density = 0;
    std::istringstream(lines[12]) >> volume >> density;
    EXPECT_EQ(volume, 8000.0f);
    EXPECT_NEAR(density, 28.0 / 8000.0, 1e-9);
    // 1, 1, 20, 1, 2 and 4 atoms of the six types over 28 sites.
    EXPECT_EQ(lines[13], " Atomic fraction  1 =  0.35714E-01");
    EXPECT_EQ(lines[15], " Atomic fraction  3 =  0.71429E+00");
    EXPECT_EQ(lines[16], " Atomic fraction  4 =  0.35714E-01") << "charge-only sites count here";
    EXPECT_EQ(lines[18], " Atomic fraction  6 =  0.14286E+00");
    EXPECT_EQ(lines[19], " no. of molecules to read =      3    28     6    21");
    EXPECT_EQ(lines.size(), 20u);
}

TEST(AtoFile, WriteAndReadBackGivesTheSameBlocksAndAByteIdenticalSecondWrite) {
    temp_folder dir;
    configuration first;
    ASSERT_EQ(load(first, fixture_path("mixture.ato")), 0);
    std::ostringstream out;
    ASSERT_TRUE(moloutc(first, out, (dir / "once.ato").string()));
    EXPECT_EQ(out.str(), "") << "no warning: the group step is positive";

    configuration second;
    // Leftovers of an earlier configuration must not leak into a fresh load.
    ASSERT_EQ(load(second, fixture_path("mixture.ato")), 0);
    second.mr.sizefactor = 1.0f;
    ASSERT_EQ(load(second, (dir / "once.ato").string()), 0);
    expect_same_configuration(first, second);

    ASSERT_TRUE(moloutc(second, out, (dir / "twice.ato").string()));
    EXPECT_EQ(read_file(dir / "once.ato"), read_file(dir / "twice.ato"));

    // Record layouts of the written file, line by line where they are fixed.
    const auto lines = lines_of(read_file(dir / "once.ato"));
    EXPECT_EQ(lines[0], "     3  0.200000E+02  0.300000E+03");
    EXPECT_EQ(lines[1], "   0.000E+00  0.500E-01  0.100E+00  0.200E+00  0.300E+00  0.100E+01");
    EXPECT_EQ(lines[2], "   23  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00     1");
    EXPECT_EQ(lines[3], " C1          1");
    EXPECT_EQ(lines[4], "  0.00000E+00  0.00000E+00  0.00000E+00");
    EXPECT_EQ(lines[5], "  7    2 0.154E+01    3 0.109E+01    4 0.109E+01    5 0.109E+01    6 0.109E+01");
    EXPECT_EQ(lines[6], "    7 0.109E+01   23 0.500E+00");
    const auto rot = std::find(lines.begin(), lines.end(), " ROT");
    ASSERT_NE(rot, lines.end());
    EXPECT_EQ(rot[1], "    1    2");
    EXPECT_EQ(rot[2], "   20    3    4    5    6    7    8    9   10   11   12   13   14   15");
    EXPECT_EQ(rot[3], "  16   17   18   19   20   21   22");
    const auto o1 = std::find(lines.begin(), lines.end(), " O1  XXX -1");
    ASSERT_NE(o1, lines.end());
    EXPECT_EQ(o1[1], "  0.65000E+00  0.31660E+01  0.15999E+02 -0.84760E+00  0.00000E+00");
    EXPECT_EQ(lines[lines.size() - 2], "   1 chain  0.500000E-01  0.500000E+00");
    EXPECT_EQ(lines.back(), "   2 water  0.150000E+00  0.250000E+00");
}

TEST(AtoFile, RandomStateTravelsWithTheFile) {
    temp_folder dir;
    configuration a;
    ASSERT_EQ(load(a, fixture_path("mixture.ato")), 0);
    a.ran = ran1com{};
    for (int k = 0; k < 7; ++k) ran1(a.ran);
    std::ostringstream out;
    ASSERT_TRUE(moloutc(a, out, (dir / "r.ato").string()));
    configuration b;
    ASSERT_EQ(load(b, (dir / "r.ato").string()), 0);
    for (int k = 0; k < 100; ++k) ASSERT_EQ(ran1(a.ran), ran1(b.ran)) << k;
}

// ---------------------------------------------------------------------------
// Derived values, worked out by hand for the tiny box.

TEST(AtoFile, DerivedValuesOfATinyBox) {
    temp_folder dir;
    write_file(dir / "tiny.ato", tiny_box);
    configuration cfg;
    cfg.mr.sizefactor = 0.5f;
    config_summary s;
    std::ostringstream out;
    ASSERT_EQ(minitc(cfg, out, (dir / "tiny.ato").string(), s), 0);
    EXPECT_EQ(s.status, 0);

    EXPECT_NEAR(s.rmax, 0.5 * std::sqrt(300.0), 1e-5);
    EXPECT_EQ(s.box, 10.0f);
    EXPECT_EQ(cfg.cr.volume, 1000.0f);
    EXPECT_NEAR(s.density, 4.0 / 1000.0, 1e-9) << "the charge-only site is no site";
    EXPECT_EQ(cfg.mr.intra_length, 5.0f);
    EXPECT_NEAR(cfg.mr.rt, 0.008314 * 300.0, 1e-6);

    // Types A, B, Q: 2, 2 and 1 atoms over 4 sites.
    EXPECT_EQ(cfg.mr.atomic_fraction[1], 0.5f);
    EXPECT_EQ(cfg.mr.atomic_fraction[2], 0.5f);
    EXPECT_EQ(cfg.mr.atomic_fraction[3], 0.25f);

    // Masses without the charge-only site, radii with it.
    EXPECT_EQ(cfg.cr.mol_mass[1], 16.0f);
    EXPECT_EQ(cfg.cr.mol_sqrtmass[1], 4.0f);
    EXPECT_EQ(cfg.cr.mol_mass[3], 4.0f);
    EXPECT_EQ(cfg.cr.mol_radius[1], 1.0f);
    EXPECT_EQ(cfg.cr.mol_radius[2], 0.0f);
    EXPECT_EQ(cfg.cr.mol_radius[3], 2.0f);

    // Pairs row by row: (A,A) (A,B) (A,Q) (B,B) (B,Q) (Q,Q).
    ASSERT_EQ(s.npairs, 6);
    EXPECT_EQ(cfg.mi.pairmap[1][3], 3);
    EXPECT_EQ(cfg.mi.pairmap[3][1], 3);
    EXPECT_EQ(cfg.mi.pairmap[2][3], 5);
    EXPECT_EQ(cfg.mi.pair_type1[5], 2);
    EXPECT_EQ(cfg.mi.pair_type2[5], 3);
    const double rt = 0.008314 * 300.0;
    struct pair_values {
        double epsilon, sigma, charge, bond;
    } expected[] = {
        {0.4, 3.0, 1390.0, rt * std::sqrt(16.0 / 8.0)},
        {0.6, 2.5, -695.0, rt * std::sqrt(48.0 / 16.0)},
        {0.0, 1.5, 695.0, 0.0},
        {0.9, 2.0, 347.5, rt * std::sqrt(144.0 / 24.0)},
        {0.0, 1.0, -347.5, 0.0},
    };
    for (int p = 1; p <= 5; ++p) {
        const auto& e = expected[p - 1];
        EXPECT_NEAR(cfg.mr.pair_epsilon[p], e.epsilon, 1e-6) << p;
        EXPECT_NEAR(cfg.mr.pair_sigma[p], e.sigma, 1e-6) << p;
        EXPECT_NEAR(cfg.mr.pair_sigma2[p], e.sigma * e.sigma, 1e-5) << p;
        EXPECT_NEAR(cfg.mr.pair_charge[p], e.charge, 1e-3) << p;
        EXPECT_NEAR(cfg.mr.bond_force[p], e.bond, 1e-5) << p;
    }

    // Dipoles: 1.5 e A and 1.0 e A; the lone atom only counts in the
    // polarisation energy's divisor.
    const double d1 = 4.80273 * 1.5, d2 = 4.80273 * 1.0;
    EXPECT_EQ(cfg.mi.ndipole, 2);
    EXPECT_NEAR(s.dipole_mean, (d1 + d2) / 2, 1e-5);
    EXPECT_NEAR(s.dipole_spread, (d1 - d2) / 2, 1e-4);
    const double polar = (std::pow(1.5 - 0.38519758, 2) + std::pow(1.0 - 0.38519758, 2)) / 3.0 * 0.5 *
                         1390.0 / 1.445;
    EXPECT_NEAR(s.polarisation, polar, 1e-3);

    const auto lines = lines_of(out.str());
    EXPECT_EQ(lines[lines.size() - 4], " Atomic fraction  1 =  0.50000E+00");
    EXPECT_EQ(lines.back(), " no. of molecules to read =      3     4     3     6");
}

// ---------------------------------------------------------------------------
// Merging: the type counts are not reset between two loads.

TEST(AtoFile, TwoFilesWithoutResetMergeTheirTypes) {
    temp_folder dir;
    write_file(dir / "first.ato", tiny_box);
    // Molecule types C (new) and A (known); trailer indices count from 1 in
    // this file's own order.
    write_file(dir / "second.ato", R"(    2   12.0   250.0
 0.0 0.0 0.0 0.7 0.8 1.0
    1  0.0 0.0 0.0  0.0 0.0 0.0  1
 C         1
  0.0 0.0 0.0
  0
  0
    2  1.0 1.0 1.0  0.0 0.0 0.0  2
 A         1
  0.0 0.0 0.5
  0
 H         2
  0.0 0.0 -0.5
  0
  0
 C   C    0
 0.1 3.5 12.0 0.0 0.0
 A   N   14
 0.3 3.1 14.0 0.25 0.0
 H   H    1
 0.0 0.0 1.0 0.0 0.0
 0.0 0.0
 0 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32
   1 gamma  0.11 0.12
   2 alphanew  0.21 0.22
)");
    configuration cfg;
    ASSERT_EQ(load(cfg, (dir / "first.ato").string()), 0);
    ASSERT_EQ(cfg.ci.nmoltypes, 2);
    cfg.cc.moltype_name[1] = "alpha";
    config_summary s;
    std::ostringstream out;
    ASSERT_EQ(minitc(cfg, out, (dir / "second.ato").string(), s), 0) << out.str();

    // Atom types A, B, Q of the first file, then C and H.
    ASSERT_EQ(cfg.mi.ntypes, 5);
    EXPECT_EQ(cfg.mc.typelabel[4], "C  ");
    EXPECT_EQ(cfg.mc.typelabel[5], "H  ");
    EXPECT_EQ(cfg.mi.atom_type[2], 1) << "A of the second file is type 1";
    EXPECT_EQ(cfg.mr.type_mass[1], 14.0f) << "its block replaces the values of the known type";
    EXPECT_EQ(cfg.mc.element[1], "N  ");
    EXPECT_EQ(s.npairs, 15);
    EXPECT_EQ(cfg.mi.pairmap[4][5], 14);
    // Only this file's atoms and labels.
    EXPECT_EQ(cfg.mi.natoms, 3);
    EXPECT_EQ(cfg.mi.nlabels, 3);
    EXPECT_EQ(cfg.mr.atomic_fraction[2], 0.0f) << "B has no atom in this file";

    // Molecule types: A and B, then C; trailer line 1 lands on C, line 2
    // (index 2 + 2) is past the new types and changes nothing.
    ASSERT_EQ(cfg.ci.nmoltypes, 3);
    EXPECT_EQ(cfg.cc.moltype_label[3], "C  ");
    EXPECT_EQ(cfg.ci.mol_type[1], 3);
    EXPECT_EQ(cfg.ci.mol_type[2], 1);
    EXPECT_EQ(cfg.cc.moltype_name[3], "gamma");
    EXPECT_EQ(cfg.cr.moltype_rotstep[3], 0.11f);
    EXPECT_EQ(cfg.cc.moltype_name[1], "alpha");
    EXPECT_EQ(cfg.cr.moltype_rotstep[1], 0.0f) << "the known type keeps its steps";
    const auto lines = lines_of(out.str());
    EXPECT_EQ(lines[3], "   1 A    0.00000E+00  0.00000E+00");
    EXPECT_EQ(lines[5], "   3 C    0.70000E+00  0.80000E+00");
    EXPECT_EQ(lines[11], "   3 C   gamma       0.11000E+00  0.12000E+00");
}

// ---------------------------------------------------------------------------
// Optional records and small rules of the reader.

TEST(AtoFile, RandomStateAndTrailerAreOptional) {
    temp_folder dir;
    write_file(dir / "tiny.ato", tiny_box);
    configuration cfg;
    cfg.ran.idum = 99;
    cfg.ran.iy = 5;
    ASSERT_EQ(load(cfg, (dir / "tiny.ato").string()), 0);
    EXPECT_EQ(cfg.ran.idum, 0) << "a missing state restarts the generator";
    EXPECT_EQ(cfg.ran.iy, 0);
    EXPECT_EQ(cfg.cc.moltype_name[1], "");
    EXPECT_EQ(cfg.cr.moltype_rotstep[2], 0.0f);
}

TEST(AtoFile, TrailerEndsAtALineThatDoesNotBeginWithAnInteger) {
    temp_folder dir;
    std::string text = tiny_box;
    text += " 0 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32\n";
    text += "  x first 0.5 0.5\n   2 second 0.3 0.4\n";
    write_file(dir / "t.ato", text);
    configuration cfg;
    ASSERT_EQ(load(cfg, (dir / "t.ato").string()), 0);
    EXPECT_EQ(cfg.cc.moltype_name[2], "");
    EXPECT_EQ(cfg.ran.iv[31], 32);
}

// ---------------------------------------------------------------------------
// Partner, axis and member numbers: counted from each molecule's first atom
// as the writer writes them, or through the whole file (or from some other
// start) as older files do.  Each row is a file and the atom numbers of the
// whole configuration that its numbers must become, worked out by hand.

struct numbered_group {
    int axis1 = 0, axis2 = 0;
    std::vector<int> members;
};

// One molecule: partner lists (one per atom) and groups as the file gives
// them, then as they must read.
struct numbered_molecule {
    std::vector<std::vector<int>> partners;
    std::vector<numbered_group> groups;
    std::vector<std::vector<int>> want_partners;
    std::vector<numbered_group> want_groups;
};

// One atom without partners or groups.
const numbered_molecule lone_atom{{{}}, {}, {}, {}};

struct numbering_case {
    const char* name;
    std::vector<numbered_molecule> molecules;
};

// Every atom labelled A, every partner distance 1.0.
std::string numbered_file(const std::vector<numbered_molecule>& molecules) {
    std::ostringstream s;
    s << ' ' << molecules.size() << " 10.0 300.0\n 0.0 0.0 0.1 0.0 0.0 1.0\n";
    for (std::size_t m = 0; m < molecules.size(); ++m) {
        const auto& mol = molecules[m];
        s << ' ' << mol.partners.size() << " 0.0 0.0 0.0 0.0 0.0 0.0 " << m + 1 << '\n';
        for (const auto& list : mol.partners) {
            s << " A\n 0.0 0.0 0.0\n " << list.size();
            for (const int p : list) s << ' ' << p << " 1.0";
            s << '\n';
        }
        s << ' ' << mol.groups.size() << '\n';
        for (const auto& g : mol.groups) {
            s << " ROT\n " << g.axis1 << ' ' << g.axis2 << "\n " << g.members.size();
            for (const int a : g.members) s << ' ' << a;
            s << '\n';
        }
    }
    s << " A   C    0\n 0.0 0.0 1.0 0.0 0.0\n 0.0 0.0\n";
    return s.str();
}

void expect_numbers(const configuration& cfg, const std::vector<numbered_molecule>& molecules) {
    ASSERT_EQ(cfg.ci.nmol, static_cast<int>(molecules.size()));
    int g = 0;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        SCOPED_TRACE("molecule " + std::to_string(m));
        const auto& want = molecules[static_cast<std::size_t>(m - 1)];
        ASSERT_EQ(cfg.ci.mol_natoms[m], static_cast<int>(want.want_partners.size()));
        for (int a = 0; a < cfg.ci.mol_natoms[m]; ++a) {
            const int i = cfg.ci.mol_first[m] + a;
            std::vector<int> got;
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) got.push_back(cfg.mi.partner(i, k));
            EXPECT_EQ(got, want.want_partners[static_cast<std::size_t>(a)]) << "partners of atom " << i;
        }
        ASSERT_EQ(cfg.ci.mol_ngroups[m], static_cast<int>(want.want_groups.size()));
        for (const auto& w : want.want_groups) {
            ++g;
            EXPECT_EQ(cfg.mi.group_axis1[g], w.axis1) << "group " << g;
            EXPECT_EQ(cfg.mi.group_axis2[g], w.axis2) << "group " << g;
            std::vector<int> got;
            for (int k = 1; k <= cfg.mi.group_size[g]; ++k) got.push_back(cfg.mi.group_member(g, k));
            EXPECT_EQ(got, w.members) << "members of group " << g;
        }
    }
}

// The file read, then what the writer makes of it read back.
void expect_read_and_read_back(const std::vector<numbered_molecule>& molecules) {
    temp_folder dir;
    write_file(dir / "n.ato", numbered_file(molecules));
    configuration cfg;
    std::string console;
    ASSERT_EQ(load(cfg, (dir / "n.ato").string(), &console), 0) << console;
    expect_numbers(cfg, molecules);
    std::ostringstream out;
    ASSERT_TRUE(moloutc(cfg, out, (dir / "back.ato").string())) << out.str();
    configuration back;
    ASSERT_EQ(load(back, (dir / "back.ato").string(), &console), 0) << console;
    SCOPED_TRACE("written and read back");
    expect_numbers(back, molecules);
}

TEST(AtoFile, PartnerAxisAndMemberNumbersReadAsTheirWriterMeantThem) {
    const std::vector<numbering_case> cases = {
        // As the writer writes them.  Molecule 2 (atoms 4..7) fits the older
        // shift (by 2) too, but then atom 5 would be its own partner.
        {"from the first atom, first atom without partners, molecules first, second and third",
         {{{{}, {3}, {2}}, {{2, 3, {1}}}, {{}, {3}, {2}}, {{2, 3, {1}}}},
          {{{}, {3, 4}, {2}, {2}}, {{2, 3, {4}}}, {{}, {6, 7}, {5}, {5}}, {{5, 6, {7}}}},
          {{{}, {3}, {2}}, {{3, 2, {1}}}, {{}, {10}, {9}}, {{10, 9, {8}}}}}},
        {"from the first atom, first atom a partner, molecules first, second and third",
         {{{{2}, {1}}, {{1, 2, {2}}}, {{2}, {1}}, {{1, 2, {2}}}},
          {{{2, 3}, {1}, {1}}, {{1, 2, {3}}}, {{4, 5}, {3}, {3}}, {{3, 4, {5}}}},
          {{{2}, {1}}, {{2, 1, {1}}}, {{7}, {6}}, {{7, 6, {6}}}}}},
        // Molecule 2 (atoms 2..4) read unshifted would make atom 3 its own
        // partner; molecule 3 (atoms 5..6) has a group and no partners.
        {"from the first atom, a lone atom first, a group without partners last",
         {{{{}}, {}, {{}}, {}},
          {{{}, {3}, {2}}, {{2, 3, {3}}}, {{}, {4}, {3}}, {{3, 4, {4}}}},
          {{{}, {}}, {{1, 2, {2}}}, {{}, {}}, {{5, 6, {6}}}}}},
        // Molecule 2 (atoms 2..5) shifted by the smallest partner (3 to 2)
        // would have 4 list 3 and 5 list 2, neither listed back.
        {"from the first atom, partners only among its later atoms",
         {{{{}}, {}, {{}}, {}},
          {{{}, {}, {4}, {3}}, {{3, 4, {4}}}, {{}, {}, {5}, {4}}, {{4, 5, {5}}}}}},
        // The reported file, with a group: atoms 2..5, atom 5 a lone site.
        // Counted from the first atom, atom 3 would be its own partner.
        {"through the file, first atom a partner, numbers that fit from the first atom too",
         {{{{}}, {}, {{}}, {}},
          {{{3, 4}, {2}, {2}, {}}, {{2, 3, {4}}}, {{3, 4}, {2}, {2}, {}}, {{2, 3, {4}}}}}},
        // Molecule 2 (atoms 4..9) counted from its first atom: 4 lists 8 and
        // 9, which list nobody.
        {"through the file, first atoms partners, molecules first, second and third",
         {{{{2, 3}, {1}, {1}}, {{1, 2, {3}}}, {{2, 3}, {1}, {1}}, {{1, 2, {3}}}},
          {{{5, 6}, {4}, {4}, {}, {}, {}}, {{4, 5, {6}}}, {{5, 6}, {4}, {4}, {}, {}, {}}, {{4, 5, {6}}}},
          {{{11}, {10}}, {{10, 11, {11}}}, {{11}, {10}}, {{10, 11, {11}}}}}},
        // Atom 3 lists atom 2 alone; counted from the first atom it would
        // be its own partner.
        {"through the file, first atom a partner of one atom that it does not list",
         {{{{}}, {}, {{}}, {}},
          {{{}, {2}, {}}, {{3, 2, {3}}}, {{}, {2}, {}}, {{3, 2, {3}}}}}},
        {"from 11 and from 21: beyond the molecules, shifted by the smallest partner",
         {{{{12}, {11}}, {{11, 12, {12}}}, {{2}, {1}}, {{1, 2, {2}}}},
          {{{22, 23}, {21}, {21}}, {{21, 22, {23}}}, {{4, 5}, {3}, {3}}, {{3, 4, {5}}}}}},
        // Molecule 2 (atoms 3..6) numbered from 2: shifted by 1, not by 2
        // (then atom 4 would be its own partner).
        {"numbered one short, numbers that fit from the first atom too",
         {{{{2}, {1}}, {}, {{2}, {1}}, {}},
          {{{3}, {2, 4}, {3}, {}}, {{2, 3, {4}}}, {{4}, {3, 5}, {4}, {}}, {{3, 4, {5}}}}}},
        // Molecule 2 (atoms 3..5): 5 is beyond it.  Its smallest partner 4
        // taken for its first atom would make atom 4 its own partner; taken
        // for atom 4, the first with partners, nothing moves.
        {"through the file, first atom without partners and nobody's partner, a number beyond the molecule",
         {{{{2}, {1}}, {}, {{2}, {1}}, {}},
          {{{}, {5}, {4}}, {{4, 5, {5}}}, {{}, {5}, {4}}, {{4, 5, {5}}}}}},
        // Without partners every reading passes alike.  Every molecule fits
        // counted from its first atom: the file is numbered as the writer
        // writes, so the group of molecule 2 (atoms 2..4) is read that way.
        {"a group without partners whose numbers fit both ways, in a file numbered as written",
         {{{{}}, {}, {{}}, {}},
          {{{}, {}, {}}, {{2, 3, {3}}}, {{}, {}, {}}, {{3, 4, {4}}}}}},
        // The same molecule before one numbered through the file (atoms
        // 5..6, beyond themselves counted from atom 5): the older reading,
        // where nothing moves, is kept.
        {"a group without partners whose numbers fit both ways, in a file numbered through the file",
         {{{{}}, {}, {{}}, {}},
          {{{}, {}, {}}, {{2, 3, {3}}}, {{}, {}, {}}, {{2, 3, {3}}}},
          {{{6}, {5}}, {}, {{6}, {5}}, {}}}},
        // What molbuild writes for a water whose atom lines list each bond on
        // the oxygen only (1: 2 3, 2: 3, 3: 2, the H-H restraint added on
        // both).  The smallest partner taken for the first atom would make
        // the oxygen its own partner.  The groups fit that reading too.
        // Molecule 3 (atoms 7..10) is a charge site, then such a water.
        {"molbuild's lists kept on the lower atom, as the writer writes them",
         {{{{2, 3}, {3}, {2}}, {{2, 3, {3}}}, {{2, 3}, {3}, {2}}, {{2, 3, {3}}}},
          {{{2, 3}, {3}, {2}}, {{2, 3, {3}}}, {{5, 6}, {6}, {5}}, {{5, 6, {6}}}},
          {{{}, {3, 4}, {4}, {3}}, {{3, 4, {4}}}, {{}, {9, 10}, {10}, {9}}, {{9, 10, {10}}}}}},
        // Each bond listed on the hydrogens only.  Molecule 2 (atoms 4..7):
        // a charge site, then the water; its smallest partner taken for its
        // first atom would bond both hydrogens to the charge site, both
        // readings one-sided.  The file is numbered as the writer writes.
        {"molbuild's lists kept on the higher atom, as the writer writes them",
         {{{{}, {1}, {1}}, {}, {{}, {1}, {1}}, {}},
          {{{}, {}, {2}, {2}}, {{2, 3, {3, 4}}}, {{}, {}, {5}, {5}}, {{5, 6, {6, 7}}}}}},
        // Through the file: molecule 1 (atoms 1..3) a water with molbuild's
        // lists on the oxygen; molecule 2 (atoms 4..7) a charge site, then
        // the oxygen listing both hydrogens and each hydrogen the oxygen;
        // molecule 3 (atoms 8..12) a charge site, then A-C and B-D listed
        // both ways.  Molecules 2 and 3 stay as they are: their smallest
        // partner taken for the first atom would make the oxygen its own
        // partner in 2 and the lists one-sided in 3.
        {"through the file, a charge site first, with groups",
         {{{{2, 3}, {3}, {2}}, {}, {{2, 3}, {3}, {2}}, {}},
          {{{}, {6, 7}, {5}, {5}}, {{5, 6, {6}}}, {{}, {6, 7}, {5}, {5}}, {{5, 6, {6}}}},
          {{{}, {11}, {12}, {9}, {10}}, {{9, 11, {11}}}, {{}, {11}, {12}, {9}, {10}}, {{9, 11, {11}}}}}},
        // Numbered from 0 within each molecule: charge site 0, oxygen 1,
        // hydrogens 2 and 3.  Molecule 1 is atoms 1..4, molecule 2 atoms
        // 5..8, whose second group turns about the charge site.
        {"from 0, a charge site first, with groups",
         {{{{}, {2, 3}, {1}, {1}}, {{1, 2, {2, 3}}}, {{}, {3, 4}, {2}, {2}}, {{2, 3, {3, 4}}}},
          {{{}, {2, 3}, {1}, {1}},
           {{1, 2, {2}}, {0, 1, {2, 3}}},
           {{}, {7, 8}, {6}, {6}},
           {{6, 7, {7}}, {5, 6, {7, 8}}}}}},
        // Molecule 1 (atoms 1..4) numbered from 11, molecule 2 (atoms 5..8)
        // from 21, each a charge site then the water.
        {"from 11 and from 21, a charge site first, with groups",
         {{{{}, {13, 14}, {12}, {12}}, {{12, 13, {13, 14}}}, {{}, {3, 4}, {2}, {2}}, {{2, 3, {3, 4}}}},
          {{{}, {23, 24}, {22}, {22}}, {{21, 22, {24}}}, {{}, {7, 8}, {6}, {6}}, {{5, 6, {8}}}}}},
        // The same group in a file numbered through the file that ends with
        // an ion (atom 8), which has no numbers: the file is judged by all
        // its molecules, not by the last.
        {"a group without partners whose numbers fit both ways, in a file numbered through the file, an ion last",
         {{{{}}, {}, {{}}, {}},
          {{{}, {}, {}}, {{2, 3, {3}}}, {{}, {}, {}}, {{2, 3, {3}}}},
          {{{6, 7}, {5}, {5}}, {}, {{6, 7}, {5}, {5}}, {}},
          {{{}}, {}, {{}}, {}}}},
        // Through the file, each bond listed on the hydrogens only: every
        // oxygen is the hydrogens' partner and has none of its own.  The
        // file passes unchanged.
        {"through the file, lists kept on the hydrogens only",
         {{{{}, {1}, {1}}, {}, {{}, {1}, {1}}, {}},
          {{{}, {4}, {4}}, {}, {{}, {4}, {4}}, {}},
          {{{}, {7}, {7}}, {{7, 8, {8}}}, {{}, {7}, {7}}, {{7, 8, {8}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_read_and_read_back(c.molecules);
    }
}

// ---------------------------------------------------------------------------
// Partner lists that name each bond on one atom only can fit more than one
// reading.  Every molecule of 2 to 5 atoms with 1 to 4 bonds, each bond
// listed on its lower atom, its higher atom or both, placed after a lone
// atom: the writer either writes it so that it reads back with the same
// lists, or refuses it, naming the bonds the reader would make of the file.

using partner_lists = std::vector<std::vector<int>>;

// The lists of molecule m, numbered within it.
partner_lists lists_within(const configuration& cfg, int m) {
    partner_lists lists;
    const int first = cfg.ci.mol_first[m];
    for (int i = first; i <= cfg.ci.mol_last[m]; ++i) {
        lists.emplace_back();
        for (int k = 1; k <= cfg.mi.npartners[i]; ++k) lists.back().push_back(cfg.mi.partner(i, k) - first + 1);
    }
    return lists;
}

// "1-4 3-2": each atom with each partner it lists, the atoms counted from
// `from`.
std::string bond_words(const partner_lists& lists, int from = 1) {
    std::string s;
    for (std::size_t a = 0; a < lists.size(); ++a) {
        for (const int j : lists[a]) {
            s += ' ';
            s += std::to_string(static_cast<int>(a) + from);
            s += '-';
            s += std::to_string(j);
        }
    }
    return s;
}

TEST(AtoFile, AMoleculeIsWrittenOnlyWhenItReadsBackWithTheSameBonds) {
    temp_folder dir;
    const std::string target = (dir / "shape.ato").string();
    const std::string by_hand = (dir / "hand.ato").string();
    int refused = 0;
    for (int n = 2; n <= 5; ++n) {
        std::vector<std::pair<int, int>> pairs;
        for (int a = 1; a <= n; ++a) {
            for (int b = a + 1; b <= n; ++b) pairs.emplace_back(a, b);
        }
        write_file(dir / "bare.ato", numbered_file({lone_atom, {partner_lists(static_cast<std::size_t>(n)), {}, {}, {}}}));
        configuration cfg;
        ASSERT_EQ(load(cfg, (dir / "bare.ato").string()), 0);
        const int first = cfg.ci.mol_first[2];
        for (unsigned mask = 1; mask < 1u << pairs.size(); ++mask) {
            std::vector<std::pair<int, int>> chosen;
            for (std::size_t p = 0; p < pairs.size(); ++p) {
                if (mask >> p & 1u) chosen.push_back(pairs[p]);
            }
            if (chosen.size() > 4) continue;
            int ways = 1;
            for (std::size_t k = 0; k < chosen.size(); ++k) ways *= 3;
            for (int way = 0; way < ways; ++way) {
                // Each bond on its lower atom (0), its higher atom (1) or both.
                partner_lists lists(static_cast<std::size_t>(n));
                for (int w = way, k = 0; k < static_cast<int>(chosen.size()); ++k, w /= 3) {
                    const auto [a, b] = chosen[static_cast<std::size_t>(k)];
                    if (w % 3 != 1) lists[static_cast<std::size_t>(a - 1)].push_back(b);
                    if (w % 3 != 0) lists[static_cast<std::size_t>(b - 1)].push_back(a);
                }
                for (int a = 0; a < n; ++a) {
                    const auto& list = lists[static_cast<std::size_t>(a)];
                    cfg.mi.npartners[first + a] = static_cast<int>(list.size());
                    for (std::size_t k = 0; k < list.size(); ++k) {
                        cfg.mi.partner(first + a, static_cast<int>(k) + 1) = first - 1 + list[k];
                        cfg.mr.partner_distance(first + a, static_cast<int>(k) + 1) = 1.0f;
                    }
                }
                const std::string shape = bond_words(lists);
                std::ostringstream out;
                // Read back from the written file before it is put in place
                // (which would sync it to the disk, each time).
                safe_file_writer file(target);
                if (moloutc_staged(cfg, out, file)) {
                    ASSERT_TRUE(file.stream().flush());
                    configuration back;
                    ASSERT_EQ(load(back, file.temp()), 0) << shape;
                    ASSERT_EQ(lists_within(back, 2), lists) << shape;
                    file.abandon();
                    continue;
                }
                // What the reader makes of the numbers the file would hold.
                ++refused;
                write_file(by_hand, numbered_file({lone_atom, {lists, {}, {}, {}}}));
                configuration hand;
                ASSERT_EQ(load(hand, by_hand), 0) << shape;
                const partner_lists read = lists_within(hand, 2);
                ASSERT_NE(read, lists) << shape << ": refused, yet it reads back as written";
                ASSERT_TRUE(contains(out.str(), "\n moloutc> Not written: molecule 2 (atoms 1 to " + std::to_string(n) +
                                                    ") would be read back with other bonds:" + shape +
                                                    " would become" + bond_words(read) +
                                                    "; list each bond on both its atoms (or on other atoms)"
                                                    " to make it unambiguous\n"))
                    << out.str();
            }
        }
    }
    EXPECT_GT(refused, 0) << "the shapes include some that the reader reads otherwise";
}

// A large molecule's refusal names its first 20 bonds and counts the rest.
// Fifteen blocks of four atoms, in each the first listing the fourth and the
// third the second: counted from the smallest partner, 2, every block reads
// as its first and third atoms listing each other.
TEST(AtoFile, TheRefusalOfALargeMoleculeNamesItsFirstBondsAndCountsTheRest) {
    temp_folder dir;
    constexpr int blocks = 15, n = 4 * blocks;
    write_file(dir / "bare.ato", numbered_file({lone_atom, {partner_lists(n), {}, {}, {}}}));
    configuration cfg;
    ASSERT_EQ(load(cfg, (dir / "bare.ato").string()), 0);
    const int first = cfg.ci.mol_first[2];
    std::string held, read;
    for (int b = 0; b < blocks; ++b) {
        const int k = first + 4 * b;  // the block's first atom
        cfg.mi.npartners[k] = 1;
        cfg.mi.partner(k, 1) = k + 3;
        cfg.mi.npartners[k + 2] = 1;
        cfg.mi.partner(k + 2, 1) = k + 1;
        const int a = 4 * b + 1;  // numbered within the molecule
        if (b < 10) {
            held += bond_words({{a + 3}, {}, {a + 1}}, a);
            read += bond_words({{a + 2}, {}, {a}}, a);
        }
    }
    std::ostringstream out;
    EXPECT_FALSE(moloutc(cfg, out, (dir / "big.ato").string()));
    EXPECT_TRUE(contains(out.str(), "moloutc> Not written: molecule 2 (atoms 1 to 60) would be read back with "
                                    "other bonds:" + held + " and 10 more would become" + read +
                                    " and 10 more; list each bond"))
        << out.str();
    EXPECT_FALSE(std::filesystem::exists(dir / "big.ato"));
}

// ---------------------------------------------------------------------------
// Damaged files: a status and a message, nothing read outside the arrays, and
// the configuration in memory left as it was.

struct bad_file {
    std::string name;
    std::string text;
    int status;
    std::string message;
};

// The tiny box with line `line` (1-based) replaced.
std::string with_line(int line, const std::string& replacement) {
    std::istringstream in(tiny_box);
    std::string out, l;
    for (int n = 1; std::getline(in, l); ++n) out += (n == line ? replacement : l) + "\n";
    return out;
}

std::string without_line(int line) {
    std::istringstream in(tiny_box);
    std::string out, l;
    for (int n = 1; std::getline(in, l); ++n) {
        if (n != line) out += l + "\n";
    }
    return out;
}

std::string first_lines(int count) {
    std::istringstream in(tiny_box);
    std::string out, l;
    for (int n = 1; n <= count && std::getline(in, l); ++n) out += l + "\n";
    return out;
}

// One number planted outside its molecule is the one named, as the file
// holds it, with the molecule's atoms in the numbering the file uses for
// it.  Molecule 2 is a chain of four atoms with one group, after a lone
// atom, numbered from 1 within each molecule or through the whole file
// (its atoms 2 to 5).  Planted below, above or far outside that range, in
// atom 3's first partner, the first axis atom or the first member; the
// molecule's last atom is named twice besides, so that no good number is
// as suspect as the planted one.
std::vector<bad_file> planted_numbers() {
    struct numbering {
        const char* name;
        int lo;  // the molecule's first atom as the file numbers it
    };
    struct place {
        const char* what;  // as the message names it
        const char* owner;
    };
    std::vector<bad_file> cases;
    for (const numbering n : {numbering{"within", 1}, numbering{"through", 2}}) {
        const int hi = n.lo + 3;
        for (const int bad : {n.lo - 3, n.lo - 1, hi + 2, hi + 100000, n.lo - 100000}) {
            for (const place p : {place{"partner", "atom 3"}, place{"axis atom", "group 1"},
                                  place{"member", "group 1"}}) {
                const int a = n.lo;  // the chain's atoms a..a+3
                const std::string_view what = p.what;
                numbered_molecule chain{{{a + 1}, {a, a + 2}, {what == "partner" ? bad : a + 1, a + 3}, {a + 2}},
                                        {{what == "axis atom" ? bad : a + 1, a + 2,
                                          {what == "member" ? bad : a + 2, a + 3}}},
                                        {},
                                        {}};
                cases.push_back({std::string(p.what) + " " + std::to_string(bad) + " numbered " + n.name,
                                 numbered_file({lone_atom, chain}), ato_bad_value,
                                 std::string(p.what) + " " + std::to_string(bad) + " of " + p.owner +
                                     " of molecule 2 lies outside that molecule (numbered " + std::to_string(n.lo) +
                                     " to " + std::to_string(hi) + " in this file)"});
            }
        }
    }
    return cases;
}

// A refused molecule is explained in the numbering that the molecules read
// show: counted within molecules from one base, or through the file with
// one offset.  Each message worked out by hand.
//
// The box: four acetonitriles numbered within themselves with the lists
// molbuild writes from an atom list that names each bond on one atom (CT 1
// lists CN 2 and the HT atoms 4 to 6, CN lists NZ 3, the HT atoms list CN
// and each other), so the first atom is nobody's partner.  A typo makes
// its smallest partner 2 fit as the first atom, where CT lists itself; the
// molecules read counted from their first atoms show the numbering within
// molecules from 1.
std::vector<bad_file> refusals_in_the_file_numbering() {
    const numbered_molecule acetonitrile{{{2, 4, 5, 6}, {3, 4, 5, 6}, {}, {2, 5, 6}, {2, 4, 6}, {2, 4, 5}}, {}, {}, {}};
    // The box with atom `atom` (1 to 6) of molecule `m` (1 to 4) listing `list`.
    const auto box = [&](int m, int atom, std::vector<int> list) {
        std::vector<numbered_molecule> molecules(4, acetonitrile);
        molecules[static_cast<std::size_t>(m - 1)].partners[static_cast<std::size_t>(atom - 1)] = std::move(list);
        return numbered_file(molecules);
    };
    const numbered_molecule water{{{2, 3}, {1}, {1}}, {}, {}, {}};  // atoms 1 to 3: both numberings
    const numbered_molecule two_atoms{{{2}, {-4}}, {}, {}, {}};
    // Numbered through the file from atom 4: a charge site, then an oxygen
    // listing its hydrogens, a group about the charge site and the oxygen.
    const numbered_molecule charge_site_from_4{{{}, {6, 7}, {}, {}}, {{4, 5, {6, 7}}}, {}, {}};
    // The whole line of each message.
    const auto outside = [](const std::string& what, int molecule, const std::string& range) {
        return "minitc> " + what + " of molecule " + std::to_string(molecule) +
               " lies outside that molecule (numbered " + range + " in this file)\n";
    };
    const auto inside = [](int molecule, const std::string& range, int smallest) {
        return "minitc> every number of molecule " + std::to_string(molecule) +
               " lies inside that molecule (numbered " + range +
               " in this file), but a molecule numbered so is read only when the smallest partner number listed in "
               "it, " + std::to_string(smallest) +
               ", is its first atom or its first atom with partners; list each bond on both its atoms\n";
    };
    const auto inside_unbonded = [](int molecule, const std::string& range, const std::string& readable) {
        return "minitc> every number of molecule " + std::to_string(molecule) +
               " lies inside that molecule (numbered " + range +
               " in this file), but a molecule without partners is read only when numbered " + readable +
               " in this file\n";
    };
    return {
        {"one-sided box, 6 typed as 7 in molecule 2", box(2, 1, {2, 4, 5, 7}), ato_bad_value,
         outside("partner 7 of atom 1", 2, "1 to 6")},
        {"one-sided box, 6 typed as 7 in molecule 3", box(3, 1, {2, 4, 5, 7}), ato_bad_value,
         outside("partner 7 of atom 1", 3, "1 to 6")},
        {"one-sided box, 5 typed as 7 in a hydrogen's list", box(1, 6, {2, 4, 7}), ato_bad_value,
         outside("partner 7 of atom 6", 1, "1 to 6")},
        {"one-sided box, the whole-file number 20 in molecule 4", box(4, 1, {20, 4, 5, 6}), ato_bad_value,
         outside("partner 20 of atom 1", 4, "1 to 6")},
        // Within molecules one number lies outside, through the file both.
        {"two atoms after a water", numbered_file({water, two_atoms}), ato_bad_value,
         outside("partner -4 of atom 2", 2, "1 to 2")},
        // Through the file every number lies inside; no reading takes them
        // (the smallest partner 6 is neither the first atom, 4, nor the
        // first with partners, 5).
        {"a charge site first, numbered through the file", numbered_file({water, charge_site_from_4}),
         ato_bad_value, inside(2, "4 to 7", 6)},
        // The two waters show the numbering through the file alone.
        {"a charge site first after two waters numbered through the file",
         numbered_file({water, {{{5, 6}, {4}, {4}}, {}, {}, {}},
                        {{{}, {9, 10}, {}, {}}, {{7, 8, {9, 10}}}, {}, {}}}),
         ato_bad_value, inside(3, "7 to 10", 9)},
        // Atoms 4 and 5 list nothing, 6 lists 5 and 7, 7 lists 6: the first
        // atom with partners, 6, is somebody's partner, but the smallest
        // partner, 5, is neither the first atom nor the first with partners
        // (taken for 4 it makes 6 list itself, taken for 6 it puts 7 at 8).
        {"the first atom with partners listed, numbered through the file",
         numbered_file({water, {{{}, {}, {5, 7}, {6}}, {}, {}, {}}}), ato_bad_value, inside(2, "4 to 7", 5)},
        // Without partners only groups number the atoms: read counted from
        // 1 within the molecule or through the file from 1.  The water
        // shows the file numbered through from 11.
        {"groups alone, numbered through the file from 11",
         numbered_file({lone_atom, {{{}, {}, {}}, {{12, 13, {14}}}, {}, {}}, {{{16, 17}, {15}, {15}}, {}, {}, {}}}),
         ato_bad_value, inside_unbonded(2, "12 to 14", "1 to 3 or 2 to 4")},
        {"through the file fewer outside", numbered_file({water, {{{5}, {9}}, {}, {}, {}}}), ato_bad_value,
         outside("partner 9 of atom 2", 2, "4 to 5")},
        {"as many outside both ways: within molecules", numbered_file({water, {{{5}, {1}}, {}, {}, {}}}),
         ato_bad_value, outside("partner 5 of atom 1", 2, "1 to 2")},
        {"none outside, an atom its own partner", numbered_file({water, {{{1, 2, 3}, {1}, {1}}, {}, {}, {}}}),
         ato_bad_value,
         "minitc> atom 1 of molecule 2 is its own partner in that molecule (numbered 1 to 3 in this file)\n"},
        // Molecule 3, refused too, does not count: with it no numbering
        // would be shown.
        {"a second refused molecule", numbered_file({water, two_atoms, two_atoms}), ato_bad_value,
         outside("partner -4 of atom 2", 2, "1 to 2")},
        // The waters are read from 1 and from 11: no numbering shown, so
        // the fewest-out choice names 2, counting the molecule from -4.
        {"molecules read in different ways",
         numbered_file({water, {{{12, 13}, {11}, {11}}, {}, {}, {}}, two_atoms}), ato_bad_value,
         outside("partner 2 of atom 1", 3, "-4 to -3")},
        // Group 2 of the file is the first of molecule 2.
        {"a group after a group of an earlier molecule",
         numbered_file({{{{2, 3}, {1}, {1}}, {{1, 2, {3}}}, {}, {}}, {{{2, 3}, {1}, {1}}, {{1, 9, {3}}}, {}, {}}}),
         ato_bad_value, outside("axis atom 9 of group 1", 2, "1 to 3")},
        // After a lone atom no numbering is shown.  The numbers as they
        // stand fit, but are no reading: of the rest, the one that takes
        // 5 for the oxygen leaves one outside.
        {"fewest outside, the numbers as they stand fitting",
         numbered_file({lone_atom, {{{}, {4, 5}, {}, {}}, {{2, 3, {4, 5}}}, {}, {}}}), ato_bad_value,
         outside("axis atom 2 of group 1", 2, "3 to 6")},
        // Taking 2147483647 for atom 2 would carry -2147483648 round the
        // integers onto atom 2.
        {"a number that would wrap round onto an atom",
         numbered_file({{{{}, {2147483647}, {}}, {{-2147483648, 2147483647, {}}}, {}, {}}}), ato_bad_value,
         outside("axis atom -2147483648 of group 1", 1, "2147483647 to 2147483649")},
    };
}

TEST(AtoFile, DamagedFilesGiveAStatusAndLeaveTheConfigurationAlone) {
    std::vector<bad_file> cases = {
        {"truncated in a molecule", first_lines(12), ato_ended_early, "line 12: the file ends"},
        {"truncated before the core record", first_lines(29), ato_ended_early, "the file ends"},
        {"letters in a position", with_line(5, "  1.0 x.0 0.0"), ato_bad_item,
         "line 5: \"x.0\" is not a number"},
        {"letters in the molecule count", with_line(1, "  three 10.0 300.0"), ato_bad_item,
         "\"three\" is not an integer"},
        {"letters in the core record", with_line(30, " 0.0 zero"), ato_bad_item, "line 30"},
        {"more molecules than the capacity", with_line(1, " 30001 10.0 300.0"), ato_bad_value,
         "limit of 30000"},
        {"more atoms than the capacity", with_line(3, " 30001 1.0 2.0 3.0 0.0 0.0 0.0 1"),
         ato_bad_value, "limit of 30000"},
        {"a molecule without atoms", with_line(3, " 0 1.0 2.0 3.0 0.0 0.0 0.0 1"), ato_bad_value,
         "molecule 1 has 0 atoms"},
        {"a negative atom count", with_line(3, " -3 1.0 2.0 3.0 0.0 0.0 0.0 1"), ato_bad_value,
         "has -3 atoms"},
        {"a negative molecule count", with_line(1, " -1 10.0 300.0"), ato_bad_value,
         "negative molecule count"},
        {"a negative partner count", with_line(6, "  -1"), ato_bad_value, "negative partner count"},
        {"a negative group count", with_line(10, "  -2"), ato_bad_value, "negative group count"},
        {"more partners than the capacity", with_line(6, "  201 2 1.0"), ato_bad_value,
         "partner count 201 above the limit of 200"},
        {"a partner outside its molecule", with_line(6, "  1  9 2.0"), ato_bad_value,
         "partner 9 of atom 1 of molecule 1 lies outside that molecule (numbered 1 to 2 in this file)"},
        // Molecule 3 shows the numbering within molecules from 1.
        {"partner numbers at the integer limits", with_line(6, "  2 -2147483648 2.0 2147483647 1.0"),
         ato_bad_value,
         "partner -2147483648 of atom 1 of molecule 1 lies outside that molecule (numbered 1 to 2 in this file)"},
        {"an axis atom outside its molecule",
         with_line(10, "  1\n ROT\n  1 7\n  1 2"), ato_bad_value,
         "axis atom 7 of group 1 of molecule 1 lies outside that molecule (numbered 1 to 2 in this file)"},
        {"more members than the capacity", with_line(10, "  1\n ROT\n  1 2\n  201 1 2"), ato_bad_value,
         "member count 201 above the limit of 200"},
        {"an empty label line shifts the type blocks", with_line(4, ""), ato_ended_early,
         "the file ends"},
        {"a missing label line", without_line(4), ato_bad_item, "line 6: \"B\" is not an integer"},
        // Waters numbered from 0 whose oxygen alone lists its hydrogens:
        // every reading makes the oxygen its own partner.  After an ion,
        // one reading fits; with a charge site first, (a) and (b) fit.
        {"an atom its own partner in the one reading that fits",
         numbered_file({{{{}}, {}, {}, {}}, {{{1, 2}, {}, {}}, {}, {}, {}}}), ato_bad_value,
         "atom 1 of molecule 2 is its own partner in that molecule (numbered 1 to 3 in this file)"},
        {"an atom its own partner in both readings that fit",
         numbered_file({{{{}, {2, 3}, {}, {}}, {}, {}, {}}}), ato_bad_value,
         "atom 2 of molecule 1 is its own partner in that molecule (numbered 1 to 4 in this file)"},
    };
    for (auto& c : planted_numbers()) cases.push_back(std::move(c));
    for (auto& c : refusals_in_the_file_numbering()) cases.push_back(std::move(c));
    temp_folder dir;
    configuration before;
    ASSERT_EQ(load(before, fixture_path("mixture.ato")), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "bad.ato", c.text);
        configuration cfg = before;
        const std::size_t bytes = cfg.allocated_bytes();
        config_summary s;
        s.density = 42.0f;
        std::ostringstream out;
        const int status = minitc(cfg, out, (dir / "bad.ato").string(), s);
        EXPECT_EQ(status, c.status) << out.str();
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.density, 42.0f) << "the summary is not touched";
        EXPECT_TRUE(contains(out.str(), "minitc> Problems with file " + (dir / "bad.ato").string()))
            << out.str();
        EXPECT_TRUE(contains(out.str(), c.message)) << out.str();
        expect_same_configuration(before, cfg);
        EXPECT_EQ(cfg.allocated_bytes(), bytes);
    }
}

TEST(AtoFile, MissingFile) {
    temp_folder dir;
    configuration cfg;
    config_summary s;
    std::ostringstream out;
    const std::string name = (dir / "none.ato").string();
    EXPECT_EQ(minitc(cfg, out, name, s), ato_open_failed);
    EXPECT_EQ(out.str(), "\nProblems with file " + name + "\n\n");
}

TEST(AtoFile, FortyFirstAtomTypeStopsTheProgramAndLeavesTheConfiguration) {
    temp_folder dir;
    std::string text = "   41  30.0 300.0\n 0 0 0 0 0 1\n";
    for (int m = 1; m <= 41; ++m) {
        text += "  1  0 0 0 0 0 0 " + std::to_string(m) + "\n";
        text += " L" + std::to_string(m) + "\n 0 0 0\n 0\n 0\n";
    }
    write_file(dir / "many.ato", text);
    configuration cfg;
    ASSERT_EQ(load(cfg, fixture_path("mixture.ato")), 0);
    const configuration before = cfg;
    try {
        load(cfg, (dir / "many.ato").string());
        FAIL() << "no stop";
    } catch (const program_stop& stop) {
        EXPECT_STREQ(stop.what(), " Tried to generate more than  40 types of atom");
        EXPECT_NE(stop.status, 0);
    }
    cfg.mi.ntypes = before.mi.ntypes;
    cfg.ci.nmoltypes = before.ci.nmoltypes;
    expect_same_configuration(before, cfg);
}

TEST(AtoFile, FortyFirstMoleculeTypeIsAStatus) {
    temp_folder dir;
    std::string text = "   40  30.0 300.0\n 0 0 0 0 0 1\n";
    std::string blocks;
    for (int m = 1; m <= 40; ++m) {
        text += "  1  0 0 0 0 0 0 " + std::to_string(m) + "\n";
        text += " L" + std::to_string(m) + "\n 0 0 0\n 0\n 0\n";
        blocks += " L" + std::to_string(m) + "  C  0\n 0 0 1 0 0\n";
    }
    write_file(dir / "forty.ato", text + blocks + " 0 0\n");
    write_file(dir / "tiny.ato", tiny_box);
    configuration cfg;
    ASSERT_EQ(load(cfg, (dir / "forty.ato").string()), 0);
    EXPECT_EQ(cfg.ci.nmoltypes, 40);
    // Atom types reset, molecule types left: the tiny box brings new ones.
    cfg.mi.ntypes = 0;
    config_summary s;
    std::ostringstream out;
    EXPECT_EQ(minitc(cfg, out, (dir / "tiny.ato").string(), s), ato_bad_value);
    EXPECT_TRUE(contains(out.str(), "more molecule types than the limit of 40")) << out.str();
    EXPECT_EQ(cfg.ci.nmoltypes, 40);
    EXPECT_EQ(cfg.mi.natoms, 40);
}

// ---------------------------------------------------------------------------
// Writing.

// One molecule of 10050 atoms: partner and member numbers past four digits,
// an atom with 150 partners, an isotope of three digits.
std::string wide_molecule() {
    std::string t = "    1   60.0   300.0\n 0.0 0.0 0.1 0.0 0.0 1.0\n";
    t += "  10050  0.0 0.0 0.0  0.0 0.0 0.0  1\n";
    for (int i = 1; i <= 10050; ++i) {
        t += " C   " + std::to_string(i) + "\n " + std::to_string(i * 0.001) + " 0.0 0.0\n";
        if (i == 1) {
            t += " 150";
            for (int k = 2; k <= 76; ++k) t += free_line(k, 1.5f);
            for (int k = 9976; k <= 10050; ++k) t += free_line(k, 2.5f);
            t += "\n";
        } else if (i == 10050) {
            t += " 1 1 2.5\n";
        } else {
            t += " 0\n";
        }
    }
    t += " 1\n ROT\n 1 10050\n 30";
    for (int k = 10021; k <= 10050; ++k) t += free_line(k);
    t += "\n C   U  238\n 0.1 3.0 12.0 0.0 0.0\n 0.0 0.0\n";
    t += " 0 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32\n";
    t += "   1 big 0.1 0.2\n";
    return t;
}

TEST(AtoFile, FieldsThatOverflowAreWidenedAndReadBack) {
    temp_folder dir;
    write_file(dir / "wide.ato", wide_molecule());
    configuration a;
    std::string console;
    ASSERT_EQ(load(a, (dir / "wide.ato").string(), &console), 0) << console;
    ASSERT_EQ(a.mi.npartners[1], 150);
    EXPECT_EQ(a.mi.partner(1, 150), 10050);
    EXPECT_EQ(a.mi.isotope[1], 238);

    std::ostringstream out;
    ASSERT_TRUE(moloutc(a, out, (dir / "out.ato").string()));
    const auto lines = lines_of(read_file(dir / "out.ato"));
    EXPECT_EQ(lines[2].substr(0, 8), " 10050  ") << "atom count of 5 digits in a field of 4";
    EXPECT_EQ(lines[5].substr(0, 25), " 150    2 0.150E+01    3 ");
    const auto partner_tail = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("10050 0.250E+01") != std::string::npos;
    });
    ASSERT_NE(partner_tail, lines.end());
    EXPECT_EQ(*partner_tail, " 10046 0.250E+01 10047 0.250E+01 10048 0.250E+01 10049 0.250E+01 10050 0.250E+01");
    const auto rot = std::find(lines.begin(), lines.end(), " ROT");
    ASSERT_NE(rot, lines.end());
    EXPECT_EQ(rot[1], "    1 10050");
    EXPECT_EQ(rot[2].substr(0, 17), "   30 10021 10022");
    EXPECT_EQ(rot[3].substr(0, 12), "10034 10035 ") << "continuation lines begin with the number";
    EXPECT_NE(std::find(lines.begin(), lines.end(), " C   U   238"), lines.end());

    configuration b;
    ASSERT_EQ(load(b, (dir / "out.ato").string()), 0);
    expect_same_configuration(a, b);
    ASSERT_TRUE(moloutc(b, out, (dir / "again.ato").string()));
    EXPECT_EQ(read_file(dir / "out.ato"), read_file(dir / "again.ato"));
}

TEST(AtoFile, TypesNoAtomCarriesAreLeftOutSoTheFileStaysReadable) {
    temp_folder dir;
    write_file(dir / "tiny.ato", tiny_box);
    configuration cfg;
    ASSERT_EQ(load(cfg, fixture_path("mixture.ato")), 0);
    config_summary s;
    std::ostringstream out;
    ASSERT_EQ(minitc(cfg, out, (dir / "tiny.ato").string(), s), 0) << "types accumulate";
    ASSERT_EQ(cfg.mi.ntypes, 9);
    ASSERT_EQ(cfg.ci.nmoltypes, 4);
    cfg.cc.moltype_name[3] = "dimer";
    ASSERT_TRUE(moloutc(cfg, out, (dir / "out.ato").string()));

    configuration back;
    ASSERT_EQ(load(back, (dir / "out.ato").string()), 0);
    EXPECT_EQ(back.mi.ntypes, 3);
    EXPECT_EQ(back.mr.type_mass[2], 12.0f);
    EXPECT_EQ(back.ci.nmoltypes, 2);
    EXPECT_EQ(back.cc.moltype_name[1], "dimer") << "trailer lines follow the types the reader makes";
}

TEST(AtoFile, UnnamedMoleculeTypesAreWrittenUnderTheirLabelAndKeepTheirSteps) {
    temp_folder dir;
    write_file(dir / "tiny.ato", tiny_box);
    configuration cfg;
    ASSERT_EQ(load(cfg, (dir / "tiny.ato").string()), 0);
    cfg.cr.moltype_rotstep[1] = 0.125f;
    cfg.cr.moltype_transstep[2] = 0.375f;
    std::ostringstream out;
    ASSERT_TRUE(moloutc(cfg, out, (dir / "out.ato").string()));
    const auto lines = lines_of(read_file(dir / "out.ato"));
    EXPECT_EQ(lines[lines.size() - 2], "   1 A  0.125000E+00  0.000000E+00");
    configuration back;
    ASSERT_EQ(load(back, (dir / "out.ato").string()), 0);
    EXPECT_EQ(back.cr.moltype_rotstep[1], 0.125f);
    EXPECT_EQ(back.cr.moltype_transstep[2], 0.375f);
    EXPECT_EQ(back.cc.moltype_name[2], "B");
}

TEST(AtoFile, LabelsWithBlanksNeverGiveTheirValuesToAnotherType) {
    temp_folder dir;
    // Atom 2's label line has two blanks in front: its label is " C1".
    write_file(dir / "b.ato", R"(    1   10.0   300.0
 0.0 0.0 0.0 0.0 0.0 1.0
    3  0.0 0.0 0.0  0.0 0.0 0.0  1
 C1        1
  0.0 0.0 0.0
  0
  C1       2
  1.0 0.0 0.0
  0
           3
  2.0 0.0 0.0
  0
  0
 C1  C    0
 0.1 3.0 12.0 0.0 0.0
 C1  C    0
 0.1 3.0 12.0 0.0 0.0
 
 0.2 2.0 1.0 0.0 0.0
 0.0 0.0
)");
    configuration cfg;
    ASSERT_EQ(load(cfg, (dir / "b.ato").string()), 0);
    ASSERT_EQ(cfg.mi.ntypes, 3);
    EXPECT_EQ(cfg.mc.typelabel[2], " C1");
    EXPECT_EQ(cfg.mc.typelabel[3], "   ");
    EXPECT_EQ(cfg.mr.type_mass[3], 1.0f) << "a line without words is the blank label's";
    cfg.mr.type_mass[2] = 99.0f;
    std::ostringstream out;
    ASSERT_TRUE(moloutc(cfg, out, (dir / "out.ato").string()));
    configuration back;
    std::string console;
    ASSERT_EQ(load(back, (dir / "out.ato").string(), &console), 0);
    EXPECT_EQ(back.mr.type_mass[1], 12.0f) << "C1 keeps its own values";
    EXPECT_EQ(back.mr.type_mass[2], 0.0f) << "a label with a blank in front has no type line of its own";
    EXPECT_EQ(back.mr.type_mass[3], 1.0f);
    EXPECT_TRUE(contains(console, "potential values: ?1")) << console;
}

TEST(AtoFile, AConfigurationBuiltInMemoryIsWrittenAsItStands) {
    // What a builder holds before any molecule type exists.
    configuration cfg;
    cfg.ci.nmol = 1;
    cfg.mi.natoms = 2;
    cfg.cr.box = 12.0f;
    cfg.mr.temperature = 300.0f;
    cfg.mr.default_rotation_step = 0.5f;
    cfg.ensure_molecules(1);
    cfg.ensure_atoms(2);
    cfg.ci.mol_natoms[1] = 2;
    cfg.ci.mol_first[1] = 1;
    cfg.ci.mol_last[1] = 2;
    cfg.mc.atom_label[1] = "N1 ";
    cfg.mc.atom_label[2] = "N2 ";
    ftype(cfg, 1);
    ftype(cfg, 2);
    cfg.mr.z[2] = 1.1f;
    cfg.mi.npartners[1] = cfg.mi.npartners[2] = 1;
    cfg.mi.partner(1, 1) = 2;
    cfg.mi.partner(2, 1) = 1;
    cfg.mr.partner_distance(1, 1) = cfg.mr.partner_distance(2, 1) = 1.1f;
    temp_folder dir;
    std::ostringstream out;
    ASSERT_TRUE(moloutc(cfg, out, (dir / "n2.ato").string())) << out.str();
    configuration back;
    ASSERT_EQ(load(back, (dir / "n2.ato").string()), 0);
    EXPECT_EQ(back.mi.natoms, 2);
    EXPECT_EQ(back.mi.partner(2, 1), 1);
    EXPECT_EQ(back.mr.z[2], 1.1f);
    EXPECT_EQ(back.mc.element[1], "XXX") << "no element was ever given";
    ASSERT_EQ(back.ci.nmoltypes, 1);
    EXPECT_EQ(back.cr.moltype_rotstep[1], 0.5f) << "the default step of a type the file does not name";
}

TEST(AtoFile, WarnsOfRotationGroupsWithoutAStep) {
    temp_folder dir;
    configuration cfg;
    ASSERT_EQ(load(cfg, fixture_path("mixture.ato")), 0);
    cfg.mr.group_step = 0;
    std::ostringstream out;
    ASSERT_TRUE(moloutc(cfg, out, (dir / "w.ato").string()));
    EXPECT_EQ(out.str(), "\nmoloutc> WARNING! ROT groups defined BUT step size is ZERO!\n");
}

TEST(AtoFile, FailedWritesLeaveTheOldFileAndTheConfiguration) {
    temp_folder dir;
    configuration cfg;
    ASSERT_EQ(load(cfg, fixture_path("mixture.ato")), 0);
    const configuration before = cfg;

    // A folder that does not exist.
    std::ostringstream out;
    const std::string nowhere = (dir / "no" / "such.ato").string();
    EXPECT_FALSE(moloutc(cfg, out, nowhere));
    EXPECT_EQ(out.str(), "\nmoloutc> Problems with file " + nowhere + "\n\nmoloutc> " + nowhere +
                             ": No such file or directory\n");
    EXPECT_EQ(cfg.ci.nmol, 3) << "the molecule count is not set to 0";

    // A value the reader could not take back.
    write_file(dir / "keep.ato", "the user's work\n");
    cfg.mr.x[5] = std::nanf("");
    out.str("");
    EXPECT_FALSE(moloutc(cfg, out, (dir / "keep.ato").string()));
    EXPECT_TRUE(contains(out.str(), "atom 5 is not a finite number")) << out.str();
    EXPECT_EQ(read_file(dir / "keep.ato"), "the user's work\n");
    cfg.mr.x[5] = before.mr.x[5];

    // A partner outside its molecule.
    cfg.mi.partner(24, 1) = 3;
    out.str("");
    EXPECT_FALSE(moloutc(cfg, out, (dir / "keep.ato").string()));
    EXPECT_TRUE(contains(out.str(), "partner 3 of atom 24 lies outside its molecule")) << out.str();

    // An atom its own partner, which the reader refuses.
    cfg.mi.partner(24, 1) = 24;
    out.str("");
    EXPECT_FALSE(moloutc(cfg, out, (dir / "keep.ato").string()));
    EXPECT_TRUE(contains(out.str(), "moloutc> Not written: atom 24 of molecule 2 (atoms 24 to 26) is its own partner"))
        << out.str();
    EXPECT_EQ(read_file(dir / "keep.ato"), "the user's work\n");
    cfg.mi.partner(24, 1) = before.mi.partner(24, 1);
    expect_same_configuration(before, cfg);

    // A write cut short by the file-size limit, in a child process.
    const std::string target = (dir / "keep.ato").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::ostringstream child_out;
        const bool ok = moloutc(cfg, child_out, target);
        _exit(ok ? 1 : (cfg.ci.nmol == 3 ? 0 : 2));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail and keep the configuration";
    EXPECT_EQ(read_file(dir / "keep.ato"), "the user's work\n");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// ---------------------------------------------------------------------------
// Memory follows use.

TEST(AtoFile, ASmallFileHoldsLittleMemory) {
    temp_folder dir;
    std::string t = "  216   18.6   300.0\n 0.0 0.0 0.0 0.1 0.1 1.0\n";
    for (int m = 1; m <= 216; ++m) {
        t += "    3  1.0 1.0 1.0  0.0 0.0 0.0  " + std::to_string(m) + "\n";
        t += " O         1\n 0.0 0.0 0.0656\n 2 2 0.9572 3 0.9572\n";
        t += " H         2\n 0.7572 0.0 -0.5205\n 1 1 0.9572\n";
        t += " H         3\n -0.7572 0.0 -0.5205\n 1 1 0.9572\n 0\n";
    }
    t += " O   O    0\n 0.65 3.166 15.999 -0.8476 0.0\n H   H    0\n 0.0 0.0 1.008 0.4238 0.0\n 0.0 0.0\n";
    write_file(dir / "water.ato", t);
    configuration cfg;
    ASSERT_EQ(load(cfg, (dir / "water.ato").string()), 0);
    EXPECT_EQ(cfg.mi.natoms, 648);
    EXPECT_LT(cfg.allocated_bytes(), 4u << 20) << cfg.allocated_bytes();
}

TEST(Configuration, CapacitiesStopWithTheLimit) {
    configuration cfg;
    try {
        cfg.ensure_atoms(max_atoms + 1);
        FAIL();
    } catch (const program_stop& stop) {
        EXPECT_STREQ(stop.what(), " Tried to hold more than 30000 atoms");
    }
    EXPECT_EQ(cfg.allocated_bytes(), 0u);
    EXPECT_THROW(cfg.ensure_groups(max_groups + 1), program_stop);
    EXPECT_THROW(cfg.ensure_molecules(max_molecules + 1), program_stop);
    cfg.ensure_atoms(10);
    EXPECT_EQ(cfg.mi.partner.rows(), 10);
    cfg.mi.partner(3, 2) = 5;
    EXPECT_EQ(cfg.mi.partner.width(), 2);
    cfg.mi.partner(10, max_partners) = 7;
    EXPECT_EQ(cfg.mi.partner.width(), max_partners);
    EXPECT_EQ(cfg.mi.partner(3, 2), 5) << "widening keeps what the rows held";
    EXPECT_EQ(cfg.mi.partner.row(10)[max_partners - 1], 7);
    try {
        cfg.mi.partner(1, max_partners + 1) = 1;
        FAIL();
    } catch (const program_stop& stop) {
        EXPECT_STREQ(stop.what(), " Tried to hold more than 200 partners of an atom or members of a group");
    }
}

}  // namespace
}  // namespace suite::testing
