/*
 * Drives one clusters run: reads the settings and each definition's two labels and bond window,
 * finds the clusters of the configuration, folds the histograms into the running averages and
 * appends the fractions to the rewritten input. The order of the calls matters. clusters_grid
 * sizes the arrays that find_clusters fills. The titles must exist before fold_into_averages uses
 * them. clusters_fractions comes after the fold, so it reads cr.avg as the fold leaves it.
 */
#include "analysis/clusters.h"

#include "analysis/analysis_run.h"
#include "analysis/find_clusters.h"
#include "config/geometry.h"
#include "framework/class_tables.h"
#include "framework/free_format.h"
#include "framework/layout.h"

namespace suite {

void run_clusters(run_context& ctx) {
    setup_symbols_clusters(ctx);
    open_and_read_input(ctx, 'n');

    configuration& cfg = ctx.cfg;
    clusters_i ci;
    clusters_r cr;
    clusters_c cc;
    const distribution_settings settings =
        read_distribution_settings(ctx, clusters_max_sizes, clusters_max_definitions, "clusters");
    ci.nsize = settings.nsize;
    ci.nsumt = settings.nsumt;
    ci.ndist = settings.ndist;
    // Definitions are numbered from 1 in the input. The types and bond windows are stored in
    // parallel vectors from index 0. The labels are padded to label_width for the titles.
    for (int k = 1; k <= ci.ndist; ++k) {
        const std::string& label1 = value_text(ctx, "atom1", k);
        const std::string& label2 = value_text(ctx, "atom2", k);
        ci.type1.push_back(type_with_label(cfg, label1));
        ci.type2.push_back(type_with_label(cfg, label2));
        cc.label1.push_back(pad(label1, label_width));
        cc.label2.push_back(pad(label2, label_width));
        cr.rmin.push_back(real_value(ctx, "rmin", k));
        cr.rmax.push_back(real_value(ctx, "rmax", k));
        ctx.out() << free_line(k, ci.type1.back(), ci.type2.back(), cr.rmin.back(), cr.rmax.back()) << '\n';
    }
    ctx.out() << free_line(ci.nsize, ci.ndist) << '\n';

    clusters_grid(ci, cr);
    normalise_coordinates(cfg);
    const box_atoms atoms = atoms_in_box_units(cfg, "clusters");
    find_clusters(ctx.out(), ci, cr, atoms);
    clusters_titles(ci, cc);

    fold_into_averages(ctx, 'n', ci.nsize, ci.ndist, ci.nsumt, cr.x, cr.hist, cr.avg, cr.err, cc.xtitle, cc.titles,
                       clusters_max_sizes);
    clusters_fractions(ci, cr);
    static const record_layout fraction_line{"(/'Cluster ',i3,': fraction containing 2 or more molecules',f10.5)"};
    std::string appended;
    // Appends one fraction line per definition. k counts from 1 in the text, while the fraction
    // vector counts from 0.
    for (int k = 1; k <= ci.ndist; ++k) appended += fraction_line(k, cr.fraction[static_cast<std::size_t>(k - 1)]);
    rewrite_input_file(ctx, appended);
}

}  // namespace suite
