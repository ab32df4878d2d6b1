// Speed of the Monte Carlo energy store and of molshake's sweeps on boxes of
// 30000 atoms at 0.1 atoms per cubic angstrom, with molshake's grid and
// tables (the intermolecular ones all zero):
//   --box tri     10000 bent triatomics (two bonds and a 1-3 restraint)
//   --box chains  15 chains of 2000 atoms (bonds and 1-3 restraints, random
//                 torsions)
// First molshake's sweeps as the program runs them (atom moves only): S
// sweeps with the store rebuilt every F sweeps against S sweeps on one
// build, the rebuild alone, and the peak resident memory so far.  With
// --reference 1 the same with the full store (every pair within the
// cut-off, marked in the pair bit list), which must end in the same
// positions, energies and random state bit for bit; then the full store's
// build through the cell list against the loop over all pairs (the same bits
// and energies), and the peak memory again.  Times are processor time, best
// of R runs.
//
//   mc_bench [--box tri|chains] [--molecules N] [--sweeps S] [--update F] [--repeat R] [--reference 0|1]
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "config/ato_file.h"
#include "config/atom_types.h"
#include "config/energy.h"
#include "config/geometry.h"
#include "config/montecarlo.h"
#include "tools/molshake.h"

namespace {

using namespace suite;
using bench::best_cpu_seconds;
using bench::option;
using bench::option_text;
using bench::peak_rss_kb;

struct vec {
    double x, y, z;
};
vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec operator+(vec a, vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec operator*(double s, vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec cross(vec a, vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
vec unit(vec a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

// One molecule: positions (angstrom) and partner pairs with distances.
struct molecule {
    std::vector<vec> pos;
    std::vector<std::string> labels;
    std::vector<std::vector<std::pair<int, float>>> partners;  // 0-based within the molecule
};

void restrain(molecule& m, int a, int b) {
    const float d = static_cast<float>(std::sqrt(dot(m.pos[a] - m.pos[b], m.pos[a] - m.pos[b])));
    m.partners[a].emplace_back(b, d);
    m.partners[b].emplace_back(a, d);
}

// A chain of n atoms with bonds of 1.5 A, angles of 112 degrees and random
// torsions; atoms 2 and 3 apart along the chain are restrained.
molecule chain(int n, std::mt19937& gen) {
    std::uniform_real_distribution<double> turn(0, 2 * 3.14159265358979);
    molecule m;
    m.pos.push_back({0, 0, 0});
    m.pos.push_back({1.5, 0, 0});
    const double theta = 112 * 3.14159265358979 / 180;
    m.pos.push_back(m.pos[1] + 1.5 * vec{-std::cos(theta), std::sin(theta), 0});
    while (static_cast<int>(m.pos.size()) < n) {
        const std::size_t k = m.pos.size();
        const vec b = unit(m.pos[k - 1] - m.pos[k - 2]);
        const vec nrm = unit(cross(m.pos[k - 2] - m.pos[k - 3], b));
        const vec third = cross(nrm, b);
        const double phi = turn(gen);
        const vec d = -std::cos(theta) * b + std::sin(theta) * (std::cos(phi) * third + std::sin(phi) * nrm);
        m.pos.push_back(m.pos[k - 1] + 1.5 * d);
    }
    m.partners.resize(m.pos.size());
    for (int i = 0; i < n; ++i) m.labels.push_back(i % 2 ? "C2" : "C1");
    for (int i = 0; i + 1 < n; ++i) restrain(m, i, i + 1);
    for (int i = 0; i + 2 < n; ++i) restrain(m, i, i + 2);
    return m;
}

// A bent triatomic O-H-H turned at random.
molecule triatomic(std::mt19937& gen) {
    std::uniform_real_distribution<double> u(0, 1);
    const double phi = 2 * 3.14159265358979 * u(gen), ct = 2 * u(gen) - 1, st = std::sqrt(1 - ct * ct);
    const vec a{st * std::cos(phi), st * std::sin(phi), ct};
    const vec b = unit(cross(a, vec{0.3, 0.5, 0.8}));
    const double half = 104.5 / 2 * 3.14159265358979 / 180;
    molecule m;
    m.pos = {{0, 0, 0}, 0.96 * (std::cos(half) * a + std::sin(half) * b), 0.96 * (std::cos(half) * a - std::sin(half) * b)};
    m.labels = {"O", "H", "H"};
    m.partners.resize(3);
    restrain(m, 0, 1);
    restrain(m, 0, 2);
    restrain(m, 1, 2);
    return m;
}

// The molecules in a box at 0.1 atoms per cubic angstrom, random centres,
// as molshake has it after loading.
configuration make_box(const std::vector<molecule>& mols, std::mt19937& gen) {
    configuration cfg;
    int n = 0;
    for (const auto& m : mols) n += static_cast<int>(m.pos.size());
    const float box = std::cbrt(static_cast<float>(n) / 0.1f);
    std::uniform_real_distribution<float> where(-box / 2, box / 2);
    cfg.ensure_atoms(n);
    cfg.ensure_molecules(static_cast<int>(mols.size()));
    cfg.cr.box = box;
    cfg.mr.intra_length = box;
    cfg.mr.temperature = 300;
    cfg.mr.rt = 0.008314f * 300;
    cfg.mr.vibtemp = 65;
    cfg.mr.atom_step = 0.1f;
    cfg.mr.ecore = 1;
    cfg.mr.dcore = 3;
    int i = 0;
    for (std::size_t k = 0; k < mols.size(); ++k) {
        const auto& m = mols[k];
        const int mol = static_cast<int>(k + 1);
        vec c{0, 0, 0};
        for (const vec& p : m.pos) c = c + p;
        c = (1.0 / static_cast<double>(m.pos.size())) * c;
        cfg.ci.mol_first[mol] = i + 1;
        cfg.ci.mol_natoms[mol] = static_cast<int>(m.pos.size());
        cfg.ci.mol_last[mol] = i + static_cast<int>(m.pos.size());
        cfg.ci.mol_type[mol] = 1;
        cfg.cr.cx[mol] = where(gen);
        cfg.cr.cy[mol] = where(gen);
        cfg.cr.cz[mol] = where(gen);
        for (std::size_t a = 0; a < m.pos.size(); ++a) {
            ++i;
            cfg.mc.atom_label[i] = pad(m.labels[a], 3);
            ftype(cfg, i);
            cfg.mi.atom_molecule[i] = mol;
            cfg.mr.x[i] = static_cast<float>(m.pos[a].x - c.x);
            cfg.mr.y[i] = static_cast<float>(m.pos[a].y - c.y);
            cfg.mr.z[i] = static_cast<float>(m.pos[a].z - c.z);
            cfg.mi.npartners[i] = static_cast<int>(m.partners[a].size());
            for (std::size_t p = 0; p < m.partners[a].size(); ++p) {
                cfg.mi.partner(i, static_cast<int>(p + 1)) = cfg.ci.mol_first[mol] + m.partners[a][p].first;
                cfg.mr.partner_distance(i, static_cast<int>(p + 1)) = m.partners[a][p].second;
            }
        }
    }
    cfg.mi.natoms = n;
    cfg.mi.nsites = n;
    cfg.ci.nmol = static_cast<int>(mols.size());
    cfg.ci.nmoltypes = 1;
    for (int t = 1; t <= cfg.mi.ntypes; ++t) cfg.mr.type_mass[t] = cfg.mc.typelabel[t][0] == 'H' ? 1.0f : 14.0f;
    molecule_masses(cfg);
    form_type_pairs(cfg);
    return cfg;
}

// The outcome of molshake's sweeps: the running energy, the positions and
// the random state.
struct shaken {
    float intra = 0;
    std::vector<std::uint32_t> bits;  // every relative position and centre
    ran1com ran;
    long moves = 0;

    bool operator==(const shaken& o) const {
        return std::bit_cast<std::uint32_t>(intra) == std::bit_cast<std::uint32_t>(o.intra) && bits == o.bits &&
               ran.idum == o.ran.idum && ran.iy == o.ran.iy && ran.iv == o.ran.iv && ran.ncalls == o.ran.ncalls;
    }
};

// molshake's sweeps on a copy of `start`, timed (best of `repeat`).
double shake(const configuration& start, const energy_engine& tables, bool all_pairs, int sweeps, int update,
             int repeat, shaken& result) {
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        configuration cfg = start;
        energy_engine e = tables;
        e.store_all_pairs = all_pairs;
        std::ostringstream sink;
        float intra = 0;
        const double t = best_cpu_seconds(1, [&] {
            if (!molshake_sweeps(cfg, e, sweeps, update, intra, sink)) std::printf("the store is full\n");
        });
        best = std::min(best, t);
        result = shaken{};
        result.intra = intra;
        for (int i = 1; i <= cfg.mi.natoms; ++i)
            for (const float v : {cfg.mr.x[i], cfg.mr.y[i], cfg.mr.z[i]})
                result.bits.push_back(std::bit_cast<std::uint32_t>(v));
        for (int m = 1; m <= cfg.ci.nmol; ++m)
            for (const float v : {cfg.cr.cx[m], cfg.cr.cy[m], cfg.cr.cz[m]})
                result.bits.push_back(std::bit_cast<std::uint32_t>(v));
        result.ran = cfg.ran;
        result.moves = static_cast<long>(cfg.ci.atom_tries) * sweeps;
    }
    return best;
}

// The rebuilds against the sweeps on one build, for one form of the store.
shaken compare_rebuilds(const configuration& cfg, const energy_engine& tables, bool all_pairs, int sweeps, int update,
                        int repeat) {
    shaken rebuilt, once;
    const double t_rebuilt = shake(cfg, tables, all_pairs, sweeps, update, repeat, rebuilt);
    const double t_once = shake(cfg, tables, all_pairs, sweeps, sweeps, repeat, once);
    configuration c = cfg;
    energy_engine e = tables;
    e.store_all_pairs = all_pairs;
    std::ostringstream sink;
    float inter = 0, intra = 0;
    const double build = best_cpu_seconds(repeat, [&] { molshakec1(c, e, inter, intra, sink); });
    std::printf("%s: %d sweeps rebuilt every %d: %.3f s; on one build: %.3f s; %.2f times (%.0f moves per second)\n",
                all_pairs ? "full store" : "store of pairs within molecules", sweeps, update, t_rebuilt, t_once,
                t_rebuilt / t_once, static_cast<double>(once.moves) / t_once);
    std::printf("  one build: %.4f s, %d pairs stored (%.1f per atom)\n", build, e.pi.nstored,
                2.0 * e.pi.nstored / std::max(cfg.mi.natoms, 1));
    return rebuilt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = option_text(argc, argv, "--box", "tri");
    const int sweeps = option(argc, argv, "--sweeps", 20);
    int update = option(argc, argv, "--update", 5);
    if (update < 1 || update > sweeps) update = sweeps;
    const int repeat = option(argc, argv, "--repeat", 3);
    const bool reference = option(argc, argv, "--reference", 1) != 0;
    std::mt19937 gen(2024);
    std::vector<molecule> mols;
    if (kind == "chains") {
        const int nmol = option(argc, argv, "--molecules", 15);
        for (int k = 0; k < nmol; ++k) mols.push_back(chain(2000, gen));
    } else {
        const int nmol = option(argc, argv, "--molecules", 10000);
        for (int k = 0; k < nmol; ++k) mols.push_back(triatomic(gen));
    }
    configuration cfg = make_box(mols, gen);
    mols.clear();
    normalise_coordinates(cfg);
    // molshake's sweeps: atom moves only.
    cfg.mr.group_step = 0;
    cfg.mr.default_rotation_step = 0;
    cfg.mr.default_translation_step = 0;
    energy_engine tables;
    initpt_molshake(cfg, tables, 4.0f, 6.0f);
    std::printf("%s: %d atoms in %d molecules, box %.2f A\n", kind.c_str(), cfg.mi.natoms, cfg.ci.nmol, cfg.cr.box);

    const shaken within = compare_rebuilds(cfg, tables, false, sweeps, update, repeat);
    std::printf("peak resident memory: %.1f MB\n", static_cast<double>(peak_rss_kb()) / 1024.0);
    if (!reference) return 0;

    const shaken full = compare_rebuilds(cfg, tables, true, sweeps, update, 1);
    std::printf("positions, energy and random state of the two stores: %s\n", full == within ? "identical" : "DIFFER");
    if (!(full == within)) return 1;

    std::ostringstream sink;
    energy_engine cells = tables, plain = tables;
    cells.store_all_pairs = true;
    float inter = 0, intra = 0, inter2 = 0, intra2 = 0;
    const double t_cells = best_cpu_seconds(1, [&] { molshakec1(cfg, cells, inter, intra, sink); });
    const double loop = best_cpu_seconds(1, [&] { molshakec1_plain(cfg, plain, inter2, intra2, sink); });
    const bool same = plain.bits.i1.words == cells.bits.i1.words && plain.bits.i2.counts == cells.bits.i2.counts &&
                      plain.pr.stored == cells.pr.stored && inter == inter2 && intra == intra2;
    std::printf("full store build, cell list %.4f s, all pairs %.4f s: %.1f times slower; bits and energies %s\n",
                t_cells, loop, loop / t_cells, same ? "identical" : "DIFFER");
    std::printf("peak resident memory: %.1f MB\n", static_cast<double>(peak_rss_kb()) / 1024.0);
    return same ? 0 : 1;
}
