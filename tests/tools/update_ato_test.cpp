// Templates copied into the molecules of a configuration: lists, groups and
// potential values, and what follows from new masses.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "config/ato_file.h"
#include "framework/context.h"
#include "tests/config/mc_fixtures.h"
#include "tools/molshake.h"

namespace suite {
namespace {

using testing::fx_box;
using testing::fx_molecule;

TEST(UpdateAto, CopiesTemplatesAndRederivesMassesAndForces) {
    testing::temp_folder dir;
    // The template of "tri": O-H-H bent, with one group, masses 16 and 1.
    fx_box t;
    t.types = {{"O", 0.6, 3.1, 16, -0.8}, {"H", 0, 0, 1, 0.4}};
    t.trailer = {"tri 1.0 0.01"};
    fx_molecule tri;
    tri.atoms = {{"O", 0, 0, 0, {{2, 0.96}, {3, 0.96}}}, {"H", 0.9, 0, 0, {{1, 0.96}, {3, 1.5}}},
                 {"H", -0.3, 0.9, 0, {{1, 0.96}, {2, 1.5}}}};
    tri.groups = {{1, 2, {3}}};
    t.molecules = {tri};
    testing::write_file(dir / "tri.ato", testing::ato_text(t));

    // The box: tri molecules with bare lists and masses 1, around a
    // molecule of another type that keeps its own group, and a tri-labelled
    // molecule of another size.
    fx_box b;
    b.types = {{"O", 0, 0, 1, 0}, {"H", 0, 0, 1, 0}, {"C", 0, 0, 12, 0}};
    b.trailer = {"tri 1.0 0.01", "chain 1.0 0.01"};
    fx_molecule bare = tri;
    for (auto& a : bare.atoms) a.partners = {};
    bare.atoms[0].partners = {{2, 2.0}};
    bare.atoms[1].partners = {{1, 2.0}};
    bare.groups = {};
    fx_molecule chain;
    chain.atoms = {{"C", 0, 0, 0, {{2, 1.5}}}, {"C", 1.5, 0, 0, {{1, 1.5}, {3, 1.5}}}, {"C", 3, 0, 0, {{2, 1.5}}}};
    chain.groups = {{2, 1, {3}}};
    fx_molecule odd = bare;
    odd.atoms.pop_back();
    b.molecules = {bare, chain, bare, odd};
    testing::write_file(dir / "box.ato", testing::ato_text(b));

    // update_ato on the box file, taking it for the configuration `config`;
    // what it printed.
    auto update = [&](configuration& cfg, const std::string& config) {
        std::ostringstream printed;
        console con(std::make_unique<string_line_source>(""), printed);
        run_context ctx(con);
        ctx.hostc[host::termination] = "/";
        ctx.dirs.input = dir.with_separator();
        cfg = testing::load_ato(dir / "box.ato");
        update_ato(ctx, cfg, (dir / config).string());
        return printed.str();
    };
    configuration cfg;
    const std::string printed = update(cfg, "box.ato");
    ASSERT_EQ(cfg.ci.nmoltypes, 2);
    EXPECT_NE(printed.find("\nupdate_ato> tri.ato\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("update_ato> Could not open template file :" + dir.with_separator() + "chain.ato"),
              std::string::npos)
        << printed;

    // Lists of the templated molecules; the odd one keeps its own.
    for (const int first : {1, 7}) {
        ASSERT_EQ(cfg.mi.npartners[first + 1], 2);
        EXPECT_EQ(cfg.mi.partner(first + 1, 2), first + 2);
        EXPECT_FLOAT_EQ(cfg.mr.partner_distance(first + 1, 2), 1.5f);
    }
    EXPECT_EQ(cfg.mi.npartners[11], 1);
    EXPECT_FLOAT_EQ(cfg.mr.partner_distance(11, 1), 2.0f);

    // Groups in molecule order: tri's, the chain's own, tri's again.
    ASSERT_EQ(cfg.mi.ngroups, 3);
    const int want[3][4] = {{1, 1, 2, 3}, {2, 5, 4, 6}, {3, 7, 8, 9}};  // molecule, axis 1, axis 2, member
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(cfg.mi.group_molecule[g], want[g - 1][0]) << g;
        EXPECT_EQ(cfg.mi.group_axis1[g], want[g - 1][1]) << g;
        EXPECT_EQ(cfg.mi.group_axis2[g], want[g - 1][2]) << g;
        ASSERT_EQ(cfg.mi.group_size[g], 1) << g;
        EXPECT_EQ(cfg.mi.group_member(g, 1), want[g - 1][3]) << g;
    }
    EXPECT_EQ(cfg.ci.mol_ngroups[1], 1);
    EXPECT_EQ(cfg.ci.mol_ngroups[4], 0);

    // The template's potentials, and the masses and force factors from them.
    EXPECT_FLOAT_EQ(cfg.mr.type_mass[1], 16.0f);
    EXPECT_FLOAT_EQ(cfg.mr.type_charge[1], -0.8f);
    EXPECT_FLOAT_EQ(cfg.cr.mol_mass[1], 18.0f);
    EXPECT_FLOAT_EQ(cfg.cr.mol_mass[4], 17.0f);
    const int oh = cfg.mi.pairmap[1][2];
    EXPECT_NEAR(cfg.mr.bond_force[oh], 0.008314 * 300 * 65 * std::sqrt(16.0 / 17.0), 1e-3);

    // The configuration itself is never read as a template.
    configuration same;
    EXPECT_NE(update(same, "tri.ato").find("tri.ato is the configuration being worked on - its molecules keep their lists"),
              std::string::npos);
    EXPECT_FLOAT_EQ(same.mr.type_mass[1], 1.0f);
}

}  // namespace
}  // namespace suite
