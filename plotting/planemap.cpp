/*
 * Draws a page of nplotx by nploty maps of a pair correlation function rebuilt from a coefficients
 * file. The parameter file's lines answer the questions in exactly the order they are asked here:
 * the shared settings first, then for each panel, left to right within each row from the top, its
 * filters, angles, dressing and extra lines and texts. The random state is read at the start and
 * saved only after the picture has been closed.
 */
#include "plotting/planemap.h"

#include <cpgplot.h>

#include "config/geometry.h"
#include "framework/layout.h"
#include "plotting/parameter_file.h"
#include "plotting/planemap_grid.h"
#include "render/plot_panel.h"

namespace suite {

void run_planemap(run_context& ctx) {
    ran1com rng = read_random_state();
    gamln_table table;
    // The table is filled once and shared by every panel's angular factors.
    fctrln(table);
    parameter_file params("planemap");
    params.open_from_console(ctx);

    int iback = 0, nexpan = 0, ident = 0, kk0 = 1;
    params.ask(ctx, "type colour index for background colour", iback);
    const std::string coefficients =
        std::string(trim_blanks(params.ask_text(ctx, "type name of file for SH coefficients", std::string::npos)));
    refuse_unfit_coefficients_name(ctx, "planemap", coefficients);
    params.ask(ctx, "type no. of expansion coefficients", nexpan);
    params.ask(ctx, "Are molecules identical (ident=0 if so, else 1)", ident);
    params.ask(ctx, "Type 0 to set the first coefficient to zero, else 1", kk0);
    const coefficient_set set = load_coefficients(ctx.out(), "planemap", coefficients, nexpan, 1600, kk0);
    static const record_layout read_line{"(' Read ',I5,' points from file ',A)"};
    ctx.out() << read_line(set.nr, coefficients);

    map_frame frame;
    params.ask(ctx, "Type number of smoothings on the data", frame.nsmoo);
    check_smoothings("planemap", frame.nsmoo);
    params.ask(ctx, "type x dimension of plot", frame.xdim);
    params.ask(ctx, "type y dimension of plot", frame.ydim);
    params.ask(ctx, "type minimum radius to include", frame.rmin);
    int nhole = 0;
    params.ask(ctx, "type number of holes to draw", nhole);
    // Only too many holes stop the run; a negative count becomes no holes.
    if (nhole > map_max_holes)
        stop_program("planemap> At most " + std::to_string(map_max_holes) + " holes, not " + std::to_string(nhole));
    static constexpr const char* holes_prompt = "for each hole type its (x,y,z) coordinates and radius";
    ctx.out() << free_line(holes_prompt) << '\n';
    // The file holds one line per hole and none when there are none.
    std::vector<map_hole> holes(static_cast<std::size_t>(std::max(nhole, 0)));
    if (nhole > 0) {
        // One reader takes all the holes, so a hole's four numbers may run on into following
        // lines, and the next question starts after the last line it used.
        free_reader r(params.line(holes_prompt), [&params] { return params.reader().next_line(); });
        for (auto& h : holes)
            if (!r(h.x, h.y, h.z, h.radius)) params.failed(holes_prompt, r.status() < 0);
    }
    int nplotx = 1, nploty = 1;
    float aspect = 1;
    params.ask(ctx, "Type number of plots in x and y directions on one page", nplotx, nploty);
    params.ask(ctx, "Type aspect ratio (1.4=Portrait, 0.7=Landscape)", aspect);
    check_page("planemap", nplotx, nploty, aspect);

    device_session device;
    open_page(ctx, device, aspect);
    const panel_grid grid = page_grid(nplotx, nploty, aspect);
    sftbuf buffer(ctx.con);
    plot_context pc{{ctx.con, params.reader()}, buffer, rng};
    // Any ident other than 0 is taken as different molecules.
    const pair_kind kind = ident == 0 ? pair_kind::identical : pair_kind::different;
    // The axes depend only on the frame, so they are built once for every panel.
    const std::vector<float> xs = map_axis(frame.xstep()), ys = map_axis(frame.ystep());

    for (int ipy = 1; ipy <= nploty; ++ipy) {
        for (int ipx = 1; ipx <= nplotx; ++ipx) {
            const panel_viewport v = panel_at(grid, ipx, ipy);
            set_panel_viewport(ctx, v);
            cpgswin(0.0f, 1.0f, 0.0f, 1.0f);
            // This background index is the colour cpgrect fills the panel with below; the loop in
            // between prints it with the colour representation of indices 0..15.
            cpgsci(iback);
            for (int ci = 0; ci <= 15; ++ci) {
                float r = 0, g = 0, b = 0;
                cpgqcr(ci, &r, &g, &b);
                ctx.out() << free_line(iback, ci, r, g, b) << '\n';
            }
            cpgrect(0.0f, 1.0f, 0.0f, 1.0f);

            map_panel p;
            params.ask(ctx, "Use only l1=0 (0) and/or l2=0 (0)?", p.filter.l1only, p.filter.l2only);
            params.ask(ctx, "Use only n1=0 (0) and/or n2=0 (0)?", p.filter.n1only, p.filter.n2only);
            params.ask(ctx, "Use only m2=0 (0)?", p.filter.m2fix);
            params.ask(ctx, "vary thetal (1), phil(2), phim (3), thetam(4) or chim (5) for second molecule", p.nvary);
            // Each question names the four angles held fixed, so the varied one is not read; nvary
            // 5 and any value outside 1..4 take the default question.
            switch (p.nvary) {
                case 1: params.ask(ctx, "specify phil, phim, thetam and chim of molecule", p.philin, p.phim, p.thetam, p.chim); break;
                case 2: params.ask(ctx, "specify thetal, phim, thetam, and chim of molecule", p.thetal, p.phim, p.thetam, p.chim); break;
                case 3: params.ask(ctx, "specify thetal, phil, thetam, and chim of molecule", p.thetal, p.philin, p.thetam, p.chim); break;
                case 4: params.ask(ctx, "specify thetal, phil, phim, and chim of molecule", p.thetal, p.philin, p.phim, p.chim); break;
                default: params.ask(ctx, "specify thetal, phil, phim, and thetam of molecule", p.thetal, p.philin, p.phim, p.thetam); break;
            }
            // Sums of a few angles stay finite.
            for (float* a : {&p.thetal, &p.philin, &p.phim, &p.thetam, &p.chim}) *a = within_one_turn(*a);

            angular_factors factors(table, set.index, p.filter, kind);
            const std::vector<float> angles = map_angle_table(set, factors, p, frame);
            // The angle table is checked before any map values are computed from it.
            check_rebuilt("planemap", coefficients, angles);
            std::vector<float> z = map_values(set, angles, frame, project_holes(p, holes));

            plot_dressing d;
            params.ask(ctx, "Type character size (e.g.1.5), line width (e.g.2) and colour index", d.size, d.iwidth,
                       d.icol);
            d.titl = params.ask_text(ctx, "Type title for this plot", 80);
            params.ask(ctx, "Type x and y coordinates of title, and char. size", d.xtr, d.ytr, d.csize);
            // \A is PGPLOT's escape for the Angstrom sign, so both axes are labelled in Angstroms.
            d.xlbl = d.ylbl = "[\\A]";
            d.xv1 = v.x1;
            d.xv2 = v.x2;
            d.yv1 = v.y1;
            d.yv2 = v.y2;
            // The line width is set before plot so the panel is drawn with it.
            cpgslw(d.iwidth);
            plot(pc, xs, map_points, ys, map_points, z, map_points, map_points, d);
            extra_lines_and_texts(ctx, params);
        }
    }
    params.close();
    // finish stops the run when the picture cannot be written whole, so the random state is then
    // not saved.
    device.finish("planemap");
    save_random_state(rng);
}

}  // namespace suite
