// Counting the distributions of a column file set (get_nterms).  Kept apart
// from the colio object because it needs the word parser.
#include <algorithm>
#include <ostream>

#include "framework/colio.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/words.h"

namespace suite {

void get_nterms(std::ostream& out, std::string_view base, std::string_view sample, int& nterms) {
    out << free_line(trim_right(base), trim_right(sample)) << '\n';
    nterms = 0;

    // The name's stem: up to before its last dot, or before its first blank
    // when it has no dot.
    const int dot = indexlastdot(base);
    std::string_view stem =
        dot > 0 ? base.substr(0, static_cast<std::size_t>(dot - 1)) : base.substr(0, base.find(' '));
    // The sample up to its first blank; its last two characters are the file number.
    std::string_view tail = sample.substr(0, sample.find(' '));
    tail = tail.substr(0, tail.size() >= 2 ? tail.size() - 2 : 0);

    for (int f = 1; f <= colio_max_files; ++f) {
        const std::string name = std::string(stem) + std::string(tail) + format_integer(f, 2, 2);
        out << free_line(name) << '\n';
        text_file_reader in;
        if (!in.open(name)) return;
        std::optional<std::string> line;
        while ((line = in.next_line()) && line->find('#') != std::string::npos) {
        }
        if (!line) return;
        word_table words;
        parse(*line, words, 5, static_cast<int>(line->size()) + 1);
        const int columns = (words.nwords - 1) / 2;
        nterms += columns;
        if (columns != colio_columns_per_file) return;
    }
}

}  // namespace suite
