/*
 * Draws a 2-D real array as a colour image at the device's own resolution. pgcell checks its
 * arguments and picks the colour indices the device offers. It loads the caller's table into them,
 * resampled when fewer are free, and hands a cell_colours and a cell_source to pgclpx for pixel
 * devices or to pgclps for PostScript. Both renderers map each output position back to an array
 * position through inverse_transform and sample it with value_at, so the array's size never sets
 * the image's. pgcell brackets the drawing in a batch and restores the current colour index on
 * pixel devices.
 */
#include "render/cell_array.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>
#include <string>

#include "framework/console.h"
#include "render/pgplot_layer.h"

namespace suite {

namespace {

// Inverse of a grid transform: array position of a world point.
struct inverse_transform {
    // The forward map's constant terms and the 2x2 inverse of its linear part [[tr1, tr2], [tr4,
    // tr5]].
    double x0, y0, a11, a12, a21, a22;
    explicit inverse_transform(const grid_transform& tr) {
        // The determinant is formed in double; pgcell only reaches the renderers after
        // usable_transform has refused a zero or non-finite one.
        const double det = static_cast<double>(tr[1]) * tr[5] - static_cast<double>(tr[2]) * tr[4];
        x0 = tr[0];
        y0 = tr[3];
        a11 = tr[5] / det;
        a12 = -tr[2] / det;
        a21 = -tr[4] / det;
        a22 = tr[1] / det;
    }
    // Example: with tr = {0,2,0, 0,0,3}, det is 6, and world point (4, 9) gives xi = 2, yj = 3.
    void operator()(double wx, double wy, double& xi, double& yj) const {
        const double dx = wx - x0, dy = wy - y0;
        xi = a11 * dx + a12 * dy;
        yj = a21 * dx + a22 * dy;
    }
};

// Refuses a singular transform, which has no inverse, and any non-finite entry, which would spread
// into every sampled position.
bool usable_transform(const grid_transform& tr) {
    const double det = static_cast<double>(tr[1]) * tr[5] - static_cast<double>(tr[2]) * tr[4];
    return std::isfinite(det) && det != 0.0 && std::all_of(tr.begin(), tr.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

// Example: bg 0, fg 1 and nc 256 give ascale 255, so v = 0.5 gives 127.5, which rounds to 128. A
// negative k falls to 0 through the negated test. fg below bg gives a negative ascale and so an
// inverted ramp.
int cell_colours::colour_of(float v) const {
    if (std::isnan(v)) return 0;
    // With fg equal to bg there is no scale, so the value only picks a side: above bg it gets the
    // last colour, otherwise the first.
    if (fg == bg) return v > bg ? nc - 1 : 0;
    const double k = std::round((static_cast<double>(v) - bg) * ascale);
    if (!(k > 0.0)) return 0;
    if (k >= nc - 1) return nc - 1;
    return static_cast<int>(k);
}

// The int conversion truncates and the clamp keeps i and j inside the region. Callers only ask for
// xi < i2 and yj < j2, so fx and fy stay in [0, 1). Example: (2.25, 3.5) weighs (2,3) by 0.375,
// (3,3) by 0.125, (2,4) by 0.375 and (3,4) by 0.125.
float cell_source::value_at(double xi, double yj) const {
    const int i = std::clamp(static_cast<int>(xi), i1, i2);
    const int j = std::clamp(static_cast<int>(yj), j1, j2);
    const int ip = std::min(i + 1, i2), jp = std::min(j + 1, j2);
    const double fx = xi - i, fy = yj - j;
    const auto at = [&](int ii, int jj) {
        // Column-major with indices from 1: element (ii, jj) sits at (jj-1)*idim + (ii-1).
        return static_cast<double>(a[static_cast<std::size_t>(jj - 1) * static_cast<std::size_t>(idim) +
                                     static_cast<std::size_t>(ii - 1)]);
    };
    return static_cast<float>((1.0 - fy) * ((1.0 - fx) * at(i, j) + fx * at(ip, j)) +
                              fy * ((1.0 - fx) * at(i, jp) + fx * at(ip, jp)));
}

picture_mapping dsqinf() { return sbfin0(); }

void pgclpx(const cell_source& src, const grid_transform& tr, const cell_colours& colours, int ic1) {
    const picture_mapping m = dsqinf();
    // A zero scale would make the device-to-world divisions below infinite, so nothing is drawn.
    if (m.xscale == 0.0f || m.yscale == 0.0f) return;
    const inverse_transform inv(tr);
    // Device pixel columns and rows covering the viewport, both ends included.
    const int x1 = nint(m.xoff), x2 = nint(m.xoff + m.xlen);
    const int y1 = nint(m.yoff), y2 = nint(m.yoff + m.ylen);
    std::vector<int> row;
    row.reserve(static_cast<std::size_t>(std::max(0, x2 - x1 + 1)));
    // Each device row is scanned left to right. Consecutive pixels whose array position is inside
    // form one run, sent as one image line starting at column first, so pixels outside the array
    // are left untouched.
    for (int y = y1; y <= y2; ++y) {
        const double wy = (y - static_cast<double>(m.yorg)) / m.yscale;
        int first = 0;
        row.clear();
        const auto send = [&] {
            pgplot::image_line(first, y, row);
            row.clear();
        };
        for (int x = x1; x <= x2; ++x) {
            const double wx = (x - static_cast<double>(m.xorg)) / m.xscale;
            double xi, yj;
            inv(wx, wy, xi, yj);
            // The half-open bounds keep value_at's neighbours i+1 and j+1 within i2 and j2.
            const bool inside = xi >= src.i1 && xi < src.i2 && yj >= src.j1 && yj < src.j2;
            if (!inside) {
                if (!row.empty()) send();
                continue;
            }
            if (row.empty()) first = x;
            // Colour numbers are offset by ic1, the first index pgcell loaded.
            row.push_back(ic1 + colours.colour_of(src.value_at(xi, yj)));
        }
        if (!row.empty()) send();
    }
}

postscript_cell_image postscript_cell_pixels(const cell_source& src, const cell_colours& colours,
                                             const picture_mapping& m) {
    postscript_cell_image im;
    // Gives 100 image pixels per inch of viewport, using the mapping's units per inch. Example:
    // xlen 3000 at 1000 per inch gives nxp 300. A viewport under half a pixel yields an empty
    // image, which pgclps skips.
    im.nxp = nint(100.0f * m.xlen / m.xperin);
    im.nyp = nint(100.0f * m.ylen / m.yperin);
    if (im.nxp <= 0 || im.nyp <= 0) return {};
    // Sample spacing in array units: i2 - i1 spread over nxp pixels, so pixel 1 samples i1 and the
    // last sample stays below i2.
    im.dxi = static_cast<double>(src.i2 - src.i1) / im.nxp;
    im.dyj = static_cast<double>(src.j2 - src.j1) / im.nyp;
    im.pixels.resize(static_cast<std::size_t>(im.nxp) * static_cast<std::size_t>(im.nyp));
    std::size_t p = 0;
    // Rows go from the bottom (jp = 1 at j1) and each row fills left to right, so pixels is
    // row-major with width nxp.
    for (int jp = 1; jp <= im.nyp; ++jp) {
        const double yj = src.j1 + (jp - 1) * im.dyj;
        for (int ip = 1; ip <= im.nxp; ++ip) {
            const double xi = src.i1 + (ip - 1) * im.dxi;
            // From pgcell the colour number fits a byte, since nc is at most the 240 PostScript
            // colours it sets.
            im.pixels[p++] = static_cast<std::uint8_t>(colours.colour_of(src.value_at(xi, yj)));
        }
    }
    return im;
}

void pgclps(const cell_source& src, const grid_transform& tr, const cell_colours& colours,
            std::span<const int> ir, std::span<const int> ig, std::span<const int> ib, bool lcolor) {
    const picture_mapping m = dsqinf();
    const postscript_cell_image im = postscript_cell_pixels(src, colours, m);
    if (im.pixels.empty()) return;
    // Entries beyond nc stay black. Grey devices get the mean of the three components in every
    // channel.
    std::array<pgplot::rgb_bytes, 256> palette{};
    for (int k = 0; k < colours.nc; ++k) {
        const auto c = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
        const auto u = static_cast<std::size_t>(k);
        if (lcolor) palette[u] = {c(ir[u]), c(ig[u]), c(ib[u])};
        else palette[u] = {c((ir[u] + ig[u] + ib[u]) / 3), c((ir[u] + ig[u] + ib[u]) / 3), c((ir[u] + ig[u] + ib[u]) / 3)};
    }
    // The image covers array coordinates i1..i2, j1..j2; its place on the
    // device follows from the transform and the picture mapping.
    const auto device_x = [&](double i, double j) { return m.xorg + m.xscale * (tr[0] + tr[1] * i + tr[2] * j); };
    const auto device_y = [&](double i, double j) { return m.yorg + m.yscale * (tr[3] + tr[4] * i + tr[5] * j); };
    // Without rotation or shear the image is an axis-aligned rectangle, sent as one palette image
    // between the device positions of its corners.
    if (tr[2] == 0.0f && tr[4] == 0.0f) {
        double xa = device_x(src.i1, 0), xb = device_x(src.i2, 0);
        double ya = device_y(0, src.j1), yb = device_y(0, src.j2);
        std::vector<std::uint8_t> pixels = im.pixels;
        const auto w = static_cast<std::size_t>(im.nxp);
        // A negative x direction puts i1 to the right of i2; each row is mirrored so the image can
        // be sent with xa < xb.
        if (xa > xb) {
            for (std::size_t r = 0; r < static_cast<std::size_t>(im.nyp); ++r)
                std::reverse(pixels.begin() + static_cast<std::ptrdiff_t>(r * w),
                             pixels.begin() + static_cast<std::ptrdiff_t>((r + 1) * w));
            std::swap(xa, xb);
        }
        // The same for a downward y direction: rows are swapped end for end, bottom with top,
        // meeting in the middle.
        if (ya > yb) {
            for (std::size_t r = 0; r < static_cast<std::size_t>(im.nyp) / 2; ++r)
                std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(r * w),
                                 pixels.begin() + static_cast<std::ptrdiff_t>((r + 1) * w),
                                 pixels.begin() + static_cast<std::ptrdiff_t>((im.nyp - 1 - r) * w));
            std::swap(ya, yb);
        }
        pgplot::palette_image(static_cast<float>(xa), static_cast<float>(xb), static_cast<float>(ya),
                              static_cast<float>(yb), im.nxp, im.nyp, pixels, palette);
        return;
    }
    // A turned or sheared image: each cell of a grid of the viewport's
    // resolution shows the image pixel under its centre; the cells of a row
    // that the image covers go out as one image line.
    const inverse_transform inv(tr);
    // Cell size in device units; the grid spreads the image's pixel count over the viewport.
    const double cw = m.xlen / im.nxp, ch = m.ylen / im.nyp;
    std::vector<std::uint8_t> run;
    for (int r = 0; r < im.nyp; ++r) {
        const double dy = m.yoff + (r + 0.5) * ch;
        int first = 0;
        run.clear();
        const auto send = [&] {
            pgplot::palette_image(static_cast<float>(m.xoff + first * cw),
                                  static_cast<float>(m.xoff + (first + static_cast<int>(run.size())) * cw),
                                  static_cast<float>(m.yoff + r * ch), static_cast<float>(m.yoff + (r + 1) * ch),
                                  static_cast<int>(run.size()), 1, run, palette);
            run.clear();
        };
        for (int c = 0; c < im.nxp; ++c) {
            const double dx = m.xoff + (c + 0.5) * cw;
            double xi, yj;
            inv((dx - m.xorg) / m.xscale, (dy - m.yorg) / m.yscale, xi, yj);
            // Image pixel coordinates of the cell centre. Truncating u and v picks the pixel
            // sampled there, and the half-open test drops centres outside the image.
            const double u = (xi - src.i1) / im.dxi, v = (yj - src.j1) / im.dyj;
            if (!(u >= 0.0 && u < im.nxp && v >= 0.0 && v < im.nyp)) {
                if (!run.empty()) send();
                continue;
            }
            if (run.empty()) first = c;
            run.push_back(im.pixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(im.nxp) +
                                    static_cast<std::size_t>(u)]);
        }
        if (!run.empty()) send();
    }
}

void pgcell(console& con, std::span<const float> a, int idim, int jdim, int i1, int i2, int j1, int j2, float fg,
            float bg, const grid_transform& tr, int ncols, const colour_table_view& table) {
    // Returns at once when pgplot::pgnoto refuses PGCELL.
    if (pgplot::pgnoto("PGCELL")) return;
    // Bad dimensions, a short array, a region outside the array, a table shorter than ncols or a
    // non-finite fg or bg all return silently, drawing nothing.
    if (idim < 1 || jdim < 1 || a.size() < static_cast<std::size_t>(idim) * static_cast<std::size_t>(jdim)) return;
    if (i1 < 1 || i2 > idim || i1 > i2 || j1 < 1 || j2 > jdim || j1 > j2) return;
    if (ncols < 1 || table.r.size() < static_cast<std::size_t>(ncols) ||
        table.g.size() < static_cast<std::size_t>(ncols) || table.b.size() < static_cast<std::size_t>(ncols))
        return;
    if (!usable_transform(tr) || !std::isfinite(fg) || !std::isfinite(bg)) return;

    // PostScript gets the fixed indices 16..255 (240 colours). CPS and VCPS keep colour; other
    // PostScript types draw grey.
    const std::string type = pgplot::device_type();
    const bool lps = pgplot::is_postscript(type);
    const bool lcolor = type == "CPS" || type == "VCPS";
    int ic1 = 16, nc = 240, icsave = 1;
    if (!lps) {
        int lo, hi;
        pgplot::colour_index_range(lo, hi);
        nc = hi - lo + 1;
        // Fewer than 16 indices leave no room for an image beside the reserved low ones.
        if (nc <= 15) {
            con.print(" *** Not enough colours available on this device!\n");
            return;
        }
        // The lowest 16 indices (4 on devices with at most 95) are left for ordinary drawing.
        // Example: lo 0 and hi 255 give ic1 16 and nc 240.
        const int iclow = nc > 95 ? 16 : 4;
        ic1 = lo + iclow;
        nc -= iclow;
        // The current index is saved for restoring after drawing; an index at or above ic1 is
        // replaced by ic1 + 1.
        cpgqci(&icsave);
        if (icsave >= ic1) icsave = ic1 + 1;
    }
    pgplot::begin_batch();

    std::array<int, 256> ir{}, ig{}, ib{};
    // Resampling keeps the table's ends, and the 0.999 factor holds p below ncols - 1 so entry mm
    // + 1 exists. Example: ncols 256 and nc 100 give p = 254.745 at k = 99, mixing entries 254 and
    // 255 with f 0.745.
    const auto component = [&](std::span<const float> c, int k) {
        if (nc >= ncols) return c[static_cast<std::size_t>(k)];
        const float p = static_cast<float>(k) * static_cast<float>(ncols - 1) * 0.999f / static_cast<float>(nc - 1);
        const int mm = static_cast<int>(p);
        const float f = p - static_cast<float>(mm);
        const float c0 = c[static_cast<std::size_t>(mm)], c1 = c[static_cast<std::size_t>(mm + 1)];
        return c0 + (c1 - c0) * f;
    };
    const int used = std::min(nc, ncols);
    for (int k = 0; k < used; ++k) {
        const float r = component(table.r, k), g = component(table.g, k), b = component(table.b, k);
        pgplot::set_colour(ic1 + k, r, g, b);
        const auto u = static_cast<std::size_t>(k);
        // 0-255 copies of the components, kept for the PostScript palette.
        ir[u] = nint(255.0f * r);
        ig[u] = nint(255.0f * g);
        ib[u] = nint(255.0f * b);
    }
    nc = used;

    cell_colours colours;
    colours.bg = bg;
    colours.fg = fg;
    colours.nc = nc;
    // Example: nc 256, bg 0 and fg 1 give 255 steps per unit. fg equal to bg leaves ascale 0, and
    // colour_of then only picks a side.
    colours.ascale = fg != bg ? static_cast<float>(nc - 1) / (fg - bg) : 0.0f;
    const cell_source src{a, idim, jdim, i1, i2, j1, j2};
    if (lps) {
        pgclps(src, tr, colours, ir, ig, ib, lcolor);
    } else if (pgplot::has_pixel_lines()) {
        pgclpx(src, tr, colours, ic1);
    } else {
        con.print(" Sorry, PGCELL does not support this device!\n");
    }
    // Only pixel devices saved a colour index.
    if (!lps) cpgsci(icsave);
    pgplot::end_batch();
}

}  // namespace suite
