// Compiled without floating-point contraction: the cell-list build and the
// plain loop must measure every pair distance alike.
#include "config/energy.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <span>

#include "config/cell_list.h"
#include "config/geometry.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

constexpr float pi = 3.1415927f;

// (centre of j's molecule + x_j) - (centre of a's molecule + x_a), folded
// into the minimum image when `fold`.
vec3 separation(const configuration& cfg, int a, int j, bool fold) {
    const int ma = cfg.mi.atom_molecule[a];
    const int mj = cfg.mi.atom_molecule[j];
    vec3 d{(cfg.cr.cx[mj] + cfg.mr.x[j]) - (cfg.cr.cx[ma] + cfg.mr.x[a]),
           (cfg.cr.cy[mj] + cfg.mr.y[j]) - (cfg.cr.cy[ma] + cfg.mr.y[a]),
           (cfg.cr.cz[mj] + cfg.mr.z[j]) - (cfg.cr.cz[ma] + cfg.mr.z[a])};
    if (fold) minimagec(d[0], d[1], d[2]);
    return d;
}

float length(const vec3& d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

// The grid point above the interval that holds r (k = int(r/dr) + 2, dr in
// box units) and the distance back to it (<= 0).  False when r lies past the
// last tabulated point, or is no finite number.
bool grid_point(const configuration& cfg, const radial_grid& g, float r, int& k, float& delta) {
    const float step = g.dr / cfg.cr.box;
    const float q = r / step;
    // int(q) + 2 > nlast exactly when q >= nlast - 1; NaN fails the test too.
    if (!(q >= 0 && q < static_cast<float>(g.nlast - 1))) return false;
    k = static_cast<int>(q) + 2;
    delta = r - g.rbox[static_cast<std::size_t>(k)];
    return true;
}

// The cut-off in box units: the grid point of the outer taper radius.
float cutoff_distance(const radial_grid& g) {
    const auto k = static_cast<std::size_t>(g.cutoff_index);
    return k >= 1 && k < g.rbox.size() ? g.rbox[k] : 0.0f;
}

int pair_of(const configuration& cfg, int a, int j) {
    return cfg.mi.pairmap[cfg.mi.atom_type[a]][cfg.mi.atom_type[j]];
}

// Whether the pair (a, j), a < j, belongs in the store.
bool qualifies(const configuration& cfg, int a, int j, float cutoff) {
    const bool same = cfg.mi.atom_molecule[a] == cfg.mi.atom_molecule[j];
    float d;
    if (same && bonded_pair(cfg, a, j, d)) return true;
    return length(separation(cfg, a, j, !same)) <= cutoff;
}

// The shared frame of every build: `each_candidate(a, visit)` calls visit(j)
// for the atoms j > a that qualify, in increasing order.  A store of the
// pairs within molecules (`intra_only`) keeps each atom's higher partners in
// lists of its own instead of the bit list.
template <class Candidates>
int build_store(configuration& cfg, energy_engine& e, float& inter, float& intra, std::ostream& out, bool intra_only,
                Candidates&& each_candidate) {
    static const record_layout full{"(/'molshakec1> Energy reference integer ',i10,' exceeded')"};
    static const record_layout average{"(/'molshakec1> Average no. of neighbours per atom = ',i4)"};
    const int n = cfg.mi.natoms;
    int status = 0;
    e.pi.intra_only = intra_only;
    e.pi.upper_start = {};
    e.pi.upper_atom = {};
    if (intra_only) {
        // No pair is marked: every lookup in the empty list finds nothing.
        e.bits = pairbit_list{};
    } else {
        init_pairbit_list(e.bits, n);
    }
    float sum_inter = 0, sum_intra = 0;
    e.pi.nstored = 0;
    e.pr.stored.assign(1, 0.0f);
    e.pi.refcount.assign(static_cast<std::size_t>(n) + 1, 0);
    clear_queue(e);

    std::vector<int> pair_lower, pair_upper;  // the atoms of each stored pair
    for (int a = 1; a < n && status == 0; ++a) {
        const int ma = cfg.mi.atom_molecule[a];
        each_candidate(a, [&](int j) {
            if (status != 0) return;
            if (e.pi.nstored == max_stored_energies) {
                out << full(max_stored_energies);
                status = 1;
                return;
            }
            const float energy = en_atom_pair(cfg, e, a, j, ma, cfg.mi.atom_molecule[j], sum_inter, sum_intra);
            e.pr.stored.push_back(energy);
            ++e.pi.nstored;
            if (!intra_only) set_pairbit_list(e.bits, a, j, n);
            ++e.pi.refcount[static_cast<std::size_t>(a)];
            ++e.pi.refcount[static_cast<std::size_t>(j)];
            pair_lower.push_back(a);
            pair_upper.push_back(j);
        });
    }
    if (status != 0) return status;
    if (!intra_only) form_cummulative_sums(e.bits);

    // Lower partners by atom: the pairs come in increasing order of their
    // lower atom, so a stable sort by the upper atom keeps each list sorted.
    auto& pi = e.pi;
    pi.lower_start.assign(static_cast<std::size_t>(n) + 2, 0);
    for (const int j : pair_upper) ++pi.lower_start[static_cast<std::size_t>(j) + 1];
    for (std::size_t j = 1; j < pi.lower_start.size(); ++j) pi.lower_start[j] += pi.lower_start[j - 1];
    pi.lower_atom.resize(pair_upper.size());
    pi.lower_ref.resize(pair_upper.size());
    {
        std::vector<int> next(pi.lower_start.begin(), pi.lower_start.end() - 1);
        for (std::size_t k = 0; k < pair_upper.size(); ++k) {
            const auto at = static_cast<std::size_t>(next[static_cast<std::size_t>(pair_upper[k])]++);
            pi.lower_atom[at] = pair_lower[k];
            pi.lower_ref[at] = static_cast<int>(k + 1);
        }
    }
    if (intra_only) {
        pi.upper_start.assign(static_cast<std::size_t>(n) + 2, 0);
        for (const int a : pair_lower) ++pi.upper_start[static_cast<std::size_t>(a) + 1];
        for (std::size_t a = 1; a < pi.upper_start.size(); ++a) pi.upper_start[a] += pi.upper_start[a - 1];
        pi.upper_atom = std::move(pair_upper);
    }

    long long refs = 0;
    for (int i = 1; i <= n; ++i) refs += e.pi.refcount[static_cast<std::size_t>(i)];
    out << average(n > 0 ? refs / n : 0);
    const auto nmol = static_cast<float>(std::max(cfg.ci.nmol, 1));
    inter = sum_inter / nmol;
    intra = sum_intra / nmol;
    return 0;
}

// Absolute positions (centre + relative position), formed as the pair test
// forms them.
struct absolute_positions {
    std::vector<float> x, y, z;
    explicit absolute_positions(const configuration& cfg) {
        const int n = cfg.mi.natoms;
        x.resize(static_cast<std::size_t>(n) + 1);
        y.resize(x.size());
        z.resize(x.size());
        for (int i = 1; i <= n; ++i) {
            const int m = cfg.mi.atom_molecule[i];
            const auto ui = static_cast<std::size_t>(i);
            x[ui] = cfg.cr.cx[m] + cfg.mr.x[i];
            y[ui] = cfg.cr.cy[m] + cfg.mr.y[i];
            z[ui] = cfg.cr.cz[m] + cfg.mr.z[i];
        }
    }
};

// Per atom j, the atoms whose partner lists name it:
// atoms[start[j] .. start[j+1]-1].
struct naming_lists {
    std::vector<int> start, atoms;
    explicit naming_lists(const configuration& cfg) {
        const int n = cfg.mi.natoms;
        start.assign(static_cast<std::size_t>(n) + 2, 0);
        for (int i = 1; i <= n; ++i) {
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
                const int j = cfg.mi.partner(i, k);
                if (j >= 1 && j <= n) ++start[static_cast<std::size_t>(j) + 1];
            }
        }
        for (std::size_t j = 1; j < start.size(); ++j) start[j] += start[j - 1];
        atoms.resize(static_cast<std::size_t>(start.back()));
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int i = 1; i <= n; ++i) {
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
                const int j = cfg.mi.partner(i, k);
                if (j >= 1 && j <= n) atoms[static_cast<std::size_t>(next[static_cast<std::size_t>(j)]++)] = i;
            }
        }
    }
};

// Visits, in increasing order and once each, the atoms j in a+1 .. last that
// qualify among those that `each_nearby(visit)` proposes (the cell list's
// candidates, which hold every pair within the cut-off) and the partners of
// a beyond the cut-off: those its own list names and those whose lists name
// it.
template <class Nearby, class Visit>
void visit_qualifying(const configuration& cfg, const naming_lists& naming, int a, int last, float cutoff,
                      std::vector<int>& candidates, Nearby&& each_nearby, Visit&& visit) {
    candidates.clear();
    auto take = [&](int j) {
        // Only the pairs that qualify are sorted and visited.
        if (j > a && j <= last && qualifies(cfg, a, j, cutoff)) candidates.push_back(j);
    };
    each_nearby(take);
    for (int k = 1; k <= cfg.mi.npartners[a]; ++k) take(cfg.mi.partner(a, k));
    const auto ua = static_cast<std::size_t>(a);
    for (int s = naming.start[ua]; s < naming.start[ua + 1]; ++s) take(naming.atoms[static_cast<std::size_t>(s)]);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const int j : candidates) visit(j);
}

// The store of the pairs within molecules.  The pairs of a small molecule
// are all measured; a large one is sorted into cells of its own.
int build_intra_store(configuration& cfg, energy_engine& e, float& inter, float& intra, std::ostream& out) {
    // Below this many atoms a loop over a molecule's pairs costs less than
    // sorting it into cells.
    constexpr int cells_from = 64;
    const float cutoff = cutoff_distance(e.grid);
    const absolute_positions p(cfg);
    const naming_lists naming(cfg);
    std::optional<cell_list> cells;
    int cells_of = 0;  // the molecule whose atoms `cells` holds
    std::vector<int> members, candidates;
    return build_store(cfg, e, inter, intra, out, true, [&](int a, auto&& visit) {
        const int m = cfg.mi.atom_molecule[a];
        const int first = cfg.ci.mol_first[m], last = cfg.ci.mol_last[m];
        if (last - first + 1 < cells_from) {
            for (int j = a + 1; j <= last; ++j)
                if (qualifies(cfg, a, j, cutoff)) visit(j);
            return;
        }
        // The molecule's own positions: cell member k is atom first + k.
        const auto from = static_cast<std::size_t>(first);
        const auto size = static_cast<std::size_t>(last - first + 1);
        const std::span<const float> x(p.x.data() + from, size), y(p.y.data() + from, size),
            z(p.z.data() + from, size);
        if (cells_of != m) {
            members.resize(size);
            for (std::size_t k = 0; k < size; ++k) members[k] = static_cast<int>(k);
            cells.emplace(x, y, z, members, cutoff);
            cells_of = m;
        }
        const auto k = static_cast<std::size_t>(a - first);
        visit_qualifying(
            cfg, naming, a, last, cutoff, candidates,
            [&](auto&& take) { cells->for_each_candidate(x[k], y[k], z[k], [&](int c) { take(first + c); }); },
            visit);
    });
}

}  // namespace

float truncate(float r, float r1, float r2) {
    if (r <= r1) return 1.0f;
    if (r >= r2) return 0.0f;
    return (1.0f + std::cos(pi * (r - r1) / (r2 - r1))) / 2.0f;
}

float truncatec(float r, float rc) {
    if (r >= rc) return 0.0f;
    const float x = r / rc;
    const float u = 1.0f - x;
    return u * u * u * u * (1.0f + 1.6f * x + 0.4f * x * x);
}

void init_radial_grid(const configuration& cfg, energy_engine& e, int npoints, int nlast, float dr, float r1,
                      float r2) {
    npoints = std::clamp(npoints, 1, max_grid_points);
    nlast = std::clamp(nlast, 1, npoints);
    auto& g = e.grid;
    g.npoints = npoints;
    g.nlast = nlast;
    g.rmin_index = 1;
    g.cutoff_index = nlast;
    g.dr = dr;
    g.r.assign(static_cast<std::size_t>(npoints) + 1, 0.0f);
    g.rbox.assign(g.r.size(), 0.0f);
    for (int k = 1; k <= npoints; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        g.r[uk] = static_cast<float>(k - 1) * dr;
        if (g.r[uk] <= r1) g.rmin_index = k;
        if (g.r[uk] <= r2) g.cutoff_index = k;
        g.rbox[uk] = g.r[uk] / cfg.cr.box;
    }
    e.pr.cos_taper.assign(g.r.size(), 0.0f);
    e.pr.poly_taper.assign(g.r.size(), 0.0f);
    for (int k = 1; k <= nlast; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        e.pr.cos_taper[uk] = truncate(g.r[uk], r1, r2);
        e.pr.poly_taper[uk] = truncatec(g.r[uk], r2);
    }
    e.pr.cos_taper[static_cast<std::size_t>(npoints)] = 0.0f;

    e.pr.npoints = npoints;
    const std::size_t size = static_cast<std::size_t>(std::max(cfg.mi.npairs, 0)) * static_cast<std::size_t>(npoints);
    for (auto* t : {&e.pr.inter_a, &e.pr.inter_b, &e.pr.inter_c, &e.pr.inter_d, &e.pr.intra_v, &e.pr.intra_s})
        t->assign(size, 0.0f);
}

bool bonded_pair(const configuration& cfg, int a, int j, float& d) {
    auto look = [&](int from, int to) {
        const int n = cfg.mi.npartners[from];
        for (int k = 1; k <= n; ++k) {
            if (cfg.mi.partner(from, k) == to) {
                d = cfg.mr.partner_distance(from, k);
                return true;
            }
        }
        return false;
    };
    const int lo = std::min(a, j), hi = std::max(a, j);
    return look(lo, hi) || look(hi, lo);
}

float en_atom_intra(const configuration& cfg, const energy_engine& e, int a, int j) {
    const float dx = cfg.mr.x[j] - cfg.mr.x[a];
    const float dy = cfg.mr.y[j] - cfg.mr.y[a];
    const float dz = cfg.mr.z[j] - cfg.mr.z[a];
    const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const int p = pair_of(cfg, a, j);
    float d;
    if (bonded_pair(cfg, a, j, d)) {
        // A target distance of 0 has no harmonic term (it would divide by 0).
        if (!(d > 0)) return 0.0f;
        return cfg.mr.bond_force[p] * (r - d) * (r - d) / d;
    }
    if (cfg.mi.chargeonly[a] != 0 || cfg.mi.chargeonly[j] != 0) return 0.0f;
    int k;
    float delta;
    if (!grid_point(cfg, e.grid, r, k, delta)) return 0.0f;
    const std::size_t at = e.at(p, k);
    return e.pr.intra_v[at] + delta * e.pr.intra_s[at];
}

float en_atom_inter(const configuration& cfg, const energy_engine& e, int a, int j) {
    const float r = length(separation(cfg, a, j, true));
    int k;
    float delta;
    if (!grid_point(cfg, e.grid, r, k, delta)) return 0.0f;
    const std::size_t at = e.at(pair_of(cfg, a, j), k);
    return e.pr.inter_a[at] + delta * e.pr.inter_b[at] + e.pr.inter_c[at] + delta * e.pr.inter_d[at];
}

float en_atom_pair(const configuration& cfg, const energy_engine& e, int a, int j, int ma, int mj, float& inter,
                   float& intra) {
    if (ma == mj) {
        const float v = en_atom_intra(cfg, e, a, j);
        intra += v;
        return v;
    }
    const float v = en_atom_inter(cfg, e, a, j);
    inter += v;
    return v;
}

int molshakec1_plain(configuration& cfg, energy_engine& e, float& inter, float& intra, std::ostream& out) {
    const int n = cfg.mi.natoms;
    const float cutoff = cutoff_distance(e.grid);
    return build_store(cfg, e, inter, intra, out, false, [&cfg, n, cutoff](int a, auto&& visit) {
        for (int j = a + 1; j <= n; ++j)
            if (qualifies(cfg, a, j, cutoff)) visit(j);
    });
}

bool intermolecular_tables_zero(const potential_r& pr) {
    for (const auto* t : {&pr.inter_a, &pr.inter_b, &pr.inter_c, &pr.inter_d})
        if (!std::all_of(t->begin(), t->end(), [](float v) { return v == 0.0f; })) return false;
    return true;
}

int molshakec1(configuration& cfg, energy_engine& e, float& inter, float& intra, std::ostream& out) {
    if (!e.store_all_pairs && intermolecular_tables_zero(e.pr)) return build_intra_store(cfg, e, inter, intra, out);
    const int n = cfg.mi.natoms;
    const absolute_positions p(cfg);
    std::vector<int> members(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) members[static_cast<std::size_t>(i) - 1] = i;
    // Pairs within the cut-off come from the cells: the minimum-image
    // distance never exceeds the plain one, so pairs of one molecule are
    // proposed too.
    const cell_list cells(p.x, p.y, p.z, members, cutoff_distance(e.grid));
    const naming_lists naming(cfg);
    std::vector<int> candidates;
    const float cutoff = cutoff_distance(e.grid);
    return build_store(cfg, e, inter, intra, out, false, [&](int a, auto&& visit) {
        const auto ua = static_cast<std::size_t>(a);
        visit_qualifying(
            cfg, naming, a, n, cutoff, candidates,
            [&](auto&& take) { cells.for_each_candidate(p.x[ua], p.y[ua], p.z[ua], take); }, visit);
    });
}

void clear_queue(energy_engine& e) {
    e.pr.queued_energy.clear();
    e.pi.queued_ref.clear();
}

namespace {

void queue_energy(energy_engine& e, int m, float energy, std::int64_t ref) {
    if (e.pi.queued_ref.size() >= static_cast<std::size_t>(max_queued_energies)) {
        static const record_layout L{
            "(/'en_change> FATAL ERROR! '//'Too many energy values requested for molecule ',i5//"
            "' - try setting a smaller rmaxpt.')"};
        std::string text = L(m);
        text.pop_back();
        stop_program(text);
    }
    e.pr.queued_energy.push_back(energy);
    e.pi.queued_ref.push_back(static_cast<int>(ref));
}

// The changes of the stored pairs of atom a with atoms j1 .. j2.
template <class Energy>
void change_over(configuration& cfg, energy_engine& e, int a, int m, int j1, int j2, Energy&& energy) {
    auto& s = e.scratch;
    stored_partners(e, a, j1, j2, cfg.mi.natoms, s.nlisted, s.listed, s.listed_ref);
    for (int k = 0; k < s.nlisted; ++k) {
        const int j = s.listed[static_cast<std::size_t>(k)];
        const std::int64_t ref = s.listed_ref[static_cast<std::size_t>(k)];
        const float v = energy(j, e.pr.stored[static_cast<std::size_t>(ref)]);
        queue_energy(e, m, v, ref);
    }
}

// The entries of one atom's sorted list atom[start[i] .. start[i+1]-1] that
// lie in j1 .. j2, as positions [from, to) in `atom`; empty for an atom
// outside the lists.
std::pair<std::size_t, std::size_t> list_range(const std::vector<int>& start, const std::vector<int>& atom, int i,
                                               int j1, int j2) {
    if (i < 1 || static_cast<std::size_t>(i) + 1 >= start.size() || j1 > j2) return {0, 0};
    const auto begin = atom.begin() + start[static_cast<std::size_t>(i)];
    const auto end = atom.begin() + start[static_cast<std::size_t>(i) + 1];
    const auto from = std::lower_bound(begin, end, j1);
    const auto to = std::upper_bound(from, end, j2);
    return {static_cast<std::size_t>(from - atom.begin()), static_cast<std::size_t>(to - atom.begin())};
}

}  // namespace

void stored_partners(const energy_engine& e, int a, int j1, int j2, int n, int& count, std::vector<int>& atoms,
                     std::vector<std::int64_t>& refs) {
    const auto& pi = e.pi;
    // Higher partners along the row of a (this also empties both lists).
    if (pi.intra_only) {
        count = 0;
        atoms.clear();
        refs.clear();
        if (a >= 1 && a <= n) {
            const auto [from, to] = list_range(pi.upper_start, pi.upper_atom, a, std::max(j1, a + 1), j2);
            for (std::size_t k = from; k < to; ++k) {
                atoms.push_back(pi.upper_atom[k]);
                refs.push_back(static_cast<std::int64_t>(k) + 1);
            }
        }
    } else {
        make_neighbour_list(e.bits, a, std::max(j1, a + 1), j2, n, count, atoms, refs);
    }
    if (a < 1 || a > n || j1 >= a) {
        count = static_cast<int>(atoms.size());
        return;
    }
    const auto [from, to] = list_range(pi.lower_start, pi.lower_atom, a, j1, std::min(j2, a - 1));
    const auto k0 = static_cast<std::ptrdiff_t>(from), k1 = static_cast<std::ptrdiff_t>(to);
    atoms.insert(atoms.begin(), pi.lower_atom.begin() + k0, pi.lower_atom.begin() + k1);
    refs.insert(refs.begin(), pi.lower_ref.begin() + k0, pi.lower_ref.begin() + k1);
    count = static_cast<int>(atoms.size());
}

void en_change(configuration& cfg, energy_engine& e, int a, int m, float& inter, float& intra) {
    change_over(cfg, e, a, m, 1, cfg.mi.natoms, [&](int j, float old) {
        if (cfg.mi.atom_molecule[j] == m) {
            const float v = en_atom_intra(cfg, e, a, j);
            intra += v - old;
            return v;
        }
        const float v = en_atom_inter(cfg, e, a, j);
        inter += v - old;
        return v;
    });
}

void en_change_intra(configuration& cfg, energy_engine& e, int a, int m, float& intra) {
    change_over(cfg, e, a, m, cfg.ci.mol_first[m], cfg.ci.mol_last[m], [&](int j, float old) {
        const float v = en_atom_intra(cfg, e, a, j);
        intra += v - old;
        return v;
    });
}

void save_energies(energy_engine& e, std::ostream& out) {
    for (std::size_t q = 0; q < e.pi.queued_ref.size(); ++q) {
        const int ref = e.pi.queued_ref[q];
        if (ref < 1 || ref > e.pi.nstored) {
            out << free_line(static_cast<int>(q + 1), ref, e.pi.nstored, e.pr.queued_energy[q]) << '\n';
            continue;
        }
        e.pr.stored[static_cast<std::size_t>(ref)] = e.pr.queued_energy[q];
    }
}

}  // namespace suite
