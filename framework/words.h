// Splitting lines into words and joining them back.
//
// Only the blank separates words; a tab belongs to a word.  A caller gives the
// largest run of blanks it allows inside a line: a wider gap ends the line, so
// whatever follows it is a comment.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace suite {

// The word table of one parsed line.  Positions are 1-based, as in the line
// buffer they describe.
struct word_table {
    static constexpr int capacity = 201;
    int nwords = 0;
    std::array<int, capacity> start{};
    std::array<int, capacity> end{};

    // Word i (1-based) of the text that was parsed.
    std::string_view word(std::string_view text, int i) const;
};

// Splits positions 1..linelen of `line` into words.  Positions past the end of
// `line` count as blanks, so a blank-padded fixed-width text can be passed as
// its used part.  A word is recorded only when a blank follows it, so a word
// that touches position `linelen` is lost.  At most `maxwords` words are kept
// (never more than word_table::capacity).
void parse(std::string_view line, int& nwords, int* start, int* end, int maxblank,
           int linelen, int maxwords);

// Convenience form that fills a word_table.
void parse(std::string_view line, word_table& words, int maxblank, int linelen,
           int maxwords = word_table::capacity);

// Splits a text that a field of its own holds (a parameter value, a folder,
// a name), read to its end and one blank beyond: unlike a line that fills
// the line buffer, a value that fills its 256-character field keeps its
// last word.
word_table split_field(std::string_view text, int maxblank);

// Joins words i..j with single blanks, at most 256 characters.  `i` is raised
// to 1 and `j` lowered to nwords, as the caller sees.  When j < i, `out` is left
// unchanged and `outlen` is 0.
void concatenate(int& i, int& j, std::string& out, int& outlen, int nwords, const int* start,
                 const int* end, std::string_view line);

// Convenience form over a word_table; returns the joined text.
std::string concatenate(const word_table& words, std::string_view line, int i, int j);

// Words i..j (clamped as concatenate clamps them) joined with single
// blanks and never cut: concatenate cuts what is longer than text_width.
std::string joined_whole(const word_table& words, std::string_view line, int i, int j);

// Position (1-based) of the last '.' in the first 256 characters of name; 0 if none.
int indexlastdot(std::string_view name);

// A file stem that, put after the input folder, names a file in that folder
// itself: not empty, not "." (the folder itself, what the tools' name rule
// leaves of ".." and "..x"), without "..", and without a path separator
// (neither the configured one nor / or \).
bool plain_file_stem(std::string_view stem, std::string_view separator);

// True when a name's file part (what follows its last separator) names a
// folder rather than a file: nothing, "." (the folder itself) or ".." (the
// folder above).
bool names_folder_part(std::string_view file_part);

// Field widths used throughout the suite.
inline constexpr int text_width = 256;     // values, folders and file names
inline constexpr int line_capacity = 3020; // the shared line buffer

// The fault of a file name of `length` characters, "<what> has <n>
// characters, more than the 256 a file name may have"; empty when it fits.
std::string name_length_fault(std::string_view what, std::size_t length);

// Cuts a text to a field width.
inline std::string fit(std::string_view s, std::size_t width) {
    return std::string(s.substr(0, width));
}

// A text left-justified in a field of n characters (blank-filled or cut), as
// a fixed-width text field holds it.
inline std::string pad(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

// Blank-padded comparison of two fixed-width texts.
bool same_text(std::string_view a, std::string_view b);

// The text without its trailing blanks.
std::string_view trim_right(std::string_view s);

// The text without its leading and trailing blanks.
std::string_view trim_blanks(std::string_view s);

}  // namespace suite
