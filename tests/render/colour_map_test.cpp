// Colour maps: the built-in tables, the colours of each plot type, the
// range and contrast questions with the values they produce, and user
// colour tables read from a file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/colour_maps.h"
#include "tests/render/dialogue_fixture.h"
#include "tests/support/long_names.h"

namespace suite {
namespace {

using namespace suite::testing;

// Checks chosen entries of the four built-in tables, then that every component of every entry of
// all four lies in [0, 1]; EXPECT_EQ on vec3 compares the floats exactly.
TEST(ColourTables, HoldTheirTellingEntries) {
    // The case holds a reference to a table, so the tables bound below by const reference must
    // outlive the loop; an initializer_list of references would not compile, hence the struct.
    struct case_ {
        const colour_table256& table;
        int entry;
        vec3 rgb;
    };
    const auto& h = heat_table();
    const auto& s = spectrum_table();
    const auto& w = bgyrw_table();
    const auto& p = serp_table();
    for (const auto& c : {case_{h, 1, {0, 0, 0}}, case_{h, 32, {0.4375f, 0, 0.4375f}}, case_{h, 64, {0.9961f, 0, 0.918f}},
                          case_{h, 128, {0.9961f, 0.2695f, 0}}, case_{h, 192, {0.9961f, 0.9258f, 0}},
                          case_{h, 256, {0.9961f, 0.9961f, 0.9961f}}, case_{s, 1, {0, 0, 0}},
                          case_{s, 2, {0.016f, 0.169f, 0.91f}}, case_{s, 64, {0, 0.8471f, 0.4039f}},
                          case_{s, 128, {0.8745f, 1, 0}}, case_{s, 192, {1, 0.5451f, 0}}, case_{s, 256, {1, 0, 0}},
                          case_{w, 1, {0, 0, 0}}, case_{w, 64, {0, 0.3438f, 0.9961f}}, case_{w, 128, {0.0313f, 0.9961f, 0}},
                          case_{w, 192, {0.9961f, 0.25f, 0}}, case_{w, 224, {0.9961f, 0.082f, 0.082f}},
                          case_{w, 256, {0.9961f, 0.9961f, 0.9961f}}, case_{p, 1, {0, 0, 0}}, case_{p, 2, {0, 1, 1}},
                          case_{p, 64, {1, 0.74f, 0.26f}}, case_{p, 128, {1, 0, 0.73f}}, case_{p, 224, {0, 0.14f, 1}},
                          case_{p, 256, {1, 1, 1}}}) {
        // Entries in the cases are counted from 1, so entry 1 is index 0 and entry 256 is index
        // 255.
        EXPECT_EQ(c.table[static_cast<std::size_t>(c.entry - 1)], c.rgb) << "entry " << c.entry;
    }
    // Pointers are looped over because a braced list cannot hold references to the tables.
    for (const auto* t : {&h, &s, &w, &p})
        for (const auto& e : *t)
            for (const float v : e) EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
}

TEST(Setcol, GivesEachPlotTypeItsColours) {
    user_colour_table user{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    panel_colours c;
    // Type 2 with 256 colours is the grey scale, the same level in every channel: entry k is
    // k*0.999/255, so entry 0 is 0, entry 128 about 0.5015 and entry 255 is 0.999.
    setcol(2, 256, user, c);
    EXPECT_EQ(c.r[0], 0.0f);
    EXPECT_NEAR(c.g[128], 128 * 0.999f / 255, 1e-5f);
    EXPECT_NEAR(c.b[255], 0.999f, 1e-5f);
    // Type 8 runs that ramp the other way: entry 0 is 1 and entry 255 is 1 - 0.999 = 0.001.
    setcol(8, 256, user, c);
    EXPECT_EQ(c.r[0], 1.0f);
    EXPECT_NEAR(c.r[255], 0.001f, 1e-5f);
    setcol(4, 256, user, c);
    EXPECT_EQ(c.r[0] + c.g[0] + c.b[0], 0.0f) << "the spectrum's lowest values are black";
    // 0.91 is entry 2 of the spectrum table in the test above, so with 256 colours entry k of the
    // panel is table entry k + 1, one for one.
    EXPECT_EQ(c.b[1], 0.91f);
    // Type 7 with 3 colours takes the user table entry for entry, so index 1 is the second user
    // colour, pure blue.
    setcol(7, 3, user, c);
    EXPECT_EQ((vec3{c.r[1], c.g[1], c.b[1]}), (vec3{0, 0, 1}));
    // Without a table of its own a type draws in the grey scale.
    for (const int type : {7, -1, 9}) {
        // A one-entry user table for type 7, and the types -1 and 9, all give the same 0 to 0.999
        // ramp as type 2.
        setcol(type, 256, user_colour_table{{0.5f, 0.5f, 0.5f}}, c);
        EXPECT_EQ(c.r[0], 0.0f) << type;
        EXPECT_NEAR(c.b[255], 0.999f, 1e-5f) << type;
    }
}

// stgrey on the values v with the given answers: the values after, the
// range used and the bar.
struct stgrey_run {
    dialogue d;
    std::vector<float> map;
    float fmin, fmax;
    // 512 slots, two for each of 256 colours; the -1 fill shows any slot stgrey leaves unwritten,
    // since the tests require both slots of a colour to agree.
    std::vector<float> bar = std::vector<float>(512, -1.0f);
    stgrey_run(const std::string& answers, std::vector<float> v, float lo, float hi)
        : d(answers + "next\n"), map(std::move(v)), fmin(lo), fmax(hi) {
        // stgrey rescales map in place and may rewrite fmin and fmax, which are members so the
        // tests can read them afterwards.
        stgrey(d.io, map, fmin, fmax, bar, 256);
    }
};

// A value v becomes ((v - fmin)/(fmax - fmin))^c, clamped to [0, 1]: with range 0 to 1, -1 gives
// 0, 2 gives 1 and 0.25 gives 0.25^c.
TEST(Stgrey, ScalesToTheRangeWithTheContrastLimitedTo0_01To10) {
    const std::vector<float> v{-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f};
    struct case_ {
        std::string answers;
        float c;
    };
    // A blank contrast takes 1. 0.001 is raised to 0.01 and 50 is lowered to 10. A blank range
    // keeps the 0 to 1 passed in, and a comma separates like a blank. The unreadable "abc" is
    // passed over and 3 is used, which next_line confirms.
    for (const auto& c : {case_{"0 1\n\n", 1.0f}, case_{"0 1\n0.001\n", 0.01f}, case_{"0,1\n50\n", 10.0f},
                          case_{"\n0.5\n", 0.5f}, case_{"0 1\nabc\n3\n", 3.0f}}) {
        stgrey_run r(c.answers, v, 0.0f, 1.0f);
        const std::vector<float> expected{0.0f, 0.0f, std::pow(0.25f, c.c), std::pow(0.5f, c.c), 1.0f, 1.0f};
        for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(r.map[k], expected[k], 1e-6f) << c.answers << k;
        for (const int j : {0, 100, 255}) {
            // Colour j of the bar, in slots 2j and 2j+1, is the grey level j*0.999/255 raised to
            // the contrast.
            EXPECT_NEAR(r.bar[static_cast<std::size_t>(2 * j)], std::pow(j * 0.999f / 255, c.c), 1e-4f) << c.answers;
            EXPECT_EQ(r.bar[static_cast<std::size_t>(2 * j)], r.bar[static_cast<std::size_t>(2 * j + 1)]);
        }
        EXPECT_EQ(r.d.params.next_line(), "next") << c.answers;
    }
}

// With the range typed as 4 0, v maps to (v - 4)/(0 - 4): 0 gives 1, 1 gives 0.75, 4 gives 0. The
// bar runs down from 1 to 1 - 0.999.
TEST(Stgrey, ARangeTypedUpsideDownInvertsTheMapAndTheBar) {
    stgrey_run r("4 0\n\n", {0.0f, 1.0f, 4.0f}, 0.0f, 4.0f);
    EXPECT_EQ(r.fmin, 4.0f);
    EXPECT_EQ(r.fmax, 0.0f);
    EXPECT_EQ(r.map, (std::vector<float>{1.0f, 0.75f, 0.0f}));
    EXPECT_EQ(r.bar[0], 1.0f);
    EXPECT_NEAR(r.bar[510], 0.001f, 1e-5f);
}

TEST(Stgrey, AMapOfOneValueWithABlankAnswerIsDrawnWithoutAskingAgain) {
    // A single value with a blank answer widens here to 1.5 .. 4.5 (3*0.5 to 3*1.5), so 3 maps to
    // (3 - 1.5)/3 = 0.5.
    stgrey_run r("\n\n", {3.0f, 3.0f, 3.0f}, 3.0f, 3.0f);
    EXPECT_EQ(r.fmin, 1.5f);
    EXPECT_EQ(r.fmax, 4.5f);
    EXPECT_EQ(r.map, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    // Each prompt appears once, so the empty default range is not asked about again; the range is
    // shown in E format with three decimals.
    EXPECT_EQ(r.d.out.str(), " >>  Zmin & Zmax for plot ? (def= 3.000E+00, 3.000E+00)  :  >>  Contrast factor ?  (def=1.0)  : ");
    EXPECT_EQ(r.d.params.next_line(), "next");
}

TEST(Stgrey, ATypedEmptyRangeIsAskedAgainShowingIt) {
    // 2,2 is refused and asked for again with 2,2 as the default. The blank answer takes it and
    // widens it as above to 2*0.5 .. 2*1.5, which is why fmin and fmax come out 1 and 3. The last
    // blank is the contrast.
    stgrey_run r("2,2\n\n\n", {1.0f, 2.0f, 3.0f}, 1.0f, 3.0f);
    EXPECT_EQ(r.fmin, 1.0f);
    EXPECT_EQ(r.fmax, 3.0f);
    EXPECT_NE(r.d.out.str().find("(def= 2.000E+00, 2.000E+00)"), std::string::npos) << r.d.out.str();
    EXPECT_EQ(r.d.params.next_line(), "next");
}

// A user table file, named at the terminal after the lines given.
struct lutin_run {
    // files must be declared before d, because members are built in declaration order and d's
    // initializer already uses the path in files.
    temp_folder files;
    dialogue d;
    user_colour_table table;
    // These are in-out arguments of lutin; the start values 256, -1 and 7 let the tests see which
    // ones it changes.
    int ncols = 256, nclusr = -1, iplot = 7;
    explicit lutin_run(const std::string& file_text, const std::string& terminal_before = "")
        : d("", terminal_before + (files / "lut.txt").string() + "\n") {
        write_file(files / "lut.txt", file_text);
        lutin(d.io, table, ncols, nclusr, iplot);
    }
};

TEST(Lutin, ReadsAtMost256EntriesClampedTo0To1) {
    std::string text = "1.5 -0.2 0.5\n";
    for (int k = 1; k < 300; ++k) text += "0.1, 0.2, 0.3\n";
    lutin_run r(text);
    EXPECT_EQ(r.nclusr, 256);
    EXPECT_EQ(r.ncols, 256);
    EXPECT_EQ(r.iplot, 7);
    EXPECT_EQ(r.table[0], (vec3{1.0f, 0.0f, 0.5f}));
    // Neither clamping nor the surplus lines print anything; the exact text, spelling included, is
    // one prompt and the count line.
    EXPECT_EQ(r.d.out.str(), " INPUT> Filename for user colour-table ?  :   No. of colour indicies read in =  256\n");
}

// The table's name is taken whole: 256 characters name the file read; 257
// are refused, naming the limit, and the name is asked for again.
TEST(Lutin, ATableNameIsTakenWholeUpTo256Characters) {
    for (const std::size_t length : {256u, 257u}) {
        SCOPED_TRACE(length);
        temp_folder files;
        const std::string name = name_of_length(files, length, ".txt");
        // The long-named file has 3 entries and short.txt has 2, so nclusr tells which file was
        // read.
        write_file(name, "0 0 0\n1 1 1\n0.5 0.5 0.5\n");
        write_file(files / "short.txt", "0 0 0\n1 1 1\n");
        // The terminal gives the long name first, then short.txt for a retry.
        dialogue d("", name + "\n" + (files / "short.txt").string() + "\n");
        user_colour_table table;
        int ncols = 256, nclusr = -1, iplot = 7;
        lutin(d.io, table, ncols, nclusr, iplot);
        const std::string refused =
            " The colour-table file name has 257 characters, more than the 256 a file name may have\n";
        EXPECT_EQ(nclusr, length == 256 ? 3 : 2);
        EXPECT_EQ(d.out.str().find(refused) != std::string::npos, length == 257) << d.out.str();
    }
}

// The unreadable "end" ends the table, so the entry after it is dropped: 2 entries, and iplot
// keeps 7.
TEST(Lutin, StopsAtALineThatDoesNotRead) {
    lutin_run r("0 0 0\n1 1 1\nend\n0.5 0.5 0.5\n");
    EXPECT_EQ(r.nclusr, 2);
    EXPECT_EQ(r.ncols, 2);
    EXPECT_EQ(r.iplot, 7);
}

TEST(Lutin, FewerThanTwoEntriesGiveTheGreyScale) {
    // An empty file, a single entry and an unreadable first line each switch iplot to 2, the grey
    // scale type of setcol, and leave ncols at 256.
    for (const std::string text : {"", "0.2 0.4 0.6\n", "x\n"}) {
        lutin_run r(text);
        EXPECT_EQ(r.iplot, 2) << text;
        EXPECT_EQ(r.ncols, 256) << text;
    }
}

TEST(Lutin, ANameThatCannotBeOpenedIsAskedAgain) {
    // A blank name and a file that cannot be opened each bring the prompt back with no message, so
    // three prompts come before the count.
    lutin_run r("0 0 0\n1 1 1\n", "\nno such file.txt\n");
    const std::string prompt = " INPUT> Filename for user colour-table ?  : ";
    EXPECT_EQ(r.d.out.str(), prompt + prompt + prompt + "  No. of colour indicies read in =  2\n");
}

}  // namespace
}  // namespace suite
