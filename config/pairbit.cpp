#include "config/pairbit.h"

#include <algorithm>
#include <bit>

namespace suite {

namespace {

// Reference of the pair (i, j), 1 <= i < j <= n.
std::int64_t pair_ref(std::int64_t i, std::int64_t j, std::int64_t n) {
    return (2 * n - i) * (i - 1) / 2 + (j - i) - 1;
}

// Bits 0 .. b of a word.
std::uint32_t up_to(int b) { return b >= 31 ? ~0u : (2u << b) - 1u; }

bool valid_atom(const pairbit_list& p, int i, int n) { return n == p.i4.natoms && i >= 1 && i <= n; }

// Ordinal of a set bit b of word w, once the prefix sums are formed.
std::int64_t ordinal_of(const pairbit_list& p, std::int64_t w, int b) {
    const auto uw = static_cast<std::size_t>(w);
    const std::uint32_t word = p.i1.words[uw];
    // Count from whichever end of the word is nearer.
    if (b <= 15) return static_cast<std::int64_t>(p.i2.counts[uw]) + std::popcount(word & up_to(b));
    return static_cast<std::int64_t>(p.i2.counts[uw + 1]) - std::popcount(word & ~up_to(b));
}

bool bit_set(const pairbit_list& p, std::int64_t ref) {
    return (p.i1.words[static_cast<std::size_t>(ref >> 5)] >> (ref & 31)) & 1u;
}

}  // namespace

bool init_pairbit_list(pairbit_list& p, int n) {
    p.i4 = neighbour_list_i4{};
    if (n < 0 || n > pairbit_max_atoms) {
        p.i1.words.clear();
        p.i2.counts.clear();
        return false;
    }
    const std::int64_t pairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
    p.i4.nwords = pairs / 32 + 1;
    p.i4.natoms = n;
    p.i1.words.assign(static_cast<std::size_t>(p.i4.nwords), 0u);
    p.i2.counts.assign(static_cast<std::size_t>(p.i4.nwords) + 1, 0u);
    return true;
}

void get_bit_ref(pairbit_list& p, int i, int j, int n) {
    if (i == j || !valid_atom(p, i, n) || !valid_atom(p, j, n)) {
        p.i4.ref = -1;
        return;
    }
    p.i4.ref = pair_ref(std::min(i, j), std::max(i, j), n);
    p.i4.word = p.i4.ref >> 5;
    p.i4.bit = static_cast<int>(p.i4.ref & 31);
}

void set_pairbit_list(pairbit_list& p, int i, int j, int n) {
    get_bit_ref(p, i, j, n);
    if (p.i4.ref < 0) return;
    const auto w = static_cast<std::size_t>(p.i4.word);
    p.i1.words[w] |= 1u << p.i4.bit;
    ++p.i2.counts[w + 1];
}

void form_cummulative_sums(pairbit_list& p) {
    auto& c = p.i2.counts;
    for (std::size_t w = 1; w < c.size(); ++w) c[w] += c[w - 1];
}

int test_pairbit_list(const pairbit_list& p, std::int64_t& ordinal) {
    ordinal = 0;
    if (p.i4.ref < 0 || !bit_set(p, p.i4.ref)) return 0;
    ordinal = ibitsum(p);
    return 1;
}

std::int64_t ibitsum(const pairbit_list& p) {
    if (p.i4.ref < 0) return 0;
    return ordinal_of(p, p.i4.word, p.i4.bit);
}

void make_neighbour_list(const pairbit_list& p, int a, int j1, int j2, int n, int& count, std::vector<int>& atoms,
                         std::vector<std::int64_t>& ordinals) {
    count = 0;
    atoms.clear();
    ordinals.clear();
    if (!valid_atom(p, a, n)) return;
    j1 = std::max(j1, 1);
    j2 = std::min(j2, n);
    const std::int64_t nn = n;

    // Below a: down column a, the reference grows by n - (j+1) from j to j+1.
    const int col_end = std::min(j2, a - 1);
    if (j1 <= col_end) {
        std::int64_t ref = pair_ref(j1, a, nn);
        for (int j = j1;; ++j) {
            if (bit_set(p, ref)) {
                atoms.push_back(j);
                ordinals.push_back(ordinal_of(p, ref >> 5, static_cast<int>(ref & 31)));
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
            std::uint32_t word = p.i1.words[static_cast<std::size_t>(w)];
            if (w == first >> 5) word &= ~0u << (first & 31);
            if (w == last >> 5) word &= up_to(static_cast<int>(last & 31));
            while (word != 0) {
                const int b = std::countr_zero(word);
                word &= word - 1;
                const std::int64_t ref = (w << 5) + b;
                atoms.push_back(row_start + static_cast<int>(ref - first));
                ordinals.push_back(ordinal_of(p, w, b));
            }
        }
    }
    count = static_cast<int>(atoms.size());
}

}  // namespace suite
