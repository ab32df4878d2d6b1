/*
 * Checks free-format reading and writing. A free_reader takes items separated by blanks or commas,
 * and it can ask a callback for further records when the first runs short. It honours a slash,
 * null items, repeat counts and quoted texts, and its status() is negative at end of input and
 * positive for a bad item. free_line and free_real_text write records that read back exactly, and
 * parse_real is compared bit for bit with strtof and strtod.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/free_format.h"

namespace suite {
namespace {

TEST(FreeFormat, ReadsItemsSeparatedByBlanksAndCommas) {
    int a = 0, b = 0;
    float x = 0;
    std::string s;
    free_reader r("  12, -3   2.5e1 label,");
    ASSERT_TRUE(r(a, b, x, s));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
    EXPECT_FLOAT_EQ(x, 25.0f);
    EXPECT_EQ(s, "label");
}

TEST(FreeFormat, ContinuesOntoFurtherRecords) {
    std::vector<std::string> rest = {"", "3 4", "5"};
    std::size_t next = 0;
    // The callback yields the next record, or nothing once all are used. The empty record supplies
    // no item, so "3 4" fills v[2] and v[3] and "5" fills v[4].
    free_reader r("1 2", [&]() -> std::optional<std::string> {
        if (next >= rest.size()) return std::nullopt;
        return rest[next++];
    });
    int v[5] = {};
    ASSERT_TRUE(r(v[0], v[1], v[2], v[3], v[4]));
    EXPECT_EQ(v[4], 5);
    int more = 0;
    // The callback is exhausted, so the read fails and the status turns negative.
    EXPECT_FALSE(r.read(more));
    EXPECT_LT(r.status(), 0) << "end of input";
}

TEST(FreeFormat, SlashNullAndRepeat) {
    int a = 7, b = 8, c = 9;
    // The slash ends the list, so only a gets a value, and the call still succeeds with b and c
    // untouched.
    free_reader slash("1 / 2 3");
    ASSERT_TRUE(slash(a, b, c));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 8) << "a slash leaves the rest unchanged";
    EXPECT_EQ(c, 9);

    a = 7, b = 8, c = 9;
    // Two commas in a row make a null item, which leaves b at 8.
    free_reader nulls("1,,3");
    ASSERT_TRUE(nulls(a, b, c));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 3);

    float x[4] = {};
    // "3*1.5" puts 1.5 in x[0], x[1] and x[2], and the 2 that follows goes to x[3].
    free_reader rep("3*1.5 2");
    ASSERT_TRUE(rep(x[0], x[1], x[2], x[3]));
    EXPECT_FLOAT_EQ(x[2], 1.5f);
    EXPECT_FLOAT_EQ(x[3], 2.0f);
}

TEST(FreeFormat, RejectsWhatIsNotANumber) {
    struct bad { std::string text; bool as_integer; };
    // Integer cases include a value too large for int. Real cases include nan, inf and an exponent
    // that overflows, all of which are refused.
    const std::vector<bad> cases = {
        {"abc", true}, {"1.5", true}, {"12x", true}, {"99999999999", true}, {"--1", true},
        {"abc", false}, {"1.5.2", false}, {"1e", false}, {"nan", false}, {"inf", false}, {"1e99999", false}, {".", false}};
    for (const auto& c : cases) {
        if (c.as_integer) {
            int v = 42;
            free_reader r(c.text);
            EXPECT_FALSE(r.read(v)) << c.text;
            EXPECT_GT(r.status(), 0) << c.text;
            // A refused item leaves the target as it was, and bad_item returns the whole offending
            // text.
            EXPECT_EQ(v, 42) << c.text;
            EXPECT_EQ(r.bad_item(), c.text);
        } else {
            float v = 42;
            EXPECT_FALSE(read_free(c.text, v)) << c.text;
            EXPECT_EQ(v, 42) << c.text;
        }
    }
    float ok = 0;
    // "1.5+3" is a signed exponent without a letter, giving 1.5e3. It is read last, so ok ends as
    // 1500.
    for (const char* t : {"5", "+.5", "1.5d0", "-2.5E-3", "1.5+3"}) EXPECT_TRUE(read_free(t, ok)) << t;
    EXPECT_FLOAT_EQ(ok, 1500.0f);
}

TEST(FreeFormat, ReadsQuotedTexts) {
    std::string a, b;
    free_reader r("'two words', \"it\"\"s\"");
    ASSERT_TRUE(r(a, b));
    EXPECT_EQ(a, "two words");
    EXPECT_EQ(b, "it\"s");
}

TEST(FreeFormat, WritesRecordsThatReadBack) {
    EXPECT_EQ(free_line(2), " 2");
    EXPECT_EQ(free_line(-15, 3), " -15 3");
    // Text items are written bare, each preceded by a blank. The " " item therefore adds two
    // blanks, and together with the one before 1 this gives " C   1".
    EXPECT_EQ(free_line("C", " ", 1), " C   1");
    EXPECT_EQ(free_line(1.5f), " 1.5");
    // A whole number keeps ".0" so that the written value still reads back as a real.
    EXPECT_EQ(free_line(100.0f), " 100.0");
    EXPECT_EQ(free_line(0.0f), " 0.0");
    EXPECT_EQ(free_line(0.0334f), " 0.0334");
    EXPECT_EQ(free_line(-2.5e-7f), " -2.5E-07");
    EXPECT_EQ(free_line(1.0e20), " 1.0E+20");
    // Every float comes back exactly.
    for (float v : {0.1f, 1.0f / 3.0f, 123456.79f, 6.02e23f, 1.17549435e-38f, -7.5e-6f, 16777217.0f}) {
        float back = 0;
        ASSERT_TRUE(read_free(free_real_text(v), back)) << free_real_text(v);
        EXPECT_EQ(back, v) << free_real_text(v);
    }
    double d = 0;
    ASSERT_TRUE(read_free(free_real_text(0.1), d));
    EXPECT_EQ(d, 0.1);
}

// Numbers convert to exactly what the C library's strtof and strtod give
// for the same text (the free-format grammar's D and Q exponents and signed
// exponents without a letter written as the C library reads them), over
// random texts of every length and exponent and the edges of the range.
TEST(FreeFormat, NumbersConvertAsTheCLibraryDoes) {
    // A fixed seed keeps the random texts the same on every run.
    std::mt19937_64 gen(20240517);
    std::vector<std::string> texts = {
        "0", "-0", "+0.0", "1", "-1.", ".5", "3.4028235e38", "3.40282346e38", "3.4028235677973366e38",
        "3.4028236e38", "1.17549435e-38", "1.4e-45", "7.0064923e-46", "7.006492321624087e-46", "1e-46",
        "1e-50", "-1e-50", "2.4703282292062327e-324", "1e-400", "1.7976931348623157e308", "1e309",
        "0.1", "0.3", "16777217", "9007199254740993", "1.00000005960464477539062500000000001",
        "123456789012345678901234567890e-20", "1.5d3", "1.5D-3", "2q4", "1.5+3", "-2.5-1", "1E+00"};
    const char* letters[] = {"e", "E", "d", "D", "q", "Q", ""};
    for (int n = 0; n < 20000; ++n) {
        std::string t;
        if (gen() % 4 == 0) t += gen() % 2 ? "-" : "+";
        const int digits = 1 + static_cast<int>(gen() % 24);
        // A point index of -1 gives no point. So does an index equal to digits, because the loop
        // stops before k reaches it.
        const int point = static_cast<int>(gen() % (digits + 2)) - 1;  // -1: no point
        for (int k = 0; k < digits; ++k) {
            if (k == point) t += '.';
            t += static_cast<char>('0' + gen() % 10);
        }
        if (gen() % 3 != 0) {
            // An exponent: a letter and an optional sign, or a sign alone.
            const std::string letter = letters[gen() % 7];
            // With no letter a sign is forced, so the exponent digits cannot simply run on as more
            // digits of the mantissa.
            const std::string sign = letter.empty() || gen() % 2 ? (gen() % 2 ? "-" : "+") : "";
            t += letter + sign + std::to_string(gen() % 46);
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        // The text as the C library reads it.
        std::string c = t;
        // D and Q exponents become e, which is the only exponent letter the C library reads.
        for (char& ch : c) {
            if (ch == 'd' || ch == 'D' || ch == 'q' || ch == 'Q') ch = 'e';
        }
        // Starting at 1 skips a leading sign. The first sign not preceded by e or E gets an 'e'
        // inserted, so "1.5+3" becomes "1.5e+3".
        for (std::size_t k = 1; k < c.size(); ++k) {
            if ((c[k] == '+' || c[k] == '-') && c[k - 1] != 'e' && c[k - 1] != 'E') {
                c.insert(k, 1, 'e');
                break;
            }
        }
        const float cf = std::strtof(c.c_str(), nullptr);
        const double cd = std::strtod(c.c_str(), nullptr);
        float f = -7.0f;
        double d = -7.0;
        SCOPED_TRACE(t);
        // parse_real must succeed exactly when the C library gives a finite value. Overflow to
        // infinity is refused, while underflow to zero or a denormal is accepted.
        ASSERT_EQ(free_detail::parse_real(t, f), std::isfinite(cf));
        ASSERT_EQ(free_detail::parse_real(t, d), std::isfinite(cd));
        if (std::isfinite(cf)) {
            // memcmp compares the bits, so -0 and +0 or any rounding difference would fail.
            ASSERT_EQ(std::memcmp(&f, &cf, sizeof f), 0) << f << " " << cf;
        }
        if (std::isfinite(cd)) {
            ASSERT_EQ(std::memcmp(&d, &cd, sizeof d), 0) << d << " " << cd;
        }
    }
    // Not numbers at all.
    for (const char* bad : {"", "+", "-", ".", "e5", "1e", "1e+", "0x10", "inf", "nan", "1.5.2", "1,5", "1e5.0",
                            "1 5", "--1"}) {
        float f = 0;
        EXPECT_FALSE(free_detail::parse_real(bad, f)) << bad;
    }
}

}  // namespace
}  // namespace suite
