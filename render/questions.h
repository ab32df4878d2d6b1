// Questions of the plotting library.  The prompt goes to the console; the
// answer is the next line of the plotting program's parameter file, which the
// program opened before its first question and keeps open until its last.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace suite {

class console;
class text_file_reader;

// Reads the next line of the parameter file into `string`, cut or padded
// with blanks to `length` characters; returns the number of non-blank
// characters among the first nchar (0: take the default).  The program stops
// when the file has no more lines.
int formtq(text_file_reader& params, std::string& string, std::size_t length, int nchar);

// A yes/no question: prints s (cut after its first "?" and padded to 45
// characters) with " Y/N (def=" d ")  : " and sets l from the answer; a blank
// answer keeps the default d ("Y" or "N"), an unreadable one asks again.
void logqyn(console& con, text_file_reader& params, std::string_view s, char d, bool& l);

// s up to and including its first "?" (or its first n characters), padded
// with blanks to n characters.
std::string stpack(std::string_view s, std::size_t n);

}  // namespace suite
