// Colour ramps on PostScript (the frame buffer's colour table) and on a
// pixel device (the device's colour representations), and sphere shading.
#include <gtest/gtest.h>

#include <cmath>
#include <cpgplot.h>
#include <vector>

#include "render/colour_ramps.h"
#include "render/pgplot_layer.h"
#include "tests/render/frame_fixture.h"

namespace suite {
namespace {

using testing::test_frame;

// PostScript frame: colint writes 0 to 255 levels into the frame buffer's ir, ig and ib tables
// rather than to a device.
struct postscript : ::testing::Test {
    test_frame f{10, 10, 0, 1, 0, 1};
    sftbuf& b = f.b;
    void SetUp() override {
        b.lps = true;
        b.lcolor = true;
        // -1 marks entries no call has written, so each test can see exactly which indices were
        // set.
        b.ir.fill(-1);
        b.ig.fill(-1);
        b.ib.fill(-1);
    }
    std::string messages() const { return f.out.str(); }
};

int byte(double c) { return static_cast<int>(std::lround(255.0 * std::min(1.0, c))); }

TEST_F(postscript, ARampRunsFromTheDarkPartToTheColourWithItsHighlight) {
    const vec3 rgb{0.8f, 0.4f, 0.2f};
    // A dark of 0.5 starts the ramp at half the colour: at step k of 4 red is 0.8*(0.5 + 0.5t) =
    // 0.4 + 0.4t, plus the highlight 0.3*t^(polish/2).
    colint(b, rgb, 20, 24, 0.5f, 0.3f, 4.0f);
    for (int k = 0; k <= 4; ++k) {
        const double t = k / 4.0, highlight = 0.3 * t * t;  // exponent polish/2 = 2
        EXPECT_EQ(b.ir[20 + k], byte(0.4 + 0.4 * t + highlight)) << k;
        EXPECT_EQ(b.ig[20 + k], byte(0.2 + 0.2 * t + highlight)) << k;
        EXPECT_EQ(b.ib[20 + k], byte(0.1 + 0.1 * t + highlight)) << k;
    }
    // The indices just outside 20 to 24 keep -1.
    EXPECT_EQ(b.ir[19], -1);
    EXPECT_EQ(b.ir[25], -1);
}

TEST_F(postscript, OneIndexTakesTheColourAndPlainRampsAreFlat) {
    // A single index gets the plain colour, ignoring dark and highlight: 0.2*255 = 51, 0.6*255 =
    // 153, 1*255 = 255.
    colint(b, {0.2f, 0.6f, 1.0f}, 7, 7, 0.9f, 0.9f, 1.0f);
    EXPECT_EQ(b.ir[7], 51);
    EXPECT_EQ(b.ig[7], 153);
    EXPECT_EQ(b.ib[7], 255);
    // With dark and highlight both 0 every index in the ramp holds the full colour.
    colint(b, {0.2f, 0.6f, 1.0f}, 30, 40, 0.0f, 0.0f, 1.0f);
    for (int k = 30; k <= 40; ++k) EXPECT_EQ(b.ig[k], 153) << k;
}

// Polish 0.2 and 1.0 give the same table, since both use the highlight exponent 0.5.
TEST_F(postscript, PolishBelowOneActsAsOne) {
    colint(b, {0.1f, 0.1f, 0.1f}, 20, 28, 0.0f, 0.8f, 0.2f);
    const auto low = b.ir;
    colint(b, {0.1f, 0.1f, 0.1f}, 20, 28, 0.0f, 0.8f, 1.0f);
    EXPECT_EQ(low, b.ir);
    // Exponent 0.5: half-way up the ramp the highlight is 0.8*sqrt(0.5).
    EXPECT_EQ(b.ir[24], byte(0.1 + 0.8 * std::sqrt(0.5)));
}

TEST_F(postscript, BadRampsDefineNothing) {
    // A component above 1, a negative dark and a reversed range are refused silently. Only an
    // index past 255 prints the message, and none of the four calls writes anything.
    colint(b, {1.1f, 0.0f, 0.0f}, 20, 30, 0.5f, 0.0f, 1.0f);
    colint(b, {1.0f, 0.0f, 0.0f}, 20, 30, -0.1f, 0.0f, 1.0f);
    colint(b, {1.0f, 0.0f, 0.0f}, 30, 20, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(messages(), "");
    colint(b, {1.0f, 0.0f, 0.0f}, 250, 256, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(messages(), " Invalid colour-indicies for the chosen device !\n");
    for (int k = 0; k < 256; ++k) EXPECT_EQ(b.ir[k], -1);
}

TEST_F(postscript, GreyPostScriptKeepsTheGreyLevel) {
    b.lcolor = false;
    // Grey PostScript keeps one level in ir: 255 times the mean of the components, (1 + 0.5 +
    // 0.2)/3, rounds 144.5 up to 145. ig is left alone.
    colint(b, {1.0f, 0.5f, 0.2f}, 0, 0, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(b.ir[0], 145);  // 85 * 1.7
    EXPECT_EQ(b.ig[0], -1);
}

TEST_F(postscript, BandsPickTheirColoursAlongTheTable) {
    const std::vector<vec3> red_to_blue = {{1, 0, 0}, {0, 0, 1}};
    // 32 indices from 16 to 47 in 4 bands of 8. With dark and highlight 0 each band is flat at its
    // table position; red falls linearly, so the positions give 255, 170, 85 and 0.
    colsrf(b, red_to_blue, 1.0f, 16, 47, 4, 0.0f, 0.0f, 1.0f);
    // Four bands of eight: the table at 0, 1/3, 2/3 and just under 1.
    const int expect_red[4] = {255, 170, 85, 0};
    for (int band = 0; band < 4; ++band)
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(b.ir[16 + 8 * band + k], expect_red[band]) << band;
            EXPECT_EQ(b.ib[16 + 8 * band + k], 255 - expect_red[band]) << band;
        }
    // One band: the whole range is a ramp of the first entry.
    colsrf(b, red_to_blue, 1.0f, 50, 59, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(b.ir[50], 0);
    EXPECT_EQ(b.ir[59], 255);
    EXPECT_EQ(b.ib[59], 0);
}

TEST_F(postscript, MoreBandsThanIndicesRunOnAboveTheRange) {
    const std::vector<vec3> grey = {{0, 0, 0}, {1, 1, 1}};
    // 6 bands over the 4 indices 100 to 103 take one index each and write 100 to 105. Band k sits
    // at k/5 of the table, the last at 0.99999, and 106 is untouched.
    colsrf(b, grey, 1.0f, 100, 103, 6, 0.0f, 0.0f, 1.0f);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(b.ir[100 + k], byte(std::min(k / 5.0, 0.99999))) << k;
    EXPECT_EQ(b.ir[106], -1);
}

TEST_F(postscript, BandsStartAt16ButOneRampMayUseIndexZero) {
    const std::vector<vec3> grey = {{0, 0, 0}, {1, 1, 1}};
    // A band range starting at 10 is refused with the message and writes nothing.
    colsrf(b, grey, 1.0f, 10, 30, 2, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(messages(), " Invalid colour-indicies for the chosen device !\n");
    EXPECT_EQ(b.ir[20], -1);
    // coltab from index 0 and a single index 0 are both accepted: the output still holds only the
    // earlier message, and ir[0] is round(0.4*255) = 102.
    coltab(b, grey, 1.0f, 0, 10);
    colint(b, {0.4f, 0.4f, 0.4f}, 0, 0, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(messages(), " Invalid colour-indicies for the chosen device !\n");
    EXPECT_EQ(b.ir[0], byte(0.4));
}

TEST_F(postscript, ATableSpreadOverARangeIsNotShaded) {
    const std::vector<vec3> black_to_white = {{0, 0, 0}, {1, 1, 1}};
    // No shading here: index 40 + k sits at k/10 of the table and index 50 at 0.99999.
    coltab(b, black_to_white, 1.0f, 40, 50);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(b.ir[40 + k], byte(k / 10.0)) << k;
    EXPECT_EQ(b.ir[50], byte(0.99999));
    // Exponent 2: the table is crossed slowly at first.
    coltab(b, black_to_white, 2.0f, 40, 50);
    EXPECT_EQ(b.ir[45], byte(0.25));
}

TEST(PixelDeviceColours, RampsSetTheDevicesColourRepresentations) {
    std::ostringstream out;
    console con(std::make_unique<string_line_source>(""), out);
    ASSERT_EQ(pgplot::pgbegin(con, "/null", 1, 1), 1);
    sftbuf b(con);
    // On a pixel device colint sets colour representations, read back with cpgqcr. Dark 1 ramps
    // from black, so index 32 holds the colour and index 31 half of it.
    colint(b, {0.0f, 0.5f, 1.0f}, 30, 32, 1.0f, 0.0f, 1.0f);
    float r, g, bl;
    cpgqcr(32, &r, &g, &bl);
    EXPECT_FLOAT_EQ(g, 0.5f);
    EXPECT_FLOAT_EQ(bl, 1.0f);
    cpgqcr(31, &r, &g, &bl);
    EXPECT_NEAR(bl, 0.5f, 1e-6);
    int lo, hi;
    // The null device reports indices 0 to 255, which is why the range 250 to 260 is refused.
    pgplot::colour_index_range(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
    colint(b, {0.0f, 0.5f, 1.0f}, 250, 260, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(out.str(), " Invalid colour-indicies for the chosen device !\n");
    pgplot::pgend();
}

TEST(SphereShade, FollowsTheAngleToTheLight) {
    const dvec3 eye{0, 0, 100}, centre{0, 0, -50}, light{0, 0, -1};
    const double r = 10, small = 1e-20;
    // xnl2 and xn3 are 1/r and 1/r^2, with small added to r^2.
    const double xnl2 = 1 / std::sqrt(r * r + small), xn3 = 1 / (r * r + small);
    const auto shade = [&](const dvec3& surf, bool gloss) { return sbglos(eye, centre, light, surf, xnl2, xn3, small, gloss); };
    // At the top of the sphere the normal is +z and the light vector is -z, so the diffuse shade
    // is -normal·light = 1.
    EXPECT_NEAR(shade({0, 0, -40}, false), 1.0, 1e-12);
    // At 0.5 radians from the axis the normal meets the light at that angle, giving cos 0.5.
    EXPECT_NEAR(shade({10 * std::sin(0.5), 0, -50 + 10 * std::cos(0.5)}, false), std::cos(0.5), 1e-12);
    EXPECT_EQ(shade({10, 0, -50}, false), 0.0) << "normal at right angles to the light";
    // A surface facing away from the light gives 0, not a negative shade.
    EXPECT_EQ(shade({0, 0, -60}, false), 0.0) << "facing away";
    EXPECT_NEAR(shade({0, 0, -40}, true), 1.0, 1e-12) << "mirrored straight back to the eye";
    // At 30 degrees the mirrored light leaves at 60 degrees to the axis,
    // about 60 degrees from the direction to the eye.
    const double a = M_PI / 6;
    const dvec3 p{10 * std::sin(a), 0, -50 + 10 * std::cos(a)};
    const double to_eye[3] = {-p[0], 0, 100 - p[2]};
    const double m[3] = {std::sin(2 * a), 0, std::cos(2 * a)};
    const double c = (m[0] * to_eye[0] + m[2] * to_eye[2]) / std::hypot(to_eye[0], to_eye[2]);
    // With gloss the shade is the square of the cosine between the mirrored light direction and
    // the direction to the eye.
    EXPECT_NEAR(shade(p, true), c * c, 1e-9);
}

}  // namespace
}  // namespace suite
