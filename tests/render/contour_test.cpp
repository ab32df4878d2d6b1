// Contour levels: typed at the terminal (counted and read by one rule, at
// most 25 a set) or equally spaced, against the closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/stop.h"
#include "render/contours.h"
#include "tests/render/dialogue_fixture.h"

namespace suite {
namespace {

using namespace suite::testing;

// Copies the levels of set s into a vector so that EXPECT_EQ can compare them.
std::vector<float> set_of(const contour_levels& l, int s) {
    const auto v = l.set(s);
    return {v.begin(), v.end()};
}

// findnc(line, nchars) counts the items in the first nchars characters; blanks, tabs and commas
// all separate. "1 2 3" cut to 3 characters is "1 2", giving 2.
TEST(Findnc, EachRunOfBlanksAndCommasSeparatesTwoItems) {
    struct case_ {
        std::string line;
        std::size_t nchars;
        int n;
    };
    for (const auto& c : {case_{"1,,2  3", 80, 3}, case_{"", 80, 0}, case_{"    ", 80, 0}, case_{"  5  ", 80, 1},
                          case_{",1,", 80, 1}, case_{"1 ,, , 2", 80, 2}, case_{"1\t2", 80, 2}, case_{"1 2 3", 3, 2}}) {
        EXPECT_EQ(findnc(c.line, c.nchars), c.n) << "[" << c.line << "]";
    }
}

TEST(TypedLevels, AreReadByTheRuleTheyAreCountedBy) {
    // A run of commas is one separator when counting, so it must be one when
    // reading too: no null item keeping an old value.
    dialogue d("n\nnext\n", "1,,2  3\n0.9\n");
    contour_levels l;
    // The -7 fill would show any stale level left behind by a null item.
    l.cont[0].fill(-7.0f);
    askcnt(d.io, l, 0.0f, 1.0f);
    EXPECT_EQ(set_of(l, 0), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(set_of(l, 1), (std::vector<float>{0.9f}));
    EXPECT_EQ(d.out.str(), "\n Contours>  Autoscale (linear) ?              Y/N (def=Y)  : "
                           "\n          ***** Contour Values  *****\n\n Thin>  \n Thick>  ");
    EXPECT_EQ(d.params.next_line(), "next") << "only the yes/no answer comes from the parameter file";
}

TEST(TypedLevels, ALineThatDoesNotReadIsAskedAgainAndAnEmptyLineGivesNone) {
    // "1 x" and "1/2" do not read, so Thin is asked three times. The empty Thick line leaves that
    // set with no levels.
    dialogue d("n\n", "1 x\n1/2\n-1e-3 4.5\n\n");
    contour_levels l;
    askcnt(d.io, l, 0.0f, 1.0f);
    EXPECT_EQ(set_of(l, 0), (std::vector<float>{-1e-3f, 4.5f}));
    EXPECT_TRUE(set_of(l, 1).empty());
    const std::string out = d.out.str();
    EXPECT_NE(out.find(" Thin>   Thin>   Thin>  \n Thick>  "), std::string::npos) << out;
}

TEST(TypedLevels, ALongLineGivesAtMost25Levels) {
    std::string many;
    for (int k = 1; k <= 30; ++k) many += std::to_string(k) + " ";
    dialogue d("n\n", many + "\n" + many + "\n");
    contour_levels l;
    askcnt(d.io, l, 0.0f, 1.0f);
    // ASSERT rather than EXPECT, so that index 24 is known to exist before it is read.
    ASSERT_EQ(l.ncont[0], 25);
    ASSERT_EQ(l.ncont[1], 25);
    EXPECT_EQ(l.cont[0][24], 25.0f);
    EXPECT_NE(d.out.str().find(" Only the first 25 levels are used\n"), std::string::npos);
}

TEST(TypedLevels, TheEndOfTheTerminalInputStopsTheProgram) {
    dialogue d("n\n", "");
    contour_levels l;
    // Running out of terminal lines throws program_stop instead of leaving the levels half read.
    EXPECT_THROW(askcnt(d.io, l, 0.0f, 1.0f), program_stop);
}

TEST(AutomaticLevels, AreEquallySpacedLowerHalfThin) {
    struct case_ {
        std::string answers;
        bool overlay;
        float lo, step;  // expected levels lo + (k + 1/2)*step
        int thin, thick;
    };
    // Data 0 to 10. The count is used as given in the default 10 cases, but 1 and -3 give 2 levels
    // and 99 gives 50, or 25 over an overlay. Without an overlay the lower half is thin. The range
    // 10 0 steps by -1. For "x" and "four", unread answers are asked again; then 7 levels of 10/7
    // split 4 thin and 3 thick.
    for (const auto& c : {case_{"\n\n", false, 0.0f, 1.0f, 5, 5}, case_{"\n1\n", false, 0.0f, 5.0f, 1, 1},
                          case_{"\n99\n", false, 0.0f, 0.2f, 25, 25}, case_{"\n99\n", true, 0.0f, 0.4f, 25, 0},
                          case_{"\n-3\n", true, 0.0f, 5.0f, 2, 0}, case_{"10 0\n\n", false, 10.0f, -1.0f, 5, 5},
                          case_{"2,4\n4\n", false, 2.0f, 0.5f, 2, 2}, case_{"x\n\nfour\n7\n", false, 0.0f, 10.0f / 7, 4, 3}}) {
        dialogue d(c.answers + "next\n");
        contour_levels l;
        autcnt(d.io, l, 0.0f, 10.0f, c.overlay);
        ASSERT_EQ(l.ncont[0], c.thin) << c.answers;
        ASSERT_EQ(l.ncont[1], c.thick) << c.answers;
        for (int k = 0; k < c.thin + c.thick; ++k) {
            const float got = k < c.thin ? l.cont[0][static_cast<std::size_t>(k)]
                                         : l.cont[1][static_cast<std::size_t>(k - c.thin)];
            EXPECT_NEAR(got, c.lo + (k + 0.5f) * c.step, 1e-5f) << c.answers << " level " << k;
        }
        EXPECT_EQ(d.params.next_line(), "next") << c.answers;
    }
}

TEST(AutomaticLevels, PromptsShowTheDataRangeAndTheDefaultCount) {
    dialogue d("\n\n");
    contour_levels l;
    autcnt(d.io, l, -0.5f, 1234.5f, false);
    // The prompt shows the data range with three decimals in E format, and 10 as the default
    // count.
    EXPECT_EQ(d.out.str(), "\n Autoscale> Range ? (def=-5.000E-01 to  1.234E+03)  :  Autoscale>  No. of contours ?  (def=10) : ");
}

}  // namespace
}  // namespace suite
