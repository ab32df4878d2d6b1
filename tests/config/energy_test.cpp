// The energy store: the cell-list build against the loop over all pairs, the
// pair energies at their edges, and the running energy of many sweeps
// against a fresh build and against a recomputation from the positions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <random>
#include <sstream>

#include "config/energy.h"
#include "config/geometry.h"
#include "config/montecarlo.h"
#include "tests/config/mc_fixtures.h"

namespace suite {
namespace {

using testing::fx_atom;
using testing::fx_box;
using testing::fx_chain;
using testing::fx_molecule;

constexpr double pi = 3.14159265358979323846;

// Fills one table pair (values and slopes per box unit) from f(r in angstrom)
// for every type pair, the slope of point k taken towards point k+1.
void tabulate(const configuration& cfg, energy_engine& e, std::vector<float>& value, std::vector<float>& slope,
              const std::function<double(double)>& f) {
    const auto& g = e.grid;
    for (int p = 1; p <= cfg.mi.npairs; ++p) {
        for (int k = 1; k <= g.npoints; ++k) value[e.at(p, k)] = static_cast<float>(f(g.r[static_cast<std::size_t>(k)]));
        for (int k = 1; k < g.npoints; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            slope[e.at(p, k)] = (value[e.at(p, k + 1)] - value[e.at(p, k)]) / (g.rbox[uk + 1] - g.rbox[uk]);
        }
    }
}

// Absolute positions of two atoms' difference, angstrom, folded when asked.
double distance_a(const configuration& cfg, int a, int j, bool fold) {
    const int ma = cfg.mi.atom_molecule[a], mj = cfg.mi.atom_molecule[j];
    double d[3] = {(double(cfg.cr.cx[mj]) + cfg.mr.x[j]) - (double(cfg.cr.cx[ma]) + cfg.mr.x[a]),
                   (double(cfg.cr.cy[mj]) + cfg.mr.y[j]) - (double(cfg.cr.cy[ma]) + cfg.mr.y[a]),
                   (double(cfg.cr.cz[mj]) + cfg.mr.z[j]) - (double(cfg.cr.cz[ma]) + cfg.mr.z[a])};
    if (ma == mj) {
        // Within a molecule the relative positions alone.
        d[0] = double(cfg.mr.x[j]) - cfg.mr.x[a];
        d[1] = double(cfg.mr.y[j]) - cfg.mr.y[a];
        d[2] = double(cfg.mr.z[j]) - cfg.mr.z[a];
    } else if (fold) {
        for (double& c : d) c -= std::round(c);
    }
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * cfg.cr.box;
}

// The bond-force factor in angstrom units from the type masses.
double force_factor(const configuration& cfg, int a, int j) {
    const double m1 = cfg.mr.type_mass[cfg.mi.atom_type[a]], m2 = cfg.mr.type_mass[cfg.mi.atom_type[j]];
    return 0.008314 * cfg.mr.temperature * cfg.mr.vibtemp * std::sqrt(m1 * m2 / (m1 + m2));
}

// The target distance (angstrom) when either atom names the other.
bool partner_distance(const configuration& cfg, int a, int j, double& d) {
    for (const auto& [from, to] : {std::pair{std::min(a, j), std::max(a, j)}, {std::max(a, j), std::min(a, j)}}) {
        for (int k = 1; k <= cfg.mi.npartners[from]; ++k) {
            if (cfg.mi.partner(from, k) == to) {
                d = double(cfg.mr.partner_distance(from, k)) * cfg.cr.box;
                return true;
            }
        }
    }
    return false;
}

struct energy_sums {
    double inter = 0, intra = 0;
};

// Every pair's energy from the formulas: harmonic for partners, `intra`
// for other pairs of a molecule that are not charge-only sites, `inter` for
// pairs of two molecules at the minimum image; nothing past `limit` angstrom.
energy_sums recompute(const configuration& cfg, const std::function<double(double)>& intra,
                      const std::function<double(double)>& inter, double limit) {
    energy_sums s;
    for (int a = 1; a <= cfg.mi.natoms; ++a) {
        for (int j = a + 1; j <= cfg.mi.natoms; ++j) {
            const bool same = cfg.mi.atom_molecule[a] == cfg.mi.atom_molecule[j];
            const double r = distance_a(cfg, a, j, true);
            double d = 0;
            if (same && partner_distance(cfg, a, j, d)) {
                s.intra += force_factor(cfg, a, j) * (r - d) * (r - d) / d;
            } else if (r < limit) {
                if (same && !cfg.mi.chargeonly[a] && !cfg.mi.chargeonly[j]) s.intra += intra(r);
                if (!same) s.inter += inter(r);
            }
        }
    }
    s.inter /= cfg.ci.nmol;
    s.intra /= cfg.ci.nmol;
    return s;
}

double core(const configuration& cfg, double r) {
    double taper = r <= 4 ? 1 : (r >= 6 ? 0 : (1 + std::cos(pi * (r - 4) / 2)) / 2);
    return cfg.mr.ecore * std::exp(cfg.mr.dcore - r) * taper;
}

// A box of chains at random centres, with charge-only sites, a bond longer
// than the cut-off, and partner lists that name a bond from one side only.
fx_box mixed_box(std::mt19937& rng, int nchains, double box) {
    fx_box b;
    b.box = box;
    b.types = {{"A", 0, 0, 12, 0}, {"B", 0, 0, 1, 0}, {"Q", 0, 0, 0, 1}};
    std::uniform_real_distribution<double> where(-box / 2, box / 2);
    for (int m = 0; m < nchains; ++m) {
        fx_molecule c = fx_chain(5, 1.5, rng, m % 3 == 0);
        c.cx = where(rng);
        c.cy = where(rng);
        c.cz = where(rng);
        b.molecules.push_back(c);
    }
    // A restraint of 9 A, past the cut-off, named by the lower atom only.
    fx_molecule far;
    far.atoms = {{"A", -4.5, 0, 0, {{2, 9.0}}}, {"B", 4.5, 0, 0, {}}};
    far.cy = -3.0;
    b.molecules.push_back(far);
    // Two charge sites 1 A apart that are nobody's partners, on an atom.
    fx_molecule q;
    q.atoms = {{"A", 0, 0, 0, {}}, {"Q", 0.5, 0, 0, {}}, {"Q", -0.5, 0, 0, {}}};
    q.cx = 1.0;
    b.molecules.push_back(q);
    // A bond of 7 A stretched to 8 A, past the 6 A cut-off.
    fx_molecule wide;
    wide.atoms = {{"A", -4, 0, 0, {{2, 7.0}}}, {"B", 4, 0, 0, {{1, 7.0}}}};
    wide.cy = 3.0;
    b.molecules.push_back(wide);
    return b;
}

TEST(EnergyStore, CellListBuildMatchesTheLoopOverAllPairs) {
    std::mt19937 rng(7);
    testing::mc_run run(mixed_box(rng, 120, 24.0));
    const configuration& cfg = run.cfg;
    energy_engine& cells = run.e;
    tabulate(cfg, cells, cells.pr.intra_v, cells.pr.intra_s, [](double r) { return 3 * std::exp(-r); });
    tabulate(cfg, cells, cells.pr.inter_a, cells.pr.inter_b, [](double r) { return std::cos(r); });
    tabulate(cfg, cells, cells.pr.inter_c, cells.pr.inter_d, [](double r) { return 0.1 * r; });
    energy_engine plain = cells;
    std::ostringstream out1, out2;
    float inter1 = 0, intra1 = 0, inter2 = 0, intra2 = 0;
    ASSERT_EQ(molshakec1(run.cfg, cells, inter1, intra1, out1), 0);
    ASSERT_EQ(molshakec1_plain(run.cfg, plain, inter2, intra2, out2), 0);
    EXPECT_EQ(out1.str(), out2.str());
    EXPECT_GT(cells.pi.nstored, cfg.mi.natoms);
    EXPECT_EQ(cells.bits.i1.words, plain.bits.i1.words);
    EXPECT_EQ(cells.bits.i2.counts, plain.bits.i2.counts);
    EXPECT_EQ(cells.pi.refcount, plain.pi.refcount);
    ASSERT_EQ(cells.pi.nstored, plain.pi.nstored);
    for (int k = 1; k <= cells.pi.nstored; ++k)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(cells.pr.stored[k]), std::bit_cast<std::uint32_t>(plain.pr.stored[k]));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(inter1), std::bit_cast<std::uint32_t>(inter2));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(intra1), std::bit_cast<std::uint32_t>(intra2));

    // The partners of a moved atom come from the bit list's row and the
    // store's lists of lower partners; together they are the bit list's walk.
    std::vector<int> walked, listed;
    std::vector<std::int64_t> walked_refs, listed_refs;
    int nwalked = 0, nlisted = 0;
    for (int a = 1; a <= cfg.mi.natoms; ++a) {
        const int m = cfg.mi.atom_molecule[a];
        for (const auto& [j1, j2] : {std::pair{1, cfg.mi.natoms}, {cfg.ci.mol_first[m], cfg.ci.mol_last[m]}, {a, a}}) {
            make_neighbour_list(cells.bits, a, j1, j2, cfg.mi.natoms, nwalked, walked, walked_refs);
            stored_partners(cells, a, j1, j2, cfg.mi.natoms, nlisted, listed, listed_refs);
            ASSERT_EQ(listed, walked) << a;
            ASSERT_EQ(listed_refs, walked_refs) << a;
            ASSERT_EQ(nlisted, nwalked);
        }
    }

    auto stored = [&](int a, int j) {
        get_bit_ref(cells.bits, a, j, cfg.mi.natoms);
        std::int64_t ordinal = 0;
        return test_pairbit_list(cells.bits, ordinal) ? std::optional<float>(cells.pr.stored[ordinal]) : std::nullopt;
    };
    // The stretched bond is stored past the cut-off with its harmonic energy.
    const int n = cfg.mi.natoms;
    const auto wide = stored(n - 1, n);
    ASSERT_TRUE(wide.has_value());
    EXPECT_NEAR(*wide, force_factor(cfg, n - 1, n) * 1.0 / 7.0, 1e-5 * *wide);
    // Two charge sites within the cut-off are stored, with nothing.
    const auto sites = stored(n - 3, n - 2);
    ASSERT_TRUE(sites.has_value());
    EXPECT_EQ(*sites, 0.0f);
}

// Every position, centre, step and the random state, bit for bit, and the
// files the two configurations write.
void expect_same_state(const configuration& a, const configuration& b) {
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    ASSERT_EQ(a.mi.natoms, b.mi.natoms);
    for (int i = 1; i <= a.mi.natoms; ++i) {
        ASSERT_EQ(bits(a.mr.x[i]), bits(b.mr.x[i])) << i;
        ASSERT_EQ(bits(a.mr.y[i]), bits(b.mr.y[i])) << i;
        ASSERT_EQ(bits(a.mr.z[i]), bits(b.mr.z[i])) << i;
    }
    for (int m = 1; m <= a.ci.nmol; ++m) {
        ASSERT_EQ(bits(a.cr.cx[m]), bits(b.cr.cx[m])) << m;
        ASSERT_EQ(bits(a.cr.cy[m]), bits(b.cr.cy[m])) << m;
        ASSERT_EQ(bits(a.cr.cz[m]), bits(b.cr.cz[m])) << m;
    }
    EXPECT_EQ(bits(a.mr.atom_step), bits(b.mr.atom_step));
    EXPECT_EQ(bits(a.mr.group_step), bits(b.mr.group_step));
    EXPECT_EQ(a.ran.ncalls, b.ran.ncalls);
    EXPECT_EQ(a.ran.idum, b.ran.idum);
    EXPECT_EQ(a.ran.iy, b.ran.iy);
    EXPECT_EQ(a.ran.iv, b.ran.iv);
    testing::temp_folder dir;
    std::string written[2];
    for (const int k : {0, 1}) {
        configuration c = k == 0 ? a : b;
        unnormalise_coordinates(c);
        std::ostringstream out;
        const auto path = dir / (std::to_string(k) + ".ato");
        ASSERT_TRUE(moloutc(c, out, path.string())) << out.str();
        written[k] = testing::read_file(path);
    }
    EXPECT_EQ(written[0], written[1]);
}

// With every intermolecular table zero only the pairs within molecules are
// stored.  On the same box the full store gives the same energies, the same
// moves and the same random draws, through rebuilds and every kind of move.
TEST(EnergyStore, PairsWithinMoleculesGiveWhatTheFullStoreGives) {
    std::mt19937 rng(17);
    fx_box b = mixed_box(rng, 40, 40.0);
    // Two chains of 90 atoms (each sorted into cells of its own) wound
    // through the box more than twice: many of their pairs lie close only
    // across the box edge, which never counts within a molecule.
    // Restraints between a chain's ends, far past the cut-off, named by one
    // end's list only: 1-90 by atom 90, 2-89 by atom 2.
    for (const double cz : {-3.0, 9.0}) {
        fx_molecule wound = fx_chain(90, 1.5, rng, true);
        wound.cz = cz;
        wound.atoms[89].partners.emplace_back(1, 106.0);
        wound.atoms[1].partners.emplace_back(89, 104.0);
        b.molecules.push_back(wound);
    }
    for (auto& m : b.molecules)
        if (m.atoms.size() >= 5) m.groups = {{3, 2, {1}}};
    b.atom_step = 0.3;
    b.group_step = 0.3;
    b.rotation_step = 0.2;
    b.translation_step = 0.05;
    b.trailer = {"chain 0.2 0.05"};
    testing::mc_run full(b), within(b);
    for (auto* run : {&full, &within})
        tabulate(run->cfg, run->e, run->e.pr.intra_v, run->e.pr.intra_s, [&](double r) { return core(full.cfg, r); });
    // The full store from the loop over all pairs.
    const auto build_both = [&] {
        EXPECT_EQ(molshakec1_plain(full.cfg, full.e, full.inter, full.intra, full.out), 0);
        within.build();
    };
    build_both();
    const configuration& cfg = within.cfg;
    const int n = cfg.mi.natoms;
    ASSERT_GT(n, 270);
    EXPECT_EQ(full.e.bits.i4.natoms, n);
    EXPECT_TRUE(within.e.bits.i1.words.empty()) << "no bit list for the pairs within molecules";
    EXPECT_EQ(std::bit_cast<std::uint32_t>(within.intra), std::bit_cast<std::uint32_t>(full.intra));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(within.inter), std::bit_cast<std::uint32_t>(full.inter));

    // Each atom's partners: those of the full store within its molecule, in
    // the same order with the same energies, whatever range is asked for.
    std::vector<int> all, part;
    std::vector<std::int64_t> all_refs, part_refs;
    int nall = 0, npart = 0, pairs = 0;
    for (int a = 1; a <= n; ++a) {
        const int m = cfg.mi.atom_molecule[a];
        const int first = cfg.ci.mol_first[m], last = cfg.ci.mol_last[m];
        for (const auto& [j1, j2] : {std::pair{1, n}, {first, last}, {first, a}, {a + 1, last}, {a, a}}) {
            stored_partners(full.e, a, j1, j2, n, nall, all, all_refs);
            stored_partners(within.e, a, j1, j2, n, npart, part, part_refs);
            std::vector<int> want;
            std::vector<std::uint32_t> want_energy, energy;
            for (int k = 0; k < nall; ++k) {
                if (all[k] < first || all[k] > last) continue;
                want.push_back(all[k]);
                want_energy.push_back(std::bit_cast<std::uint32_t>(full.e.pr.stored[all_refs[k]]));
            }
            for (int k = 0; k < npart; ++k)
                energy.push_back(std::bit_cast<std::uint32_t>(within.e.pr.stored[part_refs[k]]));
            ASSERT_EQ(part, want) << a << " in " << j1 << " .. " << j2;
            ASSERT_EQ(energy, want_energy) << a << " in " << j1 << " .. " << j2;
            ASSERT_EQ(npart, static_cast<int>(part.size()));
            if (j1 == 1 && j2 == n) pairs += npart;
        }
    }
    EXPECT_EQ(within.e.pi.nstored * 2, pairs);
    EXPECT_LT(within.e.pi.nstored, full.e.pi.nstored) << "the full store holds pairs of two molecules";

    // Four rebuilds, five sweeps after each.
    for (int rebuild = 0; rebuild < 4; ++rebuild) {
        if (rebuild > 0) build_both();
        full.sweeps(5, 0);
        within.sweeps(5, 0);
    }
    EXPECT_GT(cfg.ci.group_tries, 0);
    EXPECT_GT(cfg.ci.trans_tries[1], cfg.ci.trans_rejects[1]);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(within.intra), std::bit_cast<std::uint32_t>(full.intra));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(within.inter), std::bit_cast<std::uint32_t>(full.inter));
    expect_same_state(full.cfg, within.cfg);
}

// Any entry of an intermolecular table that is not zero (or is no number)
// keeps every pair in the store; entries of -0 are zero.
TEST(EnergyStore, AnIntermolecularEntryKeepsTheFullStore) {
    std::mt19937 rng(2);
    const fx_box b = mixed_box(rng, 12, 12.0);
    testing::mc_run reference(b);
    reference.e.store_all_pairs = true;
    reference.build();
    struct entry {
        const char* what;
        std::vector<float> potential_r::*table;
        float value;
        bool full;
    };
    const std::vector<entry> cases{
        {"A", &potential_r::inter_a, 1e-30f, true},
        {"B", &potential_r::inter_b, -2.0f, true},
        {"C", &potential_r::inter_c, std::numeric_limits<float>::quiet_NaN(), true},
        {"D", &potential_r::inter_d, 1.0f, true},
        {"-0", nullptr, -0.0f, false},
    };
    for (const entry& c : cases) {
        testing::mc_run run(b);
        auto& pr = run.e.pr;
        if (c.table) {
            // The last point of the last type pair.
            (pr.*c.table).back() = c.value;
        } else {
            for (auto* t : {&pr.inter_a, &pr.inter_b, &pr.inter_c, &pr.inter_d})
                std::fill(t->begin(), t->end(), c.value);
        }
        run.build();
        EXPECT_EQ(run.e.pi.nstored == reference.e.pi.nstored, c.full) << c.what;
        EXPECT_EQ(run.e.bits.i1.words == reference.e.bits.i1.words, c.full) << c.what;
    }
}

// A bond named by one atom's list only is a bond whichever atom moves.
TEST(EnergyStore, ABondIsABondFromEitherSide) {
    std::mt19937 rng(3);
    fx_box b;
    b.box = 20;
    b.types = {{"A", 0, 0, 12, 0}, {"B", 0, 0, 1, 0}};
    b.molecules.push_back(fx_chain(4, 1.5, rng, true));
    testing::mc_run run(b);
    configuration& cfg = run.cfg;
    energy_engine& e = run.e;
    tabulate(cfg, e, e.pr.intra_v, e.pr.intra_s, [](double r) { return 100 + r; });
    ASSERT_EQ(cfg.mi.npartners[2], 2) << "atom 2 names atoms 3 and 4, not atom 1";
    const double want = force_factor(cfg, 1, 2) * std::pow(distance_a(cfg, 1, 2, false) - 1.5, 2) / 1.5;
    EXPECT_NEAR(en_atom_intra(cfg, e, 1, 2), want, 1e-5 * want);
    EXPECT_NEAR(en_atom_intra(cfg, e, 2, 1), want, 1e-5 * want);

    run.build();
    // Moving atom 2 and then atom 1 queues the same energy for their pair.
    int count = 0;
    std::vector<int> partner;
    std::vector<std::int64_t> refs;
    stored_partners(e, 1, 2, 2, cfg.mi.natoms, count, partner, refs);
    ASSERT_EQ(count, 1);
    const std::int64_t ref = refs[0];
    for (const int moved : {2, 1}) {
        clear_queue(e);
        float d = 0;
        en_change_intra(cfg, e, moved, 1, d);
        bool found = false;
        for (std::size_t q = 0; q < e.pi.queued_ref.size(); ++q) {
            if (e.pi.queued_ref[q] != ref) continue;
            found = true;
            EXPECT_NEAR(e.pr.queued_energy[q], want, 1e-5 * want) << "moved " << moved;
        }
        EXPECT_TRUE(found) << "moved " << moved;
        EXPECT_NEAR(d, 0.0f, 1e-3f) << "nothing moved, nothing changed";
    }
}

// Pair energies at their edges: a target distance of 0, distances past the
// table and distances that are no number give 0, never a division by 0 or a
// table index out of range.
TEST(EnergyStore, EdgesOfThePairEnergies) {
    fx_box b;
    b.box = 10;
    b.types = {{"A", 0, 0, 12, 0}};
    fx_molecule m;
    m.atoms = {{"A", 0, 0, 0, {{2, 0.0}}}, {"A", 1, 0, 0, {{1, 0.0}}}, {"A", 2, 0, 0, {}}, {"A", 2.5, 0, 0, {}}};
    b.molecules = {m, m};
    b.molecules[1].cx = 5;
    testing::mc_run run(b);
    configuration& cfg = run.cfg;
    energy_engine& e = run.e;
    tabulate(cfg, e, e.pr.intra_v, e.pr.intra_s, [](double) { return 1.0; });
    tabulate(cfg, e, e.pr.inter_a, e.pr.inter_b, [](double) { return 1.0; });
    EXPECT_EQ(en_atom_intra(cfg, e, 1, 2), 0.0f) << "a target distance of 0 has no harmonic term";
    EXPECT_FLOAT_EQ(en_atom_intra(cfg, e, 3, 4), 1.0f);
    EXPECT_FLOAT_EQ(en_atom_inter(cfg, e, 1, 5), 0.0f) << "half a box apart lies past the table";
    EXPECT_FLOAT_EQ(en_atom_inter(cfg, e, 3, 5), 1.0f);
    for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3e38f}) {
        cfg.mr.x[4] = bad;
        EXPECT_EQ(en_atom_intra(cfg, e, 3, 4), 0.0f) << bad;
    }
}

// A pair distance takes the grid point above the interval that holds it,
// extrapolated back along that point's slope.  Grid point k lies at
// (k - 1) dr, so a table holding its own point numbers gives the number of
// the next point above the distance, ceil(r/dr) + 1, with slopes 0; with the
// slopes of that line it gives the line itself, r/dr + 1.
TEST(EnergyStore, APairDistanceReadsThePointAboveItsInterval) {
    const double dr = 0.1;  // angstrom
    fx_box b;
    b.box = 10;
    b.types = {{"A", 0, 0, 12, 0}};
    fx_molecule pair;  // within a molecule: 0.43 and 1.2 - 0.43 = 0.77 A apart
    pair.atoms = {{"A", 0, 0, 0, {}}, {"A", 0.43, 0, 0, {}}, {"A", 1.2, 0, 0, {}}};
    fx_molecule other;  // 2.36 A from atom 1 through the periodic boundary
    other.atoms = {{"A", 0, 0, 0, {}}};
    other.cx = 10 - 2.36;
    b.molecules = {pair, other};
    testing::mc_run run(b);
    configuration& cfg = run.cfg;
    energy_engine& e = run.e;
    init_radial_grid(cfg, e, 100, 99, static_cast<float>(dr), 4.0f, 6.0f);
    struct probe {
        int a, j;
        double r;  // angstrom
    };
    const probe probes[] = {{1, 2, 0.43}, {2, 3, 0.77}, {1, 4, 2.36}};
    const auto energy = [&](const probe& p) {
        return p.j == 4 ? en_atom_inter(cfg, e, p.a, p.j) : en_atom_intra(cfg, e, p.a, p.j);
    };
    for (auto* t : {&e.pr.intra_v, &e.pr.inter_a, &e.pr.inter_c})
        for (int k = 1; k <= e.grid.npoints; ++k) (*t)[e.at(1, k)] = static_cast<float>(k);
    for (const probe& p : probes) {
        const double above = std::ceil(p.r / dr) + 1;
        EXPECT_FLOAT_EQ(energy(p), static_cast<float>(p.j == 4 ? 2 * above : above)) << p.r << " A";
    }
    const auto line = [dr](double r) { return r / dr + 1; };
    tabulate(cfg, e, e.pr.intra_v, e.pr.intra_s, line);
    tabulate(cfg, e, e.pr.inter_a, e.pr.inter_b, line);
    tabulate(cfg, e, e.pr.inter_c, e.pr.inter_d, line);
    for (const probe& p : probes)
        EXPECT_NEAR(energy(p), (p.j == 4 ? 2 : 1) * line(p.r), 1e-4) << p.r << " A";
}

// Atom moves only, as molshake runs them: 150 sweeps on one build, then the
// running energy against a fresh build and against the formulas.
TEST(EnergyStore, RunningEnergyOfAtomMovesStaysTrue) {
    std::mt19937 rng(11);
    fx_box b;
    b.box = 12;
    b.types = {{"A", 0, 0, 12, 0}, {"B", 0, 0, 14, 0}};
    b.atom_step = 0.5;
    for (int k = 0; k < 8; ++k) {
        fx_molecule c = fx_chain(6, 1.4, rng, k % 2 == 1);
        c.cx = k;
        b.molecules.push_back(c);
    }
    testing::mc_run run(b);
    const configuration& cfg = run.cfg;
    tabulate(cfg, run.e, run.e.pr.intra_v, run.e.pr.intra_s, [&](double r) { return core(cfg, r); });
    run.build();
    const float start = run.intra;
    run.sweeps(150, 0);
    EXPECT_LT(run.intra, 0.5f * start) << "the chains relaxed";
    EXPECT_GT(cfg.ci.atom_rejects, 0);

    const auto [fresh_inter, fresh_intra] = run.rebuilt();
    EXPECT_NEAR(run.intra, fresh_intra, 1e-4 * fresh_intra);
    const energy_sums want = recompute(cfg, [&](double r) { return core(cfg, r); }, [](double) { return 0.0; }, 6.0);
    EXPECT_NEAR(fresh_intra, want.intra, 1e-4 * want.intra);
    EXPECT_EQ(run.inter, 0.0f);
    EXPECT_EQ(fresh_inter, 0.0f);
}

// Group, molecule-rotation and translation moves with intermolecular tables:
// the grid reaches past every distance in the box, so every pair is stored
// and no pair can enter the store between builds.
TEST(EnergyStore, RunningEnergyOfMoleculeMovesStaysTrue) {
    std::mt19937 rng(5);
    fx_box b;
    b.box = 15;
    b.types = {{"A", 0, 0, 12, 0}, {"B", 0, 0, 14, 0}};
    b.atom_step = 0;
    b.group_step = 0.4;
    b.rotation_step = 0.3;
    b.translation_step = 0.2;
    b.temperature = 100;
    b.trailer = {"chain 0.3 0.02"};
    std::uniform_real_distribution<double> where(-7.5, 7.5);
    for (int k = 0; k < 12; ++k) {
        fx_molecule c = fx_chain(5, 1.4, rng, k % 2 == 0);
        c.cx = where(rng);
        c.cy = where(rng);
        c.cz = where(rng);
        c.groups = {{3, 2, {1}}, {3, 4, {5}}};
        b.molecules.push_back(c);
    }
    testing::mc_run run(b);
    const configuration& cfg = run.cfg;
    energy_engine& e = run.e;
    const auto intra_f = [](double r) { return 2 * std::exp(-r / 2); };
    const auto inter_f = [](double r) { return 1.5 * std::exp(-(r / 3) * (r / 3)) - 0.5 * std::exp(-r / 4); };
    init_radial_grid(cfg, e, 1000, 999, cfg.cr.box / 1000.0f, 2 * cfg.cr.box, 2 * cfg.cr.box);
    tabulate(cfg, e, e.pr.intra_v, e.pr.intra_s, intra_f);
    tabulate(cfg, e, e.pr.inter_a, e.pr.inter_b, [](double r) { return 1.5 * std::exp(-(r / 3) * (r / 3)); });
    tabulate(cfg, e, e.pr.inter_c, e.pr.inter_d, [](double r) { return -0.5 * std::exp(-r / 4); });
    run.build();
    const int n = cfg.mi.natoms;
    ASSERT_EQ(e.pi.nstored, n * (n - 1) / 2);
    run.sweeps(60, 0);
    EXPECT_GT(cfg.ci.trans_rejects[1], 0);
    EXPECT_LT(cfg.ci.trans_rejects[1], cfg.ci.trans_tries[1]);

    const auto [fresh_inter, fresh_intra] = run.rebuilt();
    const energy_sums want = recompute(cfg, intra_f, inter_f, 1e9);
    for (const auto& [running, rebuilt, formula, what] :
         {std::tuple{run.inter, fresh_inter, want.inter, "inter"}, {run.intra, fresh_intra, want.intra, "intra"}}) {
        EXPECT_NEAR(running, rebuilt, 1e-4 * std::fabs(rebuilt)) << what;
        EXPECT_NEAR(rebuilt, formula, 1e-4 * std::fabs(formula)) << what;
    }
}

}  // namespace
}  // namespace suite
