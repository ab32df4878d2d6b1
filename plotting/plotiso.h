// The scene driver of orbsurf and isocube: asks the rendering questions
// from the parameter file, renders the spheres and the iso-surface of the
// cube of function values into the current panel, sends the picture to the
// device and writes the title.
//
// The cube, the spheres and the light are given in the first molecule's
// frame; a point (x, y, z) of it is placed at (y, z, x) in the renderer's
// frame before the view turn, so molecular z is up, molecular y to the
// right and molecular x towards the viewer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "config/randomno.h"
#include "framework/context.h"
#include "plotting/parameter_file.h"
#include "render/iso_surface.h"
#include "render/sftbuf.h"

namespace suite {

inline constexpr int plotiso_max_spheres = 50;

// A sphere of the scene: radius and position (r, theta, phi) in angstrom and
// radians, and its colour fractions.
struct scene_sphere {
    float radius = 0;
    float r = 0, theta = 0, phi = 0;
    vec3 rgb{};
};

// The view: a turn about y by the rotation a, then about x by the tilt b
// (s1 = -sin a, c1 = cos a, s2 = -sin b, c2 = cos b), and the corners of
// the cube of half size radmax in the renderer's frame, moved back by
// 2 radmax so the box centre lies at (0, 0, -2 radmax).
struct iso_view {
    float s1 = 0, c1 = 1, s2 = 0, c2 = 1;
    float shift = 0;
    box_corners latice{};
    // A point of the renderer's frame, turned and moved.
    vec3 operator()(const vec3& p) const;
};

// The view for whole degrees of rotation and tilt.
iso_view make_view(int rotation, int tilt, float radmax);

// Asks " Surface> Rotation and tilt ?  (def=0,0 deg) : " and reads the
// answer line: blank for 0, 0, otherwise two numbers of degrees, truncated
// to whole degrees.  A line that does not hold two numbers stops the
// program with a message that names it.
iso_view euler3(run_context& ctx, parameter_file& params, float radmax);

// A molecular-frame point in the renderer's frame: (x, y, z) -> (y, z, x).
inline vec3 to_renderer(const vec3& p) { return {p[1], p[2], p[0]}; }

// What plotiso draws besides the cube.
struct iso_scene {
    float size = 1;  // character height
    int lw = 1;      // line width
    int icol = 1;    // colour index
    float radmax = 1;
    std::vector<scene_sphere> spheres;
    float xt = 0, yt = 0, tsize = 1;
    std::string title;
    float level = 0;
};

// The rendering questions and the picture of one panel: cube holds
// (2n+1)^3 values, i fastest.
void plotiso(run_context& ctx, parameter_file& params, sftbuf& b, ran1com& rng, std::span<const float> cube, int n,
             const iso_scene& scene);

}  // namespace suite
