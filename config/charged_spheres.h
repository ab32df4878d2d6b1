// Coulomb factors of uniformly charged spheres, and the placing of a
// molecule's charge-only sites between their partners.  Library helpers that
// no program of the suite calls.
#pragma once

#include "config/configuration.h"

namespace suite {

// The Coulomb interaction of two uniformly charged spheres of radii r1 and r2
// whose centres are d apart, per unit charge product: 1/d without overlap,
// the potential of the larger sphere averaged over the smaller one otherwise.
float chsph(float r1, float r2, float d);

// The overlap polynomials of chsph, for larger radius R, smaller radius s and
// separation d, between the limits x1 and x2.
float sum1(float d, float r, float s, float x1, float x2);
float sum2(float d, float r, float s, float x1, float x2);

// Puts every charge-only site of molecule m that has partners at the mean of
// its partners' positions weighted by their target distances (when those add
// up to more than 0).  Other atoms stay.
void resetq(configuration& cfg, int m);

}  // namespace suite
