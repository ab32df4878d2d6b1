// The colour-map panel: a map's values scaled to [0, 1] with a chosen range
// and contrast, drawn through a colour table with a colour bar beside it,
// and the colour tables themselves.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/questions.h"
#include "render/sftbuf.h"

namespace suite {

// A built-in colour table: entries 1..256 at positions 0..255.
using colour_table256 = std::array<vec3, 256>;

// Black, purple, magenta, red, orange, yellow, white.
const colour_table256& heat_table();
// Entry 1 black; from entry 2 a rainbow from blue through cyan, green and
// yellow to red.
const colour_table256& spectrum_table();
// Black, blue, cyan, green, yellow, red, pink, white.
const colour_table256& bgyrw_table();
// Entry 1 black; then cyan, yellow, orange, magenta, red, blue, and pale
// orange to white.
const colour_table256& serp_table();

// A user colour table as read from a file: at most 256 entries.
using user_colour_table = std::vector<vec3>;

// The colours of a colour-map panel: ncols entries.
struct panel_colours {
    std::array<float, 256> r{}, g{}, b{};
};

// The colour-map panel of points 1..nx, 1..ny of the n1 by n2 map, in the
// viewport xv1..xv2, yv1..yv2 (normalised device coordinates): the values are
// replaced by their colour fractions; iplot is the plot type (2 grey scale,
// 3 heat, 4 spectrum, 5 bgyrw, 6 serp, 7 a user table, 8 inverse grey
// scale), which becomes 2 when a user table has fewer than two entries.
// The map's viewport and window stay current.
void grey(plot_dialogue& io, std::span<float> map, int nx, int ny, std::span<const float> x,
          std::span<const float> y, int n1, int n2, int& iplot, float size, int iwidth, int icol, float xv1,
          float xv2, float yv1, float yv2);

// The steps in which a colour-map panel may differ from grey's: how the
// user table of type 7 is read (lutin), the colours of a plot type (setcol),
// a page opened for the panel after the questions (none: the current page),
// and the colour index of the frames (none: left as it is).
struct colour_map_steps {
    void (*read_table)(plot_dialogue&, user_colour_table&, int&, int&, int&);
    void (*colours)(int, int, const user_colour_table&, panel_colours&);
    void (*open_page)(console&);
    std::optional<int> icol;
};

// grey with its steps given.
void colour_map_panel(plot_dialogue& io, std::span<float> map, int nx, int ny, std::span<const float> x,
                      std::span<const float> y, int n1, int n2, int& iplot, float size, int iwidth, float xv1,
                      float xv2, float yv1, float yv2, const colour_map_steps& steps);

// Asks the range (fmin, fmax: the defaults in, the range used out) and the
// contrast, turns every value of map into its colour fraction, and fills the
// colour bar's two columns of ncols values (colbar holds 2*ncols).
void stgrey(plot_dialogue& io, std::span<float> map, float& fmin, float& fmax, std::span<float> colbar, int ncols);

// Reads a user colour table from a file named at the terminal into lutusr.
// ncols: room in, entries to use out; nclusr: entries read; iplot becomes 2
// when fewer than two were read.
void lutin(plot_dialogue& io, user_colour_table& lutusr, int& ncols, int& nclusr, int& iplot);

// The steps in which a reader of a user colour table may differ from
// lutin's: where the answer naming the file comes from (taken whole but for
// its trailing blanks, then tried as a file name, asked again while it does
// not open or has more than the 256 characters a file name may have), and
// how one entry is read from the file.
struct user_table_steps {
    std::string (*name_answer)(plot_dialogue&);
    bool (*read_entry)(text_file_reader&, vec3&);
};

// lutin with its steps given.
void read_user_table(plot_dialogue& io, const user_table_steps& steps, user_colour_table& lutusr, int& ncols,
                     int& nclusr, int& iplot);

// The ncols colours of plot type iplot.
void setcol(int iplot, int ncols, const user_colour_table& lutusr, panel_colours& c);

// r, g, b of entries 1..n of lut.
void stcol1(std::span<const vec3> lut, panel_colours& c, int n);

// y(i) = x(i), i = 1..n.
inline void vcopy(std::span<const float> x, std::span<float> y, int n) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) y[i] = x[i];
}
// x(i) = a, i = 1..n.
inline void vrfill(std::span<float> x, float a, int n) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) x[i] = a;
}

}  // namespace suite
