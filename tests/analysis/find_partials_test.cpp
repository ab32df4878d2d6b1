#include <gtest/gtest.h>

#include <sstream>

#include "analysis/find_partials.h"
#include "framework/averages.h"
#include "framework/stop.h"
#include "framework/words.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// A box of edge 10 Å with two molecules: molecule 1 one C atom at
// (0.1, 0.1, 0.1); molecule 2 a C atom at (0.25, 0.1, 0.1) and an H atom 0.2
// further along y.  The C-C distance is 0.15 box (1.5 Å), the intermolecular
// C-H distance 0.25 box (2.5 Å); the H and C of molecule 2 do not count.
struct two_molecules {
    box_atoms atoms;
    two_molecules() {
        atoms.ntypes = 2;
        atoms.box = 10.0f;
        atoms.type = {1, 1, 2};
        atoms.molecule = {0, 1, 1};
        atoms.x = {0.1f, 0.25f, 0.25f};
        atoms.y = {0.1f, 0.1f, 0.1f + 0.2f};
        atoms.z = {0.1f, 0.1f, 0.1f};
    }
    const box_atoms& view() const { return atoms; }
};

TEST(FindPartials, PairListTitlesAndGrid) {
    partials_i pi;
    partials_c pc;
    partials_r pr;
    const std::vector<std::string> labels = {"C", "HW "};
    partials_pairs(pi, pc, 2, labels);
    EXPECT_EQ(pi.ndist, 3);
    EXPECT_EQ(pi.type1, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(pi.type2, (std::vector<int>{1, 2, 2}));
    partials_titles(pi, pc);
    EXPECT_EQ(pc.xtitle, "r");
    EXPECT_EQ(pc.titles, (std::vector<std::string>{"   C-C", "   C-HW", "   HW-HW"}));

    pi.nz = 4;
    partials_grid(pi, pr, 8.0f);
    EXPECT_EQ(pr.dr, 0.125f);
    // Bin centres (k dr - dr/2) box: 0.5, 1.5, 2.5, 3.5 Å.
    EXPECT_EQ(std::vector<float>(pr.r.begin(), pr.r.begin() + 4), (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(pr.hist.size(), 3u * 1000u);

    // Forty types give the 820 pairs the program holds; a 41st type (beyond
    // the configuration's capacity) would stop the list at 820, at (33,36).
    const std::vector<std::string> many(41, "X");
    partials_pairs(pi, pc, 40, many);
    EXPECT_EQ(pi.ndist, 820);
    EXPECT_EQ(std::pair(pi.type1.back(), pi.type2.back()), std::pair(40, 40));
    partials_pairs(pi, pc, 41, many);
    EXPECT_EQ(pi.ndist, 820);
    EXPECT_EQ(std::pair(pi.type1.back(), pi.type2.back()), std::pair(33, 36));
}

TEST(FindPartials, RefusesRValuesBeyondTheArraysBeforeAnythingIsWritten) {
    for (int nz : {1001, 0, -5}) {
        partials_i pi;
        partials_r pr;
        pi.nz = nz;
        try {
            partials_grid(pi, pr, 10.0f);
            ADD_FAILURE() << nz;
        } catch (const program_stop& s) {
            EXPECT_EQ(std::string(s.what()), "partials> nz = " + std::to_string(nz) +
                                                 ": the number of r values must be 1 to 1000; nothing written");
        }
    }
}

TEST(FindPartials, NormalisesByShellVolumeAndDensity) {
    const two_molecules box;
    partials_i pi;
    partials_c pc;
    partials_r pr;
    partials_pairs(pi, pc, 2, std::vector<std::string>{"C", "H"});
    pi.nz = 5;  // dr 0.1 box; bin edges 1, 2, 3, 4, 5 Å
    partials_grid(pi, pr, 10.0f);
    std::ostringstream out;
    find_partials(out, pi, pr, box.view(), 2);
    EXPECT_EQ(lines_of(out.str()), (std::vector<std::string>{
                                        "     1  0.200000E+01  0.200000E+01  0.400000E-02",
                                        "     2  0.200000E+01  0.100000E+01  0.200000E-02",
                                        "     3  0.100000E+01  0.100000E+01  0.100000E-02"}));
    // C-C: 2 counts (both orders) in the shell 1-2 Å, density 4/1000:
    // 2 / ((8 - 1) * 0.004 * 4.1887903) = 17.052315.
    // C-H: 1 count in the shell 2-3 Å, density 2/1000:
    // 1 / ((27 - 8) * 0.002 * 4.1887903) = 6.2824318.
    std::vector<float> expected(3 * 5, 0.0f);
    expected[1] = 17.052315f;
    expected[5 + 2] = 6.2824318f;
    for (int k = 0; k < 3; ++k) {
        for (int b = 0; b < 5; ++b) {
            EXPECT_NEAR(pr.hist[static_cast<std::size_t>(k * 1000 + b)], expected[static_cast<std::size_t>(k * 5 + b)],
                        2e-6 * 17.05)
                << k << ' ' << b;
        }
    }
}

TEST(FindPartials, RefusesAConfigurationItCannotMeasure) {
    partials_i pi;
    partials_c pc;
    partials_r pr;
    partials_pairs(pi, pc, 2, std::vector<std::string>{"C", "H"});
    pi.nz = 5;
    partials_grid(pi, pr, 10.0f);
    two_molecules no_box, bad_type;
    no_box.atoms.box = 0.0f;
    bad_type.atoms.type[2] = 3;
    const std::vector<std::pair<box_atoms, std::string>> cases = {
        {no_box.view(), "find_partials> The box edge 0.0 is not a positive length"},
        {bad_type.view(), "find_partials> Atom 3 has type 3, beyond the configuration's 2 types"},
    };
    for (const auto& [atoms, message] : cases) {
        std::ostringstream out;
        try {
            find_partials(out, pi, pr, atoms, 1);
            ADD_FAILURE() << message;
        } catch (const program_stop& s) {
            EXPECT_EQ(std::string(s.what()), message);
        }
    }
}

// The road of a run after the configuration is loaded, as run_partials will
// drive it: the column file of g(r) named after the input file.
TEST(FindPartials, FeedsTheRunningAverages) {
    temp_folder dir;
    const two_molecules box;
    partials_i pi;
    partials_c pc;
    partials_r pr;
    partials_pairs(pi, pc, 2, std::vector<std::string>{"C", "H"});
    pi.nz = 5;
    pi.nsumt = 0;
    partials_grid(pi, pr, 10.0f);
    std::ostringstream out;
    find_partials(out, pi, pr, box.view());
    partials_titles(pi, pc);
    wrcom wr;
    wrcomc wc;
    outgofz(out, wr, wc, (dir / "water.PARTIALS.dat").string(), 'g', pi.nz, pi.ndist, pi.nsumt, pr.r,
            pr.hist, pr.avg, pr.err, pc.xtitle, pc.titles, partials_max_points);
    EXPECT_EQ(pi.nsumt, 1);
    const auto lines = lines_of(read_file(dir / "water.PARTIALS.g01"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "# " + pad("r", 14) + " " + pad("   C-C", 29) + " " + pad("   C-H", 29) + " " +
                            pad("   H-H", 29));
    EXPECT_EQ(lines[2].substr(0, 30), "  0.1500000E+01  0.1705231E+02");
}

}  // namespace
}  // namespace suite
