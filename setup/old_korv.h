// Readers of refinement input files of the two older versions, in which each
// setting has a fixed line and no name.  They fill the refinement table
// (which must be defined first), load the configuration and read the .pcof
// file they name, ready for the editor and a save in the current layout.
#pragma once

#include "framework/context.h"
#include "framework/files.h"

namespace suite {

// Reads the next line of `unit` into the shared line (split with the
// largest blank run `maxblank`) and gives its words in order to parameters
// first..last of table row `row`; a parameter beyond the last word gets its
// default.  False at the end of the file.
bool get_a_line(run_context& ctx, text_file_reader& unit, int maxblank, int first, int last, int row);

// The file is named by the words after the word korv16 (korv17) on the
// command line, else picked among the .inp files.  Returns 0 when the file
// was read, -1 when it is missing, its first line unreadable, or reading
// had to stop early (with a message), 1 when no name was given.
int read_korv16(run_context& ctx);
int read_korv17(run_context& ctx);

}  // namespace suite
