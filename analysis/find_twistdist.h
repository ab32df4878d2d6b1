// The work of twistdist on one configuration: distributions of the torsion
// angle inside molecules of one type, about the axis through two of their
// atoms, between two arms each pointing from an axis atom to the midpoint of
// two atoms; ready for the running averages (outgofz, letter c).
//
// Atom numbers count within the molecule from 1 (its first atom).  A
// molecule whose angle is undefined (axis atoms on one another, an arm of
// zero length or along the axis) is left out and counted apart.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"

namespace suite {

inline constexpr int twistdist_max_bins = 200;       // angle bins (nsize)
inline constexpr int twistdist_max_definitions = 30;  // distributions (ndist)

// One distribution: the molecule type (the atom type of the molecules'
// first atom), the two axis atoms (ltyp1, ltyp2) and the two atoms of each
// arm (ltyp3 from axis atom 1, ltyp4 from axis atom 2).
struct twist_definition {
    int moltype = 0;
    int axis1 = 0, axis2 = 0;
    int arm1[2] = {0, 0};
    int arm2[2] = {0, 0};
};

// Integer settings: angle bins, run count, distributions.
struct twistdist_i {
    int nsize = 0;
    int nsumt = -1;
    int ndist = 0;
    std::vector<twist_definition> defs;
};

// The bin width in degrees (360/nsize), the bin centres from -180 +
// dtheta/2 to 180 - dtheta/2, and the histograms, averages and errors of
// every distribution, column after column with leading dimension
// twistdist_max_bins.
struct twistdist_r {
    float dtheta = 0;
    std::vector<float> phi, hist, avg, err;
};

// The abscissa title, the column titles, and per distribution the molecule
// label and the labels of the two axis atoms.
struct twistdist_c {
    std::string xtitle;
    std::vector<std::string> titles;
    std::vector<std::string> label, axis1, axis2;
};

// The first molecule whose first atom has the given type; -1 when none.
int first_molecule_of_type(const box_atoms& atoms, int moltype);

// Sizes the arrays for ndist distributions and nsize bins and clears the
// histograms.
void twistdist_grid(const twistdist_i& ti, twistdist_r& tr);

// Adds every molecule of each distribution's type to its histogram, divides
// each histogram by the mean of its bins (when that is not 0), and prints
// the number of molecules found and, when any were left out, how many.
// Stops the program before anything is written when an atom number of a
// distribution lies beyond the atoms of a molecule of its type.
void find_twistdist(std::ostream& out, const twistdist_i& ti, twistdist_r& tr, const box_atoms& atoms);

}  // namespace suite
