// The computing core of lobemap and ylmfit: the coefficient list, molecule
// frames and Euler angles, the pair terms against their closed forms, the
// fast sums against the plain loop, sums beyond single precision, and the
// capacities tested before anything is built.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>

#include "analysis/orientational_run.h"
#include "analysis/orientational_sums.h"
#include "framework/stop.h"

namespace suite {
namespace {

const lgamma_table& table() {
    static const std::unique_ptr<lgamma_table> t = [] {
        auto p = std::make_unique<lgamma_table>();
        int n = ylmfit_factorials;
        fctrln(*p, n);
        return p;
    }();
    return *t;
}

// The settings of a coefficient list.
ylmfit_i list_settings(std::vector<int> l1, std::vector<int> l2, std::vector<int> l, int n1step, int n2step,
                       bool identical) {
    ylmfit_i yi;
    yi.l1values = std::move(l1);
    yi.l2values = std::move(l2);
    yi.lvalues = std::move(l);
    yi.n1step = n1step;
    yi.n2step = n2step;
    yi.identical = identical;
    return yi;
}

std::string entries(const lmn& list) {
    std::ostringstream s;
    for (int k = 0; k < list.size(); ++k) {
        const auto i = static_cast<std::size_t>(k);
        s << '(' << list.l1[i] << ',' << list.l2[i] << ',' << list.l[i] << ';' << list.n1[i] << ',' << list.n2[i]
          << ')';
    }
    return s.str();
}

TEST(CoefficientList, OrderStepsAndTheDifferFlag) {
    struct list_case {
        std::vector<int> l1, l2, l;
        int n1step, n2step;
        bool identical;
        std::string want;
    };
    const std::vector<list_case> cases = {
        {{0, 2}, {0, 2}, {0, 2, 4}, 0, 0, true, "(0,0,0;0,0)(2,0,2;0,0)(2,2,0;0,0)(2,2,2;0,0)(2,2,4;0,0)"},
        // n steps of 2: odd sums stay out only with n1 = n2 = 0.
        {{0, 2}, {0, 2}, {0, 2, 4}, 2, 2, true,
         "(0,0,0;0,0)(2,0,2;0,0)(2,0,2;2,0)(2,2,0;0,0)(2,2,0;0,2)(2,2,0;2,0)(2,2,0;2,2)(2,2,2;0,0)(2,2,2;0,2)"
         "(2,2,2;2,0)(2,2,2;2,2)(2,2,4;0,0)(2,2,4;0,2)(2,2,4;2,0)(2,2,4;2,2)"},
        {{1}, {1}, {1}, 0, 1, true, "(1,1,1;0,1)"},
        {{0}, {2}, {2}, 0, 0, false, "(0,2,2;0,0)"},
        {{0}, {2}, {2}, 0, 0, true, ""},
        {{-1, 1}, {1}, {0, 5}, 0, 0, false, "(1,1,0;0,0)"},
    };
    for (const list_case& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(entries(build_coefficient_list(list_settings(c.l1, c.l2, c.l, c.n1step, c.n2step, c.identical), out)),
                  c.want);
    }
    // The console line of an entry, and a list that stops at 1600 entries
    // even when its steps would go on for ever.
    const ylmfit_i yi = list_settings({2000000000}, {2000000000}, {0}, 1, 1, true);
    std::ostringstream out;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(build_coefficient_list(yi, out).size(), ylmfit_max_coefficients);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(out.str().substr(0, 37), "     1 ***** *****     0     0     0\n");
}

TEST(CoefficientList, LabelsInAsManyDigitsAsEachIndex) {
    EXPECT_EQ(coefficient_label(2, 2, 0, 0, 0), pad("(2,2,0;0,0)", 29));
    EXPECT_EQ(coefficient_label(10, 2, 8, 0, 2), pad("(10,2,8;0,2)", 29));
    EXPECT_EQ(coefficient_label(13, 13, 26, 13, 10), pad("(13,13,26;13,10)", 29));
}

// ---------------------------------------------------------------------------

using mat3 = std::array<dvec3, 3>;  // columns

mat3 euler_matrix(const euler_angles& e) {
    const double ct = e.costh, st = std::sqrt(std::max(0.0, 1 - ct * ct));
    const double cp = std::cos(e.phi), sp = std::sin(e.phi), cc = std::cos(e.chi), sc = std::sin(e.chi);
    // Rz(phi) Ry(theta) Rz(chi), column by column.
    return {dvec3{cp * ct * cc - sp * sc, sp * ct * cc + cp * sc, -st * cc},
            dvec3{-cp * ct * sc - sp * cc, -sp * ct * sc + cp * cc, st * sc}, dvec3{cp * st, sp * st, ct}};
}

dvec3 unit(const dvec3& a) {
    const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / n, a[1] / n, a[2] / n};
}
double dot3(const dvec3& a, const dvec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
dvec3 cross3(const dvec3& a, const dvec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
void expect_vec(const dvec3& got, const dvec3& want, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[static_cast<std::size_t>(c)], want[static_cast<std::size_t>(c)], 2e-6) << what;
}

TEST(MoleculeFrame, EveryWordPairPutsItsAxesAlongTheDirectionsAndTheAnglesRebuildTheFrame) {
    const std::vector<std::pair<dvec3, dvec3>> directions = {
        {{0.3, -0.5, 0.8}, {0.9, 0.2, -0.1}},
        {{0.0, 0.0, 2.0}, {0.5, 0.8660254, 0.0}},   // Z along lab z: no line of nodes
        {{0.0, 0.0, -1.0}, {-0.2, 0.7, 0.3}},       // along -z
        {{1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}},
    };
    const char* pairs[][2] = {{"z", "y"}, {"-z", "y"}, {"y", "z"}, {"y", "-z"}, {"y", "x"},
                              {"x", "y"}, {"z", "x"},  {"-z", "x"}, {"x", "z"}, {"x", "-z"}};
    for (const auto& [a1, a2] : directions) {
        const dvec3 u = unit(a1);
        const double along = dot3(a2, u);
        const dvec3 q = unit({a2[0] - along * u[0], a2[1] - along * u[1], a2[2] - along * u[2]});
        for (const auto& p : pairs) {
            const std::string what = std::string(p[0]) + " " + p[1];
            euler_angles e;
            local_axes ax;
            ASSERT_EQ(molecule_frame(a1, a2, p[0], p[1], e, &ax), frame_kind::oriented) << what;
            auto axis = [&](const std::string& w) {
                return w == "x" ? ax.x : w == "y" ? ax.y : w == "z" ? ax.z : dvec3{-ax.z[0], -ax.z[1], -ax.z[2]};
            };
            expect_vec(axis(p[0]), u, what + ": first word along a1");
            expect_vec(axis(p[1]), q, what + ": second word along a2 off a1");
            const bool mirror = std::string(p[0]) == "-z" || std::string(p[1]) == "-z";
            const dvec3 xy = cross3(ax.x, ax.y);
            expect_vec(mirror ? dvec3{-xy[0], -xy[1], -xy[2]} : xy, ax.z, what + ": handedness");
            // theta and phi place Z; a right-handed frame is Rz(phi) Ry(theta) Rz(chi).
            const mat3 r = euler_matrix(e);
            expect_vec(r[2], ax.z, what + ": Z from the angles");
            if (mirror) continue;
            expect_vec(r[0], ax.x, what + ": X from the angles");
            expect_vec(r[1], ax.y, what + ": Y from the angles");
        }
    }
}

TEST(MoleculeFrame, FramesWithoutAnglesAndFramesThatCannotBeMade) {
    euler_angles e;
    // A linear molecule: z from a1, no second direction, chi 0.
    ASSERT_EQ(molecule_frame({0.0, 1.0, 1.0}, {0, 0, 0}, "z", "y", e), frame_kind::oriented);
    EXPECT_NEAR(e.costh, std::sqrt(0.5), 1e-7);
    EXPECT_NEAR(e.phi, M_PI / 2, 1e-6);
    EXPECT_EQ(e.chi, 0.0f);
    // Upper-case words, or no first direction with z first: all angles 0.
    EXPECT_EQ(molecule_frame({0.3, 0.1, 0.2}, {0.1, 0.5, 0}, "X", "Y", e), frame_kind::unoriented);
    EXPECT_EQ(e.costh, 0.0f);
    EXPECT_EQ(molecule_frame({0, 0, 0}, {0.1, 0.5, 0}, "z", "y", e), frame_kind::unoriented);
    // a2 along a1, or no a1 where the frame needs it: no frame.
    EXPECT_EQ(molecule_frame({0.3, 0.1, 0.2}, {-0.6, -0.2, -0.4}, "z", "y", e), frame_kind::undefined);
    EXPECT_EQ(molecule_frame({0.3, 0.1, 0.2}, {0.6, 0.2, 0.4}, "x", "y", e), frame_kind::undefined);
    EXPECT_EQ(molecule_frame({0, 0, 0}, {0.6, 0.2, 0.4}, "x", "y", e), frame_kind::undefined);
    for (const float v : {e.costh, e.phi, e.chi}) EXPECT_FALSE(std::isnan(v));
}

// ---------------------------------------------------------------------------

oriented_molecule molecule_at(int kind, float x, float y, float z, float costh, float phi, float chi = 0) {
    oriented_molecule m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.z = z;
    m.angles = {costh, phi, chi};
    return m;
}

dvec3 direction_of(const oriented_molecule& m) {
    const double ct = m.angles.costh, st = std::sqrt(1 - ct * ct);
    return {st * std::cos(m.angles.phi), st * std::sin(m.angles.phi), ct};
}

using sums_function = pair_sums (*)(const lgamma_table&, const lmn&, const cg_cache&,
                                    std::span<const oriented_molecule>, const pair_sum_settings&);
pair_sums fast(const lgamma_table& t, const lmn& list, const cg_cache& cg, std::span<const oriented_molecule> m,
               const pair_sum_settings& s) {
    return orientational_pair_sums(t, list, cg, m, s);
}

TEST(PairSums, OnePairGivesTheClosedFormsOfTheRotationalInvariants) {
    // Molecule 1 and molecule 2 with different definitions, 0.145 box edges
    // apart (shell 3 of width 0.05), in either order of the list: with the
    // kind-2 molecule first its pair adds the reversed term, with the same
    // direction from molecule 1 to molecule 2.
    const oriented_molecule m1 = molecule_at(1, 0.1f, 0.2f, 0.3f, 0.35f, 2.1f);
    const oriented_molecule m2 = molecule_at(2, 0.15f, 0.12f, 0.41f, -0.62f, -0.7f);
    const dvec3 r = unit({0.05, -0.08, 0.11});
    const double ab = dot3(direction_of(m1), direction_of(m2)), ar = dot3(direction_of(m1), r),
                 br = dot3(direction_of(m2), r);
    lmn list;
    for (int l = 0; l <= 6; ++l) {
        list.add(l, l, 0, 0, 0);
        list.add(0, l, l, 0, 0);
        list.add(l, 0, l, 0, 0);
    }
    const cg_cache cg = build_cg_cache(table(), list);
    pair_sum_settings set;
    set.nr = 10;
    set.delta = 0.05f;
    set.identical = false;
    for (const sums_function sums : {sums_function{fast}, sums_function{orientational_pair_sums_reference}}) {
        for (const bool reversed : {false, true}) {
            const std::vector<oriented_molecule> mols = reversed ? std::vector{m2, m1} : std::vector{m1, m2};
            const pair_sums s = sums(table(), list, cg, mols, set);
            EXPECT_EQ(s.terms, 1);
            for (int l = 0; l <= 6; ++l) {
                const double* shell3 = s.s.data() + 2 * list.size();
                const unsigned ul = static_cast<unsigned>(l);
                EXPECT_NEAR(shell3[3 * l], (l % 2 ? -1 : 1) * std::legendre(ul, ab) / std::sqrt(2.0 * l + 1), 2e-6) << l;
                EXPECT_NEAR(shell3[3 * l + 1], std::legendre(ul, br), 2e-6) << l;
                EXPECT_NEAR(shell3[3 * l + 2], std::legendre(ul, ar), 2e-6) << l;
            }
            for (std::size_t i = 0; i < s.s.size(); ++i) {
                if (i / static_cast<std::size_t>(list.size()) != 2) {
                    EXPECT_EQ(s.s[i], 0.0) << i;
                }
            }
        }
    }
}

std::vector<oriented_molecule> random_molecules(unsigned seed, int n, bool two_kinds) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> pos(-0.5f, 1.5f), c(-1.0f, 1.0f), angle(-3.14159f, 3.14159f);
    std::vector<oriented_molecule> mols;
    for (int i = 0; i < n; ++i) {
        const int kind = i % 7 == 3 ? 0 : (two_kinds ? 1 + i % 2 : 1);
        mols.push_back(molecule_at(kind, pos(gen), pos(gen), pos(gen), c(gen), angle(gen), angle(gen)));
    }
    // Two molecules on one point: a pair without direction.
    mols[5] = mols[1];
    mols[5].kind = two_kinds ? 3 - mols[1].kind : 1;
    return mols;
}

TEST(PairSums, FastSumsEqualThePlainLoopAndDoNotDependOnTheThreads) {
    struct sums_case {
        std::vector<int> l1, l2, l;
        int n1step, n2step;
        bool identical;
    };
    // The identical case takes (l2, n2) that the l1 list does not hold.
    const std::vector<sums_case> cases = {
        {{3, 1}, {2, 0}, {0, 1, 2, 3, 4, 5}, 1, 2, true},
        {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}, 1, 1, false},
    };
    for (const sums_case& c : cases) {
        std::ostringstream out;
        const lmn list = build_coefficient_list(list_settings(c.l1, c.l2, c.l, c.n1step, c.n2step, c.identical), out);
        const cg_cache cg = build_cg_cache(table(), list);
        const std::vector<oriented_molecule> mols = random_molecules(7, 40, !c.identical);
        pair_sum_settings set;
        set.nr = 12;
        set.delta = 0.5f / 12;
        set.identical = c.identical;
        set.threads = 1;
        const pair_sums plain = orientational_pair_sums_reference(table(), list, cg, mols, set);
        const pair_sums one = orientational_pair_sums(table(), list, cg, mols, set);
        set.threads = 3;
        const pair_sums three = orientational_pair_sums(table(), list, cg, mols, set);
        EXPECT_EQ(plain.coincident, 1);
        EXPECT_EQ(one.coincident, 1);
        EXPECT_EQ(one.terms, plain.terms);
        EXPECT_GT(plain.terms, 100);
        EXPECT_EQ(one.s, three.s) << "the thread count changed the sums";
        double largest = 0;
        for (std::size_t i = 0; i < plain.s.size(); ++i) {
            ASSERT_TRUE(std::isfinite(one.s[i]));
            largest = std::max(largest, std::fabs(plain.s[i]));
            EXPECT_NEAR(one.s[i], plain.s[i], 2e-5 * std::max(1.0, std::fabs(plain.s[i])))
                << "shell " << i / static_cast<std::size_t>(list.size()) << " entry "
                << i % static_cast<std::size_t>(list.size());
        }
        EXPECT_GT(largest, 0.5);
    }
}

TEST(PairSums, TheCellListFindsThePairsOfThePlainScanAndSumsThemToTheLastBit) {
    // 1000 molecules with shells to 0.18 box edges: five cells a side, a
    // dozen pairs a row, so that pairs of one row share shells and their
    // order of summation shows in the last bits.  Among them pairs whose
    // separation lies a few units of the last place either side of the last
    // shell's edge, across the box boundary, a pair on one point, molecules
    // that take no part and one whose origin is not a number.
    const int nr = 3;
    const float delta = 0.06f, reach = delta * static_cast<float>(nr);
    std::ostringstream out;
    for (const bool identical : {true, false}) {
        std::vector<oriented_molecule> mols = random_molecules(11, 1000, !identical);
        for (int k = -4; k <= 4; ++k) {
            const float y = 0.3f + 0.02f * static_cast<float>(k), off = 4e-8f * static_cast<float>(k);
            mols.push_back(molecule_at(1, 0.97f, y, -0.2f, 0.1f, 0.4f, 0.2f));
            mols.push_back(molecule_at(identical ? 1 : 2, 0.97f + reach + off - 1.0f, y, 0.8f, -0.3f, 1.1f, -0.5f));
        }
        mols[17] = molecule_at(1, std::nanf(""), 0.5f, 0.5f, 0.2f, 0.3f);
        const lmn list =
            build_coefficient_list(list_settings({0, 1, 2}, {0, 1, 2}, {0, 1, 2, 3}, 1, 1, identical), out);
        const cg_cache cg = build_cg_cache(table(), list);
        pair_sum_settings set;
        set.nr = nr;
        set.delta = delta;
        set.identical = identical;
        set.threads = 1;
        set.search = pair_search::plain;
        const pair_sums plain = orientational_pair_sums(table(), list, cg, mols, set);
        set.search = pair_search::cells;
        for (const int threads : {1, 3}) {
            set.threads = threads;
            const pair_sums cells = orientational_pair_sums(table(), list, cg, mols, set);
            EXPECT_EQ(cells.terms, plain.terms) << "identical " << identical << ", threads " << threads;
            EXPECT_EQ(cells.coincident, plain.coincident);
            EXPECT_TRUE(cells.s == plain.s) << "identical " << identical << ", threads " << threads;
        }
        EXPECT_EQ(plain.coincident, 1);
        EXPECT_GT(plain.terms, 4000);
    }
}

TEST(PairSums, ShellSumsGrowPastTwoToThe24th) {
    // 4097 molecules in one shell: 4097 x 4096 ordered pairs, each adding 1
    // to the first coefficient.  A single-precision sum stops at 2^24.
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> pos(0.0f, 0.1f);
    std::vector<oriented_molecule> mols;
    for (int i = 0; i < 4097; ++i) mols.push_back(molecule_at(1, pos(gen), pos(gen), pos(gen), 0.5f, 0.0f));
    lmn list;
    list.add(0, 0, 0, 0, 0);
    const cg_cache cg = build_cg_cache(table(), list);
    pair_sum_settings set;
    set.nr = 1;
    set.delta = 0.5f;
    const pair_sums s = orientational_pair_sums(table(), list, cg, mols, set);
    EXPECT_EQ(s.coincident, 0);
    EXPECT_EQ(s.s[0], 4097.0 * 4096.0);
}

TEST(WorkerCapacity, ListsBeyondTheTablesStopBeforeAnythingIsBuilt) {
    struct capacity_case {
        std::array<int, 5> entry;  // l1, l2, l, n1, n2
        int copies;
        bool fits;
        std::string counters;
    };
    const std::vector<capacity_case> cases = {
        {{12, 12, 0, 12, 12}, 1, true, ""},
        {{13, 13, 0, 13, 13}, 1, false, "         27       1925          1"},
        {{0, 0, 40, 0, 0}, 1, false, "          0          1       1681"},
        {{12, 12, 24, 0, 0}, 1600, false, "    1000000       1247        625"},
        {{5000, 0, 5000, 0, 0}, 1, false, "      10001 **********   25010001"},
        {{40000, 40000, 80000, 0, 0}, 1600, false, " ********** ********** 6400160001"},
    };
    for (const capacity_case& c : cases) {
        lmn list;
        for (int k = 0; k < c.copies; ++k) list.add(c.entry[0], c.entry[1], c.entry[2], c.entry[3], c.entry[4]);
        std::ostringstream out;
        const auto start = std::chrono::steady_clock::now();
        if (c.fits) {
            EXPECT_NO_THROW(check_worker_capacity(out, list, "BANG", "ylmfit"));
            EXPECT_EQ(out.str(), "");
        } else {
            EXPECT_THROW(check_worker_capacity(out, list, "BANG", "ylmfit"), program_stop);
            EXPECT_EQ(out.str(), " Counters ic, ilmnlm or ilm in BANG" + c.counters +
                                     "\n  exceeded their limits     380000       1600       1600\n");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

}  // namespace
}  // namespace suite
