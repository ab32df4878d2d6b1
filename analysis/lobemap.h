// lobemap: orientational pair-correlation coefficients of "molecules" that
// the program assembles from atoms of the configuration (an origin atom and
// atoms of further types at given distances), folded into running averages
// over every fifth run.
#pragma once

#include "framework/context.h"

namespace suite {

void run_lobemap(run_context& ctx);

}  // namespace suite
