/*
 * Runs triangles: reads the distribution settings and, for each distribution, three atom labels,
 * ltype and two distance ranges, stops the run when a label matches no type, then counts the
 * bond-angle histograms, folds them into running averages and rewrites the input file.
 */
#include "analysis/triangles.h"

#include "analysis/analysis_run.h"
#include "analysis/find_triangles.h"
#include "config/geometry.h"
#include "framework/class_tables.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

void run_triangles(run_context& ctx) {
    setup_symbols_triangles(ctx);
    open_and_read_input(ctx, 'c');

    configuration& cfg = ctx.cfg;
    triangles_i ti;
    triangles_r tr;
    triangles_c tc;
    const distribution_settings settings =
        read_distribution_settings(ctx, triangles_max_bins, triangles_max_definitions, "triangles");
    ti.nsize = settings.nsize;
    ti.nsumt = settings.nsumt;
    ti.ndist = settings.ndist;
    const float box = cfg.cr.box;
    for (int k = 1; k <= ti.ndist; ++k) {
        const std::string& label1 = value_text(ctx, "atom1", k);
        const std::string& label2 = value_text(ctx, "atom2", k);
        const std::string& label3 = value_text(ctx, "atom3", k);
        triangle_definition def;
        def.type1 = type_with_label(cfg, label1);
        def.type2 = type_with_label(cfg, label2);
        def.type3 = type_with_label(cfg, label3);
        // A type of 0 from type_with_label marks a label with no match; the message names the
        // distribution number k and the run stops with error_status.
        if (def.type1 == 0 || def.type2 == 0 || def.type3 == 0) {
            static const record_layout unmatched{"(/'triangles> atoms not matched to ','.ato file for distribution ',i3)"};
            ctx.out() << unmatched(k);
            stop_program("", error_status);
        }
        tc.label1.push_back(pad(label1, label_width));
        tc.label2.push_back(pad(label2, label_width));
        tc.label3.push_back(pad(label3, label_width));
        def.ltype = integer_value(ctx, "ltype", k);
        def.rmin12 = real_value(ctx, "rmin12", k);
        def.rmax12 = real_value(ctx, "rmax12", k);
        def.rmin23 = real_value(ctx, "rmin23", k);
        def.rmax23 = real_value(ctx, "rmax23", k);
        // The ranges are echoed as read, before they are scaled below.
        ctx.out() << free_line(k, def.ltype, def.type1, def.type2, def.type3) << '\n'
                  << free_line(def.rmin12, def.rmax12, def.rmin23, def.rmax23) << '\n';
        // The four limits are divided by the box edge to match coordinates in box units: an rmax12
        // of 3.0 in a box of edge 30.0 becomes 0.1.
        for (float* r : {&def.rmin12, &def.rmax12, &def.rmin23, &def.rmax23}) *r /= box;
        ti.defs.push_back(def);
    }

    triangles_grid(ti, tr);
    normalise_coordinates(cfg);
    // The atoms are taken only after normalise_coordinates has run on the configuration.
    const box_atoms atoms = atoms_in_box_units(cfg, "triangles");
    find_triangles(ctx.out(), ti, tr, atoms);
    triangles_titles(ti, tc);

    fold_into_averages(ctx, 'c', ti.nsize, ti.ndist, ti.nsumt, tr.theta, tr.hist, tr.avg, tr.err, tc.xtitle,
                       tc.titles, triangles_max_bins);
    rewrite_input_file(ctx);
    // Printed only after the input file has been rewritten.
    ctx.out() << free_line("Triangles completed successfully") << '\n';
}

}  // namespace suite
