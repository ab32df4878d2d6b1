#include "framework/gnuplot_text.h"

namespace suite {

std::string gnuplot_string(std::string_view text) {
    // Plain runs go in single quotes; each quote and line end is a
    // double-quoted piece of its own (a double-quoted piece holds no
    // backquote, so nothing in it is substituted), joined by the string
    // operator.  No piece starts with a doubled quote, which gnuplot would
    // read as an empty string.
    std::string out;
    std::string run;
    auto join = [&out](const std::string& piece) {
        if (!out.empty()) out += '.';
        out += piece;
    };
    auto close_run = [&] {
        if (!run.empty()) join("'" + run + "'");
        run.clear();
    };
    for (char c : text) {
        if (c == '\'' || c == '\n' || c == '\r') {
            close_run();
            join(c == '\'' ? "\"'\"" : c == '\n' ? "\"\\n\"" : "\"\\r\"");
        } else {
            run += c;
        }
    }
    close_run();
    return out.empty() ? "''" : out;
}

}  // namespace suite
