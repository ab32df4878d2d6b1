/*
 * Tests the column-file routines on files in a fresh temporary folder per test. w_int and w_intr
 * write distributions as a set of files named base plus 01, 02 and so on, r_int reads a set back
 * and sets status to r_int_read, r_int_missing or r_int_unreadable, and get_nterms counts the
 * distributions of a set. Expected console lines, file text and read-back numbers are worked out
 * by hand from values that e14.7 writes exactly. The undo test runs column_set_driver as its own
 * process, with renames refused, and checks what that program reports and leaves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "framework/colio.h"
#include "framework/stop.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

// Distributions of npoints points in columns of leading dimension ld, with
// values that e14.7 writes exactly: y = j + i/4, err = i/8 (j, i 1-based).
struct columns {
    // Columns are stored one after another with leading dimension ld, which must be at least
    // npoints; rows from npoints to ld stay 0.
    int npoints, ncols, ld;
    std::vector<float> x, y, err;
    std::vector<std::string> titles;
    // Values are sums of quarters and eighths, so they compare with == after a text round trip;
    // for example column 1, point 1 gives x 0.5, y 1.25 and err 0.125.
    columns(int np, int nc, int ld_) : npoints(np), ncols(nc), ld(ld_) {
        x.assign(static_cast<std::size_t>(ld), 0.0f);
        y.assign(static_cast<std::size_t>(ld) * static_cast<std::size_t>(nc), 0.0f);
        err = y;
        for (int i = 0; i < np; ++i) x[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i + 1);
        for (int j = 0; j < nc; ++j) {
            // Titles start with three spaces; the header test pads them to 29 characters.
            titles.push_back("   C" + std::to_string(j + 1) + "-H");
            for (int i = 0; i < np; ++i) {
                y[idx(i, j)] = static_cast<float>(j + 1) + 0.25f * static_cast<float>(i + 1);
                err[idx(i, j)] = 0.125f * static_cast<float>(i + 1);
            }
        }
    }
    // Column-major index: with ld 10, point i=3 of column j=2 is at 2*10+3 = 23.
    std::size_t idx(int i, int j) const {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i);
    }
    // Writes the set with w_int; returns the rewritten base name and keeps
    // the console lines.
    std::string write(const std::filesystem::path& base, std::string_view xtitle) {
        wrcom wr;
        wrcomc wc;
        // w_int takes the name by reference and rewrites it, so this copy comes back holding the
        // last file's name.
        std::string name = base.string();
        std::ostringstream out;
        w_int(out, wr, wc, npoints, name, ncols, x, y, err, xtitle, titles, ld);
        console = out.str();
        return name;
    }
    std::string console;
};

// Counts every entry, folders included, so a test can check that no temporary or extra file is
// left behind.
int count_files(const temp_folder& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++n;
    }
    return n;
}

TEST(ColumnFiles, TwoHundredFiftyDistributionsMakeThreeFilesThatReadBack) {
    temp_folder dir;
    columns c(4, 250, 10);
    // 250 columns at 100 per file make files 01 and 02 full and file 03 with the last 50.
    const std::string base = c.write(dir / "run.PARTIALS.g", "r");

    const std::string stem = (dir / "run.PARTIALS.g").string();
    EXPECT_EQ(base, stem + "03");
    // Each format line counts the x field plus a value and an error per column: 1+2*100 = 201,
    // then 1+2*50 = 101.
    EXPECT_EQ(lines_of(c.console),
              (std::vector<std::string>{" (201(1x,e14.7))", " Writing    4 points to " + stem + "01",
                                        " (201(1x,e14.7))", " Writing    4 points to " + stem + "02",
                                        " (101(1x,e14.7))", " Writing    4 points to " + stem + "03"}));
    EXPECT_EQ(count_files(dir), 3);

    // File 3 holds columns 201..250: its header and first point line, by hand.
    const auto lines = lines_of(read_file(stem + "03"));
    // One header line and one line per point: 1+4.
    ASSERT_EQ(lines.size(), 5u);
    // The header is "# " and the x title padded to 16 characters, then a space and each title
    // padded to 29, so 30 characters per column: 16+30*50.
    std::string header = "# r             ";
    for (int j = 201; j <= 250; ++j) {
        std::string t = "   C" + std::to_string(j) + "-H";
        header += " " + t + std::string(29 - t.size(), ' ');
    }
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[0].size(), 16u + 30u * 50u);
    // Point 1: x 0.5, column 201 value 201.25 error 0.125, ... column 250 value 250.25.
    EXPECT_EQ(lines[1].substr(0, 45), "  0.5000000E+00  0.2012500E+03  0.1250000E+00");
    // Each field is 1x plus e14.7, 15 characters; 101 fields are x and 50 value and error pairs.
    EXPECT_EQ(lines[1].size(), 15u * 101u);
    // Offset 15*99 skips 99 fields and leaves the last two: column 250's value 250.25 and error
    // 0.125.
    EXPECT_EQ(lines[1].substr(15u * 99u), "  0.2502500E+03  0.1250000E+00");
    EXPECT_EQ(lines_of(read_file(stem + "01"))[4].size(), 15u * 201u);

    // Read back into fresh arrays with another leading dimension.
    const int ld = 7;
    // Filled with -1 so that any slot r_int leaves unwritten fails the comparison.
    std::vector<float> x(ld, -1.0f), y(static_cast<std::size_t>(ld) * 250, -1.0f), err(y);
    int np = 0, status = -1;
    std::ostringstream rout;
    wrcom wr;
    wrcomc wc;
    // Given the first file's name here, while other tests pass the bare base; both read from the
    // 01 file onward, as the console lines show.
    r_int(rout, wr, wc, np, stem + "01", 250, x, y, err, ld, status);
    EXPECT_EQ(status, r_int_read);
    EXPECT_EQ(np, 4);
    EXPECT_EQ(lines_of(rout.str()),
              (std::vector<std::string>{" Read    4 points from " + stem + "01",
                                        " Read    4 points from " + stem + "02",
                                        " Read    4 points from " + stem + "03"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(x[static_cast<std::size_t>(i)], c.x[static_cast<std::size_t>(i)]);
        for (int j = 0; j < 250; ++j) {
            // The read uses ld 7 while the written set used ld 10, so the two indexes differ for
            // the same point.
            const std::size_t k = static_cast<std::size_t>(j * ld + i);
            ASSERT_EQ(y[k], c.y[c.idx(i, j)]) << i << ' ' << j;
            ASSERT_EQ(err[k], c.err[c.idx(i, j)]) << i << ' ' << j;
        }
    }
}

TEST(ColumnFiles, NumbersComeBackToTheSevenDigitsWritten) {
    temp_folder dir;
    const std::vector<float> x = {0.1f, 1.0f / 3.0f, 12345.678f};
    const std::vector<float> y = {-2.718281828f, 6.02214076e23f, 1.0e-30f};
    const std::vector<float> e = {0.0f, 3.14159265f, 7.0e-7f};
    const std::vector<std::string> t = {"g(r)"};
    wrcom wr;
    wrcomc wc;
    std::string base = (dir / "a.TRI.c").string();
    std::ostringstream out;
    w_int(out, wr, wc, 3, base, 1, x, y, e, "theta[deg.]", t, 3);
    EXPECT_EQ(lines_of(read_file(base))[2], "  0.3333333E+00  0.6022141E+24  0.3141593E+01");

    std::vector<float> x2(3), y2(3), e2(3);
    int np = 0, status = -1;
    r_int(out, wr, wc, np, base, 1, x2, y2, e2, 3, status);
    ASSERT_EQ(status, r_int_read);
    // What comes back is the number of the 7 digits written.
    EXPECT_EQ(x2, (std::vector<float>{0.1f, 0.3333333f, 12345.68f}));
    EXPECT_EQ(y2, (std::vector<float>{-2.718282f, 6.022141e23f, 1.0e-30f}));
    EXPECT_EQ(e2, (std::vector<float>{0.0f, 3.141593f, 7.0e-7f}));
}

TEST(ColumnFiles, WritesARangeOfPoints) {
    temp_folder dir;
    const columns c(6, 2, 6);
    wrcom wr;
    wrcomc wc;
    std::string base = (dir / "w.n").string();
    std::ostringstream out;
    // Points 3 to 5 make 3 lines; the first is point 3: x 1.5, column 1 value 1+0.75 and error
    // 0.375, column 2 value 2.75.
    w_intr(out, wr, wc, 3, 5, base, 2, c.x, c.y, c.err, "Cluster_size", c.titles, c.ld);
    EXPECT_EQ(lines_of(out.str())[1], " Writing    3 points to " + (dir / "w.n01").string());
    const auto lines = lines_of(read_file(dir / "w.n01"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "  0.1500000E+01  0.1750000E+01  0.3750000E+00  0.2750000E+01  0.3750000E+00");
}

TEST(ColumnFiles, ReadsAFileWithoutHeaderAndSkipsBlankLines) {
    temp_folder dir;
    // No header line and an empty second line; only the two number lines count as points.
    write_file(dir / "h.c01", " 1.0 2.0 0.5\n\n 2.0 3.0 0.25\n");
    wrcom wr;
    wrcomc wc;
    std::vector<float> x(5), y(5), e(5);
    int np = 0, status = -1;
    std::ostringstream out;
    r_int(out, wr, wc, np, (dir / "h.c").string(), 1, x, y, e, 5, status);
    EXPECT_EQ(status, r_int_read);
    EXPECT_EQ(np, 2);
    EXPECT_EQ(x[1], 2.0f);
    EXPECT_EQ(y[1], 3.0f);
    EXPECT_EQ(e[0], 0.5f);
}

// Sets that r_int must not take for what was asked.
TEST(ColumnFiles, ReportsSetsThatDoNotHoldTheColumnsAsked) {
    // message is empty for cases where only the status is checked.
    struct bad_case {
        const char* what;
        std::string file1, file2;
        int ncols;
        int status;
        std::string message;  // start of the line r_int prints
    };
    // Holds x and two value and error pairs, so 5 numbers per line; asking for 3 columns wants 7
    // and for 1 column wants 3, and both fail at the first data line.
    const std::string two_cols = "# x a b\n 1.0 1.0 0.1 2.0 0.2\n 2.0 1.5 0.1 2.5 0.2\n";
    // 1.0E+39 is above the largest float (about 3.4E+38), and ",," is an empty item between
    // commas.
    const std::vector<bad_case> cases = {
        {"missing set", "", "", 2, r_int_missing, ""},
        {"fewer columns than asked", two_cols, "", 3, r_int_unreadable, "r_int> Line 2 of "},
        {"more columns than asked", two_cols, "", 1, r_int_unreadable, "r_int> Line 2 of "},
        {"a damaged line", "# x a\n 1.0 1.0 0.1\n 2.0 abc 0.1\n", "", 1, r_int_unreadable,
         "r_int> Line 3 of "},
        {"a number that is not finite", "# x a\n 1.0 NaN 0.1\n", "", 1, r_int_unreadable,
         "r_int> Line 2 of "},
        {"a number too large for a real", "# x a\n 1.0 1.0E+39 0.1\n", "", 1, r_int_unreadable,
         "r_int> Line 2 of "},
        {"a null item", "# x a\n 1.0,,0.1\n", "", 1, r_int_unreadable, "r_int> Line 2 of "},
        {"more points than the arrays", "# x a\n" + std::string(9, ' ') + "\n" +
                                            [] {
                                                std::string s;
                                                for (int i = 0; i < 5; ++i) s += " 1.0 1.0 0.1\n";
                                                return s;
                                            }(),
         "", 1, r_int_unreadable, "r_int> "},
    };
    for (const auto& bc : cases) {
        SCOPED_TRACE(bc.what);
        temp_folder dir;
        if (!bc.file1.empty()) write_file(dir / "s.g01", bc.file1);
        wrcom wr;
        wrcomc wc;
        // Room for 4 points in up to 4 columns of leading dimension 4.
        std::vector<float> x(4), y(16), e(16);
        int np = 0, status = -1;
        std::ostringstream out;
        r_int(out, wr, wc, np, (dir / "s.g").string(), bc.ncols, x, y, e, 4, status);
        EXPECT_EQ(status, bc.status);
        if (!bc.message.empty()) {
            EXPECT_NE(out.str().find(bc.message), std::string::npos) << out.str();
        }
    }
}

TEST(ColumnFiles, FilesOfASetMustHoldTheSamePoints) {
    temp_folder dir;
    // 150 columns make file 01 with 100 and file 02 with 50, both with 3 points.
    columns c(3, 150, 3);
    c.write(dir / "p.g", "r");
    auto lines = lines_of(read_file(dir / "p.g02"));
    // Drops the last point line of file 02, so it holds 2 points while file 01 holds 3.
    lines.pop_back();
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_file(dir / "p.g02", text);
    std::vector<float> x(3), y(450), e(450);
    int np = 0, status = -1;
    std::ostringstream rout;
    wrcom wr;
    wrcomc wc;
    r_int(rout, wr, wc, np, (dir / "p.g").string(), 150, x, y, e, 3, status);
    EXPECT_EQ(status, r_int_unreadable);
    EXPECT_NE(rout.str().find("p.g02 holds 2 points, "), std::string::npos) << rout.str();
}

// What w_int refuses, before any file is touched.
TEST(ColumnFiles, RefusesWhatDoesNotFitBeforeTouchingAFile) {
    struct refused {
        const char* what;
        int npoints, ncols;
        float poison;  // a value put at point 2 of column 2, if not 0
        std::string message;
    };
    // The limits come from the messages: 10000 points per file, and 99 files of 100 distributions,
    // 9900 in all.
    const std::vector<refused> cases = {
        {"more than 10000 points", 10001, 1, 0.0f, "w_int> 10001 points do not fit a column file (at most 10000)"},
        {"more than 99 files", 10, 9901, 0.0f,
         "w_int> 9901 distributions do not fit a column file set (at most 9900: 99 files of 100)"},
        {"an infinite value", 3, 2, std::numeric_limits<float>::infinity(),
         "w_int> value at point 2 of column 2 (C2-H) is not a finite number: nothing written"},
        {"a NaN", 3, 2, std::numeric_limits<float>::quiet_NaN(),
         "w_int> value at point 2 of column 2 (C2-H) is not a finite number: nothing written"},
    };
    for (const auto& rc : cases) {
        SCOPED_TRACE(rc.what);
        temp_folder dir;
        write_file(dir / "old.g01", "previous\n");
        // At least 3 rows, so point 2 of column 2, at index ld+1, exists.
        const int ld = std::max(rc.npoints, 3);
        std::vector<float> x(static_cast<std::size_t>(ld), 1.0f);
        std::vector<float> y(static_cast<std::size_t>(ld) * static_cast<std::size_t>(rc.ncols), 1.0f);
        std::vector<float> e(y);
        std::vector<std::string> titles(static_cast<std::size_t>(rc.ncols), "x");
        if (rc.ncols >= 2) titles[1] = "   C2-H";
        // Index ld+1 is column 2 (j=1) and point 2 (i=1), counted from 1 as the message counts
        // them.
        if (rc.poison != 0.0f) y[static_cast<std::size_t>(ld + 1)] = rc.poison;
        wrcom wr;
        wrcomc wc;
        std::string base = (dir / "old.g").string();
        std::ostringstream out;
        // The refusal is a program_stop whose what() is the whole message.
        try {
            w_int(out, wr, wc, rc.npoints, base, rc.ncols, x, y, e, "r", titles, ld);
            ADD_FAILURE() << "not refused";
        } catch (const program_stop& s) {
            EXPECT_EQ(std::string(s.what()), rc.message);
        }
        // Refused before any output and before any file is opened: old.g01 keeps its text and no
        // new entry appears.
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(count_files(dir), 1);
        EXPECT_EQ(read_file(dir / "old.g01"), "previous\n");
    }
}

TEST(ColumnFiles, AWriteThatCannotStartLeavesNothing) {
    temp_folder dir;
    const columns c(2, 1, 2);
    wrcom wr;
    wrcomc wc;
    // The folder does not exist, so the first file cannot be opened; the test folder must stay
    // empty.
    std::string base = (dir / "no such folder" / "x.g").string();
    std::ostringstream out;
    EXPECT_THROW(w_int(out, wr, wc, 2, base, 1, c.x, c.y, c.err, "r", c.titles, 2), program_stop);
    EXPECT_EQ(count_files(dir), 0);
}

// A set of 101 distributions is two files that replace the old ones
// together: the first is renamed over its target first.  When the rename of
// the second fails (a preloaded library refuses it, as a failing disk
// refuses a rename after every check before it passed), the first file's old
// one is put back, or the new first file removed.  When that fails as well,
// the program ends naming what is left where, and the files are so.
TEST(ColumnFiles, ASetWhoseUndoingFailsSaysWhatIsLeftWhere) {
    // Each run writes base x.g with 101 columns, that is file 01 with 100 and file 02 with 1, in a
    // child process.
    const auto write_set = [](const temp_folder& dir, const char* value, const run_settings& settings = {}) {
        return run_program(driver_path("column_set_driver"), {dir.with_separator() + "x.g", "101", value}, "",
                           dir.path(), settings);
    };
    for (const undo_failure& c : undo_failures("x.g01", "x.g02")) {
        SCOPED_TRACE(c.what);
        temp_folder straight;
        // A run with nothing refused gives the expected text of the new x.g01 to compare against.
        ASSERT_EQ(write_set(straight, "2").status, 0);
        temp_folder dir;
        // Only some cases start from an older set, written with value 1.
        if (c.old_file) {
            ASSERT_EQ(write_set(dir, "1").status, 0);
        }
        const auto before = folder_files(dir.path());

        // Writes again with the renames and unlinks that this case lists refused; the program must
        // end with status 1.
        const auto r = write_set(dir, "2", refusing_renames(c.renames, c.unlinks));
        EXPECT_EQ(r.status, 1) << r.output;

        // The new first file stays; an old one keeps its second name.
        const auto after = folder_files(dir.path());
        // Empty when no old first file was kept under a second name.
        const std::string kept = kept_name(after, "x.g01");
        EXPECT_EQ(kept.empty(), !c.old_file) << r.output;
        // The message names x.g02, the system's reason and what is left where, on its own line.
        EXPECT_NE(r.output.find("\nw_int> Cannot write " + dir.with_separator() + "x.g02 (Input/output error): " +
                                c.left(dir.with_separator(), kept) + "\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(after, c.files_left(before, read_file(straight / "x.g01"), kept));
    }
}

TEST(ColumnFiles, CountsTheDistributionsOfASet) {
    struct count_case {
        int ncols;
        int expected;
        int files_tried;
    };
    // A full file of 100 makes get_nterms try the next file, so 100 columns try 2 files and 37 try
    // 1.
    for (const count_case cc : {count_case{100, 100, 2}, count_case{250, 250, 3}, count_case{37, 37, 1}}) {
        SCOPED_TRACE(cc.ncols);
        temp_folder dir;
        columns c(2, cc.ncols, 2);
        c.write(dir / "m.YLMFIT.h", "   r");
        int n = -1;
        std::ostringstream cout_;
        const std::string first = (dir / "m.YLMFIT.h01").string();
        // The first output line echoes the name and the suffix with its padding trimmed; one more
        // line follows per file tried.
        get_nterms(cout_, first, ".h01      ", n);
        EXPECT_EQ(n, cc.expected);
        const auto lines = lines_of(cout_.str());
        ASSERT_EQ(static_cast<int>(lines.size()), 1 + cc.files_tried);
        EXPECT_EQ(lines[0], " " + first + " .h01");
        EXPECT_EQ(lines[1], " " + first);
        EXPECT_EQ(lines.back(), " " + (dir / "m.YLMFIT.h").string() + "0" + std::to_string(cc.files_tried));
    }
}

}  // namespace
}  // namespace suite
