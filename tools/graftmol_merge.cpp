// graftmol: merging an accepted copy into the target molecule.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <unordered_set>

#include "config/geometry.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "tools/graftmol_steps.h"

namespace suite {

namespace {

// ---------------------------------------------------------------------------
// Moving whole atoms and groups, in place: a block moved ahead of the items
// before it (rotate), or items dropped with the rest closing up (compact).

// Items middle .. last move to first, those from first on move behind them.
struct rotate_items {
    int first, middle, last;
    template <class T>
    void operator()(item_array<T>& a) const {
        std::rotate(&a[first], &a[middle], &a[last] + 1);
    }
    template <class T, int C>
    void operator()(item_table<T, C>& t) const {
        if (t.width() > 0) std::rotate(t.row(first), t.row(middle), t.row(last) + t.width());
    }
};

// Item keep[k] becomes item k (keep rises, keep[k] >= k; keep[0] unused).
struct compact_items {
    const std::vector<int>& keep;
    template <class T>
    void operator()(item_array<T>& a) const {
        for (std::size_t k = 1; k < keep.size(); ++k)
            if (keep[k] != static_cast<int>(k)) a[static_cast<int>(k)] = std::move(a[keep[k]]);
    }
    template <class T, int C>
    void operator()(item_table<T, C>& t) const {
        for (std::size_t k = 1; k < keep.size(); ++k)
            if (keep[k] != static_cast<int>(k)) std::copy_n(t.row(keep[k]), t.width(), t.row(static_cast<int>(k)));
    }
};

// Atom numbers in the partner lists from atom `first_atom` on and in the
// groups from `first_group` on through `renumber` (old number to new; 0 for
// an atom that is gone, whose entries go with it).  Partners and groups stay
// within their molecule, so the atoms and groups of the molecules before the
// first atom renumbered need no look.
void renumber_atoms(configuration& cfg, const std::vector<int>& renumber, int first_atom, int first_group) {
    auto& mi = cfg.mi;
    auto to_new = [&renumber](int a) {
        return a >= 1 && a < static_cast<int>(renumber.size()) ? renumber[static_cast<std::size_t>(a)] : 0;
    };
    for (int i = first_atom; i <= mi.natoms; ++i) {
        int kept = 0;
        for (int k = 1; k <= mi.npartners[i]; ++k) {
            const int a = to_new(mi.partner(i, k));
            if (a == 0) continue;
            ++kept;
            mi.partner(i, kept) = a;
            cfg.mr.partner_distance(i, kept) = cfg.mr.partner_distance(i, k);
        }
        mi.npartners[i] = kept;
    }
    for (int g = first_group; g <= mi.ngroups; ++g) {
        mi.group_axis1[g] = to_new(mi.group_axis1[g]);
        mi.group_axis2[g] = to_new(mi.group_axis2[g]);
        int kept = 0;
        for (int k = 1; k <= mi.group_size[g]; ++k) {
            const int a = to_new(mi.group_member(g, k));
            if (a != 0) mi.group_member(g, ++kept) = a;
        }
        mi.group_size[g] = kept;
    }
}

// ---------------------------------------------------------------------------

bool has_partner(const configuration& cfg, int atom, int other) {
    for (int k = 1; k <= cfg.mi.npartners[atom]; ++k)
        if (cfg.mi.partner(atom, k) == other) return true;
    return false;
}

void append_partner(configuration& cfg, int atom, int other, float distance) {
    const int k = ++cfg.mi.npartners[atom];
    cfg.mi.partner(atom, k) = other;
    cfg.mr.partner_distance(atom, k) = distance;
}

// Minimum-image distance of two atoms in the current box.
double image_distance(const configuration& cfg, int a, int b) {
    const dvec3 pa = absolute_position(cfg, a), pb = absolute_position(cfg, b);
    const double box = cfg.cr.box;
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        double d = pa[static_cast<std::size_t>(k)] - pb[static_cast<std::size_t>(k)];
        d -= box * std::round(d / box);
        s += d * d;
    }
    return std::sqrt(s);
}

int first_group_of(const configuration& cfg, int m) {
    int g = 1;
    for (int k = 1; k < m; ++k) g += cfg.ci.mol_ngroups[k];
    return g;
}

// Every reference to atom `old` becomes one to `now`.  Partners live within
// a molecule and groups with their molecule's atoms, so only the atoms from
// `first` to `last` and the groups of molecule m are looked at.  A list that
// already holds `now` loses the entry instead of holding it twice.
void replace_references(configuration& cfg, int old, int now, int first, int last, int m) {
    auto& mi = cfg.mi;
    mi.atom_type[old] = mi.atom_type[now];
    for (int a = first; a <= last; ++a) {
        const int n = mi.npartners[a];
        int kept = 0;
        const bool holds_now = a == now || has_partner(cfg, a, now);
        for (int k = 1; k <= n; ++k) {
            int p = mi.partner(a, k);
            if (p == old) {
                if (holds_now) continue;
                p = now;
            }
            ++kept;
            mi.partner(a, kept) = p;
            cfg.mr.partner_distance(a, kept) = cfg.mr.partner_distance(a, k);
        }
        mi.npartners[a] = kept;
    }
    const int g0 = first_group_of(cfg, m);
    for (int g = g0; g < g0 + cfg.ci.mol_ngroups[m]; ++g) {
        if (mi.group_axis1[g] == old) mi.group_axis1[g] = now;
        if (mi.group_axis2[g] == old) mi.group_axis2[g] = now;
        bool holds_now = false;
        for (int k = 1; k <= mi.group_size[g]; ++k) holds_now = holds_now || mi.group_member(g, k) == now;
        int kept = 0;
        for (int k = 1; k <= mi.group_size[g]; ++k) {
            int a = mi.group_member(g, k);
            if (a == old) {
                if (holds_now) continue;
                a = now;
            }
            mi.group_member(g, ++kept) = a;
        }
        mi.group_size[g] = kept;
    }
}

// old's partners become now's partners, with old's distances.
void add_neighbours(configuration& cfg, int old, int now) {
    for (int k = 1; k <= cfg.mi.npartners[old]; ++k) {
        const int a = cfg.mi.partner(old, k);
        const float d = cfg.mr.partner_distance(old, k);
        if (a == now || a == old) continue;
        if (!has_partner(cfg, now, a)) append_partner(cfg, now, a, d);
        if (!has_partner(cfg, a, now)) append_partner(cfg, a, now, d);
    }
}

// Atom types that no atom has any more go; the types after them move down.
void drop_unused_types(configuration& cfg) {
    auto& mi = cfg.mi;
    auto& mr = cfg.mr;
    for (int t = 1; t <= mi.ntypes;) {
        bool used = false;
        for (int i = 1; i <= mi.natoms && !used; ++i) used = mi.atom_type[i] == t;
        if (used) {
            ++t;
            continue;
        }
        for (int k = t; k < mi.ntypes; ++k) {
            cfg.mc.typelabel[k] = cfg.mc.typelabel[k + 1];
            cfg.mc.element[k] = cfg.mc.element[k + 1];
            mi.isotope[k] = mi.isotope[k + 1];
            mi.type_chargeonly[k] = mi.type_chargeonly[k + 1];
            mr.type_mass[k] = mr.type_mass[k + 1];
            mr.type_charge[k] = mr.type_charge[k + 1];
            mr.type_qradius[k] = mr.type_qradius[k + 1];
            mr.type_sigma[k] = mr.type_sigma[k + 1];
            mr.type_epsilon[k] = mr.type_epsilon[k + 1];
            mr.atomic_fraction[k] = mr.atomic_fraction[k + 1];
        }
        --mi.ntypes;
        for (int i = 1; i <= mi.natoms; ++i)
            if (mi.atom_type[i] > t) --mi.atom_type[i];
    }
}

void print_counts(const configuration& cfg, std::ostream& out) {
    static const record_layout head{"(/'bond_molecule> ',$)"};
    out << head()
        << free_line(cfg.ci.nmol, cfg.mi.natoms, cfg.mi.nsites, cfg.mi.ntypes, cfg.mi.ngroups) << '\n';
}

}  // namespace

merge_plan plan_merge(const configuration& cfg, int t, int lp, int tref, int d, int r, int cref) {
    merge_plan p{t, lp, tref, d, r, cref, {{d, t}, {lp, r}}, false};
    if (tref == 0 || cref == 0) return p;
    const int m1 = cfg.mi.atom_molecule[t];
    const int m2 = cfg.mi.atom_molecule[d];
    for (int i = cfg.ci.mol_first[m2]; i <= cfg.ci.mol_last[m2]; ++i) {
        if (i == d || i == r) continue;
        // A copy atom within reach of several target atoms is fused with the
        // nearest of them (the first on ties).
        int best = 0;
        double best_distance = 0.0;
        const float qi = cfg.mr.type_qradius[cfg.mi.atom_type[i]];
        for (int j = cfg.ci.mol_first[m1]; j <= cfg.ci.mol_last[m1]; ++j) {
            if (j == t || j == lp) continue;
            const double dist = image_distance(cfg, i, j);
            const double reach = static_cast<double>(qi) + cfg.mr.type_qradius[cfg.mi.atom_type[j]];
            if (dist <= reach && (best == 0 || dist < best_distance)) {
                best = j;
                best_distance = dist;
            }
        }
        if (best == 0) continue;
        p.pairs.emplace_back(i, best);
        if (i == cref && best == tref) p.fused = true;
    }
    return p;
}

bool merge_fits(const configuration& cfg, const merge_plan& plan) {
    const int m1 = cfg.mi.atom_molecule[plan.t];
    const int m2 = cfg.mi.atom_molecule[plan.d];
    int most = 0;
    for (int m : {m1, m2})
        for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) most = std::max(most, cfg.mi.npartners[i]);
    int gained = 1;
    for (const auto& [old, now] : plan.pairs) gained += cfg.mi.npartners[old];
    return most + gained <= max_partners;
}

void place_copy_after(configuration& cfg, int m1, merge_plan& plan) {
    auto& ci = cfg.ci;
    const int m2 = ci.nmol;
    const int last1 = ci.mol_last[m1];
    const int first2 = ci.mol_first[m2];
    const int n2 = ci.mol_natoms[m2];
    if (first2 == last1 + 1) return;
    const int last2 = ci.mol_last[m2];
    std::vector<int> renumber(static_cast<std::size_t>(cfg.mi.natoms) + 1);
    for (int i = 1; i <= cfg.mi.natoms; ++i) {
        int n = i;
        if (i > last1 && i < first2) n = i + n2;
        if (i >= first2 && i <= last2) n = i - (first2 - last1 - 1);
        renumber[static_cast<std::size_t>(i)] = n;
    }
    each_item_array(cfg, item_kind::atom, rotate_items{last1 + 1, first2, last2});
    renumber_atoms(cfg, renumber, last1 + 1, first_group_of(cfg, m1 + 1));
    for (int m = m1 + 1; m < m2; ++m) {
        ci.mol_first[m] += n2;
        ci.mol_last[m] += n2;
    }
    ci.mol_first[m2] = last1 + 1;
    ci.mol_last[m2] = last1 + n2;
    auto move = [&renumber](int& a) {
        if (a > 0) a = renumber[static_cast<std::size_t>(a)];
    };
    for (int* a : {&plan.t, &plan.lp, &plan.tref, &plan.d, &plan.r, &plan.cref}) move(*a);
    for (auto& [old, now] : plan.pairs) {
        move(old);
        move(now);
    }
}

void remove_duplicate_groups(configuration& cfg, bool plain) {
    auto& mi = cfg.mi;
    const int n = mi.ngroups;
    std::vector<char> keep(static_cast<std::size_t>(n) + 1, 1);
    auto same_axis = [&mi](int g, int h) {
        return (mi.group_axis1[g] == mi.group_axis1[h] && mi.group_axis2[g] == mi.group_axis2[h]) ||
               (mi.group_axis1[g] == mi.group_axis2[h] && mi.group_axis2[g] == mi.group_axis1[h]);
    };
    if (plain) {
        for (int g = 1; g <= n; ++g) {
            if (!keep[static_cast<std::size_t>(g)]) continue;
            for (int h = g + 1; h <= n; ++h)
                if (keep[static_cast<std::size_t>(h)] && same_axis(g, h)) keep[static_cast<std::size_t>(h)] = 0;
        }
    } else {
        std::unordered_set<std::uint64_t> seen;
        seen.reserve(static_cast<std::size_t>(n) * 2);
        for (int g = 1; g <= n; ++g) {
            const auto a = static_cast<std::uint32_t>(std::min(mi.group_axis1[g], mi.group_axis2[g]));
            const auto b = static_cast<std::uint32_t>(std::max(mi.group_axis1[g], mi.group_axis2[g]));
            if (!seen.insert((static_cast<std::uint64_t>(a) << 32) | b).second) keep[static_cast<std::size_t>(g)] = 0;
        }
    }
    if (std::find(keep.begin() + 1, keep.end(), 0) == keep.end()) return;
    std::vector<int> kept{0};
    for (int g = 1; g <= n; ++g)
        if (keep[static_cast<std::size_t>(g)]) kept.push_back(g);
    each_item_array(cfg, item_kind::group, compact_items{kept});
    mi.ngroups = static_cast<int>(kept.size()) - 1;
}

void bond_molecule(configuration& cfg, merge_plan& plan, bool plain, std::ostream& out) {
    static const record_layout head{"(/'bond_molecule> ',$)"};
    auto& mi = cfg.mi;
    auto& ci = cfg.ci;
    auto& cr = cfg.cr;
    const int m1 = mi.atom_molecule[plan.t];
    const int m2 = mi.atom_molecule[plan.d];
    print_counts(cfg, out);
    out << head() << free_line(plan.t, plan.lp, plan.tref, plan.d, plan.r, plan.cref) << '\n';

    const int first1 = ci.mol_first[m1], last1 = ci.mol_last[m1];
    const int first2 = ci.mol_first[m2], last2 = ci.mol_last[m2];

    // The copy's groups move to directly after the target molecule's, then
    // a group about the new bond when no dihedral pair ties the two sides.
    const int ngroups = mi.ngroups;
    const int end1 = first_group_of(cfg, m1) + ci.mol_ngroups[m1] - 1;
    const int ng2 = ci.mol_ngroups[m2];
    const bool new_group = ci.mol_natoms[m1] >= 3 && (plan.tref == 0 || plan.cref == 0);
    if (new_group) {
        // The target side turns about the bond; a side of more atoms than a
        // group holds is left still and the copy's side turns instead.
        std::vector<int> members;
        for (int i = first1; i <= last1; ++i)
            if (i != plan.t && i != plan.lp) members.push_back(i);
        if (static_cast<int>(members.size()) > max_members) {
            members.clear();
            for (int i = first2; i <= last2; ++i)
                if (i != plan.d && i != plan.r) members.push_back(i);
        }
        const int g = ngroups + 1;
        cfg.ensure_groups(g);
        cfg.mc.group_label[g] = "ROT";
        mi.group_axis1[g] = plan.r;
        mi.group_axis2[g] = plan.t;
        mi.group_size[g] = static_cast<int>(members.size());
        for (std::size_t k = 0; k < members.size(); ++k) mi.group_member(g, static_cast<int>(k) + 1) = members[k];
        mi.ngroups = g;
        if (!(cfg.mr.group_step > 0.0f)) cfg.mr.group_step = 1.0f;
    }
    if (ngroups - ng2 > end1) each_item_array(cfg, item_kind::group, rotate_items{end1 + 1, ngroups - ng2 + 1, mi.ngroups});
    const int added = ng2 + (new_group ? 1 : 0);
    for (int g = end1 + 1; g <= end1 + added; ++g) mi.group_molecule[g] = m1;
    ci.mol_ngroups[m1] += added;
    ci.mol_ngroups[m2] = 0;

    // The copy's atoms join the target molecule.
    const float sx = cr.cx[m2] - cr.cx[m1], sy = cr.cy[m2] - cr.cy[m1], sz = cr.cz[m2] - cr.cz[m1];
    for (int i = first2; i <= last2; ++i) {
        cfg.mr.x[i] += sx;
        cfg.mr.y[i] += sy;
        cfg.mr.z[i] += sz;
        mi.atom_molecule[i] = m1;
    }

    for (std::size_t k = 0; k < plan.pairs.size(); ++k) {
        const auto [old, now] = plan.pairs[k];
        out << head() << free_line(static_cast<int>(k) + 1, old, now) << '\n';
        replace_references(cfg, old, now, first1, last2, m1);
        for (int* a : {&plan.t, &plan.lp, &plan.tref, &plan.d, &plan.r, &plan.cref})
            if (*a == old) *a = now;
    }
    for (const auto& [old, now] : plan.pairs) add_neighbours(cfg, old, now);
    // The new bond: the target atom took its entry for the rotating atom
    // from the leaving partner's bond; the rotating atom's entry is the
    // copy's own bond, which is the length the copy was placed at.
    for (int k = 1; k <= mi.npartners[plan.r]; ++k) {
        if (mi.partner(plan.r, k) != plan.t) continue;
        for (int e = 1; e <= mi.npartners[plan.t]; ++e)
            if (mi.partner(plan.t, e) == plan.r) cfg.mr.partner_distance(plan.t, e) = cfg.mr.partner_distance(plan.r, k);
        break;
    }
    if (plan.tref != 0 && plan.cref != 0 && !plan.fused && plan.tref != plan.cref &&
        !has_partner(cfg, plan.tref, plan.cref) && !has_partner(cfg, plan.cref, plan.tref)) {
        const auto d = static_cast<float>(image_distance(cfg, plan.tref, plan.cref));
        append_partner(cfg, plan.tref, plan.cref, d);
        append_partner(cfg, plan.cref, plan.tref, d);
    }

    // The doubled atoms go.
    std::vector<char> gone(static_cast<std::size_t>(mi.natoms) + 1, 0);
    for (const auto& [old, now] : plan.pairs) gone[static_cast<std::size_t>(old)] = 1;
    const int removed = static_cast<int>(plan.pairs.size());
    std::vector<int> kept{0};
    std::vector<int> renumber(static_cast<std::size_t>(mi.natoms) + 1, 0);
    kept.reserve(static_cast<std::size_t>(mi.natoms - removed) + 1);
    for (int i = 1; i <= mi.natoms; ++i) {
        if (gone[static_cast<std::size_t>(i)]) {
            if (mi.chargeonly[i] == 0) --mi.nsites;
        } else {
            kept.push_back(i);
            renumber[static_cast<std::size_t>(i)] = static_cast<int>(kept.size()) - 1;
        }
    }
    ci.mol_natoms[m1] += ci.mol_natoms[m2] - removed;
    ci.mol_last[m1] = first1 + ci.mol_natoms[m1] - 1;
    ci.mol_natoms[m2] = 0;
    for (int m = m1 + 1; m < m2; ++m) {
        ci.mol_first[m] -= removed;
        ci.mol_last[m] -= removed;
    }
    each_item_array(cfg, item_kind::atom, compact_items{kept});
    mi.natoms -= removed;
    renumber_atoms(cfg, renumber, first1, first_group_of(cfg, m1));

    remove_duplicate_groups(cfg, plain);
    for (int m = 1; m <= ci.nmol; ++m) ci.mol_ngroups[m] = 0;
    for (int g = 1; g <= mi.ngroups; ++g) {
        const int ma = mi.atom_molecule[mi.group_axis1[g]];
        if (ma != mi.atom_molecule[mi.group_axis2[g]]) continue;
        mi.group_molecule[g] = ma;
        ++ci.mol_ngroups[ma];
    }
    drop_unused_types(cfg);

    // The mass of the molecule as it now is, then its centre on its centre
    // of mass.
    float mass = 0.0f;
    for (int i = ci.mol_first[m1]; i <= ci.mol_last[m1]; ++i)
        if (mi.chargeonly[i] == 0) mass += cfg.mr.type_mass[mi.atom_type[i]];
    cr.mol_mass[m1] = mass;
    cr.mol_sqrtmass[m1] = std::sqrt(mass);
    if (mass > 0.0f) centreofmass(cfg, m1);
    float radius = 0.0f;
    for (int i = ci.mol_first[m1]; i <= ci.mol_last[m1]; ++i) {
        const float x = cfg.mr.x[i], y = cfg.mr.y[i], z = cfg.mr.z[i];
        radius = std::max(radius, std::sqrt(x * x + y * y + z * z));
    }
    cr.mol_radius[m1] = radius;

    --ci.nmol;
    print_counts(cfg, out);
}

}  // namespace suite
