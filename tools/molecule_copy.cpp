/*
 * Turns one molecule of a configuration into a self-contained template and appends such templates
 * as new last molecules. take_template stores atom numbers relative to the molecule's first atom,
 * so its first atom becomes 1. append_copy adds the current atom count back, so a copy lands after
 * every existing atom with its partners and groups renumbered to match.
 * refuse_copies_beyond_capacity stops the program when the requested copies would not fit beside
 * the molecules already held.
 */
#include "tools/molecule_copy.h"

#include <cmath>

#include "config/atom_types.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

molecule_template take_template(const configuration& cfg, int m) {
    molecule_template t;
    t.cx = cfg.cr.cx[m];
    t.cy = cfg.cr.cy[m];
    t.cz = cfg.cr.cz[m];
    t.reject = cfg.cr.mol_reject[m];
    t.value1 = cfg.cr.mol_value1[m];
    t.value2 = cfg.cr.mol_value2[m];
    t.mass = cfg.cr.mol_mass[m];
    t.radius = cfg.cr.mol_radius[m];
    t.moltype = cfg.ci.mol_type[m];
    const int first = cfg.ci.mol_first[m];
    // Example: a molecule spanning atoms 11..15 gives shift 10, so atom 12 is stored as 2 and a
    // partner 14 as 4.
    const int shift = first - 1;
    for (int i = first; i <= cfg.ci.mol_last[m]; ++i) {
        template_atom a;
        a.label = cfg.mc.atom_label[i];
        a.x = cfg.mr.x[i];
        a.y = cfg.mr.y[i];
        a.z = cfg.mr.z[i];
        for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
            a.partners.push_back(cfg.mi.partner(i, k) - shift);
            a.distances.push_back(cfg.mr.partner_distance(i, k));
        }
        t.atoms.push_back(std::move(a));
    }
    // Groups lie molecule by molecule, so those of m start right after the summed group counts of
    // molecules 1 .. m-1.
    int g0 = 0;
    for (int k = 1; k < m; ++k) g0 += cfg.ci.mol_ngroups[k];
    for (int g = g0 + 1; g <= g0 + cfg.ci.mol_ngroups[m]; ++g) {
        template_group tg;
        tg.label = cfg.mc.group_label[g];
        tg.axis1 = cfg.mi.group_axis1[g] - shift;
        tg.axis2 = cfg.mi.group_axis2[g] - shift;
        for (int k = 1; k <= cfg.mi.group_size[g]; ++k) tg.members.push_back(cfg.mi.group_member(g, k) - shift);
        t.groups.push_back(std::move(tg));
    }
    return t;
}

void refuse_copies_beyond_capacity(std::ostream& out, int copies, int held) {
    // Example: with max_molecules 100 and 98 held, 2 copies pass and 3 stop the program.
    if (copies <= max_molecules - held) return;
    static const record_layout too_many{"(1x,'No. of molecules requested .gt. than allowed dimension:',i6)"};
    out << too_many(max_molecules);
    stop_program("");
}

void append_copy(configuration& cfg, const molecule_template& t, std::string_view program) {
    auto refuse = [&](const char* what) {
        const record_layout L{"(/'" + std::string(program) + "> Tried to define more " + what +
                              " than allowed by dimension'/)"};
        throw program_stop(error_status, L());
    };
    const int natm = static_cast<int>(t.atoms.size());
    const int ngrp = static_cast<int>(t.groups.size());
    // All three limits are checked before anything is resized or written, so a refusal throws
    // program_stop with error_status and leaves cfg unchanged.
    if (cfg.ci.nmol + 1 > max_molecules) refuse("molecules");
    if (cfg.mi.natoms + natm > max_atoms) refuse("atoms");
    if (cfg.mi.ngroups + ngrp > max_groups) refuse("rotational groups");

    auto& mi = cfg.mi;
    auto& mr = cfg.mr;
    auto& ci = cfg.ci;
    auto& cr = cfg.cr;
    const int m = ci.nmol + 1;
    const int shift = mi.natoms;
    cfg.ensure_molecules(m);
    cfg.ensure_atoms(shift + natm);
    cfg.ensure_groups(mi.ngroups + ngrp);
    ci.nmol = m;
    ci.mol_natoms[m] = natm;
    ci.mol_first[m] = shift + 1;
    ci.mol_last[m] = shift + natm;
    ci.mol_ngroups[m] = ngrp;
    ci.mol_type[m] = t.moltype;
    cr.cx[m] = t.cx;
    cr.cy[m] = t.cy;
    cr.cz[m] = t.cz;
    cr.mol_reject[m] = t.reject;
    cr.mol_value1[m] = t.value1;
    cr.mol_value2[m] = t.value2;
    cr.mol_mass[m] = t.mass;
    // The square root is computed from the template's mass here rather than carried in the
    // template.
    cr.mol_sqrtmass[m] = std::sqrt(t.mass);
    cr.mol_radius[m] = t.radius;
    for (int k = 0; k < natm; ++k) {
        const template_atom& a = t.atoms[static_cast<std::size_t>(k)];
        const int i = shift + k + 1;
        mi.atom_molecule[i] = m;
        cfg.mc.atom_label[i] = a.label;
        ftype(cfg, i);
        // Only atoms whose chargeonly flag is zero count as sites, and the flag is read after
        // ftype has run on the new label.
        if (mi.chargeonly[i] == 0) ++mi.nsites;
        mr.x[i] = a.x;
        mr.y[i] = a.y;
        mr.z[i] = a.z;
        const int np = static_cast<int>(a.partners.size());
        mi.npartners[i] = np;
        // A copied atom starts with no true bonds and no restraints; only its partners and their
        // distances come from the template.
        mi.ntrue_bonds[i] = 0;
        mi.nrestraints[i] = 0;
        for (int p = 1; p <= np; ++p) {
            mi.partner(i, p) = a.partners[static_cast<std::size_t>(p - 1)] + shift;
            mr.partner_distance(i, p) = a.distances[static_cast<std::size_t>(p - 1)];
        }
    }
    // natoms is raised only after every atom is written; the groups below use the same shift.
    mi.natoms = shift + natm;
    for (const template_group& tg : t.groups) {
        const int g = ++mi.ngroups;
        mi.group_molecule[g] = m;
        cfg.mc.group_label[g] = tg.label;
        mi.group_axis1[g] = tg.axis1 + shift;
        mi.group_axis2[g] = tg.axis2 + shift;
        const int n = static_cast<int>(tg.members.size());
        mi.group_size[g] = n;
        for (int k = 1; k <= n; ++k) mi.group_member(g, k) = tg.members[static_cast<std::size_t>(k - 1)] + shift;
    }
}

}  // namespace suite
