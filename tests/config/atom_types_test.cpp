/*
 * Tests three lookups: the type each atom gets from its label, the per-type potential values
 * stored by label, and the scattering-length table read by element symbol and mass number.
 * add_atom calls ftype as soon as each atom exists, so types are numbered in the order atoms are
 * added. The potential-block test relies on that order to know which type "H1" became.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "config/atom_types.h"
#include "framework/words.h"

namespace suite {
namespace {

// Bumping natoms first makes the new count the atom's 1-based index. ensure_atoms(i) then sizes
// the arrays before the label is written. ftype types the atom at once, so a later atom can reuse
// an earlier atom's type.
int add_atom(configuration& cfg, const std::string& label) {
    const int i = ++cfg.mi.natoms;
    cfg.ensure_atoms(i);
    cfg.mc.atom_label[i] = label;
    ftype(cfg, i);
    return i;
}

TEST(AtomTypes, TypesByLabelInOrderOfFirstAppearance) {
    configuration cfg;
    const int a = add_atom(cfg, "C1");
    const int b = add_atom(cfg, "C1 ");
    const int c = add_atom(cfg, "c1");
    // The labels give five types in all: C1, c1, Qx, q and OQ. Qx is type 3 and c1 is type 2,
    // which the type_chargeonly checks below rely on.
    const int q = add_atom(cfg, "Qx");
    const int lq = add_atom(cfg, "q");
    const int o = add_atom(cfg, "OQ");
    EXPECT_EQ(cfg.mi.atom_type[a], 1);
    EXPECT_EQ(cfg.mi.atom_type[b], 1) << "trailing blanks do not matter";
    EXPECT_EQ(cfg.mi.atom_type[c], 2) << "case does";
    EXPECT_EQ(cfg.mi.ntypes, 5);
    EXPECT_EQ(cfg.mc.typelabel[5], "OQ ");
    EXPECT_EQ(cfg.mi.chargeonly[q], 1);
    EXPECT_EQ(cfg.mi.chargeonly[lq], 1);
    EXPECT_EQ(cfg.mi.chargeonly[o], 0) << "only the first character decides";
    EXPECT_EQ(cfg.mi.type_chargeonly[3], 1);
    EXPECT_EQ(cfg.mi.type_chargeonly[2], 0);
}

TEST(AtomTypes, PotentialBlocksGoByLabel) {
    configuration cfg;
    add_atom(cfg, "O1");
    add_atom(cfg, "H1");
    std::ostringstream out;
    // "H1" matches type 2, the second atom added, so every value lands at index 2. A match writes
    // nothing to the stream.
    ctype(cfg, out, "H1", "H", 2, 0.1f, 2.5f, 2.014f, 0.4f, 0.3f);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(cfg.mc.element[2], "H  ");
    EXPECT_EQ(cfg.mi.isotope[2], 2);
    EXPECT_EQ(cfg.mr.type_epsilon[2], 0.1f);
    EXPECT_EQ(cfg.mr.type_sigma[2], 2.5f);
    EXPECT_EQ(cfg.mr.type_mass[2], 2.014f);
    EXPECT_EQ(cfg.mr.type_charge[2], 0.4f);
    EXPECT_EQ(cfg.mr.type_qradius[2], 0.3f);
    // An unknown label only writes the mismatch line. No type is touched, so type 1's mass stays
    // at its initial 0.
    ctype(cfg, out, "N7", "N", 0, 1, 1, 1, 1, 1);
    EXPECT_EQ(out.str(), " Mismatched types between atomic coordinates and potential values: N7\n");
    EXPECT_EQ(cfg.mr.type_mass[1], 0.0f);
}

TEST(ScatteringLengths, TellingRows) {
    struct row {
        const char* symbol;
        int massno;
        float length;
    } rows[] = {
        {"H", 0, -0.3739f}, {"H", 1, -0.37406f}, {"H", 2, 0.6671f}, {"He", 3, 0.574f},
        {"B", 10, -0.01f},  {"C", 0, 0.6646f},   {"O", 0, 0.5803f}, {"Cd", 106, 0.0f},
        {"U", 238, 0.8402f}, {"Am", 248, 0.77f}, {"Ni", 62, -0.87f}, {"V", 0, -0.03824f},
    };
    for (const auto& r : rows) {
        int found = 0;
        EXPECT_EQ(scatt_len(r.symbol, r.massno, found), r.length) << r.symbol << r.massno;
        EXPECT_EQ(found, 1) << r.symbol << r.massno;
    }
}

TEST(ScatteringLengths, LookupRules) {
    // found starts at 7, so each miss below shows that scatt_len writes 0 rather than leaving the
    // flag alone.
    int found = 7;
    EXPECT_EQ(scatt_len("D", 0, found), 0.0f);
    EXPECT_EQ(found, 0) << "deuterium is H with mass number 2";
    EXPECT_EQ(scatt_len("h", 0, found), 0.0f);
    EXPECT_EQ(found, 0) << "case matters";
    EXPECT_EQ(scatt_len("H  ", 0, found), -0.3739f);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(scatt_len("XXX", -1, found), 0.0f);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(scatt_len("Fe", 55, found), 0.0f);
    EXPECT_EQ(found, 0);
}

TEST(ScatteringLengths, TableShape) {
    std::set<std::string> symbols;
    int zero_isotopes = 0;
    const scattering_row* previous = nullptr;
    // Each symbol is two characters with blank padding, as in "H ". A symbol's rows are
    // contiguous: the natural row with mass number 0 comes first, then mass numbers strictly
    // increase.
    for (const auto& r : scattering_table) {
        ASSERT_EQ(std::string(r.symbol).size(), 2u);
        if (!previous || std::string(previous->symbol) != r.symbol) {
            EXPECT_EQ(r.massno, 0) << r.symbol << " begins with its natural row";
            EXPECT_TRUE(symbols.insert(r.symbol).second) << r.symbol << " appears twice";
        } else {
            EXPECT_GT(r.massno, previous->massno) << r.symbol;
        }
        if (r.massno > 0 && r.length == 0.0f) ++zero_isotopes;
        previous = &r;
    }
    EXPECT_EQ(symbols.size(), 90u);
    EXPECT_EQ(zero_isotopes, 33);
    EXPECT_EQ(std::string(scattering_table[0].symbol), "H ");
    EXPECT_EQ(std::string(scattering_table[scattering_rows - 1].symbol), "Am");
    int found = 0;
    // These Kr isotopes have a length of 0 yet set found to 1, so a zero length still counts as a
    // hit.
    for (int m : {78, 80, 82, 83, 84, 86}) {
        EXPECT_EQ(scatt_len("Kr", m, found), 0.0f);
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
}  // namespace suite
