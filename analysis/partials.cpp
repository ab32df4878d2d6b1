/*
 * Runs partials: reads the input, sets up every pair of atom types and the radial grid for the box
 * edge, counts the pairs, folds the histograms into running averages and rewrites the input file
 * with one line per type pair.
 */
#include "analysis/partials.h"

#include <algorithm>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/find_partials.h"
#include "config/geometry.h"
#include "framework/class_tables.h"
#include "framework/free_format.h"
#include "framework/layout.h"

namespace suite {

void run_partials(run_context& ctx) {
    setup_symbols_partials(ctx);
    open_and_read_input(ctx, 'g');

    configuration& cfg = ctx.cfg;
    partials_i pi;
    partials_r pr;
    partials_c pc;
    pi.nz = integer_value(ctx, "nz");
    pi.nsumt = integer_value(ctx, "nsumt");
    // The second value is the row count of the integer symbol table, capped at partials_max_pairs.
    ctx.out() << free_line(pi.nz, std::min(ctx.symbols.i.nrows, partials_max_pairs)) << '\n';

    std::vector<std::string> labels;
    // Type labels are indexed from 1, so labels[0] is the label of type 1.
    for (int t = 1; t <= cfg.mi.ntypes; ++t) labels.push_back(cfg.mc.typelabel[t]);
    partials_pairs(pi, pc, cfg.mi.ntypes, labels);

    const float box = cfg.cr.box;
    partials_grid(pi, pr, box);
    normalise_coordinates(cfg);
    find_partials(ctx.out(), pi, pr, atoms_in_box_units(cfg, "partials"));
    partials_titles(pi, pc);

    fold_into_averages(ctx, 'g', pi.nz, pi.ndist, pi.nsumt, pr.r, pr.hist, pr.avg, pr.err, pc.xtitle, pc.titles,
                       partials_max_points);

    // Parsed once and reused: an i5 pair number, then two labels padded to three characters.
    static const record_layout pair_line{"(1x,i5,5x,a3,1x,a3)"};
    std::string appended;
    for (int k = 1; k <= pi.ndist; ++k) {
        // Pairs are numbered from 1 in the text but the label vectors are indexed from 0.
        const auto kk = static_cast<std::size_t>(k - 1);
        appended += pair_line(k, pad(pc.label1[kk], 3), pad(pc.label2[kk], 3));
    }
    rewrite_input_file(ctx, appended);
}

}  // namespace suite
