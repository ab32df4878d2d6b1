/*
 * Draws the renderer's solid shapes into the sftbuf frame buffer, and only when the eye is at
 * positive z and the shape lies behind the picture plane z = 0. For a sphere it finds the
 * projected outline as an ellipse, a pixel box and a mean radius, then hands it to sphere_fill. A
 * polygon gets one shade from its normal and the light and goes to fill_plane. Rods and cones are
 * made of sbplan facets round a ring of vertices whose sines and cosines are cached in the
 * buffer's rod_ring and cone_ring, and sbrod1 refills a ring only when its vertex count changes.
 * Lines skip the buffer: they are projected, clipped to the window and drawn on the device.
 */
#include "render/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cpgplot.h>

#include "render/convex_scan.h"
#include "render/plane_fill.h"
#include "render/sphere_fill.h"
#include "render/vector_ops.h"

namespace suite {

namespace {

vec3 minus(const vec3& a, const vec3& c) { return a - c; }
vec3 plus(const vec3& a, const vec3& c) { return a + c; }

// The ring of nrot vertices (the last closes it) of radius `radius` about
// `centre`, perpendicular to `axis`.
void build_ring(const ring_table& t, const vec3& centre, const vec3& axis, float radius,
                std::array<vec3, ring_table::capacity>& ring) {
    // The ring is centre + radius·(cos·u + sin·v), where u = (cost·cosp, cost·sinp, -sint) and v =
    // (-sinp, cosp, 0) are unit vectors perpendicular to the axis. An axis along z keeps u = x and
    // v = y.
    const float xl = axis[0], yl = axis[1], zl = axis[2];
    const float rho2 = xl * xl + yl * yl;
    float sint = 0.0f, cost = 1.0f, sinp = 0.0f, cosp = 1.0f;
    if (rho2 > 1.0E-20f) {
        const float len = std::sqrt(rho2 + zl * zl);
        const float rho = std::sqrt(rho2);
        sint = rho / len;
        cost = -zl / len;
        sinp = -yl / rho;
        cosp = -xl / rho;
    }
    for (int k = 0; k < t.nrot; ++k) {
        const float ca = t.cosrot[static_cast<std::size_t>(k)], sa = t.sinrot[static_cast<std::size_t>(k)];
        ring[static_cast<std::size_t>(k)] = {centre[0] + radius * (ca * cost * cosp - sa * sinp),
                                             centre[1] + radius * (ca * cost * sinp + sa * cosp),
                                             centre[2] - radius * ca * sint};
    }
}

// For example, 6 sides give 7 vertices, the last repeating the first because the angle step is
// 2π/(nrot-1).
int ring_size(int nsides) { return std::min(nsides + 1, ring_table::capacity); }

// Moves a segment end lying at or beyond the edge lo or hi of the range of
// its coordinate a onto that edge, its other coordinate b following the
// segment (slope db/da).  With `other_a`, the other end's coordinate: false,
// with nothing moved, when that lies beyond the same edge.
bool clip_end(float& a, float& b, const float* other_a, float lo, float hi, float slope) {
    // For example, with lo = 0, hi = 10, a = -1, b = 3 and slope 2, b becomes 3 + 1·2 = 5 and a
    // becomes 0. An end lying exactly on an edge moves by nothing.
    float edge;
    if (a <= lo) {
        if (other_a && *other_a < lo) return false;
        edge = lo;
    } else if (a >= hi) {
        if (other_a && *other_a > hi) return false;
        edge = hi;
    } else {
        return true;
    }
    b += (edge - a) * slope;
    a = edge;
    return true;
}

}  // namespace

void sblin1(const vec3& eye, float x, float y, float z, float& xw, float& yw) { project_point(eye, x, y, z, xw, yw); }

void sbball(sftbuf& b, const vec3& eye, const vec3& centre, float radius, int ic1, int ic2, const vec3& light,
            bool lshine, float& x0, float& y0, float& r0) {
    ball(b, eye, centre, radius, ic1, ic2, light, lshine, x0, y0, r0, screen_door::opaque());
}

void ball(sftbuf& b, const vec3& eye, const vec3& centre, float radius, int ic1, int ic2, const vec3& light,
          bool lshine, float& x0, float& y0, float& r0, screen_door door) {
    // Nothing is drawn, and x0, y0 and r0 keep their values, unless the sphere lies wholly behind
    // the picture plane and the buffer has a frame.
    if (eye[2] <= 0.0f || radius <= 0.0f || centre[2] > -radius) return;
    if (!b.has_frame()) return;
    sphere_outline s;
    for (std::size_t k = 0; k < 3; ++k) {
        s.eye[k] = eye[k];
        s.centre[k] = centre[k];
        s.light[k] = light[k];
    }
    const double ez = eye[2];
    s.radius = radius;
    s.ic1 = ic1;
    s.ic2 = ic2;
    s.lshine = lshine;
    // With a = eye − centre and g = r² − |a|², the outline is the ellipse h·X² + 2m·XY + l·Y² = v
    // about (X0, Y0), measured from the eye's x and y. o is the determinant hl − m², taken as an
    // absolute value plus 1e-20 so that the divisions cannot be by zero.
    s.a1 = s.eye[0] - s.centre[0];
    s.a2 = s.eye[1] - s.centre[1];
    s.a3 = s.eye[2] - s.centre[2];
    s.g = s.radius * s.radius - (s.a1 * s.a1 + s.a2 * s.a2 + s.a3 * s.a3);
    s.h = s.g * (s.a1 * s.a1 + s.g);
    s.m = s.g * s.a1 * s.a2;
    s.l = s.g * (s.a2 * s.a2 + s.g);
    s.o = std::abs(s.h * s.l - s.m * s.m) + 1.0E-20;
    const double f = ez * s.a3 * s.g;
    s.X0 = f * (s.a1 * s.l - s.a2 * s.m) / s.o;
    s.Y0 = f * (s.a2 * s.h - s.a1 * s.m) / s.o;
    s.v = s.h * s.X0 * s.X0 + 2.0 * s.m * s.X0 * s.Y0 + s.l * s.Y0 * s.Y0 - s.g * (s.a3 * s.a3 + s.g) * ez * ez;

    // The outline's box, in pixels.
    const double w = std::sqrt(std::abs(s.l * s.v / s.o) + 1.0E-20);
    const double hgt = std::sqrt(std::abs(s.h * s.v / s.o) + 1.0E-20);
    // Pixel spacing spreads the window over nxp − 1 intervals, so -1..1 over 201 pixels gives
    // 0.01. The box's half-widths sqrt(l·v/o) and sqrt(h·v/o) are the ellipse's extents in x and
    // y.
    const double dx = (static_cast<double>(b.xtrc) - b.xblc) / (b.nxp - 1);
    const double dy = (static_cast<double>(b.ytrc) - b.yblc) / (b.nyp - 1);
    const double xc = s.eye[0] + s.X0, yc = s.eye[1] + s.Y0;
    const int ifirst = first_pixel((xc - w - b.xblc) / dx), ilast = last_pixel((xc + w - b.xblc) / dx);
    const int jfirst = first_pixel((yc - hgt - b.yblc) / dy), jlast = last_pixel((yc + hgt - b.yblc) / dy);
    // A box wholly off the picture draws nothing. Otherwise only the rows are clamped to 1..nyp
    // and kept for sphere_fill.
    if (ifirst > b.nxp || ilast < 1 || jfirst > b.nyp || jlast < 1 || ifirst > ilast || jfirst > jlast) return;
    s.jfirst = std::max(jfirst, 1);
    s.jlast = std::min(jlast, b.nyp);

    // The outline's centre and mean semi-axis.
    double sinp = 0.0, cosp = 1.0;
    // e is the smaller eigenvalue of the form and (cosp, sinp) its unit eigenvector, so r1 and r2
    // are the semi-axes along it and across it. A negligible cross term m leaves the axes on x and
    // y.
    if (std::sqrt(std::abs(s.m * s.m / (s.h * s.l)) + 1.0E-20) > 0.0001) {
        const double c = (s.h + s.l) / 2.0;
        const double e = c - std::sqrt(1.0E-20 + std::abs(c * c - s.o));
        const double u = e - s.h;
        const double n = std::sqrt(1.0E-20 + u * u + s.m * s.m);
        sinp = u / n;
        cosp = s.m / n;
    }
    const double r1 = std::sqrt(s.v / (s.h * cosp * cosp + s.l * sinp * sinp + 2.0 * s.m * sinp * cosp));
    const double r2 = std::sqrt(s.v / (s.h * sinp * sinp + s.l * cosp * cosp - 2.0 * s.m * sinp * cosp));
    x0 = static_cast<float>(xc);
    y0 = static_cast<float>(yc);
    r0 = static_cast<float>((r1 + r2) / 2.0);

    sphere_fill(b, s, door);
}

void sbline(const sftbuf& b, const vec3& eye, const vec3& end1, const vec3& end2, int /*icol*/, bool /*ldash*/) {
    if (eye[2] <= 0.0f || end1[2] >= 0.0f || end2[2] >= 0.0f) return;
    float x1, y1, x2, y2;
    sblin1(eye, end1[0], end1[1], end1[2], x1, y1);
    sblin1(eye, end2[0], end2[1], end2[2], x2, y2);
    float dx = x2 - x1, dy = y2 - y1;
    // A segment that projects to nearly a point is skipped. Near-zero dx or dy is set to 1e-10 so
    // that both slopes stay finite.
    if (std::abs(dx) + std::abs(dy) < 1.0E-10f) return;
    if (std::abs(dx) < 1.0E-10f) dx = 1.0E-10f;
    if (std::abs(dy) < 1.0E-10f) dy = 1.0E-10f;
    // Taking min and max lets the window corners be given in either order.
    const float xlo = std::min(b.xblc, b.xtrc), xhi = std::max(b.xblc, b.xtrc);
    const float ylo = std::min(b.yblc, b.ytrc), yhi = std::max(b.yblc, b.ytrc);
    // End 1 onto the window in x, then in y (nothing to draw when end 2 lies
    // beyond the same edge), then end 2 likewise.
    if (!clip_end(x1, y1, &x2, xlo, xhi, dy / dx) || !clip_end(y1, x1, &y2, ylo, yhi, dx / dy)) return;
    // End 2 is clipped without a check against end 1, whose clipping has already succeeded.
    clip_end(x2, y2, nullptr, xlo, xhi, dy / dx);
    clip_end(y2, x2, nullptr, ylo, yhi, dx / dy);
    const float xs[2] = {x1, x2}, ys[2] = {y1, y2};
    cpgline(2, xs, ys);
}

void sbplan(sftbuf& b, const vec3& eye, std::span<const vec3> vert, int ic1, int ic2, const vec3& light) {
    plane_polygon(b, eye, vert, ic1, ic2, light, screen_door::opaque());
}

void plane_polygon(sftbuf& b, const vec3& eye, std::span<const vec3> vert, int ic1, int ic2, const vec3& light,
                   screen_door door) {
    const std::size_t nv = vert.size();
    // Every vertex must lie behind the picture plane, the vertex count must be from 3 to
    // max_polygon_vertices, and the buffer must have a frame; otherwise nothing is drawn.
    if (eye[2] <= 1.0E-10f || nv < 3 || nv > max_polygon_vertices) return;
    for (const auto& p : vert) {
        if (p[2] >= 0.0f) return;
    }
    if (!b.has_frame()) return;

    // One colour for the polygon, lit on the side that faces the eye.
    const vec3 normal = cross(minus(vert[0], vert[nv - 1]), minus(vert[1], vert[0]));
    const float s = dot(normal, minus(eye, vert[0]));
    float colour = static_cast<float>(ic1);
    if (ic2 > ic1) {
        // t is flipped so that the normal points to the eye's side, and the shade is the cosine
        // between that normal and the reversed light. For example, normal (0,0,1) facing the eye
        // with light (0,0,-1) gives shade 1 and colour ic2. When ic2 ≤ ic1 the polygon takes ic1
        // flat.
        float t = dot(normal, light);
        if (s < 0.0f) t = -t;
        const float shade =
            t < 0.0f ? std::min(1.0f, -t / std::sqrt(dot(normal, normal) * dot(light, light) + 1.0E-20f)) : 0.0f;
        colour = static_cast<float>(ic1) + shade * static_cast<float>(ic2 - ic1);
    }
    fill_plane(b, eye, vert, door, [colour](double, double, double) { return colour; });
}

void sbrod1(ring_table& ring, int nrot) {
    if (ring.nrot == nrot) return;
    const float pi = 3.1415927f;
    // Dividing by nrot − 1 puts the last angle at 2π, so the last vertex closes the ring, and nrot
    // must be at least 2.
    const float delta = 2.0f * pi / static_cast<float>(nrot - 1);
    for (int k = 0; k < nrot; ++k) {
        const float angle = static_cast<float>(k) * delta;
        ring.sinrot[static_cast<std::size_t>(k)] = std::sin(angle);
        ring.cosrot[static_cast<std::size_t>(k)] = std::cos(angle);
    }
    // For example, 6 sides give nrot = 7, delta = 60° and sclnrm = 0.5 / cos 30° ≈ 0.577, which
    // scales the sum of two neighbouring ring vectors back to length radius.
    ring.sclnrm = 0.5f / std::cos(delta / 2.0f);
    ring.nrot = nrot;
}

void sbrod(sftbuf& b, const vec3& eye, const vec3& end1, const vec3& end2, float radius, int ic1, int ic2,
           const vec3& light, int nsides, bool lend) {
    if (nsides <= 2) {
        sbline(b, eye, end1, end2, ic1, false);
        return;
    }
    if (eye[2] <= 0.0f || radius <= 0.0f || end1[2] > -radius || end2[2] > -radius) return;
    vec3 axis = minus(end2, end1);
    if (dot(axis, axis) < 1.0E-20f) return;

    // The ring goes round the end whose cap the eye may see.
    vec3 centre = end1;
    // The cap at end1 faces the eye when the eye lies beyond end1 against the axis. Otherwise the
    // ring moves to end2 with the axis reversed, and at most one cap can face the eye.
    bool cap_seen = dot(axis, minus(eye, end1)) < 0.0f;
    if (!cap_seen) {
        centre = end2;
        axis = minus(end1, end2);
        cap_seen = dot(axis, minus(eye, end2)) < 0.0f;
    }
    const int nrot = ring_size(nsides);
    sbrod1(b.rod_ring, nrot);
    std::array<vec3, ring_table::capacity> ring;
    build_ring(b.rod_ring, centre, axis, radius, ring);

    const vec3 to_eye = minus(eye, centre);
    for (int k = 1; k < nrot; ++k) {
        const vec3& v0 = ring[static_cast<std::size_t>(k - 1)];
        const vec3& v1 = ring[static_cast<std::size_t>(k)];
        vec3 n;
        // n runs from the centre through the middle of the facet with length radius. A facet is
        // filled only when the eye lies beyond the plane through centre + n perpendicular to n.
        for (std::size_t m = 0; m < 3; ++m) n[m] = (v0[m] + v1[m] - 2.0f * centre[m]) * b.rod_ring.sclnrm;
        if (dot(n, minus(to_eye, n)) > 0.0f) {
            // Adding the axis carries the ring edge to the other end, which works whichever end
            // the ring started from.
            const std::array<vec3, 4> facet{v0, plus(v0, axis), plus(v1, axis), v1};
            sbplan(b, eye, facet, ic1, ic2, light);
        }
    }
    if (cap_seen && lend) {
        // The cap uses the ring without its closing duplicate vertex.
        sbplan(b, eye, std::span<const vec3>(ring.data(), static_cast<std::size_t>(nrot - 1)), ic1, ic2, light);
    }
}

void sbcone(sftbuf& b, const vec3& eye, const vec3& base, const vec3& apex, float radius, int ic1, int ic2,
            const vec3& light, int nsides) {
    if (nsides <= 2 || eye[2] <= 0.0f || radius <= 0.0f || base[2] > -radius || apex[2] >= 0.0f) return;
    const vec3 axis = minus(apex, base);
    if (dot(axis, axis) < 1.0E-20f) return;
    const int nrot = ring_size(nsides);
    // The cone's ring table is kept apart from the rod's so that each keeps its own vertex count.
    sbrod1(b.cone_ring, nrot);
    std::array<vec3, ring_table::capacity> ring;
    build_ring(b.cone_ring, base, axis, radius, ring);
    // The base disc is drawn only when the eye lies on the far side of the base from the apex. The
    // side triangles are not culled and are left to the depth test.
    if (dot(axis, minus(eye, base)) < 0.0f) {
        sbplan(b, eye, std::span<const vec3>(ring.data(), static_cast<std::size_t>(nrot - 1)), ic1, ic2, light);
    }
    for (int k = 1; k < nrot; ++k) {
        const std::array<vec3, 3> side{ring[static_cast<std::size_t>(k - 1)], ring[static_cast<std::size_t>(k)], apex};
        sbplan(b, eye, side, ic1, ic2, light);
    }
}

}  // namespace suite
