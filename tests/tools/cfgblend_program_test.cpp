// cfgblend run as a user runs it: files chosen through the picker, copies,
// density and output name answered at the console.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/ato_fixtures.h"
#include "tests/tools/tool_runs.h"

namespace suite::testing {
namespace {

fx_molecule water(const point& centre, double oh = 0.9572) {
    const double half = 104.52 / 2 * 3.14159265358979323846 / 180;
    return molecule_of(centre,
                       {{"OW", {0, 0, 0}},
                        {"HW", {oh * std::sin(half), 0, oh * std::cos(half)}},
                        {"HW", {-oh * std::sin(half), 0, oh * std::cos(half)}}},
                       {{1, 2}, {1, 3}});
}

std::vector<fx_type> water_types(double hydrogen_mass = 1.008) {
    return {{"OW", "O", 0.65, 3.16, 15.999, -0.8, 0.0}, {"HW", "H", 0.0, 0.0, hydrogen_mass, 0.4, 0.0}};
}

fx_config single(const fx_molecule& m, const std::vector<fx_type>& types, const std::string& name,
                 std::array<double, 5> steps = {0.1, 0.2, 0.3, 0.4, 65.0}) {
    fx_config c;
    c.box = 10.0;
    c.steps = steps;
    c.molecules = {m};
    c.types = types;
    c.names = {name};
    return c;
}

// Methane with one rotation group: the hydrogens 3 to 5 about the C-H2 bond.
fx_molecule grouped_methane() {
    fx_molecule m = methane({-1.5, 2.5, 0.25});
    m.groups.push_back({"ROT", 1, 2, {3, 4, 5}});
    return m;
}

// The picker's answers for one file: leave the list, type its name.
std::string pick(const std::string& name) { return "e\n" + name + "\n"; }

// 150 waters and 20 methanes hold 550 sites: at 0.1 per cubic angstrom the
// box edge is 5500^(1/3) = 17.652 A.
TEST(Cfgblend, TheBoxHoldsTheSitesAtTheDensityAskedFor) {
    tool_folder f;
    f.put("water.ato", single(water({1, 2, 3}), water_types(), "water").text());
    f.put("methane.ato", single(grouped_methane(), carbon_hydrogen(), "methane", {0.05, 0.5, 0.1, 0.8, 40.0}).text());
    // Densities that are no densities are asked for again.
    const auto r = f.run("cfgblend", {"2"}, pick("water") + "150\n" + pick("methane.ato") + "20\n0\n-1\nx\n0.1\nmix\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(holds(r.output, "How many .ATO files"));
    EXPECT_EQ(count_of(r.output, "cfgblend> Give atomic number density (per A**3) of mixture: "), 4u);
    EXPECT_TRUE(holds(r.output, "\n   2 new atom types in file " + f.with_separator() + "methane.ato\n\n"
                                " Atom type  3 has label C  \n Atom type  4 has label H  \n"))
        << r.output;

    const loaded m = load_ato(f / "mix.ato");
    ASSERT_EQ(m.status, 0);
    const configuration& c = m.cfg;
    ASSERT_EQ(c.ci.nmol, 170);
    EXPECT_EQ(c.mi.natoms, 550);
    EXPECT_NEAR(c.cr.box, std::cbrt(5500.0), 1e-4);
    EXPECT_NEAR(c.cr.box, 17.652, 5e-4);
    EXPECT_NEAR(m.summary.density, 0.1, 1e-6);
    // Every copy stands where its template stands.
    EXPECT_FLOAT_EQ(c.cr.cx[150], 1.0f);
    EXPECT_FLOAT_EQ(c.cr.cy[170], 2.5f);
    // Each methane copy carries the template's group, in its own atoms.
    ASSERT_EQ(c.mi.ngroups, 20);
    for (int k = 151; k <= 170; ++k) ASSERT_EQ(c.ci.mol_ngroups[k], 1) << k;
    const int g = 20, first = c.ci.mol_first[170];
    EXPECT_EQ(c.mi.group_axis1[g], first);
    EXPECT_EQ(c.mi.group_axis2[g], first + 1);
    ASSERT_EQ(c.mi.group_size[g], 3);
    EXPECT_EQ(c.mi.group_member(g, 3), first + 4);
    // Steps: the largest of the two files'.
    EXPECT_FLOAT_EQ(c.mr.atom_step, 0.1f);
    EXPECT_FLOAT_EQ(c.mr.group_step, 0.5f);
    EXPECT_FLOAT_EQ(c.mr.default_rotation_step, 0.3f);
    EXPECT_FLOAT_EQ(c.mr.default_translation_step, 0.8f);
    EXPECT_FLOAT_EQ(c.mr.vibtemp, 65.0f);
    ASSERT_EQ(c.ci.nmoltypes, 2);
    EXPECT_EQ(c.cc.moltype_name[1], "water");
    EXPECT_EQ(c.cc.moltype_name[2], "methane");
}

// A four-site water whose fourth site (QW) carries only charge: 25 copies
// hold 100 atoms but 75 sites, so at 0.1 per cubic angstrom the box edge is
// 750^(1/3) = 9.086 A (the atoms would give 10 A).
TEST(Cfgblend, AChargeOnlySiteTakesNoPartInTheDensity) {
    tool_folder f;
    fx_molecule four = water({0, 0, 0});
    four.atoms.push_back({"QW", {0, 0, 0.15}, {1}, {0.15}});
    four.atoms[0].partners.push_back(4);
    four.atoms[0].distances.push_back(0.15);
    std::vector<fx_type> types = water_types();
    types.push_back({"QW", "X", 0.0, 0.0, 0.0, -1.04, 0.0});
    f.put("tip4p.ato", single(four, types, "tip4p").text());
    const auto r = f.run("cfgblend", {"1"}, pick("tip4p") + "25\n0.1\nmix\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const loaded m = load_ato(f / "mix.ato");
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(m.cfg.mi.natoms, 100);
    EXPECT_EQ(m.cfg.mi.nsites, 75);
    EXPECT_NEAR(m.cfg.cr.box, std::cbrt(750.0), 1e-4);
    EXPECT_NEAR(m.summary.density, 0.1, 1e-6);
}

// A species asked for zero times leaves nothing behind: neither its own atom
// types nor the values it gave types it shares with another file.
TEST(Cfgblend, ASpeciesLeftOutLeavesNoTraceInTheMixture) {
    tool_folder f;
    f.put("water.ato", single(water({0, 0, 0}), water_types(), "water").text());
    f.put("heavy.ato", single(water({0, 0, 0}), water_types(2.014), "heavy").text());
    fx_config argon = single(molecule_of({0, 0, 0}, {{"AR", {0, 0, 0}}}, {}), {{"AR", "Ar", 0.99, 3.4, 39.95, 0, 0}},
                             "argon");
    f.put("argon.ato", argon.text());
    f.put("methane.ato", single(methane({1, 1, 1}), carbon_hydrogen(), "methane").text());
    const auto r = f.run("cfgblend", {"4"},
                         pick("water") + "2\n" + pick("heavy") + "0\n" + pick("argon") + "0\n" + pick("methane") +
                             "1\n0.05\nmix\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = read_file(f / "mix.ato");
    EXPECT_FALSE(holds(text, "AR")) << text;
    const loaded m = load_ato(f / "mix.ato");
    ASSERT_EQ(m.status, 0);
    const configuration& c = m.cfg;
    EXPECT_EQ(c.ci.nmol, 3);
    EXPECT_EQ(c.mi.natoms, 11);
    ASSERT_EQ(c.mi.ntypes, 4);
    EXPECT_FLOAT_EQ(c.mr.type_mass[2], 1.008f);
    ASSERT_EQ(c.ci.nmoltypes, 2);
    EXPECT_EQ(c.cc.moltype_name[2], "methane");
    EXPECT_NEAR(c.cr.box, std::cbrt(11 / 0.05), 1e-4);
}

// A second file whose molecule begins with the same label is the same
// molecule type: it adds none and keeps the first file's name and steps.
TEST(Cfgblend, ASecondFileOfTheSameMoleculeType) {
    tool_folder f;
    f.put("water.ato", single(water({0, 0, 0}), water_types(), "water").text());
    fx_config wide = single(water({4, 4, 4}, 1.0), water_types(), "wide");
    wide.name_steps = {{0.9, 0.9}};
    f.put("wide.ato", wide.text());
    const auto r = f.run("cfgblend", {"2"}, pick("water") + "1\n" + pick("wide") + "2\n0.1\nboth\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(holds(r.output, "\n   0 new atom types in file " + f.with_separator() + "wide.ato\n")) << r.output;
    const loaded m = load_ato(f / "both.ato");
    ASSERT_EQ(m.status, 0);
    const configuration& c = m.cfg;
    ASSERT_EQ(c.ci.nmol, 3);
    ASSERT_EQ(c.ci.nmoltypes, 1);
    EXPECT_EQ(c.cc.moltype_name[1], "water");
    EXPECT_FLOAT_EQ(c.cr.moltype_rotstep[1], 0.5f);
    // The copies of the second file have its geometry.
    EXPECT_FLOAT_EQ(c.cr.cx[3], 4.0f);
    EXPECT_NEAR(std::hypot(c.mr.x[8], c.mr.z[8]), 1.0, 1e-5);
}

TEST(Cfgblend, AFileOfTwoMoleculeTypesEndsTheRunWithoutWriting) {
    tool_folder f;
    fx_config both = single(water({0, 0, 0}), water_types(), "water");
    both.molecules.push_back(methane({3, 3, 3}));
    both.types = {water_types()[0], water_types()[1], carbon_hydrogen()[0], carbon_hydrogen()[1]};
    f.put("both.ato", both.text());
    // The number of files is asked until it is an integer.
    const auto r = f.run("cfgblend", {}, "two\n1\n" + pick("both") + "5\n0.1\nmix\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(count_of(r.output, "cfgblend> How many .ATO files do you want to mix? "), 2u);
    EXPECT_TRUE(holds(r.output, "\ncfgblend> both.ato contains more than 1 type of molecule\n\n"
                                "cfgblend> This is not allowed - start again\n"))
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(f / "mix.ato"));
}

}  // namespace
}  // namespace suite::testing
