/* hostcmds: the host-command file reader get_hostcmds as a relocatable
 * object module (hostcmds.o).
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
 * The program that links hostcmds.o supplies the word parser, parse and
 * concatenate (below); besides these the object needs only the C and C++
 * run-time libraries and libm. */
#ifndef HOSTCMDS_MODULE_H
#define HOSTCMDS_MODULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Supplied by the linking program.  parse splits characters 1 .. *linelen of
 * line into words (only the blank separates words; a run of more than
 * *maxblank blanks ends the line; a word is recorded only when a blank
 * follows it) and gives their count and their first and last positions
 * (1-based), at most *maxwords of them.  concatenate joins words *i .. *j
 * with single blanks into out (256 characters) with its length *outlen,
 * raising *i to 1 and lowering *j to *nwords.  get_hostcmds passes lines of
 * 3020 characters, blank-padded, a largest blank run of 11 and room for 201
 * words. */
void parse(const char* line, int* nwords, int* start, int* end, const int* maxblank, const int* linelen,
           const int* maxwords, size_t line_len);
void concatenate(int* i, int* j, char* out, int* outlen, const int* nwords, const int* start, const int* end,
                 const char* line, size_t out_len, size_t line_len);

enum { HOSTCMDS_SLOTS = 15, HOSTCMDS_TEXT = 256 };

/* The fifteen host-command texts, blank-padded, in the order of their keys
 * in hostcmds.txt: 1 system_ls, 2 system_cd, 3 system_termination (the path
 * separator), 4 system_join, 5 system_gnu, 6 system_jmol, 7 system_binaries,
 * 8 system_plot2d, 9 system_plot3d, 10 system_pgout, 11 system_md,
 * 12 system_edit, 13 system_del, 14 system_cfgshow, 15 system_quotes
 * (text[0] is slot 1). */
typedef struct {
    char text[HOSTCMDS_SLOTS][HOSTCMDS_TEXT];
} hostcmds_c_t;

/* The lengths of the fifteen texts (0: empty) and the gnuplot point type. */
typedef struct {
    int len[HOSTCMDS_SLOTS];
    int gnu_pointtype;
} hostcmds_i_t;

/* The gnuplot point size. */
typedef struct {
    float gnu_pointsize;
} hostcmds_r_t;

extern hostcmds_c_t hostcmds_c;
extern hostcmds_i_t hostcmds_i;
extern hostcmds_r_t hostcmds_r;

/* Reads hostcmds.txt from the working folder into the three blocks.  Each
 * line holds a key and its value, the words after the key joined with single
 * blanks (at most 256 characters); a gap of more than eleven blanks ends the
 * line, so what follows it is a comment.  Unknown keys are ignored, a
 * repeated key overwrites, and a gnu_pointtype or gnu_pointsize that is not
 * a number ends the reading.  A missing file leaves every text empty.  A
 * point type of 0 becomes 8 and a point size of 0 becomes 0.3. */
void get_hostcmds(void);

#ifdef __cplusplus
}
#endif

#endif
