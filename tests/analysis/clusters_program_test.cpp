// clusters as a user runs it: the program started in a folder with its input
// file and configuration; hand-worked clusters, running averages over three
// runs, boxes of many bonds a molecule against clusters found by scipy, and
// the capacities refused before any file is touched.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <random>

#include "framework/words.h"
#include "tests/analysis/program_fixtures.h"
#include "tests/support/python_oracle.h"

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

// The clusters of a box found independently: scipy's connected components of
// the molecules joined by the atom pairs of labels a1 and a2 whose
// minimum-image distance lies within rmin to rmax.  Input: the box edge,
// rmin, rmax, nsize, then per atom its molecule, whether it is of label a1,
// whether of a2, and its place in the box (A), then per molecule its centre.
// Prints the cluster count, the most atom pairs bonding one molecule, the
// smallest distance of any candidate pair or cluster span from the edge of
// its window, and the nsize rows of the .n01 column: the fraction of the
// molecules in percolating clusters (a span of the centres, about the
// cluster's first molecule, of at least 1 - rmax/edge along an axis), then
// the share of clusters of 1, 2, ... molecules, the last row also the larger.
const char* const cluster_count_script = R"(
import sys
import numpy as np
from scipy.sparse import coo_matrix
from scipy.sparse.csgraph import connected_components
w = sys.stdin.read().split()
box, rmin, rmax, nsize, natoms = float(w[0]), float(w[1]), float(w[2]), int(w[3]), int(w[4])
a = np.array(w[5:5 + 6 * natoms], dtype=float).reshape(natoms, 6)
mol, is1, is2, pos = a[:, 0].astype(int), a[:, 1] > 0, a[:, 2] > 0, a[:, 3:] / box
nmol = mol.max() + 1
centre = np.array(w[5 + 6 * natoms:], dtype=float).reshape(nmol, 3) / box
d = pos[:, None, :] - pos[None, :, :]
d -= np.round(d)
r = np.sqrt((d * d).sum(axis=2)) * box
candidate = ((is1[:, None] & is2[None, :]) | (is2[:, None] & is1[None, :])) & (mol[:, None] != mol[None, :])
candidate &= np.triu(np.ones_like(candidate), 1).astype(bool)
bonded = candidate & (r >= rmin) & (r <= rmax)
i, j = np.nonzero(bonded)
pairs = np.bincount(mol[i], minlength=nmol) + np.bincount(mol[j], minlength=nmol)
ci, cj = np.nonzero(candidate)
taking = np.zeros(nmol, bool)
taking[mol[ci]] = taking[mol[cj]] = True
graph = coo_matrix((np.ones(len(i)), (mol[i], mol[j])), shape=(nmol, nmol))
_, label = connected_components(graph, directed=False)
margin = np.abs(np.concatenate([r[candidate] - rmin, r[candidate] - rmax])).min()
threshold = 1 - rmax / box
sizes, percolating = [], 0
for c in np.unique(label[taking]):
    members = np.nonzero((label == c) & taking)[0]
    off = centre[members] - centre[members[0]]
    off -= np.round(off)
    span = np.maximum(off.max(axis=0), 0) - np.minimum(off.min(axis=0), 0)
    margin = min(margin, np.abs(span - threshold).min() * box)
    percolating += len(members) if (span >= threshold).any() else 0
    sizes.append(len(members))
column = np.zeros(nsize)
column[0] = percolating / taking.sum()
for s in sizes:
    column[min(s, nsize - 1)] += 1 / len(sizes)
print(len(sizes), pairs.max(), margin, *column)
)";

// A box of `n` CCl4-like molecules, C in the middle and four Cl 1.77 A from
// it at the corners of a tetrahedron, with centres and orientations drawn
// from a fixed sequence: uniform in the box, and three Euler angles.
std::vector<fixture_molecule> tetrahedra(int n, double box) {
    std::mt19937 draw(4);
    const auto uniform = [&draw] { return static_cast<double>(draw()) / 4294967296.0; };
    const double pi = std::acos(-1.0);
    const double arm = 1.77 / std::sqrt(3.0);
    const double corners[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    std::vector<fixture_molecule> m;
    for (int k = 0; k < n; ++k) {
        fixture_molecule t{box * uniform(), box * uniform(), box * uniform(), {{"C", 0, 0, 0, {}}}};
        const double a = 2 * pi * uniform(), b = std::acos(2 * uniform() - 1), c = 2 * pi * uniform();
        // Rz(a) Ry(b) Rz(c)
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                     sc = std::sin(c);
        const double rot[3][3] = {{ca * cb * cc - sa * sc, -ca * cb * sc - sa * cc, ca * sb},
                                  {sa * cb * cc + ca * sc, -sa * cb * sc + ca * cc, sa * sb},
                                  {-sb * cc, sb * sc, cb}};
        for (const auto& v : corners) {
            double p[3];
            for (int i = 0; i < 3; ++i) p[i] = arm * (rot[i][0] * v[0] + rot[i][1] * v[1] + rot[i][2] * v[2]);
            t.atoms.push_back({"Cl", p[0], p[1], p[2], {}});
        }
        m.push_back(t);
    }
    return m;
}

// The oracle's input for `molecules` in a box of edge `box`.
std::string cluster_count_input(double box, double rmin, double rmax, int nsize,
                                const std::vector<fixture_molecule>& molecules, const std::string& a1,
                                const std::string& a2) {
    std::ostringstream s;
    s.precision(17);
    int natoms = 0;
    for (const auto& m : molecules) natoms += static_cast<int>(m.atoms.size());
    s << box << ' ' << rmin << ' ' << rmax << ' ' << nsize << ' ' << natoms << '\n';
    for (std::size_t k = 0; k < molecules.size(); ++k) {
        for (const fixture_atom& a : molecules[k].atoms)
            s << k << ' ' << (a.label == a1) << ' ' << (a.label == a2) << ' ' << molecules[k].cx + a.x << ' '
              << molecules[k].cy + a.y << ' ' << molecules[k].cz + a.z << '\n';
    }
    for (const auto& m : molecules) s << m.cx << ' ' << m.cy << ' ' << m.cz << '\n';
    return s.str();
}

TEST(ClustersProgram, MoleculesBondedByMoreThanThirtyAtomPairsGiveTheClustersScipyFinds) {
    struct box_case {
        std::string what;
        double box;
        std::vector<fixture_molecule> molecules;
        std::string a1, a2;
        double rmin, rmax;
        int nsize;
    };
    // An A atom with 31 B atoms of one molecule 2 A away, and 31 one-atom B
    // molecules 2 A away around it (on a spiral over the sphere); a lone A.
    std::vector<fixture_molecule> star = {single_atom("A", 1, 1, 1), {-1, 1, 1, {}}, single_atom("A", 10, 10, 10)};
    for (int i = 0; i < 31; ++i) {
        star[1].atoms.push_back({"B", 0, 0, 0, {}});
        const double z = 1 - (2 * i + 1) / 31.0, rho = std::sqrt(1 - z * z), phi = 2.39996 * i;
        star.push_back(single_atom("B", 1 + 2 * rho * std::cos(phi), 1 + 2 * rho * std::sin(phi), 1 + 2 * z));
    }
    const box_case cases[] = {
        {"62 pairs on one molecule", 20.0, star, "A", "B", 1.5, 2.5, 40},
        // Cl-Cl contacts within 4.5 A: up to 40 pairs on one molecule;
        // clusters of 1, 2, 3 and 17 molecules, the largest in the last bin.
        {"CCl4-like box", 24.0, tetrahedra(30, 24.0), "Cl", "Cl", 1.0, 4.5, 12},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> want = python_numbers(
            cluster_count_script, cluster_count_input(c.box, c.rmin, c.rmax, c.nsize, c.molecules, c.a1, c.a2));
        ASSERT_EQ(want.size(), 3u + static_cast<std::size_t>(c.nsize));
        EXPECT_GT(want[1], 30) << "the most atom pairs bonding one molecule";
        EXPECT_GT(want[2], 1e-3) << "a distance or span this near its limit rounds either way";

        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", ato_text(c.box, c.molecules));
        const std::string input = input_file("c", c.nsize, -1, one_row(c.a1, c.a2, c.rmin, c.rmax));
        write_file(dir / "c.CLUSTERS.dat", input);
        const run_result r = run_clusters(dir, "c");
        EXPECT_EQ(r.status, 0) << r.output;
        if (r.status != 0) continue;
        std::ostringstream count;
        count << "For cluster  1 there are " << std::setw(5) << want[0] << " clusters";
        EXPECT_NE(r.output.find(count.str()), std::string::npos) << r.output;
        const auto rows = column_rows(read_file(dir / "c.CLUSTERS.n01"));
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.nsize));
        for (std::size_t b = 0; b < rows.size(); ++b) {
            ASSERT_EQ(rows[b].size(), 3u);
            EXPECT_EQ(rows[b][0], static_cast<double>(b));
            expect_near(rows[b][1], want[3 + b]);
        }
    }
}

TEST(ClustersProgram, RefusesWhatDoesNotFitBeforeTouchingAnyFile) {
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
