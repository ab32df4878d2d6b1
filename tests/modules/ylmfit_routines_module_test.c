/* The ylmfit_routines object from C, next to libm's own lgamma. */
#include <math.h>

#include "module_check.h"
#include "ylmfit_routines.h"

void ylmfit_routines_checks(void) {
    int n = 20000;
    fctrln(&n);
    CHECK(n == 9999, "fctrln lowers 20000 to %d", n);
    const float beta = 0.7f, x = cosf(beta);
    const int zero = 0, one = 1, minus = -1;
    CHECK(module_near(cgcoef(&one, &one, &zero, &zero, &zero), -1 / sqrt(3.0), 1e-6), "<1 0 1 0|0 0>");
    CHECK(module_near(cgcoef(&one, &one, &zero, &one, &minus), 1 / sqrt(3.0), 1e-6), "<1 1 1 -1|0 0>");
    CHECK(module_near(dlm(&one, &one, &zero, &x), -sin(beta) / sqrt(2.0), 1e-6), "d^1_10");
    CHECK(module_near(dlm(&one, &zero, &one, &x), sin(beta) / sqrt(2.0), 1e-6), "d^1_01");
    CHECK(module_near(dlm(&one, &one, &one, &x), (1 + cos(beta)) / 2, 1e-6), "d^1_11");
    /* libm's lgamma is still libm's: the object keeps its table to itself. */
    volatile double five = 5.0;
    CHECK(module_near(lgamma(five), log(24.0), 1e-12), "lgamma(5) = %.9f", lgamma(five));
}
