// What the configuration tools that rewrite a configuration in place share:
// the file named on the command line or picked, and its loading.
#pragma once

#include <string>
#include <string_view>

#include "config/configuration.h"
#include "framework/context.h"
#include "framework/layout.h"

namespace suite {

// The full name of the file a typed name stands for: the name cut before the
// first dot of its file part (unless the dot is its first character), put in
// the input folder, with `ext` after it (tool_file).  A name that would reach
// outside the input folder (a separator or "..") or whose file does not fit
// stops the program with a message from `program` (e.g. "molshake").  `stem`
// receives the cut name.
std::string input_folder_file(run_context& ctx, std::string_view program, const std::string& name,
                              std::string_view ext, std::string* stem = nullptr);

// Loads a configuration afresh (no types carried over, size factor 1) and
// keeps the reader's summary in cfg.dist and cfg.idist.  A file that does not
// read, that holds no sites or whose box cannot be used (read_configuration)
// prints `problems` with the full name and stops the program.
void load_tool_configuration(run_context& ctx, configuration& cfg, const std::string& fullname,
                             const record_layout& problems);

}  // namespace suite
