// The volume of a spherical shell of a radial histogram, by which partials,
// ylmfit and lobemap turn pair counts into densities.
#pragma once

namespace suite {

// Shell b (from 1) of bins `width` wide: the sphere of radius b*width less
// the sphere of radius (b - 1)*width, times 4.1887903 (4 pi / 3).  Each edge
// is b*width itself, in double precision: an edge built from the one before
// it carries that edge's rounding on, and the volumes then saw from shell to
// shell far out.
inline double shell_volume(int b, double width) {
    const double outer = b * width;
    const double inner = (b - 1) * width;
    return 4.1887903 * (outer * outer * outer - inner * inner * inner);
}

}  // namespace suite
