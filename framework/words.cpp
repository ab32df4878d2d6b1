/*
 * Records the 1-based start and end of each blank-separated word of a line, and builds texts back
 * from those positions. word and concatenate cut words out of the text they are given, so it must
 * be the same text that was parsed. The other helpers trim blanks, find a name's last dot and
 * check a file name's length, file part or stem.
 */
#include "framework/words.h"

#include <algorithm>

namespace suite {

std::string_view word_table::word(std::string_view text, int i) const {
    if (i < 1 || i > nwords) return {};
    const auto b = static_cast<std::size_t>(start[i - 1] - 1);
    const auto e = static_cast<std::size_t>(end[i - 1]);
    if (b >= text.size()) return {};
    return text.substr(b, std::min(e, text.size()) - b);
}

void parse(std::string_view line, int& nwords, int* start, int* end, int maxblank, int linelen,
           int maxwords) {
    maxwords = std::min(maxwords, word_table::capacity);
    nwords = 0;
    int blankrun = 0;
    int candidate = 1;
    int lastnonblank = 0;
    // The scan ends at linelen, or once more than maxblank blanks in a row have been seen. With
    // maxblank 3 and "ab  cd    x", the words at 1..2 and 5..6 are kept, and the four blanks from
    // position 7 end the line before x.
    for (int pos = 1; pos <= linelen && blankrun <= maxblank; ++pos) {
        const char c = static_cast<std::size_t>(pos) <= line.size() ? line[pos - 1] : ' ';
        if (c != ' ') {
            lastnonblank = pos;
            continue;
        }
        if (lastnonblank >= candidate) {
            // A blank right after a word of the current candidate ends it.
            if (nwords >= maxwords) return;
            start[nwords] = candidate;
            end[nwords] = lastnonblank;
            ++nwords;
            // The blank that ended the word is the first blank of the next gap.
            blankrun = 1;
        } else {
            ++blankrun;
        }
        candidate = pos + 1;
    }
}

void parse(std::string_view line, word_table& words, int maxblank, int linelen, int maxwords) {
    parse(line, words.nwords, words.start.data(), words.end.data(), maxblank, linelen, maxwords);
}

word_table split_field(std::string_view text, int maxblank) {
    word_table w;
    // linelen is at least 257 and always one past the text, so the text's last word has a blank
    // after it.
    parse(text, w, maxblank, static_cast<int>(std::max(text.size(), std::size_t{text_width})) + 1);
    return w;
}

void concatenate(int& i, int& j, std::string& out, int& outlen, int nwords, const int* start,
                 const int* end, std::string_view line) {
    outlen = 0;
    if (j > nwords) j = nwords;
    if (i < 1) i = 1;
    if (j < i) return;
    auto word = [&](int k) {
        const auto b = static_cast<std::size_t>(start[k - 1] - 1);
        const auto e = static_cast<std::size_t>(end[k - 1]);
        if (b >= line.size()) return std::string_view{};
        return line.substr(b, std::min(e, line.size()) - b);
    };
    std::string text(word(i).substr(0, text_width));
    for (int k = i + 1; k <= j && text.size() < static_cast<std::size_t>(text_width); ++k) {
        std::string_view w = word(k);
        // The first word is cut to 256 characters, and each later word gets one blank plus at most
        // the room left, so the result never passes 256. At 250 characters, a 10-character word
        // adds a blank and 5 characters, which makes 256 and ends the loop.
        const std::size_t room = text_width - text.size() - 1;
        text += ' ';
        text += w.substr(0, room);
    }
    out = text;
    outlen = static_cast<int>(text.size());
}

std::string concatenate(const word_table& words, std::string_view line, int i, int j) {
    std::string out;
    int len = 0;
    concatenate(i, j, out, len, words.nwords, words.start.data(), words.end.data(), line);
    return len > 0 ? out : std::string{};
}

std::string joined_whole(const word_table& words, std::string_view line, int i, int j) {
    std::string out;
    // Unlike concatenate, this clamps i and j only inside itself and never cuts a word.
    const int first = std::max(i, 1);
    for (int k = first; k <= std::min(j, words.nwords); ++k) {
        if (k > first) out += ' ';
        out += words.word(line, k);
    }
    return out;
}

int indexlastdot(std::string_view name) {
    // Only the first 256 characters are searched; "a.b.c" gives 4.
    const auto pos = name.substr(0, text_width).rfind('.');
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string_view trim_right(std::string_view s) {
    // Only ' ' is dropped, so a tab stays; an all-blank text gives an empty view.
    const auto last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

std::string_view trim_blanks(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string name_length_fault(std::string_view what, std::size_t length) {
    if (length <= static_cast<std::size_t>(text_width)) return {};
    return std::string(what) + " has " + std::to_string(length) + " characters, more than the " +
           std::to_string(text_width) + " a file name may have";
}

bool names_folder_part(std::string_view file_part) {
    return file_part.empty() || file_part == "." || file_part == "..";
}

bool same_text(std::string_view a, std::string_view b) { return trim_right(a) == trim_right(b); }

bool plain_file_stem(std::string_view stem, std::string_view separator) {
    // Any "..", even inside the stem as in "a..b", is refused.
    if (stem.empty() || stem == "." || stem.find("..") != std::string_view::npos) return false;
    if (stem.find('/') != std::string_view::npos || stem.find('\\') != std::string_view::npos) return false;
    return separator.empty() || stem.find(separator) == std::string_view::npos;
}

}  // namespace suite
