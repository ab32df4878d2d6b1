// Contour lines of a map on a regular grid, as a panel of their own or over
// a colour map.  Two sets of levels are kept, thin and thick, chosen at equal
// spacing or typed at the terminal.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "render/cell_array.h"
#include "render/questions.h"

namespace suite {

// The levels: cont[0] the thin set, cont[1] the thick set, ncont[s] of each.
struct contour_levels {
    static constexpr int capacity = 25;  // levels per set
    std::array<std::array<float, capacity>, 2> cont{};
    std::array<int, 2> ncont{};
    std::span<const float> set(int s) const {
        return {cont[static_cast<std::size_t>(s)].data(), static_cast<std::size_t>(ncont[static_cast<std::size_t>(s)])};
    }
};

// True when x(1..nx), y(1..ny) make a grid a panel can be drawn on: at least
// two points and a non-zero extent along each axis, within the map's n1 by
// n2 points.  Otherwise prints why the panel is refused.
bool usable_grid(console& con, std::span<const float> x, int nx, std::span<const float> y, int ny, int n1, int n2);

// The grid transform of x(1..nx), y(1..ny) (grid point (i, j) at
// (x(i), y(j))), and dmin, dmax of map(1..nmap), printed with its sum.
void init(console& con, std::span<const float> x, std::span<const float> y, int nx, int ny, grid_transform& tr,
          std::span<const float> map, float& dmin, float& dmax, int nmap);

// Contours of points 1..nx, 1..ny of the n1 by n2 map.  As a panel of its
// own (ovrlay false): levels asked by askcnt, a frame with equal scales and
// axes, thin and thick sets in their styles.  Over a colour map (ovrlay
// true): equally spaced thin levels in the current colour.
void contor(plot_dialogue& io, std::span<const float> map, int nx, int ny, std::span<const float> x,
            std::span<const float> y, int n1, int n2, float size, int iwidth, bool ovrlay);

// Asks whether to space the levels automatically (autcnt) or reads the thin
// and then the thick levels typed at the terminal.
void askcnt(plot_dialogue& io, contour_levels& levels, float dmin, float dmax);

// askcnt with the reader of a set of typed levels given: it prints the
// prompt and fills levels' set `set` (0 thin, 1 thick).
using typed_levels_reader = void (*)(plot_dialogue& io, std::string_view prompt, contour_levels& levels, int set);
void askcnt(plot_dialogue& io, contour_levels& levels, float dmin, float dmax, typed_levels_reader read_set);

// The steps in which a contour panel of its own may differ from contor's:
// how the levels are asked (askcnt), a page opened for the panel after the
// questions (none: the current page), and pgenv's just and axis for the
// frame (1: equal scales with axes; 0: independent scales, no axis lines).
struct contour_steps {
    void (*ask_levels)(plot_dialogue&, contour_levels&, float, float);
    void (*open_page)(console&);
    int frame;
};

// contor with the steps of its own panel given; the overlay path is
// contor's.
void contour_panel(plot_dialogue& io, std::span<const float> map, int nx, int ny, std::span<const float> x,
                   std::span<const float> y, int n1, int n2, float size, int iwidth, bool ovrlay,
                   const contour_steps& steps);

// n equally spaced levels over a range asked with dmin..dmax as default, the
// lower half thin and the upper half thick; over a colour map at most 25,
// all thin.
void autcnt(plot_dialogue& io, contour_levels& levels, float dmin, float dmax, bool ovrlay);

// The items of a typed line of levels: each run of blanks, tabs and commas
// separates two items.
int findnc(std::string_view string, std::size_t nchars);

}  // namespace suite
