/* Angular-momentum helpers of lobemap and ylmfit: a table of ln k!, the
 * Wigner small-d matrix element and the Clebsch-Gordan coefficient.
 *
 * The C routines fctrln, dlm and cgcoef share one table inside the object
 * and are also delivered on their own as the relocatable object
 * `ylmfit_routines` (declared in modules/ylmfit_routines.h); the programs
 * use the forms below, each on a table of its own.
 *
 * The table is kept in extended precision (the logarithms of large
 * factorials nearly cancel): cgcoef sums its terms in extended precision,
 * and dlm starts from the single term of its lowest order and climbs to l
 * by the three-term recurrence in l, which does not cancel as the
 * alternating sum does beyond l of about 60.  The results are returned in
 * single precision.  Both evaluators test their indices before
 * they look at the table: indices outside the element's range give 0, and
 * an element that needs a factorial beyond the part of the table that
 * fctrln filled gives NaN (not a number) instead of reading past it. */
#ifndef SUITE_YLMFIT_ROUTINES_H
#define SUITE_YLMFIT_ROUTINES_H

#include "modules/ylmfit_routines.h"

#ifdef __cplusplus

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
