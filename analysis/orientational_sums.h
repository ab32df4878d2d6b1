// The computing core that lobemap and ylmfit share: the coefficient index
// list, the capacities of the worker, the Clebsch-Gordan coefficients of the
// list, the local frame and Euler angles of a molecule, the sums over
// molecule pairs, and their normalisation into the coefficients
//
//   g_k(r_i) = (2 l1 + 1)(2 l2 + 1) S_k,i / (N1 N2 4pi/3 (E_i^3 - E_(i-1)^3)),
//
// with the shell edges E_i = i delta (delta the shell width), less 1 for the
// first coefficient, where S_k,i sums over the counted pairs (A, B) in shell
// i the real part of
//
//   sum over m1, m2 of <l1 m1 l2 m2 | l m> D^l1_{m1 n1}(A) D^l2_{m2 n2}(B) C^l_m(AB),
//
// D^l_{m n}(phi, theta, chi) = exp(-i m phi) d^l_{m n}(theta) exp(-i n chi),
// C^l_m = d^l_{m 0}(theta_AB) exp(i m phi_AB), z-y-z Euler angles, and A is
// molecule 1 (the centre definition), B molecule 2 (the second definition).
// With identical definitions every ordered pair of molecules counts; with
// different ones each pair of a kind-1 and a kind-2 molecule counts once,
// from the kind-1 molecule to the kind-2 molecule.
//
// Lengths are in box units (box edge 1) throughout.
#pragma once

#include <array>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ylmfit_routines.h"

namespace suite {

inline constexpr int ylmfit_max_points = 200;        // radial points (nr), the leading dimension
inline constexpr int ylmfit_max_coefficients = 1600;  // entries of the coefficient list
inline constexpr int ylmfit_max_values = 20;          // values of an index list, atom types, axis numbers
inline constexpr int ylmfit_max_molecules = 30000;
inline constexpr int ylmfit_max_cg = 380000;          // stored Clebsch-Gordan coefficients
inline constexpr int ylmfit_max_table = 1600;         // entries of a rotation or pair-direction table
inline constexpr int ylmfit_factorials = 250;         // ln k! for k = 0 .. 250

// The coefficient index list (block lmn): entry k is coefficient k.
struct lmn {
    std::vector<int> l1, n1, l2, n2, l;
    int size() const { return static_cast<int>(l.size()); }
    void add(int l1_, int l2_, int l_, int n1_, int n2_);
};

// The entry of (l, n, m) in a molecule's rotation table, counted from 1:
// blocks by l, within l by n (0 .. l), within n by m (-l .. l).
long long rotation_table_index(long long l, long long n, long long m);

// What the worker's tables need for a list: the Clebsch-Gordan coefficients
// to store, the largest rotation-table entry and the largest pair-direction
// entry (l^2 + 2l + 1).  Only the (l, n) that some coefficient uses are
// tabulated, so only they count.
struct worker_counters {
    double cg = 0;
    long long table = 0;
    long long direction = 0;
};
worker_counters count_worker_tables(const lmn& list);

// Stops the program with the counters message ("LOBEMAP" or "BANG" in it)
// when the list needs more than the worker holds, before anything is built;
// `who` ("lobemap", "ylmfit") begins the closing line.  The limits also keep
// every factorial within fctrln(250).
void check_worker_capacity(std::ostream& out, const lmn& list, std::string_view worker_word, std::string_view who);

// The Clebsch-Gordan coefficients of every entry, in the order of the pair
// sums: entry k, m1 = -l1 .. l1, m2 = max(-l2, -l - m1) .. min(l2, l - m1).
struct cg_cache {
    std::vector<float> cg;
    std::vector<int> first;     // first[k]: the entry's first coefficient; first[size] = total
    std::vector<double> sumsq;  // per entry: the sum of its squared coefficients
};
cg_cache build_cg_cache(const lgamma_table& t, const lmn& list);

// A molecule's local frame from its two directions a1 and a2 and its two
// axis words ("z", "-z", "x" or "y", compared as two blank-padded
// characters).  The first word names the local axis along a1, the second the
// axis along the part of a2 perpendicular to a1; "-z" reverses Z.
using dvec3 = std::array<double, 3>;
struct euler_angles {
    float costh = 0, phi = 0, chi = 0;  // z-y-z: local axes = Rz(phi) Ry(theta) Rz(chi) lab axes
};
struct local_axes {
    dvec3 x{}, y{}, z{};
};
enum class frame_kind {
    oriented,    // the angles describe the frame
    unoriented,  // no valid word pair, or the direction the angles need is zero: all angles 0
    undefined,   // a2 parallel to a1 (or a1 zero) where the frame needs both: no frame
};
// When the local Z lies along the lab z axis, phi is 0 and chi the rotation
// of the frame about z.
frame_kind molecule_frame(const dvec3& a1, const dvec3& a2, std::string_view first, std::string_view second,
                          euler_angles& angles, local_axes* axes = nullptr);

// A molecule as the pair sums take it: its kind (0: takes no part, 1: the
// centre definition, 2: the second), its origin (box fractions) and angles.
struct oriented_molecule {
    int kind = 0;
    float x = 0, y = 0, z = 0;
    euler_angles angles;
};

// N1 and N2: with identical definitions both the number of molecules of a
// kind other than 0, else the numbers of kind 1 and of kind 2.
struct molecule_counts {
    int n1 = 0, n2 = 0;
};
molecule_counts count_molecules(std::span<const oriented_molecule> molecules, bool identical);

// How the pair sums find the molecules within the shells of a molecule: a
// cell list, or the plain scan of every later molecule (kept for tests to
// compare against).  The sums are the same to the last bit.
enum class pair_search { cells, plain };

struct pair_sum_settings {
    int nr = 0;             // shells
    float delta = 0;        // shell width
    bool identical = true;  // the two definitions are the same
    int threads = 0;        // 0: as many as the work pays for, at most OpenMP's default
    pair_search search = pair_search::cells;
};

// The sums S_k,i before normalisation, in double precision.
struct pair_sums {
    int nr = 0, ncoeffs = 0;
    std::vector<double> s;     // shell i (from 0) of entry k at s[i * ncoeffs + k]
    long long terms = 0;       // pair terms added (a pair of identical molecules adds two)
    long long coincident = 0;  // pairs left out: their origins coincide, so they have no direction
};

// The pair sums.  Molecules are numbered by their place in `molecules` (from
// 1); with `progress` the first line of the pair loop and the number of
// every molecule whose row of pairs is done are printed on it.  The result
// does not depend on the number of threads.
pair_sums orientational_pair_sums(const lgamma_table& t, const lmn& list, const cg_cache& cg,
                                  std::span<const oriented_molecule> molecules, const pair_sum_settings& settings,
                                  std::ostream* progress = nullptr);

// The work of the pair sums, which sets the number of threads: the pairs
// within the shells (from the share of the box the shells cover) by the
// Clebsch-Gordan terms and table products of a pair.
double pair_sum_work(const lmn& list, const cg_cache& cg, std::span<const oriented_molecule> molecules,
                     const pair_sum_settings& settings);

// The same sums by the plain loop over pairs and Clebsch-Gordan terms, one
// cosine per term, with the tables of every molecule indexed as the rotation
// tables are; kept for tests and benchmarks to compare against.
pair_sums orientational_pair_sums_reference(const lgamma_table& t, const lmn& list, const cg_cache& cg,
                                            std::span<const oriented_molecule> molecules,
                                            const pair_sum_settings& settings);

// Prints the closing lines of the worker (pair terms and counts, every
// entry with its sum of squared Clebsch-Gordan coefficients, N1 N2) and
// writes g_k(r_i) into run (entry k at run[k * ld + i]).  delta is the shell
// width in box units (shell i from i*delta to (i+1)*delta); N1 N2 must be
// above 0.
void normalise_pair_sums(std::ostream& out, const lmn& list, const cg_cache& cg, const pair_sums& sums,
                         molecule_counts counts, float delta, std::span<float> run, int ld);

}  // namespace suite
