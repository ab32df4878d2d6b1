// A small plotting program for the renderer's end-to-end tests.
//
//   render_scene_driver <device> <seed>
//
// Opens the device ("?" asks for it on standard input) on a square page of
// the largest size, sets the viewport to 0.1-0.9 of the page with the window
// -10..10 in x and y, and renders a fixed scene: a vertical grey backdrop
// ramp, a red sphere at (-5, 0, -20) of radius 2, a green sphere at
// (5, 3, -25) of radius 2.5, a blue rod of radius 0.5 between their centres,
// a yellow cone from base (-2, -6, -20) (radius 1.5) to apex (4, -6, -18),
// seen from the eye (0, 0, 100) with the light travelling along (1, 0, -1).
// After the flush it draws two 3-D lines in colour index 1: one at y = -8,
// z = -10 across the window, and one from (-8, 8, -10) to (8, 8, 0) that
// must not be drawn.  The random generator starts from seed <seed>.
// Prints maxbuf and the frame size, then the random state after the run,
// then echoes every further line of standard input as "rest: <line>".
#include <cstdlib>
#include <cpgplot.h>
#include <string>

#include "config/randomno.h"
#include "framework/program.h"
#include "framework/stop.h"
#include "render/background.h"
#include "render/colour_ramps.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/sftbuf.h"
#include "tests/render/scene_page.h"

using namespace suite;

int main(int argc, char** argv) {
    return run_plain_program(argc, argv, [](run_context& ctx) {
        if (ctx.args.size() < 2) stop_program("usage: render_scene_driver <device> <seed>");
        ran1com rng;
        rng.idum = -std::atoi(ctx.args[1].c_str());

        testing::open_scene_page(ctx.con, ctx.args[0], "render_scene_driver");

        sftbuf b(ctx.con);
        int maxbuf = 0;
        sbfint(b, {0.3f, 0.3f, 0.3f}, 16, 1, 1, maxbuf);
        ctx.out() << "maxbuf " << maxbuf << " frame " << b.nxp << ' ' << b.nyp << '\n';

        colint(b, {0.9f, 0.9f, 0.9f}, 17, 48, 0.8f, 0.0f, 1.0f);
        sbfbkg(b, 17, 48, 1);
        colint(b, {1.0f, 0.0f, 0.0f}, 49, 80, 0.5f, 0.0f, 1.0f);
        colint(b, {0.0f, 1.0f, 0.0f}, 81, 112, 0.5f, 0.0f, 1.0f);
        colint(b, {0.0f, 0.0f, 1.0f}, 113, 144, 0.5f, 0.0f, 1.0f);
        colint(b, {1.0f, 1.0f, 0.0f}, 145, 176, 0.5f, 0.0f, 1.0f);

        const vec3 eye{0.0f, 0.0f, 100.0f}, light{1.0f, 0.0f, -1.0f};
        const vec3 a{-5.0f, 0.0f, -20.0f}, c{5.0f, 3.0f, -25.0f};
        float x0 = 0, y0 = 0, r0 = 0;
        sbball(b, eye, a, 2.0f, 49, 80, light, false, x0, y0, r0);
        sbball(b, eye, c, 2.5f, 81, 112, light, false, x0, y0, r0);
        sbrod(b, eye, a, c, 0.5f, 113, 144, light, 12, true);
        sbcone(b, eye, {-2.0f, -6.0f, -20.0f}, {4.0f, -6.0f, -18.0f}, 1.5f, 145, 176, light, 24);
        sbfcls(b, rng, 1);

        cpgsci(1);
        sbline(b, eye, {-30.0f, -8.0f, -10.0f}, {30.0f, -8.0f, -10.0f}, 1, false);
        sbline(b, eye, {-8.0f, 8.0f, -10.0f}, {8.0f, 8.0f, 0.0f}, 1, false);
        pgplot::pgend();

        ctx.out() << "random" << saveran1(rng) << '\n';
        while (auto line = ctx.con.read_line()) ctx.out() << "rest: " << *line << '\n';
    });
}
