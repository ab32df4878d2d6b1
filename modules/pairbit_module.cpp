// The C entry points of the pairbit object: the suite's pair bit routines on
// the object's fixed blocks.
#include "modules/pairbit.h"

#include <algorithm>
#include <vector>

#include "config/pairbit.h"
#include "modules/module_call.h"

namespace {

// The storage of the blocks; natoms 0 (every pair invalid) until a list is
// made.
suite::pairbit_store store{neighbour_list_i1.words, neighbour_list_i2.counts, 0, 0};

// The lists one walk gives, kept for the next walk.
std::vector<int> walk_atoms;
std::vector<std::int64_t> walk_ordinals;

}  // namespace

extern "C" {

neighbour_list_i1_t neighbour_list_i1;
neighbour_list_i2_t neighbour_list_i2;
neighbour_list_i4_t neighbour_list_i4 = {0, 0, 0, -1};

int init_pairbit_list(const int* n) {
    neighbour_list_i4 = {0, 0, 0, -1};
    store.natoms = 0;
    store.nwords = 0;
    if (*n < 0 || *n > PAIRBIT_MAX_ATOMS) return 0;
    store.nwords = suite::pairbit_word_count(*n);
    store.natoms = *n;
    neighbour_list_i4.nwords = static_cast<int>(store.nwords);
    std::fill_n(store.words, store.nwords, 0u);
    std::fill_n(store.counts, store.nwords + 1, 0u);
    return 1;
}

void get_bit_ref(const int* i, const int* j, const int* n) {
    const std::int64_t ref = suite::pair_reference(store, *i, *j, *n);
    neighbour_list_i4.ref = static_cast<int>(ref);
    if (ref < 0) return;
    neighbour_list_i4.word = static_cast<int>(ref >> 5);
    neighbour_list_i4.bit = static_cast<int>(ref & 31);
}

void set_pairbit_list(const int* i, const int* j, const int* n) {
    get_bit_ref(i, j, n);
    if (neighbour_list_i4.ref >= 0) suite::set_pair_bit(store, neighbour_list_i4.ref);
}

void form_cummulative_sums(void) { suite::form_cummulative_sums(store); }

// The current reference is the caller's to set: the routines that read it
// refuse one that is not a pair of the list.
int test_pairbit_list(int* ordinal) {
    int bit = 0;
    suite::module_call([&] {
        std::int64_t o = 0;
        bit = suite::test_pair_bit(store, neighbour_list_i4.ref, o);
        *ordinal = static_cast<int>(o);
    });
    return bit;
}

int ibitsum(void) {
    int sum = 0;
    suite::module_call([&] { sum = static_cast<int>(suite::ibitsum(store, neighbour_list_i4.ref)); });
    return sum;
}

void make_neighbour_list(const int* a, const int* j1, const int* j2, const int* n, int* count, int* atoms,
                         int* ordinals) {
    suite::module_call([&] {
        suite::make_neighbour_list(store, *a, *j1, *j2, *n, *count, walk_atoms, walk_ordinals);
        std::copy(walk_atoms.begin(), walk_atoms.end(), atoms);
        std::transform(walk_ordinals.begin(), walk_ordinals.end(), ordinals,
                       [](std::int64_t o) { return static_cast<int>(o); });
    });
}

}  // extern "C"
