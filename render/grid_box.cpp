/*
 * Builds the box of a value grid. box_of inverts the edge matrix after rejecting a near-zero edge
 * or volume, and drawable_box first requires every corner to have a negative z.
 */
#include "render/grid_box.h"

#include <cmath>

#include "render/vector_ops.h"

namespace suite {

std::optional<box_axes> drawable_box(const vec3& origin, const std::array<vec3, 3>& edges) {
    // Bit m of c chooses whether edge m is added, so c covers all eight corners once each.
    for (int c = 0; c < 8; ++c) {
        float z = origin[2];
        for (std::size_t m = 0; m < 3; ++m) {
            if (c & (1 << m)) z += edges[m][2];
        }
        // The negated test also rejects a NaN z.
        if (!(z < 0.0f)) return std::nullopt;
    }
    return box_of(edges);
}

std::optional<box_axes> box_of(const std::array<vec3, 3>& edges) {
    box_axes box;
    for (std::size_t m = 0; m < 3; ++m) {
        box.edge[m] = widen(edges[m]);
        if (dot(edges[m], edges[m]) < 1.0E-20f) return std::nullopt;
    }
    const auto& a = box.edge;
    const dvec3 c12 = cross(a[1], a[2]), c20 = cross(a[2], a[0]), c01 = cross(a[0], a[1]);
    const double det = dot(a[0], c12);
    if (!(std::abs(det) >= 1.0E-20)) return std::nullopt;
    // Each row is a cross product divided by det, so to_edges[m] dot edge[n] is 1 when m equals n
    // and 0 otherwise.
    box.to_edges = {(1.0 / det) * c12, (1.0 / det) * c20, (1.0 / det) * c01};
    return box;
}

}  // namespace suite
