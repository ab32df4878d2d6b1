// The work of clusters on one configuration: clusters of molecules joined by
// intermolecular bonds (an atom pair of two given types within a distance
// window), their size distribution and the fraction of molecules in
// percolating clusters, ready for the running averages (outgofz, letter n).
//
// A cluster is a connected component of the bond graph of the molecules
// that take part (those with at least one candidate atom pair, whatever its
// distance).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"

namespace suite {

inline constexpr int clusters_max_sizes = 1000;      // size bins (nsize)
inline constexpr int clusters_max_definitions = 30;  // cluster definitions (ndist)

// Integer settings: size bins, run count, and per definition the two atom
// types of a bond (0 for a label that names no type).
struct clusters_i {
    int nsize = 0;
    int nsumt = -1;
    int ndist = 0;
    std::vector<int> type1, type2;
};

// Per definition the bond window in angstrom; the abscissa 0 .. nsize-1 and
// the histograms, averages and errors of every definition, column after
// column with leading dimension clusters_max_sizes; per definition the
// fraction of molecules in clusters of two or more (from the averages).
struct clusters_r {
    std::vector<float> rmin, rmax;
    std::vector<float> x, hist, avg, err;
    std::vector<float> fraction;
};

// The abscissa title, the column titles and the two labels of every
// definition.
struct clusters_c {
    std::string xtitle;
    std::vector<std::string> titles;
    std::vector<std::string> label1, label2;
};

// Calls bond(a1, a2) once for every intermolecular atom pair whose types are
// (t1, t2) in either order and whose minimum-image distance times the box
// edge lies within rmin to rmax (both included).  Atoms are numbered from 0.
// The fast search uses a cell list; the reference loops over all pairs of
// molecules and their atoms.  Both find the same pairs, in any order.
using bond_visitor = std::function<void(int a1, int a2)>;
void for_each_bond(const box_atoms& atoms, int t1, int t2, float rmin, float rmax, const bond_visitor& bond);
void for_each_bond_reference(const box_atoms& atoms, int t1, int t2, float rmin, float rmax,
                             const bond_visitor& bond);

// Sizes the arrays for ndist definitions and nsize bins (abscissa 0 ..
// nsize-1, histograms cleared).
void clusters_grid(const clusters_i& ci, clusters_r& cr);

// Finds the clusters of every definition, prints their count, mean size and
// percolating fraction, and fills the histograms: bin 1 (abscissa 0) the
// fraction of molecules in percolating clusters, bin b >= 2 the share of
// clusters of b-1 molecules, the last bin all larger clusters too.
void find_clusters(std::ostream& out, const clusters_i& ci, clusters_r& cr, const box_atoms& atoms);

// The abscissa title "Cluster_size" and the column titles: three blanks,
// label 1, "-", label 2 (each up to its first blank).
void clusters_titles(const clusters_i& ci, clusters_c& cc);

// The fraction of molecules in clusters of two or more of every definition,
// from the abscissa and the averages: the sum of x a over the bins with x
// above 1 divided by the sum of x a over all bins; 0 when that sum is 0 (no
// clusters).
void clusters_fractions(const clusters_i& ci, clusters_r& cr);

}  // namespace suite
