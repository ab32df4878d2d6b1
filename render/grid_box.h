// The parallelepiped that holds a grid of values (the box of an iso-surface
// or of a height field): its edge vectors, the checks that it can be drawn,
// and the map from world offsets to coordinates along its edges.
#pragma once

#include <array>
#include <optional>

#include "render/colour_ramps.h"
#include "render/sftbuf.h"

namespace suite {

struct box_axes {
    std::array<dvec3, 3> edge;       // edge vectors from the origin corner
    std::array<dvec3, 3> to_edges;   // row m: offset . row = coordinate along edge m (0 to 1 on the box)
};

// The box with edge vectors `edges`, when each edge is at least 1.0E-10
// long and the edges span a volume (|det| at least 1.0E-20).
std::optional<box_axes> box_of(const std::array<vec3, 3>& edges);

// The same with origin corner `origin`, when moreover all eight corners lie
// behind the picture plane (z < 0).
std::optional<box_axes> drawable_box(const vec3& origin, const std::array<vec3, 3>& edges);

}  // namespace suite
