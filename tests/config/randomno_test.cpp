#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "config/randomno.h"

namespace suite {
namespace {

// seed_k = 16807^k mod (2^31 - 1), computed directly in 64-bit arithmetic.
std::int64_t park_miller(std::int64_t seed, int steps) {
    for (int k = 0; k < steps; ++k) seed = seed * 16807 % 2147483647;
    return seed;
}

// The shuffle worked out from the closed form: warm-up of 40 steps from seed
// 1, table entries 32..1 take the last 32 of them, then each draw swaps.
std::vector<float> reference_draws(int n) {
    std::vector<std::int64_t> table(32);
    for (int j = 39; j >= 0; --j) {
        if (j < 32) table[static_cast<std::size_t>(j)] = park_miller(1, 40 - j);
    }
    std::int64_t last = table[0];
    std::int64_t seed = park_miller(1, 40);
    std::vector<float> out;
    for (int k = 0; k < n; ++k) {
        seed = seed * 16807 % 2147483647;
        const auto j = static_cast<std::size_t>(last / 67108864);
        last = table[j];
        table[j] = seed;
        const float v = static_cast<float>(last) * 4.656613e-10f;
        out.push_back(v > 0.99999988f ? 0.99999988f : v);
    }
    return out;
}

TEST(Ran1, FollowsTheParkMillerSequenceBehindTheShuffle) {
    ran1com s;  // zeroed: restarts from seed 1
    const auto expected = reference_draws(20000);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(ran1(s), expected[k]) << "draw " << k;
    }
    EXPECT_EQ(s.ncalls, 20000);
    EXPECT_EQ(s.idum, park_miller(1, 40 + 20000));
}

TEST(Ran1, StaysInsideTheOpenInterval) {
    ran1com s;
    float lo = 1, hi = 0;
    for (int k = 0; k < 200000; ++k) {
        const float v = ran1(s);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GT(lo, 0.0f);
    EXPECT_LT(hi, 1.0f);
    // The cap itself: a shuffle value that rounds to 2^31 in single precision.
    ran1com top;
    top.idum = 5;
    top.iy = 1;
    top.iv.fill(2147483600);
    EXPECT_EQ(ran1(top), 0.99999988f);
}

TEST(Ran1, RestartRules) {
    ran1com negative;
    negative.idum = -7;
    negative.iy = 12345;
    ran1com seven;
    seven.idum = -7;
    ran1(negative);
    ran1(seven);
    EXPECT_EQ(negative.idum, seven.idum) << "a negative seed restarts from its magnitude";

    ran1com zero_last;
    zero_last.idum = 99;
    ran1com fresh;
    EXPECT_EQ(ran1(zero_last), ran1(fresh)) << "a zero last output restarts from seed 1";
}

TEST(Ran1, StateRecordRoundTripsAndShortRecordsReset) {
    ran1com s;
    for (int k = 0; k < 17; ++k) ran1(s);
    const std::string rec = saveran1(s);
    // One blank, then 35 integers.
    EXPECT_EQ(rec[0], ' ');

    // The record may be spread over several lines.
    const auto cut_at = rec.find(' ', 40);
    std::vector<std::string> lines = {rec.substr(0, cut_at), rec.substr(cut_at)};
    std::size_t next = 0;
    auto source = [&]() -> std::optional<std::string> {
        if (next >= lines.size()) return std::nullopt;
        return lines[next++];
    };
    ran1com back;
    ASSERT_EQ(initran1(back, source), ran1_record::whole);
    EXPECT_EQ(back.ncalls, s.ncalls);
    EXPECT_EQ(back.idum, s.idum);
    EXPECT_EQ(back.iy, s.iy);
    EXPECT_EQ(back.iv, s.iv);
    ran1com copy = s;
    EXPECT_EQ(ran1(back), ran1(copy));

    // Cut short: seed, last output and counter reset; the table keeps what was read.
    lines = {" 5 77 88 1 2 3"};
    next = 0;
    ran1com cut;
    EXPECT_EQ(initran1(cut, source), ran1_record::cut_short);
    EXPECT_EQ(cut.idum, 0);
    EXPECT_EQ(cut.iy, 0);
    EXPECT_EQ(cut.ncalls, 0);
    EXPECT_EQ(cut.iv[0], 1);
    EXPECT_EQ(cut.iv[2], 3);
    ran1com fresh;
    EXPECT_EQ(ran1(cut), ran1(fresh)) << "the next draw restarts";

    lines = {" 1 2 x"};
    next = 0;
    EXPECT_EQ(initran1(cut, source), ran1_record::cut_short) << "a non-integer";
}

// Every state the generator leaves is one it can go on from; a state it could
// not have made (its values run from 1 to 2^31 - 2) is refused, since its
// shuffle value would index outside the table; a restart request is taken
// whatever else it holds, since the next draw replaces all of it.
TEST(Ran1, RefusesExactlyTheStatesTheGeneratorCannotMake) {
    ran1com s;
    for (int k = 0; k < 20000; ++k) {
        ran1(s);
        ASSERT_EQ(ran1_state_fault(s), "") << "after draw " << k;
    }
    struct case_ {
        std::string record;
        ran1_record found;
        std::string fault;
    };
    const std::string table_of_ones = " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
    const std::string range = ", outside the generator's values 1-2147483646";
    const case_ cases[] = {
        {"0 2147483646 2147483646 2147483646" + table_of_ones, ran1_record::whole, ""},
        {"7 12345 1 -100000000" + table_of_ones, ran1_record::impossible,
         "entry 1 of the shuffle table is -100000000" + range},
        {"7 12345 1" + table_of_ones + " 0", ran1_record::impossible, "entry 32 of the shuffle table is 0" + range},
        {"7 12345 -100000000 1" + table_of_ones, ran1_record::impossible, "the last output is -100000000" + range},
        {"7 12345 2147483647 1" + table_of_ones, ran1_record::impossible, "the last output is 2147483647" + range},
        {"7 2147483647 5 1" + table_of_ones, ran1_record::impossible, "the seed is 2147483647" + range},
        // Restart requests.
        {"7 -5 -100000000 -100000000" + table_of_ones, ran1_record::whole, ""},
        {"7 -2147483648 1 0" + table_of_ones, ran1_record::whole, ""},
        {"-3 2147483647 0 -1" + table_of_ones, ran1_record::whole, ""},
    };
    for (const auto& c : cases) {
        bool given = false;
        auto source = [&]() -> std::optional<std::string> {
            if (given) return std::nullopt;
            given = true;
            return c.record;
        };
        ran1com read;
        ASSERT_EQ(initran1(read, source), c.found) << c.record;
        EXPECT_EQ(ran1_state_fault(read), c.fault) << c.record;
        if (c.found != ran1_record::whole) continue;
        const float v = ran1(read);
        EXPECT_TRUE(v > 0.0f && v < 1.0f) << c.record;
    }
}

}  // namespace
}  // namespace suite
