// The interactive file picker: offers the files of one extension in the
// input folder one by one, and falls back to a typed name.
#pragma once

#include <string_view>

#include "framework/context.h"

namespace suite {

// Lets the user choose a file whose name ends with `ext` in the input folder.
// Returns 'y' when a name was chosen (it is then the context's shared line,
// without folder, for the caller to split) and 'n' otherwise (the shared line
// then holds no words).  The listing is also left in dirlist.txt in the
// working folder, one full name per line.
char search_for_files(run_context& ctx, std::string_view ext);

// The name the picker chose: the words of the shared line joined with single
// blanks, never cut (a name cut short would name another file).
std::string picked_name(const run_context& ctx);

}  // namespace suite
