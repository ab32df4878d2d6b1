// The steps every analysis program shares around its worker: find and replay
// the input file, read settings from the parameter values, and write the
// input file back with the updated values.
#pragma once

#include <string>
#include <string_view>

#include "framework/context.h"
#include "framework/input_files.h"

namespace suite {

// Finds, opens and replays the input file of the class whose table is
// defined.  False when the run must end without output: no name, a missing
// file, or a last line that was not recognised.
bool open_and_read_input(run_context& ctx);

// The value of a header parameter read as one integer or real (free format).
// A value that does not read stops the program before anything is written.
int integer_value(run_context& ctx, std::string_view name, int row = 1);
float real_value(run_context& ctx, std::string_view name, int row = 1);

// Sets a parameter's value text (e.g. free_line(n)).
void set_value(run_context& ctx, std::string_view name, const std::string& text, int row = 1);

// Rewrites the input file; `appended` goes after its final "q".  The program
// stops with an error status when the file could not be written (the user
// has been told; the old file is untouched).
void rewrite_input_file(run_context& ctx, const std::string& appended = {});

}  // namespace suite
