// The question helpers answered from a parameter file, and the point
// rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "framework/console.h"
#include "framework/files.h"
#include "framework/stop.h"
#include "render/questions.h"
#include "render/rotations.h"
#include "tests/render/dialogue_fixture.h"

namespace suite {
namespace {

using namespace suite::testing;

using parameter_file = dialogue;

TEST(Formtq, ReadsTheNextLineCutOrPaddedToItsLength) {
    parameter_file f("  abc  \nlonger than the field\n\n");
    std::string s;
    // formtq returns how many of the first 3 characters of its padded result are non-blank: "  a"
    // gives 1.
    EXPECT_EQ(formtq(f.params, s, 8, 3), 1) << "one non-blank among the first three";
    EXPECT_EQ(s, "  abc   ");
    // Cut to 6 characters; all 6 are non-blank, though the limit is 10.
    EXPECT_EQ(formtq(f.params, s, 6, 10), 6);
    EXPECT_EQ(s, "longer");
    EXPECT_EQ(formtq(f.params, s, 4, 4), 0) << "an empty line takes the default";
    EXPECT_EQ(s, "    ");
    EXPECT_THROW(formtq(f.params, s, 4, 4), program_stop) << "the file has ended";
}

TEST(Stpack, CutsAfterTheFirstQuestionMarkAndPads) {
    // The text is cut just after the first '?', then padded or cut to the length; "Late mark?" is
    // cut at 6, before its mark.
    EXPECT_EQ(stpack("Draw it? (yes)", 12), "Draw it?    ");
    EXPECT_EQ(stpack("No question here", 5), "No qu");
    EXPECT_EQ(stpack("Short", 8), "Short   ");
    EXPECT_EQ(stpack("Late mark?", 6), "Late m");
}

TEST(Logqyn, AnswersFromTheParameterFile) {
    struct case_ {
        std::string lines;
        char d;
        bool expected;
    };
    // Only the first character counts: y, Y, t, T and Yes give true, n, N, f and F false, and a
    // blank line or a leading blank takes the default.
    for (const auto& c : {case_{"\n", 'Y', true}, case_{"\n", 'N', false}, case_{" y\n", 'N', false},
                          case_{"y\n", 'N', true}, case_{"T\n", 'N', true}, case_{"t\n", 'N', true},
                          case_{"Yes\n", 'N', true}, case_{"n\n", 'Y', false}, case_{"F\n", 'Y', false},
                          case_{"f\n", 'Y', false}, case_{"N\n", 'Y', false}, case_{"Y\n", 'Y', true},
                          case_{"N\n", 'N', false}}) {
        parameter_file f(c.lines + "next\n");
        // l starts opposite the expected answer so an untouched value fails.
        bool l = !c.expected;
        logqyn(f.con, f.params, "Plot contours? (the map)", c.d, l);
        EXPECT_EQ(l, c.expected) << "answer [" << c.lines << "] default " << c.d;
        // The prompt is cut by stpack to 45 characters: 14 plus 31 blanks here, 6 plus 39 in the
        // next test.
        EXPECT_EQ(f.out.str(), std::string("Plot contours?") + std::string(31, ' ') + " Y/N (def=" + c.d + ")  : ");
        EXPECT_EQ(f.params.next_line(), "next") << "one line per answer";
    }
}

TEST(Logqyn, EachWrongAnswerTakesALineAndAsksAgain) {
    parameter_file f("maybe\n?\ny\nnext\n");
    bool l = false;
    logqyn(f.con, f.params, "Shade?", 'N', l);
    EXPECT_TRUE(l);
    const std::string prompt = "Shade?" + std::string(39, ' ') + " Y/N (def=N)  : ";
    // The two unrecognised lines each consume a line and reprint the prompt before y is read.
    EXPECT_EQ(f.out.str(), prompt + prompt + prompt);
    EXPECT_EQ(f.params.next_line(), "next");
}

TEST(Logqyn, ADefaultOtherThanYOrNAnswersNothing) {
    parameter_file f("y\n");
    bool l = false;
    // A lowercase default is refused: a message, l unchanged and no line read.
    logqyn(f.con, f.params, "Shade?", 'y', l);
    EXPECT_FALSE(l);
    EXPECT_EQ(f.out.str(), " Default should be Y or N !\n");
    EXPECT_EQ(f.params.next_line(), "y") << "nothing read";
}

TEST(Logqyn, TheFileEndingStopsTheProgram) {
    parameter_file f("x\n");
    bool l = true;
    // x is refused and the next read finds the file ended, which stops the program.
    EXPECT_THROW(logqyn(f.con, f.params, "Shade?", 'Y', l), program_stop);
}

TEST(Rotations, TurnAboutXAndY) {
    struct case_ {
        bool about_x;
        float x, y, z, s, c, u, v, w;
    };
    const float h = std::sqrt(0.5f);
    // The cases fix the conventions: rotx keeps u = x with v = y*c + z*s and w = z*c - y*s; roty
    // keeps v = y with u = x*c - z*s and w = x*s + z*c; s = 0, c = 1 leaves the point unchanged.
    for (const auto& c : {case_{true, 1, 2, 3, 0, 1, 1, 2, 3}, case_{false, 1, 2, 3, 0, 1, 1, 2, 3},
                          case_{false, 1, 0, 0, 1, 0, 0, 0, 1}, case_{true, 0, 1, 0, 1, 0, 0, 0, -1},
                          case_{true, 5, 0, 1, 1, 0, 5, 1, 0}, case_{false, 0, 7, 1, 1, 0, -1, 7, 0},
                          case_{true, 0, 1, 1, h, h, 0, 2 * h, 0}, case_{false, 1, 0, 1, h, h, 0, 0, 2 * h}}) {
        float u, v, w;
        if (c.about_x) rotx(c.x, c.y, c.z, u, v, w, c.s, c.c);
        else roty(c.x, c.y, c.z, u, v, w, c.s, c.c);
        EXPECT_NEAR(u, c.u, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
        EXPECT_NEAR(w, c.w, 1e-6);
    }
}

}  // namespace
}  // namespace suite
