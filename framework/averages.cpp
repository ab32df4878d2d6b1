/*
 * Keeps running averages and spreads of distributions over runs: it reads the previous column file
 * set, folds this run's values into it with weights set by the run count, and writes the set back.
 * Each public entry point hands over to fold. fold calls check_fold before any file is touched,
 * calls read_previous only when nsumt is at least 1, and then calls w_int, which writes either
 * directly or into a caller's batch. Arrays are column-major with leading dimension ld, and every
 * index goes through at. The coefficient variants also overwrite the first five average rows of
 * each column with that column's indices.
 */
#include "framework/averages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>

#include "framework/files.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

// Column-major position: point 2 of column 1 with ld 10 is element 12.
std::size_t at(int point, int column, int ld) {
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(ld) +
           static_cast<std::size_t>(point);
}

// Names a column for messages as "column N". It adds the title, trimmed of blanks on both sides,
// when a title exists and is not blank.
std::string column_text(int j, std::span<const std::string> titles) {
    std::string s = "column " + std::to_string(j + 1);
    if (static_cast<std::size_t>(j) < titles.size()) {
        const auto t = trim_right(titles[static_cast<std::size_t>(j)]);
        const auto b = t.find_first_not_of(' ');
        if (b != std::string_view::npos) s += " (" + std::string(t.substr(b)) + ")";
    }
    return s;
}

// Everything that can be checked before a file is read or written.
void check_fold(const char* who, int npoints, int ncols, int nsumt, std::span<const float> x,
                std::span<const float> cur, std::span<const float> avg,
                std::span<const float> err, std::span<const std::string> titles, int ld,
                const coefficient_indices* indices) {
    const std::string me = std::string(who) + "> ";
    if (npoints > colio_max_points)
        stop_program(me + std::to_string(npoints) + " points do not fit the column files (at most " +
                     std::to_string(colio_max_points) + "): nothing written");
    if (ncols > colio_max_files * colio_columns_per_file)
        stop_program(me + std::to_string(ncols) + " distributions do not fit a column file set (at most " +
                     std::to_string(colio_max_files * colio_columns_per_file) + "): nothing written");
    if (npoints < 0 || ncols < 0)
        stop_program(me + "no distributions of " + std::to_string(npoints) + " points and " +
                     std::to_string(ncols) + " columns");
    // A count already at INT_MAX could not take the increment that fold makes, so it is refused up
    // front.
    if (nsumt == INT_MAX)
        stop_program(me + "the run count " + std::to_string(nsumt) + " cannot grow: nothing written");
    if (ncols == 0) return;
    // The read of the previous set may fill every one of the ld rows.
    const std::size_t whole = at(ld - 1, ncols - 1, ld) + 1;
    // With indices, the first five rows of every column receive them, so ld must be at least 5.
    // max(npoints, 1) keeps the size test for cur from reaching row -1 when there are no points.
    if (ld < std::max(npoints, indices ? 5 : 1) || x.size() < static_cast<std::size_t>(ld) ||
        cur.size() < at(std::max(npoints, 1) - 1, ncols - 1, ld) + 1 || avg.size() < whole ||
        err.size() < whole || titles.size() < static_cast<std::size_t>(ncols))
        stop_program(me + "the arrays hold fewer than " + std::to_string(npoints) + " points of " +
                     std::to_string(ncols) + " distributions");
    if (indices && (indices->l1.size() < static_cast<std::size_t>(ncols) ||
                    indices->l2.size() < static_cast<std::size_t>(ncols) ||
                    indices->l.size() < static_cast<std::size_t>(ncols) ||
                    indices->n1.size() < static_cast<std::size_t>(ncols) ||
                    indices->n2.size() < static_cast<std::size_t>(ncols)))
        stop_program(me + "fewer coefficient indices than the " + std::to_string(ncols) + " columns");
    for (int i = 0; i < npoints; ++i) {
        if (!std::isfinite(x[static_cast<std::size_t>(i)]))
            stop_program(me + "abscissa at point " + std::to_string(i + 1) +
                         " is not a finite number: nothing written");
    }
    for (int j = 0; j < ncols; ++j) {
        for (int i = 0; i < npoints; ++i) {
            if (!std::isfinite(cur[at(i, j, ld)]))
                stop_program(me + "value at point " + std::to_string(i + 1) + " of " +
                             column_text(j, titles) + " is not a finite number: nothing written");
        }
    }
}

// Reads the previous set for a fold.  Returns the number of points read, or
// -1 when the set does not exist at all (the run then starts afresh).  Stops
// the program when the set exists but cannot be folded into.
int read_previous(std::ostream& out, wrcom& wr, wrcomc& wc, const std::string& base, int npoints,
                  int ncols, std::span<float> x, std::span<float> avg, std::span<float> err,
                  int ld, const char* who) {
    const std::string me = std::string(who) + "> ";
    const std::string keep =
        "; nothing written.  Restore the files to go on with this average, or set nsumt to 0 "
        "to start a new one.";
    // np goes in as this run's point count and comes back as the number of points the previous set
    // holds.
    int np = npoints;
    int status = r_int_read;
    r_int(out, wr, wc, np, base, ncols, x, avg, err, ld, status);
    const int nfiles = column_file_count(ncols);
    // A missing set is a fresh start only when none of its files exists. Any present file means
    // part of an accumulation would be lost, so the program stops instead.
    if (status == r_int_missing) {
        std::string present, absent;
        for (int f = 1; f <= nfiles; ++f) {
            const std::string name = column_file_name(base, f);
            if (file_exists(name)) {
                // Only the first present name and the first absent name are kept, for the message.
                // If every file is present, one of them failed to open.
                if (present.empty()) present = name;
            } else if (absent.empty()) {
                absent = name;
            }
        }
        if (present.empty()) {
            out << me << "No previous averages in " << column_file_name(base, 1)
                << ": starting afresh, run count -1\n";
            return -1;
        }
        stop_program(me + "The previous averages cannot be read whole (" +
                     (absent.empty() ? "a file cannot be opened" : absent + " is missing") +
                     ", " + present + " exists)" + keep);
    }
    if (status == r_int_unreadable)
        stop_program(me + "The previous averages in " + column_file_name(base, 1) +
                     " and after do not hold this run's " + std::to_string(ncols) +
                     " distributions" + keep);
    // A set whose last file is full may go on in a further file: then it holds
    // more distributions than this run.
    if (ncols > 0 && ncols % colio_columns_per_file == 0 && nfiles < colio_max_files) {
        const std::string next = column_file_name(base, nfiles + 1);
        if (file_exists(next))
            stop_program(me + "The previous averages go on in " + next + ", beyond this run's " +
                         std::to_string(ncols) +
                         " distributions; nothing written.  Move that file away if it is left "
                         "from an older set.");
    }
    if (ncols > 0 && np != npoints)
        out << me << "Previous averages hold " << np << " points, this run " << npoints
            << (np < npoints ? ": the points after them start from 0\n"
                             : ": the points after this run's are dropped\n");
    return np;
}

void fold(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
          int npoints, int ncols, int& nsumt, std::span<float> x, std::span<const float> cur,
          std::span<float> avg, std::span<float> err, std::string_view xtitle,
          std::span<const std::string> titles, int ld, const coefficient_indices* indices,
          const char* who, file_set* batch) {
    check_fold(who, npoints, ncols, nsumt, x, cur, avg, err, titles, ld, indices);

    // The base name is the input name cut at indexlastdot, with the class letter appended; the
    // column file names are built from it.
    std::string base(name.substr(0, static_cast<std::size_t>(indexlastdot(name))));
    base += letter;

    int np = npoints;
    if (nsumt >= 1) {
        np = read_previous(out, wr, wc, base, npoints, ncols, x, avg, err, ld, who);
        // With no previous set, nsumt becomes -1. This run is then written as it stands (u 0, t 1)
        // and the count stays -1.
        if (np < 0) nsumt = -1;
    }
    // Weights of the previous average (u) and of this run (t).
    double u = 0;
    double t = 1;
    const bool accumulate = nsumt >= 1;
    if (accumulate) {
        nsumt += 1;
        // Worked case: nsumt 3 becomes 4, giving t 0.25 and u 0.75, so the old average weighs
        // three runs against this one.
        t = 1.0 / nsumt;
        u = 1.0 - t;
    } else if (nsumt == 0) {
        // A new average takes this run alone with weight 1 and starts the count at 1.
        nsumt = 1;
    }
    for (int j = 0; j < ncols; ++j) {
        for (int i = 0; i < npoints; ++i) {
            const std::size_t k = at(i, j, ld);
            double a = 0;
            double mean_square = 0;
            // Points beyond those the previous set holds start from a zero average and a zero mean
            // square.
            if (accumulate && i < np) {
                float e = err[k];
                float v = avg[k];
                // Values smaller in size than 1e-20 are taken as 0, and so is any negative error.
                if (e < 1e-20f) e = 0;
                if (std::fabs(v) < 1e-20f) v = 0;
                a = v;
                // The stored error is the spread sqrt(<c^2> - <c>^2), so the previous mean square
                // is recovered as err^2 + avg^2.
                mean_square = static_cast<double>(e) * e + static_cast<double>(v) * v;
            }
            const double c = cur[k];
            const double mean = u * a + t * c;
            // Worked case: previous avg 2, err 1 and nsumt 1 give u = t = 0.5. With c = 4 the mean
            // is 3 and s = 0.5*5 + 0.5*16 - 9 = 1.5, so err is about 1.22. Rounding can make s
            // slightly negative, and that gives an error of 0.
            const double s = u * mean_square + t * c * c - mean * mean;
            const float new_avg = static_cast<float>(mean);
            const float new_err = s > 0 ? static_cast<float>(std::sqrt(s)) : 0.0f;
            // Means and spreads are built in double, so a value beyond single-precision range
            // becomes infinite on conversion and stops the run before w_int writes anything.
            if (!std::isfinite(new_avg) || !std::isfinite(new_err))
                stop_program(std::string(who) + "> The average at point " + std::to_string(i + 1) +
                             " of " + column_text(j, titles) +
                             " does not fit a single-precision number: nothing written");
            avg[k] = new_avg;
            err[k] = new_err;
        }
        // Rows 1 to 5 of each column's average are overwritten after folding, so what was folded
        // there is replaced by the column's indices. The error rows keep the folded spread.
        if (indices) {
            const auto jj = static_cast<std::size_t>(j);
            avg[at(0, j, ld)] = static_cast<float>(indices->l1[jj]);
            avg[at(1, j, ld)] = static_cast<float>(indices->l2[jj]);
            avg[at(2, j, ld)] = static_cast<float>(indices->l[jj]);
            avg[at(3, j, ld)] = static_cast<float>(indices->n1[jj]);
            avg[at(4, j, ld)] = static_cast<float>(indices->n2[jj]);
        }
    }
    // With a batch, w_int only prepares the files for the caller to commit together with its input
    // file.
    if (batch) {
        w_int(out, wr, wc, npoints, base, ncols, x, avg, err, xtitle, titles, ld, *batch);
    } else {
        w_int(out, wr, wc, npoints, base, ncols, x, avg, err, xtitle, titles, ld);
    }
}

}  // namespace

// Nonpositive sizes do nothing. Otherwise the array size is checked before the n points of each of
// the m columns are zeroed.
void initgofz(int n, int m, std::span<float> a, int ld) {
    if (n <= 0 || m <= 0) return;
    if (ld < n || a.size() < at(n - 1, m - 1, ld) + 1)
        stop_program("initgofz> the array holds fewer than " + std::to_string(n) + " points of " +
                     std::to_string(m) + " distributions");
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) a[at(i, j, ld)] = 0.0f;
    }
}

// Plain distributions: there are no coefficient indices, and messages name outgofz.
void outgofz(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
             int npoints, int ncols, int& nsumt, std::span<float> x, std::span<const float> cur,
             std::span<float> avg, std::span<float> err, std::string_view xtitle,
             std::span<const std::string> titles, int ld) {
    fold(out, wr, wc, name, letter, npoints, ncols, nsumt, x, cur, avg, err, xtitle, titles, ld,
         nullptr, "outgofz", nullptr);
}

void outgofz(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
             int npoints, int ncols, int& nsumt, std::span<float> x, std::span<const float> cur,
             std::span<float> avg, std::span<float> err, std::string_view xtitle,
             std::span<const std::string> titles, int ld, file_set& batch) {
    fold(out, wr, wc, name, letter, npoints, ncols, nsumt, x, cur, avg, err, xtitle, titles, ld,
         nullptr, "outgofz", &batch);
}

// Passing the indices makes fold require ld of at least 5 and overwrite the first five average
// rows of each column.
void outgofz_ylmfit(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
                    int npoints, int ncols, int& nsumt, std::span<float> x,
                    std::span<const float> cur, std::span<float> avg, std::span<float> err,
                    std::string_view xtitle, std::span<const std::string> titles, int ld,
                    const coefficient_indices& indices) {
    fold(out, wr, wc, name, letter, npoints, ncols, nsumt, x, cur, avg, err, xtitle, titles, ld,
         &indices, "outgofz_ylmfit", nullptr);
}

void outgofz_ylmfit(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
                    int npoints, int ncols, int& nsumt, std::span<float> x,
                    std::span<const float> cur, std::span<float> avg, std::span<float> err,
                    std::string_view xtitle, std::span<const std::string> titles, int ld,
                    const coefficient_indices& indices, file_set& batch) {
    fold(out, wr, wc, name, letter, npoints, ncols, nsumt, x, cur, avg, err, xtitle, titles, ld,
         &indices, "outgofz_ylmfit", &batch);
}

}  // namespace suite
