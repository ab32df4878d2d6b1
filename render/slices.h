// Flat cuts through the renderer's box (the parallelepiped of a grid, as
// for iso-surfaces): slices coloured by a density sampled on the grid, and
// plain sections, opaque or with screen-door transparency.  The cut's
// outline, when asked for, is drawn over the picture once its frame has
// been sent (sbfcls).
#pragma once

#include <array>
#include <optional>
#include <span>

#include "render/colour_ramps.h"
#include "render/iso_surface.h"
#include "render/sftbuf.h"

namespace suite {

// Where the plane through `apoint` with unit normal n cuts the segment
// end1-end2: nothing when the segment runs along the plane (|cos| of its
// angle with the normal below 0.001) or the crossing lies beyond its ends.
std::optional<dvec3> sbslc1(const dvec3& end1, const dvec3& end2, const dvec3& n, const dvec3& apoint);

// The polygon where a plane cuts a box: the crossings of its twelve edges,
// points that coincide (a plane through a corner or along an edge) taken
// once, in order round the polygon.
struct box_cut {
    int count = 0;                  // distinct points; fewer than 3: no polygon
    std::array<dvec3, 12> points{};
    bool in_front = false;          // a crossing lies at or in front of the picture plane
};
box_cut cut_box(const box_corners& latice, const dvec3& n, const dvec3& apoint);

// Slice of the density dens (n1+1 by n2+1 by n3+1 values in the box
// latice, first index fastest) by the plane through apoint with normal
// slnorm: each pixel takes the density where its ray meets the plane, on
// the ramp ic1..ic2 for densities dlow..dhigh (beyond them the ramp's
// ends).  icedge >= 0 outlines the slice in that colour index.  Bad input
// draws nothing.
void sbslic(sftbuf& b, const vec3& eye, const box_corners& latice, std::span<const float> dens, int n1, int n2,
            int n3, float dlow, float dhigh, int ic1, int ic2, const vec3& slnorm, const vec3& apoint, int icedge);

// The shade in [0, 1] (kept 1.0E-5 from its ends) of the density at world
// point p: trilinear between the eight grid points round it.
double sbslc3(std::span<const float> dens, int n1, int n2, int n3, const dvec3& origin,
              const std::array<dvec3, 3>& to_edges, const dvec3& p, double dlow, double dhigh);

// The section of the box latice by the plane through apoint with normal
// slnorm, flat-shaded on the ramp ic1..ic2: opaque for itrans <= 0, else
// with screen-door transparency level itrans (above 3 acts as 3).
// icedge >= 0 outlines it in that colour index.
void sbcpln(sftbuf& b, const vec3& eye, const box_corners& latice, int ic1, int ic2, const vec3& light,
            const vec3& slnorm, const vec3& apoint, int icedge, int itrans);

}  // namespace suite
