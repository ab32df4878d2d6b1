/*
 * Tests parameter_table. Definitions are loaded as a number of header parameters, then row columns
 * and, optionally, trailing parameters, and each slot is found with ireff. Header parameter 4
 * holds the row count that change_row_count reads, and search_for_symbol finds a parameter by
 * name. A console over an empty input writes to a string stream so printed lines and messages can
 * be checked.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "framework/console.h"
#include "framework/symbols.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

// A table shaped like the clusters class: four header parameters, four
// columns per row, and (for the resizing tests) two trailing parameters.
std::vector<parameter_def> cluster_like(bool trailing) {
    // Each entry gives a name, a type letter, a description, a number and a default value;
    // parameters 5 to 8 form the columns of a row.
    std::vector<parameter_def> d = {
        {"fnameato", 'c', "Name of .ato file", 0, "<undefined>"},
        {"nsize", 'i', "Maximum cluster size (max 1000)", 0, "1000"},
        {"nsumt", 'i', "Number of configurations already accumulated", 0, "-1"},
        {"ndist", 'i', "Number of cluster distributions", 0, "1"},
        {"atom1", 'c', "Atom type 1 to define a bond", 0, "XXX"},
        {"atom2", 'c', "Atom type 2 to define a bond", 0, "XXX"},
        {"rmin", 'r', "Minimum distance for this bond", 0, "1"},
        {"rmax", 'r', "Maximum distance for this bond", 0, "2"},
    };
    if (trailing) {
        d.push_back({"tail1", 'c', "first trailing", 0, "T1"});
        d.push_back({"tail2", 'c', "second trailing", 0, "T2"});
    }
    return d;
}

struct table_fixture : ::testing::Test {
    std::ostringstream out;
    console con{std::make_unique<string_line_source>(""), out};
    parameter_table t;
};

TEST_F(table_fixture, DefinitionPrintsEachParameterAndReadsTheRowCount) {
    // With 4 header parameters and 8 before the trailing ones, each row has 4 columns and the
    // table starts with one row. Every parameter is printed as its number, name and default.
    define_parameters(t, con, cluster_like(false), 4, 8);
    set_class_texts(t, "setup clusters>", "cluster", "Specifies a cluster", ".CLUSTERS.dat");
    const auto lines = testing::lines_of(out.str());
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "   1 fnameato    <undefined>                   ");
    EXPECT_EQ(lines[7], "   8 rmax        2                             ");
    EXPECT_EQ(t.i.nrows, 1);
    EXPECT_EQ(t.i.ncol, 4);
    EXPECT_EQ(t.prompt_text(), "setup clusters>");
    EXPECT_EQ(t.rowword_text(), "cluster");
    EXPECT_EQ(t.extension_text(), ".CLUSTERS.dat");
}

TEST_F(table_fixture, SlotNumbersFollowTheLayout) {
    define_parameters(t, con, cluster_like(true), 4, 8, true);
    t.i.nrows = 3;
    // With three rows, a header slot is its own number, 2. Parameter 6 in row 2 is 6 + 4 = 10.
    // Trailing parameters move past the two extra rows, 9 + 8 = 17 and 10 + 8 = 18, whatever row
    // is asked.
    EXPECT_EQ(t.ireff(2, 3), 2);
    EXPECT_EQ(t.ireff(6, 2), 10);
    EXPECT_EQ(t.ireff(9, 1), 17);
    EXPECT_EQ(t.ireff(10, 2), 18);
}

TEST_F(table_fixture, RowsGrowWithDefaultsAndShrinkKeepingTrailingValues) {
    define_parameters(t, con, cluster_like(true), 4, 8, true);
    t.value(5, 1) = "C1";
    t.value(10) = "kept";
    // Parameter 4 is the row count. Raising it to 3 adds rows 2 and 3 filled with defaults, while
    // row 1 and both trailing values keep theirs.
    t.value(4) = "3";
    ASSERT_TRUE(t.change_row_count(con));
    EXPECT_EQ(t.i.nrows, 3);
    for (int row : {2, 3}) {
        EXPECT_EQ(t.value(5, row), "XXX");
        EXPECT_EQ(t.value(6, row), "XXX");
        EXPECT_EQ(t.value(7, row), "1");
        EXPECT_EQ(t.value(8, row), "2");
    }
    EXPECT_EQ(t.value(5, 1), "C1");
    EXPECT_EQ(t.value(9), "T1");
    EXPECT_EQ(t.value(10), "kept");

    t.value(4) = "1";
    ASSERT_TRUE(t.change_row_count(con));
    EXPECT_EQ(t.i.nrows, 1);
    EXPECT_EQ(t.value(10), "kept");
    // Back at one row, trailing parameter 10 returns to slot 10 with its value.
    EXPECT_EQ(t.ireff(10, 1), 10);
}

TEST_F(table_fixture, RefusesCountsThatDoNotFitOrDoNotRead) {
    define_parameters(t, con, cluster_like(true), 4, 8, true);
    set_class_texts(t, "setup clusters> ", "cluster", "", ".CLUSTERS.dat");
    struct refused { const char* value; const char* message; };
    // 287 rows need 10 + 286 * 4 = 1154 slots. Text and negative counts are also refused, the text
    // one without a message, and each refusal leaves one row.
    for (const auto& r : {refused{"287", "\nsetup clusters> ERROR - tried to generate too many symbol values\n"},
                          refused{"two", ""},
                          refused{"-2", "\nsetup clusters> ERROR - the number of rows cannot be negative\n"}}) {
        out.str("");
        t.value(4) = r.value;
        EXPECT_FALSE(t.change_row_count(con)) << r.value;
        EXPECT_EQ(t.i.nrows, 1) << r.value;
        EXPECT_EQ(t.value(10), "T2") << r.value;
        EXPECT_EQ(out.str(), r.message) << r.value;
    }
    // The largest count that fits: 10 + (n - 1) * 4 <= 1146.
    t.value(4) = "285";
    EXPECT_TRUE(t.change_row_count(con));
    EXPECT_EQ(t.value(10, 1), "T2");
}

TEST_F(table_fixture, SearchFindsNamesWhateverTheHint) {
    define_parameters(t, con, cluster_like(false), 4, 8, true);
    EXPECT_EQ(t.search_for_symbol("rmin", 7), 7);
    EXPECT_EQ(t.search_for_symbol("rmin", 2), 7);
    EXPECT_EQ(t.search_for_symbol("rmin    ", 0), 7);
    EXPECT_EQ(t.search_for_symbol("nothing", 3), 0);
    EXPECT_EQ(t.search_for_symbol("atom1", 99), 5);
}

}  // namespace
}  // namespace suite
