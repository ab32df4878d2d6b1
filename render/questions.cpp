/*
 * Reads the answers to the plotting questions one line at a time from the parameter file and stops
 * the program when the file runs out. formtq pads or cuts the answer line and counts its non-blank
 * characters, and a count of 0 means take the default. logqyn and ask_range print their prompts to
 * the console and repeat until the answer is usable or blank.
 */
#include "render/questions.h"

#include <algorithm>
#include <cmath>

#include "framework/console.h"
#include "framework/files.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

std::string next_answer_line(text_file_reader& params) {
    auto line = params.next_line();
    if (!line) stop_program("Input/output error: the plotting parameter file has no more answers");
    return std::move(*line);
}

int formtq(text_file_reader& params, std::string& string, std::size_t length, int nchar) {
    string = next_answer_line(params);
    string.resize(length, ' ');
    // A negative nchar counts no characters, so the answer is treated as blank.
    const auto n = std::min(length, static_cast<std::size_t>(std::max(nchar, 0)));
    return static_cast<int>(std::count_if(string.begin(), string.begin() + static_cast<std::ptrdiff_t>(n),
                                           [](char c) { return c != ' '; }));
}

std::string stpack(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, std::min(n, s.size())));
    // The first "?" is kept and everything after it is dropped.
    if (const auto q = out.find('?'); q != std::string::npos) out.resize(q + 1);
    out.resize(n, ' ');
    return out;
}

void logqyn(console& con, text_file_reader& params, std::string_view s, char d, bool& l) {
    char other;
    if (d == 'Y') {
        l = true;
        other = 'N';
    } else if (d == 'N') {
        l = false;
        other = 'Y';
    } else {
        con.print(" Default should be Y or N !\n");
        return;
    }
    const std::string prompt = stpack(s, 45) + " Y/N (def=" + d + ")  : ";
    for (;;) {
        con.print(prompt);
        std::string answer;
        // A blank answer leaves l at the default already set. y, t and T count as Y, and n, f and
        // F count as N.
        if (formtq(params, answer, 1, 1) == 0) return;
        char c = answer[0];
        if (c == 'y' || c == 'T' || c == 't') c = 'Y';
        if (c == 'n' || c == 'F' || c == 'f') c = 'N';
        if (c == d) return;
        // Any other character prints the prompt again and reads the next line.
        if (c == other) {
            l = !l;
            return;
        }
    }
}

void widen_empty_range(float& lo, float& hi) {
    const float mid = 0.5f * (lo + hi);
    // For example, 4..4 gives 2..6, 0..0 gives -0.5..0.5 and -10..-10 gives -15..-5.
    const float d = std::max(0.5f * std::abs(mid), 0.5f);
    lo = mid - d;
    hi = mid + d;
}

void ask_range(plot_dialogue& io, const record_layout& prompt, float& lo, float& hi, bool (*usable)(float, float)) {
    for (;;) {
        // Copies start at the shown values so that a null item keeps them. A refused typed range
        // is kept in lo and hi, so the next prompt shows it.
        float a = lo, b = hi;
        io.con.print(prompt(lo, hi));
        const int r = read_answer(io.params, 80, a, b);
        if (r < 0) continue;
        if (r == 0) {
            if (!usable(lo, hi)) widen_empty_range(lo, hi);
            return;
        }
        lo = a;
        hi = b;
        if (usable(lo, hi)) return;
    }
}

}  // namespace suite
