// Configurations for the Monte Carlo tests, described as molecules of atoms
// and written as the .ato text the suite's reader takes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/ato_file.h"
#include "config/energy.h"
#include "config/geometry.h"
#include "config/montecarlo.h"
#include "tests/support/run_program.h"

namespace suite::testing {

struct fx_atom {
    std::string label;
    double x = 0, y = 0, z = 0;                     // relative to the molecule centre, angstrom
    std::vector<std::pair<int, double>> partners;  // (number within the molecule, target distance)
};

struct fx_group {
    int axis1 = 0, axis2 = 0;  // numbers within the molecule
    std::vector<int> members;
};

struct fx_molecule {
    double cx = 0, cy = 0, cz = 0;
    std::vector<fx_atom> atoms;
    std::vector<fx_group> groups;
};

struct fx_type {
    std::string label;
    double epsilon = 0, sigma = 0, mass = 1, charge = 0;
};

// A random state record that restarts the generator from `seed`.
inline std::string fx_seed_state(int seed) {
    std::string s = "0 " + std::to_string(-seed) + " 0";
    for (int k = 0; k < 32; ++k) s += " 0";
    return s;
}

struct fx_box {
    double box = 20, temperature = 300;
    double atom_step = 0.1, group_step = 0, rotation_step = 0, translation_step = 0, vibtemp = 65;
    double ecore = 1, dcore = 3;
    std::vector<fx_molecule> molecules;
    std::vector<fx_type> types;
    std::vector<std::string> trailer;  // molecule-type lines: "name rotation-step translation-step"
    std::string random_state = fx_seed_state(1);
};

inline std::string fx_number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

inline std::string ato_text(const fx_box& b) {
    std::ostringstream t;
    t << ' ' << b.molecules.size() << ' ' << fx_number(b.box) << ' ' << fx_number(b.temperature) << '\n';
    t << " 0.0 " << fx_number(b.atom_step) << ' ' << fx_number(b.group_step) << ' ' << fx_number(b.rotation_step)
      << ' ' << fx_number(b.translation_step) << ' ' << fx_number(b.vibtemp) << '\n';
    int m = 0;
    for (const fx_molecule& mol : b.molecules) {
        t << ' ' << mol.atoms.size() << ' ' << fx_number(mol.cx) << ' ' << fx_number(mol.cy) << ' '
          << fx_number(mol.cz) << " 0 0 0 " << ++m << '\n';
        int k = 0;
        for (const fx_atom& a : mol.atoms) {
            char label[40];
            std::snprintf(label, sizeof label, " %-3s     %5d", a.label.c_str(), ++k);
            t << label << '\n';
            t << ' ' << fx_number(a.x) << ' ' << fx_number(a.y) << ' ' << fx_number(a.z) << '\n';
            t << ' ' << a.partners.size();
            for (const auto& [j, d] : a.partners) t << ' ' << j << ' ' << fx_number(d);
            t << '\n';
        }
        t << ' ' << mol.groups.size() << '\n';
        for (const fx_group& g : mol.groups) {
            t << " ROT\n " << g.axis1 << ' ' << g.axis2 << '\n' << ' ' << g.members.size();
            for (const int j : g.members) t << ' ' << j;
            t << '\n';
        }
    }
    for (const fx_type& ty : b.types) {
        char line[32];
        std::snprintf(line, sizeof line, " %-3s %-3s  0", ty.label.c_str(), ty.label.c_str());
        t << line << '\n'
          << ' ' << fx_number(ty.epsilon) << ' ' << fx_number(ty.sigma) << ' ' << fx_number(ty.mass) << ' '
          << fx_number(ty.charge) << " 0.0\n";
    }
    t << ' ' << fx_number(b.ecore) << ' ' << fx_number(b.dcore) << '\n';
    t << ' ' << b.random_state << '\n';
    int k = 0;
    for (const std::string& l : b.trailer) t << ' ' << ++k << ' ' << l << '\n';
    return t.str();
}

// A configuration file as a tool loads it (fresh types, size factor 1).
inline configuration load_ato(const std::filesystem::path& p) {
    configuration cfg;
    cfg.mr.sizefactor = 1.0f;
    config_summary s;
    std::ostringstream out;
    if (minitc(cfg, out, p.string(), s) != 0) ADD_FAILURE() << out.str();
    return cfg;
}

inline configuration load_box(const fx_box& b) {
    temp_folder dir;
    write_file(dir / "box.ato", ato_text(b));
    return load_ato(dir / "box.ato");
}

// A configuration in box units with its Monte Carlo state: the grid over
// half the box edge with the tapers between 4 and 6 angstrom, and tables of
// 0 until a test fills them.
struct mc_run {
    configuration cfg;
    energy_engine e;
    float inter = 0, intra = 0;
    int counter = 1;
    std::ostringstream out;

    explicit mc_run(const fx_box& b) : cfg(load_box(b)) {
        normalise_coordinates(cfg);
        init_radial_grid(cfg, e, 1000, 999, cfg.cr.box * 0.5f / 1000.0f, 4.0f, 6.0f);
    }
    // Builds the store, which sets both energies afresh.
    void build() { EXPECT_EQ(molshakec1(cfg, e, inter, intra, out), 0) << out.str(); }
    void sweeps(int n, int fixed_steps) {
        for (int k = 0; k < n; ++k) molfit(cfg, e, inter, intra, counter, 1, fixed_steps, out);
    }
    // The (inter, intra) energies of a fresh build on the present positions.
    std::pair<float, float> rebuilt() {
        energy_engine fresh = e;
        float i = 0, a = 0;
        EXPECT_EQ(molshakec1(cfg, fresh, i, a, out), 0);
        return {i, a};
    }
};

// A chain of n atoms along a zig-zag, bonded 1-2, 2-3, ... with 1-3
// restraints, labels alternating A and B; the partner lists of the bonds
// name the partner in both atoms unless `one_sided`, when only the lower
// atom names its bond partner.
inline fx_molecule fx_chain(int n, double bond, std::mt19937& rng, bool one_sided = false) {
    std::uniform_real_distribution<double> jitter(-0.15, 0.15);
    fx_molecule m;
    for (int i = 0; i < n; ++i) {
        fx_atom a;
        a.label.assign(1, i % 2 == 0 ? 'A' : 'B');
        a.x = (i - (n - 1) / 2.0) * bond * 0.8 + jitter(rng);
        a.y = (i % 2 == 0 ? 0.3 : -0.3) * bond + jitter(rng);
        a.z = jitter(rng);
        m.atoms.push_back(a);
    }
    const double across = 2 * bond * 0.8;
    for (int i = 1; i <= n; ++i) {
        auto& p = m.atoms[static_cast<std::size_t>(i - 1)].partners;
        if (i > 1 && !one_sided) p.emplace_back(i - 1, bond);
        if (i < n) p.emplace_back(i + 1, bond);
        if (i > 2) p.emplace_back(i - 2, across);
        if (i + 2 <= n) p.emplace_back(i + 2, across);
    }
    return m;
}

// Molecule 1 of a loaded configuration (a template) as a molecule
// description, and its atom types.
inline fx_molecule fx_from(const configuration& t, int m = 1) {
    fx_molecule mol;
    const int first = t.ci.mol_first[m];
    for (int i = first; i <= t.ci.mol_last[m]; ++i) {
        fx_atom a;
        a.label = std::string(t.mc.atom_label[i].substr(0, t.mc.atom_label[i].find(' ')));
        a.x = t.mr.x[i];
        a.y = t.mr.y[i];
        a.z = t.mr.z[i];
        for (int k = 1; k <= t.mi.npartners[i]; ++k)
            a.partners.emplace_back(t.mi.partner(i, k) - first + 1, t.mr.partner_distance(i, k));
        mol.atoms.push_back(a);
    }
    int g = 0;
    for (int k = 1; k < m; ++k) g += t.ci.mol_ngroups[k];
    for (int k = g + 1; k <= g + t.ci.mol_ngroups[m]; ++k) {
        fx_group grp{t.mi.group_axis1[k] - first + 1, t.mi.group_axis2[k] - first + 1, {}};
        for (int j = 1; j <= t.mi.group_size[k]; ++j) grp.members.push_back(t.mi.group_member(k, j) - first + 1);
        mol.groups.push_back(grp);
    }
    return mol;
}

inline std::vector<fx_type> fx_types(const configuration& t) {
    std::vector<fx_type> types;
    for (int k = 1; k <= t.mi.ntypes; ++k) {
        const std::string& l = t.mc.typelabel[k];
        types.push_back({l.substr(0, l.find(' ')), t.mr.type_epsilon[k], t.mr.type_sigma[k], t.mr.type_mass[k],
                         t.mr.type_charge[k]});
    }
    return types;
}

// n copies of a molecule at random centres in a box of edge `box`.
inline void fx_fill(fx_box& b, const fx_molecule& m, int n, std::mt19937& rng) {
    std::uniform_real_distribution<double> where(-b.box / 2, b.box / 2);
    for (int k = 0; k < n; ++k) {
        fx_molecule c = m;
        c.cx = where(rng);
        c.cy = where(rng);
        c.cz = where(rng);
        b.molecules.push_back(c);
    }
}

}  // namespace suite::testing
