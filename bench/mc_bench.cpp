// Speed of the Monte Carlo energy store and sweep on boxes of 30000 atoms at
// 0.1 atoms per cubic angstrom, with molshake's grid and tables:
//   --box tri     10000 bent triatomics (two bonds and a 1-3 restraint)
//   --box chains  15 chains of 2000 atoms (bonds and 1-3 restraints, random
//                 torsions)
// It times the store build through the cell list against the loop over all
// pairs (and checks that both give the same bits and energies), then the
// atom sweep of molshake in moves per second, and prints the peak resident
// memory of the process.  Times are processor time, best of R runs.
//
//   mc_bench [--box tri|chains] [--molecules N] [--sweeps S] [--repeat R] [--reference 0|1]
#include <algorithm>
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

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = option_text(argc, argv, "--box", "tri");
    const int sweeps = option(argc, argv, "--sweeps", 3);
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
    energy_engine e;
    initpt_molshake(cfg, e, 4.0f, 6.0f);
    std::printf("%s: %d atoms in %d molecules, box %.2f A\n", kind.c_str(), cfg.mi.natoms, cfg.ci.nmol, cfg.cr.box);

    std::ostringstream sink;
    float inter = 0, intra = 0;
    const double cells = best_cpu_seconds(repeat, [&] { molshakec1(cfg, e, inter, intra, sink); });
    std::printf("store build, cell list: %.4f s (%d pairs stored, intra %.5g)\n", cells, e.pi.nstored, intra);
    if (reference) {
        energy_engine plain = e;
        float inter2 = 0, intra2 = 0;
        const double loop = best_cpu_seconds(1, [&] { molshakec1_plain(cfg, plain, inter2, intra2, sink); });
        const bool same = plain.bits.i1.words == e.bits.i1.words && plain.bits.i2.counts == e.bits.i2.counts &&
                          plain.pr.stored == e.pr.stored && inter == inter2 && intra == intra2;
        std::printf("store build, all pairs: %.4f s; %.1f times slower; bits and energies %s\n", loop, loop / cells,
                    same ? "identical" : "DIFFER");
        if (!same) return 1;
    }

    // molshake's sweep: atom moves only.
    cfg.mr.group_step = 0;
    cfg.mr.default_rotation_step = 0;
    cfg.mr.default_translation_step = 0;
    int counter = 1;
    long moves = 0;
    const double t = best_cpu_seconds(1, [&] {
        for (int s = 0; s < sweeps; ++s) {
            molfit(cfg, e, inter, intra, counter, 1, 0, sink);
            moves += cfg.ci.atom_tries;
        }
    });
    std::printf("sweeps: %d, %ld moves in %.3f s: %.0f moves per second (last sweep rejected %d of %d)\n", sweeps,
                moves, t, static_cast<double>(moves) / t, cfg.ci.atom_rejects, cfg.ci.atom_tries);
    std::printf("peak resident memory: %.1f MB\n", static_cast<double>(peak_rss_kb()) / 1024.0);
    return 0;
}
