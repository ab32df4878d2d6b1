// The steps every analysis program shares around its worker: find and replay
// the input file, read settings from the parameter values, and write the
// input file back with the updated values.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "framework/context.h"
#include "framework/input_files.h"

namespace suite {

// Finds, opens and replays the input file of the class whose table is
// defined.  When the run must end without output (no name, a missing or
// empty file, a line whose value is refused, or a last line that was not
// recognised) the program stops with an error status; the messages have
// been printed.  A refused value ends the reading at its line, so no later
// line reports on a value that was never taken.  `letter` is the class
// letter of the result files, whose names must fit as well.
void open_and_read_input(run_context& ctx, char letter);

// The value text of a parameter (trailing blanks dropped).
const std::string& value_text(run_context& ctx, std::string_view name, int row = 1);

// The value of a header parameter read as one integer or real (free format).
// A value that does not read stops the program before anything is written.
int integer_value(run_context& ctx, std::string_view name, int row = 1);
float real_value(run_context& ctx, std::string_view name, int row = 1);

// The value of a parameter read as an integer that must lie within lo..hi;
// any other value stops the program with a message naming the limits before
// anything is written.  `who` is the program's word ("clusters").
int bounded_integer_value(run_context& ctx, std::string_view name, int lo, int hi, std::string_view who,
                          int row = 1);

// The first n integers of a value (free format, e.g. "3 3"); a value that
// holds fewer stops the program before anything is written.
std::vector<int> integer_values(run_context& ctx, std::string_view name, int n, int row = 1);

// The rows of the class's table, at most `capacity`.  More rows stop the
// program before anything is written: the rows beyond the capacity would be
// written back under a row count that drops them, and the next run would
// read the last of them over the last row kept.
int table_rows(run_context& ctx, int capacity, std::string_view who);

// The settings that clusters, triangles and twistdist read first: the
// number of bins `nsize` (1 to max_bins), the run count `nsumt` and the
// number of distributions, the table's rows (at most max_rows).  Values out
// of range stop the program before anything is written.
struct distribution_settings {
    int nsize = 0;
    int nsumt = -1;
    int ndist = 0;
};
distribution_settings read_distribution_settings(run_context& ctx, int max_bins, int max_rows, std::string_view who);

// Folds this run's distributions into the running averages named after the
// input file and `letter` (outgofz; nsumt is updated), then puts the new run
// count and the number of distributions into the values of nsumt and ndist
// for the rewrite of the input file.  The column files are only prepared
// (ctx.pending_files): rewrite_input_file puts them in place together with
// the input file, so the averages never hold more runs than nsumt says.
void fold_into_averages(run_context& ctx, char letter, int npoints, int ncols, int& nsumt, std::span<float> x,
                        std::span<const float> cur, std::span<float> avg, std::span<float> err,
                        std::string_view xtitle, std::span<const std::string> titles, int ld);

// The atom type whose label equals `label` exactly (trailing blanks aside);
// 0 when no type has it.
int type_with_label(const configuration& cfg, std::string_view label);

// A label or other text up to its first blank (the whole text without one).
std::string up_to_blank(std::string_view s);

// The atoms and molecules of the loaded configuration as the analysis
// workers take them, after normalise_coordinates: atoms and molecules are
// numbered from 0 here, types from 1 as in the configuration.
struct box_atoms {
    int ntypes = 0;
    float box = 0.0f;                // box edge, angstrom
    std::vector<int> type;           // per atom: its type, 1..ntypes
    std::vector<int> molecule;       // per atom: its molecule, 0..nmol-1
    std::vector<float> ox, oy, oz;   // per atom: offset from its molecule centre
    std::vector<float> x, y, z;      // per atom: centre + offset (box units)
    std::vector<float> cx, cy, cz;   // per molecule: centre (box units)
    std::vector<int> first, count;   // per molecule: first atom and atom count
    std::vector<int> partner_start;  // partners of atom i: partner[partner_start[i] .. partner_start[i+1]-1]
    std::vector<int> partner;

    int natoms() const { return static_cast<int>(type.size()); }
    int nmol() const { return static_cast<int>(cx.size()); }
};

// Takes the atoms of a normalised configuration.  Stops the program, naming
// `who`, when the configuration cannot be measured: no atoms or a box edge
// that is not a positive length (no configuration was loaded), a position
// that is not a finite number, or atoms, molecules or partners out of range.
box_atoms atoms_in_box_units(const configuration& cfg, std::string_view who);

// Sets a parameter's value text (e.g. free_line(n)).
void set_value(run_context& ctx, std::string_view name, const std::string& text, int row = 1);

// Rewrites the input file; `appended` goes after its final "q".  The files
// the run has prepared (the column files of fold_into_averages) are put in
// place with it, all or none.  The program stops with an error status when
// a file could not be written (the user has been told which and why; no
// file has changed).
void rewrite_input_file(run_context& ctx, const std::string& appended = {});

}  // namespace suite
