// lobemap's assembly of molecules from atoms: the cell-list search finds
// exactly what the plain scan finds, groups across the box boundary come out
// as inside it, slots of one type are filled in order, and the capacity.
#include <gtest/gtest.h>

#include "analysis/lobemap_assembly.h"
#include "framework/stop.h"
#include "tests/analysis/box_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

void expect_same(const std::vector<assembled_molecule>& a, const std::vector<assembled_molecule>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t m = 0; m < a.size(); ++m) {
        EXPECT_EQ(a[m].kind, b[m].kind) << m;
        EXPECT_EQ(a[m].atoms, b[m].atoms) << m;
        EXPECT_EQ(a[m].offsets, b[m].offsets) << m;
    }
}

TEST(LobemapAssembly, CellListFindsWhatThePlainScanFinds) {
    const box_atoms atoms = random_box(5, 1200, 3, 20.0f, 0.03f);
    const std::vector<assembly_definition> defs = {
        {{1, 2, 3}, {0.03f, 0.035f, 0.04f}, 0.3f},
        {{2, 2}, {0.02f}, 0.5f},
        {{3}, {}, 0.1f},
    };
    const auto plain = assemble_molecules(atoms, defs, assembly_search::plain);
    const auto cells = assemble_molecules(atoms, defs, assembly_search::cells);
    expect_same(cells, plain);
    int kinds[4] = {0, 0, 0, 0};
    for (const auto& m : plain) ++kinds[m.kind];
    EXPECT_GT(kinds[1], 20);
    EXPECT_GT(kinds[2], 20);
    EXPECT_GT(kinds[3], 20);
}

TEST(LobemapAssembly, GroupsAcrossTheBoundaryAndSlotsOfOneType) {
    // Origin type 1, two slots of type 2 at 0.1 and 0.2: the first atom of
    // type 2 (0.2 away) fails the first window and takes the second slot.
    const std::vector<assembly_definition> def = {{{1, 2, 2}, {0.1f, 0.2f, 0.2236f}, 0.05f}};
    auto group_at = [](float x, float y, float z) {
        box_builder b(10.0f, 2);
        b.molecule(x, y, z).atom(1, 0, 0, 0).atom(2, 0, 0.2f, 0).atom(2, 0, 0, -0.1f);
        return b.atoms();
    };
    const auto inside = assemble_molecules(group_at(0.5f, 0.5f, 0.5f), def, assembly_search::cells);
    const auto across = assemble_molecules(group_at(0.5f, 0.95f, 0.05f), def, assembly_search::cells);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].atoms, (std::vector<int>{0, 2, 1}));
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0].atoms, inside[0].atoms);
    for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(across[0].offsets[s][c], inside[0].offsets[s][c], 1e-6);
    }
    // Nothing is found when the two slots must lie 0.1 apart (they are 0.22).
    const std::vector<assembly_definition> strict = {{{1, 2, 2}, {0.1f, 0.2f, 0.1f}, 0.05f}};
    EXPECT_TRUE(assemble_molecules(group_at(0.5f, 0.5f, 0.5f), strict, assembly_search::plain).empty());
}

TEST(LobemapAssembly, MoreMoleculesThanTheProgramHoldsStopIt) {
    box_builder b(10.0f, 1);
    for (int m = 0; m < 4; ++m) b.molecule(0.2f * m, 0.1f, 0.1f).atom(1, 0, 0, 0);
    const std::vector<assembly_definition> def = {{{1}, {}, 0.1f}};
    EXPECT_EQ(assemble_molecules(b.atoms(), def, assembly_search::cells, 4).size(), 4u);
    EXPECT_THROW(assemble_molecules(b.atoms(), def, assembly_search::cells, 3), program_stop);
}

}  // namespace
}  // namespace suite
