// Small configurations written as .ato text for the tools' tests: molecules
// given by their atoms and bonds, partner lists holding the bonds and the
// 1-3 pairs (as the molecule builder makes them), rotation groups, atom
// types and molecule-type names.
#pragma once

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace suite::testing {

using point = std::array<double, 3>;

inline double distance_of(const point& a, const point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct fx_atom {
    std::string label;
    point r;                       // relative to the molecule centre
    std::vector<int> partners;     // 1-based within the molecule
    std::vector<double> distances;
};

struct fx_group {
    std::string label;
    int axis1 = 0, axis2 = 0;      // 1-based within the molecule
    std::vector<int> members;
};

struct fx_molecule {
    point centre{};
    std::vector<fx_atom> atoms;
    std::vector<fx_group> groups;
};

struct fx_type {
    std::string label, element;
    double epsilon = 0, sigma = 0, mass = 0, charge = 0, qradius = 0;
};

// A molecule from labels, relative positions and bonds (1-based pairs):
// each atom's partners are its bonded atoms, then the atoms two bonds away,
// at their distances in the given geometry.
inline fx_molecule molecule_of(const point& centre, const std::vector<std::pair<std::string, point>>& atoms,
                               const std::vector<std::pair<int, int>>& bonds) {
    fx_molecule m;
    m.centre = centre;
    const std::size_t n = atoms.size();
    std::vector<std::vector<int>> bonded(n + 1);
    for (const auto& [a, b] : bonds) {
        bonded[static_cast<std::size_t>(a)].push_back(b);
        bonded[static_cast<std::size_t>(b)].push_back(a);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        fx_atom a{atoms[i - 1].first, atoms[i - 1].second, {}, {}};
        std::vector<int> list = bonded[i];
        std::set<int> seen(list.begin(), list.end());
        seen.insert(static_cast<int>(i));
        for (int b : bonded[i])
            for (int c : bonded[static_cast<std::size_t>(b)])
                if (seen.insert(c).second) list.push_back(c);
        for (int p : list) {
            a.partners.push_back(p);
            a.distances.push_back(distance_of(a.r, atoms[static_cast<std::size_t>(p) - 1].second));
        }
        m.atoms.push_back(std::move(a));
    }
    return m;
}

struct fx_config {
    double box = 20.0;
    double temperature = 300.0;
    // atom step, group step, default rotation step, default translation step, vibtemp
    std::array<double, 5> steps{0.1, 0.2, 0.3, 0.4, 65.0};
    std::vector<fx_molecule> molecules;
    std::vector<fx_type> types;
    std::vector<std::string> names;  // molecule-type names, in order of first appearance
    std::vector<std::pair<double, double>> name_steps;  // their rotation and translation steps

    std::string text() const {
        std::ostringstream t;
        t.precision(9);
        auto label = [&t](std::string s) {
            s.resize(3, ' ');
            t << ' ' << s;
        };
        t << ' ' << molecules.size() << ' ' << box << ' ' << temperature << "\n 0.0";
        for (double s : steps) t << ' ' << s;
        t << '\n';
        int index = 0;
        for (const fx_molecule& m : molecules) {
            t << ' ' << m.atoms.size() << ' ' << m.centre[0] << ' ' << m.centre[1] << ' ' << m.centre[2]
              << " 0.0 0.0 0.0 " << ++index << '\n';
            int k = 0;
            for (const fx_atom& a : m.atoms) {
                label(a.label);
                t << "     " << ++k << '\n';
                t << ' ' << a.r[0] << ' ' << a.r[1] << ' ' << a.r[2] << "\n " << a.partners.size();
                for (std::size_t p = 0; p < a.partners.size(); ++p) t << ' ' << a.partners[p] << ' ' << a.distances[p];
                t << '\n';
            }
            t << ' ' << m.groups.size() << '\n';
            for (const fx_group& g : m.groups) {
                label(g.label);
                t << "\n " << g.axis1 << ' ' << g.axis2 << "\n " << g.members.size();
                for (int a : g.members) t << ' ' << a;
                t << '\n';
            }
        }
        for (const fx_type& y : types) {
            label(y.label);
            label(y.element);
            t << "  0\n " << y.epsilon << ' ' << y.sigma << ' ' << y.mass << ' ' << y.charge << ' ' << y.qradius
              << '\n';
        }
        t << " 1.0 3.0\n 0 -4321 0";
        for (int k = 0; k < 32; ++k) t << " 0";
        t << '\n';
        for (std::size_t k = 0; k < names.size(); ++k) {
            const auto st = k < name_steps.size() ? name_steps[k] : std::pair<double, double>{0.5, 0.25};
            t << ' ' << k + 1 << ' ' << names[k] << ' ' << st.first << ' ' << st.second << '\n';
        }
        return t.str();
    }
};

// Tetrahedral directions (unit vectors).
inline std::array<point, 4> tetrahedral() {
    const double s = 1.0 / std::sqrt(3.0);
    return {{{s, s, s}, {s, -s, -s}, {-s, s, -s}, {-s, -s, s}}};
}

inline point along(const point& dir, double length) { return {dir[0] * length, dir[1] * length, dir[2] * length}; }

// Methane: C at the centre, hydrogens at `ch` along the tetrahedral
// directions (atoms C, H, H, H, H).
inline fx_molecule methane(const point& centre, double ch = 1.09) {
    std::vector<std::pair<std::string, point>> atoms{{"C", {0, 0, 0}}};
    for (const point& d : tetrahedral()) atoms.push_back({"H", along(d, ch)});
    return molecule_of(centre, atoms, {{1, 2}, {1, 3}, {1, 4}, {1, 5}});
}

// Staggered ethane along z: C1 C2 then the three H of C1 and the three of
// C2 (atoms C, C, H, H, H, H, H, H).
inline fx_molecule ethane(const point& centre, double cc = 1.54, double ch = 1.10) {
    const double pi = 3.14159265358979323846;
    const double tilt = std::acos(-1.0 / 3.0);  // H-C-C angle
    std::vector<std::pair<std::string, point>> atoms{{"C", {0, 0, -cc / 2}}, {"C", {0, 0, cc / 2}}};
    for (int side = 0; side < 2; ++side) {
        const double z0 = side == 0 ? -cc / 2 : cc / 2;
        const double dz = (side == 0 ? 1.0 : -1.0) * std::cos(tilt);
        for (int k = 0; k < 3; ++k) {
            const double phi = 2 * pi * k / 3 + (side == 0 ? 0.0 : pi / 3);
            atoms.push_back({"H", {ch * std::sin(tilt) * std::cos(phi), ch * std::sin(tilt) * std::sin(phi), z0 + ch * dz}});
        }
    }
    return molecule_of(centre, atoms, {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {2, 8}});
}

// Carbon with epsilon and sigma, hydrogen with epsilon 0 (never overlaps).
inline std::vector<fx_type> carbon_hydrogen(double carbon_sigma = 1.5) {
    return {{"C", "C", 0.3, carbon_sigma, 12.011, 0.0, 0.0}, {"H", "H", 0.0, 0.0, 1.008, 0.0, 0.0}};
}

}  // namespace suite::testing
