/*
 * Draws screen-door transparent balls and flat polygons by handing a transparency pattern to the
 * ordinary ball and polygon painters, and ray-casts opaque ellipsoids into the buffer's depth and
 * frame arrays. sbelip builds the ellipsoid's quadric from its semi-axes and projects its outline
 * from the eye onto the picture plane z = 0 to bound the pixels to visit. For each covered pixel
 * it solves for the nearer ray hit and keeps it where its z is higher than the stored depth.
 * sbegls gives the shade of each hit, or the marker value 10 for section lines.
 */
#include "render/transparent_objects.h"

#include <algorithm>
#include <cmath>

#include "render/convex_scan.h"
#include "render/primitives.h"
#include "render/screen_door.h"
#include "render/vector_ops.h"

namespace suite {

void sbtbal(sftbuf& b, const vec3& eye, const vec3& centre, float radius, int ic1, int ic2, const vec3& light,
            bool lshine, float& x0, float& y0, float& r0, int itrans) {
    // The pattern from screen_door::transparent is the only difference from an opaque ball; the
    // outline outputs x0, y0, r0 pass straight through.
    ball(b, eye, centre, radius, ic1, ic2, light, lshine, x0, y0, r0, screen_door::transparent(itrans));
}

void sbplnt(sftbuf& b, const vec3& eye, std::span<const vec3> vert, int ic1, int ic2, const vec3& light, int itrans) {
    plane_polygon(b, eye, vert, ic1, ic2, light, screen_door::transparent(itrans));
}

namespace {

// Matrix times vector with q's entries as rows; q is symmetric, so rows and columns give the same
// result.
dvec3 quadric_times(const quadric& q, const dvec3& v) { return {dot(q[0], v), dot(q[1], v), dot(q[2], v)}; }

}  // namespace

double sbegls(const dvec3& eye, const dvec3& centre, const dvec3& light, const dvec3& surf, double xl2,
              const quadric& q, bool lshine, const std::array<dvec3, 3>& evec, int icline, double cosang) {
    // small keeps the divisions finite when a normal or a direction has zero length.
    constexpr double small = 1.0E-20;
    const dvec3 d = surf - centre;
    if (icline >= 0) {
        const double len = norm(d);
        double nearest = 1.0;
        // |d.e|/len is the cosine between the centre-to-point direction and axis e, which is the
        // sine of its angle from the section plane at right angles to e. The smallest of the three
        // belongs to the nearest section; for example, with anglin 2 degrees, cosang is about
        // 0.035.
        for (const auto& e : evec) nearest = std::min(nearest, std::abs(dot(d, e)) / len);
        if (nearest < cosang) return 10.0;
    }
    // q.d is half the gradient of the quadric form at the point, so it points along the outward
    // surface normal.
    const dvec3 n = quadric_times(q, d);
    const double c = dot(n, light);
    // The light vector points from the source into the scene: a face is lit only where the normal
    // opposes it (c < 0), else it takes shade 0.
    if (c >= 0.0) return 0.0;
    const double nn = dot(n, n);
    if (!lshine) return std::min(1.0, -c / std::sqrt(xl2 * nn + small));
    // The light mirrored about the normal; r.v then compares that reflection with the direction
    // from the surface point to the eye.
    const dvec3 r = light - (2.0 * c / (nn + small)) * n;
    const dvec3 v = eye - surf;
    const double rv = dot(r, v);
    if (rv < 0.0) return 0.0;
    return std::min(1.0, rv * rv / (std::abs(dot(r, r) * dot(v, v)) + small));
}

void sbelip(sftbuf& b, const vec3& eye, const vec3& centre, const semi_axes& paxes, int ic1, int ic2,
            const vec3& light, bool lshine, int icline, float anglin, float& x0, float& y0, float& r0) {
    if (!(eye[2] > 0.0f) || !b.has_frame()) return;
    std::array<dvec3, 3> evec;
    double eval[3];
    for (std::size_t m = 0; m < 3; ++m) {
        const dvec3 a = widen(paxes[m]);
        const double a2 = dot(a, a);
        // The test is written negated so that a NaN length is rejected as well as a zero one.
        if (!(a2 >= 1.0E-20)) return;
        evec[m] = (1.0 / std::sqrt(a2)) * a;
        eval[m] = 1.0 / a2;
    }
    // Every pair of axes at right angles.
    for (std::size_t m = 0; m < 3; ++m)
        if (std::abs(dot(evec[m], evec[(m + 1) % 3])) > 0.001) return;
    // Summing eval[m]*e_m*e_m^T gives sum ((p - c).e_m / |a_m|)^2 = 1 on the surface; a sphere of
    // radius 2 gives q = 0.25 times the identity.
    quadric q{};
    for (std::size_t m = 0; m < 3; ++m)
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) q[i][j] += eval[m] * evec[m][i] * evec[m][j];

    // The ellipsoid's highest z: it must lie behind the picture plane, and
    // pixels already nearer than it need no ray.
    const dvec3 c = widen(centre);
    double zspan = 0.0;
    // For an ellipsoid spanned by the semi-axis vectors, its half-extent along z is sqrt(sum
    // a_z^2), so zmax is its highest point.
    for (const auto& a : paxes) zspan += static_cast<double>(a[2]) * a[2];
    const double zmax = c[2] + std::sqrt(zspan);
    if (!(zmax <= -1.0E-20)) return;

    // The outline: a*X^2 + 2b*X*Y + c*Y^2 = qq about (x0h, y0h), X and Y on
    // the picture plane measured from the eye.
    const dvec3 e = widen(eye);
    const double ez = e[2];
    const dvec3 alpha = e - c;
    // A ray from the eye to picture-plane point (X, Y) is e + lambda*d with d = (X, Y, -ez); it
    // meets the surface where r*lambda^2 + 2p*lambda + xmu = 0, with p = uvw.d and r = d.q.d. The
    // outline is where this has one root, p^2 = xmu*r, a conic in X and Y.
    const dvec3 uvw = quadric_times(q, alpha);
    const double u = uvw[0], v = uvw[1], w = uvw[2];
    const double xmu = dot(alpha, uvw) - 1.0;
    const double qa = xmu * q[0][0] - u * u, qb = xmu * q[0][1] - u * v, qc = xmu * q[1][1] - v * v;
    // The small term keeps the division finite when the conic's determinant is zero; the sign is
    // dropped.
    const double det = std::abs(qa * qc - qb * qb) + 1.0E-20;
    const double gx = xmu * q[2][0] - u * w, gy = xmu * q[1][2] - v * w;
    const double x0h = (gx * qc - gy * qb) * ez / det;
    const double y0h = (gy * qa - gx * qb) * ez / det;
    const double qq = qa * x0h * x0h + 2.0 * qb * x0h * y0h + qc * y0h * y0h + (w * w - xmu * q[2][2]) * ez * ez;

    const double dx = (static_cast<double>(b.xtrc) - b.xblc) / (b.nxp - 1);
    const double dy = (static_cast<double>(b.ytrc) - b.yblc) / (b.nyp - 1);
    // For a*X^2 + 2b*X*Y + c*Y^2 = qq, the extreme X lies sqrt(c*qq/det) from the centre and the
    // extreme Y lies sqrt(a*qq/det) from it.
    const double half_w = std::sqrt(std::abs(qc * qq / det) + 1.0E-20);
    const double half_h = std::sqrt(std::abs(qa * qq / det) + 1.0E-20);
    const double xc = e[0] + x0h, yc = e[1] + y0h;
    const int ifirst = first_pixel((xc - half_w - b.xblc) / dx), ilast = last_pixel((xc + half_w - b.xblc) / dx);
    const int jfirst = first_pixel((yc - half_h - b.yblc) / dy), jlast = last_pixel((yc + half_h - b.yblc) / dy);
    // x0, y0 and r0 are written only after this check, so they keep their previous values when the
    // outline misses the picture.
    if (ifirst > b.nxp || ilast < 1 || jfirst > b.nyp || jlast < 1 || ifirst > ilast || jfirst > jlast) return;

    // The outline's centre and the mean of its semi-axes, sqrt(qq/lambda)
    // for the eigenvalues lambda of (a b; b c).
    const double mid = (qa + qc) / 2.0, spread = std::sqrt(((qa - qc) / 2.0) * ((qa - qc) / 2.0) + qb * qb);
    x0 = static_cast<float>(xc);
    y0 = static_cast<float>(yc);
    r0 = static_cast<float>((std::sqrt(std::abs(qq / (mid + spread))) + std::sqrt(std::abs(qq / (mid - spread)))) / 2.0);

    // 57.29578 converts degrees to radians; the floor keeps a section line at least a hairline
    // wide when anglin is zero.
    const double cosang = std::max(std::sin(std::abs(static_cast<double>(anglin)) / 57.29578), 0.0001);
    const dvec3 l = widen(light);
    const double xl2 = dot(l, l);
    float* depth = b.depth();
    float* frame = b.frame();
    for (int j = std::max(jfirst, 1); j <= std::min(jlast, b.nyp); ++j) {
        const double yh = b.yblc + (j - 1) * dy - e[1];
        const double dyh = yh - y0h;
        const double centre_x = x0h - (qb / qa) * dyh;
        // Solving the conic for X at this row gives centre_x +- half; columns are then clamped to
        // the picture.
        const double half = std::sqrt(std::abs(qa * qq - dyh * dyh * det) + 1.0E-20) / qa;
        const int i1 = std::max(1, first_pixel((e[0] + centre_x - half - b.xblc) / dx));
        const int i2 = std::min(b.nxp, last_pixel((e[0] + centre_x + half - b.xblc) / dx));
        // The arrays are row-major with nxp pixels per row and both indices start at 1.
        const long row = static_cast<long>(j - 1) * b.nxp;
        for (int i = i1; i <= i2; ++i) {
            const long k = row + i - 1;
            // Depths grow towards the eye, so a pixel at or above the ellipsoid's highest z cannot
            // be covered and is skipped without solving.
            if (!(depth[k] < zmax)) continue;
            const dvec3 d{b.xblc + (i - 1) * dx - e[0], yh, -ez};
            const double p = dot(uvw, d);
            const double r = dot(d, quadric_times(q, d));
            // The smaller root is the hit nearer the eye; the point reached is e + lambda*d, whose
            // z is ez*(1 - lambda).
            const double lambda = (-p - std::sqrt(std::abs(p * p - xmu * r) + 1.0E-20)) / r;
            const double z = ez * (1.0 - lambda);
            if (!(depth[k] < z)) continue;
            depth[k] = static_cast<float>(z);
            // With a one-colour ramp no shading is computed.
            if (ic1 == ic2) {
                frame[k] = static_cast<float>(ic1);
                continue;
            }
            const double h = sbegls(e, c, l, e + lambda * d, xl2, q, lshine, evec, icline, cosang);
            // Only the section marker exceeds 2, since every shade lies in 0..1; shades map
            // linearly, e.g. h = 0.5 on ramp 16..31 gives 23.5.
            frame[k] = h > 2.0 ? static_cast<float>(icline) : static_cast<float>(ic1 + h * (ic2 - ic1));
        }
    }
}

}  // namespace suite
