/*
 * Draws one panel of a gridded map after taking its type from the parameter file. plot asks until
 * the answer is a type from 0 to 8 that the grid allows, then checks the grid and the size of z.
 * Type 0 goes to contor, type 1 to surface_panel, and types 2 to 8 to grey, which is followed by
 * labels and an optional contour overlay. surface_panel reads the surface settings, starts the
 * frame buffer, loads a colour ramp, renders the surface with sb2srf and closes the buffer, and
 * only then draws the 3-D axes and the title.
 */
#include "render/plot_panel.h"

#include <cpgplot.h>

#include "config/randomno.h"
#include "framework/console.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "render/colour_maps.h"
#include "render/colour_ramps.h"
#include "render/contours.h"
#include "render/height_field.h"
#include "render/pgplot_layer.h"
#include "render/surface_view.h"

namespace suite {

namespace {

// The number before each entry is the value plot reads, and the values 2 to 8 pass on unchanged to
// grey as its colour choice.
constexpr const char* menu =
    "\n"
    "                (0) Contour\n"
    "                (1) Surface\n"
    "                (2) Colour: Grey-Scale\n"
    "                (3) Colour: Heat\n"
    "                (4) Colour: Rainbow Spectrum\n"
    "                (5) Colour: BGYRW\n"
    "                (6) Colour: Serpent\n"
    "                (7) Colour: Read in from file\n"
    "                (8) Colour: Inverse Grey-Scale\n"
    "\n";

// The relief panel: the map as a shaded surface in the unit cube, with 3-D
// axes round it.
void surface_panel(plot_context& ctx, std::span<const float> x, int nx, std::span<const float> y, int ny,
                   std::span<float> z, const plot_dressing& d) {
    plot_dialogue& io = ctx.io;
    vec3 rgb;
    int ncband, ictab;
    float difus, shin, polish;
    bool lshin;
    srfcol(io, rgb, ncband, ictab, difus, shin, polish, lshin, 3, 7);
    base_corners latice;
    euler(io, latice);
    float zmin, zmax, zofset;
    fmxmn(io, z, zmax, zmin, zofset);

    int icmin, icmax;
    pgplot::colour_index_range(icmin, icmax);
    io.con.print(free_line(icmin, icmax) + "\n");

    cpgsch(d.size);
    cpgslw(d.iwidth);
    // Sets the world window to ±0.85 and draws the frame in colour index 0, the background, so the
    // window is set without a visible box.
    cpgswin(-0.85f, 0.85f, -0.85f, 0.85f);
    cpgsci(0);
    cpgbox("BC", 0.0f, 0, "BC", 0.0f, 0);
    cpgsci(1);

    const vec3 background =
        pgplot::is_postscript(pgplot::device_type()) ? vec3{1.0f, 1.0f, 1.0f} : vec3{0.35f, 0.35f, 0.35f};
    sftbuf& b = ctx.buffer;
    int maxbuf = 0;
    // The background takes colour index 16, and the surface ramp starts at 17 so that it never
    // overwrites it and runs up to the device's last index icmax.
    sbfint(b, background, 16, 1, 1, maxbuf);

    constexpr int ramp_start = 17;
    // Tables 0 to 2 shade the single colour rgb, tables 3 to 6 are built in, and any other value
    // reads a table from a file.
    if (ictab <= 2) {
        colint(b, rgb, ramp_start, icmax, difus, shin, polish);
    } else {
        std::span<const vec3> table;
        // Declared outside the switch so that the span table still points at live entries when
        // colsrf reads them.
        user_colour_table user;
        switch (ictab) {
            case 3: table = heat_table(); break;
            case 4: table = std::span<const vec3>(spectrum_table()).subspan(1); break;
            case 5: table = bgyrw_table(); break;
            case 6: table = serp_table(); break;
            default: {
                int ncols = 256, nclusr = 0, iplot = 7;
                lutin(io, user, ncols, nclusr, iplot);
                if (iplot == 7) {
                    table = user;
                } else {
                    // Fewer than two entries: the grey scale.
                    panel_colours grey_scale;
                    setcol(2, 256, user, grey_scale);
                    user.resize(256);
                    for (std::size_t k = 0; k < 256; ++k) user[k] = {grey_scale.r[k], grey_scale.g[k], grey_scale.b[k]};
                    table = user;
                }
            }
        }
        colsrf(b, table, 1.0f, ramp_start, icmax, ncband, difus, shin, polish);
    }

    const vec3 eye{0.0f, 0.0f, 1000.0f};
    sb2srf(b, eye, latice, z.first(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)), nx - 1, ny - 1,
           zmin, zmax, 1.0f, ramp_start, icmax, ncband, vec3{-1.0f, -1.0f, -1.0f}, lshin);
    // Closing the buffer puts the picture on the device, dithered with numbers from ctx.rng, and
    // the axes come after it so that they lie on top.
    sbfcls(b, ctx.rng, 1);

    static const record_layout start_values{"(2(1X,E13.6))"};
    // Start values are the first coordinates truncated toward zero to a multiple of the spacing:
    // x[0] = 2.7 with dx = 0.5 gives 0.5 × 5 = 2.5, and x[0] = -2.7 gives -2.5.
    const float dx = x[1] - x[0], dy = y[1] - y[0];
    const float xs = dx * static_cast<float>(static_cast<long long>(x[0] / dx));
    const float ys = dy * static_cast<float>(static_cast<long long>(y[0] / dy));
    io.con.print(start_values(xs, ys));

    // This is 1-based access with x as the first index, so at(i, j) is z[(j-1)·nx + i-1] and
    // at(nx, 1) is z[nx-1], and the four corner heights go to axes3d.
    const auto at = [&](int i, int j) {
        return z[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i - 1)];
    };
    axes3d(b, eye, latice, xs, x[static_cast<std::size_t>(nx - 1)], ys, y[static_cast<std::size_t>(ny - 1)], d.xlbl,
           d.ylbl, d.size, zmin, zmax, zofset, at(1, 1), at(nx, 1), at(nx, ny), at(1, ny));

    cpgsch(d.csize);
    pgplot::mtxt("T", d.ytr, d.xtr, 0.0f, d.titl);
}

}  // namespace

void plot(plot_context& ctx, std::span<const float> x, int nx, std::span<const float> y, int ny, std::span<float> z,
          int n1, int n2, const plot_dressing& d) {
    plot_dialogue& io = ctx.io;
    io.con.print(menu);
    int iplot = 0;
    // iplot is reset to 0 on each pass, so a blank answer, which keeps the value, chooses
    // contours, while a type out of range or a surface on a sub-grid asks again.
    for (;;) {
        iplot = 0;
        ask(io.con, io.params, " PLOT>  Type ?  : ", 32, iplot);
        if (iplot < 0 || iplot > 8) continue;
        if (iplot == 1 && (n1 != nx || n2 != ny)) {
            io.con.print(" Sorry folks, SURFACE option needs N1=NX & N2=NY!\n\n");
            continue;
        }
        break;
    }
    if (!usable_grid(io.con, x, nx, y, ny, n1, n2)) return;
    // The grid is checked only after the type has been read, and a z shorter than n1·n2 returns
    // without drawing or a message.
    if (z.size() < static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2)) return;

    if (iplot == 0) {
        contor(io, z, nx, ny, x, y, n1, n2, d.size, d.iwidth, false);
        return;
    }
    if (iplot == 1) {
        surface_panel(ctx, x, nx, y, ny, z, d);
        return;
    }
    grey(io, z, nx, ny, x, y, n1, n2, iplot, d.size, d.iwidth, d.icol, d.xv1, d.xv2, d.yv1, d.yv2);
    cpgsch(d.size);
    pgplot::mtxt("B", 2.0f, 0.75f, 0.5f, d.xlbl);
    pgplot::mtxt("L", 1.0f, 0.75f, 0.5f, d.ylbl);
    cpgsch(d.csize);
    pgplot::mtxt("T", d.ytr, d.xtr, 0.5f, d.titl);
    io.con.print("\n");
    bool ovrlay = false;
    logqyn(io.con, io.params, " PLOT> Over-lay contours ?", 'N', ovrlay);
    if (ovrlay) contor(io, z, nx, ny, x, y, n1, n2, d.size, d.iwidth, true);
}

}  // namespace suite
