/* ylmfit_routines: the angular-momentum helpers fctrln, dlm and cgcoef as a
 * relocatable object module (ylmfit_routines.o).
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
 * The object needs only libm.
 *
 *     int n = 250;
 *     fctrln(&n);                       fills ln 0! .. ln 250!
 *     float d = dlm(&l, &m, &k, &x);    d^l_{m k}(beta), x = cos beta
 *     float c = cgcoef(&j1, &j2, &j, &m1, &m2);   <j1 m1 j2 m2 | j m1+m2>
 *
 * The three routines share one table of ln k! (the block lgamma) inside the
 * object: it is not exported, so that it never collides with libm's lgamma.
 * An element that needs a factorial beyond the part of the table that
 * fctrln filled gives NaN (not a number) instead of reading past it. */
#ifndef YLMFIT_ROUTINES_MODULE_H
#define YLMFIT_ROUTINES_MODULE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Fills ln k! for k = 0 .. *n.  *n above 9999 becomes 9999; a negative *n
 * fills ln 0! only. */
void fctrln(int* n);

/* d^l_{m n}(beta) for x = cos beta, with the Condon-Shortley phase:
 * d^1_{1 0}(beta) = -sin(beta)/sqrt(2).  0 when |m| > l or |n| > l. */
float dlm(const int* l, const int* m, const int* n, const float* x);

/* <j1 m1 j2 m2 | j m1+m2>, Condon-Shortley phase.  0 outside the triangle
 * rule or when a projection exceeds its momentum. */
float cgcoef(const int* j1, const int* j2, const int* j, const int* m1, const int* m2);

#ifdef __cplusplus
}
#endif

#endif
