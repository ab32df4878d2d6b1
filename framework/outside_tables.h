// Parameter tables of the input-file classes of the analysis programs outside
// the suite: coordination numbers (coord), rings, chains and voids.  setup
// creates and edits their files; the outside programs read them.
#pragma once

#include "framework/context.h"

namespace suite {

// Each defines its table, prints every parameter with its default and takes
// the row count from the count parameter ndist.
void setup_symbols_coord(run_context& ctx);
void setup_symbols_rings(run_context& ctx);
void setup_symbols_chains(run_context& ctx);
void setup_symbols_voids(run_context& ctx);

}  // namespace suite
