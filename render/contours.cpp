/*
 * Draws contour maps of a gridded map with PGPLOT. contour_panel checks the grid (usable_grid),
 * derives the grid transform and data range (init), then gets the levels. On an overlay it spaces
 * thin levels automatically and draws them in the current colour. On a panel of its own it asks
 * through steps.ask_levels, which askcnt either spaces with autcnt or reads as two typed sets. It
 * then optionally opens a page, draws a frame, and draws the thin and then the thick set in
 * set_style. The questions come before the page is opened.
 */
#include "render/contours.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>
#include <string>
#include <vector>

#include "framework/console.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "render/pgplot_layer.h"

namespace suite {

namespace {

// Line styles of the two sets: colour index, line style, width factor.
struct contour_style {
    int colour, style, width;
};
// Entry 0 is the thin set and entry 1 the thick set, which is drawn in colour index 3.
constexpr contour_style set_style[2] = {{1, 1, 1}, {3, 1, 2}};

// The items of a line of typed levels; the one rule by which they are both
// counted and read.
std::vector<std::string_view> level_items(std::string_view line) {
    // Runs of separators count as one, so "1,,2" yields two items and an empty line yields none.
    std::vector<std::string_view> items;
    const auto is_sep = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_sep(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_sep(line[i])) ++i;
        if (i > start) items.push_back(line.substr(start, i - start));
    }
    return items;
}

// Reads one set of typed levels at the terminal; a line with an item that is
// not a number asks again.
void read_typed_set(plot_dialogue& io, std::string_view prompt, contour_levels& levels, int set) {
    console& con = io.con;
    for (;;) {
        con.print(prompt);
        std::string line = con.answer();
        // Only the first 132 characters are split.
        if (line.size() > 132) line.resize(132);
        const auto items = level_items(line);
        std::vector<float> values(items.size());
        bool ok = true;
        // Parsing stops at the first bad item, and the whole line is asked again; an empty line
        // passes and leaves the set with zero levels.
        for (std::size_t k = 0; k < items.size() && ok; ++k) ok = free_detail::parse_real(items[k], values[k]);
        if (!ok) continue;
        // Items past capacity (25) are dropped after a message.
        if (values.size() > static_cast<std::size_t>(contour_levels::capacity)) {
            con.print(free_line("Only the first", contour_levels::capacity, "levels are used") + "\n");
            values.resize(contour_levels::capacity);
        }
        const auto s = static_cast<std::size_t>(set);
        std::copy(values.begin(), values.end(), levels.cont[s].begin());
        levels.ncont[s] = static_cast<int>(values.size());
        return;
    }
}

bool finite_all(std::span<const float> v) {
    return std::all_of(v.begin(), v.end(), [](float a) { return std::isfinite(a); });
}

}  // namespace

int findnc(std::string_view string, std::size_t nchars) {
    // nchars past the string's end counts the whole string.
    return static_cast<int>(level_items(string.substr(0, std::min(nchars, string.size()))).size());
}

bool usable_grid(console& con, std::span<const float> x, int nx, std::span<const float> y, int ny, int n1, int n2) {
    // The extent check compares only the end points, and non-finite coordinates are refused.
    const bool ok = nx >= 2 && ny >= 2 && nx <= n1 && ny <= n2 && x.size() >= static_cast<std::size_t>(nx) &&
                    y.size() >= static_cast<std::size_t>(ny) &&
                    finite_all(x.first(static_cast<std::size_t>(nx))) &&
                    finite_all(y.first(static_cast<std::size_t>(ny))) &&
                    x[static_cast<std::size_t>(nx - 1)] != x[0] && y[static_cast<std::size_t>(ny - 1)] != y[0];
    if (!ok) con.print(" Sorry, the map needs two or more distinct grid points along x and along y!\n");
    return ok;
}

void init(console& con, std::span<const float> x, std::span<const float> y, int nx, int ny, grid_transform& tr,
          std::span<const float> map, float& dmin, float& dmax, int nmap) {
    // Spacing is taken from the end points, so the transform maps grid index i to x[0]+(i-1)*dx;
    // for x from 0 to 9 with nx=10, index 1 lands at 0.
    const float dx = (x[static_cast<std::size_t>(nx - 1)] - x[0]) / static_cast<float>(nx - 1);
    const float dy = (y[static_cast<std::size_t>(ny - 1)] - y[0]) / static_cast<float>(ny - 1);
    tr = {x[0] - dx, dx, 0.0f, y[0] - dy, 0.0f, dy};
    // Start values that any map value in ±1e20 replaces.
    dmin = 1.0E20f;
    dmax = -1.0E20f;
    // The sum is accumulated in double to limit rounding over many points.
    double sum = 0.0;
    for (const float v : map.first(static_cast<std::size_t>(nmap))) {
        dmin = std::min(dmin, v);
        dmax = std::max(dmax, v);
        sum += v;
    }
    std::string summary = "\n";
    summary += free_line(" Minimum value = ", dmin) + "\n";
    summary += free_line(" Maximum value = ", dmax) + "\n";
    summary += free_line(" Total flux    = ", static_cast<float>(sum)) + "\n\n";
    con.print(summary);
}

void autcnt(plot_dialogue& io, contour_levels& levels, float dmin, float dmax, bool ovrlay) {
    static const record_layout range_prompt{"(' Autoscale> Range ? (def=',1P,E10.3,' to ',E10.3,')  : ',$)"};
    static const record_layout count_prompt{"(' Autoscale>  No. of contours ?  (def=',I2,') : ',$)"};
    io.con.print("\n");
    // dmin and dmax go in as the defaults shown and come back as the range used.
    ask(io.con, io.params, range_prompt(dmin, dmax), 80, dmin, dmax);
    int n = 10;
    ask(io.con, io.params, count_prompt(10), 80, n);
    // The count is limited to 2..50, and 50 splits into 25 per set, which fits capacity.
    n = std::clamp(n, 2, 50);
    if (ovrlay) {
        n = std::min(n, contour_levels::capacity);
        levels.ncont = {n, 0};
    } else {
        // The thin set takes the larger half: n=7 gives 4 thin and 3 thick.
        levels.ncont = {(n + 1) / 2, n - (n + 1) / 2};
    }
    // Levels sit at the centres of n equal slices: dmin=0, dmax=10, n=5 gives 1, 3, 5, 7, 9, with
    // the lower ones filling the thin set first.
    const float s = (dmax - dmin) / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        const float level = dmin + s / 2.0f + static_cast<float>(k) * s;
        if (k < levels.ncont[0]) levels.cont[0][static_cast<std::size_t>(k)] = level;
        else levels.cont[1][static_cast<std::size_t>(k - levels.ncont[0])] = level;
    }
}

void askcnt(plot_dialogue& io, contour_levels& levels, float dmin, float dmax) {
    askcnt(io, levels, dmin, dmax, read_typed_set);
}

void askcnt(plot_dialogue& io, contour_levels& levels, float dmin, float dmax, typed_levels_reader read_set) {
    io.con.print("\n");
    bool automatic = true;
    // Y is the default answer, so automatic spacing is taken unless refused.
    logqyn(io.con, io.params, " Contours>  Autoscale (linear) ?", 'Y', automatic);
    if (automatic) {
        autcnt(io, levels, dmin, dmax, false);
        return;
    }
    io.con.print("\n          ***** Contour Values  *****\n\n");
    read_set(io, " Thin>  ", levels, 0);
    io.con.print("\n");
    read_set(io, " Thick>  ", levels, 1);
}

void contor(plot_dialogue& io, std::span<const float> map, int nx, int ny, std::span<const float> x,
            std::span<const float> y, int n1, int n2, float size, int iwidth, bool ovrlay) {
    // contor opens no page and uses frame 1: equal scales with axes.
    contour_panel(io, map, nx, ny, x, y, n1, n2, size, iwidth, ovrlay, {askcnt, nullptr, 1});
}

void contour_panel(plot_dialogue& io, std::span<const float> map, int nx, int ny, std::span<const float> x,
                   std::span<const float> y, int n1, int n2, float size, int iwidth, bool ovrlay,
                   const contour_steps& steps) {
    if (!usable_grid(io.con, x, nx, y, ny, n1, n2)) return;
    const int nmap = n1 * n2;
    // The whole n1*n2 array must be present because init scans all of it, even though only nx by
    // ny points are contoured.
    if (map.size() < static_cast<std::size_t>(nmap)) return;
    grid_transform tr;
    float dmin, dmax;
    init(io.con, x, y, nx, ny, tr, map, dmin, dmax, nmap);
    contour_levels levels;
    if (ovrlay) {
        autcnt(io, levels, dmin, dmax, true);
        // The overlay draws only the thin set at width 1 in whatever colour is current.
        cpgslw(1);
        pgplot::contour(map, n1, n2, 1, nx, 1, ny, levels.set(0), tr);
    } else {
        // Levels are asked before the page opens, so the dialogue ends before drawing starts.
        steps.ask_levels(io, levels, dmin, dmax);
        if (steps.open_page) steps.open_page(io.con);
        cpgsch(size);
        cpgslw(iwidth);
        pgplot::env(x[0], x[static_cast<std::size_t>(nx - 1)], y[0], y[static_cast<std::size_t>(ny - 1)], steps.frame,
                    steps.frame);
        for (int s = 0; s < 2; ++s) {
            const contour_style& st = set_style[s];
            cpgsci(st.colour);
            cpgsls(st.style);
            cpgslw(std::min(7, 2 * st.width));
            pgplot::contour(map, n1, n2, 1, nx, 1, ny, levels.set(s), tr);
        }
        // Colour index 1 is restored after the thick set.
        cpgsci(1);
    }
    // Both paths leave the line width at iwidth.
    cpgslw(iwidth);
}

}  // namespace suite
