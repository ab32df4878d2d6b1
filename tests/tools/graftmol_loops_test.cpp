// graftmol's docking loop with the cell list and the hashed group scan
// against the plain loops over every target atom and every pair of groups:
// many grafts, many placements refused for overlap, and the same
// configuration and console lines from both.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/tools/ato_fixtures.h"
#include "tests/tools/tool_runs.h"
#include "tools/graftmol.h"

namespace suite::testing {
namespace {

struct graft_case {
    const char* name;
    fx_config target;
    graft_labels labels;
    int copies;
    float min_angle, max_angle;
};

// Ethanes on a grid in a box that leaves little room between them, so that
// copies meet the neighbours' atoms, also across the periodic boundary.
fx_config crowded_ethanes(double hydrogen_epsilon) {
    fx_config c;
    c.box = 13.5;
    const double step = c.box / 3;
    for (int i = 0; i < 27; ++i)
        c.molecules.push_back(ethane({(i % 3) * step - 5.9, (i / 3 % 3) * step - 6.4, (i / 9) * step - 4.1}));
    c.types = carbon_hydrogen();
    c.types[1].epsilon = hydrogen_epsilon;
    c.types[1].sigma = 0.8;
    c.names = {"ethane"};
    return c;
}

fx_config lone_ethane() {
    fx_config c;
    c.molecules = {ethane({0.3, 0.7, -1.1})};
    c.types = carbon_hydrogen();
    c.names = {"ethane"};
    return c;
}

struct grafted {
    int grafts = 0;
    std::string console, file;
};

grafted graft(const tool_folder& f, const graft_case& k, const molecule_template& copy, bool plain) {
    loaded target = load_ato(f / "target.ato");
    EXPECT_EQ(target.status, 0);
    graft_settings s;
    s.labels = k.labels;
    s.copies = k.copies;
    s.min_angle = k.min_angle;
    s.max_angle = k.max_angle;
    s.plain_loops = plain;
    std::ostringstream console;
    grafted g;
    g.grafts = graft_copies(target.cfg, copy, s, console).grafts;
    g.console = console.str();
    std::ostringstream ignored;
    EXPECT_TRUE(moloutc(target.cfg, ignored, (f / "out.ato").string()));
    g.file = read_file(f / "out.ato");
    return g;
}

TEST(GraftmolLoops, CellListAndPlainLoopsGraftAlike) {
    const graft_labels on_hydrogens{"H  ", "C  ", "0  ", "C  ", "H  ", "0  "};
    const graft_labels with_dihedral{"H  ", "C  ", "H  ", "C  ", "H  ", "C  "};
    const graft_case cases[] = {
        {"methane on a growing ethane", lone_ethane(), on_hydrogens, 150, 0, 0},
        {"crowded ethanes, dihedral", crowded_ethanes(0.0), with_dihedral, 60, 30, 120},
        {"crowded ethanes, hydrogens that overlap", crowded_ethanes(0.1), on_hydrogens, 60, 0, 0},
    };
    for (const graft_case& k : cases) {
        SCOPED_TRACE(k.name);
        tool_folder f;
        fx_config dock;
        dock.molecules = {methane({1, 2, 3})};
        dock.types = k.target.types;
        dock.names = {"methane"};
        f.put("methane.ato", dock.text());
        f.put("target.ato", k.target.text());
        const loaded d = load_ato(f / "methane.ato");
        ASSERT_EQ(d.status, 0);
        const molecule_template copy = take_template(d.cfg, 1);

        const grafted fast = graft(f, k, copy, false);
        const grafted plain = graft(f, k, copy, true);
        // The case tries many placements and refuses many of them.
        EXPECT_GE(fast.grafts, 20);
        EXPECT_GE(count_of(plain.console, "test_overlap>"), 50u);
        EXPECT_EQ(fast.grafts, plain.grafts);
        EXPECT_TRUE(fast.console == plain.console) << "the console lines differ";
        EXPECT_TRUE(fast.file == plain.file) << "the configurations differ";
    }
}

}  // namespace
}  // namespace suite::testing
