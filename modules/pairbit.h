/* pairbit: the pair bit list as a relocatable object module (pairbit.o).
 *
 * Conventions of the four object modules (colio, hostcmds, pairbit,
 * ylmfit_routines): routines and global blocks have plain C names, their
 * own names undecorated; a block is a struct variable (from Fortran a COMMON
 * block with BIND(C, NAME='...')).  Arguments are passed by address, as from
 * Fortran; the length of each character argument follows at the end of the
 * list, by value (size_t), in the order of the character arguments, as
 * gfortran passes them; texts are blank-padded.  Arrays are stored column
 * after column.  Fortran declares the routines with BIND(C, NAME='...'),
 * texts as CHARACTER(KIND=C_CHAR) :: t(*), lengths as INTEGER(C_SIZE_T),
 * VALUE.  A routine that must refuse its input prints why and ends the
 * program with status 1.
 *
 * The object needs only the C and C++ run-time libraries.
 *
 * One bit per atom pair of the upper triangle: a set bit marks a stored
 * pair, and the ordinal of the bit among all set bits (counted from 1) is
 * the number under which the pair's energy is stored.  For atoms i < j of n
 * the pair's reference is (2n - i)(i - 1)/2 + (j - i) - 1, its word the
 * reference / 32 and its bit the reference % 32 (bit 0 the least
 * significant).  The blocks serve up to 30000 atoms (449,985,000 pairs). */
#ifndef PAIRBIT_MODULE_H
#define PAIRBIT_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PAIRBIT_WORDS = 14062032, PAIRBIT_MAX_ATOMS = 30000 };

/* The bit words, numbered from 0. */
typedef struct {
    uint32_t words[PAIRBIT_WORDS];
} neighbour_list_i1_t;

/* The per-word counts, one entry more than the words.  While pairs are set,
 * entry w+1 counts the set bits of word w; after form_cummulative_sums entry
 * w holds the set bits of words 0 .. w-1 (entry 0 stays 0). */
typedef struct {
    uint32_t counts[PAIRBIT_WORDS + 1];
} neighbour_list_i2_t;

/* The current pair: its bit (0 .. 31), its word, the word count of the list
 * and its reference (-1 when the last pair asked for was invalid).
 * get_bit_ref and init_pairbit_list set them; test_pairbit_list and ibitsum
 * read the reference alone. */
typedef struct {
    int bit;
    int word;
    int nwords;
    int ref;
} neighbour_list_i4_t;

extern neighbour_list_i1_t neighbour_list_i1;
extern neighbour_list_i2_t neighbour_list_i2;
extern neighbour_list_i4_t neighbour_list_i4;

/* Clears the list for *n atoms: (n(n-1)/2) / 32 + 1 words and one count
 * more.  Returns 1, or 0 (and a list on which every pair is invalid) when *n
 * is below 0 or above 30000. */
int init_pairbit_list(const int* n);

/* Makes {*i, *j} (either order) the current pair.  Both must lie in 1 .. n,
 * differ, and *n must be the n of init_pairbit_list; otherwise the reference
 * becomes -1 and word and bit stay as they were. */
void get_bit_ref(const int* i, const int* j, const int* n);

/* Sets the bit of {*i, *j} and counts it in its word; nothing for an
 * invalid pair.  Setting a pair twice counts it twice. */
void set_pairbit_list(const int* i, const int* j, const int* n);

/* Turns the counts into the prefix sums the ordinals need; call once after
 * the last pair is set. */
void form_cummulative_sums(void);

/* The bit of the current pair (0 or 1); *ordinal becomes its ordinal when
 * set, else 0.  A current reference that is neither -1 nor a pair of the
 * list (0 .. n(n-1)/2 - 1) is refused. */
int test_pairbit_list(int* ordinal);

/* The ordinal of the current bit: the set bits at references up to and
 * including it (0 for an invalid current pair).  Refuses the current
 * references test_pairbit_list refuses. */
int ibitsum(void);

/* Lists every atom j in *j1 .. *j2 (clipped to 1 .. n), j != *a, whose pair
 * with *a is set, in increasing j: *count atoms into atoms and their
 * ordinals into ordinals, which hold room for every j of the range (at most
 * n - 1).  Nothing is listed when *a or *n is invalid. */
void make_neighbour_list(const int* a, const int* j1, const int* j2, const int* n, int* count,
                         int* atoms, int* ordinals);

#ifdef __cplusplus
}
#endif

#endif
