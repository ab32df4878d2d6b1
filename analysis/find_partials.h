// The work of partials on one configuration: the type-pair list, the r grid,
// the histograms of intermolecular site-site distances normalised to g(r),
// and the column titles, ready for the running averages (outgofz, letter g).
//
// A run is: partials_pairs, partials_grid, find_partials, partials_titles,
// then outgofz with ld = partials_max_points.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"

namespace suite {

inline constexpr int partials_max_points = 1000;  // r values (nz)
inline constexpr int partials_max_pairs = 820;    // type pairs (ndist)

// Integer settings: r values, run count, and the type pairs (types 1-based).
struct partials_i {
    int nz = 0;
    int nsumt = -1;
    int ndist = 0;
    std::vector<int> type1, type2;
};

// Bin width in box units, bin centres r in ångström, and the histograms,
// averages and errors of every pair, column after column with leading
// dimension partials_max_points (allocated for ndist pairs by partials_grid).
struct partials_r {
    float dr = 0.0f;
    std::vector<float> r, hist, avg, err;
};

// The abscissa title, the column titles and the two labels of every pair.
struct partials_c {
    std::string xtitle;
    std::vector<std::string> titles;
    std::vector<std::string> label1, label2;
};

// Every type i and every type j from i on, in this order, up to 820 pairs,
// with the labels of the types (labels[k] of type k+1).
void partials_pairs(partials_i& pi, partials_c& pc, int ntypes, std::span<const std::string> labels);

// dr = 0.5/nz and the bin centres r(k) = (k dr - dr/2) box; sizes the arrays
// for ndist pairs and clears the histograms.  Stops the program when nz is
// not within 1 to 1000 (nothing has been written then).
void partials_grid(const partials_i& pi, partials_r& pr, float box);

// Histograms every intermolecular atom pair per type pair, prints the atom
// counts and density of each pair, and divides the bins by the ideal-gas
// count of their shells.  `threads`: 0 for as many as the work pays for.
// Stops the program on a box edge that is not positive or an atom type out
// of range (atoms_in_box_units has checked the rest).
void find_partials(std::ostream& out, const partials_i& pi, partials_r& pr, const box_atoms& atoms,
                   int threads = 0);

// The abscissa title "r" and the column titles: three blanks, label 1 up to
// its first blank, "-", label 2 up to its first blank.
void partials_titles(const partials_i& pi, partials_c& pc);

}  // namespace suite
