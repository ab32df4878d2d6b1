/* Angular-momentum helpers of lobemap and ylmfit: a table of ln k!, the
 * Wigner small-d matrix element and the Clebsch-Gordan coefficient.
 *
 * Also delivered on its own as the relocatable object `ylmfit_routines`,
 * which needs nothing but libm.  From C (or any caller of plain C names) the
 * three routines take every argument by reference and share one table inside
 * the object:
 *
 *     int n = 250;
 *     fctrln(&n);                       fills ln 0! .. ln 250!
 *     float d = dlm(&l, &m, &k, &x);    d^l_{m k}(beta), x = cos beta
 *     float c = cgcoef(&j1, &j2, &j, &m1, &m2);   <j1 m1 j2 m2 | j m1+m2>
 *
 * The table is internal to the object: it defines no global name besides
 * fctrln, dlm and cgcoef, so it never collides with libm's lgamma.
 *
 * The table and both sums are kept in extended precision (the logarithms of
 * large factorials nearly cancel in every term), and the results are
 * returned in single precision.  Both evaluators test their indices before
 * they look at the table: indices outside the element's range give 0, and
 * an element that needs a factorial beyond the part of the table that
 * fctrln filled gives NaN (not a number) instead of reading past it. */
#ifndef SUITE_YLMFIT_ROUTINES_H
#define SUITE_YLMFIT_ROUTINES_H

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

namespace suite {

/* The table of logarithmic factorials (the block lgamma of the system):
 * entry k holds ln k! for k < filled. */
struct lgamma_table {
    static constexpr int capacity = 10000;
    int filled = 0;
    long double v[capacity] = {};
};

void fctrln(lgamma_table& t, int& n);
float dlm(const lgamma_table& t, int l, int m, int n, float x);
float cgcoef(const lgamma_table& t, int j1, int j2, int j, int m1, int m2);

}  // namespace suite
#endif

#endif
