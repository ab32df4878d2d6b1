// The pixel loop of every flat polygon the renderer fills: planes, rod
// facets, iso-surface polygons and caps, height-field triangles and
// sections.  The polygon is projected onto the picture plane and scanned
// row by row; for each pixel centre inside it the ray from the eye meets
// the polygon's plane exactly, and the pixel is written where that point
// lies nearer than what the depth buffer holds.
#pragma once

#include <array>
#include <cmath>
#include <span>

#include "render/colour_ramps.h"
#include "render/convex_scan.h"
#include "render/screen_door.h"
#include "render/sftbuf.h"

namespace suite {

// Most vertices of one polygon.
inline constexpr std::size_t max_polygon_vertices = 400;

// Projects (x, y, z) onto the picture plane seen from `eye`.
inline void project_point(const vec3& eye, float x, float y, float z, float& xw, float& yw) {
    const float f = eye[2] / (eye[2] - z);
    xw = eye[0] + (x - eye[0]) * f;
    yw = eye[1] + (y - eye[1]) * f;
}

// A plane: its normal and one of its points, in double precision.
struct plane_through {
    dvec3 normal;
    dvec3 point;
};

// The plane of the polygon `vert` from its first two and last vertices:
// normal (P1 - Pn) x (P2 - P1).
template <class V>
plane_through plane_of(std::span<const V> vert) {
    const auto at = [&](std::size_t k) {
        return dvec3{static_cast<double>(vert[k][0]), static_cast<double>(vert[k][1]), static_cast<double>(vert[k][2])};
    };
    const dvec3 p1 = at(0), p2 = at(1), pn = at(vert.size() - 1);
    const dvec3 a{p1[0] - pn[0], p1[1] - pn[1], p1[2] - pn[2]};
    const dvec3 c{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    return {{a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]}, p1};
}

// Fills the convex polygon `vert` (3 to max_polygon_vertices vertices in
// order round it, either way) lying in `plane` into the current frame.
// Pixels that `door` leaves out are passed over before their depth test.
// For each pixel written the depth becomes the point's z and the colour
// value shade(x, y, z) at the point (x, y, z) where the pixel's ray meets
// the plane; a pixel is written only where that z lies more than `margin`
// nearer than the stored depth.  The caller has checked that the frame
// exists and that every vertex lies behind the picture plane.  (Vertices only place the polygon
// on the picture; the depth comes from the plane, which callers that know
// it better than the rounded vertices do pass in.)
template <class Shade>
void fill_plane(sftbuf& b, const vec3& eye, std::span<const vec3> vert, const plane_through& plane, screen_door door,
                Shade&& shade, double margin = 0.0) {
    const std::size_t nv = vert.size();
    if (nv < 3 || nv > max_polygon_vertices) return;
    const float dx = (b.xtrc - b.xblc) / static_cast<float>(b.nxp - 1);
    const float dy = (b.ytrc - b.yblc) / static_cast<float>(b.nyp - 1);

    // Projected vertices, in pixel positions of the frame.
    std::array<float, max_polygon_vertices> px, py;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (std::size_t k = 0; k < nv; ++k) {
        float xw, yw;
        project_point(eye, vert[k][0], vert[k][1], vert[k][2], xw, yw);
        if (k == 0) {
            xmin = xmax = xw;
            ymin = ymax = yw;
        }
        xmin = std::min(xmin, xw);
        xmax = std::max(xmax, xw);
        ymin = std::min(ymin, yw);
        ymax = std::max(ymax, yw);
        px[k] = (xw - b.xblc) / dx;
        py[k] = (yw - b.yblc) / dy;
    }
    if (xmax < std::min(b.xblc, b.xtrc) || xmin > std::max(b.xblc, b.xtrc) || ymax < std::min(b.yblc, b.ytrc) ||
        ymin > std::max(b.yblc, b.ytrc))
        return;

    // The ray through picture point (x, y) meets the plane at parameter
    // lambda = ten/(n.eye - nx*x - ny*y), with the normal n facing the eye.
    double nx = plane.normal[0], ny = plane.normal[1], nz = plane.normal[2];
    const double ex = eye[0], ey = eye[1], ez = eye[2];
    double ten = (ex - plane.point[0]) * nx + (ey - plane.point[1]) * ny + (ez - plane.point[2]) * nz;
    if (ten < 0.0) {
        nx = -nx;
        ny = -ny;
        nz = -nz;
        ten = -ten;
    }
    if (!(ten > 0.0)) return;  // the eye lies in the plane (seen edge-on), or no plane at all
    const double eyenrm = ex * nx + ey * ny + ez * nz;

    float* depth = b.depth();
    float* frame = b.frame();
    const auto pixel = [&](long k, double xi, double yj, double zz) {
        if (!(zz > 0.0)) return;
        const double lambda = ten / zz;
        const double z = ez * (1.0 - lambda);
        if (!(z > depth[k] + margin)) return;
        depth[k] = static_cast<float>(z);
        frame[k] = shade(ex + (xi - ex) * lambda, ey + (yj - ey) * lambda, z);
    };
    // Every polygon is scanned in rows, so that two polygons sharing an edge
    // split the pixels along it exactly between them (a row scan and a
    // column scan place the pixels of one edge differently and would leave
    // pinholes or double cover along it).
    scan_convex(std::span<const float>(px.data(), nv), std::span<const float>(py.data(), nv), b.nyp, b.nxp,
                [&](int j, int i1, int i2) {
                    if (!door.draws_line(j)) return;
                    const double yj = b.yblc + static_cast<double>(j - 1) * dy;
                    const long row = static_cast<long>(j - 1) * b.nxp;
                    double xi = b.xblc + static_cast<double>(i1 - 1) * dx;
                    double zz = eyenrm - xi * nx - yj * ny;
                    const double step = -static_cast<double>(dx) * nx;
                    for (int i = i1; i <= i2; ++i, xi += dx, zz += step) {
                        if (door.draws(i, j)) pixel(row + i - 1, xi, yj, zz);
                    }
                });
}

// The same in the plane of the polygon's own vertices.
template <class Shade>
void fill_plane(sftbuf& b, const vec3& eye, std::span<const vec3> vert, screen_door door, Shade&& shade) {
    if (vert.size() < 3) return;
    fill_plane(b, eye, vert, plane_of(vert), door, shade);
}

}  // namespace suite
