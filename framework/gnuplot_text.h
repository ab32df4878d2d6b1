// Texts written into gnuplot scripts.
#pragma once

#include <string>
#include <string_view>

namespace suite {

// A text as a gnuplot string expression that gnuplot takes literally: runs
// of plain characters in single quotes (no backquote substitution, no
// escapes), quotes and line ends joined in as "'", "\n" and "\r".  Every
// title, label and file name that goes into a script is written this way,
// so no text can end its string and run a command.
std::string gnuplot_string(std::string_view text);

}  // namespace suite
