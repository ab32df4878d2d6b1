// The computing core of orbsurf and isocube: g over a sphere of directions
// (theta 0-180 and phi 0-350 degrees in 10-degree steps) for every radius
// row, the surface level that encloses a requested fraction of the
// function's integral, and the cube of function values around the first
// molecule that the iso-surface is drawn from.
#pragma once

#include <iosfwd>
#include <span>
#include <vector>

#include "plotting/correlation.h"

namespace suite {

inline constexpr int direction_thetas = 19;  // 0, 10, ..., 180
inline constexpr int direction_phis = 36;    // 0, 10, ..., 350
inline constexpr int directions = direction_thetas * direction_phis;
inline constexpr int cube_max_half = 80;     // at most 161 points per side

// g(itheta, iphi, row), itheta fastest.  Two rows of zeros lie below the
// first radius and two above the last, so the interpolation stencil never
// leaves the table near the centre or the outer edge.
struct direction_table {
    static constexpr int pad = 2;
    int nr = 0;
    std::vector<float> g;  // (nr + 2*pad) * directions values

    void resize(int rows);
    // Row -pad .. nr-1+pad (0-based; 0 is the file's first radius).
    float* row(int r) { return g.data() + static_cast<std::size_t>(r + pad) * directions; }
    const float* row(int r) const { return g.data() + static_cast<std::size_t>(r + pad) * directions; }
    float at(int itheta, int iphi, int r) const { return row(r)[iphi * direction_thetas + itheta]; }
};

// Which pair of angles sweeps the sphere: 1 (thetal, phil), 2 (thetam, phim),
// 3 (thetam, chim); any other value keeps the working angles as they are.
pair_angles direction_angles(int vary, const pair_angles& working, int itheta, int iphi);

// The largest and smallest stored value (both start at 1) and the working
// orientation of the second molecule where the largest lies at or beyond
// rmin.
struct function_extremes {
    float fmax = 1.0f, fmin = 1.0f;
    float phim = 0, thetam = 0, chim = 0;
};

// Fills the table: at each direction the angular factors, the radial
// profile over rows with rmin <= rd <= rmax (0 elsewhere and in the index
// rows), smoothed nsmoo times.  `working` holds the angles the sweep leaves
// fixed and comes back with those of the last direction.
function_extremes fill_direction_table(const coefficient_set& c, angular_factors& factors, int vary,
                                       pair_angles& working, float rmin, float rmax, int nsmoo,
                                       direction_table& table);

// The integral of the function over rows with rmin <= rd <= rmax as the
// programs print it: rd^2 * 4 pi * dr times the mean over the 19 x 36
// directions, in total and over the values at or above a level only.
class enclosed_integral {
public:
    enclosed_integral(const coefficient_set& c, const direction_table& table, float rmin, float rmax);
    double total() const { return total_; }
    double above(float level) const;

private:
    // Per counted row: its weight and its direction values sorted from the
    // largest, with running sums.
    std::vector<double> weight_;
    std::vector<float> sorted_;
    std::vector<double> running_;
    double total_ = 0;
};

// The level search: from fmax - 0.9 (fmax - fmin) for a fraction, or the
// absolute level -answer, the level moves until the enclosed fraction is
// within 1% of the answer or 500 passes are done, printing every pass.
float search_level(std::ostream& out, const enclosed_integral& integral, const function_extremes& e, float answer,
                   float rmin, float rmax);

// The cube of (2n+1)^3 values at (i, j, k) * d, i fastest, interpolated
// quadratically in the table; 0 beyond the last radius.
struct cube_grid {
    int n = 0;
    float d = 0;
    std::vector<float> values;
};

// n = radmax / step truncated, at most 80; stops when that gives no cell
// (radmax below the radial step).
cube_grid cube_size(std::string_view program, float radmax, float step);

void fill_cube(const coefficient_set& c, const direction_table& table, cube_grid& cube);

}  // namespace suite
