// setup: creates or edits the input file of one class, chosen on the command
// line or from a menu, through the class's table, the file replayed and the
// parameter editor.
#pragma once

#include <string_view>
#include <vector>

#include "framework/context.h"

namespace suite {

// One class of setup's menu: its word and the work it starts (define the
// table, read the named file, edit).  The work runs with the class word
// already stored in the parameter table.
struct setup_class {
    std::string_view word;
    void (*run)(run_context&);
};

// The classes setup knows, in the order they are looked up.
const std::vector<setup_class>& setup_classes();

// The whole program: class word from the command line (word 2) or, without
// one, from the menu's prompt; then the class's work.  An unknown word ends
// the program with "setup> Command not recognised".
void setup(run_context& ctx);

}  // namespace suite
