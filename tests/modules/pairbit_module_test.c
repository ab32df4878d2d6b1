/* The pairbit object from C, against a plain model: the ordinal of a set
 * pair is its rank among the set pairs in (i, j) order. */
#include <string.h>

#include "module_check.h"
#include "pairbit.h"

enum { N = 10 };

static int chosen(int i, int j) { return (i * 7 + j * 3) % 4 == 0 || j == i + 1; }

/* The model's ordinal of {i, j}, i < j: the chosen pairs up to it. */
static int model_ordinal(int i, int j) {
    if (!chosen(i, j)) return 0;
    int rank = 0;
    for (int a = 1; a <= N; ++a)
        for (int b = a + 1; b <= N; ++b)
            if ((a < i || (a == i && b <= j)) && chosen(a, b)) ++rank;
    return rank;
}

/* The example of three atoms: references 0, 1, 2 in word 0. */
static void three_atoms(void) {
    const int n = 3, one = 1, two = 2, three = 3, four = 4;
    CHECK(init_pairbit_list(&n) == 1 && neighbour_list_i4.nwords == 1, "init for 3 atoms");
    get_bit_ref(&three, &two, &n);
    CHECK(neighbour_list_i4.ref == 2 && neighbour_list_i4.word == 0 && neighbour_list_i4.bit == 2,
          "pair (3,2): ref %d word %d bit %d", neighbour_list_i4.ref, neighbour_list_i4.word, neighbour_list_i4.bit);
    set_pairbit_list(&two, &three, &n);
    set_pairbit_list(&one, &two, &n);
    form_cummulative_sums();
    int ordinal = -1;
    get_bit_ref(&one, &two, &n);
    CHECK(test_pairbit_list(&ordinal) == 1 && ordinal == 1 && ibitsum() == 1, "(1,2): ordinal %d", ordinal);
    get_bit_ref(&two, &three, &n);
    CHECK(test_pairbit_list(&ordinal) == 1 && ordinal == 2, "(2,3): ordinal %d", ordinal);
    get_bit_ref(&one, &three, &n);
    CHECK(test_pairbit_list(&ordinal) == 0 && ordinal == 0, "(1,3) is not set");
    /* An invalid pair: reference -1, word and bit as they were. */
    get_bit_ref(&two, &two, &n);
    CHECK(neighbour_list_i4.ref == -1 && neighbour_list_i4.bit == 1 && test_pairbit_list(&ordinal) == 0,
          "(2,2): ref %d bit %d", neighbour_list_i4.ref, neighbour_list_i4.bit);
    get_bit_ref(&one, &four, &n);
    CHECK(neighbour_list_i4.ref == -1 && ibitsum() == 0, "(1,4) of 3 atoms");
}

/* Ten atoms: 45 pairs over two words, so ordinals come from both halves of
 * a word; every lookup and every walk must agree with the model. */
static void ten_atoms(void) {
    const int n = N;
    CHECK(init_pairbit_list(&n) == 1 && neighbour_list_i4.nwords == 2, "init for 10 atoms");
    int total = 0;
    for (int i = 1; i <= N; ++i)
        for (int j = i + 1; j <= N; ++j)
            if (chosen(i, j)) {
                set_pairbit_list(&j, &i, &n); /* either order */
                ++total;
            }
    form_cummulative_sums();
    CHECK(neighbour_list_i2.counts[0] == 0 && neighbour_list_i2.counts[2] == (unsigned)total,
          "prefix sums: %u %u", neighbour_list_i2.counts[0], neighbour_list_i2.counts[2]);
    int lookups = 1;
    for (int i = 1; i <= N; ++i)
        for (int j = i + 1; j <= N; ++j) {
            int ordinal = -1;
            get_bit_ref(&i, &j, &n);
            const int bit = test_pairbit_list(&ordinal);
            lookups = lookups && bit == (chosen(i, j) ? 1 : 0) && ordinal == model_ordinal(i, j);
        }
    CHECK(lookups, "a lookup differs from the model");

    int walks = 1;
    for (int a = 1; a <= N; ++a) {
        const int j1 = 2, j2 = N - 1;
        int count = -1, atoms[N], ordinals[N], k = 0;
        make_neighbour_list(&a, &j1, &j2, &n, &count, atoms, ordinals);
        for (int j = j1; j <= j2; ++j) {
            if (j == a) continue;
            const int lo = a < j ? a : j, hi = a < j ? j : a;
            if (!chosen(lo, hi)) continue;
            walks = walks && k < count && atoms[k] == j && ordinals[k] == model_ordinal(lo, hi);
            ++k;
        }
        walks = walks && k == count;
    }
    CHECK(walks, "a neighbour list differs from the model");
}

static void capacity(void) {
    const int n = PAIRBIT_MAX_ATOMS, over = PAIRBIT_MAX_ATOMS + 1, i = n - 1;
    CHECK(init_pairbit_list(&over) == 0, "30001 atoms are refused");
    CHECK(init_pairbit_list(&n) == 1 && neighbour_list_i4.nwords == PAIRBIT_WORDS, "30000 atoms: %d words",
          neighbour_list_i4.nwords);
    set_pairbit_list(&n, &i, &n);
    form_cummulative_sums();
    int ordinal = 0;
    CHECK(neighbour_list_i4.ref == 449984999 && neighbour_list_i4.word == 14062031 && neighbour_list_i4.bit == 7 &&
              test_pairbit_list(&ordinal) == 1 && ordinal == 1,
          "last pair of 30000 atoms: ref %d", neighbour_list_i4.ref);
}

void pairbit_checks(void) {
    three_atoms();
    ten_atoms();
    capacity();
}
