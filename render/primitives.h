// The opaque primitives of the renderer: shaded spheres, flat-shaded convex
// polygons, rods and cones built from them, and 3-D lines drawn at once on
// the device.  A pixel is written only where the new depth is larger than
// the stored one; a primitive whose eye or geometry fails its checks draws
// nothing and says nothing.
#pragma once

#include <span>

#include "render/screen_door.h"
#include "render/sftbuf.h"

namespace suite {

// Ray-casts the sphere about `centre` with ramp ic1..ic2 (shading by sbglos
// with lshine).  When the sphere is at least partly inside the picture,
// x0, y0 return the centre of its outline on the picture plane and r0 the
// mean of the outline's two semi-axes.
void sbball(sftbuf& b, const vec3& eye, const vec3& centre, float radius, int ic1, int ic2, const vec3& light,
            bool lshine, float& x0, float& y0, float& r0);

// sbball with screen-door transparency: pixels that `door` leaves out keep
// what they hold.
void ball(sftbuf& b, const vec3& eye, const vec3& centre, float radius, int ic1, int ic2, const vec3& light,
          bool lshine, float& x0, float& y0, float& r0, screen_door door);

// Projects a 3-D segment and draws it at once in the device's current colour
// index and line style (icol and ldash are not used).  Lines drawn before
// sbfcls are covered by the picture.
void sbline(const sftbuf& b, const vec3& eye, const vec3& end1, const vec3& end2, int icol, bool ldash);

// Projects the point (x, y, z) onto the picture plane.
void sblin1(const vec3& eye, float x, float y, float z, float& xw, float& yw);

// A flat-shaded convex planar polygon of 3 to 400 vertices given in order
// round it.
void sbplan(sftbuf& b, const vec3& eye, std::span<const vec3> vert, int ic1, int ic2, const vec3& light);

// sbplan with screen-door transparency.
void plane_polygon(sftbuf& b, const vec3& eye, std::span<const vec3> vert, int ic1, int ic2, const vec3& light,
                   screen_door door);

// A rod of nsides flat facets (at most 360) from end1 to end2, with its end
// cap where the eye sees it when lend is true; nsides <= 2 draws a line.
void sbrod(sftbuf& b, const vec3& eye, const vec3& end1, const vec3& end2, float radius, int ic1, int ic2,
           const vec3& light, int nsides, bool lend);

// Fills the ring table for nrot angles unless it already holds them.
void sbrod1(ring_table& ring, int nrot);

// A cone of nsides facets from the base disc about `base` to `apex`.
void sbcone(sftbuf& b, const vec3& eye, const vec3& base, const vec3& apex, float radius, int ic1, int ic2,
            const vec3& light, int nsides);

}  // namespace suite
