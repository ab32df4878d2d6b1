/*
 * Tests record_layout, which parses a parenthesized list of edit descriptors once and then writes
 * values into fixed-width text records or reads fields back from them. Writes are compared with
 * the exact text expected, including the newline that ends each record unless the layout ends in
 * $. Reads fill typed references from one line, or from several records when a callback supplies
 * the next ones. Malformed layouts and values of the wrong kind throw std::invalid_argument, while
 * unreadable input fields make a read return false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/layout.h"

namespace suite {
namespace {

// One write check: the layout text, the values handed to write, and the whole output expected,
// newlines included.
struct write_case {
    const char* layout;
    std::vector<layout_value> values;
    std::string expected;
};

// Worked by hand from the rules of the edit descriptors.
TEST(RecordLayout, WritesWorkedValues) {
    // Worked examples: (e9.3) with -1.54 needs a sign, .154 and E+01, exactly nine places, so the
    // leading zero is dropped, while 1.54 has room for it. With 1.0e-200 the exponent -199 takes
    // three digits, so the E gives way. In (1p,e10.3,f8.3) the scale factor also multiplies the f
    // value, so 1.5 prints as 15.000. (f6.3) with 1234.5 needs eight places and prints asterisks.
    // (a,3x) drops a skip that has nothing after it. t5 then tl2 moves back over the a, so X
    // overwrites it.
    const std::vector<write_case> cases = {
        {"(e9.3)", {-1.54}, "-.154E+01\n"},
        {"(e9.3)", {1.54}, "0.154E+01\n"},
        {"(e10.3)", {1.54}, " 0.154E+01\n"},
        {"(e13.6)", {1.0}, " 0.100000E+01\n"},
        {"(e13.6)", {0.0}, " 0.000000E+00\n"},
        {"(e13.6)", {-123456.789}, "-0.123457E+06\n"},
        {"(e14.7)", {0.001}, " 0.1000000E-02\n"},
        {"(e13.6)", {1.0e-100}, " 0.100000E-99\n"},
        {"(e13.6)", {1.0e-200}, " 0.100000-199\n"},
        {"(e10.3e3)", {1.0}, "0.100E+001\n"},
        {"(1pe13.6)", {1.0}, " 1.000000E+00\n"},
        {"(1p,e10.3,f8.3)", {123.456, 1.5}, " 1.235E+02  15.000\n"},
        {"(-1pe12.3)", {1.0}, "   0.010E+02\n"},
        {"(2pe12.3)", {1.0}, "   10.00E-01\n"},
        {"(es12.4)", {12345.6}, "  1.2346E+04\n"},
        {"(f6.3)", {1234.5}, "******\n"},
        {"(f6.3)", {-0.0001}, "-0.000\n"},
        {"(f4.3)", {0.5}, ".500\n"},
        {"(f5.3)", {-0.5}, "-.500\n"},
        {"(f10.5)", {3.14159265}, "   3.14159\n"},
        {"(f4.2)", {0.125}, "0.12\n"},  // ties go to even, as the exact binary value is a tie
        {"(f4.2)", {0.375}, "0.38\n"},
        {"(f3.0)", {2.5}, " 2.\n"},
        {"(f6.1)", {-0.04f}, "  -0.0\n"},
        {"(f0.3)", {3.14159}, "3.142\n"},
        {"(i3)", {1234}, "***\n"},
        {"(i5.3)", {-7}, " -007\n"},
        {"(i3.0)", {0}, "   \n"},
        {"(i0)", {-42}, "-42\n"},
        {"(a5)", {"abcdefg"}, "abcde\n"},
        {"(a5)", {"ab"}, "   ab\n"},
        {"(a,3x)", {"ab"}, "ab\n"},
        {"(a,3x,a)", {"ab", "c"}, "ab   c\n"},
        {"(g12.4)", {1.5}, "   1.500    \n"},
        {"(g12.4)", {12345.6}, "  0.1235E+05\n"},
        {"(g12.4)", {0.01}, "  0.1000E-01\n"},
        {"(1x,'Atom type ',i2,' has label ',a3)", {3, "O1 "}, " Atom type  3 has label O1 \n"},
        {"(1x,'Writing ',i4,' points to ',a)", {250, "x.g01"}, " Writing  250 points to x.g01\n"},
        {"(a11,1x,a,15x,a)", {"nz         ", "400", "Points"}, "nz          400               Points\n"},
        {"(/a,1x,i3/)", {"dist", 2}, "\ndist   2\n\n"},
        {"(/'P',a/'R'/)", {"q"}, "\nPq\nR\n\n"},
        {"(/'minitc> Following molecule types found:-'/)", {}, "\nminitc> Following molecule types found:-\n\n"},
        {"('x',/,'y',$)", {}, "x\ny"},
        {"(/'Filename: ',a,'? (Type y to accept, u to go back, e to exit) ',$)", {"a.dat"},
         "\nFilename: a.dat? (Type y to accept, u to go back, e to exit) "},
        {"(3x,a,2h:[,a,i1,1h-,a,i2,1h])", {"MOL", "C", 1, "O", 12}, "   MOL:[C1-O12]\n"},
        {"('it''s')", {}, "it's\n"},
        {"(\"say \"\"hi\"\"\")", {}, "say \"hi\"\n"},
        {"(1x,i3,:,' more')", {5}, "   5\n"},
        {"(1x,i3,' more')", {5}, "   5 more\n"},
        {"(t5,a,tl2,a)", {"ab", "X"}, "    Xb\n"},
    };
    for (const auto& c : cases) {
        // Each case parses a fresh layout, and the layout text is streamed so a mismatch names the
        // case.
        EXPECT_EQ(record_layout(c.layout).write(c.values), c.expected) << c.layout;
    }
}

// When values remain after the layout is used up, a new record starts at the last top-level group.
// Twenty values under (1x,14(i4,1x)) give fourteen on the first record, after the 1x, and the
// other six on a second record that starts at the group, with no leading blank.
TEST(RecordLayout, ResumesAtTheLastTopLevelGroup) {
    std::vector<layout_value> twenty;
    for (int k = 1; k <= 20; ++k) twenty.emplace_back(k);
    EXPECT_EQ(record_layout("(1x,14(i4,1x))").write(twenty),
              "    1    2    3    4    5    6    7    8    9   10   11   12   13   14\n"
              "  15   16   17   18   19   20\n");

    std::vector<layout_value> twelve;
    for (int k = 1; k <= 12; ++k) twelve.emplace_back(k);
    // Here the last top-level group is (3(i3)): the first record takes 1x, two i2 values and three
    // i3 values, and each later record repeats only that group, three values at a time, so the
    // last holds just 12.
    EXPECT_EQ(record_layout("(1x,2(i2,1x),(3(i3)))").write(twelve),
              "  1  2   3  4  5\n  6  7  8\n  9 10 11\n 12\n");

    // Without a group the whole layout starts again.
    EXPECT_EQ(record_layout("(1x,i2)").write({1, 2}), "  1\n  2\n");
}

// One parsed layout serves many calls through its call operator, and a copy writes the same way.
// 123456 does not fit i5, so the field is filled with asterisks.
TEST(RecordLayout, IsParsedOnceAndReusable) {
    static const record_layout line{"(1x,a3,5x,i5)"};
    EXPECT_EQ(line("O1 ", 12), " O1         12\n");
    EXPECT_EQ(line("H1 ", 123456), " H1      *****\n");
    const record_layout copy = line;
    EXPECT_EQ(copy("C", 1), "   C         1\n") << "a short text is right-justified in its field";
}

// The first three fail while parsing (unclosed parenthesis, unknown descriptor, unclosed quote).
// The rest fail at write: a real under i, text under f, and a value given to a layout with no
// descriptor to take it.
TEST(RecordLayout, RejectsMalformedLayoutsAndMismatchedValues) {
    EXPECT_THROW(record_layout("(i5"), std::invalid_argument);
    EXPECT_THROW(record_layout("(q5)"), std::invalid_argument);
    EXPECT_THROW(record_layout("('open)"), std::invalid_argument);
    EXPECT_THROW(record_layout("(i5)").write({1.5}), std::invalid_argument);
    EXPECT_THROW(record_layout("(f5.1)").write({"text"}), std::invalid_argument);
    EXPECT_THROW(record_layout("('no items')").write({1}), std::invalid_argument);
}

TEST(RecordLayout, ReadsFixedFields) {
    std::string label;
    int n = 0;
    // 1x skips the first blank, a3 takes O1 and its trailing blank, 5x skips five places, and i5
    // reads the rest as 12.
    ASSERT_TRUE(record_layout("(1x,a3,5x,i5)").read_line(" O1        12", label, n));
    EXPECT_EQ(label, "O1 ");
    EXPECT_EQ(n, 12);

    // Short records are padded with blanks; an empty numeric field is zero.
    ASSERT_TRUE(record_layout("(1x,a3,5x,i5)").read_line(" C", label, n));
    EXPECT_EQ(label, "C  ");
    EXPECT_EQ(n, 0);

    float x = 0, y = 0, z = 0;
    // An f field also accepts an exponent, so 1.5E+02 under f8.3 reads as 150.
    ASSERT_TRUE(record_layout("(a3,4x,f8.3,2x,f8.3,2x,f8.3)")
                    .read_line("C1       1.500     -2.25    1.5E+02", label, x, y, z));
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, -2.25f);
    EXPECT_FLOAT_EQ(z, 150.0f);

    // Without a point the last d digits are decimals.
    double d = 0;
    ASSERT_TRUE(record_layout("(f6.2)").read_line("  1234", d));
    EXPECT_DOUBLE_EQ(d, 12.34);

    int bad = 7;
    // A letter inside an integer field, or text under f, makes the read fail.
    EXPECT_FALSE(record_layout("(i3)").read_line("1x3", bad));
    EXPECT_FALSE(record_layout("(f5.1)").read_line("abc", d));

    std::string whole;
    // (a) without a width takes the whole line, including the trailing blank.
    ASSERT_TRUE(record_layout("(a)").read_line("the whole line ", whole));
    EXPECT_EQ(whole, "the whole line ");
}

TEST(RecordLayout, ReadsAcrossRecords) {
    const std::vector<std::string> rest = {"  3  4", "  5"};
    std::size_t next = 0;
    auto more = [&]() -> std::optional<std::string> {
        if (next >= rest.size()) return std::nullopt;
        return rest[next++];
    };
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    // (2i3) reads two values per record, so five targets pull both records the callback offers.
    // The lambda returns nullopt once they are spent.
    ASSERT_TRUE(record_layout("(2i3)").read("  1  2", {a, b, c, d, e}, more));
    EXPECT_EQ(std::vector<int>({a, b, c, d, e}), std::vector<int>({1, 2, 3, 4, 5}));
    // next is reset so the callback serves the same records again. Four i3 fields separated by
    // slashes need four records, the given line and three more, but only two remain.
    next = 0;
    EXPECT_FALSE(record_layout("(i3/i3/i3/i3)").read("1", {a, b, c, d}, more)) << "a record is missing";
}

}  // namespace
}  // namespace suite
