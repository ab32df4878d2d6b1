// Bonds between the shown atoms: every pair whose symbols and distance match
// a bond type.  The plain search tries every pair; the grid search looks
// only at atoms in neighbouring cells, which holds every pair within the
// longest bond of the table, and must give the same bonds in the same order.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/cfgshow.h"

namespace suite {

namespace {

using point = std::array<float, 3>;

// Plain single-precision Euclidean distance with no minimum image. The grid and plain searches
// both call it, so they see the same rounding for each pair.
float distance(const point& p, const point& q) {
    const float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The bond type of one pair, or -1.
int matching_type(const std::string& s1, const std::string& s2, float d, const std::vector<bond_type>& types) {
    // Scans the whole table in order and returns the first type that matches. The range test is
    // inclusive at both ends, and symbols are compared exactly, so their blank padding must agree.
    for (std::size_t k = 0; k < types.size(); ++k) {
        const bond_type& t = types[k];
        const bool same = (t.symbol1 == s1 && t.symbol2 == s2) || (t.symbol1 == s2 && t.symbol2 == s1);
        if (same && t.rmin <= d && d <= t.rmax) return static_cast<int>(k);
    }
    return -1;
}

// Symbols numbered 0.. in order of first appearance among the atoms, and
// for each ordered pair of symbols the bond types that join them, in table
// order.
struct symbol_pairs {
    // Symbol number of each atom, in the atoms' order.
    std::vector<int> id;                   // per atom
    int n = 0;                             // distinct symbols
    std::vector<std::vector<int>> types;   // [i*n + j]
    // Stays -1 when no table type joins two symbols that are present among the atoms; find_bonds
    // then returns no bonds.
    float longest = -1;                    // longest bond any pair can make

    symbol_pairs(std::span<const std::string> symbols, const std::vector<bond_type>& table) {
        std::map<std::string, int> ids;
        id.reserve(symbols.size());
        // emplace keeps the number of a symbol already seen, and a new symbol gets the count
        // before it was inserted. For example, "C  ", "H  ", "C  " give 0, 1, 0.
        for (const std::string& s : symbols) id.push_back(ids.emplace(s, static_cast<int>(ids.size())).first->second);
        n = static_cast<int>(ids.size());
        types.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
        for (std::size_t k = 0; k < table.size(); ++k) {
            const auto a = ids.find(table[k].symbol1), b = ids.find(table[k].symbol2);
            if (a == ids.end() || b == ids.end()) continue;
            // Each type is stored under both orders so that match can index by (atom a, atom b)
            // directly. A same-symbol type is stored once so it is not listed twice. Since k
            // rises, every list keeps table order.
            types[static_cast<std::size_t>(a->second * n + b->second)].push_back(static_cast<int>(k));
            if (a->second != b->second)
                types[static_cast<std::size_t>(b->second * n + a->second)].push_back(static_cast<int>(k));
            // Only types whose two symbols both occur among the atoms count toward the cell width.
            longest = std::max(longest, table[k].rmax);
        }
    }

    // Gives the same type as matching_type: the list holds exactly the table types with these two
    // symbols, in table order, so the first type whose range fits wins.
    int match(int a, int b, float d, const std::vector<bond_type>& table) const {
        const auto& list = types[static_cast<std::size_t>(id[static_cast<std::size_t>(a)] * n +
                                                          id[static_cast<std::size_t>(b)])];
        for (int k : list) {
            const bond_type& t = table[static_cast<std::size_t>(k)];
            if (t.rmin <= d && d <= t.rmax) return k;
        }
        return -1;
    }
};

}  // namespace

std::vector<plot_bond> find_bonds_plain(std::span<const point> pos, std::span<const std::string> symbols,
                                        const std::vector<bond_type>& types) {
    std::vector<plot_bond> bonds;
    const int n = static_cast<int>(pos.size());
    // Tries all n(n-1)/2 pairs, a before b, so the bonds come ordered by a, then b.
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
            const int k = matching_type(symbols[ua], symbols[ub], distance(pos[ua], pos[ub]), types);
            if (k >= 0) bonds.push_back({a, b, k});
        }
    }
    return bonds;
}

std::vector<plot_bond> find_bonds(std::span<const point> pos, std::span<const std::string> symbols,
                                  const std::vector<bond_type>& types) {
    std::vector<plot_bond> bonds;
    const symbol_pairs pairs(symbols, types);
    const int n = static_cast<int>(pos.size());
    // The negated test also returns no bonds when longest is NaN.
    if (n < 2 || !(pairs.longest >= 0.0f)) return bonds;

    // Cells at least as wide as the longest bond (with a margin for
    // rounding), and never more than about two per atom along each axis.
    double lo[3], hi[3];
    // Bounds come only from finite coordinates. An axis with none keeps lo above hi, and that
    // gives it an extent of 0.
    for (int d = 0; d < 3; ++d) {
        lo[d] = 1.0E300;
        hi[d] = -1.0E300;
    }
    for (const point& p : pos) {
        for (int d = 0; d < 3; ++d) {
            if (!std::isfinite(p[static_cast<std::size_t>(d)])) continue;
            lo[d] = std::min(lo[d], static_cast<double>(p[static_cast<std::size_t>(d)]));
            hi[d] = std::max(hi[d], static_cast<double>(p[static_cast<std::size_t>(d)]));
        }
    }
    // For example, 1000 atoms give floor(2·10) = 20 cells per axis at most before the +1 below.
    const int per_axis = std::max(1, static_cast<int>(2.0 * std::cbrt(static_cast<double>(n))));
    int dims[3];
    double width[3];
    for (int d = 0; d < 3; ++d) {
        const double extent = hi[d] > lo[d] ? hi[d] - lo[d] : 0.0;
        // Two atoms within the longest bond then differ by at most one cell per axis. For example,
        // an extent of 30 and a longest bond of 1.6 give w ≈ 1.6016 (above 30/20), so dims = 18 +
        // 1 = 19.
        double w = static_cast<double>(pairs.longest) * 1.001 + 1.0E-6;
        w = std::max(w, extent / per_axis);
        width[d] = w;
        dims[d] = std::clamp(static_cast<int>(extent / w) + 1, 1, per_axis + 1);
        if (!(hi[d] >= lo[d])) lo[d] = 0.0;
    }
    // A non-finite coordinate goes to cell 0. The clamp keeps every index inside the grid.
    auto cell_of = [&](const point& p, int d) {
        const double v = p[static_cast<std::size_t>(d)];
        if (!std::isfinite(v)) return 0;
        const double c = std::floor((v - lo[d]) / width[d]);
        return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(dims[d] - 1)));
    };
    const std::size_t ncells = static_cast<std::size_t>(dims[0]) * static_cast<std::size_t>(dims[1]) *
                               static_cast<std::size_t>(dims[2]);
    std::vector<int> cx(static_cast<std::size_t>(n)), cy(static_cast<std::size_t>(n)), cz(static_cast<std::size_t>(n));
    std::vector<int> start(ncells + 1, 0), members(static_cast<std::size_t>(n));
    // Cells are numbered with x fastest, then y, then z.
    auto index = [&](int x, int y, int z) {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(dims[1]) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(dims[0]) +
               static_cast<std::size_t>(x);
    };
    for (int a = 0; a < n; ++a) {
        const auto u = static_cast<std::size_t>(a);
        cx[u] = cell_of(pos[u], 0);
        cy[u] = cell_of(pos[u], 1);
        cz[u] = cell_of(pos[u], 2);
        // Counting sort: the count of each cell goes in the slot after it. The prefix sum below
        // then makes start[c] the first slot of cell c and start[ncells] equal n.
        ++start[index(cx[u], cy[u], cz[u]) + 1];
    }
    for (std::size_t c = 0; c < ncells; ++c) start[c + 1] += start[c];
    {
        // Each cell's members are filled in rising atom order, since a rises.
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int a = 0; a < n; ++a) {
            const auto u = static_cast<std::size_t>(a);
            members[static_cast<std::size_t>(fill[index(cx[u], cy[u], cz[u])]++)] = a;
        }
    }

    std::vector<int> near;
    for (int a = 0; a < n; ++a) {
        const auto u = static_cast<std::size_t>(a);
        near.clear();
        // Looks at up to 27 cells: the atom's own cell and its neighbours, cut at the grid's
        // edges.
        for (int z = std::max(0, cz[u] - 1); z <= std::min(dims[2] - 1, cz[u] + 1); ++z)
            for (int y = std::max(0, cy[u] - 1); y <= std::min(dims[1] - 1, cy[u] + 1); ++y)
                for (int x = std::max(0, cx[u] - 1); x <= std::min(dims[0] - 1, cx[u] + 1); ++x) {
                    const std::size_t c = index(x, y, z);
                    for (int k = start[c]; k < start[c + 1]; ++k) {
                        const int b = members[static_cast<std::size_t>(k)];
                        // Keeping only b > a counts each pair once, as in the plain search.
                        if (b > a) near.push_back(b);
                    }
                }
        // Sorting by b gives the same bond order as find_bonds_plain.
        std::sort(near.begin(), near.end());
        for (int b : near) {
            const int k = pairs.match(a, b, distance(pos[u], pos[static_cast<std::size_t>(b)]), types);
            if (k >= 0) bonds.push_back({a, b, k});
        }
    }
    return bonds;
}

}  // namespace suite
