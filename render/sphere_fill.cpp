/*
 * Fills a prepared sphere row by row, skipping the rows the screen door leaves out and, within
 * each row, drawing only between the outline's two edges at that height. For each pixel, the ray
 * from the eye through it is solved against the sphere, and the nearer root gives the depth, which
 * must beat the buffer's depth. The pixel is shaded through sbglos, or gets the flat colour ic1
 * when ic1 equals ic2.
 */
#include "render/sphere_fill.h"

#include <algorithm>
#include <cmath>

#include "render/convex_scan.h"

namespace suite {

void sphere_fill(sftbuf& b, const sphere_outline& s, screen_door door) {
    const double ex = s.eye[0], ey = s.eye[1], ez = s.eye[2];
    const double dx = (static_cast<double>(b.xtrc) - b.xblc) / (b.nxp - 1);
    const double dy = (static_cast<double>(b.ytrc) - b.yblc) / (b.nyp - 1);
    const double quick = s.centre[2] + s.radius;  // nearest depth the sphere can reach
    const double small = 1.0E-20;
    const double r2 = s.radius * s.radius;
    const double l2 = s.light[0] * s.light[0] + s.light[1] * s.light[1] + s.light[2] * s.light[2];
    // 1/(R*|light|) and 1/R^2 are computed once here and passed to sbglos for every pixel.
    const double xnl2 = 1.0 / std::sqrt(r2 * l2 + small);
    const double xn3 = 1.0 / (r2 + small);
    const bool shaded = s.ic2 != s.ic1;
    const double col0 = s.ic1, dcol = s.ic2 - s.ic1;
    float* depth = b.depth();
    float* frame = b.frame();

    for (int j = s.jfirst; j <= s.jlast; ++j) {
        if (!door.draws_line(j)) continue;
        const double Y = b.yblc + (j - 1) * dy - ey;
        const double dY = Y - s.Y0;
        const double centre_x = s.X0 - (s.m / s.h) * dY;
        // Solving the outline for x at row offset dY gives centre_x +/- half; the abs and small
        // keep the root defined on a row that only grazes the outline.
        const double half = std::sqrt(std::abs(s.h * s.v - dY * dY * s.o) + small) / s.h;
        const int ifirst = std::max(1, first_pixel((ex + centre_x - half - b.xblc) / dx));
        const int ilast = std::min(b.nxp, last_pixel((ex + centre_x + half - b.xblc) / dx));
        if (ifirst > ilast) continue;
        const long row = static_cast<long>(j - 1) * b.nxp;
        const double bY = s.a2 * Y - s.a3 * ez;
        const double AY = Y * Y + ez * ez;
        double X = b.xblc + (ifirst - 1) * dx - ex;
        for (int i = ifirst; i <= ilast; ++i, X += dx) {
            const long k = row + i - 1;
            // quick, the sphere's nearest reachable depth, lets pixels that already hold something
            // nearer be skipped before any square root.
            if (!door.draws(i, j) || !(quick > depth[k])) continue;
            const double A = X * X + AY;
            const double bb = s.a1 * X + bY;
            // The ray eye + lambda*(X, Y, -ez) meets the sphere where A*lambda^2 + 2*bb*lambda - g
            // = 0; taking minus the root gives the smaller lambda, the surface point nearer the
            // eye.
            const double lambda = (-bb - std::sqrt(std::abs(bb * bb + s.g * A) + small)) / A;
            const double z = (1.0 - lambda) * ez;
            if (!(z > depth[k])) continue;
            depth[k] = static_cast<float>(z);
            if (shaded) {
                const dvec3 surf{ex + lambda * X, ey + lambda * Y, z};
                const double shade = sbglos(s.eye, s.centre, s.light, surf, xnl2, xn3, small, s.lshine);
                frame[k] = static_cast<float>(col0 + shade * dcol);
            } else {
                frame[k] = static_cast<float>(col0);
            }
        }
    }
}

}  // namespace suite
