// The Monte Carlo sweep: one sweep against an independent model of the
// generator and the moves, the distribution it samples against the
// Boltzmann distribution worked out by numerical integration, and the
// sweep's edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <sstream>

#include "config/energy.h"
#include "config/geometry.h"
#include "config/montecarlo.h"
#include "framework/stop.h"
#include "tests/config/mc_fixtures.h"
#include "tests/support/python_oracle.h"

namespace suite {
namespace {

using testing::fx_atom;
using testing::fx_box;
using testing::fx_molecule;

// The generator and the atom stage written out from their description:
// draws z, y, x of each atom of a molecule of more than one atom, the
// harmonic changes of its partners, one more draw against min(10, exp(-x)),
// then every molecule's atoms shifted onto its mass centre.
const char* sweep_model = R"(
import sys, json
import numpy as np
c = json.load(sys.stdin)
st = c["state"]
idum, iy, iv = st[1], st[2], list(st[3:])
def step(s):
    k = s // 127773
    s = 16807 * (s - k * 127773) - 2836 * k
    return s + 2147483647 if s < 0 else s
def ran1():
    global idum, iy
    if idum <= 0 or iy == 0:
        idum = max(-idum, 1)
        for j in range(39, -1, -1):
            idum = step(idum)
            if j < 32:
                iv[j] = idum
        iy = iv[0]
    idum = step(idum)
    j = iy // 67108864
    iy = iv[j]
    iv[j] = idum
    return float(min(np.float32(4.656613e-10) * np.float32(iy), np.float32(0.99999988)))
pos = np.array(c["pos"], dtype=float)
mass = c["mass"]
rt = 0.008314 * c["temperature"]
def energy(i, p):
    e = 0.0
    for (a, b, d) in c["bonds"]:
        if i in (a, b):
            mu = mass[a] * mass[b] / (mass[a] + mass[b])
            r = np.linalg.norm(p[a] - p[b])
            e += rt * c["vibtemp"] * np.sqrt(mu) * (r - d) ** 2 / d
    return e
rejects = 0
for mol in c["molecules"]:
    if len(mol) > 1:
        for i in mol:
            s = c["atom_step"] / mass[i]
            old = pos.copy()
            for axis in (2, 1, 0):
                pos[i][axis] += (2 * ran1() - 1) * s
            x = (energy(i, pos) - energy(i, old)) / rt
            p = 10.0 if x <= 0 else (np.exp(-x) if x < 20 else 0.0)
            if not ran1() <= p:
                pos = old
                rejects += 1
    w = np.array([mass[i] for i in mol])
    pos[mol] -= (w[:, None] * pos[mol]).sum(axis=0) / w.sum()
print(rejects)
for p in pos:
    print(*(repr(float(v)) for v in p))
)";

TEST(MonteCarloSweep, OneSweepFollowsTheModel) {
    fx_box b;
    b.box = 20;
    b.temperature = 300;
    b.vibtemp = 65;
    b.atom_step = 0.3;
    b.types = {{"A", 0, 0, 12, 0}, {"B", 0, 0, 1, 0}, {"C", 0, 0, 16, 0}};
    b.random_state = testing::fx_seed_state(4242);
    fx_molecule tri;
    tri.atoms = {{"A", 0.0, 0.0, 0.0, {{2, 1.09}, {3, 1.43}}},
                 {"B", 1.0, 0.2, 0.1, {{1, 1.09}, {3, 2.1}}},
                 {"C", -0.3, 1.1, 0.0, {{1, 1.43}, {2, 2.1}}}};
    fx_molecule lone;
    lone.atoms = {{"A", 0.3, -0.2, 0.1, {}}};
    lone.cx = 5;
    b.molecules = {tri, lone};

    std::ostringstream in;
    in.precision(9);
    in << "{\"state\": [0, -4242, 0";
    for (int k = 0; k < 32; ++k) in << ", 0";
    in << "], \"pos\": [";
    const char* sep = "";
    for (const auto& m : b.molecules)
        for (const auto& a : m.atoms) {
            in << sep << '[' << a.x << ", " << a.y << ", " << a.z << ']';
            sep = ", ";
        }
    in << "], \"mass\": [12, 1, 16, 12], \"temperature\": 300, \"vibtemp\": 65, \"atom_step\": 0.3,"
       << " \"bonds\": [[0, 1, 1.09], [0, 2, 1.43], [1, 2, 2.1]], \"molecules\": [[0, 1, 2], [3]]}";
    const std::vector<double> want = testing::python_numbers(sweep_model, in.str());
    ASSERT_EQ(want.size(), 13u);

    testing::mc_run run(b);
    configuration& cfg = run.cfg;
    run.build();
    run.sweeps(1, 0);
    unnormalise_coordinates(cfg);
    EXPECT_EQ(cfg.ci.atom_tries, 3) << "the lone atom is never moved";
    EXPECT_EQ(cfg.ci.atom_rejects, static_cast<int>(want[0]));
    EXPECT_GT(want[0], 0);
    EXPECT_LT(want[0], 3);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(cfg.mr.x[i], want[static_cast<std::size_t>(3 * i - 2)], 2e-5) << i;
        EXPECT_NEAR(cfg.mr.y[i], want[static_cast<std::size_t>(3 * i - 1)], 2e-5) << i;
        EXPECT_NEAR(cfg.mr.z[i], want[static_cast<std::size_t>(3 * i)], 2e-5) << i;
    }
    EXPECT_EQ(cfg.ran.ncalls, 12) << "three draws a move and one for its acceptance";
}

// Mean, variance and probabilities of the histogram bins of the bond length
// r of p(r) ~ r^2 exp(-k (r - d)^2 / d).
const char* bond_distribution = R"(
import sys
import numpy as np
from scipy.integrate import quad
k, d, lo, hi, nbins = map(float, sys.stdin.read().split())
w = lambda r: r * r * np.exp(-k * (r - d) ** 2 / d)
z = quad(w, 0, np.inf)[0]
mean = quad(lambda r: r * w(r), 0, np.inf)[0] / z
second = quad(lambda r: r * r * w(r), 0, np.inf)[0] / z
print(repr(mean), repr(second - mean * mean))
edges = np.linspace(lo, hi, int(nbins) + 1)
print(*(repr(quad(w, a, b)[0] / z) for a, b in zip(edges[:-1], edges[1:])))
)";

// Many diatomics held by one harmonic bond, sampled at fixed steps: the
// bond lengths follow the Boltzmann distribution within batch-means errors.
TEST(MonteCarloSweep, SamplesTheBondLengthDistribution) {
    const int nmol = 120, burn = 60, nbatch = 20, per_batch = 40, nbins = 10;
    const double d = 1.0, lo = 0.6, hi = 1.4;
    fx_box b;
    b.box = 40;
    b.temperature = 300;
    b.vibtemp = 20;  // k = vibtemp sqrt(m1 m2/(m1 + m2)) = 20 per angstrom with both masses 2
    b.atom_step = 0.4;
    b.types = {{"A", 0, 0, 2, 0}};
    b.random_state = testing::fx_seed_state(777);
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> where(-20, 20);
    for (int m = 0; m < nmol; ++m) {
        fx_molecule di;
        di.atoms = {{"A", -0.5, 0, 0, {{2, d}}}, {"A", 0.5, 0, 0, {{1, d}}}};
        di.cx = where(rng);
        di.cy = where(rng);
        di.cz = where(rng);
        b.molecules.push_back(di);
    }
    std::ostringstream in;
    in << "20 " << d << ' ' << lo << ' ' << hi << ' ' << nbins;
    const std::vector<double> want = testing::python_numbers(bond_distribution, in.str());
    ASSERT_EQ(want.size(), static_cast<std::size_t>(2 + nbins));

    testing::mc_run run(b);
    const configuration& cfg = run.cfg;
    run.build();
    run.sweeps(burn, 1);
    // Per batch: mean, variance and bin fractions of its samples.
    std::vector<std::vector<double>> batches;
    int accepted = 0, tried = 0;
    for (int batch = 0; batch < nbatch; ++batch) {
        std::vector<double> r;
        for (int s = 0; s < per_batch; ++s) {
            run.sweeps(1, 1);
            tried += cfg.ci.atom_tries;
            accepted += cfg.ci.atom_tries - cfg.ci.atom_rejects;
            for (int m = 1; m <= nmol; ++m) {
                const int i = cfg.ci.mol_first[m];
                const double dx = cfg.mr.x[i + 1] - cfg.mr.x[i], dy = cfg.mr.y[i + 1] - cfg.mr.y[i],
                             dz = cfg.mr.z[i + 1] - cfg.mr.z[i];
                r.push_back(std::sqrt(dx * dx + dy * dy + dz * dz) * cfg.cr.box);
            }
        }
        const double mean = std::accumulate(r.begin(), r.end(), 0.0) / r.size();
        double var = 0;
        std::vector<double> stats{mean, 0};
        for (const double v : r) var += (v - mean) * (v - mean);
        stats[1] = var / r.size();
        for (int k = 0; k < nbins; ++k) {
            const double a = lo + (hi - lo) * k / nbins, c = lo + (hi - lo) * (k + 1) / nbins;
            stats.push_back(static_cast<double>(std::count_if(r.begin(), r.end(),
                                                              [&](double v) { return v >= a && v < c; })) /
                            r.size());
        }
        batches.push_back(stats);
    }
    EXPECT_GT(accepted, tried / 4) << "steps of a useful size";
    EXPECT_LT(accepted, tried * 9 / 10);
    EXPECT_FLOAT_EQ(cfg.mr.atom_step, 0.4f / cfg.cr.box) << "fixed steps";
    for (std::size_t q = 0; q < want.size(); ++q) {
        double mean = 0, spread = 0;
        for (const auto& s : batches) mean += s[q];
        mean /= nbatch;
        for (const auto& s : batches) spread += (s[q] - mean) * (s[q] - mean);
        const double error = std::sqrt(spread / (nbatch - 1) / nbatch);
        EXPECT_LT(std::fabs(mean - want[q]), 4.5 * error + 1e-12) << "statistic " << q << ": " << mean << " vs "
                                                                   << want[q] << " +- " << error;
    }
}

// Turns keep shapes to single precision over ten turns: a molecule turn
// every distance, a group turn the distances within the group and to its
// axis.
TEST(MonteCarloSweep, TurnsKeepShapes) {
    std::mt19937 rng(6);
    fx_box b;
    b.types = {{"A", 0, 0, 12, 0}, {"B", 0, 0, 1, 0}};
    b.random_state = testing::fx_seed_state(5);
    fx_molecule c = testing::fx_chain(6, 1.5, rng);
    c.groups = {{3, 4, {5, 6}}};
    b.molecules = {c};
    testing::mc_run run(b);
    configuration& cfg = run.cfg;
    energy_engine& e = run.e;
    auto dist = [&](int i, int j) {
        const double dx = cfg.mr.x[i] - cfg.mr.x[j], dy = cfg.mr.y[i] - cfg.mr.y[j], dz = cfg.mr.z[i] - cfg.mr.z[j];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    std::vector<std::vector<double>> d0(7, std::vector<double>(7));
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) d0[i][j] = dist(i, j);
    for (int turn = 0; turn < 10; ++turn) {
        rotatm(cfg, e, 1, 1.0f);
        for (int i = 1; i <= 6; ++i)
            for (int j = i + 1; j <= 6; ++j) ASSERT_NEAR(dist(i, j), d0[i][j], 4e-6 * d0[i][j]) << i << " " << j;
    }
    bool twisted = false;
    for (int turn = 0; turn < 10; ++turn) {
        rotati(cfg, e, 1, 1.0f);
        for (const auto& [i, j] : {std::pair{5, 6}, {3, 5}, {4, 5}, {3, 6}, {4, 6}, {1, 2}, {1, 3}})
            ASSERT_NEAR(dist(i, j), d0[i][j], 4e-6 * d0[i][j]) << i << " " << j;
        twisted = twisted || std::fabs(dist(2, 5) - d0[2][5]) > 1e-3;
    }
    EXPECT_TRUE(twisted);
}

// Molecules near the faces of the box, moved by translations of up to 0.45
// box edges that are all accepted (no energy): after every sweep each centre
// lies in the box again, its atoms about it as they were.
TEST(MonteCarloSweep, CentresAreFoldedBackIntoTheBoxAfterEverySweep) {
    fx_box b;
    b.box = 20;
    b.atom_step = 0;
    b.translation_step = 1;
    b.types = {{"A", 0, 0, 12, 0}};
    b.trailer = {"pair 0 0.45"};  // per type, in box units
    b.random_state = testing::fx_seed_state(31);
    for (const double c : {-9.9, -9.0, 9.0, 9.9}) {
        fx_molecule m;
        m.atoms = {{"A", 0.5, 0, 0, {}}, {"A", -0.5, 0, 0, {}}};
        m.cx = c;
        m.cy = -c;
        m.cz = c / 2;
        b.molecules.push_back(m);
    }
    testing::mc_run run(b);
    const configuration& cfg = run.cfg;
    run.build();
    for (int sweep = 0; sweep < 6; ++sweep) {
        run.sweeps(1, 0);
        for (int m = 1; m <= cfg.ci.nmol; ++m) {
            for (const float c : {cfg.cr.cx[m], cfg.cr.cy[m], cfg.cr.cz[m]})
                ASSERT_LE(std::fabs(c), 0.5f) << "sweep " << sweep << ", molecule " << m;
            const int i = cfg.ci.mol_first[m];
            EXPECT_FLOAT_EQ(cfg.mr.x[i] * cfg.cr.box, 0.5f);
            EXPECT_FLOAT_EQ(cfg.mr.x[i + 1] * cfg.cr.box, -0.5f);
        }
    }
    EXPECT_EQ(cfg.ci.trans_tries[1], 24);
    EXPECT_EQ(cfg.ci.trans_rejects[1], 0);
}

// After a sweep with R rejections in T atom tries the atom step is
// multiplied by 3T/(4R), held to 0.9 .. 1.1, and then kept between
// smin = 0.01 smax and smax = (1/sites)^(1/3) box edges; without
// rejections it stays.  Very heavy atoms are never rejected, heavy ones
// rarely (the step grows to smax), light ones nearly always (it shrinks to
// smin), and between them the ratio itself is used.
TEST(MonteCarloSweep, TheAtomStepFollowsTheRejectionsWithinItsLimits) {
    struct setting {
        double mass, step;  // angstrom
    };
    const setting settings[] = {{1e6, 0.5}, {100, 4.5}, {0.01, 0.06}, {1, 0.3}, {1, 2.0}};
    bool seen_none = false, seen_low = false, seen_high = false, seen_between = false;
    bool seen_smax = false, seen_smin = false;
    for (const setting& st : settings) {
        fx_box b;
        b.box = 20;
        b.atom_step = st.step;
        b.types = {{"A", 0, 0, st.mass, 0}};
        b.random_state = testing::fx_seed_state(17);
        std::mt19937 rng(4);
        fx_molecule di;
        di.atoms = {{"A", -0.5, 0, 0, {{2, 1.0}}}, {"A", 0.5, 0, 0, {{1, 1.0}}}};
        testing::fx_fill(b, di, 30, rng);
        testing::mc_run run(b);
        const configuration& cfg = run.cfg;
        run.build();
        const double smax = std::cbrt(1.0 / 60), smin = 0.01 * smax;
        for (int sweep = 0; sweep < 12; ++sweep) {
            const double before = cfg.mr.atom_step;
            run.sweeps(1, 0);
            const int tries = cfg.ci.atom_tries, rejects = cfg.ci.atom_rejects;
            ASSERT_EQ(tries, 60);
            if (rejects == 0) {
                EXPECT_EQ(cfg.mr.atom_step, before);
                seen_none = true;
                continue;
            }
            const double ratio = 3.0 * tries / (4.0 * rejects);
            const double held = std::clamp(ratio, 0.9, 1.1);
            const double want = std::clamp(before * held, smin, smax);
            EXPECT_NEAR(cfg.mr.atom_step, want, 1e-6 * want)
                << "mass " << st.mass << ", sweep " << sweep << ": " << rejects << " of " << tries << " rejected";
            seen_low = seen_low || ratio < 0.9;
            seen_high = seen_high || ratio > 1.1;
            seen_between = seen_between || (ratio > 0.9 && ratio < 1.1 && ratio != 1.0);
            seen_smax = seen_smax || before * held > smax;
            seen_smin = seen_smin || before * held < smin;
        }
    }
    EXPECT_TRUE(seen_none && seen_low && seen_high && seen_between && seen_smax && seen_smin)
        << seen_none << seen_low << seen_high << seen_between << seen_smax << seen_smin;
}

// Edges of the sweep: molecules without mass keep their centres, fixed
// steps stay fixed in every stage, and a temperature of 0 is refused.
TEST(MonteCarloSweep, Edges) {
    std::mt19937 rng(2);
    fx_box b;
    b.box = 15;
    b.atom_step = 0.2;
    b.group_step = 0.3;
    b.rotation_step = 0.3;
    b.translation_step = 0.3;
    b.types = {{"A", 0, 0, 12, 0}, {"B", 0, 0, 1, 0}, {"Q", 0, 0, 0, 1}};
    b.trailer = {"chain 0.3 0.02", "ions 0.3 0.02"};
    b.random_state = testing::fx_seed_state(9);
    fx_molecule chain = testing::fx_chain(5, 1.4, rng);
    chain.groups = {{3, 2, {1}}};
    fx_molecule ions;
    ions.atoms = {{"Q", 0.5, 0, 0, {{2, 1.0}}}, {"Q", -0.5, 0, 0, {{1, 1.0}}}};
    ions.cx = 4;
    fx_molecule flat = testing::fx_chain(3, 1.4, rng);
    flat.groups = {{1, 2, {3}}};
    b.molecules = {chain, ions, flat};
    testing::mc_run run(b);
    configuration& cfg = run.cfg;
    energy_engine& e = run.e;
    const configuration before = cfg;
    run.build();
    EXPECT_TRUE(std::isfinite(run.intra)) << "a bond between massless sites has no force, not 0/0";
    run.sweeps(20, 1);
    EXPECT_TRUE(std::isfinite(run.intra) && std::isfinite(run.inter));
    EXPECT_EQ(cfg.mr.atom_step, before.mr.atom_step);
    EXPECT_EQ(cfg.mr.group_step, before.mr.group_step);
    EXPECT_EQ(cfg.cr.moltype_rotstep[1], before.cr.moltype_rotstep[1]);
    EXPECT_EQ(cfg.cr.moltype_transstep[2], before.cr.moltype_transstep[2]);
    EXPECT_EQ(cfg.ci.group_tries, 2) << "the group without an axis still counts";
    // The massless molecule was never recentred: its atoms stay about its
    // centre, one angstrom apart, wherever its moves took them.
    for (const int i : {6, 7}) ASSERT_TRUE(std::isfinite(cfg.mr.x[i]) && std::isfinite(cfg.mr.y[i]));
    EXPECT_NEAR(cfg.mr.x[6] + cfg.mr.x[7], 0.0f, 1e-6f);
    EXPECT_NEAR(cfg.mr.y[6] + cfg.mr.y[7], 0.0f, 1e-6f);
    const float dx = cfg.mr.x[6] - cfg.mr.x[7], dy = cfg.mr.y[6] - cfg.mr.y[7], dz = cfg.mr.z[6] - cfg.mr.z[7];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz) * cfg.cr.box, 1.0f, 1e-5f);
    // A group whose axis atoms meet does not move, but its angle is drawn.
    cfg.mr.x[9] = cfg.mr.x[8];
    cfg.mr.y[9] = cfg.mr.y[8];
    cfg.mr.z[9] = cfg.mr.z[8];
    const configuration held = cfg;
    rotati(cfg, e, 2, 1.0f);
    EXPECT_EQ(cfg.ran.ncalls, held.ran.ncalls + 1);
    for (int i = 8; i <= 10; ++i) EXPECT_EQ(cfg.mr.x[i], held.mr.x[i]);

    cfg.mr.rt = 0;
    EXPECT_THROW(run.sweeps(1, 1), program_stop);
}

}  // namespace
}  // namespace suite
