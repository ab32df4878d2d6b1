// The steps that lobemap and ylmfit share around their workers: the index
// settings read on every run, the five-call gating, the coefficient list,
// the radial grid, the column labels, the hand-over to the running averages
// (coefficients files, letter h, whose first five rows of every column hold
// the coefficient's l1, l2, l, n1, n2) and the write-back of the input file.
//
// Every run counts (nsumt + 1 goes back into the input file), but only runs
// whose nsumt is a multiple of 5 look at the configuration: they fold their
// coefficients into the averages with nsumt/5 as the number of computing
// runs already folded in.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/orientational_sums.h"
#include "framework/context.h"

namespace suite {

// Integer settings of a run (block ylmfit_i) and the differ flag.
struct ylmfit_i {
    int nr = 0;
    int nsumt = 0;
    int ncoeffs = 0;
    std::vector<int> l1values, l2values, lvalues;
    int n1step = 0, n2step = 0;
    bool identical = true;  // the two molecule definitions are the same (differ flag 0)
};

// Reals of a run (block ylmfit_r): the radial step, the maximum radius, the
// grid and the coefficient arrays (column after column, leading dimension
// ylmfit_max_points).
struct ylmfit_r {
    int nr = 0;
    float rmax = 0;  // angstrom
    float rb = 0;    // the maximum radius in box units (at most 0.5)
    float delta = 0, half_delta = 0;
    std::vector<float> r, run, avg, err;
};

// The axis title and the column labels (block ylmfit_c).
struct ylmfit_c {
    std::string xtitle;
    std::vector<std::string> labels;
};

// The first steps of both drivers: the table of ln k!, the class's
// parameter table, the input file replayed, and the index settings.
struct coefficient_start {
    std::unique_ptr<lgamma_table> table;
    ylmfit_i settings;
};
coefficient_start start_coefficient_program(run_context& ctx, void (*setup_symbols)(run_context&),
                                            std::string_view who);

// Reads nr, rmax, nsumt, ncoeffs, the three index lists and the two steps.
// Values the program cannot work with stop it before anything is written:
// nr outside 6 .. 200 (rows 1 to 5 of the coefficients files hold the
// indices), rmax not above 0, a list of more than 20 values, a run count that
// cannot grow.  `who`: "lobemap" or "ylmfit".
ylmfit_i read_coefficient_settings(run_context& ctx, std::string_view who);

// The words of a parameter's value, split with the largest blank run
// `maxblank`.
std::vector<std::string> value_words(run_context& ctx, std::string_view name, int maxblank);

// An axis definition: the first two characters of its first word and the
// numbers after it (at most 20; more, or a number that does not read, stop
// the program before anything is written).
struct axis_definition {
    std::string word;
    std::vector<int> numbers;
};
axis_definition read_axis(run_context& ctx, std::string_view name, std::string_view who);

// True when the run count asks this run to compute.
bool computing_run(int nsumt);

// The coefficient list: for every l1, l2 (l2 <= l1 with identical
// definitions), l within |l1 - l2| .. l1 + l2, n1 = 0, n1step, ... <= l1 and
// n2 likewise, the combinations with l1 + l2 + l even or n1 or n2 non-zero,
// in that order, at most 1600.  Each entry is printed on `out`.
lmn build_coefficient_list(const ylmfit_i& yi, std::ostream& out);

// The label of an entry, "(l1,l2,l;n1,n2)", blank-padded to 29 characters.
std::string coefficient_label(int l1, int l2, int l, int n1, int n2);

// The program's worker: fills the first ncoeffs columns of yr.run (zeroed,
// grid in box units in yr.r) from the normalised configuration.
using coefficient_worker = std::function<void(const box_atoms& atoms, const lmn& list, ylmfit_r& yr)>;

// Gating, and in computing runs the list, the grid, the worker, the labels
// and the averages; then the write-back of nsumt + 1 and ncoeffs on every
// run.  A list cut short at 1600 entries is followed by a console line with
// the number the settings asked for and the last entry kept.
void run_coefficients(run_context& ctx, ylmfit_i& yi, std::string_view who, const coefficient_worker& worker);

// What the two workers do once their molecules are built: print the
// molecule counts and what was left out, refuse a kind that found no
// molecule, sum over pairs and normalise into yr.run.
struct worker_molecules {
    std::vector<oriented_molecule> molecules;
    int left_out = 0;  // molecules without a frame
};
void finish_coefficient_worker(std::ostream& out, std::string_view who, const lgamma_table& t, const lmn& list,
                               const cg_cache& cg, const worker_molecules& wm, bool identical, ylmfit_r& yr);

// The start of both workers: the capacity test (the counters message names
// `worker_word`), then the Clebsch-Gordan coefficients with their count.
cg_cache start_coefficient_worker(std::ostream& out, const lgamma_table& t, const lmn& list,
                                  std::string_view worker_word, std::string_view who);

}  // namespace suite
