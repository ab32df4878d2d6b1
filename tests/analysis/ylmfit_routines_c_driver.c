/* A C program that links the ylmfit_routines object alone, with libm, and
 * calls libm's lgamma next to the routines' own table of ln k!. */
#include <math.h>
#include <stdio.h>

#include "analysis/ylmfit_routines.h"

int main(void) {
    int n = 20000;
    fctrln(&n);
    printf("n %d\n", n);
    int l = 1, m = 1, k = 0;
    float x = cosf(0.7f);
    printf("d %.7f\n", dlm(&l, &m, &k, &x));
    int j1 = 1, j2 = 1, j = 0, m1 = 0, m2 = 0;
    printf("cg %.7f\n", cgcoef(&j1, &j2, &j, &m1, &m2));
    volatile double five = 5.0;
    printf("lgamma(5) %.7f\n", lgamma(five));
    return 0;
}
