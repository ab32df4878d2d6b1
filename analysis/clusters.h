// clusters: clusters of molecules joined by intermolecular bonds, their size
// distribution and percolating fraction, folded into running averages over
// repeated runs.
#pragma once

#include "framework/context.h"

namespace suite {

void run_clusters(run_context& ctx);

}  // namespace suite
