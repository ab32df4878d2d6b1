/*
 * Cuts the box by a plane and draws the cut. cut_box gathers where the box's twelve edges cross
 * the plane (sbslc1), merges points that nearly coincide and orders them round the polygon. sbslic
 * and sbcpln turn away bad or edge-on input, queue the outline in b.outlines, and then hand the
 * polygon either to fill_plane, which colours each point by the density from sbslc3, or to
 * plane_polygon for flat shading. Both draw nothing when any crossing lies at or in front of the
 * picture plane. The outline is queued before the fill, so it is drawn over the finished frame
 * when sbfcls sends it.
 */
#include "render/slices.h"

#include <algorithm>
#include <cmath>

#include "render/grid_box.h"
#include "render/plane_fill.h"
#include "render/primitives.h"
#include "render/vector_ops.h"

namespace suite {

namespace {

// The unit normal of a plane given by any normal vector.
dvec3 unit_normal(const vec3& slnorm) {
    const dvec3 n = widen(slnorm);
    // The 1.0E-20 keeps a zero normal from dividing by zero: it comes back as the zero vector,
    // which edge_on then reports as edge-on, so both drawing routines stop.
    return (1.0 / std::sqrt(dot(n, n) + 1.0E-20)) * n;
}

// Whether the eye lies (almost) in the plane, so that it is seen edge-on.
bool edge_on(const vec3& eye, const dvec3& n, const vec3& apoint) {
    const dvec3 v = widen(eye) - widen(apoint);
    // The ratio is |cos| of the angle between the unit normal and the line from apoint to the eye;
    // an eye at apoint itself gives 0 and so counts as edge-on.
    return std::abs(dot(n, v)) / std::sqrt(dot(v, v) + 1.0E-20) < 0.001;
}

// The cut's outline, drawn over the current frame once it has been sent.
void outline(sftbuf& b, const vec3& eye, const box_cut& cut, int colour) {
    if (colour < 0) return;
    // Edge k runs to point k+1, and the modulo joins the last point back to the first; each
    // segment is tagged with the current frame number so that sbfcls draws it after that frame.
    for (int k = 0; k < cut.count; ++k)
        b.outlines.push_back({eye, narrow(cut.points[static_cast<std::size_t>(k)]),
                              narrow(cut.points[static_cast<std::size_t>((k + 1) % cut.count)]), colour, b.frame_number()});
}

}  // namespace

std::optional<dvec3> sbslc1(const dvec3& end1, const dvec3& end2, const dvec3& n, const dvec3& apoint) {
    const dvec3 d = end2 - end1;
    const double nd = dot(n, d);
    if (std::abs(nd) / std::sqrt(dot(d, d) + 1.0E-20) < 0.001) return std::nullopt;
    // Because n is unit, |nd|/|d| above is |cos| of the segment's angle with the normal. Example:
    // a segment from (0,0,0) to (2,0,0), n = (1,0,0) and apoint with x = 0.5 give nd = 2, lambda =
    // 0.25 and the point (0.5,0,0).
    const double lambda = dot(n, apoint - end1) / nd;
    // Both ends count as on the segment, so a plane through a corner is found on each edge meeting
    // there; cut_box merges those copies.
    if (lambda < 0.0 || lambda > 1.0) return std::nullopt;
    return end1 + lambda * d;
}

box_cut cut_box(const box_corners& latice, const dvec3& n, const dvec3& apoint) {
    std::array<dvec3, 4> c;
    for (std::size_t m = 0; m < 4; ++m) c[m] = widen(latice[m]);
    double longest = 0.0;
    for (std::size_t m = 1; m < 4; ++m) longest = std::max(longest, norm(c[m] - c[0]));
    // Tying the tolerance to the longest edge makes the merge independent of the box's size.
    const double close = 1.0E-6 * longest;  // points nearer than this are one point

    box_cut cut;
    const auto add = [&](const dvec3& end1, const dvec3& end2) {
        const auto p = sbslc1(end1, end2, n, apoint);
        if (!p) return;
        // Set before the duplicate check, so a crossing that merges into an earlier point still
        // marks the cut as in front.
        if ((*p)[2] >= 0.0) cut.in_front = true;
        for (int k = 0; k < cut.count; ++k)
            if (norm(*p - cut.points[static_cast<std::size_t>(k)]) <= close) return;
        cut.points[static_cast<std::size_t>(cut.count++)] = *p;
    };
    // The twelve edges, four along each axis.
    for (const auto& [i, j, k] : {std::array<std::size_t, 3>{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}) {
        const dvec3 f = c[i] + c[j] - c[0];
        const dvec3 g = f + c[k] - c[0];
        add(c[0], c[k]);
        add(c[i], f);
        add(c[j], f);
        add(f, g);
    }
    // With fewer than three points the list stays unsorted, and both callers then draw nothing.
    if (cut.count < 3) return cut;

    // In order of the angle about the centroid in the plane, from the
    // first point.
    dvec3 centre{0.0, 0.0, 0.0};
    for (int k = 0; k < cut.count; ++k) centre = centre + cut.points[static_cast<std::size_t>(k)];
    centre = (1.0 / cut.count) * centre;
    const dvec3 r0 = cut.points[0] - centre;
    const dvec3 r = (1.0 / norm(r0)) * r0;
    // r and s = n x r span the plane, so atan2 gives each point's angle about the centroid; the
    // cut of a box is convex, so sorting by angle orders the points round it, counter-clockwise
    // about n.
    const dvec3 s = cross(n, r);
    std::array<double, 12> angle{};
    for (int k = 0; k < cut.count; ++k) {
        const dvec3 e = cut.points[static_cast<std::size_t>(k)] - centre;
        // The first point is pinned at exactly 0 rather than left to an atan2 that rounding could
        // push just below 0.
        angle[static_cast<std::size_t>(k)] = k == 0 ? 0.0 : std::atan2(dot(e, s), dot(e, r));
    }
    std::array<int, 12> order{};
    for (int k = 0; k < cut.count; ++k) order[static_cast<std::size_t>(k)] = k;
    std::stable_sort(order.begin(), order.begin() + cut.count,
                     [&](int a, int b) { return angle[static_cast<std::size_t>(a)] < angle[static_cast<std::size_t>(b)]; });
    std::array<dvec3, 12> sorted;
    for (int k = 0; k < cut.count; ++k)
        sorted[static_cast<std::size_t>(k)] = cut.points[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
    cut.points = sorted;
    return cut;
}

double sbslc3(std::span<const float> dens, int n1, int n2, int n3, const dvec3& origin,
              const std::array<dvec3, 3>& to_edges, const dvec3& p, double dlow, double dhigh) {
    const int n[3] = {n1, n2, n3};
    int i[3];
    double w[3];
    const dvec3 d = p - origin;
    for (std::size_t m = 0; m < 3; ++m) {
        // Clamping the fraction to [1.0E-5, 0.99999] keeps the cell index from 0 to n-1, so i+1
        // stays on the grid; e.g. n1 = 4 and a fraction of 0.6 give u = 2.4, i = 2 and w = 0.4, a
        // blend of grid points 2 and 3.
        const double u = std::clamp(dot(to_edges[m], d), 1.0E-5, 0.99999) * n[m];
        i[m] = static_cast<int>(u);
        w[m] = u - i[m];
    }
    // Strides for first-index-fastest storage: point (a, b, c) is element a + (n1+1)*b +
    // (n1+1)*(n2+1)*c.
    const long sy = n1 + 1, sz = static_cast<long>(n1 + 1) * (n2 + 1);
    const auto at = [&](int a, int b, int c) { return static_cast<double>(dens[static_cast<std::size_t>(a + sy * b + sz * c)]); };
    const auto along_x = [&](int b, int c) { return (1.0 - w[0]) * at(i[0], b, c) + w[0] * at(i[0] + 1, b, c); };
    const auto along_y = [&](int c) { return (1.0 - w[1]) * along_x(i[1], c) + w[1] * along_x(i[1] + 1, c); };
    const double value = (1.0 - w[2]) * along_y(i[2]) + w[2] * along_y(i[2] + 1);
    // A dhigh below dlow reverses the ramp, and the clamp sends values beyond the range to the
    // ramp's ends.
    return std::clamp((value - dlow) / (dhigh - dlow), 1.0E-5, 0.99999);
}

void sbslic(sftbuf& b, const vec3& eye, const box_corners& latice, std::span<const float> dens, int n1, int n2,
            int n3, float dlow, float dhigh, int ic1, int ic2, const vec3& slnorm, const vec3& apoint, int icedge) {
    // The negated test also rejects an eye height that is NaN.
    if (!(eye[2] > 1.0E-10f) || n1 < 1 || n2 < 1 || n3 < 1 || !b.has_frame()) return;
    // dens must hold all (n1+1)*(n2+1)*(n3+1) grid values that sbslc3 may index.
    if (static_cast<long>(dens.size()) < static_cast<long>(n1 + 1) * (n2 + 1) * (n3 + 1)) return;
    const dvec3 n = unit_normal(slnorm);
    // Requiring dlow and dhigh to be at least 1.0E-10 apart keeps sbslc3's division finite.
    if (edge_on(eye, n, apoint) || !(std::abs(static_cast<double>(dhigh) - dlow) >= 1.0E-10)) return;
    const auto box = box_of({latice[1] - latice[0], latice[2] - latice[0], latice[3] - latice[0]});
    if (!box) return;
    const box_cut cut = cut_box(latice, n, widen(apoint));
    if (cut.in_front || cut.count < 3) return;

    outline(b, eye, cut, icedge);
    std::array<vec3, 12> corners;
    double zmin = 1e300, zmax = -1e300;
    for (int k = 0; k < cut.count; ++k) {
        corners[static_cast<std::size_t>(k)] = narrow(cut.points[static_cast<std::size_t>(k)]);
        zmin = std::min(zmin, cut.points[static_cast<std::size_t>(k)][2]);
        zmax = std::max(zmax, cut.points[static_cast<std::size_t>(k)][2]);
    }
    const dvec3 origin = widen(latice[0]);
    // The shade stays inside (0, 1), so colours fall strictly between ic1 and ic2; e.g. ic1 = 16,
    // ic2 = 116 and a shade of 0.5 give 66.0, which is rounded with dither only when the frame is
    // sent.
    const double col0 = ic1, colscl = ic2 - ic1;
    fill_plane(
        b, eye, std::span<const vec3>(corners.data(), static_cast<std::size_t>(cut.count)), {n, widen(apoint)},
        screen_door::opaque(),
        [&](double x, double y, double z) {
            return static_cast<float>(col0 + colscl * sbslc3(dens, n1, n2, n3, origin, box->to_edges, {x, y, z}, dlow, dhigh));
        },
        (zmax - zmin) / 5000.0);
}

void sbcpln(sftbuf& b, const vec3& eye, const box_corners& latice, int ic1, int ic2, const vec3& light,
            const vec3& slnorm, const vec3& apoint, int icedge, int itrans) {
    if (!(eye[2] > 1.0E-10f)) return;
    const dvec3 n = unit_normal(slnorm);
    if (edge_on(eye, n, apoint)) return;
    // Here each edge is checked for a nonzero length directly, where sbslic relies on box_of
    // instead.
    for (std::size_t m = 1; m < 4; ++m) {
        const vec3 edge = latice[m] - latice[0];
        if (dot(edge, edge) < 1.0E-20f) return;
    }
    const box_cut cut = cut_box(latice, n, widen(apoint));
    if (cut.in_front || cut.count < 3) return;
    outline(b, eye, cut, icedge);
    std::array<vec3, 12> corners;
    for (int k = 0; k < cut.count; ++k) corners[static_cast<std::size_t>(k)] = narrow(cut.points[static_cast<std::size_t>(k)]);
    // An itrans of 1 to 3 picks the screen-door level, and anything above 3 acts as 3.
    plane_polygon(b, eye, std::span<const vec3>(corners.data(), static_cast<std::size_t>(cut.count)), ic1, ic2, light,
                  itrans <= 0 ? screen_door::opaque() : screen_door::transparent(itrans));
}

}  // namespace suite
