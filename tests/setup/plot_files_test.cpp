// Plot-parameter files and the plot editor, run as a user runs setup on the
// classes plot2d and plot3d: typed answers, the files written, and those
// files read back by setup and by the question sequences of the plotting
// programs (replayed by gfortran with the same reads).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/setup/plot_support.h"

namespace suite::testing {
namespace {

// The answers a plotting program took from a plot file, as the gfortran
// replay of its questions printed them: numbers per question, or a text.
struct program_answers {
    // Name and numbers in printed order; a list, since a name such as circle may occur more than
    // once.
    std::vector<std::pair<std::string, std::vector<float>>> numbers;
    // Answers printed as name|text|, keyed by name.
    std::map<std::string, std::string> texts;
    // The whole replay output, shown when a comparison fails.
    std::string output;

    // Counts occurrence down on each match, so of("circle", 2) passes the first circle line and
    // returns the second; an absent name gives an empty vector.
    std::vector<float> of(const std::string& name, int occurrence = 1) const {
        for (const auto& [n, v] : numbers) {
            if (n == name && --occurrence == 0) return v;
        }
        return {};
    }
};

// Compiles the replay `source` (in tests/setup/data) in `dir` and runs it
// on the plot file `file` (typed at the terminal, as the programs ask).
inline program_answers replay_questions(const temp_folder& dir, const std::string& source, const std::string& file) {
    program_answers a;
    const std::string src = std::string(SUITE_SOURCE_DIR) + "/tests/setup/data/" + source;
    // The replay is compiled with gfortran into dir, then run there with the plot file name as its
    // only typed line, the way the plotting programs ask.
    const auto built = run_program(GFORTRAN, {"-o", "replay", src}, "", dir.path());
    EXPECT_EQ(built.status, 0) << built.output;
    const auto r = run_program((dir / "replay").string(), {}, file + "\n", dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    a.output = r.output;
    for (const auto& line : lines_of(r.output)) {
        // A line with a bar holds a text between the first and last bar: "plottitle|Water pair
        // map|" gives texts["plottitle"] = "Water pair map".
        if (const auto bar = line.find('|'); bar != std::string::npos) {
            a.texts[line.substr(0, bar)] = line.substr(bar + 1, line.rfind('|') - bar - 1);
            continue;
        }
        // Any other line is a name followed by numbers, read up to the first word that is not a
        // number; a line with no first word is passed over.
        free_reader rd(line);
        std::string name;
        if (!rd.read(name)) continue;
        std::vector<float> v;
        float x = 0;
        while (rd.read(x)) v.push_back(x);
        a.numbers.emplace_back(name, v);
    }
    return a;
}

// The numbers of a value as the editor holds it.
inline std::vector<float> numbers_of(const std::string& value) {
    // Reads floats up to the first word that is not a number, as the replay lines are read, so
    // both sides compare as float vectors.
    std::vector<float> v;
    free_reader rd(value);
    float x = 0;
    while (rd.read(x)) v.push_back(x);
    return v;
}

// The value, 15 blanks, then the description cut or padded to exactly 80 characters.
std::string described(std::string value, const std::string& description) {
    std::string d = description;
    d.resize(80, ' ');
    return value + std::string(15, ' ') + d;
}

// Checks every answer a plotting program took against the value the editor
// was given, and that the last line read is the one before extcoeff.
void expect_answers(const program_answers& got, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
        // Text answers are compared as strings; every other value by its numbers.
        if (got.texts.count(name)) {
            EXPECT_EQ(got.texts.at(name), value) << name;
            continue;
        }
        // The occurrence counts earlier entries of the same name, stopping at this very entry by
        // comparing addresses: the second circle entry gets occurrence 2.
        int occurrence = 1;
        for (const auto& [n, v] : values) {
            if (&n == &name) break;
            if (n == name) ++occurrence;
        }
        EXPECT_EQ(got.of(name, occurrence), numbers_of(value)) << name << " #" << occurrence << "\n" << got.output;
    }
    // The replay reports the line it left unread; it must be the extcoeff value, so the program's
    // reads ended exactly before it.
    EXPECT_EQ(got.texts.at("unread"), ".YLMFIT.h01");
}

// ------------------------------------------------------------- tables

TEST(PlotTables, FreshTablesListEveryParameterAndOneRow) {
    struct table_case {
        const char* cls;
        int parameters;
        const char* last;
        int lines_saved;
    };
    // plot2d has 29 parameters and saves 28 lines, plot3d 34 and 32; a fresh table has one circle
    // or sphere row.
    for (const auto& c : {table_case{"plot2d", 29, "  29 extcoeff    .YLMFIT.h01", 28},
                          table_case{"plot3d", 34, "  34 extcoeff    .YLMFIT.h01", 32}}) {
        temp_folder dir;
        const auto r = start_setup(dir, {c.cls, "fresh"}, "save\nq\n");
        EXPECT_EQ(r.status, 0) << r.output;
        int listed = 0;
        // A listed parameter line has a blank first, a number ending in the fourth column and then
        // a blank, as in "  29 extcoeff".
        for (const auto& l : r.lines) {
            if (l.size() > 5 && l[0] == ' ' && l[4] == ' ' && std::isdigit(static_cast<unsigned char>(l[3]))) ++listed;
        }
        EXPECT_EQ(listed, c.parameters) << c.cls;
        EXPECT_TRUE(r.mentions(std::string(c.last))) << c.cls;
        // One circle or sphere line in the saved file.
        EXPECT_EQ(static_cast<int>(lines_of(read_file(dir / (std::string("fresh.") + c.cls + ".txt"))).size()),
                  c.lines_saved)
            << c.cls;
    }
}

// ------------------------------------------------------------- round trips

TEST(PlotFiles, TwoCirclesGive29LinesThatReadBackAndAnswerTheMapProgram) {
    temp_folder dir;
    // The YLMFIT input gives 12 coefficients and equal lists, so ncoeffs comes out 12 and ident 0
    // without being typed.
    write_file(dir / "run1.YLMFIT.dat", ylmfit_input("run1", "12", "C1 O1", "C1 O1"));
    // Expected answers in file order; circle appears once per row.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"bakcolour", "2"},        {"shcoeffs", "run1.YLMFIT.h01"}, {"ncoeffs", "12"},
        {"ident", "0"},            {"setone", "0"},                 {"nsmoo", "3"},
        {"xdim", "12"},            {"ydim", "8"},                   {"rmin", "1.5"},
        {"ncircles", "2"},         {"circle", "1 2 3 0.5"},         {"circle", "-1 0 2.5 1.25"},
        {"nplotxy", "1 1"},        {"aspect", "0.7"},               {"use_l1_l2", "0 1"},
        {"use_n1_n2", "1 1"},      {"use_m", "1"},                  {"nvary", "3"},
        {"ph_th_ch", "10 20 30 40"}, {"axespar", "1.2 3 2"},        {"plottitle", "Water pair map"},
        {"titlecoord", "0.2 -1 1.5"}, {"colour", "5"},              {"zmin_zmax", "0.5 3"},
        {"contrast", "0.8"},       {"contover", "N"},               {"extraline", "0"},
        {"extratext", "0"}};
    // A circle row is picked by number, then given centre and radius as separate parameters that
    // the file joins on one line, e.g. "1 2 3 0.5"; shcoeffs run1 gains the extension.
    const std::string typed =
        "bakcolour 2\nshcoeffs run1\nsetone 0\nnsmoo 3\nxdim 12\nydim 8\nrmin 1.5\nncircles 2\n"
        "circle 1\nxyzcircle 1 2 3\nradcircle 0.5\ncircle 2\nxyzcircle -1 0 2.5\nradcircle 1.25\n"
        "aspect 0.7\nuse_l1_l2 0 1\nuse_n1_n2 1 1\nuse_m 1\nnvary 3\nph_th_ch 10 20 30 40\n"
        "axespar 1.2 3 2\nplottitle Water pair map\ntitlecoord 0.2 -1 1.5\ncolour 5\nzmin_zmax 0.5 3\n"
        "contrast 0.8\nsave\nq\n";
    const auto r = start_setup(dir, {"plot2d", "run1"}, typed);
    ASSERT_EQ(r.status, 0) << r.output;

    const std::string written = read_file(dir / "run1.plot2d.txt");
    const auto lines = lines_of(written);
    // A fresh file's 28 lines plus one for the second circle.
    ASSERT_EQ(lines.size(), 29u) << written;
    EXPECT_EQ(lines[0], described("2", "Background colour index [1]"));
    EXPECT_EQ(lines[1], "run1.YLMFIT.h01");
    EXPECT_EQ(lines[2], described("12", "no. of YLMFIT coefficients - determined from coefficients file"));
    EXPECT_EQ(lines[3], described("0", "= 0 for identical molecules, else 1 if different"));
    EXPECT_EQ(lines[9], described("2", "Number of circles at centre of plot (max 25)"));
    // Circle lines end in blanks and carry no description.
    EXPECT_EQ(lines[10], "1 2 3 0.5           ");
    EXPECT_EQ(lines[11], "-1 0 2.5 1.25           ");
    EXPECT_EQ(lines[18], "10 20 30 40");
    EXPECT_EQ(lines[20], "Water pair map");
    EXPECT_EQ(lines[25], "N");
    EXPECT_EQ(lines[28], ".YLMFIT.h01");

    // Read back and saved again, the file is the same: every value came back.
    const auto again = start_setup(dir, {"plot2d", "run1.plot2d.txt"}, "save\ny\nq\n");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(read_file(dir / "run1.plot2d.txt"), written);

    // The map program's question sequence reads the file and must get every value that was typed.
    expect_answers(replay_questions(dir, "planemap_answers.f90", "run1.plot2d.txt"), values);
}

TEST(PlotFiles, TwoSpheresReadBackAndAnswerTheIsoSurfacePrograms) {
    temp_folder dir;
    // Different lists for the two molecules give ident 1, with 40 coefficients.
    write_file(dir / "pair.YLMFIT.dat", ylmfit_input("pair", "40", "C1 O1", "N1"));
    const std::vector<std::pair<std::string, std::string>> values = {
        {"shcoeffs", "pair.YLMFIT.h01"}, {"ncoeffs", "40"},          {"ident", "1"},
        {"setone", "1"},                 {"nsmoo", "2"},             {"radmax", "6"},
        {"nplotxy", "2 1"},              {"aspect", "1.4"},          {"rmin_rmax", "2.5 6"},
        {"surfra", "-0.5"},              {"use_l1_l2", "1 0"},       {"use_n1_n2", "0 1"},
        {"use_m", "0"},                  {"nvary", "2"},             {"ph_th_ch", "5 15 25"},
        {"nsphere", "2"},                {"sphere", "0.8 1 90 0 1 0 0"}, {"sphere", "0.4 2 45 180 0 0.5 1"},
        {"axespar", "1.5 2 1"},          {"plottitle", "Pair surface"}, {"titlecoord", "0.1 -1.3 2"},
        {"rgbbak", "0.8 0.8 1.0"},       {"ishade", "3"},            {"rgbobj", "1 1 0"},
        {"lightcoord", "1 2 3"},         {"fadefc", "0.5"},          {"itrans", "2"},
        {"appearance", "1.0 0.5 1.0 1.0"}, {"rotelev", "20 -30"},    {"extraline", "0"},
        {"extratext", "0"}};
    // A sphere row joins radsphere, rthetaphi and rgbsph into one line, e.g. "0.8 1 90 0 1 0 0".
    const std::string typed =
        "shcoeffs pair\nnsmoo 2\nradmax 6\nnplotxy 2 1\naspect 1.4\nrmin_rmax 2.5 6\nsurfra -0.5\n"
        "use_n1_n2 0 1\nnvary 2\nph_th_ch 5 15 25\nnsphere 2\nsphere 1\nradsphere 0.8\nrthetaphi 1 90 0\n"
        "rgbsph 1 0 0\nsphere 2\nradsphere 0.4\nrthetaphi 2 45 180\nrgbsph 0 0.5 1\nplottitle Pair surface\n"
        "ishade 3\nlightcoord 1 2 3\nfadefc 0.5\nitrans 2\nappearance 1.0 0.5 1.0 1.0\nrotelev 20 -30\n"
        "save\nq\n";
    const auto r = start_setup(dir, {"plot3d", "pair"}, typed);
    ASSERT_EQ(r.status, 0) << r.output;

    const std::string written = read_file(dir / "pair.plot3d.txt");
    const auto lines = lines_of(written);
    // A fresh plot3d file's 32 lines plus one for the second sphere.
    ASSERT_EQ(lines.size(), 33u) << written;
    EXPECT_EQ(lines[0], "pair.YLMFIT.h01");
    EXPECT_EQ(lines[15], described("2", "number of spheres at centre of plot (max 25)"));
    EXPECT_EQ(lines[16], "0.8 1 90 0 1 0 0           sphere radius, (r,theta,phi), (r,g,b colour indices)");
    EXPECT_EQ(lines[17], "0.4 2 45 180 0 0.5 1           sphere radius, (r,theta,phi), (r,g,b colour indices)");
    EXPECT_EQ(lines[21], "") << "the blank line before the scene questions";
    EXPECT_EQ(lines[32], ".YLMFIT.h01");

    // Opened by run name here, where the plot2d test used the file name.
    const auto again = start_setup(dir, {"plot3d", "pair"}, "save\ny\nq\n");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(read_file(dir / "pair.plot3d.txt"), written);

    // The iso-surface question sequence is replayed on the same file.
    expect_answers(replay_questions(dir, "orbsurf_answers.f90", "pair.plot3d.txt"), values);
}

TEST(PlotFiles, BothSavePathsWriteThePlotFileLayout) {
    temp_folder dir;
    // "save" then "q"; "e" then Enter at the closing question.
    start_setup(dir, {"plot2d", "saved"}, "nsmoo 6\nsave\nq\n");
    // This session leaves with e and saves by Enter at the closing question.
    const auto r = start_setup(dir, {"plot2d", "closed"}, "nsmoo 6\ne\n\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.mentions("Type <CR> to save, or q to exit without saving: "));
    const std::string closed = read_file(dir / "closed.plot2d.txt");
    // Both ways of saving write the same bytes.
    EXPECT_EQ(closed, read_file(dir / "saved.plot2d.txt"));
    const auto lines = lines_of(closed);
    ASSERT_EQ(lines.size(), 28u);
    // Only nsmoo at lines[5] differs from a fresh file.
    EXPECT_EQ(lines[0], described("1", "Background colour index [1]"));
    EXPECT_EQ(lines[5], described("6", "number of smoothings on coefficients"));
    EXPECT_EQ(lines.back(), ".YLMFIT.h01");
}

// ------------------------------------------------------------- row counts

TEST(PlotFiles, BadRowCountsInAFileAreRefusedAndTheRestKeepsItsDefaults) {
    struct count_case {
        const char* count;
        const char* message;
    };
    for (const auto& c : {count_case{"1000", "setup plot2d> ERROR - tried to generate too many symbol values"},
                          count_case{"-3", "setup plot2d> ERROR - the number of rows cannot be negative"},
                          count_case{"two", "setup plot2d> Value two is not an integer - try again!"}}) {
        temp_folder dir;
        std::string file = "4\n<undefined>\n12\n1\n1\n4\n10\n10\n2.0\n" + std::string(c.count) + "\n";
        for (int k = 0; k < 30; ++k) file += "9 9 9 9\n";
        write_file(dir / "bad.plot2d.txt", file);
        // Each count fails its own check: too many values, a negative, or not an integer.
        const auto r = start_setup(dir, {"plot2d", "bad"}, "save\ny\nq\n");
        ASSERT_EQ(r.status, 0) << c.count << "\n" << r.output;
        EXPECT_TRUE(r.has(c.message)) << c.count << "\n" << r.output;
        EXPECT_TRUE(r.has("setup plot2d> Count on line 10 refused - the rest of the file is not read and keeps its "
                          "default values"))
            << c.count;
        const auto lines = lines_of(read_file(dir / "bad.plot2d.txt"));
        // The file is saved as a fresh one with one default circle, except that the header values
        // read before the count, such as background colour 4, stay.
        ASSERT_EQ(lines.size(), 28u) << c.count;
        EXPECT_EQ(lines[0], described("4", "Background colour index [1]")) << c.count << ": header kept";
        EXPECT_EQ(lines[9], described("1", "Number of circles at centre of plot (max 25)")) << c.count;
        EXPECT_EQ(lines[10], "0.0 0 0 1.0           ") << c.count;
        EXPECT_EQ(lines[11], described("1 1", "no. of plots along x- and y-axis [set at 1 1]")) << c.count;
    }
}

TEST(PlotFiles, ZeroCirclesLeaveNoCircleLineAndTheEditorPassesTheRowsOver) {
    temp_folder dir;
    write_file(dir / "w.YLMFIT.dat", ylmfit_input("w", "12", "C1", "C1"));
    // With no circle a circle parameter shows the count instead; Enter from
    // the count goes on to nplotxy, and back from there to the count.
    const auto r =
        start_setup(dir, {"plot2d", "none"}, "shcoeffs w\nncircles 0\nxyzcircle 1 2 3\n\nu\nsave\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // The count prompt stands in for xyzcircle, no xyzcircle prompt ever shows, and nplotxy is
    // reached once, by Enter from the count.
    EXPECT_EQ(r.count("ncircles: 0 ? "), 4) << r.output;
    EXPECT_EQ(r.count("nplotxy: 1 1 ? "), 1);
    EXPECT_FALSE(r.mentions("xyzcircle: "));
    const std::string written = read_file(dir / "none.plot2d.txt");
    const auto lines = lines_of(written);
    // A fresh file's 28 lines less its one circle line.
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[9], described("0", "Number of circles at centre of plot (max 25)"));
    EXPECT_EQ(lines[10], described("1 1", "no. of plots along x- and y-axis [set at 1 1]"));

    // Read back, and a circle added again starts from the defaults.
    const auto back = start_setup(dir, {"plot2d", "none"}, "save\ny\nncircles 1\nd\nq\n");
    ASSERT_EQ(back.status, 0) << back.output;
    EXPECT_EQ(read_file(dir / "none.plot2d.txt"), written);
    EXPECT_TRUE(back.has("xyzcircle: 0.0 0 0 ? ")) << back.output;
}

TEST(PlotFiles, TheCountLineTellsHowManyCircleLinesFollow) {
    temp_folder dir;
    write_file(dir / "w.YLMFIT.dat", ylmfit_input("w", "12", "C1", "C1"));
    // Undoing a count, or "default", puts back the count's text but keeps the
    // rows; the file still tells the rows it holds.
    const auto r = start_setup(dir, {"plot2d", "count"}, "ncircles 3\nn\ndefault\nshcoeffs w\nsave\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("ncircles: 1 ? ")) << r.output;
    const std::string written = read_file(dir / "count.plot2d.txt");
    const auto lines = lines_of(written);
    // 27 lines without circles plus the three rows; the count line says 3 to match the rows
    // written, not the 1 shown.
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[9], described("3", "Number of circles at centre of plot (max 25)"));
    for (int c = 10; c < 13; ++c) EXPECT_EQ(lines[static_cast<std::size_t>(c)], "0.0 0 0 1.0           ");
    // Read back, the count of 3 and its three rows are saved unchanged.
    start_setup(dir, {"plot2d", "count"}, "save\ny\nq\n");
    EXPECT_EQ(read_file(dir / "count.plot2d.txt"), written);
}

// ------------------------------------------------------------- value checks

TEST(PlotEditor, ValuesThePlottingProgramsWouldMisreadAreRefused) {
    struct refusal {
        const char* cls;
        const char* typed;
        const char* message;
    };
    const std::vector<refusal> cases = {
        {"plot2d", "setone 2", "setup plot2d> setone must be 0 or 1!"},
        {"plot2d", "nplotxy 2 2", "setup plot2d> Cannot change this value!"},
        {"plot2d", "contover Y", "setup plot2d> Cannot change this value!"},
        {"plot2d", "extraline 1", "setup plot2d> Cannot change this value!"},
        {"plot2d", "use_l1_l2 1", "setup plot2d> use_l1_l2 needs at least 2 numbers - try again!"},
        {"plot2d", "ph_th_ch 0 0 0", "setup plot2d> ph_th_ch needs at least 4 numbers - try again!"},
        {"plot2d", "ph_th_ch 0 0 0 x", "setup plot2d> Value x is not a real number - try again!"},
        {"plot2d", "xyzcircle 1 2", "setup plot2d> xyzcircle needs exactly 3 numbers - try again!"},
        {"plot2d", "xyzcircle 1 2 3 4", "setup plot2d> xyzcircle needs exactly 3 numbers - try again!"},
        {"plot2d", "axespar 1.5 2.5 1", "setup plot2d> Value 2.5 is not an integer - try again!"},
        {"plot2d", "colour 9", "setup plot2d> colour must be between 2 and 8!"},
        {"plot2d", "zmin_zmax 2 2", "setup plot2d> zmin and zmax must differ!"},
        {"plot2d", "ncircles 600", "setup plot2d> ERROR - tried to generate too many symbol values"},
        {"plot3d", "nvary 4", "setup plot3d> nvary must be 1, 2 or 3!"},
        {"plot3d", "nvary 0", "setup plot3d> nvary must be 1, 2 or 3!"},
        {"plot3d", "rgbsph 1 1", "setup plot3d> rgbsph needs exactly 3 numbers - try again!"},
        {"plot3d", "rotelev 15.5 30", "setup plot3d> Value 15.5 is not an integer - try again!"},
        {"plot3d", "blank x", "setup plot3d> Cannot change this value!"},
        {"plot3d", "ncoeffs 5", "setup plot3d> Cannot change this value!"},
        {"plot3d", "nsphere -1", "setup plot3d> ERROR - the number of rows cannot be negative"},
    };
    // All refused values of a class are typed in one session, then the accepted ones.
    for (const char* cls : {"plot2d", "plot3d"}) {
        temp_folder dir;
        std::string typed;
        for (const auto& c : cases) {
            if (std::string(c.cls) == cls) typed += std::string(c.typed) + "\n";
        }
        // Accepted: setone 0, nplotxy in plot3d, 30 circles, colour 2.
        typed += std::string(cls) == std::string("plot2d") ? "setone 0\nncircles 30\ncolour 2\n" : "nplotxy 2 2\n";
        const auto r = start_setup(dir, {cls, "checked"}, typed + "save\nq\n");
        ASSERT_EQ(r.status, 0) << r.output;
        for (const auto& c : cases) {
            if (std::string(c.cls) == cls) {
                EXPECT_TRUE(r.has(c.message)) << c.typed << "\n" << r.output;
            }
        }
        const std::string fresh_name = std::string("fresh.") + cls + ".txt";
        // A fresh file of the same class is the baseline.
        start_setup(dir, {cls, "fresh"}, "save\nq\n");
        auto checked = lines_of(read_file(dir / (std::string("checked.") + cls + ".txt")));
        auto fresh = lines_of(read_file(dir / fresh_name));
        if (std::string(cls) == "plot2d") {
            // Only the accepted changes differ from the defaults.
            ASSERT_EQ(checked.size(), fresh.size() + 29u);
            EXPECT_EQ(checked[4], described("0", "0 sets first coefficient to zero - normally 1"));
            EXPECT_EQ(checked[9], described("30", "Number of circles at centre of plot (max 25)"));
            // colour sits 10 lines after the last circle: lines[10 + 30 + 10], that is lines[50].
            EXPECT_EQ(checked[10 + 30 + 10], described("2", "Colour scale [2 - 8]"));
            // Removing the 29 added circle lines (indexes 11 to 39) moves colour to 50 - 29 = 21,
            // so the three changed lines are set from the fresh file and nothing else may differ.
            checked.erase(checked.begin() + 11, checked.begin() + 40);
            checked[4] = fresh[4];
            checked[9] = fresh[9];
            checked[21] = fresh[21];
        } else {
            EXPECT_EQ(checked[6], described("2 2", "no. of plots along x- and y-axis [set at 1 1]"));
            checked[6] = fresh[6];
        }
        EXPECT_EQ(checked, fresh) << cls;
    }
}

TEST(PlotEditor, VariedAngleSetsTheFixedAnglesHelpAndResetsThem) {
    temp_folder dir;
    // nvary is set to 3 twice, with different angles typed before each.
    const auto r = start_setup(dir, {"plot2d", "vary"}, "ph_th_ch 1 2 3 4\nnvary 3\nd\nph_th_ch 5 6 7 8\nnvary 3\nd\nsave\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // With nvary 3 the help lists the four fixed angles thetal, phil, thetam and chim.
    EXPECT_TRUE(r.has("setup plot2d> ph_th_ch - thetal, phil, thetam, chim (degrees - separated by spaces)  "));
    // The first change resets the angles; setting the same number again
    // changes nothing.
    EXPECT_EQ(r.count("ph_th_ch: 0 0 0 0 ? "), 1) << r.output;
    // The second nvary 3 changed nothing, so the angles typed last stay.
    EXPECT_EQ(lines_of(read_file(dir / "vary.plot2d.txt"))[17], "5 6 7 8");

    // A varied angle that no longer reads as a number (a damaged file) does
    // not block a new one.
    std::string damaged = read_file(dir / "vary.plot2d.txt");
    auto lines = lines_of(damaged);
    // lines[16] holds nvary; "x" replaces it.
    lines[16] = "x";
    damaged.clear();
    for (const auto& l : lines) damaged += l + "\n";
    write_file(dir / "vary.plot2d.txt", damaged);
    // nvary 2 is still taken, the help names phim in place of phil, and the angles go back to
    // zeros.
    const auto fixed = start_setup(dir, {"plot2d", "vary"}, "nvary 2\nd\nsave\ny\nq\n");
    ASSERT_EQ(fixed.status, 0) << fixed.output;
    EXPECT_TRUE(fixed.has("setup plot2d> ph_th_ch - thetal, phim, thetam, chim (degrees - separated by spaces)  "))
        << fixed.output;
    const auto saved = lines_of(read_file(dir / "vary.plot2d.txt"));
    EXPECT_EQ(saved[16], described("2", "vary thetal (1), phil (2), phim(3), thetam(4), chim(5)"));
    EXPECT_EQ(saved[17], "0 0 0 0");
}

// ------------------------------------------------------------- coefficients

TEST(PlotEditor, CoefficientCountAndIdentityComeFromTheCoefficientProgram) {
    struct coefficient_case {
        const char* what;
        bool input_file;
        const char* centre;
        const char* second;
        const char* ncoeffs;
        const char* ident;
        const char* message;
    };
    // The plot file read first holds ncoeffs 99 and ident 7.
    for (const auto& c : {coefficient_case{"same lists", true, "C1 O1", "C1 O1", "12", "0", nullptr},
                          coefficient_case{"different lists", true, "C1 O1", "C1 O2", "12", "1", nullptr},
                          coefficient_case{"a list missing", true, "C1 O1", "", "107", "1",
                                           "setup plot3d> Problems with file w.YLMFIT.dat"},
                          coefficient_case{"no input file", false, "", "", "107", "7",
                                           "setup plot3d> YLMFIT input file w.YLMFIT.dat does not exist"}}) {
        temp_folder dir;
        // When written, the YLMFIT input gives 12 coefficients and both lists; equal lists give
        // ident 0, different ones 1.
        if (c.input_file) write_file(dir / "w.YLMFIT.dat", ylmfit_input("w", "12", c.centre, c.second));
        // A full first coefficients file sends the count on to the second.
        write_file(dir / "w.YLMFIT.h01", coefficients_file(100));
        // When the count cannot come from the input file it is counted from the coefficients
        // files: the full first file of 100 and the second of 7 give 107.
        write_file(dir / "w.YLMFIT.h02", coefficients_file(7));
        // The plot file read first holds only the coefficients name, ncoeffs and ident.
        write_file(dir / "w.plot3d.txt", "w.YLMFIT.h01\n99\n7\n");
        const auto r = start_setup(dir, {"plot3d", "w"}, "save\ny\nq\n");
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.output;
        if (c.message) {
            EXPECT_TRUE(r.has(c.message)) << c.what << "\n" << r.output;
            // Both failing cases fall back to counting the coefficients files.
            EXPECT_TRUE(r.has("Will try to get number of coefficients directly from coefficients file")) << c.what;
        }
        const auto lines = lines_of(read_file(dir / "w.plot3d.txt"));
        EXPECT_EQ(lines[1], described(c.ncoeffs, "no. of coefficients - determined from coefficients file"))
            << c.what;
        // A missing second list gives ident 1; a missing input file keeps the plot file's 7.
        EXPECT_EQ(lines[2], described(c.ident, "= 0 for identical molecules, else 1 if different")) << c.what;
    }
}

TEST(PlotEditor, CoefficientsFileNamesTakeTheExtensionOrArePicked) {
    temp_folder dir;
    write_file(dir / "a.YLMFIT.dat", ylmfit_input("a", "3", "C1", "C1"));
    write_file(dir / "b.LOBEMAP.h01", coefficients_file(5));
    write_file(dir / "b.LOBEMAP.dat", ylmfit_input("b", "5", "C1", "O1"));
    // A name without a dot gets the extension; "search" offers the files of
    // the extension in use; picking none keeps the name.
    const auto r = start_setup(dir, {"plot2d", "names"},
                               "shcoeffs a\nextcoeff .LOBEMAP.h01\nshcoeffs search\ny\nshcoeffs search\ne\n\n"
                               "save\nq\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("shcoeffs: a.YLMFIT.h01 ? ")) << r.output;
    EXPECT_TRUE(r.mentions("Filename: b.LOBEMAP.h01? (Type y to accept, u to go back, e to exit) "));
    // Picking none keeps the name already chosen.
    EXPECT_TRUE(r.has("setup plot2d> No coefficients file specified! - routine will exit")) << r.output;
    const auto lines = lines_of(read_file(dir / "names.plot2d.txt"));
    EXPECT_EQ(lines[1], "b.LOBEMAP.h01");
    // ncoeffs 5 and ident 1 come from b.LOBEMAP.dat, whose lists C1 and O1 differ.
    EXPECT_EQ(lines[2], described("5", "no. of YLMFIT coefficients - determined from coefficients file"));
    EXPECT_EQ(lines[3], described("1", "= 0 for identical molecules, else 1 if different"));
}

}  // namespace
}  // namespace suite::testing
