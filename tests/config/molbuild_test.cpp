// The molecule builder called in-process, as molshake calls it: restraints,
// rotation groups, types and potentials in the configuration it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "config/molbuild.h"
#include "framework/context.h"
#include "framework/files.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using testing::read_file;
using testing::temp_folder;
using testing::write_file;

constexpr double pi = 3.14159265358979323846;
double rad(double deg) { return deg * pi / 180.0; }

// Law of cosines: the 1-3 distance across an angle.
double across(double d1, double d2, double theta) {
    return std::sqrt(d1 * d1 + d2 * d2 - 2 * d1 * d2 * std::cos(rad(theta)));
}

// The 1-4 distance of a1-a2-a3-a4 from explicit positions: a2 at the origin,
// a3 on the x axis, a1 in the xy plane (positive y), a4 turned by phi about
// the a2-a3 bond (phi = 0: on a1's side).
double one_four(double d12, double d23, double d34, double t1, double t2, double phi) {
    const double a1[3] = {d12 * std::cos(rad(t1)), d12 * std::sin(rad(t1)), 0};
    const double a4[3] = {d23 - d34 * std::cos(rad(t2)), d34 * std::sin(rad(t2)) * std::cos(rad(phi)),
                          d34 * std::sin(rad(t2)) * std::sin(rad(phi))};
    return std::sqrt((a4[0] - a1[0]) * (a4[0] - a1[0]) + (a4[1] - a1[1]) * (a4[1] - a1[1]) +
                     (a4[2] - a1[2]) * (a4[2] - a1[2]));
}

// One builder run on `name` in a folder, answers from `input`.
struct build_run {
    temp_folder dir;
    std::ostringstream printed;
    configuration cfg;
    bool written = false;

    void run(const std::string& name, const std::string& input, const std::string& caller_config = "") {
        console con(std::make_unique<string_line_source>(input), printed);
        run_context ctx(con);
        ctx.hostc[host::termination] = "/";
        ctx.dirs.input = dir.with_separator();
        ctx.symbols.c.fullatoname = caller_config;
        ctx.set_line("molbuild " + name, 5);
        written = molbuild(ctx, cfg);
        last_name = ctx.symbols.c.fullatoname;
    }
    std::string last_name;

    std::vector<int> partners(int i) const {
        std::vector<int> p;
        for (int k = 1; k <= cfg.mi.npartners[i]; ++k) p.push_back(cfg.mi.partner(i, k));
        return p;
    }
    float distance(int i, int partner) const {
        for (int k = 1; k <= cfg.mi.npartners[i]; ++k)
            if (cfg.mi.partner(i, k) == partner) return cfg.mr.partner_distance(i, k);
        return -1;
    }
    std::vector<int> members(int g) const {
        std::vector<int> m;
        for (int k = 1; k <= cfg.mi.group_size[g]; ++k) m.push_back(cfg.mi.group_member(g, k));
        return m;
    }
};

// The drawn butane of the examples: hydrogens 1-10 in row 1, carbons 11-14
// in row 3, rot and dihedral lines, the C-H bond and the H potential missing.
const std::string butane = read_file(std::filesystem::path(SUITE_SOURCE_DIR) / "examples" / "butane.mol");

TEST(MolBuild, ButaneRestraintsAndGroups) {
    build_run b;
    write_file(b.dir / "butane.mol", butane);
    // Asked: the C-H bond length and the potential of H.
    b.run("butane", "1.09\n0.0 0.0 2.0 0.0 H\n");
    ASSERT_TRUE(b.written) << b.printed.str();
    const configuration& c = b.cfg;
    ASSERT_EQ(c.mi.natoms, 14);
    EXPECT_EQ(c.ci.nmol, 1);

    const double hch = across(1.09, 1.09, 109.5), hcc = across(1.09, 1.54, 109.5), ccc = across(1.54, 1.54, 112);
    const double cccc = one_four(1.54, 1.54, 1.54, 112, 112, 180);
    const double hccc = one_four(1.09, 1.54, 1.54, 109.5, 112, 180);
    // Drawn cells: H 1-3, H 4-5, H 6-7, H 8-10 in row 1, then C 11-14.
    struct expect {
        int atom;
        std::vector<int> partners;
        std::vector<double> distances;
        int ntrue, nrestraint;
    };
    const expect cases[] = {
        {1, {11, 2, 3, 12, 13}, {1.09, hch, hch, hcc, hccc}, 1, 4},
        {11, {1, 2, 3, 12, 4, 5, 13, 14}, {1.09, 1.09, 1.09, 1.54, hcc, hcc, ccc, cccc}, 4, 7},
        {12, {4, 5, 11, 13, 1, 2, 3, 6, 7, 14}, {1.09, 1.09, 1.54, 1.54, hcc, hcc, hcc, hcc, hcc, ccc}, 4, 10},
        {13, {6, 7, 12, 14, 4, 5, 11, 8, 9, 10, 1}, {1.09, 1.09, 1.54, 1.54, hcc, hcc, ccc, hcc, hcc, hcc, hccc}, 4, 10},
        {14, {8, 9, 10, 13, 6, 7, 12, 11}, {1.09, 1.09, 1.09, 1.54, hcc, hcc, ccc, cccc}, 4, 7},
    };
    for (const auto& e : cases) {
        EXPECT_EQ(b.partners(e.atom), e.partners) << "atom " << e.atom;
        for (std::size_t k = 0; k < e.partners.size(); ++k)
            EXPECT_NEAR(b.distance(e.atom, e.partners[k]), e.distances[k], 2e-5)
                << "atom " << e.atom << " partner " << e.partners[k];
        EXPECT_EQ(c.mi.ntrue_bonds[e.atom], e.ntrue) << "atom " << e.atom;
        EXPECT_EQ(c.mi.nrestraints[e.atom], e.nrestraint) << "atom " << e.atom;
    }
    // The anti C...C distance of planar zigzag butane: three bonds of
    // d sin(theta/2) along the chain, one d cos(theta/2) across it.
    const double along = 3 * 1.54 * std::sin(rad(56)), across_chain = 1.54 * std::cos(rad(56));
    EXPECT_NEAR(cccc, std::sqrt(along * along + across_chain * across_chain), 1e-9);

    // rot 12 13: equal sides, the side of 12 moves about the axis 13 -> 12.
    // rot 12 11: the side of 11 is smaller and moves about 12 -> 11.
    ASSERT_EQ(c.mi.ngroups, 2);
    EXPECT_EQ(c.ci.mol_ngroups[1], 2);
    EXPECT_EQ(c.mi.group_axis1[1], 13);
    EXPECT_EQ(c.mi.group_axis2[1], 12);
    EXPECT_EQ(b.members(1), (std::vector<int>{4, 5, 11, 1, 2, 3}));
    EXPECT_EQ(c.mi.group_axis1[2], 12);
    EXPECT_EQ(c.mi.group_axis2[2], 11);
    EXPECT_EQ(b.members(2), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.mc.group_label[1], "ROT");

    // Types in order of first appearance, the asked potential for H.
    ASSERT_EQ(c.mi.ntypes, 2);
    EXPECT_EQ(c.mc.typelabel[1], "H  ");
    EXPECT_EQ(c.mc.typelabel[2], "C  ");
    EXPECT_FLOAT_EQ(c.mr.type_mass[1], 2.0f);
    EXPECT_FLOAT_EQ(c.mr.type_mass[2], 12.0111f);
    EXPECT_EQ(c.mc.element[1], "H  ");
    EXPECT_FLOAT_EQ(c.mr.group_step, 1.0f);
    EXPECT_FLOAT_EQ(c.mr.atom_step, 0.1f);
    EXPECT_NEAR(c.cr.box, std::cbrt(14 / 0.001), 1e-3);
    EXPECT_EQ(c.ci.nmoltypes, 1);
    EXPECT_EQ(c.cc.moltype_name[1], "butane");
    EXPECT_EQ(b.last_name, b.dir.with_separator() + "butane.ato");
}

TEST(MolBuild, SmallMolecules) {
    struct small_case {
        const char* name;
        const char* text;
        std::vector<std::vector<int>> partners;  // of atoms 1, 2, ...
        float box;
    };
    const small_case cases[] = {
        // A three-membered ring: every outer pair is bonded already.
        {"ring3",
         ".gmol 0\natom 1 C 0 0 0 2 2 3\natom 2 C 0 0 0 2 1 3\natom 3 C 0 0 0 2 1 2\n"
         "bond C C 1.5\npotential C 0.8 3.7 12 0 C\n",
         {{2, 3}, {1, 3}, {1, 2}}, 14.4225f},
        // A four-membered ring: the dihedral's ends are bonded already.
        {"ring4",
         ".gmol 0\natom 1 C 0 0 0 2 2 4\natom 2 C 0 0 0 2 1 3\natom 3 C 0 0 0 2 2 4\natom 4 C 0 0 0 2 3 1\n"
         "bond C C 1.5\nangle C C C 90\ndihedral 1 2 3 4 20\npotential C 0.8 3.7 12 0 C\n",
         {{2, 4, 3}, {1, 3, 4}, {2, 4, 1}, {3, 1, 2}}, 15.8740f},
        // A charge site Q counts in no box size: 3 sites at 0.001 per A^3.
        {"water",
         ".gmol 0\natom 1 O 0 0 0 3 2 3 4\natom 2 H 0 0 0 1 1\natom 3 H 0 0 0 1 1\natom 4 Q 0 0 0 1 1\n"
         "bond O H 1.0\nbond O Q 0.15\nangle H O H 104.5\nangle H O Q 52.25\n"
         "potential O 0.65 3.1 16 -0.8 O\npotential H 0 0 2 0.4 H\npotential Q 0 0 0 0 Q\n",
         {{2, 3, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}}, 14.4225f},
        // changelabel: bonds and angles by the drawn label, potentials by the new one.
        {"relabel",
         "4\nt\n  1 C1  *   C1\nbond C1 C1 1.5\nchangelabel C1 C\npotential C 0.8 3.7 12 0 C\n",
         {{2}, {1}}, 12.5992f},
    };
    for (const auto& sc : cases) {
        build_run b;
        write_file(b.dir / (std::string(sc.name) + ".mol"), sc.text);
        b.run(sc.name, "");
        ASSERT_TRUE(b.written) << sc.name << b.printed.str();
        for (std::size_t a = 0; a < sc.partners.size(); ++a)
            EXPECT_EQ(b.partners(static_cast<int>(a + 1)), sc.partners[a]) << sc.name << " atom " << a + 1;
        EXPECT_NEAR(b.cfg.cr.box, sc.box, 1e-3) << sc.name;
        EXPECT_FLOAT_EQ(b.cfg.mr.group_step, 0.0f) << sc.name;
    }
}

TEST(MolBuild, DihedralsAddOnlyWhatTheyCan) {
    // Chain A-B-C-D-E: the cis dihedral 1-2-3-4 gives the shortest 1-4
    // distance; 1-3-4-5 needs the angle A C D, which the file lacks, so it
    // adds nothing and asks nothing.
    build_run b;
    write_file(b.dir / "m.mol",
               ".gmol 0\natom 1 A 0 0 0 1 2\natom 2 B 0 0 0 2 1 3\natom 3 C 0 0 0 2 2 4\n"
               "atom 4 D 0 0 0 2 3 5\natom 5 E 0 0 0 1 4\n"
               "bond A B 1.5\nbond B C 1.4\nbond C D 1.3\nbond D E 1.2\n"
               "angle A B C 110\nangle B C D 120\nangle C D E 130\n"
               "dihedral 1 2 3 4 0\ndihedral 1 3 4 5 60\n"
               "potential A 0 0 1 0 A\npotential B 0 0 1 0 B\npotential C 0 0 1 0 C\n"
               "potential D 0 0 1 0 D\npotential E 0 0 1 0 E\n");
    b.run("m", "");
    ASSERT_TRUE(b.written) << b.printed.str();
    EXPECT_EQ(b.partners(1), (std::vector<int>{2, 3, 4}));
    EXPECT_NEAR(b.distance(1, 4), one_four(1.5, 1.4, 1.3, 110, 120, 0), 2e-5);
    EXPECT_EQ(b.partners(5), (std::vector<int>{4, 3}));
    EXPECT_NE(b.printed.str().find("\n 2 3\n"), std::string::npos);  // dihedral and angle counts
}

TEST(MolBuild, RefusesToWriteOverTheCallersConfiguration) {
    build_run b;
    write_file(b.dir / "butane.mol", butane);
    write_file(b.dir / "butane.ato", "the box being relaxed\n");
    b.run("butane", "1.09\n0 0 2 0 H\n", (b.dir / "butane.ato").string());
    EXPECT_FALSE(b.written);
    EXPECT_NE(b.printed.str().find("is the configuration being worked on"), std::string::npos);
    EXPECT_EQ(read_file(b.dir / "butane.ato"), "the box being relaxed\n");
    EXPECT_EQ(read_file(b.dir / "butane.mol"), butane);
}

TEST(MolBuild, NamesOutsideTheInputFolderAreRefused) {
    for (const char* name : {"../butane", "sub/butane", "butane.MOL"}) {
        build_run b;
        write_file(b.dir / "butane.mol", butane);
        b.run(name, "");
        EXPECT_FALSE(b.written) << name;
        EXPECT_FALSE(std::filesystem::exists(b.dir / "butane.ato")) << name;
    }
}

TEST(MolBuild, RotGroupSearch) {
    // A ring of 250 atoms with one atom hanging off atom 1: each side of a
    // ring bond holds everything else, too many for a group.
    const int n = 251;
    std::vector<std::vector<int>> p(n + 1);
    for (int i = 1; i <= 250; ++i) {
        p[static_cast<std::size_t>(i)].push_back(i == 250 ? 1 : i + 1);
        p[static_cast<std::size_t>(i == 250 ? 1 : i + 1)].push_back(i);
    }
    p[1].push_back(251);
    p[251].push_back(1);
    std::vector<int> ntrue(n + 1);
    for (int i = 1; i <= n; ++i) ntrue[static_cast<std::size_t>(i)] = static_cast<int>(p[static_cast<std::size_t>(i)].size());
    std::ostringstream out;
    bool over = false;
    auto side = get_rotgrp(p, ntrue, 1, 2, over, out);
    EXPECT_TRUE(over);
    EXPECT_EQ(side.size(), 200u);
    EXPECT_EQ(out.str(), "get_rotgrp> Attempt to exceed 200 atoms in rotational group for atom     1\n");
    side = get_rotgrp(p, ntrue, 251, 1, over, std::cout);
    EXPECT_FALSE(over);
    EXPECT_TRUE(side.empty());
    side = get_rotgrp(p, ntrue, 1, 251, over, std::cout);
    EXPECT_TRUE(over);
}

}  // namespace
}  // namespace suite
