// Parameter tables of the analysis classes partials, clusters, triangles,
// twistdist, lobemap and ylmfit.
#pragma once

#include "framework/context.h"

namespace suite {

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

}  // namespace suite
