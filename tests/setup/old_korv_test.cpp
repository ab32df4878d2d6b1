// Refinement input files of versions 16 and 17 read into the current table
// and saved in the current layout, with the .pcof file they name.
#include <gtest/gtest.h>

#include <sstream>

#include "config/ato_file.h"
#include "framework/free_format.h"
#include "setup/old_korv.h"
#include "tests/config/fixtures.h"
#include "tests/setup/korv_context.h"
#include "tests/setup/setup_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

// An input-file line of the refinement table: the name, the value and the
// parameter's description behind the comment gap.
std::string korv_line(const std::string& name, const std::string& value) {
    // Looks the parameter up in korv_rows() and lays the line out as the name padded to 11, one
    // blank, the value, 15 blanks and the description padded to 80, so the value field has no
    // fixed width and a longer value pushes the description to the right.
    for (const auto& r : korv_rows()) {
        if (name == r.name) return pad(name, 11) + " " + value + std::string(15, ' ') + pad(r.description, 80) + "\n";
    }
    // An unknown name records a non-fatal failure and yields an empty line, so the comparison that
    // uses it fails and the test goes on.
    ADD_FAILURE() << "no parameter " << name;
    return {};
}

// The whole current-layout file for these values (in table order, data sets
// in rows), as the refinement program expects it.
std::string korv_file(const std::string& run, const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& data_sets) {
    const auto& rows = korv_rows();
    std::string s = run + std::string(15, ' ') + "Title of this file\n";
    // The header is the first 21 table rows in order, matched by position, so header must hold at
    // least 21 values; the ndata line with the number of data sets follows.
    for (std::size_t k = 0; k < 21; ++k) s += korv_line(rows[k].name, header[k]);
    s += korv_line("ndata", std::to_string(data_sets.size()));
    for (std::size_t d = 0; d < data_sets.size(); ++d) {
        const std::string number = std::to_string(d + 1);
        // Each data set opens with a blank line, "data" with its number right-aligned in three
        // columns, and another blank line: data set 1 gives "data   1", with two blanks before the
        // 1.
        s += "\ndata " + std::string(3 - number.size(), ' ') + number + "\n\n";
        // A data set's seven values fill table rows 36 to 42, matched by position with the inner
        // vector.
        for (std::size_t k = 0; k < 7; ++k) s += korv_line(rows[36 + k].name, data_sets[d][k]);
    }
    return s + "q\n";
}

// Loads the .ato file with minitc into a fresh configuration and returns the summary's density
// trimmed of blanks, so the expected file holds whatever density the loader reports.
std::string density_of(const std::string& path) {
    configuration cfg;
    config_summary s;
    std::ostringstream out;
    EXPECT_EQ(minitc(cfg, out, path, s), 0);
    return std::string(trim_blanks(free_line(s.density)));
}

TEST(OldKorv, Version16FileIsSavedInTheCurrentLayoutWithItsPcofFile) {
    temp_folder dir;
    write_file(dir / "box.ato", tiny_box);
    write_file(dir / "oldrun.inp",
               "oldrun\n2\nd1.dat\nd1.wts\n4 0.8 0.1 1.2 0.5\nd2.dat\nd2.wts\n3 0.9\n"
               "0.7\n800 0.04\n0\n6 2 3\n50\n0.2\n0.025\n0.01 0.03\n0\nbox\n0.1\n");
    write_file(dir / "oldrun.pcof", "rminpt      7.5\nncoeffp     2\nq\n 1\n A   A  \n 3.3 0.7\n 5.0 6.0\n");
    // Setup runs with the version word korv16 and the run name; "save" writes the current-layout
    // file and "e" leaves.
    const auto r = run_setup(dir, {"korv16", "oldrun"}, "save\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // The reader echoes the file it opens and then the data-set count it read, here 2.
    EXPECT_NE(r.output.find("setup_input_file> Reading input file: \"oldrun.inp\"\n 2\n"), std::string::npos)
        << r.output;

    const std::string rho = density_of((dir / "box.ato").string());
    // The old file's second data set gives only two values (3 0.9), so its last three come out as
    // 0.0, 1.0 and 1.0; the .ato name gains its extension and the .pcof named is oldrun.pcof.
    EXPECT_EQ(read_file(dir / "oldrun.KORV.inp"),
              korv_file("oldrun.KORV",
                        {"0.7", "1.0", "0.0", "1.0", "601", "0.04", "1", "1", "6", "2", "3", "50", "5", rho, "0.025",
                         "0.01", "0.03", "0", "box.ato", "oldrun.pcof", "0.1"},
                        {{"d1.dat", "d1.wts", "4", "0.8", "0.1", "1.2", "0.5"},
                         {"d2.dat", "d2.wts", "3", "0.9", "0.0", "1.0", "1.0"}}));
    // The .pcof file keeps its settings; with the reset forced the pairs
    // start from the configuration's defaults.
    const std::string pcof = read_file(dir / "oldrun.pcof");
    // The rewritten .pcof opens with roverlap at 0.9, and the old rminpt of 7.5 is kept further
    // down.
    EXPECT_EQ(pcof.substr(0, pcof.find('\n') + 1), korv_line("roverlap", "0.9"));
    EXPECT_NE(pcof.find(korv_line("rminpt", "7.5")), std::string::npos) << pcof;
    // Everything after the "q" line is the default pair set of tiny_box, so the old file's A-A
    // pair is not carried over.
    EXPECT_EQ(pcof.substr(pcof.find("\nq\n") + 1), default_pairs_of_tiny_box);
}

TEST(OldKorv, Version17FileNamesItsPcofFileAndTheRunNameFollowsTheFileName) {
    temp_folder dir;
    write_file(dir / "box.ato", tiny_box);
    write_file(dir / "v17.inp",
               "run17 title\n1\nd.dat\nd.wts\n5\n0.8 0.5 0.1 1.1\n300 0.05\n0 0\n5 1 -1\n80 4\n0.1\n0.03\n0.0 0.02\n1\n"
               "box\np17\n0.05\n");
    const auto r = run_setup(dir, {"korv17", "v17"}, "save\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // The run name in the file, "run17 title", is not the file name v17, so setup says so and the
    // output is named after the file, v17.KORV.inp.
    EXPECT_NE(r.output.find("\nsetup_input_file> Run name in input file is different from filename specified\n"),
              std::string::npos);
    EXPECT_NE(r.output.find("\np17\n"), std::string::npos);

    const std::string rho = density_of((dir / "box.ato").string());
    // In this version the four numbers after the data set's count fill the first four header
    // values (0.8 0.5 0.1 1.1), while the data set's last four values stay at 0.7, 0.0, 1.0 and
    // 1.0.
    EXPECT_EQ(read_file(dir / "v17.KORV.inp"),
              korv_file("v17.KORV",
                        {"0.8", "0.5", "0.1", "1.1", "300", "0.05", "1", "1", "5", "1", "-1", "80", "4", rho, "0.03",
                         "0.0", "0.02", "1", "box.ato", "p17.pcof", "0.05"},
                        {{"d.dat", "d.wts", "5", "0.7", "0.0", "1.0", "1.0"}}));
    // p17.pcof did not exist, so it is written fresh with ncoeffp 100 and 6 pairs, A-A first at
    // 1.8.
    const std::string pcof = read_file(dir / "p17.pcof");
    EXPECT_NE(pcof.find(korv_line("ncoeffp", "100")), std::string::npos);
    EXPECT_NE(pcof.find("\nq\n 6\n A   A  \n 1.8 0.0\n"), std::string::npos) << pcof;
}

TEST(OldKorv, ACountTheTableCannotTakeEndsTheReadingAndLeavesTheTableAlone) {
    // A count too large, a negative and a non-number are each refused.
    for (const std::string count : {"200", "-3", "two"}) {
        SCOPED_TRACE(count);
        temp_folder dir;
        write_file(dir / "bad.inp", "bad\n" + count + "\nd.dat\nd.wts\n5\n0.5\n");
        korv_context k(dir);
        k.ctx.set_line("setup korv16 bad", 5);
        EXPECT_EQ(read_korv16(k.ctx), -1);
        EXPECT_NE(k.out.str().find("read_korv16> The number of data sets \"" + count +
                                   "\" is not a count the table can hold - reading stops"),
                  std::string::npos)
            << k.out.str();
        // After the refusal the table keeps one data set with its defaults, and every slot past
        // the korv parameters up to symbol_capacity is empty, so no pair values were added either.
        EXPECT_EQ(k.ctx.symbols.i.nrows, 1);
        EXPECT_EQ(k.value("ndata"), "1");
        EXPECT_EQ(k.value("feedback"), "0.9");
        EXPECT_EQ(k.value("datafile"), "<undefined>");
        for (int slot = korv_parameters + 1; slot <= symbol_capacity; ++slot)
            EXPECT_TRUE(k.ctx.symbols.c.value[static_cast<std::size_t>(slot - 1)].empty()) << slot;
    }
}

TEST(OldKorv, MissingShortAndUnnamedFiles) {
    temp_folder dir;
    {
        korv_context k(dir);
        k.ctx.set_line("setup korv17 none", 5);
        // A missing file makes the reader return -1 after saying the defaults stay, yet the run
        // name is still taken.
        EXPECT_EQ(read_korv17(k.ctx), -1);
        EXPECT_NE(k.out.str().find("\nsetup_input_file> Problems with specified input file: \"none.inp\"\n\n"
                                   "   - will use default values\n"),
                  std::string::npos);
        EXPECT_EQ(k.ctx.symbols.c.runname, "none");
    }
    {
        // The file stops after the nq line: values read up to there stay (feedback 0.5, nq
        // right-aligned as " 250") and the .pcof name, never reached, stays undefined.
        write_file(dir / "short.inp", "short\n1\nd.dat\nd.wts\n5\n0.5\n250 0.1\n");
        korv_context k(dir);
        k.ctx.set_line("setup korv16 short.inp", 5);
        EXPECT_EQ(read_korv16(k.ctx), -1);
        EXPECT_NE(k.out.str().find("read_korv16> The file ends before its last expected line - reading stops"),
                  std::string::npos);
        EXPECT_EQ(k.value("feedback"), "0.5");
        EXPECT_EQ(k.value("nq"), " 250");
        EXPECT_EQ(k.value("fnamepcof"), "<undefined>");
    }
    {
        // The picker finds no .inp file and no name is typed.
        temp_folder empty;
        // In an empty folder the picker has nothing to offer and the single Enter gives no name,
        // so setup exits with status 1.
        const auto r = run_setup(empty, {"korv16"}, "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("\ncfgedit> No .inp file specified! - routine will exit\n"), std::string::npos)
            << r.output;
    }
}

}  // namespace
}  // namespace suite
