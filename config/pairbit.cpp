#include "config/pairbit.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "framework/stop.h"

namespace suite {

namespace {

// Reference of the pair (i, j), 1 <= i < j <= n.
std::int64_t pair_ref(std::int64_t i, std::int64_t j, std::int64_t n) {
    return (2 * n - i) * (i - 1) / 2 + (j - i) - 1;
}

// Bits 0 .. b of a word.
std::uint32_t up_to(int b) { return b >= 31 ? ~0u : (2u << b) - 1u; }

bool valid_atom(const pairbit_store& s, int i, int n) { return n == s.natoms && i >= 1 && i <= n; }

// Ordinal of a set bit b of word w, once the prefix sums are formed.
std::int64_t ordinal_of(const pairbit_store& s, std::int64_t w, int b) {
    const std::uint32_t word = s.words[w];
    // Count from whichever end of the word is nearer.
    if (b <= 15) return static_cast<std::int64_t>(s.counts[w]) + std::popcount(word & up_to(b));
    return static_cast<std::int64_t>(s.counts[w + 1]) - std::popcount(word & ~up_to(b));
}

bool bit_set(const pairbit_store& s, std::int64_t ref) { return (s.words[ref >> 5] >> (ref & 31)) & 1u; }

// Whether a current reference names a pair: false for -1 (no valid pair);
// any other reference that is not a pair of the list stops `who`, for the
// reference may have been set by the caller rather than by get_bit_ref.
bool current_pair(const pairbit_store& s, std::int64_t ref, const char* who) {
    const std::int64_t pairs = static_cast<std::int64_t>(s.natoms) * (s.natoms - 1) / 2;
    if (ref >= 0 && ref < pairs) return true;
    if (ref == -1) return false;
    // Formatted with snprintf: std::to_string brings the C++ library's digit
    // table, a unique symbol that the object module cannot carry beside
    // another copy of it.
    char text[200];
    if (pairs > 0)
        std::snprintf(text, sizeof text, "its pairs have references 0 to %lld", static_cast<long long>(pairs - 1));
    else
        std::snprintf(text, sizeof text, "it holds no pair");
    char message[300];
    std::snprintf(message, sizeof message,
                  "%s> The current pair reference %lld lies outside the list: %s (-1 marks an invalid pair)", who,
                  static_cast<long long>(ref), text);
    stop_program(message);
}

// The store of a list.  Only the routines that change the list are given a
// list they may change.
pairbit_store store_of(pairbit_list& p) {
    return {p.i1.words.data(), p.i2.counts.data(), p.i4.nwords, p.i4.natoms};
}
pairbit_store store_of(const pairbit_list& p) { return store_of(const_cast<pairbit_list&>(p)); }

}  // namespace

std::int64_t pairbit_word_count(int n) { return static_cast<std::int64_t>(n) * (n - 1) / 2 / 32 + 1; }

std::int64_t pair_reference(const pairbit_store& s, int i, int j, int n) {
    if (i == j || !valid_atom(s, i, n) || !valid_atom(s, j, n)) return -1;
    return pair_ref(std::min(i, j), std::max(i, j), n);
}

void set_pair_bit(const pairbit_store& s, std::int64_t ref) {
    s.words[ref >> 5] |= 1u << (ref & 31);
    ++s.counts[(ref >> 5) + 1];
}

void form_cummulative_sums(const pairbit_store& s) {
    for (std::int64_t w = 1; w <= s.nwords; ++w) s.counts[w] += s.counts[w - 1];
}

int test_pair_bit(const pairbit_store& s, std::int64_t ref, std::int64_t& ordinal) {
    ordinal = 0;
    if (!current_pair(s, ref, "test_pairbit_list") || !bit_set(s, ref)) return 0;
    ordinal = ordinal_of(s, ref >> 5, static_cast<int>(ref & 31));
    return 1;
}

std::int64_t ibitsum(const pairbit_store& s, std::int64_t ref) {
    if (!current_pair(s, ref, "ibitsum")) return 0;
    return ordinal_of(s, ref >> 5, static_cast<int>(ref & 31));
}

void make_neighbour_list(const pairbit_store& s, int a, int j1, int j2, int n, int& count,
                         std::vector<int>& atoms, std::vector<std::int64_t>& ordinals) {
    count = 0;
    atoms.clear();
    ordinals.clear();
    if (!valid_atom(s, a, n)) return;
    j1 = std::max(j1, 1);
    j2 = std::min(j2, n);
    const std::int64_t nn = n;

    // Below a: down column a, the reference grows by n - (j+1) from j to j+1.
    const int col_end = std::min(j2, a - 1);
    if (j1 <= col_end) {
        std::int64_t ref = pair_ref(j1, a, nn);
        for (int j = j1;; ++j) {
            if (bit_set(s, ref)) {
                atoms.push_back(j);
                ordinals.push_back(ordinal_of(s, ref >> 5, static_cast<int>(ref & 31)));
            }
            if (j == col_end) break;
            ref += nn - (j + 1);
        }
    }

    // Above a: along row a the references are consecutive, so whole words
    // are taken at a time and only their set bits visited.
    const int row_start = std::max(j1, a + 1);
    if (row_start <= j2) {
        const std::int64_t first = pair_ref(a, row_start, nn);
        const std::int64_t last = pair_ref(a, j2, nn);
        for (std::int64_t w = first >> 5; w <= last >> 5; ++w) {
            std::uint32_t word = s.words[w];
            if (w == first >> 5) word &= ~0u << (first & 31);
            if (w == last >> 5) word &= up_to(static_cast<int>(last & 31));
            while (word != 0) {
                const int b = std::countr_zero(word);
                word &= word - 1;
                const std::int64_t ref = (w << 5) + b;
                atoms.push_back(row_start + static_cast<int>(ref - first));
                ordinals.push_back(ordinal_of(s, w, b));
            }
        }
    }
    count = static_cast<int>(atoms.size());
}

bool init_pairbit_list(pairbit_list& p, int n) {
    p.i4 = neighbour_list_i4{};
    if (n < 0 || n > pairbit_max_atoms) {
        p.i1.words.clear();
        p.i2.counts.clear();
        return false;
    }
    p.i4.nwords = pairbit_word_count(n);
    p.i4.natoms = n;
    p.i1.words.assign(static_cast<std::size_t>(p.i4.nwords), 0u);
    p.i2.counts.assign(static_cast<std::size_t>(p.i4.nwords) + 1, 0u);
    return true;
}

void get_bit_ref(pairbit_list& p, int i, int j, int n) {
    p.i4.ref = pair_reference(store_of(p), i, j, n);
    if (p.i4.ref < 0) return;
    p.i4.word = p.i4.ref >> 5;
    p.i4.bit = static_cast<int>(p.i4.ref & 31);
}

void set_pairbit_list(pairbit_list& p, int i, int j, int n) {
    get_bit_ref(p, i, j, n);
    if (p.i4.ref >= 0) set_pair_bit(store_of(p), p.i4.ref);
}

void form_cummulative_sums(pairbit_list& p) { form_cummulative_sums(store_of(p)); }

int test_pairbit_list(const pairbit_list& p, std::int64_t& ordinal) {
    return test_pair_bit(store_of(p), p.i4.ref, ordinal);
}

std::int64_t ibitsum(const pairbit_list& p) { return ibitsum(store_of(p), p.i4.ref); }

void make_neighbour_list(const pairbit_list& p, int a, int j1, int j2, int n, int& count, std::vector<int>& atoms,
                         std::vector<std::int64_t>& ordinals) {
    make_neighbour_list(store_of(p), a, j1, j2, n, count, atoms, ordinals);
}

}  // namespace suite
