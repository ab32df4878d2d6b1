// twistdist: torsion-angle distributions inside molecules of one type,
// folded into running averages over repeated runs.
#pragma once

#include "framework/context.h"

namespace suite {

void run_twistdist(run_context& ctx);

}  // namespace suite
