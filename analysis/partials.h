// partials: intermolecular site-site partial pair distribution functions of
// every pair of atom types, folded into running averages over repeated runs.
#pragma once

#include "framework/context.h"

namespace suite {

void run_partials(run_context& ctx);

}  // namespace suite
