// The interactive parameter editor.
#pragma once

#include "framework/context.h"

namespace suite {

// Shows one parameter at a time and interprets one typed line per step until
// "e", "bye" or "q" or the end of the terminal input; then offers to save
// unsaved changes.  Returns 1 when the last line was not recognised, else 0.
int process_symbols(run_context& ctx);

}  // namespace suite
