// cfgblend: a mixture of up to 20 single-species configurations.  Each file's
// first molecule is the template of its species; the mixture holds the
// chosen number of copies of each, all copies of one species at the
// template's place and orientation (boxshuffle spreads them), in a cubic box
// sized for the atomic number density asked for.
#pragma once

#include "framework/context.h"

namespace suite {

inline constexpr int cfgblend_max_files = 20;

// The whole program after the start-up.  Command word 2 is the number of
// files; everything else is asked at the console.
void cfgblend(run_context& ctx);

}  // namespace suite
