/* colio: the column file routines r_int, w_int and w_intr as a relocatable
 * object module (colio.o).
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
 * The program that links colio.o supplies indexlastdot (below); besides that
 * the object needs only the C and C++ run-time libraries and libm.
 *
 * A set of ncols distributions is kept in files of at most 100 columns each,
 * numbered 01, 02, ... after the class letter of the base name: file f of the
 * base name x.PARTIALS.g is x.PARTIALS.g01, x.PARTIALS.g02, ...  A file holds
 * at most 10000 points; a set at most 99 files.  Each file has a header line,
 * "# " and the abscissa title (14 characters), then a blank and the title
 * (29 characters) of each of its columns; then one line per point, the
 * abscissa and the value and error of each column, each number a blank and
 * 14 characters in the form e14.7.  The staging blocks wrcom and wrcomc are
 * used only by these routines and are kept inside the object. */
#ifndef COLIO_MODULE_H
#define COLIO_MODULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Supplied by the linking program: the 1-based position of the last '.' in
 * the first name_len characters of name, 0 when there is none. */
int indexlastdot(const char* name, size_t name_len);

/* What r_int found (its status argument). */
enum { R_INT_READ = 0, R_INT_MISSING = 1, R_INT_UNREADABLE = 2 };

/* Writes points 1 .. *npoints of *ncols distributions as a set.  x holds the
 * abscissa, y and err are y(ld, ncols) and err(ld, ncols), xtitle is the
 * abscissa title and titles holds ncols titles of titles_len characters each
 * (used as 14 and 29 characters, blank-padded or cut).  base is the base
 * name: the text up to its first NUL within base_len characters, ending one
 * character after its last dot (x.PARTIALS.g).  It is rewritten to the name
 * of the last file written, blank-padded to base_len characters (cut if it
 * does not fit: leave room for two more characters).  Prints the row layout
 * and " Writing   npoints points to name" for each file.  The files of a set
 * are written beside their targets and replace them together, so a failed
 * write leaves the previous set as it was. */
void w_int(const int* npoints, char* base, const int* ncols, const float* x, const float* y,
           const float* err, const char* xtitle, const char* titles, const int* ld,
           size_t base_len, size_t xtitle_len, size_t titles_len);

/* The same for points *first .. *last only. */
void w_intr(const int* first, const int* last, char* base, const int* ncols, const float* x,
            const float* y, const float* err, const char* xtitle, const char* titles,
            const int* ld, size_t base_len, size_t xtitle_len, size_t titles_len);

/* Reads the set of *ncols distributions named by base (as for w_int) into x
 * (ld points), y(ld, ncols) and err(ld, ncols).  *npoints becomes the number
 * of points read from the last file.  *status: R_INT_READ when every file was
 * read; R_INT_MISSING when a file could not be opened (files after it are not
 * read); R_INT_UNREADABLE, after a message, when a file does not hold the
 * columns asked for or holds more points than ld.  A file without a "#"
 * header line is read from its first line.  Prints " Read   npoints points
 * from name" for each file. */
void r_int(int* npoints, const char* base, const int* ncols, float* x, float* y, float* err,
           const int* ld, int* status, size_t base_len);

#ifdef __cplusplus
}
#endif

#endif
