// The atoms of a loaded configuration as the analysis workers take them.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "analysis/analysis_run.h"
#include "config/ato_file.h"
#include "config/geometry.h"
#include "framework/stop.h"
#include "tests/analysis/program_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

// Molecule 1: C at (1,1,1); molecule 2: C at (2.5,1,1) with H 2 Å further along y.
configuration loaded(const temp_folder& dir) {
    // The box edge is 10 Å, so the second C sits at x = 2.5 Å, 0.25 box units, and its H at y = 1
    // + 2 = 3 Å, 0.3 box units.
    write_file(dir / "box.ato",
               ato_text(10.0, {single_atom("C", 1, 1, 1), {2.5, 1, 1, {{"C", 0, 0, 0, {2}}, {"H", 0, 2, 0, {1}}}}}));
    configuration cfg;
    config_summary summary;
    std::ostringstream out;
    EXPECT_EQ(minitc(cfg, out, (dir / "box.ato").string(), summary), 0);
    normalise_coordinates(cfg);
    return cfg;
}

TEST(BoxAtoms, PositionsMoleculesAndPartnersInBoxUnits) {
    temp_folder dir;
    const configuration cfg = loaded(dir);
    const box_atoms a = atoms_in_box_units(cfg, "test");
    ASSERT_EQ(a.natoms(), 3);
    ASSERT_EQ(a.nmol(), 2);
    // Molecule indices come out counted from 0, while types keep their numbers from 1: C is type 1
    // and H type 2.
    EXPECT_EQ(a.type, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(a.molecule, (std::vector<int>{0, 1, 1}));
    EXPECT_FLOAT_EQ(a.x[1], 0.25f);
    EXPECT_FLOAT_EQ(a.y[2], 0.3f);
    EXPECT_EQ(a.first, (std::vector<int>{0, 1}));
    EXPECT_EQ(a.count, (std::vector<int>{1, 2}));
    // partner_start holds one more offset than there are atoms: atom 0 lists nothing, and atoms 1
    // and 2 each list one partner, the other.
    EXPECT_EQ(a.partner_start, (std::vector<int>{0, 0, 1, 2}));
}

TEST(BoxAtoms, RefusesWhatCannotBeMeasured) {
    temp_folder dir;
    configuration empty;
    configuration bad_molecule = loaded(dir);
    // The configuration's arrays are indexed from 1 here, so atom 3 is the H, put into a molecule
    // that does not exist.
    bad_molecule.mi.atom_molecule[3] = 3;
    configuration bad_position = loaded(dir);
    bad_position.mr.x[1] = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<const configuration*, std::string>> cases = {
        {&empty, "test> No configuration to measure (0 atoms, box edge 0.0): check fnameato; nothing written"},
        {&bad_molecule, "test> Atom 3 has type 2 and molecule 3, beyond the configuration's 2 types and 2 molecules"},
        {&bad_position, "test> Atom 1 has a position that is not a finite number"},
    };
    // Each broken configuration must throw program_stop with exactly its message; a normal return
    // fails the test under that message.
    for (const auto& [cfg, message] : cases) {
        try {
            atoms_in_box_units(*cfg, "test");
            ADD_FAILURE() << message;
        } catch (const program_stop& s) {
            EXPECT_EQ(std::string(s.what()), message);
        }
    }
}

}  // namespace
}  // namespace suite
