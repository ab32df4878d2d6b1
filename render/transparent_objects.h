// Spheres and flat polygons with screen-door transparency, and opaque
// ellipsoids with optional lines along their three principal sections.
#pragma once

#include <array>
#include <span>

#include "render/colour_ramps.h"
#include "render/sftbuf.h"

namespace suite {

// sbball (primitives.h) with screen-door transparency level itrans (below 1
// acts as 1, above 3 as 3): pixels that the pattern leaves out keep what
// they hold, depth and colour.
void sbtbal(sftbuf& b, const vec3& eye, const vec3& centre, float radius, int ic1, int ic2, const vec3& light,
            bool lshine, float& x0, float& y0, float& r0, int itrans);

// sbplan (primitives.h) with screen-door transparency level itrans.
void sbplnt(sftbuf& b, const vec3& eye, std::span<const vec3> vert, int ic1, int ic2, const vec3& light, int itrans);

// Semi-axis vectors of an ellipsoid, one per column.
using semi_axes = std::array<vec3, 3>;

// An opaque ellipsoid about `centre` with the three semi-axes paxes, which
// must be at right angles to each other (each pair's cosine at most 0.001),
// shaded on the ramp ic1..ic2 (lshine: specular only, else diffuse).  With
// icline >= 0, the points within anglin degrees of one of its three
// principal sections take colour index icline.  When the ellipsoid is at
// least partly inside the picture, x0, y0 return the centre of its outline
// on the picture plane and r0 the mean of the outline's two semi-axes.  An
// ellipsoid reaching to the picture plane, or with a semi-axis of no
// length, is not drawn.
void sbelip(sftbuf& b, const vec3& eye, const vec3& centre, const semi_axes& paxes, int ic1, int ic2,
            const vec3& light, bool lshine, int icline, float anglin, float& x0, float& y0, float& r0);

// The ellipsoid quadric: a point p lies on the surface where
// (p - centre) . q . (p - centre) = 1.
using quadric = std::array<dvec3, 3>;

// The shade of surface point `surf` of the ellipsoid (centre, q) with unit
// axes evec: 10 (a section line) when icline >= 0 and the point lies within
// the angle whose sine is cosang of a principal section; else the cosine
// between the normal and the reversed light (lshine false) or the squared
// cosine between the mirrored light and the direction to the eye.
double sbegls(const dvec3& eye, const dvec3& centre, const dvec3& light, const dvec3& surf, double xl2,
              const quadric& q, bool lshine, const std::array<dvec3, 3>& evec, int icline, double cosang);

}  // namespace suite
