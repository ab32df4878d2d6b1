// The shells of partials, ylmfit and lobemap far out: each program run as a
// user runs it at its largest number of bins on a box of a few thousand
// atoms, its g(r) against pair distances histogrammed independently by numpy
// between the exact edges b * delta.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "framework/words.h"
#include "tests/analysis/program_fixtures.h"
#include "tests/analysis/python_reference.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// One-atom molecules on sites (i/21, j/23, k/39) of a 43 A box, 1600 of type
// A and 800 of type B on distinct sites drawn at random.  On this lattice
// every pair distance lies at least 9.5e-7 box edges from every edge
// b / 2000 (a fifth of them are the edges b / 400), several times the
// rounding of a single-precision distance, so the programs and numpy put
// every pair in the same bin and only the normalisation can differ.  The
// distances are many enough to leave few shells of the outer half empty.
constexpr double box_edge = 43.0;
constexpr int grid[3] = {21, 23, 39};
constexpr int atoms_a = 1600, atoms_b = 800;

struct lattice_site {
    int i, j, k;
    std::string label;
};

std::vector<lattice_site> lattice_sites() {
    const int sites = grid[0] * grid[1] * grid[2];
    std::vector<int> order(static_cast<std::size_t>(sites));
    for (int s = 0; s < sites; ++s) order[static_cast<std::size_t>(s)] = s;
    std::mt19937 gen(38);  // the raw draws of mt19937 are the same everywhere
    for (int s = sites - 1; s > 0; --s)
        std::swap(order[static_cast<std::size_t>(s)], order[gen() % static_cast<unsigned>(s + 1)]);
    std::vector<lattice_site> chosen;
    for (int n = 0; n < atoms_a + atoms_b; ++n) {
        const int s = order[static_cast<std::size_t>(n)];
        chosen.push_back({s / (grid[1] * grid[2]), s / grid[2] % grid[1], s % grid[2], n < atoms_a ? "A" : "B"});
    }
    return chosen;
}

// Per histogram "bins,label1,label2": g(r) of the pairs of an atom of label 1
// and one of label 2 in bins [b, b + 1) * delta, delta = 0.5 / bins (box
// edges), over n1 n2 times the shell volume; then the smallest distance of
// any pair within the bins from any edge, in box edges.
const char* reference_script = R"(
import sys, numpy as np
sites = [line.split() for line in open(sys.argv[1])]
grid = np.array([float(g) for g in sys.argv[2].split(',')])
pos = np.array([[int(s[0]), int(s[1]), int(s[2])] for s in sites]) / grid
labels = np.array([s[3] for s in sites])
margin = 1.0
for request in sys.argv[3:]:
    bins, l1, l2 = request.split(',')
    bins = int(bins)
    delta = 0.5 / bins
    a, b = pos[labels == l1], pos[labels == l2]
    counts = np.zeros(bins)
    for p in a:
        v = b - p
        v -= np.round(v)
        d = np.sqrt((v * v).sum(axis=1))
        q = d[(d > 0) & (d < 0.5 + delta)] / delta
        margin = min(margin, (np.abs(q - np.round(q)) * delta).min())
        k = np.floor(q).astype(int)
        counts += np.bincount(k[k < bins], minlength=bins)
    edges = np.arange(bins + 1) * delta
    print(*(counts / (len(a) * len(b) * 4 * np.pi / 3 * (edges[1:] ** 3 - edges[:-1] ** 3))))
print(margin)
)";

// A run of one program on the box and the g(r) columns it wrote.
struct shell_case {
    std::string program, input_name, output_name, input;
    int bins;
    struct column {
        std::size_t index;  // in the rows of the output file
        std::string label1, label2;
        double shift;  // the file holds g(r) + shift
    };
    std::vector<column> columns;
};

// ylmfit's and lobemap's input file: 200 shells to half the box, the one
// coefficient (0,0,0;0,0), every atom A a molecule of its own.
const std::string coefficient_input =
    "s   Title of this file\nfnameato    box.ato\nnr          200\nrmax        43\nnsumt       0\n"
    "l1values    0\nl2values    0\nlvalues     0\nn1step      0\nn2step      0\n"
    "atom-c      A\naxisc1      z\naxisc2      y\natom-s      A\nq\n";

TEST(ShellVolumes, FarShellsAtTheLargestBinCountsMatchAnIndependentHistogram) {
    const std::vector<shell_case> cases = {
        {"partials", "s.PARTIALS.dat", "s.PARTIALS.g01",
         "s   Title of this file\nfnameato    box.ato\nnz          1000\nnsumt       0\nq\n", 1000,
         {{1, "A", "A", 0.0}, {3, "A", "B", 0.0}, {5, "B", "B", 0.0}}},
        // The first coefficient is g(r) - 1 of the molecules' origins.
        {"ylmfit", "s.YLMFIT.dat", "s.YLMFIT.h01", coefficient_input, 200, {{1, "A", "A", -1.0}}},
        {"lobemap", "s.LOBEMAP.dat", "s.LOBEMAP.h01", coefficient_input, 200, {{1, "A", "A", -1.0}}},
    };

    const std::vector<lattice_site> sites = lattice_sites();
    std::vector<fixture_molecule> molecules;
    std::ostringstream site_text;
    for (const lattice_site& s : sites) {
        molecules.push_back(single_atom(s.label, box_edge * s.i / grid[0], box_edge * s.j / grid[1],
                                        box_edge * s.k / grid[2]));
        site_text << s.i << ' ' << s.j << ' ' << s.k << ' ' << s.label << '\n';
    }
    const std::string box = ato_text(box_edge, molecules);

    temp_folder lattice;
    write_file(lattice / "sites.txt", site_text.str());
    std::vector<std::string> args = {(lattice / "sites.txt").string(),
                                     std::to_string(grid[0]) + "," + std::to_string(grid[1]) + "," +
                                         std::to_string(grid[2])};
    for (const shell_case& c : cases) {
        for (const auto& col : c.columns) args.push_back(std::to_string(c.bins) + "," + col.label1 + "," + col.label2);
    }
    const std::vector<double> want = python_numbers(reference_script, args);
    std::size_t expected = 1;
    for (const shell_case& c : cases) expected += c.columns.size() * static_cast<std::size_t>(c.bins);
    ASSERT_EQ(want.size(), expected);
    EXPECT_GT(want.back(), 5e-7) << "a pair distance lies so near an edge that single precision may bin it apart";

    std::size_t offset = 0;
    for (const shell_case& c : cases) {
        SCOPED_TRACE(c.program);
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", box);
        write_file(dir / c.input_name, c.input);
        const run_result r =
            run_program(program_path(c.program), {dir.with_separator(), c.program, "s"}, "", dir.path());
        ASSERT_EQ(r.status, 0) << r.output;
        const auto rows = column_rows(read_file(dir / c.output_name));
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.bins));
        for (const auto& col : c.columns) {
            SCOPED_TRACE(col.label1 + "-" + col.label2);
            std::vector<double> deviation;
            int empty = 0;
            for (int b = c.bins / 2; b < c.bins; ++b) {
                const double w = want[offset + static_cast<std::size_t>(b)];
                deviation.push_back(std::fabs(rows[static_cast<std::size_t>(b)].at(col.index) - col.shift - w));
                if (w == 0) ++empty;
            }
            offset += static_cast<std::size_t>(c.bins);
            EXPECT_LT(empty, c.bins / 8) << "the shells are to hold pairs, so that the median weighs normalisations";
            std::nth_element(deviation.begin(), deviation.begin() + static_cast<std::ptrdiff_t>(deviation.size() / 2),
                             deviation.end());
            EXPECT_LE(deviation[deviation.size() / 2], 3e-6) << "median deviation over the outer half of the shells";
        }
    }
}

}  // namespace
}  // namespace suite
