// The cell-list searches of clusters and triangles against the plain loops
// over all atoms: the same pairs and the same counts, on random boxes, with
// cut-offs up to and beyond a third and a half of the box, atoms exactly on
// cell boundaries and pairs exactly at the cut-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

#include "config/cell_list.h"
#include "analysis/find_clusters.h"
#include "analysis/find_triangles.h"
#include "tests/analysis/box_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

// Every member within the cut-off of every point is proposed, and none twice.
template <class List>
void expect_complete(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& z,
                     float cutoff) {
    std::vector<int> members(x.size());
    for (std::size_t i = 0; i < members.size(); ++i) members[i] = static_cast<int>(i);
    const List cells(x, y, z, members, cutoff);
    std::vector<int> seen(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::fill(seen.begin(), seen.end(), 0);
        cells.for_each_candidate(x[i], y[i], z[i], [&](int j) { ++seen[static_cast<std::size_t>(j)]; });
        for (std::size_t j = 0; j < x.size(); ++j) {
            ASSERT_LE(seen[j], 1) << "cut-off " << cutoff;
            if (minimum_image_distance(x[i], y[i], z[i], x[j], y[j], z[j]) <= cutoff) {
                ASSERT_EQ(seen[j], 1) << "cut-off " << cutoff << ": atoms " << i << " and " << j << " of "
                                      << cells.cells_per_side() << " cells a side";
            }
        }
    }
}

// Points i, i+1 from `first` to `last`: i on a boundary k/n of n cells a side
// (and one unit further), or just either side of it, i+1 one cut-off away.
void put_on_cell_boundaries(std::vector<float>& x, std::vector<float>& y, std::vector<float>& z, int first,
                            int last, std::int64_t n, float cutoff, std::mt19937& gen) {
    std::uniform_int_distribution<std::int64_t> cell(0, 2 * n);
    for (int i = first; i + 1 < last; i += 2) {
        const auto k = static_cast<std::size_t>(i);
        float b = static_cast<float>(cell(gen)) / static_cast<float>(n) - 1.0f;
        if (i % 3 == 1) b = std::nextafter(b, 5.0f);
        if (i % 3 == 2) b = std::nextafter(b, -5.0f);
        x[k] = b;
        y[k] = static_cast<float>(cell(gen)) / static_cast<float>(n);
        x[k + 1] = b + cutoff;
        y[k + 1] = y[k];
        z[k + 1] = z[k];
    }
}

TEST(CellList, ProposesEveryAtomWithinTheCutOffIncludingAtomsOnCellBoundaries) {
    for (const float cutoff : {0.001f, 0.07f, 0.1f, 0.2f, 0.3f, 0.33f, 0.3333f, 0.34f, 0.45f, 0.5f, 0.8f}) {
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> pos(-1.5f, 2.5f);
        const int nrandom = 1000, nboundary = 500;
        std::vector<float> x, y, z;
        for (int i = 0; i < nrandom + nboundary; ++i) {
            x.push_back(pos(gen));
            y.push_back(pos(gen));
            z.push_back(pos(gen));
        }
        x[0] = 2.5f;  // the largest coordinate, before and after the boundary points go in
        std::vector<int> all(x.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        const int n = cell_list(x, y, z, all, cutoff).cells_per_side();
        EXPECT_EQ(n == 0, cutoff > 0.334f) << cutoff;  // fewer than 3 cells: every atom a candidate
        if (n > 0) {
            put_on_cell_boundaries(x, y, z, nrandom, nrandom + nboundary, n, cutoff, gen);
            ASSERT_EQ(cell_list(x, y, z, all, cutoff).cells_per_side(), n);
        }
        expect_complete<cell_list>(x, y, z, cutoff);
    }
}

// Atoms packed in a small part of the box, around a corner so that the
// cluster wraps across the boundary, with cells far narrower than the
// cluster.
TEST(SparseCellList, ProposesEveryAtomWithinTheCutOffOfAClusterAcrossTheBoundary) {
    for (const float cutoff : {0.0005f, 0.003f, 0.02f, 0.3f, 0.3333f, 0.34f, 0.6f}) {
        std::mt19937 gen(11);
        std::uniform_real_distribution<float> pos(-0.03f, 0.03f);
        std::uniform_int_distribution<int> image(-1, 1);
        const int ncluster = 800, nboundary = 300;
        std::vector<float> x, y, z;
        for (int i = 0; i < ncluster + nboundary; ++i) {
            x.push_back(pos(gen) + static_cast<float>(image(gen)));
            y.push_back(pos(gen) + static_cast<float>(image(gen)));
            z.push_back(pos(gen));
        }
        x[0] = 2.03f;  // the largest coordinate (an image within the cluster), also with the boundary points
        // Pairs closer than the cut-off inside the cluster.
        for (int i = 1; i < 100; i += 2) {
            const auto k = static_cast<std::size_t>(i);
            x[k] = x[k - 1] + 0.9f * cutoff;
            y[k] = y[k - 1];
            z[k] = z[k - 1] - 0.3f * cutoff;
        }
        std::vector<int> all(x.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        const std::int64_t n = sparse_cell_list(x, y, z, all, cutoff).cells_per_side();
        EXPECT_EQ(n == 0, cutoff > 0.334f) << cutoff;
        if (n > 0) {
            EXPECT_GE(n, static_cast<std::int64_t>(0.95f / cutoff)) << cutoff;  // as narrow as the cut-off allows
            put_on_cell_boundaries(x, y, z, ncluster, ncluster + nboundary, n, cutoff, gen);
            ASSERT_EQ(sparse_cell_list(x, y, z, all, cutoff).cells_per_side(), n);
        }
        expect_complete<sparse_cell_list>(x, y, z, cutoff);
    }
}

std::vector<std::pair<int, int>> bonds(const box_atoms& atoms, int t1, int t2, float rmin, float rmax,
                                       bool reference) {
    std::vector<std::pair<int, int>> found;
    auto collect = [&](int a, int b) { found.emplace_back(std::min(a, b), std::max(a, b)); };
    if (reference) {
        for_each_bond_reference(atoms, t1, t2, rmin, rmax, collect);
    } else {
        for_each_bond(atoms, t1, t2, rmin, rmax, collect);
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ClusterBonds, CellListFindsThePairsOfTheLoopOverAllPairs) {
    struct window {
        int t1, t2;
        float rmin, rmax;  // angstrom, box edge 20
    };
    const window windows[] = {{1, 1, 0.0f, 2.0f},  {1, 2, 1.0f, 3.0f},   {2, 3, 2.5f, 6.0f}, {3, 3, 0.0f, 6.6f},
                              {1, 3, 3.0f, 9.9f}, {2, 2, 0.0f, 10.0f}, {1, 2, 5.0f, 12.0f}, {0, 1, 0.0f, 5.0f},
                              {2, 1, 4.0f, 3.0f}};
    for (const unsigned seed : {1u, 2u}) {
        const box_atoms atoms = random_box(seed, 300, 3, 20.0f, 0.08f);
        for (const window& w : windows) {
            const auto fast = bonds(atoms, w.t1, w.t2, w.rmin, w.rmax, false);
            EXPECT_EQ(fast, bonds(atoms, w.t1, w.t2, w.rmin, w.rmax, true))
                << "types " << w.t1 << "-" << w.t2 << " window " << w.rmin << " to " << w.rmax;
            if (w.t1 == 0 || w.rmin > w.rmax) {
                EXPECT_TRUE(fast.empty());
            }
        }
    }
}

TEST(ClusterBonds, LatticeAtExactlyTheBondLengthBondsSixNeighbours) {
    // Single-atom molecules on a cubic lattice of 2 A in a 16 A box (positions
    // k/8 box, exact in binary), some written one box edge further out: every
    // atom has six neighbours at exactly 2 A, so 512 x 6 / 2 bonds.
    box_builder b(16.0f, 1);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k) {
                const float shift = (i + j + k) % 5 == 0 ? 1.0f : 0.0f;
                b.molecule(static_cast<float>(i) / 8.0f + shift, static_cast<float>(j) / 8.0f,
                           static_cast<float>(k) / 8.0f - shift);
                b.atom(1, 0, 0, 0);
            }
        }
    }
    for (const float rmin : {0.0f, 2.0f}) {
        const auto fast = bonds(b.atoms(), 1, 1, rmin, 2.0f, false);
        EXPECT_EQ(fast.size(), 1536u);
        EXPECT_EQ(fast, bonds(b.atoms(), 1, 1, rmin, 2.0f, true));
    }
    EXPECT_TRUE(bonds(b.atoms(), 1, 1, 0.0f, 1.9999f, false).empty());
}

TEST(TriangleCounts, CellListsCountTheTriplesOfTheLoopOverAllAtoms) {
    std::vector<triangle_definition> defs;
    // Windows in box units: short, about a third and about half the box.
    for (const int ltype : {1, 2}) {
        defs.push_back({1, 2, 3, ltype, 0.0f, 0.1f, 0.0f, 0.1f});
        defs.push_back({2, 2, 2, ltype, 0.02f, 0.2f, 0.05f, 0.33f});
        defs.push_back({1, 3, 1, ltype, 0.1f, 0.34f, 0.0f, 0.25f});
        defs.push_back({3, 1, 2, ltype, 0.3f, 0.5f, 0.2f, 0.45f});
    }
    const box_atoms atoms = random_box(3, 150, 3, 20.0f, 0.03f);
    for (const triangle_definition& d : defs) {
        const triangle_counts fast = count_triangles(atoms, d, 90);
        const triangle_counts reference = count_triangles_reference(atoms, d, 90);
        EXPECT_EQ(fast.bins, reference.bins) << "types " << d.type1 << d.type2 << d.type3 << " ltype " << d.ltype;
        EXPECT_EQ(fast.skipped, reference.skipped);
        std::int64_t total = 0;
        for (const auto c : fast.bins) total += c;
        EXPECT_GT(total, 0);
    }
}

}  // namespace
}  // namespace suite
