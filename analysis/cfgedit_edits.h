// Changes to a configuration's atom labels and types that cfgedit's table
// and its label dialogue share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/context.h"

namespace suite {

// A message of cfgedit on a line of its own, after an empty line.
void cfgedit_message(run_context& ctx, std::string_view text);

// The label a typed text gives: its first word cut to three characters
// (empty when the text holds no word).
std::string label_word(std::string_view text);

// Gives `atoms` (all of atom type t) the label `label`.  Their type becomes
// the type that already has that label, which takes over type t's element,
// isotope and potential values (so a type whose every atom is relabelled to
// another type's label merges into it); a label no type has yet renames
// type t when every atom of t is relabelled, and otherwise makes a new type
// with t's values.  Types that no atom carries any longer are removed (later
// types move down one place).  A change that would need more atom types
// than the configuration can hold is refused with a message before anything
// changes; the result says whether the change was made.
bool relabel_atoms(run_context& ctx, int t, const std::vector<int>& atoms, const std::string& label);

}  // namespace suite
