// Intramolecular and intermolecular pair energies of the Monte Carlo sweep,
// and the energy store that keeps one energy for every atom pair that
// matters (bonded, restrained, or closer than the cut-off).
//
// The store numbers its energies by the ordinals of the pair bit list
// (config/pairbit.h): pairs are set in increasing (i, j) order while their
// energies are stored one after another.  A trial move recomputes only the
// moved atoms' stored pairs, queues the new values, and commits them when
// the move is accepted.  When every intermolecular table is zero only the
// pairs within molecules are stored, numbered the same way, and no bit list
// is made.
//
// Everything works in box units with the intramolecular length equal to the
// box edge (size factor 1): positions, distances and the grid in box units,
// bond-force factors multiplied by the box edge (normalise_coordinates).
//
// Pair energies: a bonded or restrained pair (either atom's partner list
// names the other, target distance d) has C (r - d)^2 / d with C the pair's
// bond-force factor; any other pair of one molecule has the tabulated
// intramolecular value (0 for charge-only sites); a pair of two molecules has
// the two tabulated intermolecular values at the minimum-image distance.  A
// distance past the last tabulated point gives 0.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "config/configuration.h"
#include "config/pairbit.h"

namespace suite {

inline constexpr int max_grid_points = 3000;
inline constexpr int max_stored_energies = 15000000;
inline constexpr int max_queued_energies = 200000;

// The radial grid (the grid members of blocks dista and idista): point k
// (from 1) lies at r = (k - 1) dr angstrom.
struct radial_grid {
    std::vector<float> r;     // angstrom (1-based, entry 0 unused)
    std::vector<float> rbox;  // the same in box units: r / box edge
    float dr = 0;             // spacing, angstrom
    int npoints = 0;          // grid points
    int nlast = 0;            // last tabulated point
    int rmin_index = 0;       // last point with r <= the inner taper radius
    int cutoff_index = 0;     // last point with r <= the outer taper radius
};

// The energy tables (block potential_r) and the stored and queued energies.
// Tables hold npoints values per type pair, allocated for the configuration's
// pairs only; slopes are per box unit.
struct potential_r {
    int npoints = 0;                    // points per pair in each table
    std::vector<float> inter_a, inter_b;  // intermolecular value and slope
    std::vector<float> inter_c, inter_d;  // second intermolecular value and slope
    std::vector<float> intra_v, intra_s;  // intramolecular value and slope
    std::vector<float> cos_taper;       // per point (1-based, entry 0 unused)
    std::vector<float> poly_taper;
    std::vector<float> stored;          // stored energies by reference (1-based)
    std::vector<float> queued_energy;   // the current trial's new energies
};

// Counts of the store (block potential_i).
struct potential_i {
    int nstored = 0;
    std::vector<int> refcount;          // per atom: stored pairs it belongs to
    std::vector<int> queued_ref;        // reference of each queued energy
    // Per atom j, its stored partners a < j in increasing order with their
    // references: lower_atom[lower_start[j] .. lower_start[j+1]-1].  Down a
    // column of the bit list every pair lies in another word, so the lower
    // partners of a moved atom are kept here; its higher partners lie along
    // one row and are read from the bit list a word at a time.
    std::vector<int> lower_start, lower_atom, lower_ref;
    // A store of the pairs within molecules only (see molshakec1) has no bit
    // list: the higher partners of atom a in increasing order are
    // upper_atom[upper_start[a] .. upper_start[a+1]-1], and entry k has the
    // reference k + 1 (the pairs are stored in increasing (a, j) order).
    bool intra_only = false;
    std::vector<int> upper_start, upper_atom;
};

// Scratch of one move (blocks en_atom_i, en_atom_r): the stored partners of
// the moved atom and their references.  No molecule centre is cached: a
// centre is read where it is needed, so no move can leave a stale one.
struct en_atom_i {
    int nlisted = 0;
    std::vector<int> listed;
    std::vector<std::int64_t> listed_ref;
};

// The Monte Carlo energy state a program owns next to its configuration.
struct energy_engine {
    radial_grid grid;
    pairbit_list bits;
    potential_r pr;
    potential_i pi;
    en_atom_i scratch;
    // Store every pair that qualifies even when the intermolecular tables
    // are all zero, for comparing the full store with the store of pairs
    // within molecules.
    bool store_all_pairs = false;
    // Positions saved before a molecule or group rotation, as many as it
    // moves (a molecule may hold more atoms than a group).
    std::vector<float> saved_x, saved_y, saved_z;

    // Element of a table for type pair p and grid point k (both from 1).
    std::size_t at(int p, int k) const {
        return static_cast<std::size_t>(p - 1) * static_cast<std::size_t>(pr.npoints) + static_cast<std::size_t>(k - 1);
    }
};

// Cosine taper: 1 up to r1, 0 from r2, (1 + cos(pi (r - r1)/(r2 - r1)))/2 between.
float truncate(float r, float r1, float r2);
// Polynomial taper: (1 - x)^4 (1 + 1.6x + 0.4x^2) with x = r/rc; 0 from rc.
float truncatec(float r, float rc);

// The radial grid of `npoints` points (at most max_grid_points) spaced `dr`
// angstrom, tabulated up to point `nlast`; the rmin index and the cut-off
// index are the last points within r1 and r2 (box units from the
// configuration's box edge).  Fills the grid and the tapers, and sizes every
// table to zeros for the configuration's type pairs.
void init_radial_grid(const configuration& cfg, energy_engine& e, int npoints, int nlast, float dr, float r1, float r2);

// Builds the store for the whole configuration; the energy sums divided by
// the molecule count go to `inter` and `intra`.  Returns 0, or 1 when the
// store is full (the message is printed on `out`).
//
// A pair of two molecules has the energy 0 when every intermolecular table
// is zero (as molshake's are), so then only the pairs within molecules are
// stored, and no pair bit list is made: every energy, change and sum comes
// out the same bit for bit as with the full store, which holds all pairs
// within the cut-off.  Otherwise (or with store_all_pairs) every qualifying
// pair is stored and marked in the pair bit list, the pairs found through a
// cell list; `molshakec1_plain` is the loop over all pairs that this full
// store must agree with bit for bit.
int molshakec1(configuration& cfg, energy_engine& e, float& inter, float& intra, std::ostream& out);
int molshakec1_plain(configuration& cfg, energy_engine& e, float& inter, float& intra, std::ostream& out);

// Whether every value and slope of the intermolecular tables is zero.
bool intermolecular_tables_zero(const potential_r& pr);

// The stored partners j of atom a with j1 <= j <= j2 (j != a), in increasing
// order with their references: the same list as make_neighbour_list.
void stored_partners(const energy_engine& e, int a, int j1, int j2, int n, int& count, std::vector<int>& atoms,
                     std::vector<std::int64_t>& refs);

// A move's changes: for every stored pair of atom a (of molecule m), the new
// energy, its change against the stored one added to `inter` or `intra`, and
// the new energy queued.  A queue longer than max_queued_energies stops the
// program.  en_change_intra takes the pairs inside molecule m only, always
// with the intramolecular energy.
void en_change(configuration& cfg, energy_engine& e, int a, int m, float& inter, float& intra);
void en_change_intra(configuration& cfg, energy_engine& e, int a, int m, float& intra);

// The energy of the pair (a, j), added to `intra` when the molecules ma and
// mj agree, else to `inter`.
float en_atom_pair(const configuration& cfg, const energy_engine& e, int a, int j, int ma, int mj, float& inter,
                   float& intra);
float en_atom_intra(const configuration& cfg, const energy_engine& e, int a, int j);
float en_atom_inter(const configuration& cfg, const energy_engine& e, int a, int j);

// Whether a and j are partners in either atom's list; `d` becomes the target
// distance (from the list of the lower-numbered atom when both name it).
bool bonded_pair(const configuration& cfg, int a, int j, float& d);

// Empties the queue (the move routines do so before they compute a move).
void clear_queue(energy_engine& e);
// Commits the queue.  An entry whose reference lies outside the store is
// reported on `out` and dropped.
void save_energies(energy_engine& e, std::ostream& out);

}  // namespace suite
