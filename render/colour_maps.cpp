/*
 * Builds the colour tables and draws the colour-map panel. colour_map_panel checks the grid, then
 * stgrey asks for a range and contrast and turns the map into colour fractions 0..1 with a
 * matching colour bar. For type 7 it reads a user table through the steps' read_table. It then
 * takes the panel's colours from the steps' colours function and draws the bar and the map with
 * pgcell, both with fg 1 and bg 0. The built-in tables are each built once by table_through from
 * their anchors. grey is colour_map_panel with lutin and setcol, the current page and a given
 * frame index.
 */
#include "render/colour_maps.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>
#include <initializer_list>
#include <string>

#include "framework/console.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/words.h"
#include "render/cell_array.h"
#include "render/contours.h"

namespace suite {

namespace {

// A colour at a table entry (from 1).
struct anchor {
    // Entry counted from 1.
    int entry;
    vec3 rgb;
};

// A 256-entry table running linearly between its anchors, which must begin
// at entry 1 and end at entry 256.
colour_table256 table_through(std::initializer_list<anchor> anchors) {
    // Consecutive anchors are filled as segments. An entry shared by two segments is written by
    // both with the same colour, since f is 0 at a segment's start. Anchor entries must rise
    // strictly, or the division by hi.entry - lo.entry fails. Example: black at 1 and (0.4375, 0,
    // 0.4375) at 32 give entry 16 an f of 15/31, about 0.484, so red and blue are about 0.212.
    colour_table256 t{};
    const anchor* a = anchors.begin();
    for (; a + 1 != anchors.end(); ++a) {
        const anchor& lo = a[0];
        const anchor& hi = a[1];
        for (int e = lo.entry; e <= hi.entry; ++e) {
            const float f = static_cast<float>(e - lo.entry) / static_cast<float>(hi.entry - lo.entry);
            vec3& c = t[static_cast<std::size_t>(e - 1)];
            // The last entry of a segment takes the anchor's colour exactly rather than the
            // interpolated sum.
            for (std::size_t m = 0; m < 3; ++m) c[m] = e == hi.entry ? hi.rgb[m] : lo.rgb[m] + f * (hi.rgb[m] - lo.rgb[m]);
        }
    }
    return t;
}

}  // namespace

const colour_table256& heat_table() {
    // A function-local static: built on first use and shared by every later call.
    static const colour_table256 t = table_through({{1, {0.0f, 0.0f, 0.0f}},
                                                    {32, {0.4375f, 0.0f, 0.4375f}},
                                                    {64, {0.9961f, 0.0f, 0.918f}},
                                                    {96, {0.9961f, 0.0f, 0.0f}},
                                                    {128, {0.9961f, 0.2695f, 0.0f}},
                                                    {192, {0.9961f, 0.9258f, 0.0f}},
                                                    {256, {0.9961f, 0.9961f, 0.9961f}}});
    return t;
}

const colour_table256& spectrum_table() {
    static const colour_table256 t = table_through({{1, {0.0f, 0.0f, 0.0f}},
                                                    {2, {0.016f, 0.169f, 0.91f}},
                                                    {36, {0.0f, 0.6f, 0.85f}},
                                                    {64, {0.0f, 0.8471f, 0.4039f}},
                                                    {96, {0.35f, 1.0f, 0.05f}},
                                                    {128, {0.8745f, 1.0f, 0.0f}},
                                                    {192, {1.0f, 0.5451f, 0.0f}},
                                                    {256, {1.0f, 0.0f, 0.0f}}});
    return t;
}

const colour_table256& bgyrw_table() {
    static const colour_table256 t = table_through({{1, {0.0f, 0.0f, 0.0f}},
                                                    {40, {0.0f, 0.0f, 0.9961f}},
                                                    {64, {0.0f, 0.3438f, 0.9961f}},
                                                    {96, {0.0f, 0.9961f, 0.9961f}},
                                                    {128, {0.0313f, 0.9961f, 0.0f}},
                                                    {160, {0.9961f, 0.9961f, 0.0f}},
                                                    {192, {0.9961f, 0.25f, 0.0f}},
                                                    {224, {0.9961f, 0.082f, 0.082f}},
                                                    {240, {0.9961f, 0.6f, 0.75f}},
                                                    {256, {0.9961f, 0.9961f, 0.9961f}}});
    return t;
}

const colour_table256& serp_table() {
    static const colour_table256 t = table_through({{1, {0.0f, 0.0f, 0.0f}},
                                                    {2, {0.0f, 1.0f, 1.0f}},
                                                    {33, {1.0f, 1.0f, 0.0f}},
                                                    {64, {1.0f, 0.74f, 0.26f}},
                                                    {96, {1.0f, 0.0f, 1.0f}},
                                                    {128, {1.0f, 0.0f, 0.73f}},
                                                    {160, {1.0f, 0.0f, 0.0f}},
                                                    {224, {0.0f, 0.14f, 1.0f}},
                                                    {240, {1.0f, 0.8f, 0.6f}},
                                                    {256, {1.0f, 1.0f, 1.0f}}});
    return t;
}

void stcol1(std::span<const vec3> lut, panel_colours& c, int n) {
    // n must not exceed lut's size or the 256 entries of c.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        c.r[i] = lut[i][0];
        c.g[i] = lut[i][1];
        c.b[i] = lut[i][2];
    }
}

void setcol(int iplot, int ncols, const user_colour_table& lutusr, panel_colours& c) {
    // Colour counts outside 1..256 are brought into that range.
    ncols = std::clamp(ncols, 1, 256);
    const colour_table256* builtin = nullptr;
    switch (iplot) {
        case 3: builtin = &heat_table(); break;
        case 4: builtin = &spectrum_table(); break;
        case 5: builtin = &bgyrw_table(); break;
        case 6: builtin = &serp_table(); break;
        case 7:
            // A user table of at least two entries gives its first min(ncols, size) colours; with
            // fewer, type 7 falls back to the grey scale below.
            if (lutusr.size() >= 2) {
                stcol1(lutusr, c, std::min(ncols, static_cast<int>(lutusr.size())));
                return;
            }
            break;
        default: break;
    }
    if (builtin) {
        stcol1(*builtin, c, ncols);
        return;
    }
    // The grey scale (type 2, and every type without colours of its own),
    // or the inverse grey scale (type 8).
    const float step = ncols > 1 ? 0.999f / static_cast<float>(ncols - 1) : 0.0f;
    float v = iplot == 8 ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(ncols); ++i) {
        c.r[i] = c.g[i] = c.b[i] = v;
        v += iplot == 8 ? -step : step;
    }
}

void read_user_table(plot_dialogue& io, const user_table_steps& steps, user_colour_table& lutusr, int& ncols,
                     int& nclusr, int& iplot) {
    text_file_reader file;
    // Asks until a name is short enough, not empty and opens; a name that is too long prints its
    // fault before asking again.
    for (;;) {
        io.con.print(" INPUT> Filename for user colour-table ?  : ");
        // The name whole: a name cut short would be another file's.
        const std::string answer = steps.name_answer(io);
        const std::string name(trim_right(answer));
        if (const std::string fault = name_length_fault("The colour-table file name", name.size()); !fault.empty()) {
            io.con.print(" " + fault + "\n");
            continue;
        }
        // An empty name, or one that does not open, asks again with no message.
        if (!name.empty() && file.open(name)) break;
    }
    lutusr.clear();
    // Reads at most ncols entries; the first entry read_entry refuses ends the table.
    while (static_cast<int>(lutusr.size()) < ncols) {
        vec3 c{};
        if (!steps.read_entry(file, c)) break;
        lutusr.push_back(c);
    }
    file.close();
    nclusr = static_cast<int>(lutusr.size());
    io.con.print(free_line(" No. of colour indicies read in = ", nclusr) + "\n");
    // Two or more entries set ncols to their count; fewer turn the plot into type 2, the grey
    // scale.
    if (nclusr > 1) ncols = nclusr;
    else iplot = 2;
}

void lutin(plot_dialogue& io, user_colour_table& lutusr, int& ncols, int& nclusr, int& iplot) {
    // The name typed at the terminal; an entry is one line of three values,
    // each kept within 0..1.
    const user_table_steps steps{[](plot_dialogue& d) { return d.con.answer(); },
                                 [](text_file_reader& file, vec3& c) {
                                     // End of file, or a line without three values, ends the
                                     // table. Values outside 0..1 are clamped rather than refused.
                                     const auto line = file.next_line();
                                     if (!line) return false;
                                     free_reader r{*line};
                                     if (!r(c[0], c[1], c[2])) return false;
                                     for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
                                     return true;
                                 }};
    read_user_table(io, steps, lutusr, ncols, nclusr, iplot);
}

void stgrey(plot_dialogue& io, std::span<float> map, float& fmin, float& fmax, std::span<float> colbar, int ncols) {
    static const record_layout range_prompt{"(' >>  Zmin & Zmax for plot ? (def=',1P,E10.3,',',E10.3,')  : ',$)"};
    static const record_layout contrast_prompt{"(' >>  Contrast factor ?  (def=',F3.1,')  : ',$)"};
    float lo = fmin, hi = fmax;
    // A range typed upside down inverts the map; only an empty one is
    // refused.
    ask_range(io, range_prompt, lo, hi, [](float l, float h) { return std::abs(h - l) >= 1.0E-20f; });
    fmin = lo;
    fmax = hi;

    float contrast = 1.0f;
    ask(io.con, io.params, contrast_prompt(1.0f), 80, contrast);
    // Each fraction is raised to this power, so a contrast above 1 lowers mid fractions. Example:
    // f 0.5 with contrast 2 becomes 0.25.
    contrast = std::clamp(contrast, 0.01f, 10.0f);

    const float range = fmax - fmin;
    // Example: fmin 0, fmax 10 and contrast 1 turn 2.5 into 0.25, and values outside the range
    // clip to 0 or 1. An inverted range, fmin 10 and fmax 0, turns 2.5 into 0.75. A NaN stays NaN,
    // which pgcell draws in the first colour.
    for (float& v : map) {
        const float f = (v - fmin) / range;
        if (f <= 0.0f) v = 0.0f;
        else if (f >= 1.0f) v = 1.0f;
        else v = std::pow(f, contrast);
    }

    // The bar holds ncols rows of two equal values, since it is a 2-wide array with the first
    // index fastest. They rise from 0 to 0.999 under the contrast, or fall from 1 when the range
    // is inverted.
    const float step = (ncols > 1 ? 0.999f / static_cast<float>(ncols - 1) : 0.0f) * (fmin > fmax ? -1.0f : 1.0f);
    float running = fmin > fmax ? 1.0f : 0.0f;
    // The colbar size bound stops the loop early if colbar holds fewer than ncols pairs.
    for (std::size_t j = 0; j < static_cast<std::size_t>(ncols) && 2 * j + 1 < colbar.size(); ++j) {
        colbar[2 * j] = colbar[2 * j + 1] = std::pow(running, contrast);
        running += step;
    }
}

void grey(plot_dialogue& io, std::span<float> map, int nx, int ny, std::span<const float> x,
          std::span<const float> y, int n1, int n2, int& iplot, float size, int iwidth, int icol, float xv1,
          float xv2, float yv1, float yv2) {
    // grey's steps: user tables named at the terminal, the standard colour types, no new page, and
    // frames in colour index icol.
    colour_map_panel(io, map, nx, ny, x, y, n1, n2, iplot, size, iwidth, xv1, xv2, yv1, yv2,
                     {lutin, setcol, nullptr, icol});
}

void colour_map_panel(plot_dialogue& io, std::span<float> map, int nx, int ny, std::span<const float> x,
                      std::span<const float> y, int n1, int n2, int& iplot, float size, int iwidth, float xv1,
                      float xv2, float yv1, float yv2, const colour_map_steps& steps) {
    // A grid usable_grid refuses, or a map shorter than n1*n2, ends the panel before any question.
    if (!usable_grid(io.con, x, nx, y, ny, n1, n2)) return;
    const int nmap = n1 * n2;
    if (map.size() < static_cast<std::size_t>(nmap)) return;
    int ncols = 256;
    grid_transform tr;
    float zmin, zmax;
    // init sets the map's array-to-world transform and the default range.
    init(io.con, x, y, nx, ny, tr, map, zmin, zmax, nmap);
    std::array<float, 2 * 256> colbar{};
    // colbar is filled for 256 colours before a user table may lower ncols; pgcell later resamples
    // to the colours kept.
    stgrey(io, map.first(static_cast<std::size_t>(nmap)), zmin, zmax, colbar, ncols);
    const float t = (zmax - zmin) / 255.0f;
    // Maps bar row j, 1..256, to y = zmin + (j-1)t, so row 1 sits at zmin and row 256 at zmax. x =
    // i puts the bar's two columns at 1 and 2, the bar's window.
    const grid_transform trcol{0.0f, 1.0f, 0.0f, zmin - t, 0.0f, t};
    user_colour_table lutusr;
    // Reading the user table may change ncols and may set iplot to 2.
    if (iplot == 7) {
        int nclusr = 0;
        steps.read_table(io, lutusr, ncols, nclusr, iplot);
    }
    if (steps.open_page) steps.open_page(io.con);
    cpgsch(size);
    cpgslw(iwidth);

    const float w = xv2 - xv1, h = yv2 - yv1;
    // Bar viewport: 86% to 90% of the panel's width and 20% to 90% of its height.
    cpgsvp(xv1 + 0.86f * w, xv1 + 0.9f * w, yv1 + 0.2f * h, yv1 + 0.9f * h);
    cpgswin(1.0f, 2.0f, zmin, zmax);
    panel_colours colours;
    steps.colours(iplot, ncols, lutusr, colours);
    const colour_table_view table{colours.r, colours.g, colours.b};
    if (steps.icol) cpgsci(*steps.icol);
    // Bar labels are drawn at half size. The frames are drawn both before and after pgcell so that
    // they lie on top of the image.
    cpgsch(size / 2.0f);
    const auto bar_frames = [] {
        cpgbox("B", 0.0f, 0, "B", 0.0f, 0);
        cpgbox("C", 0.0f, 0, "CMTSVI", 0.0f, 0);
    };
    bar_frames();
    // Colour fractions run 0..1, hence fg 1 and bg 0 for both images.
    pgcell(io.con, colbar, 2, 256, 1, 2, 1, 256, 1.0f, 0.0f, trcol, ncols, table);
    bar_frames();
    cpgsch(size);

    // The map takes 12% to 82% of the width at the bar's height; its viewport and window are left
    // current.
    cpgsvp(xv1 + 0.12f * w, xv1 + 0.82f * w, yv1 + 0.2f * h, yv1 + 0.9f * h);
    cpgswin(x[0], x[static_cast<std::size_t>(nx - 1)], y[0], y[static_cast<std::size_t>(ny - 1)]);
    const auto map_frames = [] {
        cpgbox("C", 0.0f, 0, "C", 0.0f, 0);
        cpgbox("BNSTI", 0.0f, 0, "BNSTI", 0.0f, 0);
    };
    map_frames();
    // Draws points 1..nx, 1..ny of the n1 by n2 map through init's transform.
    pgcell(io.con, map, n1, n2, 1, nx, 1, ny, 1.0f, 0.0f, tr, ncols, table);
    map_frames();
}

}  // namespace suite
