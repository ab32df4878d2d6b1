// partials as a user runs it: the program started in a folder with its
// input file and configuration, three runs folding into the averages.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/words.h"
#include "tests/analysis/program_fixtures.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// Three one-atom molecules in a 10 Å box: A1 (1,1,1), B (1,1,3.5) and A2 at
// (1, a2y, 1).  With a2y = 4.5 the distances are A1-B 2.5, A1-A2 3.5 and
// B-A2 4.301 Å; with a2y = 5.5, A1-A2 is 4.5 and B-A2 5.148 Å (past half the
// box, dropped).
std::string box_with(double a2y) {
    return ato_text(10.0, {single_atom("A", 1, 1, 1), single_atom("B", 1, 1, 3.5), single_atom("A", 1, a2y, 1)});
}

constexpr double four_pi_over_3 = 4.1887903;

TEST(PartialsProgram, ThreeRunsGiveTheHandWorkedAveragesAndRewriteTheInputFile) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "run1.PARTIALS.dat",
               "run1               Title of this file\n"
               "fnameato    box.ato\n"
               "nz          5\n"
               "nsumt       0\n"
               "q\n");
    const std::vector<double> a2y = {4.5, 5.5, 4.5};
    std::vector<run_result> runs;
    for (double y : a2y) {
        write_file(dir / "box.ato", box_with(y));
        runs.push_back(run_program(program_path("partials"), {dir.with_separator(), "partials", "run1"}, "", dir.path()));
        ASSERT_EQ(runs.back().status, 0) << runs.back().output;
    }

    // Bin edges 0..5 Å, one Å wide; the shell of bin b holds (b^3 - (b-1)^3) 4pi/3 rho.
    auto g = [](double count, double shell, double n1, double n2) {
        return count / (shell * (n1 * n2 / 1000.0) * four_pi_over_3);
    };
    const double aa_bin4 = g(2, 64 - 27, 2, 2);   // A1-A2 at 3.5 Å, counted both ways
    const double ab_bin3 = g(1, 27 - 8, 2, 1);    // A1-B at 2.5 Å
    const double ab_bin5 = g(1, 125 - 64, 2, 1);  // B-A2 at 4.301 Å
    const double aa_bin5 = g(2, 125 - 64, 2, 2);  // A1-A2 at 4.5 Å (second configuration)

    const std::string head = read_file(dir / "run1.PARTIALS.g01").substr(0, 2 + 14 + 3 * 30);
    EXPECT_EQ(head, "# " + pad("r", 14) + " " + pad("   A-A", 29) + " " + pad("   A-B", 29) + " " +
                        pad("   B-B", 29));

    const auto rows = column_rows(read_file(dir / "run1.PARTIALS.g01"));
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t b = 0; b < 5; ++b) {
        ASSERT_EQ(rows[b].size(), 7u);
        EXPECT_NEAR(rows[b][0], 0.5 + static_cast<double>(b), 1e-6);
    }
    auto near = [](double got, double want) { EXPECT_NEAR(got, want, 2e-6 * std::max(1.0, std::fabs(want))); };
    // Runs: A-A bin 4 holds aa, 0, aa; bin 5 holds 0, aa5, 0.  A-B bins hold
    // ab3, ab3, ab3 and ab5, 0, ab5.  Averages of three and their spreads.
    near(rows[3][1], 2 * aa_bin4 / 3);
    near(rows[3][2], aa_bin4 * std::sqrt(2.0) / 3);
    near(rows[4][1], aa_bin5 / 3);
    near(rows[4][2], aa_bin5 * std::sqrt(2.0) / 3);
    near(rows[2][3], ab_bin3);
    near(rows[2][4], 0.0);
    near(rows[4][3], 2 * ab_bin5 / 3);
    near(rows[4][4], ab_bin5 * std::sqrt(2.0) / 3);
    for (std::size_t b = 0; b < 5; ++b) {
        near(rows[b][5], 0.0);
        near(rows[b][6], 0.0);
    }

    // After the first run the averages are that run's values, errors 0.
    EXPECT_NE(runs[0].output.find(" Writing    5 points to " + dir.with_separator() + "run1.PARTIALS.g01"),
              std::string::npos);
    // The atom counts and density of pair 2 (A-B): 2, 1 and 2/1000.
    EXPECT_NE(runs[0].output.find("     2  0.200000E+01  0.100000E+01  0.200000E-02"), std::string::npos)
        << runs[0].output;

    const std::string input = read_file(dir / "run1.PARTIALS.dat");
    EXPECT_NE(input.find("\nnsumt       3  "), std::string::npos) << input;
    EXPECT_NE(input.find("\nndist       3  "), std::string::npos) << input;
    const std::string tail = "q\n     1     A   A  \n     2     A   B  \n     3     B   B  \n";
    EXPECT_EQ(input.substr(input.size() - tail.size()), tail);
}

// One A and one B atom, in two molecules 2.5 Å apart: the A-B column holds
// the single pair, 1 / ((3^3 - 2^3) 4pi/3 (1 x 1 / 1000)) = 12.564864 in the
// bin from 2 to 3 Å; A-A and B-B have no pair to count.
TEST(PartialsProgram, OneAtomOfEachOfTwoTypesGivesTheirPairItsValue) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", ato_text(10.0, {single_atom("A", 1, 1, 1), single_atom("B", 1, 1, 3.5)}));
    write_file(dir / "one.PARTIALS.dat", "one  Title of this file\nfnameato box.ato\nnz 5\nq\n");
    const auto r = run_program(program_path("partials"), {dir.with_separator(), "partials", "one"}, "", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("     2  0.100000E+01  0.100000E+01  0.100000E-02"), std::string::npos) << r.output;
    const auto rows = column_rows(read_file(dir / "one.PARTIALS.g01"));
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t b = 0; b < 5; ++b) {
        ASSERT_EQ(rows[b].size(), 7u);
        EXPECT_NEAR(rows[b][3], b == 2 ? 12.564864 : 0.0, 2e-5) << "A-B, bin " << b + 1;
        EXPECT_EQ(rows[b][1], 0.0) << "A-A, bin " << b + 1;
        EXPECT_EQ(rows[b][5], 0.0) << "B-B, bin " << b + 1;
    }
}

TEST(PartialsProgram, WithoutAccumulationEachRunOverwritesAndKeepsMinusOne) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", box_with(4.5));
    write_file(dir / "w.PARTIALS.dat", "w  Title of this file\nfnameato box.ato\nnz 5\nq\n");
    for (int k = 0; k < 2; ++k) {
        const auto r = run_program(program_path("partials"), {dir.with_separator(), "partials", "w"}, "", dir.path());
        ASSERT_EQ(r.status, 0) << r.output;
    }
    EXPECT_NE(read_file(dir / "w.PARTIALS.dat").find("\nnsumt       -1  "), std::string::npos);
    const auto rows = column_rows(read_file(dir / "w.PARTIALS.g01"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_GT(rows[3][1], 0.0);
    EXPECT_EQ(rows[3][2], 0.0);
}

TEST(PartialsProgram, EndsWithoutOutputOnAMissingInputOrAnUnrecognisedLastLine) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", box_with(4.5));
    auto r = run_program(program_path("partials"), {dir.with_separator(), "partials", "none"}, "", dir.path());
    EXPECT_NE(r.status, 0) << "a run that writes nothing tells the caller";
    EXPECT_NE(r.output.find("setup_input_file> Problems with specified input file: none.PARTIALS.dat"), std::string::npos);
    write_file(dir / "bad.PARTIALS.dat", "bad  Title of this file\nfnameato box.ato\nnz 5\nnonsense here\n");
    r = run_program(program_path("partials"), {dir.with_separator(), "partials", "bad"}, "", dir.path());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("process_commands> Command not recognised"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.PARTIALS.g01"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.PARTIALS.g01"));
    EXPECT_EQ(read_file(dir / "bad.PARTIALS.dat"), "bad  Title of this file\nfnameato box.ato\nnz 5\nnonsense here\n");
}

TEST(PartialsProgram, RefusesTooManyPointsBeforeTouchingAnyFile) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "box.ato", box_with(4.5));
    const std::string input = "big  Title of this file\nfnameato box.ato\nnz 1001\nq\n";
    write_file(dir / "big.PARTIALS.dat", input);
    const auto r = run_program(program_path("partials"), {dir.with_separator(), "partials", "big"}, "", dir.path());
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "big.PARTIALS.g01"));
    EXPECT_EQ(read_file(dir / "big.PARTIALS.dat"), input);
}

}  // namespace
}  // namespace suite
