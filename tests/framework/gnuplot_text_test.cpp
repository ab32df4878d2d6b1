// Texts in gnuplot scripts: gnuplot itself prints each text back exactly,
// and nothing in a text runs a command.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/gnuplot_text.h"
#include "tests/support/run_program.h"

namespace suite::testing {
namespace {

TEST(GnuplotString, GnuplotPrintsTheTextAsItStands) {
    temp_folder dir;
    const std::vector<std::string> texts{"plain/path.dat", "it's", "'", "''", "'''x", "a\nb", "\r\n'",
                                         "`touch P1`", "$(touch P2);\"x\" @x", "c:\\dir\\", ""};
    std::string script;
    for (const auto& t : texts) script += "print " + gnuplot_string(t) + "\nprint '|'\n";
    write_file(dir / "print.gnu", script);
    const auto r = run_program(GNUPLOT, {"print.gnu"}, "", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    std::string expected;
    for (const auto& t : texts) expected += t + "\n|\n";
    EXPECT_EQ(r.output, expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "P1"));
    EXPECT_FALSE(std::filesystem::exists(dir / "P2"));
}

}  // namespace
}  // namespace suite::testing
