// clusters as a user runs it: the program started in a folder with its input
// file and configuration; hand-worked clusters, running averages over three
// runs, and the capacities refused before any file is touched.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "framework/words.h"
#include "tests/analysis/program_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

std::string input_file(const std::string& name, int nsize, int nsumt, const std::string& rows) {
    return name + "               Title of this file\nfnameato    box.ato\nnsize       " + std::to_string(nsize) +
           "\nnsumt       " + std::to_string(nsumt) + "\n" + rows + "q\n";
}

std::string one_row(const std::string& a1, const std::string& a2, double rmin, double rmax) {
    std::ostringstream s;
    s << "ndist       1\n\ncluster   1\n\natom1       " << a1 << "\natom2       " << a2 << "\nrmin        " << rmin
      << "\nrmax        " << rmax << '\n';
    return s.str();
}

run_result run_clusters(const temp_folder& dir, const std::string& name) {
    return run_program(program_path("clusters"), {dir.with_separator(), "clusters", name}, "", dir.path());
}

// What one run without accumulation on `config` (bonds O-O within rmin to
// rmax) printed and wrote: its column file and its input file.
struct one_run {
    std::string output, input;
    std::vector<std::vector<double>> rows;
};

one_run run_once(const std::string& config, int nsize, double rmin, double rmax) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", config);
    write_file(dir / "c.CLUSTERS.dat", input_file("c.CLUSTERS", nsize, -1, one_row("O", "O", rmin, rmax)));
    const run_result r = run_clusters(dir, "c");
    EXPECT_EQ(r.status, 0) << r.output;
    one_run got{r.output, read_file(dir / "c.CLUSTERS.dat"), {}};
    if (std::filesystem::exists(dir / "c.CLUSTERS.n01")) got.rows = column_rows(read_file(dir / "c.CLUSTERS.n01"));
    return got;
}

// Box 10 A of one-atom molecules O, bonds O-O within 1.5 to 2.5 A:
// a chain of five 2 A apart along x that closes across the box (span 0.8 of
// the box, at least 1 - 2.5/10: it percolates), a pair, and a lone molecule.
std::string chain_pair_and_lone() {
    std::vector<fixture_molecule> m;
    for (const double x : {0.5, 2.5, 4.5, 6.5, 8.5}) m.push_back(single_atom("O", x, 0.5, 0.5));
    m.push_back(single_atom("O", 0.5, 5.0, 0.5));
    m.push_back(single_atom("O", 2.5, 5.0, 0.5));
    m.push_back(single_atom("O", 5.0, 5.0, 5.0));
    return ato_text(10.0, m);
}

// The same eight molecules 5 A apart on a cube: eight clusters of one.
std::string eight_apart() {
    std::vector<fixture_molecule> m;
    for (int i = 0; i < 8; ++i) m.push_back(single_atom("O", 5.0 * (i & 1), 5.0 * ((i >> 1) & 1), 5.0 * (i >> 2)));
    return ato_text(10.0, m);
}

void expect_near(double got, double want) { EXPECT_NEAR(got, want, 2e-6 * std::max(1.0, std::fabs(want))); }

TEST(ClustersProgram, ThreeRunsFoldSizesAndPercolationIntoTheHandWorkedAverages) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "c.CLUSTERS.dat", input_file("c.CLUSTERS", 7, 0, one_row("O", "O", 1.5, 2.5)));
    const std::string configurations[3] = {chain_pair_and_lone(), eight_apart(), chain_pair_and_lone()};
    // After each run the fraction of molecules in clusters of two or more,
    // from the averages of bins x = 1, 2 and 5: 7/8, then with the averages
    // of the eight lone molecules 7/11, then 14/19.
    const char* fractions[3] = {"0.87500", "0.63636", "0.73684"};
    std::vector<run_result> runs;
    for (int r = 0; r < 3; ++r) {
        write_file(dir / "box.ato", configurations[r]);
        runs.push_back(run_clusters(dir, "c"));
        ASSERT_EQ(runs.back().status, 0) << runs.back().output;
        const std::string input = read_file(dir / "c.CLUSTERS.dat");
        EXPECT_NE(input.find("\nnsumt       " + std::to_string(r + 1) + "  "), std::string::npos) << input;
        const std::string tail = std::string("q\n\nCluster   1: fraction containing 2 or more molecules   ") +
                                 fractions[r] + "\n";
        ASSERT_GE(input.size(), tail.size());
        EXPECT_EQ(input.substr(input.size() - tail.size()), tail);
    }

    // Run 1: clusters of 5, 2 and 1; the five percolate: 5 of 8 molecules.
    const std::string& first = runs[0].output;
    EXPECT_NE(first.find("\n 1 1 1 1.5 2.5\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\n 7 1\n"), std::string::npos);
    EXPECT_NE(first.find("\n 3 8\n 3\n\nFor cluster  1 there are     3 clusters of average size =  0.26667E+01 "
                         "molecules\n\nClusters> For cluster  1 fraction of molecules which percolate is    0.62500\n"),
              std::string::npos)
        << first;
    EXPECT_NE(runs[1].output.find("For cluster  1 there are     8 clusters of average size =  0.10000E+01 molecules"),
              std::string::npos);

    // Bins (abscissa 0..6): percolating fraction 0.625, 0, 0.625; shares of
    // sizes 1, 2 and 5: 1/3, 1, 1/3 and 1/3, 0, 1/3.  Averages of three and
    // their spreads (root of the mean square less the square of the mean).
    const std::string set = read_file(dir / "c.CLUSTERS.n01");
    EXPECT_EQ(set.substr(0, set.find('\n')), "# " + pad("Cluster_size", 14) + " " + pad("   O-O", 29));
    const auto rows = column_rows(set);
    ASSERT_EQ(rows.size(), 7u);
    const double want[7][2] = {{1.25 / 3, std::sqrt(2 * 0.625 * 0.625 / 3 - (1.25 / 3) * (1.25 / 3))},
                               {5.0 / 9, std::sqrt(8.0) / 9},
                               {2.0 / 9, std::sqrt(2.0) / 9},
                               {0, 0},
                               {0, 0},
                               {2.0 / 9, std::sqrt(2.0) / 9},
                               {0, 0}};
    for (std::size_t b = 0; b < 7; ++b) {
        ASSERT_EQ(rows[b].size(), 3u);
        expect_near(rows[b][0], static_cast<double>(b));
        expect_near(rows[b][1], want[b][0]);
        expect_near(rows[b][2], want[b][1]);
    }
}

TEST(ClustersProgram, AChainNumberedFromBothEndsIsOneCluster) {
    // Seven one-atom molecules 2 A apart along a line; along the line they are
    // molecules 1, 4, 7, 3, 6, 2, 5.  Joining labels molecule by molecule
    // until the count of labels stops changing would stop at two labels
    // (molecules 5 apart from the rest); the chain is one cluster of seven.
    const int order[7] = {1, 4, 7, 3, 6, 2, 5};
    std::vector<fixture_molecule> m(7);
    for (int k = 0; k < 7; ++k) m[static_cast<std::size_t>(order[k] - 1)] = single_atom("O", 1.0 + 2.0 * k, 1.0, 1.0);
    const one_run r = run_once(ato_text(30.0, m), 10, 1.5, 2.5);
    EXPECT_NE(r.output.find("\n 1 7\n 1\n\nFor cluster  1 there are     1 clusters of average size =  0.70000E+01 "
                            "molecules\n"),
              std::string::npos)
        << r.output;
    ASSERT_EQ(r.rows.size(), 10u);
    for (std::size_t b = 0; b < 10; ++b) EXPECT_EQ(r.rows[b][1], b == 7 ? 1.0 : 0.0) << b;
    EXPECT_NE(r.input.find("\nnsumt       -1  "), std::string::npos);
    EXPECT_NE(r.input.find("q\n\nCluster   1: fraction containing 2 or more molecules   1.00000\n"), std::string::npos);
}

TEST(ClustersProgram, APairAcrossTheBoundaryIsOneClusterThatDoesNotPercolate) {
    // Box 10 A: two molecules at x = -4.5 and 4.5 A, 1 A apart through the
    // face of the box (9 A apart inside it), and a lone one at the centre.
    const one_run r = run_once(ato_text(10.0, {single_atom("O", -4.5, 2.0, 3.0), single_atom("O", 4.5, 2.0, 3.0),
                                               single_atom("O", 0.0, 0.0, 0.0)}),
                               4, 0.5, 1.5);
    EXPECT_NE(r.output.find("\nFor cluster  1 there are     2 clusters of average size =  0.15000E+01 molecules\n"
                            "\nClusters> For cluster  1 fraction of molecules which percolate is    0.00000\n"),
              std::string::npos)
        << r.output;
    ASSERT_EQ(r.rows.size(), 4u);
    // Abscissa 0: the percolating fraction; 1 and 2: the shares of clusters
    // of one and of two molecules.
    const double want[4] = {0, 0.5, 0.5, 0};
    for (std::size_t b = 0; b < 4; ++b) EXPECT_EQ(r.rows[b][1], want[b]) << b;
}

TEST(ClustersProgram, RefusesWhatDoesNotFitBeforeTouchingAnyFile) {
    // A molecule of one A atom with 31 B atoms of a second molecule 2 A away.
    std::vector<fixture_molecule> crowd = {single_atom("A", 1, 1, 1), {3, 1, 1, {}}};
    for (int i = 0; i < 31; ++i) crowd[1].atoms.push_back({"B", 0, 0, 0, {}});
    std::string rows31 = "ndist       31\n";
    for (int k = 1; k <= 31; ++k)
        rows31 += "\ncluster " + std::to_string(k) + "\n\natom1       O\natom2       O\nrmin 1.5\nrmax 2.5\n";
    struct refusal {
        std::string config, input, message;
    };
    const refusal cases[] = {
        {chain_pair_and_lone(), input_file("r", 1001, 0, one_row("O", "O", 1.5, 2.5)),
         "clusters> nsize = 1001 must lie within 1 to 1000: nothing written"},
        {chain_pair_and_lone(), input_file("r", 0, 0, one_row("O", "O", 1.5, 2.5)),
         "clusters> nsize = 0 must lie within 1 to 1000"},
        {chain_pair_and_lone(), input_file("r", 7, 0, rows31),
         "clusters> The input file holds 31 rows; at most 30 are taken: nothing written"},
        {ato_text(20.0, crowd), input_file("r", 7, 0, one_row("A", "B", 1.5, 2.5)),
         "clusters> Molecule 1 has 31 bonds of cluster definition 1"},
        {"", input_file("r", 7, 0, one_row("O", "O", 1.5, 2.5)), "clusters> No configuration to measure"},
    };
    for (const refusal& c : cases) {
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        if (!c.config.empty()) write_file(dir / "box.ato", c.config);
        write_file(dir / "r.CLUSTERS.dat", c.input);
        const auto r = run_clusters(dir, "r");
        EXPECT_NE(r.status, 0) << c.message;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(read_file(dir / "r.CLUSTERS.dat"), c.input);
        EXPECT_FALSE(std::filesystem::exists(dir / "r.CLUSTERS.n01"));
    }
}

}  // namespace
}  // namespace suite
