// The gnuplot front end, run as a user runs it ("setup <folder>/ setup
// plot"): the plot types file, the commands l, f, b and p, and the scripts,
// which real gnuplot draws into PNG files (the terminal set by the
// command that starts it, standard input empty).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "framework/gnuplot_text.h"
#include "framework/restrict_quirk.h"
#include "setup/gnuplot_front_end.h"
#include "tests/render/png_image.h"
#include "tests/setup/plot_support.h"

namespace suite::testing {
namespace {

using setting = std::pair<std::string, std::string>;

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A plot types file: the count of types, then each type's row with the
// settings given (the others keep their defaults).
std::string plot_types(const std::vector<std::vector<setting>>& types, const std::vector<setting>& commands = {}) {
    std::string text = title_line("plot_defaults");
    for (const auto& [name, value] : commands) text += param_line(name, value, "");
    text += param_line("npt", std::to_string(types.size()), "Number of types of plot");
    for (std::size_t n = 0; n < types.size(); ++n) {
        std::string number = std::to_string(n + 1);
        number.insert(0, 3 - number.size(), ' ');
        text += row_header("pt", number);
        for (const auto& [name, value] : types[n]) text += param_line(name, value, "");
    }
    return text + "q\n";
}

// A column file: a header "# r" and titles, then `points` lines of an
// abscissa and per block a value and an error.
SUITE_RESTRICT_QUIRK_BEGIN
std::string column_file(const std::string& titles, const std::vector<float>& values, int points = 20) {
    std::string text = "# r " + titles + "\n";
    for (int p = 0; p < points; ++p) {
        text += " " + std::to_string(0.5 * p);
        for (float v : values) text += " " + std::to_string(v) + " 0.01";
        text += '\n';
    }
    return text;
}
SUITE_RESTRICT_QUIRK_END

// The host commands with gnuplot started through a script that draws into
// plot.png, reads nothing from standard input, and leaves its errors and
// exit code beside the picture.
struct gnuplot_host {
    explicit gnuplot_host(const std::filesystem::path& folder) : dir(folder) {
        const auto wrapper = dir / "gnuplot_png";
        write_file(wrapper, "#!/bin/sh\ngnuplot -e \"set terminal png size 640,480; set output '" +
                                (dir / "plot.png").string() + "'\" \"$@\" </dev/null 2>'" +
                                (dir / "gnuplot_errors.txt").string() + "'\necho $? >'" +
                                (dir / "gnuplot_status.txt").string() + "'\n");
        std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
        std::string host = unix_hostcmds();
        host.replace(host.find("system_gnu           gnuplot"), 28, "system_gnu           " + wrapper.string());
        write_file(dir / "hostcmds.txt", host);
    }
    bool ran() const { return std::filesystem::exists(dir / "gnuplot_status.txt"); }
    // gnuplot ended normally, printed nothing and drew a picture.
    void expect_drawn() const {
        ASSERT_TRUE(ran());
        EXPECT_EQ(read_file(dir / "gnuplot_status.txt"), "0\n");
        EXPECT_EQ(read_file(dir / "gnuplot_errors.txt"), "");
        EXPECT_GT(std::filesystem::file_size(dir / "plot.png"), 0u);
    }
    void forget() const {
        std::filesystem::remove(dir / "gnuplot_status.txt");
        std::filesystem::remove(dir / "plot.png");
    }
    std::filesystem::path dir;
};

// Mean picture row of the pixels of one colour, and how many there are.
std::pair<double, int> rows_of(const png_picture& p, rgb colour) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) == colour) {
                sum += y;
                ++n;
            }
        }
    }
    return {n ? sum / n : 0.0, n};
}

const std::vector<setting> partials_type = {
    {"type", "3 Partial g(r)"}, {"ext", ".PARTIALS.g01"}, {"bspace", "2"},          {"boffset", "2"},
    {"xmin", "0"},              {"xmax", "10"},           {"ymin", "0"},            {"ymax", "2"},
    {"ydel", "1"},              {"title", "Water g(r)"}, {"xlabel", "r [A]"},       {"ylabel", "g(r)"}};

// ------------------------------------------------------------- selection

TEST(BlockSelection, RangesCountUpOrDownInsideTheFile) {
    struct selection_case {
        const char* text;
        int nblocks;
        std::vector<int> blocks;
        bool capped;
    };
    std::vector<int> hundred(100);
    for (int k = 0; k < 100; ++k) hundred[static_cast<std::size_t>(k)] = k + 1;
    const std::vector<selection_case> cases = {
        {"1 2 - 5 9 - 6", 10, {1, 2, 3, 4, 5, 9, 8, 7, 6}, false},
        {"1 2 - 5 9 - 6", 4, {1, 2, 3, 4}, false},
        {"1 - 2000000000", 5, {1, 2, 3, 4, 5}, false},
        {"2000000000 - -2000000000", 3, {3, 2, 1}, false},
        {"-3 - 2 7", 5, {1, 2}, false},
        {"x 3 - y 2 -", 5, {3, 2}, false},
        {"1 - 100 1 - 100", 100, hundred, true},
    };
    for (const auto& c : cases) {
        bool capped = false;
        EXPECT_EQ(select_blocks(c.text, c.nblocks, capped), c.blocks) << c.text << " of " << c.nblocks;
        EXPECT_EQ(capped, c.capped) << c.text;
    }
}

// ------------------------------------------------------------- drawing

TEST(GnuplotFrontEnd, PlotType3OnAPartialsFileDrawsThroughGnuplot) {
    temp_folder dir;
    const gnuplot_host gnu(dir.path());
    write_file(dir / "plot_defaults.txt",
               plot_types({{{"type", "Clusters"}}, {}, partials_type}));
    write_file(dir / "run.PARTIALS.g01", column_file("title1 title2", {0.5f, 0.5f}));

    // The file is picked, the blocks asked for; leaving saves the choices.
    const auto r = start_setup(dir, {"plot"}, "l\np 3\ny\n1 2\ne\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("plot> Available plot types are:-"));
    EXPECT_TRUE(r.has("   1  Clusters"));
    EXPECT_TRUE(r.has("   2  <undefined>"));
    EXPECT_TRUE(r.has("   3  Partial g(r)"));
    EXPECT_TRUE(r.has("setup_plot_filenames> There are  2 blocks in the file " + dir.with_separator() +
                      "run.PARTIALS.g01"))
        << r.output;
    EXPECT_TRUE(r.has("setup_blocknumbers> Number of plotting columns:     2"));
    gnu.expect_drawn();

    const std::string data = gnuplot_string(dir.with_separator() + "run.PARTIALS.g01");
    EXPECT_EQ(read_file(dir / "plot03run.gnu"),
              "reset\n"
              "set title 'Water g(r)'\n"
              "set xlabel 'r [A]'\n"
              "set ylabel 'g(r)'\n"
              "set xrange [ 0.000E+00: 0.100E+02]\n"
              "set yrange [ 0.000E+00: 0.300E+01]\n"
              "set nologscale x\n"
              "set nologscale y\n"
              "set label   1 'title1                       ' at  0.750E+01, 0.250E+00\n"
              "set style line  1 lt   1 pt   8 ps    0.30\n"
              "set label   2 'title2                       ' at  0.750E+01, 0.125E+01\n"
              "set style line  2 lt   2 pt   8 ps    0.30\n"
              "plot \\\n" +
                  data + " u   1:(   1.00000*column(  2)+   0.000) notitle w lines ls   1, \\\n" + data +
                  " u   1:(   1.00000*column(  4)+   1.000) notitle w lines ls   2\n");

    // gnuplot's first two line colours: block 2, lifted by the spacing, lies
    // above block 1; each is one horizontal line.
    const png_picture png = read_png((dir / "plot.png").string());
    const auto [row1, n1] = rows_of(png, {148, 0, 211});
    const auto [row2, n2] = rows_of(png, {0, 158, 115});
    EXPECT_GT(n1, 300);
    EXPECT_GT(n2, 300);
    EXPECT_GT(row1, row2 + 100);

    // The choices were kept: the next run plots straight away.
    const std::string kept = read_file(dir / "plot_defaults.txt");
    EXPECT_NE(kept.find(param_line("f", "run", "File name to plot")), std::string::npos) << kept;
    EXPECT_NE(kept.find(param_line("b", "1 2", "Block numbers to plot (e.g. 1 2 - 5 9 - 6)")), std::string::npos);
    EXPECT_EQ(lines_of(kept).back(), "q");
    gnu.forget();
    const auto again = start_setup(dir, {"plot"}, "p\ne\n");
    ASSERT_EQ(again.status, 0) << again.output;
    gnu.expect_drawn();
    EXPECT_FALSE(again.mentions("Specify which ones to plot"));
}

TEST(GnuplotFrontEnd, HostileTextsRunNothing) {
    temp_folder dir;
    const gnuplot_host gnu(dir.path());
    std::vector<setting> type = partials_type;
    type[9] = {"title", "x'; system('touch pwned1'); '"};
    type[10] = {"xlabel", "`touch pwned2`"};
    type[11] = {"ylabel", "\"; system(\"touch pwned3\"); \""};
    write_file(dir / "plot_defaults.txt", plot_types({type}, {{"f", "it's"}, {"b", "1 2"}}));
    // Block titles are single words: a tab stands for the blank.
    write_file(dir / "it's.PARTIALS.g01", column_file("a'.system('touch\tpwned4').' `touch\tpwned5`", {0.5f, 1.0f}));

    const auto r = start_setup(dir, {"plot"}, "p 1\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    gnu.expect_drawn();
    EXPECT_TRUE(std::filesystem::exists(dir / "plot01it's.gnu"));
    for (const char* f : {"pwned1", "pwned2", "pwned3", "pwned4", "pwned5"})
        EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
}

TEST(GnuplotFrontEnd, ScriptsStayInTheInputFolderAndGnuplotNeedsAWrittenScript) {
    temp_folder dir;
    const gnuplot_host gnu(dir.path());
    const auto folder = dir / "runs.v2";
    std::filesystem::create_directory(folder);
    write_file(folder / "plot_defaults.txt", plot_types({partials_type}, {{"f", "run"}, {"b", "2"}}));
    write_file(folder / "run.PARTIALS.g01", column_file("O-O O-H", {1.0f, 0.5f}));
    auto start = [&] {
        return run_program(program_path("setup"), {folder.string() + "/", "setup", "plot"}, "p 1\nq\n",
                           dir.path());
    };

    const auto r = start();
    ASSERT_EQ(r.status, 0) << r.output;
    gnu.expect_drawn();
    EXPECT_TRUE(std::filesystem::exists(folder / "plot01run.gnu"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind("plot01", 0), 0u) << entry.path();

    // A script that cannot be written: nothing is started.
    gnu.forget();
    std::filesystem::remove(folder / "plot01run.gnu");
    std::filesystem::create_directory(folder / "plot01run.gnu");
    // The plot is not made: the run ends with an error status, naming it again.
    const auto blocked = start();
    ASSERT_EQ(blocked.status, 1) << blocked.output;
    const std::string named = "\nGNUplot> Could not write the script " + (folder / "plot01run.gnu").string() +
                              ": Is a directory - gnuplot is not started\n";
    EXPECT_EQ(count_of(blocked.output, named), 2) << blocked.output;
    EXPECT_TRUE(blocked.output.ends_with(named)) << blocked.output;
    EXPECT_FALSE(gnu.ran());
}

// A gnuplot command that ends with a failure status or by a signal is named
// with its return code (128 + the signal's number), and the run ends with an
// error status naming it again, unless a later run of the same plot
// succeeded; the same in a setup started with SIGCHLD ignored, as a launcher
// or daemon may start it.
TEST(GnuplotFrontEnd, AGnuplotThatFailsIsNamedWithItsReturnCode) {
    struct case_ {
        std::string name;
        std::string script;  // the command's shell script (empty: the plain command false)
        std::size_t limit;   // a file-size limit in bytes (0: none)
        std::string answers;
        int rc;
        bool fails;          // the last run failed
        bool child_signal_ignored = false;
    };
    const std::string fails_then_succeeds = "#!/bin/sh\n[ -e ran ] && exit 0\ntouch ran\nexit 3\n";
    const std::vector<case_> cases = {
        {"a failure status", "", 0, "p 1\nq\n", 1, true},
        {"ended by a signal", "#!/bin/sh\nkill -TERM $$\n", 0, "p 1\nq\n", 143, true},
        // Real gnuplot drawing a PNG larger than the limit allows.
        {"cut short by the size limit",
         "#!/bin/sh\nexec gnuplot -e \"set terminal png size 640,480; set output 'plot.png'\" \"$@\" </dev/null\n",
         2048, "p 1\nq\n", 128 + SIGXFSZ, true},
        {"a later run succeeds", fails_then_succeeds, 0, "p 1\np 1\nq\n", 3, false},
        {"a failure status, SIGCHLD ignored", "", 0, "p 1\nq\n", 1, true, true},
        {"a later run succeeds, SIGCHLD ignored", fails_then_succeeds, 0, "p 1\np 1\nq\n", 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        std::string gnu = "false";
        if (!c.script.empty()) {
            gnu = (dir / "gnu.sh").string();
            write_file(gnu, c.script);
            std::filesystem::permissions(gnu, std::filesystem::perms::owner_all);
        }
        std::string host = unix_hostcmds();
        host.replace(host.find("system_gnu           gnuplot"), 28, "system_gnu           " + gnu);
        write_file(dir / "hostcmds.txt", host);
        write_file(dir / "plot_defaults.txt", plot_types({partials_type}, {{"f", "run"}, {"b", "1 2"}}));
        write_file(dir / "run.PARTIALS.g01", column_file("O-O O-H", {1.0f, 0.5f}));

        const auto r = run_program_limited(c.limit, program_path("setup"), {dir.with_separator(), "setup", "plot"},
                                           c.answers, dir.path(),
                                           c.child_signal_ignored ? child_signal_ignored() : run_settings{});
        EXPECT_EQ(r.status, c.fails ? 1 : 0) << r.output;
        const std::string named = "\nGNUplot> The command " + gnu + " \"" + (dir / "plot01run.gnu").string() +
                                  "\" - ended with return code " + std::to_string(c.rc) + ": no complete plot\n";
        EXPECT_EQ(count_of(r.output, named), c.fails ? 2 : 1) << r.output;
        EXPECT_EQ(r.output.ends_with(named), c.fails) << r.output;
        if (c.limit > 0) {
            EXPECT_EQ(std::filesystem::file_size(dir / "plot.png"), c.limit);
        }
    }
}

TEST(GnuplotFrontEnd, BlockStepsBelowOneAndHugeSelectionsEndAtOnce) {
    temp_folder dir;
    const gnuplot_host gnu(dir.path());
    std::vector<float> wide(75, 0.25f);  // 151 columns: 150 blocks of one column
    write_file(dir / "wide.dat", column_file("", wide, 5));
    write_file(dir / "plot_defaults.txt",
               plot_types({{{"ext", ".dat"}, {"bspace", "0"}},
                           {{"ext", ".dat"}, {"boffset", "0 2"}},
                           {{"ext", ".dat"}, {"bspace", "1"}, {"ymax", "0.5"}, {"ydel", "0.01"}}}));

    const auto r = start_setup(dir, {"plot"}, "p 1\nf wide\nn\npt 2\nf wide\nn\npt 3\nf wide\nb 1 - 2000000000\n"
                                              "b 1 - 100 1 - 100\np 3\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.count("setup_plot_filenames> Block offset and spacing not defined correctly"), 3) << r.output;
    EXPECT_TRUE(r.has("GNUplot> Block numbers need be defined before data can be plot."));
    EXPECT_TRUE(r.has("find_ncolumn> The file has 150 blocks; only the first 100 can be plotted")) << r.output;
    EXPECT_TRUE(r.has("setup_blocknumbers> Number of plotting columns:   100"));
    EXPECT_TRUE(r.has("setup_blocknumbers> Only the first 100 blocks selected will be plotted"));
    gnu.expect_drawn();
    const auto script = lines_of(read_file(dir / "plot03wide.gnu"));
    EXPECT_EQ(std::count_if(script.begin(), script.end(), [](const std::string& l) { return l.rfind("set label", 0) == 0; }),
              100);
    EXPECT_EQ(script.back(), gnuplot_string(dir.with_separator() + "wide.dat") +
                                 " u   1:(   1.00000*column(101)+   0.990) notitle w lines ls 100");
}

TEST(GnuplotFrontEnd, LogScalesHistogramsAndASecondFile) {
    temp_folder dir;
    const gnuplot_host gnu(dir.path());
    // The header names every column after r, so each block takes the title
    // of its first column.
    write_file(dir / "fit.PARTIALS.g01", column_file("O-O dO-O O-H dO-H", {1.5f, 0.5f}));
    write_file(dir / "fit.PARTIALS.f01", column_file("", {1.4f, 0.3f}));
    write_file(dir / "plot_defaults.txt",
               plot_types({{{"ext", ".PARTIALS.g01 .PARTIALS.f01"}, {"boffset", "2 2"}, {"logy", "yes"},
                            {"xmax", "10"}, {"histogram", "yes"}, {"yfact", "2 0.5"}, {"ymax", "4"}}}));

    const auto r = start_setup(dir, {"plot"}, "pt 1\nf fit\nb 2 1\np 1\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    gnu.expect_drawn();
    const auto script = lines_of(read_file(dir / "plot01fit.gnu"));
    ASSERT_EQ(script.size(), 17u) << read_file(dir / "plot01fit.gnu");
    EXPECT_EQ(script[5], "set yrange [ 0.100E-11: 0.500E+01]");
    EXPECT_EQ(script[7], "set logscale y");
    EXPECT_EQ(script[8], "set label   1 'O-H                          ' at  0.750E+01, 0.250E+00");
    EXPECT_EQ(script[10], "set label   2 'O-O                          ' at  0.750E+01, 0.125E+01");
    const std::string g = gnuplot_string(dir.with_separator() + "fit.PARTIALS.g01");
    const std::string f = gnuplot_string(dir.with_separator() + "fit.PARTIALS.f01");
    EXPECT_EQ(script[13], g + " u   1:(   2.00000*column(  4)+   0.000) notitle w histeps ls   1, \\");
    EXPECT_EQ(script[14], f + " u   1:(abs(column(  4))>=1.0e-5?   0.50000*column(  4)+   0.000:1/0) notitle w p ls   1, \\");
    EXPECT_EQ(script[16], f + " u   1:(abs(column(  2))>=1.0e-5?   0.50000*column(  2)+   1.000:1/0) notitle w p ls   2");
}

TEST(GnuplotFrontEnd, NumbersTooWideForTheirFieldsAreWrittenInFull) {
    temp_folder dir;
    const gnuplot_host gnu(dir.path());
    write_file(dir / "big.dat", column_file("a b", {1.0f, 2.0f}));
    write_file(dir / "plot_defaults.txt",
               plot_types({{{"ext", ".dat"}, {"ydel", "100000"}, {"yfact", "123456"}, {"ymax", "300000"}}},
                          {{"f", "big"}, {"b", "1 2"}}));
    const auto r = start_setup(dir, {"plot"}, "p 1\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    gnu.expect_drawn();
    const auto script = lines_of(read_file(dir / "plot01big.gnu"));
    ASSERT_EQ(script.size(), 15u);
    const std::string data = gnuplot_string(dir.with_separator() + "big.dat");
    EXPECT_EQ(script[13], data + " u   1:(123456.0*column(  2)+   0.000) notitle w lines ls   1, \\");
    EXPECT_EQ(script[14], data + " u   1:(123456.0*column(  4)+100000.0) notitle w lines ls   2");
}

// Settings at the ends of their ranges: sums of large values stay finite in
// the script, and the columns of huge offsets and spacings are worked out
// without overflow.
TEST(GnuplotFrontEnd, SettingsAtTheEndsOfTheirRangesGiveScriptsWithoutInfinities) {
    temp_folder dir;
    const gnuplot_host gnu(dir.path());
    write_file(dir / "run.dat", column_file("a b c", {1.0f, 2.0f, 3.0f}));
    write_file(dir / "plot_defaults.txt",
               plot_types({{{"ext", ".dat"}, {"ymax", "3e38"}, {"ydel", "3e38"}, {"xmin", "-3e38"}, {"xmax", "3e38"}},
                           {{"ext", ".dat"}, {"bspace", "2147483647"}, {"xcolumn", "-2147483648"}}},
                          {{"f", "run"}, {"b", "1 - 3"}}));

    const auto wide = start_setup(dir, {"plot"}, "p 1\nq\n");
    ASSERT_EQ(wide.status, 0) << wide.output;
    gnu.expect_drawn();
    const std::string data = gnuplot_string(dir.with_separator() + "run.dat");
    auto script = lines_of(read_file(dir / "plot01run.gnu"));
    ASSERT_EQ(script.size(), 18u);
    EXPECT_EQ(script[4], "set xrange [-0.300E+39: 0.300E+39]");
    EXPECT_EQ(script[5], "set yrange [ 0.000E+00: 0.900E+39]");
    EXPECT_EQ(script[12], "set label   3 'c                            ' at  0.150E+39, 0.600E+39");
    // 2 x 3e38 in single precision, as numpy gives it.
    EXPECT_EQ(script[17], data + " u   1:(   1.00000*column(  6)+6.0000000109955115E+38) notitle w lines ls   3");

    // One block: the next would start 2^31 - 1 columns further on.  The
    // header's titles are taken from the x column's place on.
    const auto spaced = start_setup(dir, {"plot"}, "p 2\nq\n");
    ASSERT_EQ(spaced.status, 0) << spaced.output;
    EXPECT_TRUE(spaced.has("setup_blocknumbers> Number of plotting columns:     1")) << spaced.output;
    script = lines_of(read_file(dir / "plot02run.gnu"));
    ASSERT_EQ(script.size(), 12u);
    EXPECT_EQ(script[8], "set label   1 ' Block 1                     ' at  0.750E+00, 0.250E+00");
    EXPECT_EQ(script[11], data + " u -2147483648:(   1.00000*column(  2)+   0.000) notitle w lines ls   1");
}

}  // namespace
}  // namespace suite::testing
