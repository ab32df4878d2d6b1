// Which polygons an iso-surface has in one grid cube, for each of the 256
// ways the cube's eight corners can lie at-or-above or below the level.
//
// Cube corners from grid point (i0, j0, k0), with i1 = i0+1 and so on:
// 1 (i0,j0,k0), 2 (i1,j0,k0), 3 (i1,j1,k0), 4 (i0,j1,k0), 5 (i0,j0,k1),
// 6 (i1,j0,k1), 7 (i1,j1,k1), 8 (i0,j1,k1).  Cube edges, each from its start
// corner to its end corner: 1 1-2, 2 2-3, 3 3-4, 4 4-1, 5 1-5, 6 2-6, 7 3-7,
// 8 4-8, 9 5-6, 10 6-7, 11 7-8, 12 8-5.
//
// The corners of the smaller side (those at or above the level when there
// are four of each) fall into sets joined by cube edges; each set gives one
// polygon whose vertices lie on the edges that leave the set, in order
// round the polygon, so consecutive vertices lie on one cube face.
#pragma once

#include <array>
#include <cstdint>

namespace suite {

struct cube_edge {
    int from, to;  // corners 1-8
};
extern const std::array<cube_edge, 12> cube_edges;  // edge e at [e-1]

struct iso_polygon {
    int count = 0;                // 3 to 6 vertices
    std::array<std::int8_t, 6> edges{};  // edge numbers 1-12 in order round the polygon
};

struct iso_case {
    int npolygons = 0;               // 0 to 4
    std::array<iso_polygon, 4> polygons{};
    std::uint16_t cut_edges = 0;     // bit e-1 set for each edge whose ends lie on opposite sides
};

// The polygons of corner pattern `pattern`: bit m-1 set when corner m lies
// at or above the level.  Patterns 0 and 255 have none.
const iso_case& iso_case_of(int pattern);

}  // namespace suite
