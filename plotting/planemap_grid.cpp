/*
 * Builds the values of one planemap panel. map_angle_table tabulates g at each of the 145 angle
 * points over the radius rows that map_radial_range picks, using the angles from map_point_angles.
 * map_values then reads each grid point from that table by its polar angle and radius.
 * project_holes puts holes into the same map coordinates so map_values can mark them. The table
 * holds nr entries per angle point, so map_values must get the same coefficient set and frame that
 * built it.
 */
#include "plotting/planemap_grid.h"

#include <algorithm>
#include <cmath>

#include "config/geometry.h"

namespace suite {

pair_angles map_point_angles(const map_panel& p, int v) {
    // Angle point v sits at v * 2.5 degrees, so v = 144 gives 360, the same direction as v = 0.
    const float w = static_cast<float>(v) * 2.5f;
    pair_angles a{p.thetal, p.philin, p.phim, p.thetam, p.chim};
    switch (p.nvary) {
        case 1: a.thetal = w; break;
        case 2: a.phil = w; break;
        case 3: a.phim = w; break;
        case 4: a.thetam = w; break;
        default: a.chim = w; break;
    }
    // A polar angle past 180 is folded back with its azimuth turned half round: v = 100 with
    // thetal varying gives w = 250, hence thetal 110 and phil = philin + 180.
    if (a.thetal > 180.0f) {
        a.thetal = 360.0f - a.thetal;
        a.phil = a.phil + 180.0f;
    }
    // thetam folds the same way, and both phim and chim take the half turn.
    if (a.thetam > 180.0f) {
        a.thetam = 360.0f - a.thetam;
        a.phim = a.phim + 180.0f;
        a.chim = a.chim + 180.0f;
    }
    return a;
}

std::vector<projected_hole> project_holes(const map_panel& p, std::span<const map_hole> holes) {
    std::vector<projected_hole> out;
    out.reserve(holes.size());
    // When a polar angle varies, the map plane holds z and the horizontal direction at azimuth
    // philin; otherwise y runs across and x up.
    const bool polar = p.nvary == 1 || p.nvary == 4;
    const float c = cosd(p.philin), s = sind(p.philin);
    for (const auto& h : holes) {
        if (polar) out.push_back({h.x * c + h.y * s, h.z, h.radius});
        else out.push_back({h.y, h.x, h.radius});
    }
    return out;
}

map_rows map_radial_range(const coefficient_set& c, const map_frame& f) {
    // The map spans ±50 steps, half its width and height, so a 10 by 10 angstrom map has its
    // corner at sqrt(50) ≈ 7.07.
    const float xmax = 50.0f * f.xstep(), ymax = 50.0f * f.ystep();
    const float rcorner = std::sqrt(xmax * xmax + ymax * ymax);
    const float rmax = std::min(rcorner, c.rd[static_cast<std::size_t>(c.nr - 1)]);
    map_rows r;
    for (int row = 0; row < c.nr; ++row) {
        const float rd = c.rd[static_cast<std::size_t>(row)];
        // Both ends keep the highest-index row that meets their test, and each stays 0 when none
        // does.
        if (rd < f.rmin) r.first = row;
        if (rd <= rmax) r.last = row;
    }
    return r;
}

std::vector<float> map_angle_table(const coefficient_set& c, angular_factors& factors, const map_panel& p,
                                   const map_frame& f) {
    const auto nr = static_cast<std::size_t>(c.nr);
    std::vector<float> table(nr * map_angle_points);
    std::vector<float> fk(static_cast<std::size_t>(c.ncoef));
    const map_rows rows = map_radial_range(c, f);
    for (int v = 0; v < map_angle_points; ++v) {
        // The shared factors object is re-evaluated for each angle point, and fk must be filled
        // before radial_profile reads it.
        factors.evaluate(map_point_angles(p, v), fk);
        const std::span<float> profile(table.data() + static_cast<std::size_t>(v) * nr, nr);
        radial_profile(c, fk, rows.first, rows.last, profile);
        // Smoothing runs over every row, not just the evaluated range.
        smood(0, c.nr - 1, f.nsmoo, profile);
    }
    return table;
}

std::vector<float> map_axis(float step) {
    std::vector<float> a(map_points);
    // Index 50 is the centre at 0, and the ends at ±50 steps lie at ±dim/2.
    for (int i = 0; i < map_points; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i - 50) * step;
    return a;
}

std::vector<float> map_values(const coefficient_set& c, std::span<const float> table, const map_frame& f,
                              std::span<const projected_hole> holes) {
    const std::vector<float> xs = map_axis(f.xstep()), ys = map_axis(f.ystep());
    std::vector<float> z(static_cast<std::size_t>(map_points) * map_points);
    const auto nr = static_cast<std::size_t>(c.nr);
    for (int j = 0; j < map_points; ++j) {
        const float y = ys[static_cast<std::size_t>(j)];
        for (int i = 0; i < map_points; ++i) {
            const float x = xs[static_cast<std::size_t>(i)];
            const float r = std::sqrt(x * x + y * y);
            float value;
            if (r < f.rmin) {
                value = -1.0f;
            } else {
                // Negative angles are brought into 0..360 so the angle can index the table.
                float w = atan2d(x, y);
                if (w < 0.0f) w += 360.0f;
                // Adding half a step rounds to the nearest angle point: w = 3.7 gives 4.95 / 2.5 =
                // 1.98, point 1 (2.5 degrees). The clamp keeps the top at 144.
                const int v = std::min(static_cast<int>((1.25f + w) / 2.5f), map_angle_points - 1);
                std::size_t row = nr - 1;
                // The search starts at row 1, so row 0 is never read.
                for (std::size_t k = 1; k < nr; ++k) {
                    if (c.rd[k] > r) {
                        row = k;
                        break;
                    }
                }
                value = table[static_cast<std::size_t>(v) * nr + row];
            }
            // Holes are tested after the rmin test and override it, and a point exactly on a
            // hole's rim counts as inside.
            for (const auto& h : holes) {
                const float dx = x - h.x, dy = y - h.y;
                if (h.radius >= std::sqrt(dx * dx + dy * dy)) value = 99.0f;
            }
            z[static_cast<std::size_t>(j) * map_points + static_cast<std::size_t>(i)] = value;
        }
    }
    return z;
}

}  // namespace suite
