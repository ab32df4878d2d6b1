// Parameter tables of the analysis classes partials, clusters, triangles,
// twistdist, lobemap and ylmfit, and of the plot-parameter classes plot2d
// and plot3d.
#pragma once

#include "framework/context.h"

namespace suite {

// The parameters that the tables of the distribution classes (these and the
// outside programs' classes) share: the configuration file, and the count of
// configurations already accumulated.
parameter_def fnameato_parameter();
parameter_def nsumt_parameter();

// The four simple classes: each defines its table, prints every parameter
// with its default and takes the row count from the count parameter.
void setup_symbols_partials(run_context& ctx);
void setup_symbols_clusters(run_context& ctx);
void setup_symbols_triangles(run_context& ctx);
void setup_symbols_twistdist(run_context& ctx);

// The orientational-correlation classes: header parameters only, nothing
// printed, one row.
void setup_symbols_lobemap(run_context& ctx);
void setup_symbols_ylmfit(run_context& ctx);

// The plot-parameter classes: the answers of the 2-D map program (one row
// per circle) and of the 3-D iso-surface programs (one row per sphere), in
// the order the programs ask for them.  Each prints its parameters with
// their defaults and starts with one row.
void setup_symbols_plot2d(run_context& ctx);
void setup_symbols_plot3d(run_context& ctx);

}  // namespace suite
