// Column file sets: accumulated distributions kept as plain text files that
// hold an abscissa and, for each distribution, a value and an error column.
// A set is split into files of at most 100 distributions each, numbered 01,
// 02, ... after the class letter of its base name (x.PARTIALS.g01, ...).
//
// w_int, w_intr and r_int are also delivered on their own as the relocatable
// object module `colio` (modules/colio.h): besides the C and C++ run-time
// libraries its linker supplies only indexlastdot.  The record layouts and
// the safe file writer they use belong to the same object library, which the
// framework library takes them from.
//
// Arrays of distributions are stored column after column, as the analysis
// programs keep them: value i (0-based point) of column j (0-based) is at
// index j * ld + i, with ld the leading dimension given by the caller.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

class file_set;

inline constexpr int colio_max_points = 10000;      // points of a set
inline constexpr int colio_columns_per_file = 100;  // distributions per file
inline constexpr int colio_max_files = 99;          // two-digit file numbers
inline constexpr int colio_xtitle_width = 14;
inline constexpr int colio_title_width = 29;

// Staging arrays of one file of a set: the abscissa and the file's values and
// errors, point after point as the file's lines hold them (value of column j
// at point i: y[i * columns + j]).  Sized to what the file holds when used,
// never beyond 10000 points and 100 columns.
struct wrcom {
    int points = 0;
    int columns = 0;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> err;
};

// The file number text ("01", "02", ...) and the titles of one file.
struct wrcomc {
    std::string fileno;
    std::vector<std::string> titles;
};

// Name of file f (1-based) of the set with base name `base`: the base up to
// one character past its last dot, followed by f in two digits.
std::string column_file_name(std::string_view base, int f);

// Number of files of a set of ncols distributions (none for ncols <= 0).
int column_file_count(int ncols);

// Writes points 1..npoints of ncols distributions as a column file set and
// prints its console lines on `out`.  `base` becomes the name of the last
// file written.  Input beyond the capacities or holding a number that is not
// finite stops the program before any file is touched; the files of a set
// are written beside their targets and replace them together, so a failed
// write leaves the previous set as it was (and stops the program).
void w_int(std::ostream& out, wrcom& wr, wrcomc& wc, int npoints, std::string& base, int ncols,
           std::span<const float> x, std::span<const float> y, std::span<const float> err,
           std::string_view xtitle, std::span<const std::string> titles, int ld);

// The same, except that the files are only written beside their targets and
// join `batch`: they replace the old files when the batch is committed,
// together with the other files of the run (an analysis run commits its
// column files and its input file together).
void w_int(std::ostream& out, wrcom& wr, wrcomc& wc, int npoints, std::string& base, int ncols,
           std::span<const float> x, std::span<const float> y, std::span<const float> err,
           std::string_view xtitle, std::span<const std::string> titles, int ld, file_set& batch);

// The same for points first..last (1-based) only.
void w_intr(std::ostream& out, wrcom& wr, wrcomc& wc, int first, int last, std::string& base,
            int ncols, std::span<const float> x, std::span<const float> y,
            std::span<const float> err, std::string_view xtitle,
            std::span<const std::string> titles, int ld);

// What r_int found.
enum r_int_status : int {
    r_int_read = 0,        // every file read
    r_int_missing = 1,     // a file could not be opened (files after it not read)
    r_int_unreadable = 2,  // a file does not hold the columns asked for (message printed)
};

// Reads the set of ncols distributions into x, y and err.  npoints becomes
// the number of points read from the last file.  A file that cannot be opened
// ends the read with status r_int_missing.  Every point line must hold the
// abscissa and the value and error of each of the file's columns, all finite;
// a file that does not (another column count, a damaged line), holds more
// points than the capacity or the caller's arrays, or whose point count
// differs from the set's earlier files ends the read with r_int_unreadable
// after a message on `out`.  A file without a "#" header line is read from
// its first line.
void r_int(std::ostream& out, wrcom& wr, wrcomc& wc, int& npoints, std::string_view base,
           int ncols, std::span<float> x, std::span<float> y, std::span<float> err, int ld,
           int& status);

// r_int for readers that want only the first ncols distributions of a set
// whose files may hold more: each point line gives its abscissa and the
// file's first m (value, error) pairs, and the rest of the line is passed
// over.
void r_int_leading(std::ostream& out, wrcom& wr, wrcomc& wc, int& npoints, std::string_view base, int ncols,
                   std::span<float> x, std::span<float> y, std::span<float> err, int ld, int& status);

// Counts the distributions of a set (not part of the colio object: it needs
// the word parser).  `base` names any file of the set; `sample` is a text
// whose last two characters before its first blank stand for the file number
// (".h01").  Prints the names it tries on `out`.
void get_nterms(std::ostream& out, std::string_view base, std::string_view sample, int& nterms);

}  // namespace suite
