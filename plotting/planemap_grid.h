// planemap's maps: one of the five angles sweeps the full circle as the polar
// angle of the map plane while the distance grows outwards from the centre;
// the four other angles stay fixed.  g is tabulated at 145 angle points for
// every radius row, and each point of the 101 x 101 map takes the nearest
// angle point and the first row beyond its radius.
#pragma once

#include <span>
#include <vector>

#include "plotting/correlation.h"

namespace suite {

inline constexpr int map_points = 101;       // grid points along each side
inline constexpr int map_angle_points = 145;  // 0, 2.5, ..., 360 degrees
inline constexpr int map_max_holes = 25;

// The answers of one panel that choose the map.
struct map_panel {
    term_filter filter;
    int nvary = 1;  // 1 thetal, 2 phil, 3 phim, 4 thetam, anything else chim
    float thetal = 0, philin = 0, phim = 0, thetam = 0, chim = 0;
};

// The answers of the opening dialogue that shape every map.
struct map_frame {
    float xdim = 10, ydim = 10;  // map width and height, angstrom
    float rmin = 0;
    int nsmoo = 0;
    float xstep() const { return xdim / 100.0f; }
    float ystep() const { return ydim / 100.0f; }
};

struct map_hole {
    float x = 0, y = 0, z = 0, radius = 0;
};

// A hole's centre in the map plane.
struct projected_hole {
    float x = 0, y = 0, radius = 0;
};

// The angles of angle point v (0-based, v * 2.5 degrees), the point's own
// copies folded back when a polar angle passes 180.
pair_angles map_point_angles(const map_panel& p, int v);

// Holes in map coordinates: across the map x cos(phil) + y sin(phil) and up
// z when a polar angle varies (nvary 1 or 4), otherwise across y and up x.
std::vector<projected_hole> project_holes(const map_panel& p, std::span<const map_hole> holes);

// Rows whose g is evaluated (0-based, inclusive): from the last row below
// rmin (the first when none) to the last row within the map's corner
// radius and the data.
struct map_rows {
    int first = 0, last = 0;
};
map_rows map_radial_range(const coefficient_set& c, const map_frame& f);

// g at every angle point for every row: table[v * nr + row], rows outside
// the range (and the index rows) 0, each profile smoothed nsmoo times.
std::vector<float> map_angle_table(const coefficient_set& c, angular_factors& factors, const map_panel& p,
                                   const map_frame& f);

// The map values, i (across) fastest: -1 inside rmin, 99 inside a hole,
// otherwise the table entry of the nearest angle point (the angle measured
// from the map's upward axis towards its right) and the first row beyond
// the point's radius (the last row when none is).
std::vector<float> map_values(const coefficient_set& c, std::span<const float> table, const map_frame& f,
                              std::span<const projected_hole> holes);

// The grid coordinates along one side: (i - 50) * step for i = 0..100.
std::vector<float> map_axis(float step);

}  // namespace suite
