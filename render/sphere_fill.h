// The pixel loop of the sphere: the rows and pixels inside the sphere's
// outline, each ray solved against the sphere and shaded.
#pragma once

#include "render/colour_ramps.h"
#include "render/screen_door.h"
#include "render/sftbuf.h"

namespace suite {

// A sphere prepared by sbball, in double precision.  Positions X, Y on the
// picture plane are measured from the eye.
struct sphere_outline {
    dvec3 eye, centre, light;
    double radius;
    double a1, a2, a3;  // eye - centre
    double g;           // R^2 - |eye - centre|^2
    double h, m, l, o;  // the outline h*x^2 + 2m*x*y + l*y^2 = v about (X0, Y0)
    double X0, Y0, v;
    int jfirst, jlast;  // rows inside the outline's box, within the frame
    int ic1, ic2;
    bool lshine;
};

// Pixels that `door` leaves out are passed over.
void sphere_fill(sftbuf& b, const sphere_outline& s, screen_door door);

}  // namespace suite
