// Column file sets: writing (w_int, w_intr) and reading (r_int).
//
// Built together with the record layouts and the safe file writer into the
// object module `colio` (modules/), which needs only indexlastdot from
// whoever links it.
#include "framework/colio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

// Fields of the layouts of a file of m columns: the abscissa plus a value and
// an error per column, as a three-digit count.
std::string field_count(int m) { return format_integer(2 * m + 1, 3, 3); }

// Header line: a literal #, a 14-character x title, then fields of 29 characters each, one per
// title value given. With m = 3 the repeat count is 7, so it covers the 2m + 1 layout fields.
record_layout header_layout(int m) {
    return record_layout("(1h#,1x,a14," + field_count(m) + "(1x,a29))");
}

// Point line: 2m + 1 numbers in e14.7, each after one space, so 15 characters per number; m = 100
// gives 201 numbers, 3015 characters.
record_layout row_layout(int m) {
    std::string text = "(";
    text += field_count(m);
    text += "(1x,e14.7))";
    return record_layout(text);
}

// Full files hold 100 columns and the last file holds the rest. With ncols = 250, files 1 and 2
// give 100 and file 3 gives min(100, 250 - 200) = 50. Only meaningful for f up to
// column_file_count(ncols).
int columns_in_file(int ncols, int f) {
    return std::min(colio_columns_per_file, ncols - colio_columns_per_file * (f - 1));
}

// Strips only spaces, not tabs; an all-space or empty title yields an empty string.
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') + 1 - b));
}

// Column-major index into the caller's arrays: point 4 of column 2 with ld = 300 is 2 * 300 + 4 =
// 604. Computed in size_t so large ld times column does not overflow int.
std::size_t at(int point, int column, int ld) {
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(ld) +
           static_cast<std::size_t>(point);
}

// Checks what a write is asked to do, before any file is touched.
void check_write(const char* who, int first, int last, int ncols, std::span<const float> x,
                 std::span<const float> y, std::span<const float> err,
                 std::span<const std::string> titles, int ld) {
    const std::string me = std::string(who) + "> ";
    // Capacity is 99 files of 100 columns, 9900 distributions.
    if (ncols > colio_max_files * colio_columns_per_file)
        stop_program(me + std::to_string(ncols) + " distributions do not fit a column file set (at most " +
                     std::to_string(colio_max_files * colio_columns_per_file) + ": " +
                     std::to_string(colio_max_files) + " files of " +
                     std::to_string(colio_columns_per_file) + ")");
    if (last > colio_max_points)
        stop_program(me + std::to_string(last) + " points do not fit a column file (at most " +
                     std::to_string(colio_max_points) + ")");
    // last may equal first - 1, an empty range, which passes. first below 1 or last further below
    // first stops the program.
    if (first < 1 || last < first - 1)
        stop_program(me + "points " + std::to_string(first) + " to " + std::to_string(last) +
                     " are not a range of points");
    // Nothing is read from the arrays when there are no points or no columns, so the size and
    // finiteness checks apply only to a non-empty write.
    if (ncols <= 0 || last < first) return;
    // ld below last would let one column's points run into the next. The highest index touched is
    // at(last - 1, ncols - 1, ld). For example, last = 300, ncols = 2 and ld = 300 need 600 values
    // in y and err.
    if (ld < last || x.size() < static_cast<std::size_t>(last) ||
        y.size() < at(last - 1, ncols - 1, ld) + 1 || err.size() < at(last - 1, ncols - 1, ld) + 1)
        stop_program(me + "the arrays hold fewer than " + std::to_string(last) + " points of " +
                     std::to_string(ncols) + " distributions");
    if (titles.size() < static_cast<std::size_t>(ncols))
        stop_program(me + "fewer titles than the " + std::to_string(ncols) + " distributions");
    for (int i = first - 1; i < last; ++i) {
        if (!std::isfinite(x[static_cast<std::size_t>(i)]))
            stop_program(me + "abscissa at point " + std::to_string(i + 1) +
                         " is not a finite number: nothing written");
    }
    for (int j = 0; j < ncols; ++j) {
        for (int i = first - 1; i < last; ++i) {
            const std::size_t k = at(i, j, ld);
            // The value is tested first, so if y[k] is finite the culprit named is the error.
            if (!std::isfinite(y[k]) || !std::isfinite(err[k]))
                stop_program(me + (std::isfinite(y[k]) ? "error" : "value") + " at point " +
                             std::to_string(i + 1) + " of column " + std::to_string(j + 1) + " (" +
                             trimmed(titles[static_cast<std::size_t>(j)]) + ") is not a finite number: nothing written");
        }
    }
}

// Writes points first..last (1-based) of the set.  Every file is written
// beside its target first; only when all were written do they replace the
// old files, so a failure leaves the previous set whole.  With a batch the
// files are only written beside their targets and join the batch, which its
// owner commits together with the other files of its run.
void write_set(std::ostream& out, wrcom& wr, wrcomc& wc, int first, int last, std::string& base,
               int ncols, std::span<const float> x, std::span<const float> y,
               std::span<const float> err, std::string_view xtitle,
               std::span<const std::string> titles, int ld, const char* who, file_set* batch) {
    // Every check runs before any console line or file, so a refused write changes neither wr, wc
    // nor base.
    check_write(who, first, last, ncols, x, y, err, titles, ld);
    static const record_layout writing{"(1x,'Writing ',i4,' points to ',a)"};
    // Clamps the empty range last = first - 1 to zero points.
    const int npoints = std::max(0, last - first + 1);

    wr.points = npoints;
    // Stages only the requested slice of the abscissa, starting at point first.
    wr.x.assign(x.begin() + (first - 1), x.begin() + (first - 1) + npoints);

    const int nfiles = column_file_count(ncols);
    file_set own;
    // Without a batch the files go into a local set that is committed at the end of this call.
    file_set& files = batch ? *batch : own;
    std::string name;
    std::vector<layout_value> row;
    for (int f = 1; f <= nfiles; ++f) {
        const int m = columns_in_file(ncols, f);
        const int col0 = colio_columns_per_file * (f - 1);
        const record_layout head = header_layout(m);
        const record_layout line = row_layout(m);
        // The point-line layout is echoed on out before each file's Writing line.
        out << free_line(line.text()) << '\n';
        name = column_file_name(base, f);
        out << writing(npoints, name);

        wc.fileno = format_integer(f, 2, 2);
        wc.titles.resize(static_cast<std::size_t>(m));
        wr.columns = m;
        // Staging is point-major (point i, column j at i * m + j), the transpose of the caller's
        // column-major layout, so each file line is contiguous.
        wr.y.resize(static_cast<std::size_t>(npoints) * static_cast<std::size_t>(m));
        wr.err.resize(wr.y.size());
        for (int j = 0; j < m; ++j) {
            wc.titles[static_cast<std::size_t>(j)] =
                pad(titles[static_cast<std::size_t>(col0 + j)], colio_title_width);
            for (int i = 0; i < npoints; ++i) {
                // Point first - 1 + i of global column col0 + j; e.g. file 2, j = 5 reads column
                // 105.
                const std::size_t from = at(first - 1 + i, col0 + j, ld);
                const std::size_t to = static_cast<std::size_t>(i) * static_cast<std::size_t>(m) +
                                       static_cast<std::size_t>(j);
                wr.y[to] = y[from];
                wr.err[to] = err[from];
            }
        }

        // A file that cannot be opened stops the program before any file replaces its target.
        safe_file_writer& file = files.add(name);
        if (!file.is_open())
            stop_program(std::string(who) + "> Cannot write " + name + " (" + file.error() +
                         "): the previous files of the set are left as they were");
        // The file's text is built in one string and written in one piece.
        std::string text;
        // Per line, 15 characters for each of the 2m + 1 numbers plus a newline; one extra line's
        // worth covers the header.
        text.reserve(static_cast<std::size_t>(npoints + 1) * (15 * static_cast<std::size_t>(2 * m + 1) + 1));
        std::vector<layout_value> heading;
        heading.reserve(static_cast<std::size_t>(m) + 1);
        const std::string xt = pad(xtitle, colio_xtitle_width);
        heading.emplace_back(xt);
        for (const auto& t : wc.titles) heading.emplace_back(t);
        head.write_to(text, heading);
        for (int i = 0; i < npoints; ++i) {
            row.clear();
            // The abscissa comes first, then value and error interleaved per column, the order
            // read_point expects.
            row.emplace_back(wr.x[static_cast<std::size_t>(i)]);
            for (int j = 0; j < m; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(m) +
                                      static_cast<std::size_t>(j);
                row.emplace_back(wr.y[k]);
                row.emplace_back(wr.err[k]);
            }
            line.write_to(text, row);
        }
        file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const safe_file_writer* failed = nullptr;
    // With a batch nothing is committed here; the batch's owner commits it, and failed is set by
    // commit only on the local set.
    if (!batch && !own.commit(failed)) {
        stop_program(std::string(who) + "> Cannot write " + failed->target() + " (" + failed->error() +
                     "): " + left_on_disk(*failed, "the previous files of the set are left as they were"));
    }
    // base becomes the last file's name. With ncols <= 0 no file is written and base is left
    // unchanged.
    if (nfiles > 0) base = name;
}

// Reads one point line of m columns into the staging arrays; false when the
// line does not hold the abscissa and m (value, error) pairs, all finite
// numbers, and nothing more (anything more is passed over when `leading`).
bool read_point(std::string_view line, int m, wrcom& wr, int i, bool leading) {
    free_reader r(free_reader::views, line);
    // NaN marks unset: a null item leaves v NaN, and the isfinite test then rejects it.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    auto one = [&](float& target) {
        float v = unset;
        if (!r.read(v) || !std::isfinite(v)) return false;  // a null item leaves v unset
        target = v;
        return true;
    };
    if (!one(wr.x[static_cast<std::size_t>(i)])) return false;
    for (int j = 0; j < m; ++j) {
        const std::size_t k =
            static_cast<std::size_t>(i) * static_cast<std::size_t>(m) + static_cast<std::size_t>(j);
        // Value before error for each column, matching the order write_set puts on a line.
        if (!one(wr.y[k]) || !one(wr.err[k])) return false;
    }
    if (leading) return true;
    std::string extra;
    // In strict mode, reading one more item as text succeeds only if something follows the last
    // pair, which rejects the line.
    return !r.read(extra);
}

// Lines of only spaces and tabs, or empty lines, count as blank.
bool blank_line(std::string_view s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

int column_file_count(int ncols) {
    // Ceiling division: 100 columns need 1 file, 101 need 2, 250 need 3.
    return ncols <= 0 ? 0 : (ncols + colio_columns_per_file - 1) / colio_columns_per_file;
}

std::string column_file_name(std::string_view base, int f) {
    const std::size_t keep =
        std::min(base.size(), static_cast<std::size_t>(indexlastdot(base)) + 1);
    return std::string(base.substr(0, keep)) + format_integer(f, 2, 2);
}

void w_int(std::ostream& out, wrcom& wr, wrcomc& wc, int npoints, std::string& base, int ncols,
           std::span<const float> x, std::span<const float> y, std::span<const float> err,
           std::string_view xtitle, std::span<const std::string> titles, int ld) {
    // Whole range: points 1 to npoints, committed at once without a batch.
    write_set(out, wr, wc, 1, npoints, base, ncols, x, y, err, xtitle, titles, ld, "w_int", nullptr);
}

void w_int(std::ostream& out, wrcom& wr, wrcomc& wc, int npoints, std::string& base, int ncols,
           std::span<const float> x, std::span<const float> y, std::span<const float> err,
           std::string_view xtitle, std::span<const std::string> titles, int ld, file_set& batch) {
    write_set(out, wr, wc, 1, npoints, base, ncols, x, y, err, xtitle, titles, ld, "w_int", &batch);
}

void w_intr(std::ostream& out, wrcom& wr, wrcomc& wc, int first, int last, std::string& base,
            int ncols, std::span<const float> x, std::span<const float> y,
            std::span<const float> err, std::string_view xtitle,
            std::span<const std::string> titles, int ld) {
    write_set(out, wr, wc, first, last, base, ncols, x, y, err, xtitle, titles, ld, "w_intr", nullptr);
}

namespace {

void read_set(std::ostream& out, wrcom& wr, wrcomc& wc, int& npoints, std::string_view base, int ncols,
              std::span<float> x, std::span<float> y, std::span<float> err, int ld, int& status, bool leading) {
    static const record_layout reading{"(1x,'Read ',i4,' points from ',a)"};
    // Starts as read and is changed only by a failure path.
    status = r_int_read;
    const auto unreadable = [&](const std::string& why) {
        out << "r_int> " << why << '\n';
        status = r_int_unreadable;
    };
    // Refused before any file is opened, with the same 9900 limit as writing.
    if (ncols > colio_max_files * colio_columns_per_file) {
        unreadable(std::to_string(ncols) + " distributions do not fit a column file set");
        return;
    }
    const int nfiles = column_file_count(ncols);
    // No columns: npoints becomes 0, status stays read, and x, y and err are untouched.
    if (nfiles == 0) {
        npoints = 0;
        return;
    }
    int set_points = -1;
    std::string first_name;
    for (int f = 1; f <= nfiles; ++f) {
        const int m = columns_in_file(ncols, f);
        const int col0 = colio_columns_per_file * (f - 1);
        const std::string name = column_file_name(base, f);
        text_file_reader in;
        // Returns without updating npoints; columns of files already read have already been copied
        // into y and err.
        if (!in.open(name)) {
            status = r_int_missing;
            return;
        }
        wc.fileno = format_integer(f, 2, 2);
        wr.columns = m;
        wr.x.clear();
        wr.y.clear();
        wr.err.clear();
        // A file without a header line is read from its start.
        auto line = in.next_view();
        // Any # anywhere on the first line marks it as a header. Otherwise the reader rewinds so
        // that line is read as a point. In an empty file line is null and the loop finds nothing.
        if (line && line->find('#') == std::string_view::npos) in.rewind();
        int count = 0;
        // Counts the header line so messages give line numbers as they appear in the file.
        int line_number = line && line->find('#') != std::string_view::npos ? 1 : 0;
        while ((line = in.next_view())) {
            ++line_number;
            // Blank lines are skipped but still counted for line numbers.
            if (blank_line(*line)) continue;
            // Checked before growing, so staging never exceeds 10000 points.
            if (count == colio_max_points) {
                unreadable(name + " holds more than " + std::to_string(colio_max_points) + " points");
                return;
            }
            // Staging grows one point at a time, keeping the point-major layout y[i * m + j].
            wr.x.resize(static_cast<std::size_t>(count) + 1);
            wr.y.resize((static_cast<std::size_t>(count) + 1) * static_cast<std::size_t>(m));
            wr.err.resize(wr.y.size());
            if (!read_point(*line, m, wr, count, leading)) {
                unreadable("Line " + std::to_string(line_number) + " of " + name +
                           " does not hold the " + std::to_string(2 * m + 1) +
                           " numbers of a point of " + std::to_string(m) + " columns");
                return;
            }
            ++count;
        }
        wr.points = count;
        // The Read line is printed before the array-fit check below, so it appears even when the
        // file is then refused.
        out << reading(count, name);
        // count above ld would overlap columns in the caller's arrays; with count 0 only that test
        // applies.
        if (count > ld || (count > 0 && (x.size() < static_cast<std::size_t>(count) ||
                                         y.size() < at(count - 1, col0 + m - 1, ld) + 1 ||
                                         err.size() < at(count - 1, col0 + m - 1, ld) + 1))) {
            unreadable(name + " holds " + std::to_string(count) +
                       " points, more than the arrays to read it into");
            return;
        }
        if (f == 1) {
            set_points = count;
            first_name = name;
        } else if (count != set_points) {
            unreadable(name + " holds " + std::to_string(count) + " points, " + first_name +
                       " holds " + std::to_string(set_points));
            return;
        }
        for (int j = 0; j < m; ++j) {
            for (int i = 0; i < count; ++i) {
                const std::size_t from = static_cast<std::size_t>(i) * static_cast<std::size_t>(m) +
                                         static_cast<std::size_t>(j);
                // Transposes staging back into the caller's column-major arrays at global column
                // col0 + j.
                y[at(i, col0 + j, ld)] = wr.y[from];
                err[at(i, col0 + j, ld)] = wr.err[from];
            }
        }
    }
    // Every file has passed the equal-count check here. Only the last file's abscissae reach x;
    // earlier files' abscissae are overwritten in staging without being compared.
    npoints = wr.points;
    std::copy(wr.x.begin(), wr.x.begin() + npoints, x.begin());
}

}  // namespace

void r_int(std::ostream& out, wrcom& wr, wrcomc& wc, int& npoints, std::string_view base,
           int ncols, std::span<float> x, std::span<float> y, std::span<float> err, int ld,
           int& status) {
    // Strict mode: a line with anything after its m pairs is unreadable.
    read_set(out, wr, wc, npoints, base, ncols, x, y, err, ld, status, false);
}

void r_int_leading(std::ostream& out, wrcom& wr, wrcomc& wc, int& npoints, std::string_view base, int ncols,
                   std::span<float> x, std::span<float> y, std::span<float> err, int ld, int& status) {
    // Leading mode: items after the first m pairs of a line are ignored.
    read_set(out, wr, wc, npoints, base, ncols, x, y, err, ld, status, true);
}

}  // namespace suite
