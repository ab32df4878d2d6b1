/*
 * Fills a table of the function over 19 x 36 directions for each radius row, then works from it in
 * two ways: enclosed_integral sorts each row's values once so that search_level can move a surface
 * level until the enclosed share of the integral matches the answer, and fill_cube interpolates
 * the table onto a cubic grid. fill_direction_table must run first, since both later steps read
 * its padded rows and the extremes it returns bound the level search.
 */
#include "plotting/orbsurf_grid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "config/geometry.h"
#include "framework/free_format.h"
#include "framework/stop.h"
#include "render/sftbuf.h"

namespace suite {

void direction_table::resize(int rows) {
    nr = rows;
    // Every value, pad rows included, is reset to 0; fill_cube reads the two pad rows on each side
    // as zeros when its stencil reaches past the first or last radius.
    g.assign(static_cast<std::size_t>(rows + 2 * pad) * directions, 0.0f);
}

pair_angles direction_angles(int vary, const pair_angles& working, int itheta, int iphi) {
    // Directions lie 10 degrees apart: itheta 3 and iphi 5 give theta 30 and phi 50.
    const float theta = 10.0f * static_cast<float>(itheta), phi = 10.0f * static_cast<float>(iphi);
    pair_angles a = working;
    switch (vary) {
        case 1: a.thetal = theta; a.phil = phi; break;
        case 2: a.thetam = theta; a.phim = phi; break;
        case 3: a.thetam = theta; a.chim = phi; break;
        default: break;
    }
    return a;
}

function_extremes fill_direction_table(const coefficient_set& c, angular_factors& factors, int vary,
                                       pair_angles& working, float rmin, float rmax, int nsmoo,
                                       direction_table& table) {
    table.resize(c.nr);
    function_extremes e;
    // When no radius is in range, first stays at nr and last at -1, so the zeroing loop over
    // first..last below does nothing.
    int first = c.nr, last = -1;
    for (int row = 0; row < c.nr; ++row) {
        const float rd = c.rd[static_cast<std::size_t>(row)];
        if (rmin <= rd && rd <= rmax) {
            first = std::min(first, row);
            last = row;
        }
    }
    // Rows in the range that lie between rows out of it (radii that do not
    // rise) are evaluated with their neighbours; only the ends count.
    std::vector<float> fk(static_cast<std::size_t>(c.ncoef)), profile(static_cast<std::size_t>(c.nr));
    for (int it = 0; it < direction_thetas; ++it) {
        for (int ip = 0; ip < direction_phis; ++ip) {
            // direction_angles copies working and replaces only the swept pair, so the fixed
            // angles carry through unchanged from one direction to the next.
            working = direction_angles(vary, working, it, ip);
            factors.evaluate(working, fk);
            radial_profile(c, fk, first, last, profile);
            for (int row = first; row <= last; ++row) {
                const float rd = c.rd[static_cast<std::size_t>(row)];
                // Rows inside first..last whose own radius is out of range are set to 0 here,
                // before smood runs over all rows.
                if (!(rmin <= rd && rd <= rmax)) profile[static_cast<std::size_t>(row)] = 0.0f;
            }
            smood(0, c.nr - 1, nsmoo, profile);
            // The index follows direction_table::at, theta fastest: it 2 and ip 1 give 1*19 + 2 =
            // 21.
            const int at = ip * direction_thetas + it;
            for (int row = 0; row < c.nr; ++row) {
                const float v = profile[static_cast<std::size_t>(row)];
                table.row(row)[at] = v;
                // Because fmin and fmax start at 1, fmin never ends above 1 and fmax never below
                // 1.
                e.fmin = std::min(e.fmin, v);
                if (v > e.fmax) {
                    e.fmax = v;
                    // fmax follows every row, but the recorded orientation moves only when the new
                    // maximum lies at or beyond rmin; a maximum at a smaller radius leaves the
                    // earlier orientation in place.
                    if (c.rd[static_cast<std::size_t>(row)] >= rmin) {
                        e.phim = working.phim;
                        e.thetam = working.thetam;
                        e.chim = working.chim;
                    }
                }
            }
        }
    }
    return e;
}

// ---------------------------------------------------------------- level search

namespace {
constexpr double four_pi = 12.566371;
}

enclosed_integral::enclosed_integral(const coefficient_set& c, const direction_table& table, float rmin, float rmax) {
    const double dr = c.step();
    // Rows before first_data_row are never counted, whatever their radius.
    for (int row = coefficient_set::first_data_row; row < c.nr; ++row) {
        const double rd = c.rd[static_cast<std::size_t>(row)];
        if (!(rmin <= rd && rd <= rmax)) continue;
        // The shell volume 4 pi rd^2 dr is shared equally among the 684 directions: rd 2 and dr
        // 0.1 give 4 x 12.566371 x 0.1 / 684, about 0.00735.
        const double w = rd * rd * (four_pi * dr) / direction_thetas / direction_phis;
        weight_.push_back(w);
        const float* g = table.row(row);
        const std::size_t at = sorted_.size();
        sorted_.insert(sorted_.end(), g, g + directions);
        // Each row's block is sorted largest first on its own, so its running sums let above()
        // take the sum of a row's top n values in one lookup.
        std::sort(sorted_.begin() + static_cast<std::ptrdiff_t>(at), sorted_.end(), std::greater<float>());
        double s = 0;
        for (std::size_t k = at; k < sorted_.size(); ++k) {
            s += sorted_[k];
            running_.push_back(s);
        }
        total_ += w * s;
    }
}

double enclosed_integral::above(float level) const {
    double a = 0;
    for (std::size_t r = 0; r < weight_.size(); ++r) {
        const auto first = sorted_.begin() + static_cast<std::ptrdiff_t>(r * directions);
        // Values at or above the level come first.
        const auto n = std::upper_bound(first, first + directions, level, std::greater_equal<float>()) - first;
        if (n > 0) a += weight_[r] * running_[r * directions + static_cast<std::size_t>(n - 1)];
    }
    return a;
}

float search_level(std::ostream& out, const enclosed_integral& integral, const function_extremes& e, float answer,
                   float rmin, float rmax) {
    // A fraction starts at fmax - 0.9 (fmax - fmin), so fmax 5 and fmin 1 give 1.4.
    float lev = answer >= 0.0f ? (e.fmin - e.fmax) * 0.9f + e.fmax : -answer;
    float f = 0.9f, h = 1.0f;
    const double total = integral.total();
    for (int pass = 0; pass < 500; ++pass) {
        const double above = integral.above(lev);
        out << free_line("Total integral between ", rmin, " and ", rmax, static_cast<float>(total)) << '\n';
        out << free_line("Integral for this map above ", lev, "between ", rmin, " and ", rmax,
                         static_cast<float>(above))
            << '\n';
        if (total <= 0.0) break;
        const double q = above / total;
        out << free_line("Ratio = ", static_cast<float>(100.0 * q), "%") << '\n';
        // With an absolute level (a negative answer) or an answer of 0, the first pass is the only
        // one.
        if (answer <= 0.0f) break;
        const double w = q / answer;
        if (0.99 <= w && w <= 1.01) break;
        // Too little enclosed means the level is too high, so f moves halfway toward h and the
        // level drops; too much makes f the new bound h and cuts f by 10%. With fmax 5 and fmin 1,
        // f going from 0.9 to 0.81 raises the level from 1.4 to 1.76, and a shortfall after that
        // gives f 0.855 and level 1.58.
        if (q < answer) {
            f = (f + h) / 2.0f;
        } else {
            h = f;
            f = 0.9f * f;
        }
        lev = std::clamp(e.fmax - f * (e.fmax - e.fmin), e.fmin, e.fmax);
    }
    return lev;
}

// ---------------------------------------------------------------- cube

cube_grid cube_size(std::string_view program, float radmax, float step) {
    cube_grid cube;
    const float cells = radmax / step;
    // The cell count is truncated and capped at 80: radmax 10 with step 0.25 gives n 40 and d
    // 0.25, while radmax 30 with step 0.1 gives 300, cut to 80, so d becomes 0.375.
    cube.n = cells >= static_cast<float>(cube_max_half) ? cube_max_half : static_cast<int>(cells);
    if (cube.n < 1)
        stop_program(std::string(program) + "> The half size of the box (" + free_real_text(radmax) +
                     ") must be at least the radial step of the coefficients (" + free_real_text(step) + ")");
    // Since d is taken from n, n*d equals radmax and the outermost points lie on the box's half
    // size.
    cube.d = radmax / static_cast<float>(cube.n);
    return cube;
}

void fill_cube(const coefficient_set& c, const direction_table& table, cube_grid& cube) {
    const int n = cube.n, side = 2 * n + 1;
    const float d = cube.d, dr = c.step(), rd1 = c.rd[0], rlast = c.rd[static_cast<std::size_t>(c.nr - 1)];
    cube.values.assign(static_cast<std::size_t>(side) * side * side, 0.0f);
    // Radius of a row, the rows beyond the file's carried on at the step.
    auto radius_of = [&](int row) {
        // Rows outside the file continue at the step: row -2 with rd1 1.0 and dr 0.1 gives 0.8.
        if (row < 0) return rd1 + static_cast<float>(row) * dr;
        if (row >= c.nr) return rlast + static_cast<float>(row - c.nr + 1) * dr;
        return c.rd[static_cast<std::size_t>(row)];
    };
    const std::span<const float> g(table.g);
    // The azimuth depends on the column (i, j) only.
    struct column {
        int k0, kp, km;
        float fp;
        float rho2;
    };
    std::vector<column> columns(static_cast<std::size_t>(side) * side);
    for (int j = -n; j <= n; ++j) {
        for (int i = -n; i <= n; ++i) {
            const float x = static_cast<float>(i) * d, y = static_cast<float>(j) * d;
            const float rho = std::sqrt(x * x + y * y);
            float phi = 0.0f;
            if (rho > 0.0f) {
                // Points on the z axis (rho 0) get azimuth 0; elsewhere atan2d's -180..180 is
                // moved into 0..360.
                phi = atan2d(y / rho, x / rho);
                if (phi < 0.0f) phi += 360.0f;
            }
            const float tp = phi / 10.0f;
            const int np = nint(tp);
            column col;
            // phi 358 gives tp 35.8, np 36, k0 0, kp 1, km 35 and fp -0.2; phi 352 gives k0 35, kp
            // 0, km 34 and fp 0.2.
            col.k0 = np % direction_phis;  // 0-based; 36 is 0
            col.kp = (col.k0 + 1) % direction_phis;
            col.km = (col.k0 + direction_phis - 1) % direction_phis;
            col.fp = tp - static_cast<float>(np);
            col.rho2 = x * x + y * y;
            columns[static_cast<std::size_t>(j + n) * side + static_cast<std::size_t>(i + n)] = col;
        }
    }
    float* out = cube.values.data();
    for (int k = -n; k <= n; ++k) {
        const float z = static_cast<float>(k) * d;
        // cidx runs over (j, i) with i fastest inside each z level k, so out walks the values in
        // the cube's own order; because ++out sits in the loop header, skipped points still
        // advance it.
        for (std::size_t cidx = 0; cidx < columns.size(); ++cidx, ++out) {
            const column& col = columns[cidx];
            const float r = std::sqrt(col.rho2 + z * z);
            if (r > rlast) continue;  // stays 0
            // Radial centre row, held where the padded table has both
            // neighbours; a radius far below the data has none.
            int i0 = nint((r - rd1) / dr);
            // The lowest centre kept is -1, so the stencil's lowest row is pad row -2; capping at
            // nr keeps i0 + 1 within the top pad row, nr + 1.
            if (i0 < 1 - direction_table::pad) continue;
            i0 = std::min(i0, c.nr);
            // fr is the offset from the centre row in radial steps, from -0.5 to 0.5 when rows are
            // evenly spaced.
            const float fr = (r - radius_of(i0)) / dr;
            const float theta = r > 0.0f ? acosd(std::clamp(z / r, -1.0f, 1.0f)) : 0.0f;
            const float tt = theta / 10.0f;
            // The centre is held at 1..17 so j0 - 1 and j0 + 1 stay within 0..18; near the poles
            // ft then goes past 0.5: theta 2 degrees gives tt 0.2, j0 1 and ft -0.8.
            const int j0 = std::clamp(nint(tt), 1, direction_thetas - 2);  // 0-based 1..17
            const float ft = tt - static_cast<float>(j0);
            *out = interp3(g, fr, ft, col.fp, i0 + direction_table::pad, i0 + 1 + direction_table::pad,
                           i0 - 1 + direction_table::pad, j0, j0 + 1, j0 - 1, col.k0, col.kp, col.km,
                           direction_thetas, direction_phis);
        }
    }
}

}  // namespace suite
