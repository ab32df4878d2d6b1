/*
 * Tests the word splitter and its helpers. parse records 1-based start and end positions of
 * blank-separated words, stopping at a gap wider than maxblank, at linelen or at maxwords.
 * concatenate and joined_whole rebuild text from a span of words with single blanks, and only
 * concatenate cuts at 256 characters. split_field splits a value that fills 256 characters, and
 * indexlastdot finds the last dot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/words.h"

namespace suite {
namespace {

// Parses the line and returns its words as strings, so each case can compare lists.
std::vector<std::string> words_of(const std::string& line, int maxblank, int linelen,
                                  int maxwords = 201) {
    word_table w;
    parse(line, w, maxblank, linelen, maxwords);
    std::vector<std::string> out;
    for (int k = 1; k <= w.nwords; ++k) out.emplace_back(w.word(line, k));
    return out;
}

struct parse_case {
    const char* what;
    std::string line;
    int maxblank;
    int linelen;
    std::vector<std::string> words;
};

TEST(Parse, SplitsAsTheCallersRelyOn) {
    const std::string desc(15, ' ');
    // A leading gap counts like any other, so six blanks before a give no words. With linelen 5,
    // cd ends on position 5 and is dropped. A tab is not a blank.
    const std::vector<parse_case> cases = {
        {"two blanks inside", "a  b", 5, 256, {"a", "b"}},
        {"description after a wide gap", "nz    400" + desc + "Number of points", 12, 256, {"nz", "400"}},
        {"six leading blanks", "      a b", 5, 256, {}},
        {"five leading blanks", "     a b", 5, 256, {"a", "b"}},
        {"word touching the end is lost", "ab cd", 5, 5, {"ab"}},
        {"tab belongs to a word", "a\tb c", 5, 256, {"a\tb", "c"}},
        {"gap of exactly maxblank", "a" + std::string(5, ' ') + "b", 5, 256, {"a", "b"}},
        {"gap of maxblank plus one", "a" + std::string(6, ' ') + "b", 5, 256, {"a"}},
        {"empty line", "", 5, 256, {}},
        {"list ends at two blanks with maxblank 1", "1 2 3  4", 1, 256, {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words_of(c.line, c.maxblank, c.linelen), c.words) << c.what;
    }
}

TEST(Parse, PositionsAreOneBasedAndWordCountIsCapped) {
    word_table w;
    parse("a  b", w, 5, 256);
    ASSERT_EQ(w.nwords, 2);
    EXPECT_EQ(w.start[0], 1);
    EXPECT_EQ(w.end[0], 1);
    EXPECT_EQ(w.start[1], 4);
    EXPECT_EQ(w.end[1], 4);
    // maxwords 3 keeps three of five words, and 300 words on a long line stop at the default cap
    // of 201.
    parse("a b c d e", w, 5, 256, 3);
    EXPECT_EQ(w.nwords, 3);
    std::string many;
    for (int k = 0; k < 300; ++k) many += "w ";
    parse(many, w, 5, 3020);
    EXPECT_EQ(w.nwords, 201);
}

TEST(Concatenate, JoinsClampsAndCuts) {
    const std::string line = "one two three";
    word_table w;
    parse(line, w, 5, 256);
    int i = 2, j = 5, len = -1;
    std::string out = "unchanged";
    // j of 5 is clamped to the 3 words there are, an i of 0 is raised to 1, and i past j leaves
    // out untouched and sets len to 0.
    concatenate(i, j, out, len, w.nwords, w.start.data(), w.end.data(), line);
    EXPECT_EQ(out.substr(0, static_cast<std::size_t>(len)), "two three");
    EXPECT_EQ(j, 3);
    i = 0;
    j = 1;
    concatenate(i, j, out, len, w.nwords, w.start.data(), w.end.data(), line);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(out, "one");
    i = 3;
    j = 2;
    out = "kept";
    concatenate(i, j, out, len, w.nwords, w.start.data(), w.end.data(), line);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(len, 0);

    // The joined text stops at 256 characters, cutting the last word.
    const std::string a(200, 'a'), b(100, 'b');
    const std::string longline = a + " " + b + " c";
    parse(longline, w, 5, 3020);
    const std::string joined = concatenate(w, longline, 1, 3);
    // 200 a's, a blank and 55 b's make the 256 characters.
    EXPECT_EQ(joined.size(), 256u);
    EXPECT_EQ(joined, a + " " + std::string(55, 'b'));
}

// A value fills its 256-character field: split as a field, its last word
// is kept, where the line buffer's rule (a word touching the last position
// scanned is lost) would drop it.
TEST(SplitField, KeepsAWordThatFillsTheField) {
    const std::string full(256, 'a');
    word_table w;
    parse(full, w, 5, 256);
    EXPECT_EQ(w.nwords, 0) << "the line buffer's rule";
    w = split_field(full, 5);
    ASSERT_EQ(w.nwords, 1);
    EXPECT_EQ(w.word(full, 1), full);

    const std::string two = "x " + std::string(254, 'b');
    w = split_field(two, 5);
    ASSERT_EQ(w.nwords, 2);
    EXPECT_EQ(w.word(two, 2), std::string(254, 'b'));
    // A wide gap still ends the text.
    const std::string gap = "a" + std::string(6, ' ') + "b";
    w = split_field(gap, 5);
    EXPECT_EQ(w.nwords, 1);
}

TEST(JoinedWhole, JoinsWithSingleBlanksAndNeverCuts) {
    const std::string line = std::string(200, 'a') + "  " + std::string(100, 'b') + " c";
    const word_table w = split_field(line, 5);
    ASSERT_EQ(w.nwords, 3);
    // The double blank between the first two words becomes one, and nothing is cut at 301
    // characters. A j past the count is clamped, and an i past j gives empty text.
    EXPECT_EQ(joined_whole(w, line, 1, 2), std::string(200, 'a') + " " + std::string(100, 'b'));
    EXPECT_EQ(concatenate(w, line, 1, 2).size(), 256u) << "concatenate cuts";
    EXPECT_EQ(joined_whole(w, line, 2, 9), std::string(100, 'b') + " c");
    EXPECT_EQ(joined_whole(w, line, 3, 2), "");
}

TEST(IndexLastDot, FindsTheLastDot) {
    // Positions are 1-based: the last dot of x.PARTIALS.dat is character 11, and 0 means no dot
    // was found.
    EXPECT_EQ(indexlastdot("x.PARTIALS.dat"), 11);
    EXPECT_EQ(indexlastdot("nodot"), 0);
    EXPECT_EQ(indexlastdot("a.b"), 2);
    EXPECT_EQ(indexlastdot(std::string(256, 'a') + ".x"), 0) << "only 256 characters are searched";
}

}  // namespace
}  // namespace suite
