/* The colio object from C: this program supplies indexlastdot, the one
 * routine the object leaves to its linker. */
#include <stdio.h>
#include <string.h>

#include "colio.h"
#include "module_check.h"

int indexlastdot(const char* name, size_t name_len) {
    int last = 0;
    for (size_t i = 0; i < name_len && i < 256; ++i)
        if (name[i] == '.') last = (int)i + 1;
    return last;
}

/* A Fortran-style text: s blank-padded to n characters (no NUL). */
static void fixed(char* buf, size_t n, const char* s) {
    memset(buf, ' ', n);
    memcpy(buf, s, strlen(s));
}

/* Two points of two distributions, every number one that e14.7 writes
 * exactly: the whole file is known. */
static void exact_layout(void) {
    char base[40], titles[2 * 5];
    /* The base may go on past the class letter; the new name, shorter than
     * that, is blank-padded over it. */
    fixed(base, sizeof base, "lay.PARTIALS.gone");
    fixed(titles, 5, "A-B");
    fixed(titles + 5, 5, "C-D");
    const int npoints = 2, ncols = 2, ld = 3;
    const float x[3] = {0.5f, 1.0f, 99.0f};
    const float y[6] = {1.25f, -2.5f, 99.0f, 0.125f, 1000.0f, 99.0f};
    const float err[6] = {0.25f, 0.5f, 99.0f, 0.0f, 0.75f, 99.0f};
    w_int(&npoints, base, &ncols, x, y, err, "r", titles, &ld, sizeof base, 1, 5);

    char want_base[40];
    fixed(want_base, sizeof want_base, "lay.PARTIALS.g01");
    CHECK(memcmp(base, want_base, sizeof base) == 0, "base rewritten to [%.40s]", base);
    /* "#", a blank, the abscissa title in 14 characters, then a blank and a
     * 29-character title per column; each number a blank and e14.7. */
    static char text[4096], want[4096];
    snprintf(want, sizeof want, "# %-14s %-29s %-29s\n%s\n%s\n", "r", "A-B", "C-D",
             "  0.5000000E+00  0.1250000E+01  0.2500000E+00  0.1250000E+00  0.0000000E+00",
             "  0.1000000E+01 -0.2500000E+01  0.5000000E+00  0.1000000E+04  0.7500000E+00");
    CHECK(module_read_file("lay.PARTIALS.g01", text, sizeof text) >= 0 && strcmp(text, want) == 0,
          "lay.PARTIALS.g01 holds\n%s", text);
}

/* 130 distributions: two files of 100 and 30 columns, read back whole. */
enum { NP = 3, NC = 130, LD = 4 };
static float xs[LD], ys[LD * NC], es[LD * NC];

static void round_trip(void) {
    static char titles[NC * 29];
    char base[30];
    fixed(base, sizeof base, "set.PARTIALS.g");
    for (int j = 0; j < NC; ++j) {
        char t[30];
        snprintf(t, sizeof t, "  C%d-H", j + 1);
        fixed(titles + 29 * j, 29, t);
        for (int i = 0; i < NP; ++i) {
            ys[j * LD + i] = (float)(j + 1) + 0.25f * (float)(i + 1);
            es[j * LD + i] = 0.125f * (float)(i + 1);
        }
    }
    for (int i = 0; i < NP; ++i) xs[i] = 0.5f * (float)(i + 1);
    const int npoints = NP, ncols = NC, ld = LD;
    w_int(&npoints, base, &ncols, xs, ys, es, "r", titles, &ld, sizeof base, 1, 29);

    /* File 02: the header of 30 titles and rows of 61 numbers. */
    static char text[1 << 16];
    CHECK(module_read_file("set.PARTIALS.g02", text, sizeof text) > 0, "set.PARTIALS.g02 not written");
    const char* header_end = strchr(text, '\n');
    CHECK(header_end && header_end - text == 2 + 14 + 30 * 30, "header of file 02: %.60s", text);
    const char* row_end = header_end ? strchr(header_end + 1, '\n') : NULL;
    CHECK(row_end && row_end - header_end - 1 == 61 * 15, "row of file 02");
    CHECK(header_end && strncmp(header_end - 29, "  C130-H", 8) == 0, "last title of file 02");

    static float x2[LD], y2[LD * NC], e2[LD * NC];
    int got = -1, status = -1;
    r_int(&got, base, &ncols, x2, y2, e2, &ld, &status, sizeof base);
    CHECK(status == R_INT_READ && got == NP, "r_int: status %d, %d points", status, got);
    int same = 1;
    for (int i = 0; i < NP; ++i) same = same && x2[i] == xs[i];
    for (int j = 0; j < NC; ++j)
        for (int i = 0; i < NP; ++i)
            same = same && y2[j * LD + i] == ys[j * LD + i] && e2[j * LD + i] == es[j * LD + i];
    CHECK(same, "r_int gives back other numbers than w_int wrote");

    /* w_intr: points 2 .. 3 only. */
    char rbase[30];
    fixed(rbase, sizeof rbase, "part.PARTIALS.g");
    const int first = 2, last = 3, one = 1;
    w_intr(&first, &last, rbase, &one, xs, ys, es, "r", titles, &ld, sizeof rbase, 1, 29);
    got = -1;
    r_int(&got, rbase, &one, x2, y2, e2, &ld, &status, sizeof rbase);
    CHECK(status == R_INT_READ && got == 2 && x2[0] == xs[1] && y2[1] == ys[2] && e2[0] == es[1],
          "w_intr then r_int: status %d, %d points, x %g", status, got, x2[0]);

    char missing[30];
    fixed(missing, sizeof missing, "none.PARTIALS.g");
    r_int(&got, missing, &ncols, x2, y2, e2, &ld, &status, sizeof missing);
    CHECK(status == R_INT_MISSING, "r_int of a missing set: status %d", status);
}

/* A set that does not fit ends the program with status 1 before any file
 * is written; no C++ exception reaches the caller. */
static void write_too_many(void* unused) {
    (void)unused;
    char base[20];
    fixed(base, sizeof base, "big.PARTIALS.g");
    const int npoints = 10001, ncols = 1, ld = 10001;
    w_int(&npoints, base, &ncols, xs, ys, es, "r", "t", &ld, sizeof base, 1, 1);
}

void colio_checks(void) {
    /* Nothing left from an earlier run may stand in for a file not written. */
    const char* files[] = {"lay.PARTIALS.g01", "set.PARTIALS.g01", "set.PARTIALS.g02", "part.PARTIALS.g01",
                           "big.PARTIALS.g01"};
    for (size_t k = 0; k < sizeof files / sizeof files[0]; ++k) remove(files[k]);
    exact_layout();
    round_trip();
    const int status = module_exit_status(write_too_many, NULL);
    FILE* f = fopen("big.PARTIALS.g01", "r");
    CHECK(status == 1 && !f, "refused write: exit status %d, file %s", status, f ? "written" : "not written");
    if (f) fclose(f);
}
