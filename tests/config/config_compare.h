// Member-by-member comparison of two configurations for the tests.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "config/configuration.h"
#include "framework/words.h"

namespace suite::testing {

// Bitwise, so that the same NaN computed twice compares equal.
inline bool same_float(float a, float b) {
    // Comparing bit patterns treats +0 and -0 as different and two NaNs with equal bits as the
    // same, unlike ==.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The macro evaluates a and b twice, once in the comparison and once in the failure message, so
// its arguments should be plain reads. what can be any streamable value, such as the std::string
// labels built below.
#define SUITE_SAME_F(a, b, what)                                                        \
    EXPECT_TRUE(same_float((a), (b))) << what << ": " << (a) << " vs " << (b)

// Everything a file carries and everything the reader derives from it.
inline void expect_same_configuration(const configuration& a, const configuration& b) {
    // The loops below index both configurations by a's counts. natoms, nmol, ngroups, ntypes and
    // nmoltypes are asserted, so a mismatch in those returns at once instead of reading past b's
    // entries.
    const auto &ai = a.mi, &bi = b.mi;
    const auto &ar = a.mr, &br = b.mr;
    ASSERT_EQ(ai.natoms, bi.natoms);
    ASSERT_EQ(a.ci.nmol, b.ci.nmol);
    ASSERT_EQ(ai.ngroups, bi.ngroups);
    ASSERT_EQ(ai.ntypes, bi.ntypes);
    ASSERT_EQ(a.ci.nmoltypes, b.ci.nmoltypes);
    EXPECT_EQ(ai.nsites, bi.nsites);
    EXPECT_EQ(ai.npairs, bi.npairs);
    EXPECT_EQ(ai.nlabels, bi.nlabels);
    EXPECT_EQ(ai.ndipole, bi.ndipole);
    // Derived values such as volume and RT are checked bitwise too, so the reader must produce
    // them identically, not just closely.
    SUITE_SAME_F(a.cr.box, b.cr.box, "box");
    SUITE_SAME_F(a.cr.volume, b.cr.volume, "volume");
    SUITE_SAME_F(ar.temperature, br.temperature, "temperature");
    SUITE_SAME_F(ar.rt, br.rt, "RT");
    SUITE_SAME_F(ar.header_value, br.header_value, "header value");
    SUITE_SAME_F(ar.atom_step, br.atom_step, "atom step");
    SUITE_SAME_F(ar.group_step, br.group_step, "group step");
    SUITE_SAME_F(ar.default_rotation_step, br.default_rotation_step, "rotation step");
    SUITE_SAME_F(ar.default_translation_step, br.default_translation_step, "translation step");
    SUITE_SAME_F(ar.vibtemp, br.vibtemp, "vibtemp");
    SUITE_SAME_F(ar.ecore, br.ecore, "ecore");
    SUITE_SAME_F(ar.dcore, br.dcore, "dcore");
    SUITE_SAME_F(ar.intra_length, br.intra_length, "L");
    // Molecules, atoms, groups, types, pairs and molecule types are all indexed from 1 up to their
    // count inclusive.
    for (int m = 1; m <= a.ci.nmol; ++m) {
        const std::string w = "molecule " + std::to_string(m);
        EXPECT_EQ(a.ci.mol_natoms[m], b.ci.mol_natoms[m]) << w;
        EXPECT_EQ(a.ci.mol_first[m], b.ci.mol_first[m]) << w;
        EXPECT_EQ(a.ci.mol_last[m], b.ci.mol_last[m]) << w;
        EXPECT_EQ(a.ci.mol_ngroups[m], b.ci.mol_ngroups[m]) << w;
        EXPECT_EQ(a.ci.mol_type[m], b.ci.mol_type[m]) << w;
        SUITE_SAME_F(a.cr.cx[m], b.cr.cx[m], w);
        SUITE_SAME_F(a.cr.cy[m], b.cr.cy[m], w);
        SUITE_SAME_F(a.cr.cz[m], b.cr.cz[m], w);
        SUITE_SAME_F(a.cr.mol_reject[m], b.cr.mol_reject[m], w);
        SUITE_SAME_F(a.cr.mol_value1[m], b.cr.mol_value1[m], w);
        SUITE_SAME_F(a.cr.mol_value2[m], b.cr.mol_value2[m], w);
        SUITE_SAME_F(a.cr.mol_mass[m], b.cr.mol_mass[m], w);
        SUITE_SAME_F(a.cr.mol_radius[m], b.cr.mol_radius[m], w);
        SUITE_SAME_F(a.cr.mol_sqrtmass[m], b.cr.mol_sqrtmass[m], w);
    }
    for (int i = 1; i <= ai.natoms; ++i) {
        const std::string w = "atom " + std::to_string(i);
        EXPECT_EQ(a.mc.atom_label[i], b.mc.atom_label[i]) << w;
        EXPECT_EQ(ai.atom_type[i], bi.atom_type[i]) << w;
        EXPECT_EQ(ai.atom_molecule[i], bi.atom_molecule[i]) << w;
        EXPECT_EQ(ai.chargeonly[i], bi.chargeonly[i]) << w;
        SUITE_SAME_F(ar.x[i], br.x[i], w);
        SUITE_SAME_F(ar.y[i], br.y[i], w);
        SUITE_SAME_F(ar.z[i], br.z[i], w);
        // This is asserted because the inner loop reads b's partners up to a's count.
        ASSERT_EQ(ai.npartners[i], bi.npartners[i]) << w;
        for (int k = 1; k <= ai.npartners[i]; ++k) {
            EXPECT_EQ(ai.partner(i, k), bi.partner(i, k)) << w;
            SUITE_SAME_F(ar.partner_distance(i, k), br.partner_distance(i, k), w);
        }
    }
    for (int g = 1; g <= ai.ngroups; ++g) {
        const std::string w = "group " + std::to_string(g);
        EXPECT_EQ(a.mc.group_label[g], b.mc.group_label[g]) << w;
        EXPECT_EQ(ai.group_molecule[g], bi.group_molecule[g]) << w;
        EXPECT_EQ(ai.group_axis1[g], bi.group_axis1[g]) << w;
        EXPECT_EQ(ai.group_axis2[g], bi.group_axis2[g]) << w;
        // This is asserted because group_member of b is read up to a's group size.
        ASSERT_EQ(ai.group_size[g], bi.group_size[g]) << w;
        for (int k = 1; k <= ai.group_size[g]; ++k) EXPECT_EQ(ai.group_member(g, k), bi.group_member(g, k)) << w;
    }
    for (int t = 1; t <= ai.ntypes; ++t) {
        const std::string w = "type " + std::to_string(t);
        // Labels and elements are compared after pad(..., 3), so a value stored with and without
        // its trailing blanks counts as the same.
        EXPECT_EQ(pad(a.mc.typelabel[t], 3), pad(b.mc.typelabel[t], 3)) << w;
        EXPECT_EQ(pad(a.mc.element[t], 3), pad(b.mc.element[t], 3)) << w;
        EXPECT_EQ(ai.isotope[t], bi.isotope[t]) << w;
        EXPECT_EQ(ai.type_chargeonly[t], bi.type_chargeonly[t]) << w;
        SUITE_SAME_F(ar.type_mass[t], br.type_mass[t], w);
        SUITE_SAME_F(ar.type_charge[t], br.type_charge[t], w);
        SUITE_SAME_F(ar.type_qradius[t], br.type_qradius[t], w);
        SUITE_SAME_F(ar.type_sigma[t], br.type_sigma[t], w);
        SUITE_SAME_F(ar.type_epsilon[t], br.type_epsilon[t], w);
        SUITE_SAME_F(ar.atomic_fraction[t], br.atomic_fraction[t], w);
        // pairmap is checked for every ordered pair of types, ntypes squared entries, so an
        // asymmetric map is caught as well.
        for (int u = 1; u <= ai.ntypes; ++u) EXPECT_EQ(ai.pairmap[t][u], bi.pairmap[t][u]) << w;
    }
    for (int p = 1; p <= ai.npairs; ++p) {
        const std::string w = "pair " + std::to_string(p);
        EXPECT_EQ(ai.pair_type1[p], bi.pair_type1[p]) << w;
        EXPECT_EQ(ai.pair_type2[p], bi.pair_type2[p]) << w;
        SUITE_SAME_F(ar.bond_force[p], br.bond_force[p], w);
        SUITE_SAME_F(ar.pair_charge[p], br.pair_charge[p], w);
        SUITE_SAME_F(ar.pair_sigma[p], br.pair_sigma[p], w);
        SUITE_SAME_F(ar.pair_sigma2[p], br.pair_sigma2[p], w);
        SUITE_SAME_F(ar.pair_epsilon[p], br.pair_epsilon[p], w);
    }
    for (int t = 1; t <= a.ci.nmoltypes; ++t) {
        const std::string w = "molecule type " + std::to_string(t);
        EXPECT_EQ(pad(a.cc.moltype_label[t], 3), pad(b.cc.moltype_label[t], 3)) << w;
        // Names are compared after trim_right, so only trailing blanks may differ.
        EXPECT_EQ(std::string(trim_right(a.cc.moltype_name[t])), std::string(trim_right(b.cc.moltype_name[t]))) << w;
        SUITE_SAME_F(a.cr.moltype_rotstep[t], b.cr.moltype_rotstep[t], w);
        SUITE_SAME_F(a.cr.moltype_transstep[t], b.cr.moltype_transstep[t], w);
    }
    // The random generator's state is compared in full, so two equal configurations go on to make
    // the same draws.
    EXPECT_EQ(a.ran.ncalls, b.ran.ncalls);
    EXPECT_EQ(a.ran.idum, b.ran.idum);
    EXPECT_EQ(a.ran.iy, b.ran.iy);
    EXPECT_EQ(a.ran.iv, b.ran.iv);
}

}  // namespace suite::testing
