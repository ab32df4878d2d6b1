// Running averages of distributions over repeated runs, kept in column file
// sets named after the input file and a class letter (g partials, n clusters,
// c triangles and twistdist, h lobemap and ylmfit).
//
// The run count nsumt carries the number of configurations already folded in:
//   below 0   no accumulation: the averages are this run's values, errors 0;
//             the count stays;
//   0         a new average: this run's values, errors 0; the count becomes 1;
//   n >= 1    the previous averages are read and this run is folded in with
//             weight 1/(n+1); the count becomes n+1.
//
// An accumulation built over many runs is never reset behind the user's back:
//   - a previous set none of whose files exists starts afresh (count -1 for
//     this run) with a message saying so;
//   - a previous set that exists only in part, cannot be read, or holds
//     another number of distributions than this run stops the program before
//     any file is written (the message tells how to start afresh);
//   - a value of this run that is not a finite number stops the program
//     before any file is read or written, naming its column.
// Arrays are as for the column files: column after column, leading dimension ld.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "framework/colio.h"

namespace suite {

// Sets a(1..n, 1..m) to 0.
void initgofz(int n, int m, std::span<float> a, int ld);

// Folds this run's values `cur` into the set named after the input file's
// full name (up to and including its last dot) and `letter`, updates nsumt,
// and writes averages and errors with w_int.  On return x, avg and err hold
// what was written.
void outgofz(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
             int npoints, int ncols, int& nsumt, std::span<float> x, std::span<const float> cur,
             std::span<float> avg, std::span<float> err, std::string_view xtitle,
             std::span<const std::string> titles, int ld);

// The same, with the column files only prepared into `batch` (see w_int):
// the run commits them together with its input file, so that averages and
// run count are never out of step.
void outgofz(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
             int npoints, int ncols, int& nsumt, std::span<float> x, std::span<const float> cur,
             std::span<float> avg, std::span<float> err, std::string_view xtitle,
             std::span<const std::string> titles, int ld, file_set& batch);

// The five indices of every coefficient column of lobemap and ylmfit.
struct coefficient_indices {
    std::span<const int> l1, l2, l, n1, n2;
};

// outgofz for the coefficients files: after each column is folded, its
// average rows 1 to 5 get l1, l2, l, n1 and n2 of that column as reals.
void outgofz_ylmfit(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
                    int npoints, int ncols, int& nsumt, std::span<float> x,
                    std::span<const float> cur, std::span<float> avg, std::span<float> err,
                    std::string_view xtitle, std::span<const std::string> titles, int ld,
                    const coefficient_indices& indices);
void outgofz_ylmfit(std::ostream& out, wrcom& wr, wrcomc& wc, std::string_view name, char letter,
                    int npoints, int ncols, int& nsumt, std::span<float> x,
                    std::span<const float> cur, std::span<float> avg, std::span<float> err,
                    std::string_view xtitle, std::span<const std::string> titles, int ld,
                    const coefficient_indices& indices, file_set& batch);

}  // namespace suite
