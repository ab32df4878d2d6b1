// A small plotting program for the picture tests of the renderer's
// surfaces, transparency, slices, ellipsoids and 3-D text.
//
//   render3d_scene_driver <device> <scene> [<number>]
//
// Opens the device on a square page of the largest size, sets the viewport
// to 0.1-0.9 of the page with the window -10..10 in x and y, sets up the
// frame buffer with the background and the ramps of scenes3d.h, draws the
// scene and sends the picture.  The scenes are described in scenes3d.h.
#include <cpgplot.h>
#include <cstdlib>
#include <string>

#include "config/randomno.h"
#include "framework/program.h"
#include "framework/stop.h"
#include "render/colour_ramps.h"
#include "render/height_field.h"
#include "render/iso_surface.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/sftbuf.h"
#include "render/slices.h"
#include "render/transparent_objects.h"
#include "render/text3d.h"
#include "tests/render/scene_page.h"
#include "tests/render/scenes3d.h"

using namespace suite;
using namespace suite::scenes;

int main(int argc, char** argv) {
    return run_plain_program(argc, argv, [](run_context& ctx) {
        if (ctx.args.size() < 2) stop_program("usage: render3d_scene_driver <device> <scene> [<number>]");
        const std::string scene = ctx.args[1];
        const int number = ctx.args.size() > 2 ? std::atoi(ctx.args[2].c_str()) : 0;
        ran1com rng;
        rng.idum = -7;

        testing::open_scene_page(ctx.con, ctx.args[0], "render3d_scene_driver");

        sftbuf b(ctx.con);
        int maxbuf = 0;
        sbfint(b, background_rgb, background_index, 1, 1, maxbuf);
        colint(b, {1.0f, 1.0f, 1.0f}, grey_first, grey_last, 1.0f, 0.0f, 1.0f);
        colint(b, {1.0f, 0.0f, 0.0f}, red_first, red_last, 0.5f, 0.0f, 1.0f);

        if (scene == "iso-sphere" || scene == "iso-cut") {
            const sphere& s = scene == "iso-sphere" ? inner_sphere : cut_sphere;
            const auto v = cube_box.sample(s);
            sbsurf(b, eye, cube_box.corners, v, cube_box.n1, cube_box.n2, cube_box.n3, 0.0f, grey_first, grey_last,
                   sphere_light, false, 0.0f);
        } else if (scene == "iso-transparent") {
            float x0, y0, r0;
            sbball(b, eye, inner_sphere.centre, 3.0f, red_first, red_last, sphere_light, false, x0, y0, r0);
            const auto v = cube_box.sample(inner_sphere);
            sbtsur(b, eye, cube_box.corners, v, cube_box.n1, cube_box.n2, cube_box.n3, 0.0f, grey_first, grey_last,
                   sphere_light, false, number, 0.0f);
        } else if (scene == "relief") {
            const linear_relief& r = turned_relief;
            sb2srf(b, eye, r.base, r.values(), r.n1, r.n2, static_cast<float>(r.dlow), static_cast<float>(r.dhigh),
                   static_cast<float>(r.dvert), grey_first, grey_last, 1, relief_light, false);
        } else if (scene == "slice") {
            const auto v = cube_box.sample([](const vec3& p) { return p[0]; });
            sbslic(b, eye, cube_box.corners, v, cube_box.n1, cube_box.n2, cube_box.n3, slice_dlow, slice_dhigh,
                   grey_first, grey_last, slice_normal, slice_point, outline_colour);
        } else if (scene == "section") {
            sbcpln(b, eye, cube_box.corners, grey_first, grey_last, sphere_light, slice_normal, slice_point,
                   outline_colour, 0);
        } else if (scene == "ellipsoid") {
            float x0, y0, r0;
            sbelip(b, eye, ellipsoid_centre, ellipsoid_axes, grey_first, grey_last, sphere_light, false, outline_colour,
                   ellipsoid_line_angle, x0, y0, r0);
        } else if (scene != "text") {
            stop_program("render3d_scene_driver> unknown scene " + scene);
        }
        sbfcls(b, rng, 1);
        if (scene == "text") {
            sbtext(b, eye, text_line, text_colour, text_pivot, text_fjust, text_orient, text_size);
            sbtext(b, eye, "\\ga\\u2\\d + \\A", text_colour, {0.0f, -5.0f, -20.0f}, 0.5f, text_orient, text_size);
        }
        pgplot::pgend();
    });
}
