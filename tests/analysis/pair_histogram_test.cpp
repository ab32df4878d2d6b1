#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "analysis/pair_histogram.h"

namespace suite {
namespace {

// A small configuration built atom by atom.
struct box_atoms {
    std::vector<float> x, y, z;
    std::vector<int> type, molecule;
    int ntypes = 1;
    void add(float ax, float ay, float az, int t, int m) {
        x.push_back(ax);
        y.push_back(ay);
        z.push_back(az);
        type.push_back(t);
        molecule.push_back(m);
    }
    pair_atoms view() const { return pair_atoms{x, y, z, type, molecule, ntypes}; }
};

TEST(PairHistogram, TypePairsFollowTheListOrder) {
    const int expected[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) EXPECT_EQ(type_pair_index(a, b, 3), expected[a][b]);
    }
    EXPECT_EQ(type_pair_count(40), 820);
    EXPECT_EQ(type_pair_index(39, 39, 40), 819);
}

// Two atoms of one type in two molecules, the second displaced from the first
// by (dx, dy, dz) box units.  With nz = 4 the bin width 0.5/4 = 0.125 is exact,
// so the bin edges are at distances 0.125, 0.25 and 0.375 and the cut-off at
// 0.5; the expected bins are worked out by hand.
TEST(PairHistogram, PairsOnAndBesideBinEdgesLandWhereTheFormulaPutsThem) {
    const float below_quarter = std::nextafter(0.25f, 0.0f);
    const float below_half = std::nextafter(0.5f, 0.0f);
    struct edge_case {
        const char* what;
        float ax, bx, by, bz;
        int bin;  // 0-based; -1: dropped
    };
    const std::vector<edge_case> cases = {
        {"on the edge 0.25", 0.0f, 0.25f, 0, 0, 2},
        {"just below 0.25", 0.0f, below_quarter, 0, 0, 1},
        {"on the edge 0.125", 0.0f, 0.125f, 0, 0, 1},
        {"just below 0.125", 0.0f, std::nextafter(0.125f, 0.0f), 0, 0, 0},
        {"a zero distance", 0.3f, 0.3f, 0, 0, 0},
        {"just below the cut-off", 0.0f, below_half, 0, 0, 3},
        {"on the cut-off, half the box", 0.0f, 0.5f, 0, 0, -1},
        {"half the box the other way", 0.5f, 0.0f, 0, 0, -1},
        {"three and a half boxes", 3.5f, 0.0f, 0, 0, -1},
        {"an image across the box", 0.125f, 0.875f, 0, 0, 2},
        {"an image across the box, other way", 0.9375f, 0.0625f, 0, 0, 1},
        {"an image two boxes away", 0.0f, 2.125f, 0, 0, 1},
        {"the body diagonal, 0.2165", 0.0f, 0.125f, 0.125f, 0.125f, 1},
        {"a 3-4-5 diagonal, 0.3125", 0.0f, 0.1875f, 0.25f, 0, 2},
        {"beyond the cut-off on a diagonal", 0.0f, 0.375f, 0.375f, 0, -1},
        {"within the box, beyond half of it", 0.0f, 0.5f, 0.25f, 0, -1},
    };
    for (const auto& ec : cases) {
        SCOPED_TRACE(ec.what);
        box_atoms a;
        a.add(ec.ax, 0.5f, 0.5f, 0, 1);
        a.add(ec.bx, 0.5f + ec.by, 0.5f + ec.bz, 0, 2);
        std::vector<std::int64_t> expected(4, 0);
        if (ec.bin >= 0) expected[static_cast<std::size_t>(ec.bin)] = 2;  // both orders
        for (int threads : {1, 3}) EXPECT_EQ(pair_histogram(a.view(), 4, 0.125f, threads), expected);
        EXPECT_EQ(pair_histogram_reference(a.view(), 4, 0.125f), expected);
    }
}

// Bin edges where the bin width is not a power of two: every pair placed at
// the float distance nearest to an edge and at its two neighbours, along an
// axis and along a diagonal, falls where the plain loop puts it.
TEST(PairHistogram, EdgesOfAnInexactBinWidthAgreeWithThePlainLoop) {
    const int nz = 300;
    const float dr = 0.5f / static_cast<float>(nz);
    box_atoms a;
    a.ntypes = 2;
    int molecule = 0;
    for (int k = 1; k <= nz; ++k) {
        const float edge = static_cast<float>(k) * dr;
        for (float d : {std::nextafter(edge, 0.0f), edge, std::nextafter(edge, 1.0f)}) {
            // Each pair far from all others: a fresh pair of molecules on its own line.
            const float yline = 0.001f * static_cast<float>(molecule % 997);
            a.add(0.1f, yline, 0.0f, 0, ++molecule);
            a.add(0.1f + d, yline, 0.0f, 1, ++molecule);
            a.add(0.2f, yline, 0.5f, 0, ++molecule);
            a.add(0.2f + d / std::sqrt(2.0f), yline + d / std::sqrt(2.0f), 0.5f, 1, ++molecule);
        }
    }
    const auto reference = pair_histogram_reference(a.view(), nz, dr);
    EXPECT_EQ(pair_histogram(a.view(), nz, dr, 4), reference);
}

// Random boxes: a few types in uneven shares (one type without atoms),
// molecules of one to four atoms, positions spread beyond the unit cell.
box_atoms random_box(unsigned seed, int natoms) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> pos(-0.3f, 1.3f);
    std::uniform_real_distribution<float> off(-0.05f, 0.05f);
    std::discrete_distribution<int> kind({5, 2, 0, 1});
    std::uniform_int_distribution<int> size(1, 4);
    box_atoms a;
    a.ntypes = 4;
    int molecule = 0;
    while (static_cast<int>(a.x.size()) < natoms) {
        ++molecule;
        const float cx = pos(gen), cy = pos(gen), cz = pos(gen);
        for (int s = size(gen); s > 0 && static_cast<int>(a.x.size()) < natoms; --s)
            a.add(cx + off(gen), cy + off(gen), cz + off(gen), kind(gen), molecule);
    }
    return a;
}

TEST(PairHistogram, RandomBoxesGiveThePlainLoopsCountsForAnyThreadCount) {
    struct box_case {
        unsigned seed;
        int natoms;
        int nz;
    };
    for (const box_case bc : {box_case{1, 700, 300}, box_case{2, 513, 7}, box_case{3, 257, 1},
                              box_case{4, 1, 10}, box_case{5, 0, 10}, box_case{6, 900, 1000}}) {
        SCOPED_TRACE(bc.seed);
        const box_atoms a = random_box(bc.seed, bc.natoms);
        const float dr = 0.5f / static_cast<float>(bc.nz);
        const auto reference = pair_histogram_reference(a.view(), bc.nz, dr);
        std::int64_t total = 0;
        for (const auto c : reference) total += c;
        if (bc.natoms > 100) {
            EXPECT_GT(total, 0);
        }
        for (int threads : {1, 2, 5, 0}) EXPECT_EQ(pair_histogram(a.view(), bc.nz, dr, threads), reference) << threads;
    }
}

TEST(PairHistogram, AtomsOfOneMoleculeNeverCount) {
    box_atoms a;
    a.ntypes = 2;
    for (int k = 0; k < 20; ++k) a.add(0.02f * static_cast<float>(k), 0.1f, 0.1f, k % 2, 7);
    const std::vector<std::int64_t> none(3 * 50, 0);
    EXPECT_EQ(pair_histogram(a.view(), 50, 0.01f, 2), none);
    EXPECT_EQ(pair_histogram_reference(a.view(), 50, 0.01f), none);
}

TEST(PairHistogram, RejectsInputItCannotMeasure) {
    box_atoms good;
    good.add(0.1f, 0.1f, 0.1f, 0, 1);
    good.add(0.2f, 0.1f, 0.1f, 0, 2);
    auto nan_pos = good;
    nan_pos.y[1] = std::nanf("");
    auto bad_type = good;
    bad_type.type[0] = 1;
    auto short_arrays = good;
    short_arrays.molecule.pop_back();
    for (const auto* a : {&nan_pos, &bad_type, &short_arrays}) {
        EXPECT_THROW(pair_histogram(a->view(), 10, 0.05f, 1), std::invalid_argument);
        EXPECT_THROW(pair_histogram_reference(a->view(), 10, 0.05f), std::invalid_argument);
    }
    EXPECT_THROW(pair_histogram(good.view(), 0, 0.05f, 1), std::invalid_argument);
    EXPECT_THROW(pair_histogram(good.view(), 10, 0.0f, 1), std::invalid_argument);
}

}  // namespace
}  // namespace suite
