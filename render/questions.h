// Questions of the plotting library.  The prompt goes to the console; the
// answer is the next line of the plotting program's parameter file, which the
// program opened before its first question and keeps open until its last.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

#include "framework/console.h"
#include "framework/free_format.h"

namespace suite {

class text_file_reader;
class record_layout;

// The two channels of the plotting library's dialogue: the console, where
// the prompts go and where the few answers typed at the terminal are read,
// and the plotting program's parameter file, which answers every other
// question.
struct plot_dialogue {
    console& con;
    text_file_reader& params;
};

// Reads the next line of the parameter file into `string`, cut or padded
// with blanks to `length` characters; returns the number of non-blank
// characters among the first nchar (0: take the default).  The program stops
// when the file has no more lines.
int formtq(text_file_reader& params, std::string& string, std::size_t length, int nchar);

// The next line of the parameter file, whole; the program stops when the
// file has no more lines.
std::string next_answer_line(text_file_reader& params);

// The answer line's values: reads them in free format from the first
// `length` characters of the next line of the parameter file.  Returns 0 for
// a blank answer (the values keep what they hold), 1 when every value read
// (a null item keeps its value), -1 when the answer does not read (the values
// keep what they hold).
template <class... T>
int read_answer(text_file_reader& params, std::size_t length, T&... values) {
    std::string line;
    if (formtq(params, line, length, static_cast<int>(length)) == 0) return 0;
    std::tuple<T...> copies{values...};
    free_reader r{line};
    const bool ok = std::apply([&](auto&... c) { return r(c...); }, copies);
    if (!ok) return -1;
    std::tie(values...) = copies;
    return 1;
}

// A question of the library: prints the prompt and reads the answer as
// read_answer does, printing the prompt again for every answer that does not
// read.  Returns false for a blank answer (defaults kept).
template <class... T>
bool ask(console& con, text_file_reader& params, std::string_view prompt, std::size_t length, T&... values) {
    for (;;) {
        con.print(prompt);
        const int r = read_answer(params, length, values...);
        if (r >= 0) return r == 1;
    }
}

// A range question: prints the prompt that `prompt` makes of the range
// shown (lo, hi: the defaults first) and reads two values.  A typed range
// that `usable` refuses is shown and asked again; a blank answer takes the
// range shown, widened by widen_empty_range when it is empty (a map of one
// value), so that no blank answer is ever asked again.
void ask_range(plot_dialogue& io, const record_layout& prompt, float& lo, float& hi, bool (*usable)(float, float));

// A range with lo = hi, as a map of one value gives, widened so that it can
// be drawn: lo - d to hi + d with d half the value's size, at least 0.5.
void widen_empty_range(float& lo, float& hi);

// A yes/no question: prints s (cut after its first "?" and padded to 45
// characters) with " Y/N (def=" d ")  : " and sets l from the answer; a blank
// answer keeps the default d ("Y" or "N"), an unreadable one asks again.
void logqyn(console& con, text_file_reader& params, std::string_view s, char d, bool& l);

// s up to and including its first "?" (or its first n characters), padded
// with blanks to n characters.
std::string stpack(std::string_view s, std::size_t n);

}  // namespace suite
