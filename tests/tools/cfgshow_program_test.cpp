// cfgshow run as a user runs it: in a folder with hostcmds.txt and a small
// water box, answers piped on standard input.  Each output kind runs end to
// end through the real viewer programs: gnuplot draws the script into a PNG,
// Open Babel reads the .xyz file, ballstick draws the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/plotting/picture_blobs.h"
#include "tests/tools/cfgshow_support.h"

namespace suite::testing {
namespace {

// The answers up to the bond lines for four_waters: all molecules, no
// exclusion, then the two new classes O (radius 0.3, red, point 7, line 1)
// and H (0.2, green, point 6, line 2).
const std::string first_answers = "1\n0\n0.3 1 0 0\n7 1\n0.2 0 1 0\n6 2\n";

class GnuplotOutput : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir / "water.ato", water_ato(four_waters));
        host_setup h;
        h.gnu = gnuplot_to_png(dir.path(), "plot.png");
        write_file(dir / "hostcmds.txt", h.text());
    }
    std::string read(const std::string& name) const { return read_file(dir / name); }
    void expect_gnuplot_drew_without_errors() const {
        EXPECT_EQ(read("gnuplot_status.txt"), "0\n");
        EXPECT_EQ(read("gnuplot_errors.txt"), "");
        const png_picture p = read_png((dir / "plot.png").string());
        EXPECT_EQ(p.width, 640);
        long drawn = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) drawn += is_white(p.at(x, y)) ? 0 : 1;
        EXPECT_GT(drawn, 2000);
    }
    temp_folder dir;
};

TEST_F(GnuplotOutput, WritesTheDataAndTheScriptAndGnuplotDrawsThem) {
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water.ato",
                               "1\n" + first_answers + "O H 0.9 1.1 0.1\n0 0 0 0 0\n1\n60 30\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string d = dir.with_separator();
    // Positions span x -2.8..2.8 and z -3.5..2.0625: limits -4 and 3 at step 1.
    EXPECT_TRUE(contains(r.output, "\ncfgshow> Min and max of plot =  -0.400000E+01  0.300000E+01\n")) << r.output;
    EXPECT_EQ(read("water.gnu"),
              "reset\n\n\nunset title\n"
              "set xlabel 'x [\xC5]'\nset ylabel 'y [\xC5]'\nset zlabel 'z [\xC5]'\n"
              "set ticslevel  0.500000E-01\n"
              "set xrange [-0.435E+01: 0.300E+01]\n"
              "set yrange [-0.435E+01: 0.300E+01]\n"
              "set zrange [-0.400E+01: 0.300E+01]\n"
              "set view  0.600000E+02, 0.300000E+02\n\n"
              "splot \\\n'" +
                  d + "water.splb' u 2:3:4 notitle w l lt 4 lw    0.10000, \\\n'" + d +
                  "water.spl01' u 2:3:4 notitle w p pt     7 ps  0.192857E+01 lt     1, \\\n'" + d +
                  "water.spl02' u 2:3:4 notitle w p pt     6 ps  0.128571E+01 lt     2\n\n\n");
    // O-H is 0.978 A: two bonds per molecule; H-H (1.6 A) has no bond type.
    const std::string splb = read("water.splb");
    EXPECT_TRUE(splb.starts_with("     0  0.000000E+00  0.000000E+00  0.000000E+00\n\n"
                                   "     1  0.200000E+01  0.200000E+01  0.206250E+01\n"
                                   "     2  0.280000E+01  0.200000E+01  0.150000E+01\n\n"))
        << splb;
    EXPECT_EQ(lines_of(splb).size(), 2u + 8u * 3u);
    // The last molecule wraps from z = 7 to z = -3.
    EXPECT_TRUE(contains(splb, "    10 -0.200000E+01 -0.200000E+01 -0.293750E+01\n"
                               "    12 -0.280000E+01 -0.200000E+01 -0.350000E+01\n\n"));
    EXPECT_EQ(read("water.spl01"), "     1  0.200000E+01  0.200000E+01  0.206250E+01\n\n"
                                   "     4 -0.200000E+01  0.200000E+01 -0.193750E+01\n\n"
                                   "     7  0.200000E+01 -0.200000E+01 -0.193750E+01\n\n"
                                   "    10 -0.200000E+01 -0.200000E+01 -0.293750E+01\n\n");
    EXPECT_EQ(lines_of(read("water.spl02")).size(), 16u);
    expect_gnuplot_drew_without_errors();
    // The command is neither printed nor reported.
    EXPECT_FALSE(contains(r.output, "gnuplot_png"));
}

TEST_F(GnuplotOutput, StereoPairsWithoutBondTypes) {
    // "ste" ends the bond lines and asks for two views instead of the
    // rotation; theta is brought into 0..180 and phi into 0..360.
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water",
                               "1\n" + first_answers + "ste 0 0 0 0\n200 -30 10 400\n1\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "cfgshow> Type theta and phi values for each stereo plot: "));
    EXPECT_FALSE(contains(r.output, "rotation about x and y"));
    const std::string gnu = read("water.gnu");
    const auto view = [&](const std::string& origin, const std::string& angles) {
        return "\nset size 0.5,1\nset origin " + origin + ",0\nunset title\n" + "set xlabel 'x [\xC5]'\n" +
               "set ylabel 'y [\xC5]'\nset zlabel 'z [\xC5]'\nset ticslevel  0.500000E-01\n" +
               "set xrange [-0.435E+01: 0.300E+01]\nset yrange [-0.435E+01: 0.300E+01]\n" +
               "set zrange [-0.400E+01: 0.300E+01]\nset view " + angles + "\n\nsplot \\\n'" + dir.with_separator() +
               "water.splb' u 2:3:4 notitle w l lt 4 lw    0.00000, \\\n";
    };
    EXPECT_TRUE(gnu.starts_with("reset\nset size 1,1\nset origin 0,0\nset multiplot\n\n\nset size 0.5,1\n")) << gnu;
    EXPECT_TRUE(contains(gnu, view("   0.00000", " 0.200000E+02, 0.330000E+03"))) << gnu;
    EXPECT_TRUE(contains(gnu, view("   0.50000", " 0.100000E+02, 0.400000E+02"))) << gnu;
    EXPECT_EQ(gnu.substr(gnu.size() - 19), "\n\n\nunset multiplot\n");
    // No bond types: the bond file holds only its dummy point.
    EXPECT_EQ(read("water.splb"), "     0  0.000000E+00  0.000000E+00  0.000000E+00\n\n");
    EXPECT_EQ(read("gnubonds.txt"),
              "    0.20000    0.20000    0.20000    0.10000    0.10000    0.10000    0.05000\n");
    expect_gnuplot_drew_without_errors();
}

TEST_F(GnuplotOutput, HugeStereoAnglesAreBroughtIntoRangeByWholeTurns) {
    // Subtracting 180 no longer changes a float of 1e10: the reduction is a
    // remainder.  As floats 1e10, 1e30 and 7e9 are whole numbers whose
    // remainders by 180 and 360 are 100, 120 and 160; -1e10 gives -100 + 180.
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water",
                               "1\n" + first_answers + "ste 0 0 0 0\n1e10 1e30 -1e10 7e9\n1\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string gnu = read("water.gnu");
    EXPECT_TRUE(contains(gnu, "\nset view  0.100000E+03, 0.120000E+03\n")) << gnu;
    EXPECT_TRUE(contains(gnu, "\nset view  0.800000E+02, 0.160000E+03\n")) << gnu;
    expect_gnuplot_drew_without_errors();
}

// ballstick through the command cfgshow builds: the binaries folder is the
// build's, the device a PNG file in the input folder.
class BallstickOutput : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir / "water.ato", water_ato(four_waters));
        host_setup h;
        h.binaries = std::filesystem::path(program_path("ballstick")).parent_path().string();
        write_file(dir / "hostcmds.txt", h.text());
    }
    temp_folder dir;
};

bool near_point(const blob& b, double col, double row) {
    return b.xmin - 1 <= col && col <= b.xmax + 1 && b.ymin - 1 <= row && row <= b.ymax + 1;
}

TEST_F(BallstickOutput, EveryAtomIsADiscWhereItsPlotPositionProjects) {
    const auto r =
        run_cfgshow(dir.path(), dir.with_separator(), "water", "2\n" + first_answers + "0 0 0 0 0\n1\n0 0\nn\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string bin = std::filesystem::path(program_path("ballstick")).parent_path().string();
    EXPECT_TRUE(contains(r.output, "cfgshow> Draw sides of box? (y or n):  cd \"" + dir.with_separator() + "\" && " +
                                       bin + "/ballstick < plot.txt\n"))
        << r.output;
    EXPECT_TRUE(contains(r.output, " Number of atoms in file =    12\n Size of plot:    8.00000\n")) << r.output;
    EXPECT_TRUE(r.output.ends_with("\n 0\n")) << r.output;

    EXPECT_EQ(read_file(dir / "plot.txt"), "mypgcfgshow.txt\n");
    EXPECT_EQ(read_file(dir / "mypgcfgshow.txt"),
              dir.with_separator() + "water.pgpa\n" + dir.with_separator() + "water.pgpb\nb.png/png\n" +
                  "    0.00000    0.00000\nn   \n" +
                  "    0.20000    0.20000    0.20000    0.10000    0.10000    0.10000    0.05000\n");
    const auto atoms = lines_of(read_file(dir / "water.pgpa"));
    ASSERT_EQ(atoms.size(), 12u);
    EXPECT_EQ(atoms[0], " O    0.20000E+01  0.20000E+01  0.20625E+01  0.300  1.000  0.000  0.000      1");
    EXPECT_EQ(atoms[11], " H   -0.28000E+01 -0.20000E+01 -0.35000E+01  0.200  0.000  1.000  0.000     12");
    EXPECT_EQ(read_file(dir / "water.pgpb"), "");

    const png_picture p = read_png((dir / "b.png").string());
    const ballstick_frame frame{p.width, p.height, 4.0};
    const auto discs = find_blobs(p, [](const rgb& c) { return !is_white(c); });
    ASSERT_EQ(discs.size(), 12u);
    for (const auto& a : plot_positions(four_waters)) {
        const double col = frame.col(a[0], a[2]), row = frame.row(a[1], a[2]);
        const auto d = std::find_if(discs.begin(), discs.end(), [&](const blob& b) {
            return std::abs(b.cx() - col) < 1.0 && std::abs(b.cy() - row) < 1.0;
        });
        ASSERT_NE(d, discs.end()) << a[0] << " " << a[1] << " " << a[2];
        const bool oxygen = d->count > 300;
        EXPECT_NEAR(d->radius(), frame.radius(oxygen ? 0.3 : 0.2, a[2]), 0.6);
    }
}

TEST_F(BallstickOutput, BondsJoinEachMoleculeAndTheBoxSurroundsThem) {
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water",
                               "2\n" + first_answers + "O H 0.9 1.1 0.1\n0 0 0 0 0\n1\n0 0\ny\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(lines_of(read_file(dir / "water.pgpb"))[0], "    0.10000      1      2");
    EXPECT_TRUE(contains(r.output, " Number of bonds in file =     8\n"));
    const png_picture p = read_png((dir / "b.png").string());
    const ballstick_frame frame{p.width, p.height, 4.0};
    const auto blobs = find_blobs(p, [](const rgb& c) { return !is_white(c); });
    // The box outline and one patch per molecule holding all three atoms.
    ASSERT_EQ(blobs.size(), 5u);
    EXPECT_NEAR(blobs[0].xmin, frame.col(-4.05, 4.0), 1.5);
    EXPECT_NEAR(blobs[0].xmax, frame.col(4.05, 4.0), 1.5);
    const auto pos = plot_positions(four_waters);
    for (std::size_t m = 0; m < 4; ++m) {
        const auto has = [&](std::size_t a) {
            return near_point(blobs[1 + m], frame.col(pos[a][0], pos[a][2]), frame.row(pos[a][1], pos[a][2]));
        };
        std::size_t first = 0;
        while (first < 12 && !has(first)) ++first;
        ASSERT_LT(first, 12u);
        EXPECT_EQ(first % 3, 0u) << "the oxygen comes first in its molecule";
        EXPECT_TRUE(has(first + 1) && has(first + 2)) << "molecule of atom " << first + 1;
    }
}

TEST_F(BallstickOutput, RotationsOfATurnOrMoreAreWrittenWithinOneTurn) {
    // 100000 = 277 turns + 280 degrees; -250000 = -694 turns - 160 degrees.
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water",
                               "2\n" + first_answers + "0 0 0 0 0\n1\n100000 -250000\nn\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(lines_of(read_file(dir / "mypgcfgshow.txt"))[3], "  280.00000 -160.00000");
    EXPECT_TRUE(contains(r.output, " Number of atoms in file =    12\n")) << "ballstick read the file";
    EXPECT_GT(read_png((dir / "b.png").string()).width, 0);
}

// The scaled radii go into the atom file in a field of six characters: a
// scale that would overflow it is asked for again.
TEST_F(BallstickOutput, AScaleTheAtomFileCannotHoldIsAskedForAgain) {
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water",
                               "2\n" + first_answers + "0 0 0 0 0\n1000\n1\n0 0\nn\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "\ncfgshow> The radius 0.3 of class O scaled by 1000.0 does not fit the "
                                   "ball-and-stick atom file, which holds radii from -9.999 to 99.999 - try again\n"
                                   "\ncfgshow> Give overall scale factor on atom sizes: \n"
                                   "cfgshow> Give plot rotation"))
        << r.output;
    EXPECT_EQ(lines_of(read_file(dir / "water.pgpa"))[0],
              " O    0.20000E+01  0.20000E+01  0.20625E+01  0.300  1.000  0.000  0.000      1");
    EXPECT_TRUE(contains(r.output, " Number of atoms in file =    12\n")) << r.output;
}

// A box of more atoms than ballstick can draw: ballstick says so and ends
// with status 1, which cfgshow reports as a failed viewer; the picture of an
// earlier run stays as it was.
TEST_F(BallstickOutput, ABoxTooBigForBallstickEndsTheRunAndKeepsTheOldPicture) {
    // 5001 waters, 15003 atoms, on a grid of 2 A in a 40 A box.
    std::vector<water> many;
    for (int k = 0; k < 5001; ++k)
        many.push_back({-19.0 + 2 * (k % 20), -19.0 + 2 * (k / 20 % 20), -19.0 + 2 * (k / 400)});
    write_file(dir / "water.ato", water_ato(many, 40.0));
    write_file(dir / "b.png", "the old picture\n");
    const auto r =
        run_cfgshow(dir.path(), dir.with_separator(), "water", "2\n" + first_answers + "0 0 0 0 0\n1\n0 0\nn\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(contains(r.output, "\nballstick> The atom file " + dir.with_separator() +
                                       "water.pgpa holds more than 15000 atoms, the most ballstick can draw\n"
                                       "ballstick> Show fewer with cfgshow's selection mode 2 (a cube around one "
                                       "molecule)\n 1\n"))
        << r.output;
    EXPECT_TRUE(r.output.ends_with("\ncfgshow> ballstick ended with return code 1: no picture\n")) << r.output;
    EXPECT_EQ(lines_of(read_file(dir / "water.pgpa")).size(), 15003u);
    EXPECT_EQ(read_file(dir / "b.png"), "the old picture\n");
}

// A ballstick that stops after opening its device (here the frame buffer's
// memory does not come) draws no picture: the earlier picture stays byte
// for byte, no temporary file is left, and cfgshow reports the failed viewer.
TEST_F(BallstickOutput, ABallstickThatStopsWhileDrawingKeepsTheEarlierPicture) {
    const std::string answers = "2\n" + first_answers + "0 0 0 0 0\n1\n0 0\nn\n";
    ASSERT_EQ(run_cfgshow(dir.path(), dir.with_separator(), "water", answers).status, 0);
    const std::string earlier = read_file(dir / "b.png");
    const auto names = names_in(dir.path());
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water", answers,
                               preloading("librefuse_large_calloc.so"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(contains(r.output, "\n Sorry, the software buffer is too small !\n")) << r.output;
    EXPECT_TRUE(r.output.ends_with("\ncfgshow> ballstick ended with return code 1: no picture\n")) << r.output;
    EXPECT_TRUE(read_file(dir / "b.png") == earlier) << "the earlier picture stays";
    EXPECT_EQ(names_in(dir.path()), names) << "no temporary file is left";
}

// The whole device text reaches ballstick, up to the 256 characters of a
// host-command value.
TEST(BallstickDevice, TheWholeDeviceTextReachesBallstick) {
    for (const std::string& picture : {std::string("mixbox.png"), std::string(248, 'p') + ".png"}) {
        SCOPED_TRACE(picture.size());
        temp_folder dir;
        write_file(dir / "water.ato", water_ato(four_waters));
        host_setup h;
        h.binaries = std::filesystem::path(program_path("ballstick")).parent_path().string();
        h.pgout = picture + "/png";
        write_file(dir / "hostcmds.txt", h.text());
        const auto r =
            run_cfgshow(dir.path(), dir.with_separator(), "water", "2\n" + first_answers + "0 0 0 0 0\n1\n0 0\nn\n");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(lines_of(read_file(dir / "mypgcfgshow.txt"))[2], h.pgout);
        EXPECT_TRUE(contains(r.output, "\n " + h.pgout + "\n")) << "ballstick shows the device it opens";
        EXPECT_GT(read_png((dir / picture).string()).width, 0);
    }
}

// A viewer or gnuplot is judged by its return code, also in a cfgshow started
// with SIGCHLD ignored (as a launcher or daemon may start it): one that
// failed ends the run with an error, naming it; one that succeeded ends the
// run as usual.  A gnuplot that is not there (127), one killed by a signal
// (128 + its number) and a command processor that could not be run at all
// (-1) are failures too.
TEST(ViewerFailures, ViewersAreJudgedByTheirReturnCodesAndAnUnwritableXyzFileEndsTheRun) {
    struct case_ {
        std::string kind, answers;
        std::string binaries, cfgshow, jmol, gnu;  // host commands
        bool xyz_folder;                           // a folder in the place of water.xyz
        bool child_signal_ignored;
        int status;
        std::string message;
        std::string preload = "";  // a test library preloaded into cfgshow
    };
    const std::string ballstick_answers = first_answers + "0 0 0 0 0\n1\n0 0\nn\n";
    const std::string gnuplot_answers = first_answers + "0 0 0 0 0\n1\n60 30\n";
    const case_ cases[] = {
        {"2", ballstick_answers, "/bin", "false", "jmol", "gnuplot", false, false, 1,
         "\ncfgshow> ballstick ended with return code 1: no picture\n"},
        {"3", "1\n0\n", "/bin", "ballstick", "false", "gnuplot", false, false, 1,
         "\ncfgshow> Jmol ended with return code 1: no picture\n"},
        {"3", "1\n0\n", "/bin", "ballstick", "", "gnuplot", true, false, 1,
         "cfgshow> Is a directory - Jmol not started\n"},
        {"1", gnuplot_answers, "/bin", "ballstick", "jmol", "false", false, false, 1,
         "\ncfgshow> gnuplot ended with return code 1: no picture\n"},
        {"2", ballstick_answers, "/bin", "false", "jmol", "gnuplot", false, true, 1,
         "\ncfgshow> ballstick ended with return code 1: no picture\n"},
        {"1", gnuplot_answers, "/bin", "ballstick", "jmol", "false", false, true, 1,
         "\ncfgshow> gnuplot ended with return code 1: no picture\n"},
        {"2", ballstick_answers, "/bin", "true", "jmol", "gnuplot", false, true, 0, " && /bin/true < plot.txt\n 0\n"},
        {"1", gnuplot_answers, "/bin", "ballstick", "jmol", "true", false, true, 0, "rotation about x and y (deg): "},
        {"1", gnuplot_answers, "/bin", "ballstick", "jmol", "no-such-gnuplot", false, false, 1,
         "\ncfgshow> gnuplot ended with return code 127: no picture\n"},
        // exec: the command processor itself becomes the gnuplot that is killed.
        {"1", gnuplot_answers, "/bin", "ballstick", "jmol", "exec ./killed_gnuplot", false, false, 1,
         "\ncfgshow> gnuplot ended with return code 137: no picture\n"},
        {"1", gnuplot_answers, "/bin", "ballstick", "jmol", "true", false, false, 1,
         "\ncfgshow> gnuplot ended with return code -1: no picture\n", "libno_command_processor.so"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.message + (c.child_signal_ignored ? " (SIGCHLD ignored)" : ""));
        temp_folder dir;
        write_file(dir / "water.ato", water_ato(four_waters));
        host_setup h;
        h.binaries = c.binaries;
        h.cfgshow = c.cfgshow;
        h.gnu = c.gnu;
        // A Jmol that leaves a mark when it is started.
        h.jmol = c.jmol.empty() ? (dir / "jmol").string() : c.jmol;
        write_script(dir / "jmol", "touch '" + (dir / "jmol_started").string() + "'\n");
        write_script(dir / "killed_gnuplot", "kill -KILL $$\n");
        write_file(dir / "hostcmds.txt", h.text());
        if (c.xyz_folder) std::filesystem::create_directory(dir / "water.xyz");
        const run_settings settings = c.child_signal_ignored ? child_signal_ignored()
                                      : c.preload.empty()    ? run_settings{}
                                                             : preloading(c.preload);
        const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water", c.kind + "\n" + c.answers, settings);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_TRUE(r.output.ends_with(c.message)) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "jmol_started"));
    }
}

TEST(BallstickStereo, AStereoRequestEndsTheBondLinesAndGivesOneView) {
    temp_folder dir;
    write_file(dir / "water.ato", water_ato(four_waters));
    host_setup h;
    h.binaries = "/bin";
    h.cfgshow = "true";
    write_file(dir / "hostcmds.txt", h.text());
    const auto r =
        run_cfgshow(dir.path(), dir.with_separator(), "water", "2\n" + first_answers + "ste 0 0 0 0\n1\n10 20\nyes\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(contains(r.output, "stereo plot: "));
    EXPECT_TRUE(contains(r.output, "cfgshow> Give plot rotation about x and y (deg): "));
    EXPECT_TRUE(r.output.ends_with(" && /bin/true < plot.txt\n 0\n")) << r.output;
    EXPECT_EQ(lines_of(read_file(dir / "mypgcfgshow.txt"))[3], "   10.00000   20.00000");
    EXPECT_EQ(lines_of(read_file(dir / "mypgcfgshow.txt"))[4], "yes ");
}

// Jmol is replaced by a script that records how it was started.
TEST(JmolOutput, OpenBabelReadsTheXyzFile) {
    temp_folder dir;
    write_file(dir / "water.ato", water_ato(four_waters));
    host_setup h;
    h.jmol = (dir / "record_jmol").string();
    write_script(dir / "record_jmol", "pwd >'" + (dir / "jmol.log").string() + "'\nprintf '[%s]\\n' \"$@\" >>'" +
                                          (dir / "jmol.log").string() + "'\n");
    write_file(dir / "hostcmds.txt", h.text());
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water", "3\n1\n0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // No style, bond or size question for Jmol.
    EXPECT_FALSE(contains(r.output, "gnuatoms.txt"));
    EXPECT_FALSE(contains(r.output, "atom sizes"));
    EXPECT_FALSE(std::filesystem::exists(dir / "gnuatoms.txt"));
    const std::string command = " cd \"" + dir.with_separator() + "\" && " + h.jmol + " \"water.xyz\"";
    EXPECT_TRUE(r.output.ends_with(command + "\n 0\n")) << r.output;
    EXPECT_EQ(read_file(dir / "jmol.log"), dir.path().string() + "\n[water.xyz]\n");

    const std::string xyz = read_file(dir / "water.xyz");
    EXPECT_EQ(lines_of(xyz)[1], "Filename: " + dir.with_separator() + "water.ato");
    EXPECT_EQ(lines_of(xyz)[2], "O         2.000     2.000     2.062");
    const auto babel = run_program(OBABEL, {"-ixyz", (dir / "water.xyz").string(), "-oxyz"}, "", dir.path());
    ASSERT_EQ(babel.status, 0) << babel.output;
    // Its own messages come on the same stream: the file starts at the count.
    const auto at = babel.output.find("12\nFilename: ");
    ASSERT_NE(at, std::string::npos) << babel.output;
    std::istringstream in(babel.output.substr(at));
    int count = 0;
    in >> count;
    std::string title;
    std::getline(in, title);
    std::getline(in, title);
    const auto expected = plot_positions(four_waters);
    for (int k = 0; k < count; ++k) {
        std::string element;
        double x, y, z;
        in >> element >> x >> y >> z;
        EXPECT_EQ(element, water_atoms[static_cast<std::size_t>(k % 3)].element) << k;
        const auto& e = expected[static_cast<std::size_t>(k)];
        EXPECT_NEAR(x, e[0], 5.1e-4) << k;
        EXPECT_NEAR(y, e[1], 5.1e-4) << k;
        EXPECT_NEAR(z, e[2], 5.1e-4) << k;
    }
}

// A count as a free-format record writes it.
std::string free_count(int n) {
    std::string s(1, ' ');
    s += std::to_string(n);
    return s;
}

// The selection and the exclusions, seen through the Jmol output, which asks
// nothing after them.
TEST(Selection, CubesAboutAMoleculeAndExcludedComponents) {
    struct case_ {
        std::string answers;  // after the output kind
        std::string shown;    // molecules and atoms shown
        std::string plotted;  // the components left
        int xyz_atoms;
    };
    const std::string both = "cfgshow>   2 components to be plotted:-\n   1 OW \n   2 HW \n";
    for (const auto& c : {
             case_{"1\n0\n", " 4 12\n", both, 12},
             // Radius 0 keeps only the centre molecule.
             case_{"2\n2 0\n0\n", " 1 3\n", both, 3},
             // The cube about molecule 1 (2, 2, 2) with half-size 4 reaches
             // molecules 2 and 3 (4 A away along two axes) but not 4, which
             // is 5 A away in z through the box edge.
             case_{"2\n1 4.0\n0\n", " 3 9\n", both, 9},
             // A molecule number outside the box centres the cube on the origin.
             case_{"2\n99 2.5\n0\n", " 3 9\n", both, 9},
             // The first word that is no number ends the exclusions.
             case_{"1\n2 x 1\n", " 4 12\n", "cfgshow>   1 components to be plotted:-\n   1 OW \n", 4},
             case_{"1\n7 1\n", " 4 12\n", "cfgshow>   1 components to be plotted:-\n   2 HW \n", 8},
             case_{"1\n1 2\n", " 4 12\n", "cfgshow>   0 components to be plotted:-\n\n", 0},
         }) {
        temp_folder dir;
        write_file(dir / "water.ato", water_ato(four_waters));
        host_setup h;
        h.jmol = "true";
        write_file(dir / "hostcmds.txt", h.text());
        const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water", "3\n" + c.answers);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(contains(r.output, c.shown + "\ncfgshow>   2 components available for plotting:-\n   1 OW \n   2 HW \n"))
            << c.answers << r.output;
        EXPECT_TRUE(contains(r.output, "type 0 to include all: \n\n" + c.plotted + " cd ")) << c.answers << r.output;
        EXPECT_EQ(lines_of(read_file(dir / "water.xyz"))[0], free_count(c.xyz_atoms));
    }
}

TEST(Dialogue, PromptsAndAnswersOfTheStyleQuestions) {
    temp_folder dir;
    // The H type has no chemical symbol yet: it is asked for first.
    write_file(dir / "water.ato", water_ato(four_waters, 10.0, "O", "XXX"));
    write_file(dir / "hostcmds.txt", host_setup{}.text());
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water.ato",
                               "H\n4\n1\n0\n0.3 1 0 0\n7 1\n0.2 0 1 0\n6 2\n0 0 0 0 0\n1.5\n10 20\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string expected =
        "\ncfgshow> Specify the chemical symbol for atom type HW : "
        "\ncfgshow> Decide what kind of output you want:-\n\n 1 = GNUplot\n 2 = PGplot\n 3 = Jmol\n\ncfgshow> ? "
        "\ncfgshow> Specify whether to plot all molecules (1)\n\nor several, centred about one particular molecule "
        "(2):  4 12\n"
        "\ncfgshow>   2 components available for plotting:-\n   1 OW \n   2 HW \n"
        "\ncfgshow> Give component numbers to EXCLUDE from the plot -  type 0 to include all: \n"
        "\ncfgshow>   2 components to be plotted:-\n   1 OW \n   2 HW \n"
        "\ncfgshow> Number of classes read from gnuatoms.txt =     0\n"
        "\ncfgshow> Give radius and RGB values for class O  : "
        "\ncfgshow> Give GNUplot character number and line type for class O  : "
        "\ncfgshow> Give radius and RGB values for class H  : "
        "\ncfgshow> Give GNUplot character number and line type for class H  : "
        "\ncfgshow> Following atom classes will be plotted:-\n   1 O  \n   2 H  \n"
        "\ncfgshow> Min and max of plot =  -0.400000E+01  0.300000E+01\n"
        "\ncfgshow> For each new bond: type two atom symbols,\n minimum and maximum lengths of bond, and radius of "
        "bond.\n Type 0 0 0 0 0 to end bond input or ste 0 0 0 0 for stereo pairs.\n"
        "\ncfgshow> ? "
        "\ncfgshow> Total number of bonds read in =   0\n"
        "\ncfgshow> Give overall scale factor on atom sizes: "
        "\ncfgshow> Give plot rotation about x and y (deg): ";
    EXPECT_TRUE(contains(r.output, expected)) << r.output;
    // Output kind 4 writes no viewer files; the style files and the
    // configuration (with the symbol given) are written.
    for (const char* ext : {".gnu", ".splb", ".pgpa", ".xyz"})
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string("water") + ext))) << ext;
    EXPECT_TRUE(contains(read_file(dir / "water.ato"), "\n HW  H    0\n"));
    EXPECT_EQ(read_file(dir / "gnuatoms.txt"), " 1.0 0.05 45.0\n"
                                               " O       7    0.30000     1    15  1.000  0.000  0.000\n"
                                               " H       6    0.20000     2    15  0.000  1.000  0.000\n");
}

TEST(Dialogue, NoNameOrABadConfigurationEndsTheRun) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", host_setup{}.text());
    write_file(dir / "empty.ato", "");
    {
        // Nothing offered, nothing typed.
        const auto r = run_program(program_path("cfgshow"), {dir.with_separator(), "cfgshow"}, "e\n\n", dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.output, "\ncfgshow> No .ato file specified! - routine will exit\n\n")) << r.output;
    }
    {
        const auto r = run_cfgshow(dir.path(), dir.with_separator(), "empty", "1\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.output, "\nProblems with .ato file " + dir.with_separator() +
                                           "empty.ato\nRoutine will exit now\n\n"))
            << r.output;
        EXPECT_EQ(read_file(dir / "empty.ato"), "");
    }
    {
        // The picker's choice is cut at its first dot like a typed name.
        write_file(dir / "water.ato", water_ato(four_waters));
        host_setup h;
        h.jmol = "true";
        write_file(dir / "hostcmds.txt", h.text());
        const auto r = run_program(program_path("cfgshow"), {dir.with_separator(), "cfgshow"}, "n\ny\n3\n1\n0\n",
                                   dir.path());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(std::filesystem::exists(dir / "water.xyz"));
    }
    {
        const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water", "one\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.output, "cfgshow> Cannot read the answer: one")) << r.output;
    }
}

}  // namespace
}  // namespace suite::testing
