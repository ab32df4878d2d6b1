/*
 * Tests the vector products, the minimum-image wrap and the degree trigonometry. It then loads the
 * tiny_box fixture to check the conversion to box units and back, and two ways of centring a
 * molecule on its mass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "config/ato_file.h"
#include "config/geometry.h"
#include "fixtures.h"

namespace suite::testing {
namespace {

TEST(Geometry, VectorProducts) {
    vec3 out;
    vecpro({1, 0, 0}, {0, 1, 0}, out);
    EXPECT_EQ(out, (vec3{0, 0, 1}));
    vecpro({2, 3, 4}, {5, 6, 7}, out);
    // The product comes out as (-3, 6, -3); the scalar product is 10 + 18 + 28 = 56.
    EXPECT_EQ(out, (vec3{3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5}));
    EXPECT_EQ(scapro({2, 3, 4}, {5, 6, 7}), 56.0f);
    // A sheared cell: the height of c over the plane of a and b.
    EXPECT_FLOAT_EQ(perpd({4, 0, 0}, {1, 3, 0}, {2, 5, 6}), 6.0f);
    // a and b span the x-z plane, so the height of c is its y of 5.
    EXPECT_FLOAT_EQ(perpd({0, 0, 2}, {3, 0, 0}, {7, 5, 1}), 5.0f);
}

// Each coordinate loses its nearest whole number: 0.5 becomes -0.5, 1.2 becomes 0.2, -2.7 becomes
// 0.3 and 3.0 becomes 0.
TEST(Geometry, MinimumImageRoundsHalvesAwayFromZero) {
    float x = 0.5f, y = -0.5f, z = 1.2f;
    minimagec(x, y, z);
    EXPECT_EQ(x, -0.5f);
    EXPECT_EQ(y, 0.5f);
    EXPECT_EQ(z, 1.2f - 1.0f);
    float a = -2.7f, b = 0.49f, c = 3.0f;
    minimagec(a, b, c);
    EXPECT_EQ(a, -2.7f + 3.0f);
    EXPECT_EQ(b, 0.49f);
    EXPECT_EQ(c, 0.0f);
}

TEST(Geometry, DegreeTrigonometry) {
    EXPECT_NEAR(cosd(60), 0.5f, 1e-7);
    EXPECT_NEAR(sind(30), 0.5f, 1e-7);
    EXPECT_NEAR(acosd(0.5f), 60.0f, 2e-5);
    EXPECT_NEAR(asind(-1.0f), -90.0f, 2e-5);
    EXPECT_NEAR(atan2d(1, -1), 135.0f, 2e-5);
    EXPECT_NEAR(atan2d(0, -1), 180.0f, 2e-5);
    // The single-precision constant makes the cosine of 90 degrees not quite 0.
    EXPECT_EQ(sind(90), 1.0f);
    EXPECT_NE(cosd(90), 0.0f);
}

class TinyBox : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir / "tiny.ato", tiny_box);
        // The size factor is set before the load so that the load sees it.
        cfg.mr.sizefactor = 0.5f;
        ASSERT_EQ(load(cfg, (dir / "tiny.ato").string()), 0);
    }
    temp_folder dir;
    configuration cfg;
};

TEST_F(TinyBox, BoxUnitsAndBack) {
    cfg.mr.atom_step = 0.5f;
    cfg.mr.default_translation_step = 4.0f;
    const configuration before = cfg;
    normalise_coordinates(cfg);
    // Box edge 10, intramolecular length 5.
    EXPECT_EQ(cfg.mr.atom_step, 0.1f);
    EXPECT_EQ(cfg.mr.default_translation_step, 0.25f) << "0.4 box edges are capped at a quarter";
    EXPECT_EQ(cfg.cr.cx[1], 0.1f);
    EXPECT_EQ(cfg.cr.cz[1], 0.3f);
    EXPECT_EQ(cfg.mr.x[1], 0.2f);
    EXPECT_EQ(cfg.mr.y[4], 0.4f);
    EXPECT_EQ(cfg.mr.partner_distance(1, 1), 0.4f);
    EXPECT_EQ(cfg.cr.mol_radius[3], 0.4f);
    EXPECT_EQ(cfg.mr.bond_force[2], before.mr.bond_force[2] * 5.0f);
    EXPECT_EQ(cfg.cr.moltype_transstep[1], before.cr.moltype_transstep[1]);

    unnormalise_coordinates(cfg);
    EXPECT_EQ(cfg.mr.atom_step, 0.5f);
    // Restoring multiplies the capped 0.25 by 10, so the 4.0 set before is not recovered.
    EXPECT_EQ(cfg.mr.default_translation_step, 2.5f) << "a quarter box edge";
    EXPECT_EQ(cfg.cr.cx[1], 1.0f);
    EXPECT_EQ(cfg.mr.x[1], 1.0f);
    EXPECT_EQ(cfg.mr.partner_distance(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(cfg.mr.bond_force[2], before.mr.bond_force[2]);
}

TEST_F(TinyBox, MassCentres) {
    // Molecule 1: mass 4 at x = 1 and mass 12 at x = -1: offset -0.5.
    centreofmass(cfg, 1);
    // (4·1 + 12·(-1)) / 16 = -0.5, so the atoms shift by +0.5 and the centre x moves from 1 to
    // 0.5.
    EXPECT_EQ(cfg.mr.x[1], 1.5f);
    EXPECT_EQ(cfg.mr.x[2], -0.5f);
    EXPECT_EQ(cfg.cr.cx[1], 0.5f) << "the centre follows, so no atom moves";
    // Molecule 3: the charge-only site has no weight but moves along.
    centreofmassi(cfg, 3);
    // Only A weighs, at y = 2, so both atoms shift by -2; unlike centreofmass, the centre is not
    // moved.
    EXPECT_EQ(cfg.mr.y[4], 0.0f);
    EXPECT_EQ(cfg.mr.y[5], -4.0f);
    EXPECT_EQ(cfg.cr.cy[3], 7.0f) << "the centre stays";
}

}  // namespace
}  // namespace suite::testing
