// Histogram of intermolecular atom-pair distances per pair of atom types: the
// hot loop of partials.
//
// Positions are in box units (a cubic box of edge 1).  For every pair of atoms
// in different molecules the difference of positions is brought to its
// minimum image (each component less its nearest integer) and its length d
// taken, all in single precision: d = sqrt((dx*dx + dy*dy) + dz*dz).  The pair
// falls in bin int(d / dr) (0-based) when that is below nz.
//
// Type pairs are numbered in list order: (0,0), (0,1), ..., (0,n-1), (1,1),
// ..., (n-1,n-1).  A pair of atoms of types a < b is counted once under
// (a,b); a pair of atoms of one type is counted twice, as partials counts
// every ordered pair of a type with itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace suite {

struct pair_atoms {
    std::span<const float> x, y, z;   // positions, box units
    std::span<const int> type;        // type of each atom, 0 .. ntypes-1
    std::span<const int> molecule;    // molecule of each atom (any numbering)
    int ntypes = 0;
};

// Number of type pairs of n types, and the list index of types a and b.
inline int type_pair_count(int ntypes) { return ntypes * (ntypes + 1) / 2; }
inline int type_pair_index(int a, int b, int ntypes) {
    if (a > b) {
        const int t = a;
        a = b;
        b = t;
    }
    return a * ntypes - a * (a - 1) / 2 + (b - a);
}

// Largest number of atoms the histograms take (per-thread counts are 32-bit).
inline constexpr int pair_histogram_max_atoms = 92681;

// Counts of every type pair and bin, counts[p * nz + bin].  The work is shared
// by `threads` threads (0: as many as the work pays for, at most OpenMP's
// default); the counts are the same for any number of threads.  Throws std::invalid_argument for input that
// breaks the rules above (sizes, types out of range, positions that are not
// finite, nz < 1, dr not positive, too many atoms).
std::vector<std::int64_t> pair_histogram(const pair_atoms& atoms, int nz, float dr, int threads = 0);

// The same counts by the plain loop over type pairs and atoms, kept for tests
// to compare the fast loop against.
std::vector<std::int64_t> pair_histogram_reference(const pair_atoms& atoms, int nz, float dr);

}  // namespace suite
