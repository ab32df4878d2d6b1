/* The hostcmds object from C: this program supplies the word parser, parse
 * and concatenate, the routines the object leaves to its linker. */
#include <stdio.h>
#include <string.h>

#include "hostcmds.h"
#include "module_check.h"

/* Only the blank separates words; a word is recorded when a blank follows
 * it; after a word, a run of more than maxblank blanks ends the line. */
void parse(const char* line, int* nwords, int* start, int* end, const int* maxblank, const int* linelen,
           const int* maxwords, size_t line_len) {
    /* The parse state: n counts recorded words, blanks counts the current blank run, candidate is
       the 1-based start of the word being read and last is the last non-blank position. With
       maxblank 1, "ab  c" records (1,2); the blanks at 3 and 4 raise the run to 2, so "c" is never
       read. */
    int n = 0, blanks = 0, candidate = 1, last = 0;
    for (int p = 1; p <= *linelen && (size_t)p <= line_len && blanks <= *maxblank; ++p) {
        if (line[p - 1] != ' ') {
            last = p;
        } else {
            if (last >= candidate) {
                /* At maxwords the loop stops before writing, so start and end never take more than
                   maxwords entries. */
                if (n == *maxwords) break;
                start[n] = candidate;
                end[n] = last;
                ++n;
                /* The blank that ends a word starts a new run at 1, so only the blanks after a
                   word count against maxblank. */
                blanks = 1;
            } else {
                ++blanks;
            }
            /* Each blank moves candidate past itself, so the next word starts right after the last
               blank and last falls below candidate until a non-blank comes. */
            candidate = p + 1;
        }
    }
    *nwords = n;
}

/* Joins words i..j (1-based) with single blanks; i and j are clamped through the pointers, and for
   j < i outlen is 0 and out is left as it was. */
void concatenate(int* i, int* j, char* out, int* outlen, const int* nwords, const int* start, const int* end,
                 const char* line, size_t out_len, size_t line_len) {
    (void)line_len;
    *outlen = 0;
    if (*j > *nwords) *j = *nwords;
    if (*i < 1) *i = 1;
    if (*j < *i) return;
    size_t len = 0;
    /* Both loops stop at out_len, so a long join is cut and not overrun; "gnuplot" and "-p" give
       "gnuplot -p", len 10. */
    for (int k = *i; k <= *j && len < out_len; ++k) {
        if (k > *i) out[len++] = ' ';
        for (int p = start[k - 1]; p <= end[k - 1] && len < out_len; ++p) out[len++] = line[p - 1];
    }
    memset(out + len, ' ', out_len - len);
    *outlen = (int)len;
}

/* Slot s (1-based) holds exactly `want`, blank-padded. */
static int slot_is(int s, const char* want) {
    const size_t n = strlen(want);
    /* The length recorded in hostcmds_i must match as well as the text, so a blank-padded text of
       the right letters but another length fails. */
    if (hostcmds_i.len[s - 1] != (int)n || memcmp(hostcmds_c.text[s - 1], want, n) != 0) return 0;
    for (size_t k = n; k < HOSTCMDS_TEXT; ++k)
        if (hostcmds_c.text[s - 1][k] != ' ') return 0;
    return 1;
}

void hostcmds_checks(void) {
    FILE* f = fopen("hostcmds.txt", "w");
    CHECK(f != NULL, "hostcmds.txt cannot be written");
    if (!f) return;
    fputs("system_termination /            the path separator\n"
          "system_gnu gnuplot   -persist\n"
          "system_jmol            jmol\n"
          "unknown_key value\n"
          "system_gnu gnuplot -p\n"
          "system_quotes \"\n"
          "gnu_pointsize 0.5\n"
          "gnu_pointtype seven\n"
          "system_binaries /never/read\n",
          f);
    fclose(f);
    get_hostcmds();
    CHECK(slot_is(3, "/"), "a comment after a wide gap is dropped: [%.20s]", hostcmds_c.text[2]);
    CHECK(slot_is(5, "gnuplot -p"), "a repeated key overwrites, inner blanks become one: [%.20s]", hostcmds_c.text[4]);
    CHECK(slot_is(6, ""), "a key alone before a wide gap is ignored");
    CHECK(slot_is(15, "\""), "quotes: [%.20s]", hostcmds_c.text[14]);
    CHECK(slot_is(7, ""), "lines after a bad point type are ignored");
    CHECK(hostcmds_i.gnu_pointtype == 8 && hostcmds_r.gnu_pointsize == 0.5f, "point type %d, size %g",
          hostcmds_i.gnu_pointtype, hostcmds_r.gnu_pointsize);

    remove("hostcmds.txt");
    /* This call starts from what the first one set in slots 3, 5 and 15, so every slot being empty
       shows that a missing file clears earlier texts. */
    get_hostcmds();
    int empty = 1;
    for (int s = 1; s <= HOSTCMDS_SLOTS; ++s) empty = empty && slot_is(s, "");
    CHECK(empty && hostcmds_i.gnu_pointtype == 8 && hostcmds_r.gnu_pointsize == 0.3f,
          "without hostcmds.txt: every text empty, point type 8, size 0.3");
}
