// Rebuilding the pair orientational correlation function: the helpers and
// angular factors against sympy's Wigner D and Clebsch-Gordan values and
// scipy's spherical harmonics, closed forms, the cached factors against the
// plain ones, the exchange of identical molecules against coefficients
// worked out pair by pair, and the loading of coefficients files.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "framework/stop.h"
#include "plotting/correlation.h"
#include "framework/restrict_quirk.h"
#include "tests/plotting/coefficient_fixtures.h"
#include "tests/support/exact_small_d.h"

namespace suite::testing {
namespace {

// The value of a single-precision number in full, for the references.
std::string exact_text(float v) {
    // Prints the float, widened exactly to double, with 17 significant digits, so the Python
    // reference reads back the very value the C++ side used rather than a rounded one.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(v));
    return buf;
}

// Angles are in degrees, in pair_angles field order thetal, phil, phim, thetam, chim: the two
// polar angles are drawn from [0, 180), the three azimuths from [0, 360). The braced list
// evaluates left to right, so a seeded generator always gives the same angles.
pair_angles random_angles(std::mt19937& rng) {
    std::uniform_real_distribution<float> polar(0.0f, 180.0f), azimuth(0.0f, 360.0f);
    return {polar(rng), azimuth(rng), azimuth(rng), polar(rng), azimuth(rng)};
}

// One factor per coefficient of the list, from the uncached routine; the exchange flags come from
// the list and the pair kind, as the cached path must reproduce.
std::vector<float> factors_of(const std::vector<coefficient_index>& list, pair_kind kind, const term_filter& filter,
                              const pair_angles& a) {
    std::vector<float> f(list.size());
    angular_factors_plain(table(), list, exchange_flags(list, kind), filter, kind, a, f);
    return f;
}

// ---------------------------------------------------------------- helpers

TEST(RebuildHelpers, SmallDAndClebschGordanAgreeWithSympy) {
    struct d_case {
        int l, m, n;
        float x;
    };
    std::vector<d_case> ds;
    for (int l : {0, 1, 2, 3, 5, 8, 12, 16}) {
        // Above l = 3, m steps by 3 to keep the number of Python requests down while still
        // spanning -l to l.
        for (int m = -l; m <= l; m += (l > 3 ? 3 : 1)) {
            for (int n : {-l, 0, 1, l}) {
                // The n choices include 1, which exceeds l only at l = 0, so that case is skipped;
                // beyond l = 8 only n = 0 is kept.
                if (n > l || (l > 8 && n != 0)) continue;
                for (float x : {-0.999f, -0.83f, 0.31f, 0.97f, 0.9999f}) ds.push_back({l, m, n, x});
            }
        }
    }
    struct cg_case {
        int l1, l2, l, m1, m2;
    };
    std::vector<cg_case> cgs;
    for (int l1 : {0, 1, 2, 4, 8}) {
        for (int l2 : {0, 1, 3, 8}) {
            // Starting one below |l1 - l2| and stepping by 2 up to l1 + l2 + 1 puts an l on each
            // side of the triangle, so selection-rule zeros are checked too; e.g. l1 = 2, l2 = 1
            // gives l = 0, 2, 4.
            for (int l = std::abs(l1 - l2) - 1; l <= l1 + l2 + 1; l += 2) {
                if (l < 0) continue;
                // m1 starts at -l1 - 1, so every l1 contributes one m1 outside its range; for l1 =
                // 4 the values are -5, -1, 3.
                for (int m1 = -l1 - 1; m1 <= l1 + 1; m1 += std::max(1, l1)) {
                    // l2 + 1 is out of range on purpose, like the out-of-range m1 values.
                    for (int m2 : {-l2, 0, l2, l2 + 1}) cgs.push_back({l1, l2, l, m1, m2});
                }
            }
        }
    }
    // One request per line, "dlm l m n x" and then "cg l1 l2 l m1 m2"; the answers are read back
    // in exactly this order, d elements first.
    std::string input;
    for (const auto& c : ds) input += "dlm " + std::to_string(c.l) + " " + std::to_string(c.m) + " " +
                                      std::to_string(c.n) + " " + exact_text(c.x) + "\n";
    for (const auto& c : cgs) input += "cg " + std::to_string(c.l1) + " " + std::to_string(c.l2) + " " +
                                       std::to_string(c.l) + " " + std::to_string(c.m1) + " " +
                                       std::to_string(c.m2) + "\n";
    const auto ref = python_reference("angular_reference.py", input);
    // Any missing or extra answer line would shift every comparison, so the count is checked
    // before reading.
    ASSERT_EQ(ref.size(), ds.size() + cgs.size());
    std::size_t k = 0;
    for (const auto& c : ds) {
        const double want = numbers_in(ref[k++]).at(0);
        EXPECT_NEAR(dlm(table(), c.l, c.m, c.n, c.x), want, 2e-6)
            << "d^" << c.l << "_" << c.m << "," << c.n << "(" << c.x << ")";
    }
    for (const auto& c : cgs) {
        const double want = numbers_in(ref[k++]).at(0);
        const float got = cgcoef(table(), c.l1, c.l2, c.l, c.m1, c.m2);
        EXPECT_NEAR(got, want, 2e-6) << c.l1 << " " << c.m1 << " " << c.l2 << " " << c.m2 << " | " << c.l;
        // Where the reference is exactly 0 the selection rules forbid the coupling, and the float
        // must be 0 itself, not merely within 2e-6.
        if (want == 0.0) {
            EXPECT_EQ(got, 0.0f) << "outside the rules the value is exactly 0";
        }
    }
}

TEST(RebuildHelpers, SmallDIsExactUpToTheLargestOrderOfTheTable) {
    // The alternating sum lost its digits beyond l of about 50.
    const auto cases = small_d_sweep({45, 90, 125, 174});
    const auto want = exact_small_d(cases);
    ASSERT_EQ(want.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const small_d_case& c = cases[i];
        // The tolerance depends on the exact reference value, since near l = 174 the elements span
        // many orders of magnitude and a fixed absolute bound would be meaningless.
        EXPECT_NEAR(dlm(table(), c.l, c.m, c.n, c.x), want[i], single_precision_tolerance(want[i]))
            << "d^" << c.l << "_" << c.m << "," << c.n << "(" << c.x << ")";
    }
}

TEST(RebuildHelpers, EdgesOfTheSmallDElement) {
    for (int l = 0; l <= 6; ++l) {
        for (int m = -l; m <= l; ++m) {
            for (int n = -l; n <= l; ++n) {
                // cos beta at or just past 1 is beta = 0; -1 is beta = pi.
                // Elements that vanish there are exactly 0.
                for (float x : {1.0f, 1.0000001f}) {
                    const float d = dlm(table(), l, m, n, x);
                    // At beta = 0 the small-d matrix is the identity: diagonal elements near 1,
                    // every other element exactly 0.
                    EXPECT_TRUE(m == n ? std::abs(d - 1.0f) < 2e-6f : d == 0.0f) << l << m << n << " " << d;
                }
                const float flip = dlm(table(), l, m, n, -1.0f);
                // At beta = pi only m = -n survives, with sign (-1)^(l+m); e.g. l = 1, m = 0, n =
                // 0 gives 0 and l = 1, m = 1, n = -1 gives -1.
                const float sign = (l + m) % 2 == 0 ? 1.0f : -1.0f;
                EXPECT_TRUE(m == -n ? std::abs(flip - sign) < 2e-6f : flip == 0.0f) << l << m << n << " " << flip;
            }
        }
    }
    // Out-of-range orders give exactly 0: |m| > l here, |n| > l next, and then a negative l.
    EXPECT_EQ(dlm(table(), 1, 2, 0, 0.4f), 0.0f);
    EXPECT_EQ(dlm(table(), 2, 0, -3, 0.4f), 0.0f);
    EXPECT_EQ(dlm(table(), -1, 0, 0, 0.4f), 0.0f);
    EXPECT_EQ(dlm(table(), 175, 0, 0, 0.4f), 0.0f) << "beyond the table of ln k!";
    // Two known values: <1 1; 1 -1 | 0 0> = 1/sqrt(3) and the stretched <1 1; 1 1 | 2 2> = 1.
    EXPECT_NEAR(cgcoef(table(), 1, 1, 0, 1, -1), 1.0 / std::sqrt(3.0), 1e-7);
    EXPECT_NEAR(cgcoef(table(), 1, 1, 2, 1, 1), 1.0, 1e-7);
    // l = 3 exceeds l1 + l2 = 2; the next case has m1 + m2 = 3 beyond l = 1; the one after has m1
    // = 2 beyond l1 = 1.
    EXPECT_EQ(cgcoef(table(), 1, 1, 3, 0, 0), 0.0f);
    EXPECT_EQ(cgcoef(table(), 2, 1, 1, 2, 1), 0.0f);
    EXPECT_EQ(cgcoef(table(), 1, 1, 2, 2, 0), 0.0f);
    EXPECT_EQ(cgcoef(table(), 120, 120, 120, 0, 0), 0.0f) << "beyond the table of ln k!";
}

TEST(RebuildHelpers, SmoothingAndInterpolation) {
    std::vector<float> flat(8, 3.0f);
    // Smoothing a constant leaves it unchanged, so the filter weights sum to 1.
    smood(0, 7, 1, flat);
    for (float v : flat) EXPECT_EQ(v, 3.0f);

    std::vector<float> spike{0, 0, 0, 1, 0, 0, 9};
    smood(1, 5, 1, spike);
    // The expected values show a 1/4, 1/2, 1/4 filter over indices 1 to 5 only: index 6 keeps its
    // 9, and index 5 stays 0 because the range end repeats its own value instead of reading the 9.
    EXPECT_EQ(spike, (std::vector<float>{0, 0, 0.25f, 0.5f, 0.25f, 0, 9})) << "only the range, ends repeated";
    std::vector<float> edge{4, 0, 0};
    smood(0, 2, 1, edge);
    // With ends repeated, index 0 becomes (4 + 2*4 + 0) / 4 = 3 and index 1 becomes (4 + 0 + 0) /
    // 4 = 1.
    EXPECT_EQ(edge, (std::vector<float>{3, 1, 0}));
    // The third argument is the number of passes, so 0 passes, like a start past the end, must
    // leave the values as they were.
    smood(0, 2, 0, edge);
    smood(2, 1, 3, edge);
    EXPECT_EQ(edge, (std::vector<float>{3, 1, 0})) << "no passes, or an empty range, change nothing";

    // A product of quadratics in each variable is reproduced at every offset.
    const int dimt = 4, dimp = 5, dimr = 6;
    // q is quadratic in each of r, t and p, so an interpolation exact for quadratics along each
    // axis must reproduce it at any offset.
    auto q = [](float r, float t, float p) {
        return (1.0f + 0.5f * r - 0.25f * r * r) * (2.0f - t + 0.5f * t * t) * (0.5f + 0.75f * p + p * p);
    };
    std::vector<float> tab(static_cast<std::size_t>(dimt * dimp * dimr));
    // The table is laid out with t fastest, then p, then r: element (it, ip, ir) sits at it + dimt
    // * (ip + dimp * ir).
    for (int ir = 0; ir < dimr; ++ir)
        for (int ip = 0; ip < dimp; ++ip)
            for (int it = 0; it < dimt; ++it)
                tab[static_cast<std::size_t>(it + dimt * (ip + dimp * ir))] =
                    q(static_cast<float>(ir), static_cast<float>(it), static_cast<float>(ip));
    for (float fr : {0.0f, -0.5f, 0.3f})
        for (float ft : {0.0f, 0.5f, -0.2f})
            for (float fp : {0.0f, 0.45f, -0.1f}) {
                // The expected value is q at r = 3 + fr, t = 1 + ft, p = 2 + fp, so the fractions
                // are offsets from grid point (3, 1, 2), both below and above it.
                const float got = interp3(tab, fr, ft, fp, 3, 4, 2, 1, 2, 0, 2, 3, 1, dimt, dimp);
                EXPECT_NEAR(got, q(3 + fr, 1 + ft, 2 + fp), 1e-4f) << fr << " " << ft << " " << fp;
            }
    // At zero offsets the grid value itself must come back, with exact equality.
    EXPECT_EQ(interp3(tab, 0, 0, 0, 3, 4, 2, 1, 2, 0, 2, 3, 1, dimt, dimp), q(3, 1, 2));
}

// ---------------------------------------------------------------- angular factors

TEST(AngularFactors, ClosedForms) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20; ++trial) {
        const pair_angles a = random_angles(rng);
        const term_filter all;
        // The (0,0,0;0,0) factor is 1 for every orientation.
        EXPECT_NEAR(factors_of({{0, 0, 0, 0, 0}}, pair_kind::different, all, a)[0], 1.0f, 1e-6f);
        // The angle between the second molecule's axis and the vector to it.
        const double cosg = std::cos(a.thetal * M_PI / 180) * std::cos(a.thetam * M_PI / 180) +
                            std::sin(a.thetal * M_PI / 180) * std::sin(a.thetam * M_PI / 180) *
                                std::cos((a.phim - a.phil) * M_PI / 180);
        for (int l = 0; l <= 8; ++l) {
            const std::vector<coefficient_index> list{{0, l, l, 0, 0}, {l, l, 0, 0, 0}};
            const auto f = factors_of(list, pair_kind::different, all, a);
            // (0,l,l;0,0) must equal the Legendre polynomial of the angle between the second
            // molecule's axis and the separation vector; std::legendre is the C++17 special
            // function.
            EXPECT_NEAR(f[0], std::legendre(l, cosg), 2e-5) << "(0," << l << "," << l << ";0,0)";
            const double sign = l % 2 == 0 ? 1.0 : -1.0;
            // (l,l,0;0,0) depends only on thetam: (-1)^l P_l(cos thetam) / sqrt(2l + 1).
            EXPECT_NEAR(f[1], sign * std::legendre(l, std::cos(a.thetam * M_PI / 180)) / std::sqrt(2.0 * l + 1), 2e-5)
                << "(" << l << "," << l << ",0;0,0)";
        }
    }
}

TEST(AngularFactors, AgreeWithSympyWignerDAndScipyHarmonics) {
    struct case_ {
        const char* kind;
        coefficient_index c;
        int m2fix;
    };
    const std::vector<case_> cases = {
        {"different", {2, 0, 2, 0, 0}, 1},  {"different", {1, 1, 2, 1, 0}, 1}, {"different", {2, 1, 3, 1, 1}, 1},
        {"different", {2, 2, 2, 2, 1}, 1},  {"different", {3, 2, 1, 0, 2}, 0}, {"different", {4, 2, 4, 3, 2}, 1},
        {"identical", {2, 0, 2, 0, 0}, 1},  {"identical", {2, 1, 3, 1, 1}, 1}, {"identical", {3, 1, 2, 2, 0}, 1},
        {"identical", {2, 2, 4, 0, 2}, 1},  {"identical", {2, 2, 0, 1, 1}, 1}, {"identical", {3, 1, 4, 1, 0}, 0},
        {"origin", {2, 0, 2, 0, 0}, 1},     {"origin", {2, 1, 3, 1, 1}, 1},    {"origin", {1, 2, 2, 1, 2}, 1},
        {"origin", {3, 2, 3, 2, 0}, 0},
    };
    std::mt19937 rng(11);
    std::vector<pair_angles> angles;
    std::string input;
    // Each case gets its own angles, sent to the script exactly and kept for the C++ side, so both
    // evaluate the same orientation.
    for (const auto& k : cases) {
        angles.push_back(random_angles(rng));
        const auto& a = angles.back();
        input += std::string("factor ") + k.kind;
        SUITE_RESTRICT_QUIRK_BEGIN
        for (int v : {k.c.l1, k.c.l2, k.c.l, k.c.n1, k.c.n2, k.m2fix}) input += " " + std::to_string(v);
        for (float v : {a.thetal, a.phil, a.phim, a.thetam, a.chim}) input += " " + exact_text(v);
        SUITE_RESTRICT_QUIRK_END
        input += "\n";
    }
    const auto ref = python_reference("angular_reference.py", input);
    ASSERT_EQ(ref.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& k = cases[i];
        // Any kind string other than "identical" or "origin" counts as different molecules.
        const pair_kind kind = std::string(k.kind) == "identical" ? pair_kind::identical
                               : std::string(k.kind) == "origin" ? pair_kind::origin
                                                                 : pair_kind::different;
        term_filter filter;
        // The same m2fix value goes to the script, so both sides follow the same convention for
        // that index.
        filter.m2fix = k.m2fix;
        EXPECT_NEAR(factors_of({k.c}, kind, filter, angles[i])[0], numbers_in(ref[i]).at(0), 2e-5)
            << k.kind << " (" << k.c.l1 << "," << k.c.l2 << "," << k.c.l << ";" << k.c.n1 << "," << k.c.n2 << ")";
    }
}

TEST(AngularFactors, FilterAdmitsOnlyTheAnsweredIndices) {
    const std::vector<coefficient_index> list{{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}, {0, 2, 2, 0, 0}, {2, 2, 0, 1, 0},
                                              {2, 2, 0, 0, 1}};
    const pair_angles a{30, 40, 50, 60, 70};
    const auto all = factors_of(list, pair_kind::different, term_filter{}, a);
    struct case_ {
        term_filter filter;
        std::vector<bool> kept;
    };
    // From the expected masks: a 0 in the first flag drops terms with l1 > 0, in the second l2 >
    // 0, in the third n1 > 0, in the fourth n2 > 0.
    for (const auto& c : {case_{{0, 1, 1, 1, 1}, {true, false, true, false, false}},
                          case_{{1, 0, 1, 1, 1}, {true, true, false, false, false}},
                          case_{{1, 1, 0, 1, 1}, {true, true, true, false, true}},
                          case_{{1, 1, 1, 0, 1}, {true, true, true, true, false}}}) {
        const auto f = factors_of(list, pair_kind::different, c.filter, a);
        // Dropped terms must be exactly 0 and kept ones exactly the unfiltered value, so filtering
        // must not change any arithmetic.
        for (std::size_t k = 0; k < list.size(); ++k) EXPECT_EQ(f[k], c.kept[k] ? all[k] : 0.0f) << k;
    }
}

// All tuples with l1, l2 up to lmax, l in the triangle but capped at Lmax, and 0 <= n1 <= l1, 0 <=
// n2 <= l2.
std::vector<coefficient_index> every_coefficient(int lmax, int Lmax) {
    std::vector<coefficient_index> list;
    for (int l1 = 0; l1 <= lmax; ++l1)
        for (int l2 = 0; l2 <= lmax; ++l2)
            for (int l = std::abs(l1 - l2); l <= std::min(l1 + l2, Lmax); ++l)
                for (int n1 = 0; n1 <= l1; ++n1)
                    for (int n2 = 0; n2 <= l2; ++n2) list.push_back({l1, l2, l, n1, n2});
    return list;
}

TEST(AngularFactors, CachedFactorsAreThePlainOnesBitForBit) {
    auto list = every_coefficient(3, 6);
    list.push_back({2, 3, 1, 1, 2});  // an exchanged tuple that has no partner
    std::mt19937 rng(5);
    // Every pair kind with both m2fix settings, since the exchange and filter paths differ between
    // them.
    for (pair_kind kind : {pair_kind::identical, pair_kind::different, pair_kind::origin}) {
        for (int m2fix : {0, 1}) {
            term_filter filter;
            filter.m2fix = m2fix;
            // Built once per kind and filter and reused over all trials, so anything cached from
            // an earlier call must not leak into a later result.
            angular_factors cached(table(), list, filter, kind);
            std::vector<float> f(list.size());
            for (int trial = 0; trial < 12; ++trial) {
                pair_angles a = random_angles(rng);
                if (trial % 3 == 0) a.thetal = 0.0f;  // repeats a cosine
                cached.evaluate(a, f);
                const auto plain = factors_of(list, kind, filter, a);
                // Comparing bit patterns is stricter than ==: it also tells +0 from -0, so the
                // cache must repeat the plain arithmetic step for step.
                for (std::size_t k = 0; k < list.size(); ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(f[k]), std::bit_cast<std::uint32_t>(plain[k]))
                        << "coefficient " << k << " kind " << static_cast<int>(kind) << " m2fix " << m2fix;
            }
        }
    }
}

// The function rebuilt from one configuration's coefficients must not depend
// on whether the coefficient program was told the two molecules are the same
// kind (the list then stops at l2 <= l1 and the rebuild adds each term's
// exchange) or different kinds that happen to be the same molecules.
TEST(AngularFactors, IdenticalMoleculesCountEveryExchangedTermOnce) {
    // No input; each output line is a mode word, the five indices and the coefficient value.
    const auto lines = python_reference("pair_coefficients.py", "");
    std::vector<coefficient_index> same, apart;
    std::vector<float> same_value, apart_value;
    for (const auto& line : lines) {
        std::istringstream in(line);
        std::string mode;
        coefficient_index c;
        double v;
        in >> mode >> c.l1 >> c.l2 >> c.l >> c.n1 >> c.n2 >> v;
        (mode == "identical" ? same : apart).push_back(c);
        (mode == "identical" ? same_value : apart_value).push_back(static_cast<float>(v));
    }
    // The expected counts pin the script's output, so a changed script cannot silently shrink the
    // comparison.
    ASSERT_EQ(same.size(), 77u);
    ASSERT_EQ(apart.size(), 99u);
    // Through coefficients files, as the programs get them; every row 6 on
    // carries the configuration's values.
    temp_folder dir;
    // Each coefficient is constant over 8 radii of step 0.5 and goes through a written and
    // reloaded file, with the full list loaded under the 1600 limit.
    auto file = [&](const std::string& run, const std::vector<coefficient_index>& list, const std::vector<float>& v) {
        std::ostringstream out;
        return load_coefficients(out, "test", write_coefficients(dir.path(), run, list, 8, 0.5f,
                                                                 [&](int k, int, float) { return v[static_cast<std::size_t>(k)]; }),
                                 static_cast<int>(list.size()), 1600, 1);
    };
    const coefficient_set cs = file("same", same, same_value), ca = file("apart", apart, apart_value);

    // The full radial profile is built and row 6 is taken, the first row past the five that hold
    // indices.
    auto g = [](const coefficient_set& c, const std::vector<float>& f) {
        std::vector<float> p(static_cast<std::size_t>(c.nr));
        radial_profile(c, f, 0, c.nr - 1, p);
        return p[6];
    };
    angular_factors fs(table(), cs.index, term_filter{}, pair_kind::identical);
    angular_factors fa(table(), ca.index, term_filter{}, pair_kind::different);
    std::vector<float> f_same(same.size()), f_apart(apart.size());
    // The exchange added to every coefficient that is not its own exchange,
    // as the plain rule has it.
    std::vector<std::uint8_t> naive(same.size());
    // Flags every tuple that is not its own exchange, i.e. l1 != l2 or n1 != n2, the rule the
    // cached factors must not follow.
    for (std::size_t k = 0; k < same.size(); ++k) naive[k] = same[k].l1 != same[k].l2 || same[k].n1 != same[k].n2;
    std::mt19937 rng(3);
    double worst_naive = 0;
    for (int trial = 0; trial < 10; ++trial) {
        const pair_angles a = random_angles(rng);
        fs.evaluate(a, f_same);
        fa.evaluate(a, f_apart);
        // Same configuration, so the identical-kind rebuild must match the different-kind one
        // within single-precision noise.
        EXPECT_NEAR(g(cs, f_same), g(ca, f_apart), 2e-5) << "trial " << trial;
        std::vector<float> f_naive(same.size());
        angular_factors_plain(table(), cs.index, naive, term_filter{}, pair_kind::identical, a, f_naive);
        worst_naive = std::max(worst_naive, static_cast<double>(std::abs(g(cs, f_naive) - g(ca, f_apart))));
    }
    // If the naive rule never differed by more than 0.01, this test could not catch a term counted
    // twice.
    EXPECT_GT(worst_naive, 1e-2) << "the check must tell a term counted twice";
}

// ---------------------------------------------------------------- loading

TEST(CoefficientLoading, IndicesValuesAndTheFirstCoefficient) {
    temp_folder dir;
    const std::vector<coefficient_index> list{{0, 0, 0, 0, 0}, {2, 1, 3, 2, 1}, {4, 4, 8, 4, 0}};
    // Coefficient k at row i holds 0.5 (k + 1) + 0.125 i, so each value shows its own row and
    // column.
    const std::string name = write_coefficients(dir.path(), "run", list, 9, 0.25f, [](int k, int i, float) {
        return 0.5f * static_cast<float>(k + 1) + 0.125f * static_cast<float>(i);
    });
    std::ostringstream out;
    const coefficient_set c = load_coefficients(out, "test", name, 3, 1600, 1);
    EXPECT_EQ(c.nr, 9);
    EXPECT_EQ(c.index, list);
    EXPECT_FLOAT_EQ(c.step(), 0.25f);
    // Row 8 sits at radius (8 + 0.5) * 0.25 = 2.125.
    EXPECT_FLOAT_EQ(c.rd[8], 2.125f);
    // Row 7 of coefficient 2 is 0.5 * 3 + 0.125 * 7 = 1.5 + 0.875.
    EXPECT_FLOAT_EQ(c.value(7, 2), 1.5f + 0.875f);
    // The loader reports each coefficient's indices as one fixed-width line; this is the one for
    // the second coefficient.
    EXPECT_NE(out.str().find("      2     1     3     2     1\n"), std::string::npos) << out.str();

    // Fewer coefficients than the file holds: the first pairs of each line;
    // the first coefficient dropped after its indices were taken.
    std::ostringstream out2;
    // With the last argument 0 the first coefficient's values are zeroed, while its indices stay
    // in the set.
    const coefficient_set d = load_coefficients(out2, "test", name, 2, 1600, 0);
    EXPECT_EQ(d.ncoef, 2);
    EXPECT_EQ(d.index[1], list[1]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(d.value(i, 0), 0.0f);
    // Row 6 of coefficient 1 is 0.5 * 2 + 0.125 * 6 = 1 + 0.75.
    EXPECT_FLOAT_EQ(d.value(6, 1), 1.0f + 0.75f);
}

TEST(CoefficientLoading, SetsThatCannotBeRebuiltAreRefused) {
    temp_folder dir;
    auto value = [](int, int, float) { return 0.5f; };
    const std::string good = write_coefficients(dir.path(), "good", {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}}, 8, 0.5f, value);
    // Only 5 radii, which the loader refuses.
    const std::string short_set = write_coefficients(dir.path(), "short", {{0, 0, 0, 0, 0}}, 5, 0.5f, value);
    // n1 = 2 exceeds l1 = 1; the next set has a negative l1; the one after has orders beyond the
    // table of ln k!.
    const std::string bad_n = write_coefficients(dir.path(), "badn", {{0, 0, 0, 0, 0}, {1, 1, 2, 2, 0}}, 8, 0.5f, value);
    const std::string negative = write_coefficients(dir.path(), "neg", {{0, 0, 0, 0, 0}, {-1, 1, 0, 0, 0}}, 8, 0.5f, value);
    const std::string huge = write_coefficients(dir.path(), "huge", {{120, 120, 120, 0, 0}}, 8, 0.5f, value);
    // Radii that do not rise: the step from the second and third radii is 0.
    write_file(dir / "flat.YLMFIT.h01", "# r c1 e1\n" + std::string(" 0.5 0 0\n 1.0 0 0\n 1.0 0 0\n") +
                                            " 1.5 0 0\n 2.0 0 0\n 2.5 0.5 0\n");
    struct case_ {
        std::string name;
        int ncoef;
        std::string message;
    };
    // Each case must end in program_stop carrying the caller's "orbsurf> " prefix and its phrase;
    // 1601 is one past the limit passed to the loader, and asking 3 of the two-coefficient set
    // cannot be met.
    for (const auto& c : {case_{(dir / "run").string(), 1, "has no dot"},
                          case_{good, 0, "must be 1 to 1600, not 0"},
                          case_{good, 1601, "must be 1 to 1600, not 1601"},
                          case_{(dir / "none.YLMFIT.h01").string(), 1, "Cannot open the coefficients file set"},
                          case_{good, 3, "Cannot read 3 coefficients"},
                          case_{short_set, 1, "holds 5 radii"},
                          case_{(dir / "flat.YLMFIT.h01").string(), 1, "do not increase"},
                          case_{bad_n, 2, "(1,1,2;2,0)"},
                          case_{negative, 2, "(-1,1,0;0,0)"},
                          case_{huge, 1, "(120,120,120;0,0)"}}) {
        std::ostringstream out;
        try {
            load_coefficients(out, "orbsurf", c.name, c.ncoef, 1600, 1);
            // Reached only if the loader returned, which none of these sets may do.
            ADD_FAILURE() << c.name << " was loaded";
        } catch (const program_stop& s) {
            EXPECT_NE(std::string(s.what()).find("orbsurf> "), std::string::npos) << s.what();
            EXPECT_NE(std::string(s.what()).find(c.message), std::string::npos) << s.what();
        }
    }
}

}  // namespace
}  // namespace suite::testing
