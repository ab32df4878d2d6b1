// boxshuffle as a user runs it: shapes kept, orientations and torsions
// randomised, centres spread uniformly, the random state carried on.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "config/ato_file.h"
#include "tests/config/mc_fixtures.h"
#include "tests/support/python_oracle.h"
#include "tests/support/run_program.h"
#include "tests/tools/tool_folder.h"

namespace suite {
namespace {

using testing::fx_box;
using testing::fx_molecule;
using testing::read_file;
using testing::write_file;

struct folder : testing::tool_folder {
    testing::run_result shuffle(const std::string& name) { return run("boxshuffle", {name}); }
};

double distance(const configuration& c, int i, int j) {
    const double dx = c.mr.x[i] - c.mr.x[j], dy = c.mr.y[i] - c.mr.y[j], dz = c.mr.z[i] - c.mr.z[j];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A rigid bent triatomic and a four-atom chain that turns about its middle
// bond (atom 4 about the axis 2 -> 3), both types with tiny stored rotation
// steps; 400 of each in a 30 A box.
fx_box mixed(double translation_step) {
    fx_box b;
    b.box = 30;
    b.translation_step = translation_step;
    b.rotation_step = 0.001;
    b.group_step = 0.001;
    b.types = {{"O", 0, 0, 16, 0}, {"H", 0, 0, 1, 0}, {"C", 0, 0, 12, 0}};
    b.trailer = {"water 0.001 0.01", "chain 0.001 0.01"};
    fx_molecule w;
    w.atoms = {{"O", 0, 0, 0.0656, {{2, 0.96}, {3, 0.96}}},
               {"H", 0.759, 0, -0.521, {{1, 0.96}}},
               {"H", -0.759, 0, -0.521, {{1, 0.96}}}};
    fx_molecule c;
    c.atoms = {{"C", -1.9, 0.4, 0, {{2, 1.54}, {3, 2.5}}},
               {"C", -0.6, -0.4, 0, {{1, 1.54}, {3, 1.54}, {4, 2.5}}},
               {"C", 0.6, 0.4, 0, {{2, 1.54}, {4, 1.54}, {1, 2.5}}},
               {"C", 1.9, -0.4, 0, {{3, 1.54}, {2, 2.5}}}};
    c.groups = {{2, 3, {4}}};
    std::mt19937 rng(8);
    testing::fx_fill(b, w, 400, rng);
    testing::fx_fill(b, c, 400, rng);
    return b;
}

// The angle (degrees) of the rotation taking the vectors a1, a2 of one
// molecule before to b1, b2 after.
double turn_angle(const double a1[3], const double a2[3], const double b1[3], const double b2[3]) {
    auto frame = [](const double u[3], const double v[3], double f[3][3]) {
        double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        for (int k = 0; k < 3; ++k) f[0][k] = u[k] / n;
        const double d = v[0] * f[0][0] + v[1] * f[0][1] + v[2] * f[0][2];
        for (int k = 0; k < 3; ++k) f[1][k] = v[k] - d * f[0][k];
        n = std::sqrt(f[1][0] * f[1][0] + f[1][1] * f[1][1] + f[1][2] * f[1][2]);
        for (int k = 0; k < 3; ++k) f[1][k] /= n;
        f[2][0] = f[0][1] * f[1][2] - f[0][2] * f[1][1];
        f[2][1] = f[0][2] * f[1][0] - f[0][0] * f[1][2];
        f[2][2] = f[0][0] * f[1][1] - f[0][1] * f[1][0];
    };
    double fa[3][3], fb[3][3];
    frame(a1, a2, fa);
    frame(b1, b2, fb);
    double trace = 0;  // of the rotation fb^T fa
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) trace += fa[k][j] * fb[k][j];
    return std::acos(std::clamp((trace - 1) / 2, -1.0, 1.0)) * 180 / 3.14159265358979;
}

TEST(BoxshuffleProgram, TurnsMoleculesAndSpreadsCentresKeepingShapes) {
    folder f;
    const fx_box b = mixed(0.5);
    write_file(f / "box.ato", testing::ato_text(b));
    write_file(f / "copy.ato", testing::ato_text(b));
    const configuration before = f.load("box.ato");
    const auto r = f.shuffle("box");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\n   400 rotational groups   800 molecules \n"), std::string::npos) << r.output;
    const configuration after = f.load("box.ato");
    ASSERT_EQ(after.ci.nmol, 800);

    int turned = 0;
    int twisted = 0;
    for (int m = 1; m <= 800; ++m) {
        const int a = after.ci.mol_first[m];
        const int n = after.ci.mol_natoms[m];
        // Rigid parts keep every distance, to the five digits of the file;
        // the chain keeps its bonds and its 1-3 distances, and turns its
        // fourth atom about the middle bond.
        for (int i = a; i < a + n; ++i)
            for (int j = i + 1; j < a + n; ++j) {
                if (n == 4 && i == a && j == a + 3) continue;
                ASSERT_NEAR(distance(after, i, j), distance(before, i, j), 2e-4) << m << " " << i << " " << j;
            }
        if (n == 4 && std::fabs(distance(after, a, a + 3) - distance(before, a, a + 3)) > 0.05) ++twisted;
        double u0[3], v0[3], u1[3], v1[3];
        const std::array<const item_array<float>*, 3> bx{&before.mr.x, &before.mr.y, &before.mr.z};
        const std::array<const item_array<float>*, 3> ax{&after.mr.x, &after.mr.y, &after.mr.z};
        for (int k = 0; k < 3; ++k) {
            u0[k] = (*bx[k])[a + 1] - (*bx[k])[a];
            v0[k] = (*bx[k])[a + 2] - (*bx[k])[a];
            u1[k] = (*ax[k])[a + 1] - (*ax[k])[a];
            v1[k] = (*ax[k])[a + 2] - (*ax[k])[a];
        }
        if (turn_angle(u0, v0, u1, v1) > 5) ++turned;
    }
    // A turn by an angle drawn between -pi and pi, whatever the stored step.
    EXPECT_GT(turned, 760);
    EXPECT_GT(twisted, 300);
    EXPECT_EQ(after.cr.moltype_rotstep[1], 0.001f) << "the stored steps stay";
    EXPECT_EQ(after.cr.moltype_rotstep[2], 0.001f);
    EXPECT_EQ(after.mr.group_step, 0.001f);
    EXPECT_EQ(after.mr.default_rotation_step, 0.001f);

    // New centres uniform in the box: Kolmogorov-Smirnov on each axis.
    std::ostringstream centres;
    for (int m = 1; m <= 800; ++m)
        centres << after.cr.cx[m] / 30 + 0.5 << ' ' << after.cr.cy[m] / 30 + 0.5 << ' ' << after.cr.cz[m] / 30 + 0.5
                << '\n';
    const std::vector<double> p = testing::python_numbers(
        "import sys\nimport numpy as np\nfrom scipy.special import kolmogorov\n"
        "c = np.loadtxt(sys.stdin)\nn = len(c)\ni = np.arange(1, n + 1)\n"
        "for k in range(3):\n"
        "    x = np.sort(c[:, k])\n"
        "    d = max((i / n - x).max(), (x - (i - 1) / n).max())\n"
        "    print(kolmogorov(np.sqrt(n) * d))\n",
        centres.str());
    ASSERT_EQ(p.size(), 3u);
    for (const double v : p) EXPECT_GT(v, 0.001);

    // The random state moved on and was stored: a copy of the same file
    // shuffles to the same result.
    EXPECT_NE(after.ran.idum, before.ran.idum);
    ASSERT_EQ(f.shuffle("copy").status, 0);
    EXPECT_EQ(read_file(f / "copy.ato"), read_file(f / "box.ato"));
}

TEST(BoxshuffleProgram, NoTranslationStepKeepsCentres) {
    folder f;
    write_file(f / "box.ato", testing::ato_text(mixed(0.0)));
    const configuration before = f.load("box.ato");
    ASSERT_EQ(f.shuffle("box.ato").status, 0);
    const configuration after = f.load("box.ato");
    for (int m = 1; m <= after.ci.nmol; ++m) {
        ASSERT_NEAR(after.cr.cx[m], before.cr.cx[m], 1e-4) << m;
        ASSERT_NEAR(after.cr.cz[m], before.cr.cz[m], 1e-4) << m;
    }
    EXPECT_GT(std::fabs(after.mr.x[2] - before.mr.x[2]) + std::fabs(after.mr.y[2] - before.mr.y[2]), 0.01)
        << "the molecules still turn";
}

// A random state the generator could not have made would index outside its
// shuffle table: the file is refused, naming it and the value, and is left as
// it was.
TEST(BoxshuffleProgram, RefusesARandomStateTheGeneratorCannotMake) {
    std::string ones;
    for (int k = 0; k < 31; ++k) ones += " 1";
    const std::pair<std::string, std::string> states[] = {
        {"0 12345 1 -100000000" + ones, "entry 1 of the shuffle table is -100000000"},
        {"0 12345 -100000000 1" + ones, "the last output is -100000000"},
        {"0 2147483647 5 1" + ones, "the seed is 2147483647"},
    };
    for (const auto& [state, fault] : states) {
        folder f;
        testing::fx_box b = mixed(0.1);
        b.molecules.erase(b.molecules.begin() + 2, b.molecules.end() - 2);  // two of each
        b.random_state = state;
        const std::string text = testing::ato_text(b);
        write_file(f / "box.ato", text);
        const auto r = f.shuffle("box.ato");
        EXPECT_EQ(r.status, 1) << state << "\n" << r.output;
        EXPECT_NE(r.output.find("Problems with file " + f.with_separator() + "box.ato"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("random state: " + fault), std::string::npos) << r.output;
        EXPECT_TRUE(read_file(f / "box.ato") == text) << "the file is left as it was";
    }
}

TEST(BoxshuffleProgram, StopsWithoutAFile) {
    folder f;
    const auto r = f.shuffle("missing");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("\nProblems with .ato file " + f.with_separator() + "missing.ato\nRoutine will exit now\n"),
              std::string::npos)
        << r.output;
    const auto none = f.run("boxshuffle", {}, "\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("boxshuffle> No .ato file specified! - routine will exit"), std::string::npos)
        << none.output;
}

}  // namespace
}  // namespace suite
