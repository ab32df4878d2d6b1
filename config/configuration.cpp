#include "config/configuration.h"

#include <utility>

#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// Calls f(x, y) for every per-atom, per-molecule and per-group array of two
// configurations, pairing the same member of both.
template <class F>
void each_item_array(configuration& a, configuration& b, F f) {
    f(a.mi.group_size, b.mi.group_size);
    f(a.mi.group_axis1, b.mi.group_axis1);
    f(a.mi.group_axis2, b.mi.group_axis2);
    f(a.mi.group_member, b.mi.group_member);
    f(a.mi.ntrue_bonds, b.mi.ntrue_bonds);
    f(a.mi.nrestraints, b.mi.nrestraints);
    f(a.mi.npartners, b.mi.npartners);
    f(a.mi.partner, b.mi.partner);
    f(a.mi.atom_type, b.mi.atom_type);
    f(a.mi.atom_molecule, b.mi.atom_molecule);
    f(a.mi.group_molecule, b.mi.group_molecule);
    f(a.mi.chargeonly, b.mi.chargeonly);
    f(a.mr.x, b.mr.x);
    f(a.mr.y, b.mr.y);
    f(a.mr.z, b.mr.z);
    f(a.mr.partner_distance, b.mr.partner_distance);
    f(a.mc.atom_label, b.mc.atom_label);
    f(a.mc.group_label, b.mc.group_label);
    f(a.ci.mol_natoms, b.ci.mol_natoms);
    f(a.ci.mol_ngroups, b.ci.mol_ngroups);
    f(a.ci.mol_first, b.ci.mol_first);
    f(a.ci.mol_last, b.ci.mol_last);
    f(a.ci.mol_type, b.ci.mol_type);
    f(a.cr.cx, b.cr.cx);
    f(a.cr.cy, b.cr.cy);
    f(a.cr.cz, b.cr.cz);
    f(a.cr.mol_reject, b.cr.mol_reject);
    f(a.cr.mol_value1, b.cr.mol_value1);
    f(a.cr.mol_value2, b.cr.mol_value2);
    f(a.cr.mol_mass, b.cr.mol_mass);
    f(a.cr.mol_radius, b.cr.mol_radius);
    f(a.cr.mol_sqrtmass, b.cr.mol_sqrtmass);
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
    mi.ntrue_bonds.grow(n);
    mi.nrestraints.grow(n);
    mi.npartners.grow(n);
    mi.partner.grow(n);
    mi.atom_type.grow(n);
    mi.atom_molecule.grow(n);
    mi.chargeonly.grow(n);
    mr.x.grow(n);
    mr.y.grow(n);
    mr.z.grow(n);
    mr.partner_distance.grow(n);
    mc.atom_label.grow(n);
}

void configuration::ensure_molecules(int n) {
    if (n > max_molecules) capacity_stop("molecules", max_molecules);
    ci.mol_natoms.grow(n);
    ci.mol_ngroups.grow(n);
    ci.mol_first.grow(n);
    ci.mol_last.grow(n);
    ci.mol_type.grow(n);
    cr.cx.grow(n);
    cr.cy.grow(n);
    cr.cz.grow(n);
    cr.mol_reject.grow(n);
    cr.mol_value1.grow(n);
    cr.mol_value2.grow(n);
    cr.mol_mass.grow(n);
    cr.mol_radius.grow(n);
    cr.mol_sqrtmass.grow(n);
}

void configuration::ensure_groups(int n) {
    if (n > max_groups) capacity_stop("rotation groups", max_groups);
    mi.group_size.grow(n);
    mi.group_axis1.grow(n);
    mi.group_axis2.grow(n);
    mi.group_member.grow(n);
    mi.group_molecule.grow(n);
    mc.group_label.grow(n);
}

std::size_t configuration::allocated_bytes() const {
    std::size_t total = 0;
    auto& self = const_cast<configuration&>(*this);
    each_item_array(self, self, [&](auto& x, auto&) { total += x.bytes(); });
    return total;
}

configuration copy_without_items(configuration& cfg) {
    // Park the big arrays in an empty configuration, copy what is left, and
    // put them back (also when the copy throws).
    configuration parked;
    auto swap_all = [&] { each_item_array(cfg, parked, [](auto& x, auto& y) { x.swap(y); }); };
    swap_all();
    struct restore {
        decltype(swap_all)& f;
        ~restore() { f(); }
    } guard{swap_all};
    return configuration(cfg);
}

}  // namespace suite
