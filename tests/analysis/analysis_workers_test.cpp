// The workers of clusters, triangles and twistdist on small hand-made boxes:
// the cases whose answer is worked out by hand, and the cases without an
// answer (no clusters, no angle) that must give a clean zero, not NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/find_clusters.h"
#include "analysis/find_triangles.h"
#include "analysis/find_twistdist.h"
#include "framework/stop.h"
#include "tests/analysis/box_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

float column(const std::vector<float>& a, int ld, int k, int b) {
    return a[static_cast<std::size_t>(k * ld + b)];
}

TEST(FindClusters, DoubleBondsNoPairsAndNoCandidates) {
    // Box 10 A.  Molecule 1: type 1 at the centre, type 2 at +1 A in x;
    // molecule 2 one angstrom up in y, types 2 and 1 likewise, so that two
    // atom pairs of types 1 and 2 join them at 1 A.  The intramolecular pairs
    // (also 1 A) never count.
    box_builder b(10.0f, 3);
    b.molecule(0.1f, 0.1f, 0.1f).atom(1, 0, 0, 0).atom(2, 0.1f, 0, 0);
    b.molecule(0.1f, 0.2f, 0.1f).atom(2, 0, 0, 0).atom(1, 0.1f, 0, 0);
    clusters_i ci;
    clusters_r cr;
    ci.nsize = 4;
    ci.ndist = 3;
    ci.type1 = {1, 1, 3};   // the third: a type no atom has
    ci.type2 = {2, 2, 1};
    cr.rmin = {0.9f, 1.2f, 0.0f};  // the second window catches no pair
    cr.rmax = {1.1f, 1.3f, 5.0f};
    clusters_grid(ci, cr);
    std::ostringstream out;
    find_clusters(out, ci, cr, b.atoms());

    const std::vector<float> one_of_two = {0, 0, 1, 0};     // one cluster of two
    const std::vector<float> two_of_one = {0, 1, 0, 0};     // every molecule alone
    const std::vector<float> none = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(column(cr.hist, clusters_max_sizes, 0, i), one_of_two[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(column(cr.hist, clusters_max_sizes, 1, i), two_of_one[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(column(cr.hist, clusters_max_sizes, 2, i), none[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(out.str(),
              " 1 2 0.9 1.1\n 1 2\n 1\n\nFor cluster  1 there are     1 clusters of average size =  0.20000E+01 molecules\n"
              "\nClusters> For cluster  1 fraction of molecules which percolate is    0.00000\n"
              " 1 2 1.2 1.3\n 2 2\n 2\n\nFor cluster  2 there are     2 clusters of average size =  0.10000E+01 molecules\n"
              "\nClusters> For cluster  2 fraction of molecules which percolate is    0.00000\n"
              " 3 1 0.0 5.0\n 0 0\n 0\n\nFor cluster  3 there are     0 clusters of average size =  0.00000E+00 molecules\n"
              "\nClusters> For cluster  3 fraction of molecules which percolate is    0.00000\n");

    // The appended fractions from these values as averages: 1 (all in
    // clusters of two), 0 (none) and 0 for no clusters at all.
    cr.avg = cr.hist;
    clusters_fractions(ci, cr);
    EXPECT_EQ(cr.fraction, (std::vector<float>{1.0f, 0.0f, 0.0f}));
}

TEST(FindClusters, AMoleculeBondedByAnyNumberOfAtomPairsJoinsOneCluster) {
    // A single atom of type 1 with n atoms of type 2 of another molecule all
    // 2 A away (on one point): n bonds for molecule 1, one cluster of two.
    for (const int n : {30, 31, 400}) {
        box_builder b(20.0f, 2);
        b.molecule(0.1f, 0.1f, 0.1f).atom(1, 0, 0, 0);
        b.molecule(0.2f, 0.1f, 0.1f);
        for (int i = 0; i < n; ++i) b.atom(2, 0, 0, 0);
        clusters_i ci;
        clusters_r cr;
        ci.nsize = 5;
        ci.ndist = 1;
        ci.type1 = {1};
        ci.type2 = {2};
        cr.rmin = {1.5f};
        cr.rmax = {2.5f};
        clusters_grid(ci, cr);
        std::ostringstream out;
        find_clusters(out, ci, cr, b.atoms());
        EXPECT_EQ(column(cr.hist, clusters_max_sizes, 0, 2), 1.0f) << n;
        EXPECT_NE(out.str().find("there are     1 clusters of average size =  0.20000E+01"), std::string::npos)
            << out.str();
    }
}

TEST(FindTriangles, LinearTriplesFallInTheLastBinAndAnglesWithoutSidesAreLeftOut) {
    // Box 20 A.  Molecule 1: types 1, 2, 3 on a line along x, 1 A apart
    // (angle 180 at the type-2 atom).  Molecule 2 far off: a type-2 atom
    // with two type-3 partners either side of it (their mean lies on it) and
    // a type-1 atom on top of it.  Molecules 3 and 4: a type-2 atom and a
    // type-1 atom on one point (0.4, 0.5, 0.5) reached from different
    // centres, which rounding leaves about 3e-8 box apart, and a type-3 atom
    // 0.05 from them.
    box_builder b(20.0f, 3);
    b.molecule(0.25f, 0.25f, 0.25f).atom(1, -0.05f, 0, 0).atom(2, 0, 0, 0).atom(3, 0.05f, 0, 0);
    b.molecule(0.75f, 0.75f, 0.75f)
        .atom(2, 0, 0, 0, {2, 3})
        .atom(3, 0.05f, 0, 0, {1})
        .atom(3, -0.05f, 0, 0, {1})
        .atom(1, 0, 0, 0);
    b.molecule(0.7f, 0.5f, 0.5f).atom(2, -0.3f, 0, 0);
    b.molecule(0.2f, 0.5f, 0.5f).atom(1, 0.2f, 0, 0).atom(3, 0.2f, 0.05f, 0);
    ASSERT_GT(std::fabs(b.atoms().x[7] - b.atoms().x[8]), 0.0f);
    triangles_i ti;
    triangles_r tr;
    ti.nsize = 18;
    ti.ndist = 2;
    // ltype 1 with windows from 0: the triple of molecule 1 (180 degrees),
    // the triples of molecule 2 whose atom 1 sits on atom 2 and the triple of
    // molecules 3 and 4 whose atom 1 sits on atom 2 (no angle).
    ti.defs.push_back({1, 2, 3, 1, 0.0f, 0.06f, 0.0f, 0.06f});
    // ltype 2: atom 3 is the mean of the partners; for molecule 2 it lies on
    // atom 2 (no angle); molecule 1's type-2 atom has no type-3 partners.
    ti.defs.push_back({1, 2, 3, 2, 0.0f, 0.06f, 0.0f, 0.0f});
    triangles_grid(ti, tr);
    std::ostringstream out;
    find_triangles(out, ti, tr, b.atoms());

    for (int i = 0; i < 18; ++i) {
        // One triple at 180 degrees: after the sine and area normalisation
        // the last bin holds 1 / dtheta.
        EXPECT_FLOAT_EQ(column(tr.hist, triangles_max_bins, 0, i), i == 17 ? 0.1f : 0.0f) << i;
        EXPECT_EQ(column(tr.hist, triangles_max_bins, 1, i), 0.0f) << i;
    }
    EXPECT_EQ(count_triangles(b.atoms(), ti.defs[0], 18).skipped, 3);
    EXPECT_EQ(count_triangles_reference(b.atoms(), ti.defs[0], 18).skipped, 3);
    EXPECT_EQ(count_triangles(b.atoms(), ti.defs[1], 18).skipped, 1);
    EXPECT_EQ(out.str(),
              "\ntriangles> Distribution   1:          3 triples left out (atom 1 or atom 3 on atom 2: no angle)\n"
              "\ntriangles> Distribution   2:          1 triples left out (atom 1 or atom 3 on atom 2: no angle)\n");
}

TEST(FindTwistdist, CisTransSkippedAndForeignMolecules) {
    // Chains of four atoms along the axis z from atom 2 to atom 3, arm 1 from
    // atom 2 to atom 1 along +x, arm 2 from atom 3 to atom 4: along +x (cis,
    // 0 degrees), -x (trans, +-180), or +z (along the axis: no angle).  One
    // more with a slanted axis and arm 2 on its line, which the rounding of
    // single precision leaves just off it (no angle either).  A molecule of
    // another type (first atom type 2) is never counted.
    box_builder b(20.0f, 2);
    const float arms[3][3] = {{0.05f, 0, 0}, {-0.05f, 0, 0}, {0, 0, 0.05f}};
    for (const auto& arm : arms) {
        b.molecule(0.5f, 0.5f, 0.5f)
            .atom(1, 0.05f, 0, 0)
            .atom(1, 0, 0, 0)
            .atom(1, 0, 0, 0.05f)
            .atom(1, arm[0], arm[1], 0.05f + arm[2]);
    }
    const float a[3] = {0.01f, 0.02f, 0.03f}, axis[3] = {0.021f, -0.013f, 0.037f};
    b.molecule(0.3f, 0.3f, 0.3f)
        .atom(1, 0.05f, 0, 0)
        .atom(1, a[0], a[1], a[2])
        .atom(1, a[0] + axis[0], a[1] + axis[1], a[2] + axis[2])
        .atom(1, a[0] + 1.7f * axis[0], a[1] + 1.7f * axis[1], a[2] + 1.7f * axis[2]);
    b.molecule(0.2f, 0.2f, 0.2f).atom(2, 0.05f, 0, 0).atom(1, 0, 0, 0).atom(1, 0, 0, 0.05f).atom(1, 0.05f, 0, 0.05f);
    twistdist_i ti;
    twistdist_r tr;
    ti.nsize = 36;
    ti.ndist = 1;
    twist_definition d;
    d.moltype = 1;
    d.axis1 = 2;
    d.axis2 = 3;
    d.arm1[0] = d.arm1[1] = 1;
    d.arm2[0] = d.arm2[1] = 4;
    ti.defs.push_back(d);
    twistdist_grid(ti, tr);
    EXPECT_FLOAT_EQ(tr.phi[0], -175.0f);
    EXPECT_FLOAT_EQ(tr.phi[35], 175.0f);
    std::ostringstream out;
    find_twistdist(out, ti, tr, b.atoms());
    // Two angles in 36 bins: the mean is 2/36, each counted bin holds 18.
    EXPECT_FLOAT_EQ(column(tr.hist, twistdist_max_bins, 0, 18), 18.0f);  // cis: the bin just above the middle
    EXPECT_FLOAT_EQ(column(tr.hist, twistdist_max_bins, 0, 0) + column(tr.hist, twistdist_max_bins, 0, 35), 18.0f);
    EXPECT_EQ(out.str(),
              "\ntwistdist> Distribution   1:     2 molecules left out (an axis or arm of zero length, or an arm "
              "along the axis: no angle)\n No of molecules found =     4\n");

    // An atom number beyond the molecules of the type stops before anything
    // is counted.
    ti.defs[0].arm2[1] = 5;
    EXPECT_THROW(find_twistdist(out, ti, tr, b.atoms()), program_stop);
}

}  // namespace
}  // namespace suite
