/*
 * Runs orbsurf or isocube: it asks its answers through a parameter file, loads one coefficients
 * file, and then, panel by panel on one page, rebuilds g over directions between two radii,
 * chooses an isosurface level, fills a cube grid and draws it with optional spheres. The ln k!
 * table is filled once before any angular factors are built. The fixed angles and the direction
 * table carry over from one panel to the next. The random state is read at the start and saved
 * only after the device is finished.
 */
#include "plotting/orbsurf.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>

#include "config/geometry.h"
#include "framework/layout.h"
#include "plotting/parameter_file.h"

namespace suite {

namespace {

// Radians per degree; answers arrive in degrees.
constexpr float degree = 0.017453292f;

// The answers of one panel that shape the function.
struct surface_panel {
    // Radial band of the rebuild, and the isosurface level: a fraction, or an absolute value when
    // negative.
    float rmin = 0, rmax = 0, level = 0;
    term_filter filter;
    // Which pair of angles is swept: 1, 2 or 3 as the prompt lists; anything else sweeps none of
    // the fixed angles.
    int vary = 0;
};

}  // namespace

// ident 0 means identical molecules. A negative ident means origin only for orbsurf; isocube
// treats -1 the same as +1, as different.
pair_kind surface_pair_kind(surface_program program, int ident) {
    if (ident == 0) return pair_kind::identical;
    if (program == surface_program::orbsurf && ident < 0) return pair_kind::origin;
    return pair_kind::different;
}

// Rotates each sphere's direction (in radians) into the orientation of the function's extremes (in
// degrees). It turns the azimuth by chim, rotates in the x-z plane by thetam, then turns the
// azimuth by phim, or by phim+chim when vary is 3. The sphere radius and r stay unchanged.
void turn_spheres(std::vector<scene_sphere>& spheres, const function_extremes& e, int vary) {
    const float thetam = e.thetam * degree, chim = e.chim * degree;
    const float phi_star = (vary == 3 ? e.phim + e.chim : e.phim) * degree;
    for (scene_sphere& s : spheres) {
        const float x = std::sin(s.theta) * std::cos(s.phi + chim);
        const float y = std::sin(s.theta) * std::sin(s.phi + chim);
        const float z = std::cos(s.theta);
        // rho and atan2(x, z) give the x-z point in polar form, so adding thetam rotates about y.
        // For example, a sphere on the z axis (x=0, z=1) ends at theta = thetam and phi = phi_star
        // for 0 < thetam < 180 degrees.
        const float rho = std::sqrt(x * x + z * z);
        const float beta = std::atan2(x, z) + thetam;
        // Rounding can push the product just past ±1, and acos would then give NaN.
        s.theta = std::acos(std::clamp(rho * std::cos(beta), -1.0f, 1.0f));
        s.phi = std::atan2(y, rho * std::sin(beta)) + phi_star;
    }
}

void run_surface_program(run_context& ctx, surface_program program) {
    const bool orbsurf = program == surface_program::orbsurf;
    const std::string name = orbsurf ? "orbsurf" : "isocube";
    ran1com rng = read_random_state();
    gamln_table table;
    fctrln(table);
    parameter_file params(name);
    params.open_from_console(ctx);

    const std::string coefficients =
        std::string(trim_blanks(params.ask_text(ctx, "Type name of file containing coefficients", std::string::npos)));
    // Checked before anything else is asked, so a name that is cut short cannot quietly load
    // another set.
    refuse_unfit_coefficients_name(ctx, name, coefficients);
    int ncoef = 0, ident = 0, kk0 = 1, nsmoo = 0;
    params.ask(ctx, "Type no. of expansion coefficients", ncoef);
    params.ask(ctx, orbsurf ? "Are molecules identical? (ident=0 if so, else +1 or -1)"
                            : "Are molecules identical (ident=0 if so, else 1)",
               ident);
    params.ask(ctx, "Type 0 to set the first coefficient to zero, else 1", kk0);
    // Allows up to 3000 coefficients. kk0 = 0 zeroes the first one. The call stops the program on
    // a bad file or bad indices.
    const coefficient_set set = load_coefficients(ctx.out(), name, coefficients, ncoef, 3000, kk0);
    params.ask(ctx, "Type number of smoothings on the data", nsmoo);
    check_smoothings(name, nsmoo);
    float radmax = 0;
    params.ask(ctx, orbsurf ? "Type rmax" : "Type xmax", radmax);
    // The cube's node count follows from the half-width and the radial step of the file.
    cube_grid cube = cube_size(name, radmax, set.step());
    int nplotx = 1, nploty = 1;
    float aspect = 1;
    params.ask(ctx, "Type number of plots in x and y directions on one page", nplotx, nploty);
    params.ask(ctx, "Type aspect ratio (1.4=Portrait, 0.7=Landscape)", aspect);
    check_page(name, nplotx, nploty, aspect);

    device_session device;
    open_page(ctx, device, aspect);
    const panel_grid grid = page_grid(nplotx, nploty, aspect);
    sftbuf buffer(ctx.con);
    const pair_kind kind = surface_pair_kind(program, ident);
    pair_angles working;  // the angles a sweep leaves fixed, kept from panel to panel
    direction_table directions_of_g;

    for (int ipy = 1; ipy <= nploty; ++ipy) {
        for (int ipx = 1; ipx <= nplotx; ++ipx) {
            set_panel_viewport(ctx, panel_at(grid, ipx, ipy));
            surface_panel p;
            params.ask(ctx, "Type minimum and maximum radius to include", p.rmin, p.rmax);
            params.ask(ctx, "Type fractional isosurface level (-ve for absolute)", p.level);
            params.ask(ctx, "Use only l1=0 (0) and/or l2=0 (0)?", p.filter.l1only, p.filter.l2only);
            params.ask(ctx, "Use only n1=0 (0) and/or n2=0 (0)?", p.filter.n1only, p.filter.n2only);
            params.ask(ctx, "Use only m2=0 (0)?", p.filter.m2fix);
            params.ask(ctx, "Vary thetal and phil(1), thetam and phim (2), or thetam and chim (3) for second molecule",
                       p.vary);
            // The fixed angles' line is always there; a sweep outside 1-3
            // uses none of them.
            switch (p.vary) {
                case 1: params.ask(ctx, "Specify phim, thetam and chim of molecule", working.phim, working.thetam, working.chim); break;
                case 2: params.ask(ctx, "Specify thetal, phil, and chim of molecule", working.thetal, working.phil, working.chim); break;
                case 3: params.ask(ctx, "Specify thetal, phil, and phim of molecule", working.thetal, working.phil, working.phim); break;
                default: params.line("fixed angles (not used)"); break;
            }
            // Sums of a few angles stay finite.
            for (float* a : {&working.thetal, &working.phil, &working.phim, &working.thetam, &working.chim})
                *a = within_one_turn(*a);

            // Rebuilt for each panel, because the term filter is asked per panel.
            angular_factors factors(table, set.index, p.filter, kind);
            const function_extremes e =
                fill_direction_table(set, factors, p.vary, working, p.rmin, p.rmax, nsmoo, directions_of_g);
            // Non-finite values stop the run before the extremes are printed or used to search for
            // the level.
            check_rebuilt(name, coefficients, directions_of_g.g);
            ctx.out() << free_line("Max. and min. values in this function: ", e.fmax, e.fmin) << '\n';
            const enclosed_integral integral(set, directions_of_g, p.rmin, p.rmax);
            iso_scene scene;
            scene.level = search_level(ctx.out(), integral, e, p.level, p.rmin, p.rmax);
            fill_cube(set, directions_of_g, cube);
            static const record_layout points{"(1X,' No. of points = ',I9)"};
            // Nodes per axis: n = 20 gives 41, so 68921 points.
            const long side = 2 * cube.n + 1;
            ctx.out() << points(side * side * side);

            int nsphere = 0;
            params.ask(ctx, "Type no. of spheres to plot", nsphere);
            // Only the upper bound stops the run; zero or a negative count draws no spheres.
            if (nsphere > plotiso_max_spheres)
                stop_program(name + "> At most " + std::to_string(plotiso_max_spheres) + " spheres, not " +
                             std::to_string(nsphere));
            if (nsphere > 0) {
                ctx.out() << free_line(
                                 "For each sphere type its radius, postion in (r,theta,phi), and three colour indices")
                          << '\n';
                for (int k = 0; k < nsphere; ++k) {
                    scene_sphere s;
                    params.values("sphere " + std::to_string(k + 1), s.radius, s.r, s.theta, s.phi, s.rgb[0],
                                  s.rgb[1], s.rgb[2]);
                    // Stored in radians, which turn_spheres and the plot expect.
                    s.theta *= degree;
                    s.phi *= degree;
                    scene.spheres.push_back(s);
                }
                // Only orbsurf echoes the extremes' angles in degrees and turns the spheres;
                // isocube draws them as typed.
                if (orbsurf) {
                    const float phi_star = p.vary == 3 ? e.phim + e.chim : e.phim;
                    ctx.out() << free_line(e.phim, e.thetam, e.chim, e.fmax) << '\n'
                              << free_line(phi_star, e.thetam, e.chim, e.fmax) << '\n';
                    turn_spheres(scene.spheres, e, p.vary);
                }
            }

            params.ask(ctx, "Type character size (e.g.1.5), line width (e.g.2) and colour index", scene.size, scene.lw,
                       scene.icol);
            scene.title = params.ask_text(ctx, "Type title for this plot", 80);
            params.ask(ctx, "Type x and y coordinates of title, and char. size", scene.xt, scene.yt, scene.tsize);
            scene.radmax = radmax;
            plotiso(ctx, params, buffer, rng, cube.values, cube.n, scene);
            extra_lines_and_texts(ctx, params);
        }
    }
    // The parameter file is closed before the device is finished, and the random state is saved
    // last.
    params.close();
    device.finish(name);
    save_random_state(rng);
}

}  // namespace suite
