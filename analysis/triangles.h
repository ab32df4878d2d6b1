// triangles: bond-angle distributions, folded into running averages over
// repeated runs.
#pragma once

#include "framework/context.h"

namespace suite {

void run_triangles(run_context& ctx);

}  // namespace suite
