/*
 * Tests how outgofz and outgofz_ylmfit fold one run's distributions into running averages kept in
 * column files named after the .dat input, with the run count nsumt passed in and out. The
 * fold_run helper lays each run's values out column by column in arrays with leading dimension ld,
 * then calls one of the two functions and keeps the console text. The tests check the file lines,
 * nsumt and the console after successive folds. They also check resets, shorter earlier sets,
 * clamped averages and errors, and the index rows of coefficient files. Refusals must throw
 * program_stop and leave nsumt and every file as they were; initgofz is checked on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

#include "framework/averages.h"
#include "framework/stop.h"
#include "framework/words.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// One analysis run's hand-over to the averaging: this run's values, given
// point after point for each column, folded into the set of input file
// <dir>/run.PARTIALS.dat with letter g.
struct fold_run {
    // Leading dimension: column j holds its points at j*ld onward, so this helper carries at most
    // 10 points per column.
    int ld = 10;
    int npoints;
    int ncols;
    std::vector<float> x, cur, avg, err;
    std::vector<std::string> titles;
    std::string output;

    // The column count is the number of value vectors, and each must hold at least np values.
    fold_run(int np, const std::vector<std::vector<float>>& values)
        : npoints(np), ncols(static_cast<int>(values.size())) {
        x.assign(static_cast<std::size_t>(ld), 0.0f);
        // Abscissae run 0.25, 0.75, 1.25, ...; for example i = 2 gives 0.25*5 = 1.25, the x of the
        // third point line in the shorter-set test.
        for (int i = 0; i < np; ++i) x[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(2 * i + 1);
        cur.assign(static_cast<std::size_t>(ld * ncols), 0.0f);
        // avg and err take cur's size and zero fill and are handed over as outputs.
        avg = err = cur;
        for (int j = 0; j < ncols; ++j) {
            titles.push_back("   O-H" + std::to_string(j + 1));
            for (int i = 0; i < np; ++i) cur[at(i, j)] = values[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
        }
    }
    // Point i of column j; for example at(2, 1) = 1*10 + 2 = 12.
    std::size_t at(int i, int j) const { return static_cast<std::size_t>(j * ld + i); }

    // With idx the coefficient path runs with letter 'h' and title "   r", so the tests read an
    // h01 file; otherwise letter 'g'.
    void run(const temp_folder& dir, int& nsumt, const coefficient_indices* idx = nullptr) {
        wrcom wr;
        wrcomc wc;
        std::ostringstream out;
        const std::string name = (dir / "run.PARTIALS.dat").string();
        if (idx) {
            outgofz_ylmfit(out, wr, wc, name, 'h', npoints, ncols, nsumt, x, cur, avg, err, "   r",
                           titles, ld, *idx);
        } else {
            outgofz(out, wr, wc, name, 'g', npoints, ncols, nsumt, x, cur, avg, err, "r", titles, ld);
        }
        output = out.str();
    }
};

// The tests expect a fold of run.PARTIALS.dat to land in run.PARTIALS.g01.
std::string g01(const temp_folder& dir) { return (dir / "run.PARTIALS.g01").string(); }

// nsumt -1 writes this run alone with error 0 and stays -1; 0 starts a new average and becomes 1;
// each later run adds one. Column 1 after two runs is mean 1.5, error 0.5, and after three runs
// mean 2, error sqrt(2/3) = 0.8164966.
TEST(RunningAverages, SuccessiveFoldsGiveTheHandWorkedAveragesAndErrors) {
    temp_folder dir;
    // Column 1 takes 1, 2, 3; column 2 takes 10, 20, 60 (mean 30, population
    // standard deviation sqrt(1400 - 900) ... = sqrt(466.67) = 21.602469).
    struct step {
        int nsumt_in, nsumt_out;
        float v1, v2;
        const char* line;  // the point line of the file after the run
    };
    const std::vector<step> steps = {
        {-1, -1, 5.0f, 7.0f, "  0.2500000E+00  0.5000000E+01  0.0000000E+00  0.7000000E+01  0.0000000E+00"},
        {0, 1, 1.0f, 10.0f, "  0.2500000E+00  0.1000000E+01  0.0000000E+00  0.1000000E+02  0.0000000E+00"},
        {1, 2, 2.0f, 20.0f, "  0.2500000E+00  0.1500000E+01  0.5000000E+00  0.1500000E+02  0.5000000E+01"},
        {2, 3, 3.0f, 60.0f, "  0.2500000E+00  0.2000000E+01  0.8164966E+00  0.3000000E+02  0.2160247E+02"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.nsumt_in);
        fold_run r(1, {{s.v1}, {s.v2}});
        int nsumt = s.nsumt_in;
        r.run(dir, nsumt);
        EXPECT_EQ(nsumt, s.nsumt_out);
        const auto lines = lines_of(read_file(g01(dir)));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "# r" + std::string(13, ' ') + "    O-H1" + std::string(22, ' ') + "    O-H2" +
                                std::string(22, ' '));
        EXPECT_EQ(lines[1], s.line);
        // Five fields per point line: the abscissa, then a value and an error for each of the two
        // columns.
        std::vector<std::string> console = {" (005(1x,e14.7))", " Writing    1 points to " + g01(dir)};
        // The read line appears only when a previous average is folded in, that is, when the count
        // came in at 1 or more.
        if (s.nsumt_in >= 1) console.insert(console.begin(), " Read    1 points from " + g01(dir));
        EXPECT_EQ(lines_of(r.output), console);
    }
}

// With nsumt -1 both runs overwrite, so only the second run's 9 and 18 remain.
TEST(RunningAverages, TwoRunsWithoutAccumulationLeaveTheLastRun) {
    temp_folder dir;
    for (const float v : {4.0f, 9.0f}) {
        fold_run r(2, {{v, 2 * v}});
        int nsumt = -1;
        r.run(dir, nsumt);
        EXPECT_EQ(nsumt, -1);
    }
    const auto lines = lines_of(read_file(g01(dir)));
    EXPECT_EQ(lines[1], "  0.2500000E+00  0.9000000E+01  0.0000000E+00");
    EXPECT_EQ(lines[2], "  0.7500000E+00  0.1800000E+02  0.0000000E+00");
}

// A positive count with no file on disk is reset to -1, and the run is written alone.
TEST(RunningAverages, AMissingSetStartsAfreshAndSaysSo) {
    temp_folder dir;
    fold_run r(1, {{3.0f}});
    int nsumt = 3;
    r.run(dir, nsumt);
    EXPECT_EQ(nsumt, -1);
    EXPECT_EQ(lines_of(r.output)[0],
              "outgofz> No previous averages in " + g01(dir) + ": starting afresh, run count -1");
    EXPECT_EQ(lines_of(read_file(g01(dir)))[1], "  0.2500000E+00  0.3000000E+01  0.0000000E+00");
}

TEST(RunningAverages, PointsBeyondAShorterPreviousSetStartFromZero) {
    temp_folder dir;
    {
        fold_run r(2, {{4.0f, 6.0f}});
        // Count 0 starts the set with 2 points, and the next run comes in with count 1 and goes
        // out with 2.
        int nsumt = 0;
        r.run(dir, nsumt);
    }
    fold_run r(3, {{2.0f, 2.0f, 8.0f}});
    int nsumt = 1;
    r.run(dir, nsumt);
    EXPECT_EQ(nsumt, 2);
    EXPECT_NE(r.output.find("outgofz> Previous averages hold 2 points, this run 3: the points after "
                            "them start from 0"),
              std::string::npos);
    // (4+2)/2 = 3 +- 1; (6+2)/2 = 4 +- 2; (0+8)/2 = 4 +- 4.
    const auto lines = lines_of(read_file(g01(dir)));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "  0.2500000E+00  0.3000000E+01  0.1000000E+01");
    EXPECT_EQ(lines[2], "  0.7500000E+00  0.4000000E+01  0.2000000E+01");
    EXPECT_EQ(lines[3], "  0.1250000E+01  0.4000000E+01  0.4000000E+01");
}

TEST(RunningAverages, TinyAveragesAndNegativeErrorsReadAsZero) {
    temp_folder dir;
    // Each point line holds x, then an average and an error; point 1 holds a tiny average and
    // error, and point 2 a negative error.
    write_file(g01(dir), "# r a\n 0.25 -0.5E-20 0.5E-21\n 0.75 3.0 -2.0\n");
    fold_run r(2, {{2.0f, 1.0f}});
    int nsumt = 1;
    r.run(dir, nsumt);
    // Point 1: previous 0 +- 0, this run 2: 1 +- 1.  Point 2: previous 3 +- 0,
    // this run 1: 2 +- 1.
    const auto lines = lines_of(read_file(g01(dir)));
    EXPECT_EQ(lines[1], "  0.2500000E+00  0.1000000E+01  0.1000000E+01");
    EXPECT_EQ(lines[2], "  0.7500000E+00  0.2000000E+01  0.1000000E+01");
}

TEST(RunningAverages, CoefficientFilesCarryTheIndicesInTheirFirstFiveRows) {
    temp_folder dir;
    // Each index vector holds one entry per column: row r of column j shows entry j of the r-th
    // vector, so column 1 reads 0 and column 2 reads 2, 2, 4, 1, 2.
    const std::vector<int> l1 = {0, 2}, l2 = {0, 2}, l = {0, 4}, n1 = {0, 1}, n2 = {0, 2};
    const coefficient_indices idx{l1, l2, l, n1, n2};
    for (const auto& [nsumt_in, v] : {std::pair{0, 1.0f}, std::pair{1, 3.0f}}) {
        fold_run r(7, {std::vector<float>(7, v), std::vector<float>(7, -v)});
        int nsumt = nsumt_in;
        r.run(dir, nsumt, &idx);
        EXPECT_EQ(nsumt, nsumt_in + 1);
    }
    const auto lines = lines_of(read_file((dir / "run.PARTIALS.h01").string()));
    ASSERT_EQ(lines.size(), 8u);
    // Each field is 15 characters wide, field 0 is the abscissa, and column col's value is field
    // 2*col - 1; column 2 starts at character 45.
    auto value = [&](int row, int col) {
        // the value field of column col (1-based) on point line row (1-based)
        return lines[static_cast<std::size_t>(row)].substr(static_cast<std::size_t>(15 * (2 * col - 1)), 15);
    };
    const std::vector<std::string> second = {"  0.2000000E+01", "  0.2000000E+01", "  0.4000000E+01",
                                             "  0.1000000E+01", "  0.2000000E+01"};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(value(row, 1), "  0.0000000E+00");
        EXPECT_EQ(value(row, 2), second[static_cast<std::size_t>(row - 1)]);
    }
    // Rows 6 and 7 hold the averages of 1 and 3, and of -1 and -3, with error 1.
    EXPECT_EQ(lines[6].substr(15), "  0.2000000E+01  0.1000000E+01 -0.2000000E+01  0.1000000E+01");
    EXPECT_EQ(lines[7].substr(15), "  0.2000000E+01  0.1000000E+01 -0.2000000E+01  0.1000000E+01");
}

// Accumulations that must not be reset or folded into the wrong columns: the
// program stops and every file stays as it was.
TEST(RunningAverages, RefusesToDestroyAnAccumulationItCannotFoldInto) {
    // Fixtures of one, three and one hundred columns; a 150-column run needs G02 after the hundred
    // in G01.
    const std::string one_col = "# r a\n 0.25 1.0 0.1\n";
    const std::string three_cols = "# r a b c\n 0.25 1.0 0.1 2.0 0.2 3.0 0.3\n";
    std::string hundred_cols = "# r\n 0.25";
    for (int j = 0; j < 100; ++j) hundred_cols += " 1.0 0.1";
    hundred_cols += "\n";
    struct refused {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // suffix, text
        int ncols;
        int nsumt;
        float poison;
        std::string message;
        bool read_first;  // whether r_int ran before the refusal
    };
    const std::vector<refused> cases = {
        {"second file missing", {{"01", hundred_cols}}, 150, 4, 0.0f,
         "outgofz> The previous averages cannot be read whole (G02 is missing, G01 exists); nothing "
         "written.  Restore the files to go on with this average, or set nsumt to 0 to start a new one.",
         true},
        {"first file missing, second present", {{"02", one_col}}, 150, 4, 0.0f,
         "outgofz> The previous averages cannot be read whole (G01 is missing, G02 exists)", true},
        {"another column count", {{"01", three_cols}}, 2, 4, 0.0f,
         "outgofz> The previous averages in G01 and after do not hold this run's 2 distributions; "
         "nothing written.",
         true},
        {"a damaged file", {{"01", "# r a\n 0.25 1.0 x\n"}}, 1, 4, 0.0f,
         "outgofz> The previous averages in G01 and after do not hold this run's 1 distributions", true},
        {"a set that goes on beyond this run's columns", {{"01", hundred_cols}, {"02", one_col}}, 100, 4,
         0.0f,
         "outgofz> The previous averages go on in G02, beyond this run's 100 distributions; nothing "
         "written.  Move that file away if it is left from an older set.",
         true},
        {"a value that is not finite", {{"01", one_col}}, 1, 4, std::numeric_limits<float>::quiet_NaN(),
         "outgofz> value at point 1 of column 1 (O-H1) is not a finite number: nothing written", false},
        {"an infinite value, even without accumulation", {{"01", one_col}}, 1, -1,
         -std::numeric_limits<float>::infinity(),
         "outgofz> value at point 1 of column 1 (O-H1) is not a finite number: nothing written", false},
    };
    for (const auto& rc : cases) {
        SCOPED_TRACE(rc.what);
        temp_folder dir;
        const std::string stem = (dir / "run.PARTIALS.g").string();
        for (const auto& [suffix, text] : rc.files) write_file(stem + suffix, text);
        // Each case folds ncols columns of a single point of 5.0.
        fold_run r(1, std::vector<std::vector<float>>(static_cast<std::size_t>(rc.ncols), {5.0f}));
        // A non-zero poison replaces point 1 of column 1 with NaN or minus infinity.
        if (rc.poison != 0.0f) r.cur[0] = rc.poison;
        int nsumt = rc.nsumt;
        try {
            r.run(dir, nsumt);
            ADD_FAILURE() << "not refused";
        } catch (const program_stop& s) {
            std::string expected = rc.message;
            // Go on after each replacement: the folder's own name may hold "G0".
            for (std::size_t p = 0; (p = expected.find("G0", p)) != std::string::npos; p += stem.size() + 1)
                expected.replace(p, 2, stem + "0");
            EXPECT_EQ(std::string(s.what()).substr(0, expected.size()), expected);
        }
        // A refusal must leave the run count as it came in.
        EXPECT_EQ(nsumt, rc.nsumt);
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            (void)e;
            ++n;
        }
        // The folder must hold exactly the files written before the run, so no file was created.
        EXPECT_EQ(n, static_cast<int>(rc.files.size()));
        for (const auto& [suffix, text] : rc.files) EXPECT_EQ(read_file(stem + suffix), text);
    }
}

TEST(RunningAverages, RefusesMorePointsThanTheFilesHoldBeforeTouchingAnything) {
    temp_folder dir;
    write_file(g01(dir), "# r a\n 0.25 1.0 0.1\n");
    wrcom wr;
    wrcomc wc;
    std::ostringstream out;
    // 10001 points per column, one more than the limit of 10000 named in the expected message.
    const int ld = 10001;
    std::vector<float> x(ld, 1.0f), cur(ld, 1.0f), avg(ld), err(ld);
    const std::vector<std::string> titles = {"a"};
    int nsumt = 1;
    try {
        outgofz(out, wr, wc, (dir / "run.PARTIALS.dat").string(), 'g', ld, 1, nsumt, x, cur, avg, err,
                "r", titles, ld);
        ADD_FAILURE() << "not refused";
    } catch (const program_stop& s) {
        EXPECT_EQ(std::string(s.what()),
                  "outgofz> 10001 points do not fit the column files (at most 10000): nothing written");
    }
    // Nothing reaches the console, so the refusal comes before any read or write.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(read_file(g01(dir)), "# r a\n 0.25 1.0 0.1\n");
}

TEST(RunningAverages, InitgofzClearsOnlyTheBlockAsked) {
    std::vector<float> a(12, 7.0f);
    // Two points in each of two columns with leading dimension 4 are cleared: entries 0, 1 and 4,
    // 5, while the other entries keep 7.
    initgofz(2, 2, a, 4);
    EXPECT_EQ(a, (std::vector<float>{0, 0, 7, 7, 0, 0, 7, 7, 7, 7, 7, 7}));
}

}  // namespace
}  // namespace suite
