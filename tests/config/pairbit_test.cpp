// The pair bit list against a plain model: a sorted set of pairs whose
// ordinals are their ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "config/pairbit.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using pair_set = std::set<std::pair<int, int>>;

struct lookup {
    int bit;
    std::int64_t ordinal;
};

lookup look(pairbit_list& p, int i, int j, int n) {
    get_bit_ref(p, i, j, n);
    lookup r{0, -1};
    r.bit = test_pairbit_list(p, r.ordinal);
    return r;
}

// The model's ordinal of {i, j}: its rank among the set pairs, 0 if unset.
std::int64_t model_ordinal(const pair_set& s, int i, int j) {
    const auto key = std::minmax(i, j);
    const auto it = s.find({key.first, key.second});
    return it == s.end() ? 0 : std::distance(s.begin(), it) + 1;
}

TEST(PairBitList, ThreeAtoms) {
    pairbit_list p;
    ASSERT_TRUE(init_pairbit_list(p, 3));
    EXPECT_EQ(p.i4.nwords, 1);
    for (const auto& [i, j, ref] : {std::tuple{1, 2, 0}, {1, 3, 1}, {2, 3, 2}, {3, 1, 1}}) {
        get_bit_ref(p, i, j, 3);
        EXPECT_EQ(p.i4.ref, ref);
        EXPECT_EQ(p.i4.word, 0);
        EXPECT_EQ(p.i4.bit, ref);
    }
    set_pairbit_list(p, 2, 3, 3);
    set_pairbit_list(p, 1, 2, 3);
    form_cummulative_sums(p);
    EXPECT_EQ(look(p, 1, 2, 3).ordinal, 1);
    EXPECT_EQ(look(p, 3, 2, 3).ordinal, 2);
    const lookup unset = look(p, 1, 3, 3);
    EXPECT_EQ(unset.bit, 0);
    EXPECT_EQ(unset.ordinal, 0);
}

// Seventy atoms fill 76 words, so pairs fall on both halves of words and on
// word boundaries; every lookup and every walk must agree with the model.
TEST(PairBitList, LookupsAndWalksAgreeWithTheModel) {
    const int n = 70;
    std::mt19937 rng(12345);
    pair_set model;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (rng() % 5 == 0) model.insert({i, j});
    pairbit_list p;
    ASSERT_TRUE(init_pairbit_list(p, n));
    for (const auto& [i, j] : model) set_pairbit_list(p, j, i, n);  // either order
    form_cummulative_sums(p);

    // The current pair against the pairs counted in (i, j) order.
    std::int64_t k = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j, ++k) {
            get_bit_ref(p, j, i, n);
            ASSERT_EQ(p.i4.ref, k) << i << " " << j;
            ASSERT_EQ(p.i4.word, k / 32) << i << " " << j;
            ASSERT_EQ(p.i4.bit, k % 32) << i << " " << j;
        }

    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (i == j) continue;
            const lookup l = look(p, i, j, n);
            const std::int64_t expected = model_ordinal(model, i, j);
            ASSERT_EQ(l.bit, expected > 0 ? 1 : 0) << i << " " << j;
            ASSERT_EQ(l.ordinal, expected) << i << " " << j;
            ASSERT_EQ(ibitsum(p), l.bit ? expected : ibitsum(p));
        }
    }

    std::vector<int> atoms;
    std::vector<std::int64_t> ordinals;
    int count = -1;
    for (int a = 1; a <= n; ++a) {
        // Whole range, the walk starting on a, ranges clipped to 1 .. n,
        // ranges on one side of a, an empty range.
        for (const auto& [j1, j2] : {std::pair{1, n}, {a, n}, {1, a}, {-5, n + 9}, {a + 1, a + 40},
                                     {std::max(1, a - 33), a - 1}, {a + 3, a + 2}}) {
            make_neighbour_list(p, a, j1, j2, n, count, atoms, ordinals);
            std::vector<int> want_atoms;
            std::vector<std::int64_t> want_ordinals;
            for (int j = std::max(j1, 1); j <= std::min(j2, n); ++j) {
                if (j == a) continue;
                if (const auto o = model_ordinal(model, a, j); o > 0) {
                    want_atoms.push_back(j);
                    want_ordinals.push_back(o);
                }
            }
            ASSERT_EQ(count, static_cast<int>(want_atoms.size())) << a << " " << j1 << " " << j2;
            ASSERT_EQ(atoms, want_atoms) << a << " " << j1 << " " << j2;
            ASSERT_EQ(ordinals, want_ordinals) << a << " " << j1 << " " << j2;
        }
    }
}

// An invalid pair never reports the pair looked up before it, and setting
// one changes nothing.
TEST(PairBitList, InvalidPairsGiveNothing) {
    const int n = 10;
    pairbit_list p;
    ASSERT_TRUE(init_pairbit_list(p, n));
    set_pairbit_list(p, 4, 5, n);
    for (const auto& [i, j, nn] : {std::tuple{0, 5, n}, {-3, 2, n}, {4, 4, n}, {11, 2, n}, {3, 11, n},
                                   {4, 5, n + 1}, {4, 5, n - 1}}) set_pairbit_list(p, i, j, nn);
    form_cummulative_sums(p);
    ASSERT_EQ(p.i2.counts.back(), 1u) << "only the valid pair was counted";
    for (const auto& [i, j, nn] : {std::tuple{0, 5, n}, {-3, 2, n}, {4, 4, n}, {11, 2, n}, {3, 11, n},
                                   {4, 5, n + 1}, {4, 5, n - 1}}) {
        ASSERT_EQ(look(p, 4, 5, n).ordinal, 1);
        const lookup l = look(p, i, j, nn);
        EXPECT_EQ(l.bit, 0) << i << " " << j << " " << nn;
        EXPECT_EQ(l.ordinal, 0) << i << " " << j << " " << nn;
        EXPECT_EQ(ibitsum(p), 0);
        EXPECT_EQ(p.i4.ref, -1);
    }
    std::vector<int> atoms{99};
    std::vector<std::int64_t> ordinals{99};
    int count = -1;
    for (const auto& [a, nn] : {std::pair{0, n}, {11, n}, {4, n + 1}}) {
        make_neighbour_list(p, a, 1, n, nn, count, atoms, ordinals);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(atoms.empty() && ordinals.empty());
    }

    pairbit_list q;
    EXPECT_FALSE(init_pairbit_list(q, -1));
    EXPECT_FALSE(init_pairbit_list(q, pairbit_max_atoms + 1));
    EXPECT_EQ(look(q, 1, 2, pairbit_max_atoms + 1).ordinal, 0);
}

// The suite's largest configuration: 30000 atoms, 449,985,000 pairs.
TEST(PairBitList, ThirtyThousandAtoms) {
    const int n = 30000;
    pairbit_list p;
    ASSERT_TRUE(init_pairbit_list(p, n));
    EXPECT_EQ(p.i4.nwords, 14062032);
    get_bit_ref(p, n, n - 1, n);
    EXPECT_EQ(p.i4.ref, 449984999);
    EXPECT_EQ(p.i4.word, 14062031);
    EXPECT_EQ(p.i4.bit, 7);
    set_pairbit_list(p, 1, 2, n);
    set_pairbit_list(p, 15000, 15001, n);
    set_pairbit_list(p, n - 1, n, n);
    form_cummulative_sums(p);
    EXPECT_EQ(look(p, n, n - 1, n).ordinal, 3);
    std::vector<int> atoms;
    std::vector<std::int64_t> ordinals;
    int count = 0;
    make_neighbour_list(p, 15001, 1, n, n, count, atoms, ordinals);
    EXPECT_EQ(atoms, std::vector<int>{15000});
    EXPECT_EQ(ordinals, std::vector<std::int64_t>{2});
}

}  // namespace
}  // namespace suite
