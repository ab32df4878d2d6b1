// The work of triangles on one configuration: distributions of the angle at
// atom 2 between the directions to atom 1 and atom 3, ready for the running
// averages (outgofz, letter c).
//
// Atoms 1 and 2 lie within a distance window of each other, in the same or
// different molecules.  Atom 3 is, with ltype 1, any atom of type 3 within a
// second window of atom 2; with any other ltype, the mean position of atom
// 2's partners of type 3.  A triple whose angle is undefined (atom 1 or atom
// 3 on atom 2) is left out and counted apart.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"

namespace suite {

inline constexpr int triangles_max_bins = 200;       // angle bins (nsize)
inline constexpr int triangles_max_definitions = 30;  // distributions (ndist)

// One distribution: the three atom types, the form of atom 3, and the two
// distance windows in box units.
struct triangle_definition {
    int type1 = 0, type2 = 0, type3 = 0;
    int ltype = 1;
    float rmin12 = 0, rmax12 = 0, rmin23 = 0, rmax23 = 0;
};

// Integer settings: angle bins, run count, distributions.
struct triangles_i {
    int nsize = 0;
    int nsumt = -1;
    int ndist = 0;
    std::vector<triangle_definition> defs;
};

// The bin width in degrees, the bin centres, and the histograms, averages
// and errors of every distribution, column after column with leading
// dimension triangles_max_bins.
struct triangles_r {
    float dtheta = 0;
    std::vector<float> theta, hist, avg, err;
};

// The abscissa title, the column titles and the three labels of every
// distribution.
struct triangles_c {
    std::string xtitle;
    std::vector<std::string> titles;
    std::vector<std::string> label1, label2, label3;
};

// Counts of one distribution: triples per angle bin (bins[b], 0-based), and
// the triples left out because their angle is undefined.
struct triangle_counts {
    std::vector<std::int64_t> bins;
    std::int64_t skipped = 0;
};

// The counts of one distribution over nsize bins of 180/nsize degrees.  The
// fast count finds atoms 1 and 3 around each atom 2 with cell lists; the
// reference loops over all atoms 1, 2 and 3.  Both give the same counts.
triangle_counts count_triangles(const box_atoms& atoms, const triangle_definition& def, int nsize);
triangle_counts count_triangles_reference(const box_atoms& atoms, const triangle_definition& def, int nsize);

// dtheta = 180/nsize and the bin centres k dtheta - dtheta/2; sizes the
// arrays for ndist distributions and clears the histograms.
void triangles_grid(const triangles_i& ti, triangles_r& tr);

// Counts every distribution and normalises it: each bin divided by the sine
// of its centre angle, then, when their sum S is above 0, by dtheta S, so
// that the distribution integrates to 1 over degrees.  Prints how many
// triples of a distribution were left out, when any were.
void find_triangles(std::ostream& out, const triangles_i& ti, triangles_r& tr, const box_atoms& atoms);

// The abscissa title "theta[deg.]" and the column titles: three blanks,
// label 1, "-", label 2, "-", label 3 (each up to its first blank).
void triangles_titles(const triangles_i& ti, triangles_c& tc);

}  // namespace suite
