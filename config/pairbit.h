// The pair bit list: one bit per atom pair of the upper triangle.  A set bit
// marks a stored pair, and the ordinal of the bit among all set bits (its
// count from 1) is the number under which the pair's energy is stored.
// Prefix counts per 32-bit word make the ordinal a constant-time lookup.
//
// Pairs (i, j), i < j, of n atoms are numbered row by row from 0:
// reference = (2n - i)(i - 1)/2 + (j - i) - 1; word = reference / 32,
// bit = reference % 32 (bit 0 the least significant).
//
// Standard library and the suite's stop type only: these routines are also
// delivered alone as the object module `pairbit` (modules/pairbit.h), on
// fixed blocks of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace suite {

// The bit words (block neighbour_list_i1), numbered from 0.
struct neighbour_list_i1 {
    std::vector<std::uint32_t> words;
};

// Per-word counts (block neighbour_list_i2), one entry more than the words.
// While pairs are set, entry w+1 counts the set bits of word w; after
// form_cummulative_sums entry w holds the set bits of words 0 .. w-1.
struct neighbour_list_i2 {
    std::vector<std::uint32_t> counts;
};

// The current pair (block neighbour_list_i4).
struct neighbour_list_i4 {
    int bit = 0;                // 0 .. 31
    std::int64_t word = 0;
    std::int64_t nwords = 0;    // word count
    std::int64_t ref = -1;      // bit reference; -1 when the last pair asked for was invalid
    int natoms = 0;             // the n the list was made for
};

struct pairbit_list {
    neighbour_list_i1 i1;
    neighbour_list_i2 i2;
    neighbour_list_i4 i4;
};

// Most atoms a list serves: every ordinal and every count fits 32 bits.
inline constexpr int pairbit_max_atoms = 92682;

// Bit words of a list for n atoms: (n(n-1)/2) / 32 + 1.
std::int64_t pairbit_word_count(int n);

// A list's words and counts seen through pointers, so that the same routines
// serve the vectors of a pairbit_list and the fixed blocks of the pairbit
// object module (modules/pairbit_module.cpp).
struct pairbit_store {
    std::uint32_t* words = nullptr;   // nwords bit words
    std::uint32_t* counts = nullptr;  // nwords + 1 counts
    std::int64_t nwords = 0;
    int natoms = 0;                   // the n the list was made for; 0: every pair invalid
};

// The reference of {i, j} (either order); -1 when the pair is invalid (see
// get_bit_ref).
std::int64_t pair_reference(const pairbit_store& s, int i, int j, int n);

// Sets the bit of a valid reference and counts it in its word.
void set_pair_bit(const pairbit_store& s, std::int64_t ref);

void form_cummulative_sums(const pairbit_store& s);

// The bit at a reference (0 or 1) and its ordinal when set, else 0; a
// reference of -1 gives 0 and ordinal 0.  Any other reference that is not a
// pair of the list (0 .. n(n-1)/2 - 1) stops the program.
int test_pair_bit(const pairbit_store& s, std::int64_t ref, std::int64_t& ordinal);

// The ordinal of the bit at a reference; 0 for a reference of -1.  Stops on
// a reference test_pair_bit refuses.
std::int64_t ibitsum(const pairbit_store& s, std::int64_t ref);

void make_neighbour_list(const pairbit_store& s, int a, int j1, int j2, int n, int& count,
                         std::vector<int>& atoms, std::vector<std::int64_t>& ordinals);

// Clears the list for n atoms: (n(n-1)/2) / 32 + 1 words.  False (and an
// empty list on which every pair is invalid) when n is below 0 or above
// pairbit_max_atoms.
bool init_pairbit_list(pairbit_list& p, int n);

// Makes {i, j} (in either order) the current pair.  Both must lie in 1 .. n,
// differ, and n must be the n of init_pairbit_list; otherwise the reference
// becomes -1 and every lookup of it gives 0.
void get_bit_ref(pairbit_list& p, int i, int j, int n);

// Sets the bit of {i, j} and counts it in its word; nothing for an invalid
// pair.  Setting a pair twice counts it twice.
void set_pairbit_list(pairbit_list& p, int i, int j, int n);

// Turns the per-word counts into the prefix sums the ordinals need.  Call
// once after the last pair is set.
void form_cummulative_sums(pairbit_list& p);

// The bit of the current pair (0 or 1); `ordinal` becomes its ordinal when
// set, else 0.  An invalid current pair gives 0 and ordinal 0.  Only the
// current reference is read; one set to neither -1 nor a pair of the list
// stops the program.
int test_pairbit_list(const pairbit_list& p, std::int64_t& ordinal);

// The ordinal of the current bit: the set bits at references up to and
// including it; 0 for an invalid current pair.  Stops on a current reference
// test_pairbit_list refuses.
std::int64_t ibitsum(const pairbit_list& p);

// Every atom j in j1 .. j2 (clipped to 1 .. n), j != a, whose pair with a is
// set, in increasing j, with its ordinal.  count, atoms and ordinals are
// replaced.  Nothing is listed when a or n is invalid.
void make_neighbour_list(const pairbit_list& p, int a, int j1, int j2, int n, int& count, std::vector<int>& atoms,
                         std::vector<std::int64_t>& ordinals);

}  // namespace suite
