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

/* The list of the model's pairs for N atoms; returns how many are set. */
static int model_list(void) {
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
    return total;
}

/* Ten atoms: 45 pairs over two words, so current bits and ordinals come from
 * both halves of a word; every lookup and every walk must agree with the
 * model, and the current pair with the pairs counted in (i, j) order. */
static void ten_atoms(void) {
    const int n = N, total = model_list();
    CHECK(neighbour_list_i2.counts[0] == 0 && neighbour_list_i2.counts[2] == (unsigned)total,
          "prefix sums: %u %u", neighbour_list_i2.counts[0], neighbour_list_i2.counts[2]);
    int lookups = 1, k = 0;
    for (int i = 1; i <= N; ++i)
        for (int j = i + 1; j <= N; ++j, ++k) {
            int ordinal = -1;
            get_bit_ref(&i, &j, &n);
            CHECK(neighbour_list_i4.ref == k && neighbour_list_i4.word == k / 32 && neighbour_list_i4.bit == k % 32,
                  "pair (%d,%d), number %d: ref %d word %d bit %d", i, j, k, neighbour_list_i4.ref,
                  neighbour_list_i4.word, neighbour_list_i4.bit);
            const int bit = test_pairbit_list(&ordinal);
            lookups = lookups && bit == (chosen(i, j) ? 1 : 0) && ordinal == model_ordinal(i, j) &&
                      (!bit || ibitsum() == ordinal);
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

/* A current pair set by the caller.  The routines read its reference alone:
 * -1 (no valid pair) or a pair of the list is answered, any other ends the
 * program with status 1 and says why. */
struct current_pair {
    int atoms; /* the list's atom count, when not the model's N */
    int ref, word, bit;
    const char* holds; /* the list's pairs as the refusal names them; NULL: answered */
};

struct question {
    const struct current_pair* pair;
    int use_ibitsum;
};

static void ask(void* arg) {
    const struct question* q = arg;
    if (q->pair->atoms != N) init_pairbit_list(&q->pair->atoms);
    neighbour_list_i4.ref = q->pair->ref;
    neighbour_list_i4.word = q->pair->word;
    neighbour_list_i4.bit = q->pair->bit;
    int ordinal = -1;
    const int answer = q->use_ibitsum ? ibitsum() : test_pairbit_list(&ordinal);
    printf("answer %d %d\n", answer, ordinal);
}

static void callers_current_pair(void) {
    static const char* ten = "its pairs have references 0 to 44";
    const struct current_pair table[] = {
        {N, -1, 0, 0, NULL},                 /* the invalid pair */
        {N, 44, 99999999, 32, NULL},         /* the last pair; word and bit are not read */
        {N, 45, 1, 13, ten},                 /* past the last pair, in the last word */
        {N, 64, 2, 0, ten},                  /* past the last word */
        {N, 2147483647, 67108863, 31, ten},
        {N, -2, 0, 0, ten},
        {N, -2147483647 - 1, 0, 0, ten},
        {-1, 0, 0, 0, "it holds no pair"},   /* no list made */
        {PAIRBIT_MAX_ATOMS, 449985000, 14062031, 8, "its pairs have references 0 to 449984999"},
    };
    model_list();
    for (size_t r = 0; r < sizeof table / sizeof table[0]; ++r)
        for (int use_ibitsum = 0; use_ibitsum <= 1; ++use_ibitsum) {
            const struct question q = {&table[r], use_ibitsum};
            const char* routine = use_ibitsum ? "ibitsum" : "test_pairbit_list";
            char out[1000], want[400];
            const int status = module_exit_output(ask, (void*)&q, out, sizeof out);
            if (table[r].holds)
                snprintf(want, sizeof want,
                         "\n%s> The current pair reference %d lies outside the list: %s (-1 marks an invalid pair)\n",
                         routine, table[r].ref, table[r].holds);
            else if (table[r].ref == -1)
                snprintf(want, sizeof want, "answer 0 %d\n", use_ibitsum ? -1 : 0);
            else /* (9,10), set, is the last of the model's pairs */
                snprintf(want, sizeof want, use_ibitsum ? "answer %d -1\n" : "answer 1 %d\n", model_ordinal(9, 10));
            CHECK(status == (table[r].holds ? 1 : 0) && strcmp(out, want) == 0,
                  "%s with reference %d of %d atoms: status %d, printed \"%s\"", routine, table[r].ref,
                  table[r].atoms, status, out);
        }
}

void pairbit_checks(void) {
    three_atoms();
    ten_atoms();
    callers_current_pair();
    capacity();
}
