#include "config/configuration.h"

#include <utility>

#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

enum class per { atom, molecule, group };

// Calls f(kind, x, y) for every per-atom, per-molecule and per-group array of
// two configurations, pairing the same member of both.
template <class F>
void each_item_array(configuration& a, configuration& b, F f) {
    f(per::group, a.mi.group_size, b.mi.group_size);
    f(per::group, a.mi.group_axis1, b.mi.group_axis1);
    f(per::group, a.mi.group_axis2, b.mi.group_axis2);
    f(per::group, a.mi.group_member, b.mi.group_member);
    f(per::atom, a.mi.ntrue_bonds, b.mi.ntrue_bonds);
    f(per::atom, a.mi.nrestraints, b.mi.nrestraints);
    f(per::atom, a.mi.npartners, b.mi.npartners);
    f(per::atom, a.mi.partner, b.mi.partner);
    f(per::atom, a.mi.atom_type, b.mi.atom_type);
    f(per::atom, a.mi.atom_molecule, b.mi.atom_molecule);
    f(per::group, a.mi.group_molecule, b.mi.group_molecule);
    f(per::atom, a.mi.chargeonly, b.mi.chargeonly);
    f(per::atom, a.mr.x, b.mr.x);
    f(per::atom, a.mr.y, b.mr.y);
    f(per::atom, a.mr.z, b.mr.z);
    f(per::atom, a.mr.partner_distance, b.mr.partner_distance);
    f(per::atom, a.mc.atom_label, b.mc.atom_label);
    f(per::group, a.mc.group_label, b.mc.group_label);
    f(per::molecule, a.ci.mol_natoms, b.ci.mol_natoms);
    f(per::molecule, a.ci.mol_ngroups, b.ci.mol_ngroups);
    f(per::molecule, a.ci.mol_first, b.ci.mol_first);
    f(per::molecule, a.ci.mol_last, b.ci.mol_last);
    f(per::molecule, a.ci.mol_type, b.ci.mol_type);
    f(per::molecule, a.cr.cx, b.cr.cx);
    f(per::molecule, a.cr.cy, b.cr.cy);
    f(per::molecule, a.cr.cz, b.cr.cz);
    f(per::molecule, a.cr.mol_reject, b.cr.mol_reject);
    f(per::molecule, a.cr.mol_value1, b.cr.mol_value1);
    f(per::molecule, a.cr.mol_value2, b.cr.mol_value2);
    f(per::molecule, a.cr.mol_mass, b.cr.mol_mass);
    f(per::molecule, a.cr.mol_radius, b.cr.mol_radius);
    f(per::molecule, a.cr.mol_sqrtmass, b.cr.mol_sqrtmass);
}

void grow_all(configuration& cfg, per kind, int n) {
    each_item_array(cfg, cfg, [&](per k, auto& x, auto&) {
        if (k == kind) x.grow(n);
    });
}

[[noreturn]] void capacity_stop(const char* what, int limit) {
    static const record_layout L{"(1x,'Tried to hold more than ',i5,1x,a)"};
    std::string text = L(limit, what);
    text.pop_back();
    stop_program(text);
}

}  // namespace

void list_capacity_stop(int limit) {
    static const record_layout L{"(1x,'Tried to hold more than ',i3,' partners of an atom or members of a group')"};
    std::string text = L(limit);
    text.pop_back();
    stop_program(text);
}

void configuration::ensure_atoms(int n) {
    if (n > max_atoms) capacity_stop("atoms", max_atoms);
    grow_all(*this, per::atom, n);
}

void configuration::ensure_molecules(int n) {
    if (n > max_molecules) capacity_stop("molecules", max_molecules);
    grow_all(*this, per::molecule, n);
}

void configuration::ensure_groups(int n) {
    if (n > max_groups) capacity_stop("rotation groups", max_groups);
    grow_all(*this, per::group, n);
}

std::size_t configuration::allocated_bytes() const {
    std::size_t total = 0;
    auto& self = const_cast<configuration&>(*this);
    each_item_array(self, self, [&](per, auto& x, auto&) { total += x.bytes(); });
    return total;
}

configuration copy_without_items(configuration& cfg) {
    // Park the big arrays in an empty configuration, copy what is left, and
    // put them back (also when the copy throws).
    configuration parked;
    auto swap_all = [&] { each_item_array(cfg, parked, [](per, auto& x, auto& y) { x.swap(y); }); };
    swap_all();
    struct restore {
        decltype(swap_all)& f;
        ~restore() { f(); }
    } guard{swap_all};
    return configuration(cfg);
}

}  // namespace suite
