// A small plotting program for the end-to-end tests of the 2-D front end,
// run as planemap runs it: the parameter file is named at the terminal, the
// graphics device is asked at the terminal, and plot takes its answers from
// the parameter file (the contour levels and a user colour table's name from
// the terminal).
//
//   plot_driver <map> <nx> <ny> <x1> <x2> <y1> <y2> [<n1> <n2>]
//
// The map is z(x, y) on the grid x(i) = x1 + (i-1)*(x2-x1)/(nx-1),
// y(j) likewise (one point when n is 1): "gauss" exp(-(x^2+y^2)/8), "plane"
// x + 2y, "flat" 3, "hill" exp(-(x^2+y^2)/8) - 0.2, stored in an n1 by n2
// array (nx by ny unless given).  The page is square, of the largest size;
// the panel's viewport is 0.1-0.9 of it, labelled "x [\A]" and "y [\A]" with
// the title "Test map".  After plot the program prints the viewport (device
// units) and window that plot left current.
#include <cmath>
#include <cpgplot.h>
#include <string>
#include <vector>

#include "config/randomno.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/program.h"
#include "framework/stop.h"
#include "render/pgplot_layer.h"
#include "render/plot_panel.h"

using namespace suite;

namespace {

float map_value(const std::string& kind, float x, float y) {
    if (kind == "gauss") return std::exp(-(x * x + y * y) / 8.0f);
    if (kind == "plane") return x + 2.0f * y;
    if (kind == "flat") return 3.0f;
    if (kind == "hill") return std::exp(-(x * x + y * y) / 8.0f) - 0.2f;
    stop_program("plot_driver> unknown map " + kind);
}

std::vector<float> axis(int n, float a, float b) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = n > 1 ? a + static_cast<float>(i) * (b - a) / static_cast<float>(n - 1) : a;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    return run_plain_program(argc, argv, [](run_context& ctx) {
        const auto& a = ctx.args;
        if (a.size() < 7) stop_program("usage: plot_driver <map> <nx> <ny> <x1> <x2> <y1> <y2> [<n1> <n2>]");
        const int nx = std::stoi(a[1]), ny = std::stoi(a[2]);
        const int n1 = a.size() > 8 ? std::stoi(a[7]) : nx, n2 = a.size() > 8 ? std::stoi(a[8]) : ny;
        const std::vector<float> x = axis(nx, std::stof(a[3]), std::stof(a[4]));
        const std::vector<float> y = axis(ny, std::stof(a[5]), std::stof(a[6]));
        std::vector<float> z(static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2), 0.0f);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                z[static_cast<std::size_t>(j * n1 + i)] = map_value(a[0], x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(j)]);

        ctx.out() << free_line("Type name of file to read plotting parameters from") << '\n';
        const std::string name = ctx.con.answer();
        text_file_reader params;
        if (!params.open(name)) stop_program("plot_driver> cannot open " + name);
        if (pgplot::pgbegin(ctx.con, "?", 1, 1) != 1) stop_program("plot_driver> no device");
        pgplot::paper(0.0f, 1.0f);
        pgplot::page();
        cpgsvp(0.1f, 0.9f, 0.1f, 0.9f);
        cpgswin(0.0f, 1.0f, 0.0f, 1.0f);

        sftbuf buffer(ctx.con);
        ran1com rng;
        rng.idum = -7;
        plot_context pc{{ctx.con, params}, buffer, rng};
        plot_dressing d;
        d.size = 1.5f;
        d.iwidth = 2;
        d.xlbl = "x [\\A]";
        d.ylbl = "y [\\A]";
        d.xtr = 0.5f;
        d.ytr = 1.0f;
        d.csize = 1.5f;
        d.titl = "Test map";
        d.icol = 1;
        d.xv1 = 0.1f;
        d.xv2 = 0.9f;
        d.yv1 = 0.1f;
        d.yv2 = 0.9f;
        plot(pc, x, nx, y, ny, z, n1, n2, d);

        float v[4], w[4];
        pgplot::viewport(3, v[0], v[1], v[2], v[3]);
        cpgqwin(&w[0], &w[1], &w[2], &w[3]);
        ctx.out() << "viewport" << free_line(v[0], v[1], v[2], v[3]) << " window" << free_line(w[0], w[1], w[2], w[3])
                  << '\n';
        pgplot::pgend();
    });
}
