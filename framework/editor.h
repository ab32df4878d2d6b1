// The interactive parameter editor.
#pragma once

#include "framework/context.h"

namespace suite {

// Shows one parameter at a time and interprets one typed line per step until
// "e", "bye" or "q" or the end of the terminal input; then offers to save
// unsaved changes.  Returns 1 when the last line was not recognised, else 0.
// A run that leaves files whose last save failed, or plots whose last run
// failed, ends with an error status and a line naming each, also when it
// ends inside the editor (the console input ending at a question among
// others), after the message that ends it.
int process_symbols(run_context& ctx);

}  // namespace suite
