// planemap: two-dimensional maps of a molecular pair orientational
// correlation function rebuilt from a coefficients file.  In each map one of
// five angles sweeps the full circle as the polar angle of the map plane
// while the distance grows outwards from the centre; the four other angles
// stay fixed.  Each map is a panel of the 2-D plotting front end (contours,
// a shaded relief or a colour map), several to a page.
//
// Takes no command line: the name of a parameter file (a .plot2d.txt file
// that setup writes) is typed at the terminal and every further answer is a
// line of that file, except the graphics device and what the front end asks
// at the terminal (typed contour levels, a user colour table's name).
#pragma once

#include "framework/context.h"

namespace suite {

void run_planemap(run_context& ctx);

}  // namespace suite
