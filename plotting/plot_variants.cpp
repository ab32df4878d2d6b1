/*
 * Versions of plotting-library routines that take their answers from the parameter file and draw
 * on a page they open themselves. read_level_line and open_own_page are the file-reading and
 * page-opening steps handed to the shared askcnt and contour_panel drivers, and lutinfile, setcol7
 * and open_own_page are handed to colour_map_panel. fmxmn3 asks for a data range over a 3-D array.
 * axes3dlab draws straight to the device, so it belongs after the buffered picture is sent.
 */
#include "plotting/plot_variants.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>
#include <string>

#include "framework/files.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/text3d.h"

namespace suite {

namespace {

// The device and page of a panel of its own: one panel, a square page of
// the largest size.
void open_own_page(console& con) {
    // A device that fails to open stops the program with an empty message.
    if (pgplot::pgbegin(con, "?", 1, 1) != 1) stop_program("");
    pgplot::paper(0.0f, 1.0f);
    pgplot::page();
}

// One set of typed levels from the parameter file: a line whose items do
// not all read as numbers takes the next line.
void read_level_line(plot_dialogue& io, std::string_view prompt, contour_levels& levels, int set) {
    for (;;) {
        // The prompt is printed again for each line tried.
        io.con.print(prompt);
        std::string line;
        formtq(io.params, line, 132, 132);
        // The item count, capped at the capacity of one level set, decides how many numbers are
        // read, so any items beyond the cap are ignored.
        const int n = std::min(findnc(line, line.size()), contour_levels::capacity);
        // Tabs become blanks before the free-format read.
        std::replace(line.begin(), line.end(), '\t', ' ');
        free_reader r{line};
        auto& cont = levels.cont[static_cast<std::size_t>(set)];
        bool ok = true;
        for (int k = 0; k < n && ok; ++k) ok = r.read(cont[static_cast<std::size_t>(k)]);
        // A failed read moves on to the next line; values already read into this set stay
        // overwritten, but ncont keeps its old count.
        if (!ok) continue;
        levels.ncont[static_cast<std::size_t>(set)] = n;
        return;
    }
}

}  // namespace

void fmxmn3(plot_dialogue& io, std::span<const float> dens, int n1, int n2, int n3, float& ymax, float& ymin) {
    static const record_layout prompt{"(' Surface>  Zmin & Zmax for plot ? (def=',1P,E10.3,',',E10.3,')  : ',$)"};
    // Each dimension holds indices 0..n, so n1 = n2 = n3 = 1 gives 8 values; the count is cut to
    // what dens holds.
    const auto n = static_cast<std::size_t>(n1 + 1) * static_cast<std::size_t>(n2 + 1) * static_cast<std::size_t>(n3 + 1);
    const auto values = dens.first(std::min(n, dens.size()));
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // An empty array offers 0, 0 as the default.
    ymin = values.empty() ? 0.0f : *lo;
    ymax = values.empty() ? 0.0f : *hi;
    ask_range(io, prompt, ymin, ymax, [](float a, float b) { return b > a; });
    // The clamp comes after the question, so a typed negative minimum also becomes 0.
    if (ymin < 0.0f) ymin = 0.0f;
}

void axes3dlab(const sftbuf& b, const vec3& eye, const box_corners& latice, float radmax, float size) {
    // This is the box centre that iso_view's shift of 2 radmax produces.
    const vec3 centre{0.0f, 0.0f, -2.0f * radmax};
    auto along = [&](int m, float f) {
        // latice[0] is the common corner and latice[m + 1] minus it is edge m, so along(m, f) is
        // the point a fraction f of that edge away from the centre.
        const auto e = static_cast<std::size_t>(m + 1);
        return vec3{centre[0] + f * (latice[e][0] - latice[0][0]), centre[1] + f * (latice[e][1] - latice[0][1]),
                    centre[2] + f * (latice[e][2] - latice[0][2])};
    };
    // Style 2 draws the arrows dashed, and style 1 is restored before the labels.
    cpgsls(2);
    for (int m = 0; m < 3; ++m) sbline(b, eye, centre, along(m, 0.2f), 1, true);
    cpgsls(1);
    const vec3 third{latice[3][0] - latice[0][0], latice[3][1] - latice[0][1], latice[3][2] - latice[0][2]};
    const text_orientation plane{vec3{1.0f, 0.0f, 0.0f}, third};
    static constexpr const char* labels[3] = {"\\fix", "\\fiy", "\\fiz"};
    // The labels sit at 0.22, just beyond the arrow tips at 0.2.
    for (int m = 0; m < 3; ++m) sbtext(b, eye, labels[m], 1, along(m, 0.22f), 0.5f, plane, 0.2f * size);
}

void askcntfile(plot_dialogue& io, contour_levels& levels, float dmin, float dmax) {
    // read_level_line takes the place of the terminal read for each typed set.
    askcnt(io, levels, dmin, dmax, read_level_line);
}

void contorpage(plot_dialogue& io, std::span<const float> map, int nx, int ny, std::span<const float> x,
                std::span<const float> y, int n1, int n2, float size, int iwidth, bool ovrlay) {
    contour_panel(io, map, nx, ny, x, y, n1, n2, size, iwidth, ovrlay, {askcntfile, open_own_page, 0});
}

void lutinfile(plot_dialogue& io, user_colour_table& lutusr, int& ncols, int& nclusr, int& iplot) {
    // The name from the parameter file, its whole line; an entry is a
    // record of three values, which may run on to the next lines.
    const user_table_steps steps{[](plot_dialogue& d) { return next_answer_line(d.params); },
                                 [](text_file_reader& file, vec3& c) { return read_free_record(file, c[0], c[1], c[2]); }};
    read_user_table(io, steps, lutusr, ncols, nclusr, iplot);
}

void setcol7(int iplot, int ncols, const user_colour_table& lutusr, panel_colours& c) {
    // Types 2 to 6 go to the library's setcol unchanged.
    if (iplot >= 2 && iplot <= 6) {
        setcol(iplot, ncols, lutusr, c);
        return;
    }
    // The user table; entries it does not have stay black.
    c = panel_colours{};
    // The count is the smaller of ncols and the table length, kept within 0..256: ncols = 300 with
    // a 200-entry table sets 200 entries.
    stcol1(lutusr, c, std::clamp(std::min(ncols, static_cast<int>(lutusr.size())), 0, 256));
}

void greypage(plot_dialogue& io, std::span<float> map, int nx, int ny, std::span<const float> x,
              std::span<const float> y, int n1, int n2, int& iplot, float size, int iwidth) {
    colour_map_panel(io, map, nx, ny, x, y, n1, n2, iplot, size, iwidth, 0.0f, 1.0f, 0.0f, 1.0f,
                     {lutinfile, setcol7, open_own_page, std::nullopt});
}

}  // namespace suite
