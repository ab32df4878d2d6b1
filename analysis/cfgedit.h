// cfgedit: the interactive editor of one configuration file.  The atom
// types, the density, temperature and step sizes are shown and changed in
// the framework's parameter editor; labels and bonds of all molecules are
// changed through dialogues; saving writes the configuration back over its
// .ato file (or under a name the user types).
#pragma once

#include "framework/context.h"

namespace suite {

// The program: loads the configuration named on the command line (or
// picked), shows its atom types and runs the editor over it.
void run_cfgedit(run_context& ctx);

// The class's table: twelve header parameters and one row of seven columns
// per atom type.  Also installs the class's hooks into the framework.
void setup_symbols_cfgedit(run_context& ctx);

// Copies the configuration into the values of parameters first..last (the
// table columns once per atom type); the dialogue triggers show "n" again
// and the count parameter sets the number of rows.
void write_symbols_cfgedit(run_context& ctx, int first, int last);

// Applies the value of parameter k in row `row` to the configuration.  A
// value that cannot be used is refused with a message: the previous value
// comes back and the editor has nothing left to undo.
void change_symbol_cfgedit(run_context& ctx, int k, int row);

// The dialogues behind the triggers bond, label, addbond and removebond.
// Atoms are named by their type and their number within the molecule, so
// one answer changes every molecule that has the named atoms.  Answers
// that name no such atom, or would break the configuration, are refused
// with a message before anything changes.
void change_bond(run_context& ctx);
void change_label(run_context& ctx);
void add_bond(run_context& ctx);
void remove_bond(run_context& ctx);

// Writes the configuration under the full name of the file being edited;
// false when it could not be written (the file on disk is then unchanged).
bool save_files_cfgedit(run_context& ctx);

}  // namespace suite
