// triangles and twistdist as a user runs them: molecules of known angles put
// their whole distribution in the bin of that angle; labels that match no
// atom type and settings that do not fit end the run before any file is
// touched.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <span>

#include "framework/words.h"
#include "tests/analysis/program_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

constexpr double pi = 3.14159265358979323846;

run_result run(const temp_folder& dir, const std::string& program, const std::string& name) {
    return run_program(program_path(program), {dir.with_separator(), program, name}, "", dir.path());
}

// A run that must end before touching any file: the settings after the
// fnameato line, a line the program prints, and its exit status.
struct refusal {
    std::string settings, message;
    int status;
};

void expect_refusals(const std::string& program, const std::string& extension, const std::string& config,
                     std::span<const refusal> cases) {
    for (const refusal& c : cases) {
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", config);
        const std::string input = "r  Title of this file\nfnameato box.ato\n" + c.settings + "q\n";
        write_file(dir / ("r" + extension + ".dat"), input);
        const auto r = run(dir, program, "r");
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(read_file(dir / ("r" + extension + ".dat")), input);
        EXPECT_FALSE(std::filesystem::exists(dir / ("r" + extension + ".c01")));
    }
}

// Every row of column `col` is 0 but the bin at `abscissa`, which holds `value`.
void expect_single_bin(const std::vector<std::vector<double>>& rows, std::size_t col, double abscissa,
                       double value) {
    int found = 0;
    for (const auto& row : rows) {
        ASSERT_GT(row.size(), col);
        if (std::fabs(row[0] - abscissa) < 1e-4) {
            EXPECT_NEAR(row[col], value, 1e-6 * value) << "at " << abscissa;
            ++found;
        } else {
            EXPECT_EQ(row[col], 0.0) << "at " << row[0];
        }
    }
    EXPECT_EQ(found, 1);
}

// One water-like molecule in a 20 A box: O at its centre, H 1 A away along
// x and H 1 A away at 104.5 degrees from it.
std::string water() {
    const double t = 104.5 * pi / 180;
    fixture_molecule w{5, 5, 5, {{"O", 0, 0, 0, {2, 3}}, {"H", 1, 0, 0, {1}}, {"H", std::cos(t), std::sin(t), 0, {1}}}};
    return ato_text(20.0, {w});
}

std::string triangle_row(int k, const std::string& a1, const std::string& a2, const std::string& a3, int ltype) {
    return "\ntriangles   " + std::to_string(k) + "\n\natom1       " + a1 + "\natom2       " + a2 + "\natom3       " + a3 +
           "\nltype       " + std::to_string(ltype) +
           "\nrmin12      0.9\nrmax12      1.1\nrmin23      0.9\nrmax23      1.1\n";
}

TEST(TrianglesProgram, AWaterMoleculePutsEachFormInTheBinOfItsAngle) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", water());
    write_file(dir / "w.TRI.dat", "w.TRI               Title of this file\nfnameato    box.ato\nnsize       36\n"
                                  "ndist       2\n" +
                                      triangle_row(1, "H", "O", "H", 1) + triangle_row(2, "H", "O", "H", 2) + "q\n");
    const auto r = run(dir, "triangles", "w");
    ASSERT_EQ(r.status, 0) << r.output;
    // Types: O is 1, H is 2.
    EXPECT_NE(r.output.find("\n 1 1 2 1 2\n 0.9 1.1 0.9 1.1\n 2 2 2 1 2\n 0.9 1.1 0.9 1.1\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\n Triangles completed successfully\n"), std::string::npos);

    const std::string set = read_file(dir / "w.TRI.c01");
    EXPECT_EQ(set.substr(0, set.find('\n')),
              "# " + pad("theta[deg.]", 14) + " " + pad("   H-O-H", 29) + " " + pad("   H-O-H", 29));
    const auto rows = column_rows(set);
    ASSERT_EQ(rows.size(), 36u);
    // Bins of 5 degrees; both H atoms as atom 1 give the same angle, and the
    // normalised distribution holds 1/5 in its one bin.  ltype 1: 104.5
    // degrees, in the bin centred on 102.5.  ltype 2: atom 3 is the mean of
    // O's two H partners, on the bisector: 52.25 degrees, bin 52.5.
    expect_single_bin(rows, 1, 102.5, 0.2);
    expect_single_bin(rows, 3, 52.5, 0.2);
    const std::string input = read_file(dir / "w.TRI.dat");
    EXPECT_NE(input.find("\nnsumt       -1  "), std::string::npos) << input;
    EXPECT_EQ(input.substr(input.size() - 2), "q\n");
}

TEST(TrianglesProgram, EndsWithoutOutputOnAnUnmatchedLabelAndRefusesTooManyBins) {
    const refusal cases[] = {
        {"nsize 36\nndist 2\n" + triangle_row(1, "H", "O", "H", 1) + triangle_row(2, "H", "O", "XXX", 1),
         "\ntriangles> atoms not matched to .ato file for distribution   2\n", 1},
        {"nsize 201\nndist 1\n" + triangle_row(1, "H", "O", "H", 1),
         "triangles> nsize = 201 must lie within 1 to 200: nothing written", 1},
    };
    expect_refusals("triangles", ".TRI", water(), cases);
}

// A four-atom chain: atom 2 at the centre, atom 3 1 A along z (the axis),
// atom 1 1 A along x from atom 2, atom 4 1 A from atom 3 at `degrees` about
// z from x: the torsion angle, positive counter-clockwise seen down the axis.
fixture_molecule chain(const std::string (&labels)[4], double degrees, double at) {
    const double a = degrees * pi / 180;
    return {at, at, at,
            {{labels[0], 1, 0, 0, {}}, {labels[1], 0, 0, 0, {}}, {labels[2], 0, 0, 1, {}},
             {labels[3], std::cos(a), std::sin(a), 1, {}}}};
}

std::string twist_row(int k, const std::string& label, const std::string& arm2) {
    return "\ntwistdist   " + std::to_string(k) + "\n\natom1       " + label +
           "\nltyp1       2\nltyp2       3\nltyp3       1 1\nltyp4       " + arm2 + "\n";
}

std::string chains() {
    const std::string abcd[4] = {"A", "B", "C", "D"}, efgh[4] = {"E", "F", "G", "H"};
    return ato_text(20.0, {chain(abcd, 65, 3), chain(abcd, -65, 8), chain(efgh, 125, 13)});
}

TEST(TwistdistProgram, FourAtomChainsGoToTheBinsOfTheirTorsionAnglesWithTheirSigns) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", chains());
    write_file(dir / "t.TWIST.dat", "t.TWIST  Title of this file\nfnameato box.ato\nnsize 36\nndist 2\n" +
                                        twist_row(1, "A", "4 4") + twist_row(2, "E", "4 4") + "q\n");
    const auto r = run(dir, "twistdist", "t");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\n No of molecules found =     3\n (3x,a,2h:[,a,i1,1h-,a,i1,1h])\n    A:[B2-C3]\n"
                            " (3x,a,2h:[,a,i1,1h-,a,i1,1h])\n    E:[F2-G3]\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\n Twistdist completed successfully\n"), std::string::npos);

    const std::string set = read_file(dir / "t.TWIST.c01");
    EXPECT_EQ(set.substr(0, set.find('\n')),
              "# " + pad("Phi[deg]", 14) + " " + pad("   A:[B2-C3]", 29) + " " + pad("   E:[F2-G3]", 29));
    const auto rows = column_rows(set);
    ASSERT_EQ(rows.size(), 36u);
    // Bins of 10 degrees centred on -175 .. 175; each distribution divided by
    // the mean of its bins.  A-chains: +65 and -65, two counts of 36/2 each;
    // the E-chain alone: 125, one count of 36.
    for (const auto& row : rows) {
        const bool a_bin = std::fabs(row[0] - 65) < 1e-4 || std::fabs(row[0] + 65) < 1e-4;
        EXPECT_NEAR(row[1], a_bin ? 18.0 : 0.0, 1e-5) << row[0];
    }
    expect_single_bin(rows, 3, 125, 36);
}

TEST(TwistdistProgram, EndsWithoutOutputOnALabelThatBeginsNoMoleculeAndRefusesAtomsBeyondTheMolecule) {
    const refusal cases[] = {
        {"nsize 36\nndist 2\n" + twist_row(1, "A", "4 4") + twist_row(2, "XXX", "4 4"),
         "\ntwistdist> atom not matched to .ato file for distribution   2\n", 1},
        // B is a type, but no molecule begins with it: nothing to measure.
        {"nsize 36\nndist 2\n" + twist_row(1, "A", "4 4") + twist_row(2, "B", "4 4"),
         "\ntwistdist> atom B begins no molecule of the .ato file for distribution   2\n"
         "twistdist> molecules begin with A E\n",
         1},
        {"nsize 36\nndist 1\n" + twist_row(1, "A", "4 5"),
         "twistdist> Atom number 5 of distribution 1 is not an atom of molecule 1, which has 4 atoms: nothing written",
         1},
        {"nsize 36\nndist 1\n" + twist_row(1, "A", "0 4"),
         "twistdist> ltyp4 = 0 4: atom numbers must lie within 1 to 30000: nothing written", 1},
        {"nsize 201\nndist 1\n" + twist_row(1, "A", "4 4"), "twistdist> nsize = 201 must lie within 1 to 200", 1},
    };
    expect_refusals("twistdist", ".TWIST", chains(), cases);
}

}  // namespace
}  // namespace suite
