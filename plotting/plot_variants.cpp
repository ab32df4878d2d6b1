#include "plotting/plot_variants.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>
#include <string>

#include "framework/files.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"
#include "render/cell_array.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/text3d.h"

namespace suite {

namespace {

// The device and page of a panel of its own: one panel, a square page of
// the largest size.
void open_own_page(console& con) {
    if (pgplot::pgbegin(con, "?", 1, 1) != 1) stop_program("");
    pgplot::paper(0.0f, 1.0f);
    pgplot::page();
}

// One set of typed levels from the parameter file: a line whose items do
// not all read as numbers takes the next line.
void read_level_line(plot_dialogue& io, std::string_view prompt, contour_levels& levels, int set) {
    for (;;) {
        io.con.print(prompt);
        std::string line;
        formtq(io.params, line, 132, 132);
        const int n = std::min(findnc(line, line.size()), contour_levels::capacity);
        std::replace(line.begin(), line.end(), '\t', ' ');
        free_reader r{line};
        auto& cont = levels.cont[static_cast<std::size_t>(set)];
        bool ok = true;
        for (int k = 0; k < n && ok; ++k) ok = r.read(cont[static_cast<std::size_t>(k)]);
        if (!ok) continue;
        levels.ncont[static_cast<std::size_t>(set)] = n;
        return;
    }
}

}  // namespace

void fmxmn3(plot_dialogue& io, std::span<const float> dens, int n1, int n2, int n3, float& ymax, float& ymin) {
    static const record_layout prompt{"(' Surface>  Zmin & Zmax for plot ? (def=',1P,E10.3,',',E10.3,')  : ',$)"};
    const auto n = static_cast<std::size_t>(n1 + 1) * static_cast<std::size_t>(n2 + 1) * static_cast<std::size_t>(n3 + 1);
    const auto values = dens.first(std::min(n, dens.size()));
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    ymin = values.empty() ? 0.0f : *lo;
    ymax = values.empty() ? 0.0f : *hi;
    ask_range(io, prompt, ymin, ymax, [](float a, float b) { return b > a; });
    if (ymin < 0.0f) ymin = 0.0f;
}

void axes3dlab(const sftbuf& b, const vec3& eye, const box_corners& latice, float radmax, float size) {
    const vec3 centre{0.0f, 0.0f, -2.0f * radmax};
    auto along = [&](int m, float f) {
        const auto e = static_cast<std::size_t>(m + 1);
        return vec3{centre[0] + f * (latice[e][0] - latice[0][0]), centre[1] + f * (latice[e][1] - latice[0][1]),
                    centre[2] + f * (latice[e][2] - latice[0][2])};
    };
    cpgsls(2);
    for (int m = 0; m < 3; ++m) sbline(b, eye, centre, along(m, 0.2f), 1, true);
    cpgsls(1);
    const vec3 third{latice[3][0] - latice[0][0], latice[3][1] - latice[0][1], latice[3][2] - latice[0][2]};
    const text_orientation plane{vec3{1.0f, 0.0f, 0.0f}, third};
    static constexpr const char* labels[3] = {"\\fix", "\\fiy", "\\fiz"};
    for (int m = 0; m < 3; ++m) sbtext(b, eye, labels[m], 1, along(m, 0.22f), 0.5f, plane, 0.2f * size);
}

void askcntfile(plot_dialogue& io, contour_levels& levels, float dmin, float dmax) {
    io.con.print("\n");
    bool automatic = true;
    logqyn(io.con, io.params, " Contours>  Autoscale (linear) ?", 'Y', automatic);
    if (automatic) {
        autcnt(io, levels, dmin, dmax, false);
        return;
    }
    io.con.print("\n          ***** Contour Values  *****\n\n");
    read_level_line(io, " Thin>  ", levels, 0);
    io.con.print("\n");
    read_level_line(io, " Thick>  ", levels, 1);
}

void contorpage(plot_dialogue& io, std::span<const float> map, int nx, int ny, std::span<const float> x,
                std::span<const float> y, int n1, int n2, float size, int iwidth, bool ovrlay) {
    if (ovrlay) {
        contor(io, map, nx, ny, x, y, n1, n2, size, iwidth, true);
        return;
    }
    if (!usable_grid(io.con, x, nx, y, ny, n1, n2)) return;
    const int nmap = n1 * n2;
    if (map.size() < static_cast<std::size_t>(nmap)) return;
    grid_transform tr;
    float dmin, dmax;
    init(io.con, x, y, nx, ny, tr, map, dmin, dmax, nmap);
    contour_levels levels;
    askcntfile(io, levels, dmin, dmax);
    open_own_page(io.con);
    cpgsch(size);
    cpgslw(iwidth);
    pgplot::env(x[0], x[static_cast<std::size_t>(nx - 1)], y[0], y[static_cast<std::size_t>(ny - 1)], 0, 0);
    // Thin levels in colour 1 at width 2, thick ones in colour 3 at width 4.
    constexpr int colour[2] = {1, 3}, width_factor[2] = {1, 2};
    for (int s = 0; s < 2; ++s) {
        cpgsci(colour[s]);
        cpgsls(1);
        cpgslw(std::min(7, 2 * width_factor[s]));
        pgplot::contour(map, n1, n2, 1, nx, 1, ny, levels.set(s), tr);
    }
    cpgsci(1);
    cpgslw(iwidth);
}

void lutinfile(plot_dialogue& io, user_colour_table& lutusr, int& ncols, int& nclusr, int& iplot) {
    text_file_reader file;
    for (;;) {
        io.con.print(" INPUT> Filename for user colour-table ?  : ");
        std::string name;
        formtq(io.params, name, 72, 72);
        const std::string path(trim_right(name));
        if (!path.empty() && file.open(path)) break;
    }
    lutusr.clear();
    while (static_cast<int>(lutusr.size()) < ncols) {
        vec3 c{};
        if (!read_free_record(file, c[0], c[1], c[2])) break;
        lutusr.push_back(c);
    }
    file.close();
    nclusr = static_cast<int>(lutusr.size());
    io.con.print(free_line(" No. of colour indicies read in = ", nclusr) + "\n");
    if (nclusr > 1) ncols = nclusr;
    else iplot = 2;
}

void setcol7(int iplot, int ncols, const user_colour_table& lutusr, panel_colours& c) {
    if (iplot >= 2 && iplot <= 6) {
        setcol(iplot, ncols, lutusr, c);
        return;
    }
    // The user table; entries it does not have stay black.
    c = panel_colours{};
    stcol1(lutusr, c, std::clamp(std::min(ncols, static_cast<int>(lutusr.size())), 0, 256));
}

void greypage(plot_dialogue& io, std::span<float> map, int nx, int ny, std::span<const float> x,
              std::span<const float> y, int n1, int n2, int& iplot, float size, int iwidth) {
    if (!usable_grid(io.con, x, nx, y, ny, n1, n2)) return;
    const int nmap = n1 * n2;
    if (map.size() < static_cast<std::size_t>(nmap)) return;
    int ncols = 256;
    grid_transform tr;
    float zmin, zmax;
    init(io.con, x, y, nx, ny, tr, map, zmin, zmax, nmap);
    std::array<float, 2 * 256> colbar{};
    stgrey(io, map.first(static_cast<std::size_t>(nmap)), zmin, zmax, colbar, ncols);
    const float t = (zmax - zmin) / 255.0f;
    const grid_transform trcol{0.0f, 1.0f, 0.0f, zmin - t, 0.0f, t};
    user_colour_table lutusr;
    if (iplot == 7) {
        int nclusr = 0;
        lutinfile(io, lutusr, ncols, nclusr, iplot);
    }
    open_own_page(io.con);
    cpgsch(size);
    cpgslw(iwidth);

    cpgsvp(0.86f, 0.9f, 0.2f, 0.9f);
    cpgswin(1.0f, 2.0f, zmin, zmax);
    panel_colours colours;
    setcol7(iplot, ncols, lutusr, colours);
    const colour_table_view table{colours.r, colours.g, colours.b};
    cpgsch(size / 2.0f);
    const auto bar_frames = [] {
        cpgbox("B", 0.0f, 0, "B", 0.0f, 0);
        cpgbox("C", 0.0f, 0, "CMTSVI", 0.0f, 0);
    };
    bar_frames();
    pgcell(io.con, colbar, 2, 256, 1, 2, 1, 256, 1.0f, 0.0f, trcol, ncols, table);
    bar_frames();
    cpgsch(size);

    cpgsvp(0.12f, 0.82f, 0.2f, 0.9f);
    cpgswin(x[0], x[static_cast<std::size_t>(nx - 1)], y[0], y[static_cast<std::size_t>(ny - 1)]);
    const auto map_frames = [] {
        cpgbox("C", 0.0f, 0, "C", 0.0f, 0);
        cpgbox("BNSTI", 0.0f, 0, "BNSTI", 0.0f, 0);
    };
    map_frames();
    pgcell(io.con, map, n1, n2, 1, nx, 1, ny, 1.0f, 0.0f, tr, ncols, table);
    map_frames();
}

}  // namespace suite
