// orbsurf and isocube run as a user runs them: in a folder holding a
// coefficients file and a plot-parameter file, the file's name and the
// device typed at the terminal.  Pictures are PNG files measured against
// the surface the coefficients stand for.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/plotting/coefficient_fixtures.h"
#include "tests/plotting/picture_blobs.h"
#include "tests/plotting/plot_file_fixture.h"
#include "tests/support/long_names.h"

namespace suite::testing {
namespace {

// g = 1 + 4 exp(-r) from the sixth radius on, with optional terms that
// turn with the angles.
std::string falling_set(const temp_folder& dir, const std::vector<coefficient_index>& extra = {},
                        float amplitude = 0.0f) {
    std::vector<coefficient_index> list{{0, 0, 0, 0, 0}};
    list.insert(list.end(), extra.begin(), extra.end());
    write_coefficients(dir.path(), "run", list, 60, 0.1f, [amplitude](int k, int, float r) {
        return k == 0 ? 4.0f * std::exp(-r) : amplitude;
    });
    return "run.YLMFIT.h01";
}

// A one-panel scene: flat white backdrop, a red surface at absolute level 2,
// the view straight down the renderer's z axis.
plot_values scene(const std::string& coefficients, int ncoeffs) {
    plot_values v;
    v.values = {{"shcoeffs", coefficients}, {"ncoeffs", std::to_string(ncoeffs)}, {"ident", "1"},
                {"nsmoo", "0"},             {"radmax", "2.5"},                 {"rmin_rmax", "0 10"},
                {"surfra", "-2"},           {"use_l1_l2", "1 1"},              {"use_n1_n2", "1 1"},
                {"use_m", "1"},             {"rgbbak", "1 1 1"},               {"ishade", "0"},
                {"rgbobj", "1 0 0"},        {"lightcoord", "1 0 0"},           {"rotelev", "0 0"},
                {"plottitle", ""}};
    return v;
}

run_result draw(const std::string& program, const temp_folder& dir, const plot_values& v,
                const std::string& device = "p.png/png") {
    write_plot_file(dir / "s.plot3d.txt", "plot3d", v);
    return run_plotting(program, dir, "s.plot3d.txt", device);
}

bool drawn(const rgb& c) { return !is_white(c); }

// Where a point of the molecular frame lands with the view straight on:
// renderer (x, y, z) = (y, z, x) moved back by 2R, in perspective from
// z = 1000, the window -R..R filling the 600-pixel page.
struct surface_frame {
    double R;
    double scale(double x) const { return 1000.0 / (1000.0 - (x - 2.0 * R)); }
    double col(double y, double x) const { return (y * scale(x) + R) / (2.0 * R) * 600.0 - 0.5; }
    double row(double z, double x) const { return 599.5 - (z * scale(x) + R) / (2.0 * R) * 600.0; }
};

TEST(SurfacePrograms, FallingIsotropicProfileAtAnAbsoluteLevelIsASphere) {
    temp_folder dir;
    const auto r = draw("orbsurf", dir, scene(falling_set(dir), 1));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Read   60 points from run.YLMFIT.h01\n      0     0     0     0     0\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("  No. of points =    132651\n"), std::string::npos) << "n = 25: 51^3 points";
    // The level search stops at once on an absolute level.
    const auto lines = lines_of(r.output);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(" Ratio = ", 0) == 0; }), 1);
    const png_picture p = read_png((dir / "p.png").string());
    const auto discs = find_blobs(p, drawn);
    ASSERT_FALSE(discs.empty());
    // g = 2 where 4 exp(-r) = 1: a sphere of radius ln 4 about the origin.
    const double rstar = std::log(4.0), R = 2.5;
    const double d = 1000.0 + 2.0 * R;
    const double radius = rstar * 1000.0 / std::sqrt(d * d - rstar * rstar) / (2.0 * R) * 600.0;
    EXPECT_NEAR(discs[0].radius(), radius, 1.0);
    EXPECT_NEAR(discs[0].cx(), 299.5, 0.5);
    EXPECT_NEAR(discs[0].cy(), 299.5, 0.5);
    EXPECT_EQ(discs.size(), 1u);
}

TEST(SurfacePrograms, IsocubeDrawsWhatOrbsurfDrawsWithoutSpheres) {
    // A lobe that turns with the second molecule, so that the kind of pair
    // matters: the second-molecule-at-origin form turns it over.
    const std::vector<coefficient_index> lobe{{1, 0, 1, 0, 0}, {0, 1, 1, 0, 0}};
    auto picture = [&](const std::string& program, const std::string& ident) {
        temp_folder dir;
        plot_values v = scene(falling_set(dir, lobe, 1.2f), 3);
        v.values["ident"] = ident;
        v.values["nvary"] = "1";
        v.values["ph_th_ch"] = "0 30 0";
        const auto r = draw(program, dir, v);
        EXPECT_EQ(r.status, 0) << r.output;
        return read_png((dir / "p.png").string());
    };
    const png_picture orbsurf = picture("orbsurf", "1");
    EXPECT_EQ(picture("isocube", "1").bytes, orbsurf.bytes);
    EXPECT_EQ(picture("isocube", "-1").bytes, orbsurf.bytes) << "isocube takes -1 as different molecules";
    EXPECT_EQ(picture("orbsurf", "3").bytes, orbsurf.bytes);
    // orbsurf's -1: cos(thetal) becomes -cos(thetal): the lobe points down.
    const auto up = find_blobs(orbsurf, drawn), down = find_blobs(picture("orbsurf", "-1"), drawn);
    ASSERT_FALSE(up.empty());
    ASSERT_FALSE(down.empty());
    EXPECT_LT(up[0].cy(), 290.0);
    EXPECT_GT(down[0].cy(), 310.0);
}

TEST(SurfacePrograms, OnlyOrbsurfTurnsTheSpheresToTheMaximum) {
    auto run = [](const std::string& program) {
        temp_folder dir;
        plot_values v = scene(falling_set(dir), 1);
        v.values["surfra"] = "-100";  // no surface: the spheres alone
        v.values["ph_th_ch"] = "-90 0 0";
        v.rows = {{"0.3", "2 90 90", "0 1 0"}};
        const auto r = draw(program, dir, v);
        EXPECT_EQ(r.status, 0) << r.output;
        const auto blobs = find_blobs(read_png((dir / "p.png").string()), drawn);
        EXPECT_EQ(blobs.size(), 1u);
        return std::make_pair(r.output, blobs.empty() ? blob{} : blobs[0]);
    };
    const surface_frame f{2.5};
    // The sphere at molecular +y, right of the centre.
    const auto [iso_out, iso] = run("isocube");
    EXPECT_NEAR(iso.cx(), f.col(2.0, 0.0), 1.0);
    EXPECT_NEAR(iso.cy(), f.row(0.0, 0.0), 1.0);
    EXPECT_EQ(iso_out.find(" -90.0 0.0 0.0"), std::string::npos);
    // Turned by phim = -90 about z: molecular +x, towards the viewer.
    const auto [orb_out, orb] = run("orbsurf");
    EXPECT_NEAR(orb.cx(), f.col(0.0, 2.0), 1.0);
    EXPECT_NEAR(orb.cy(), f.row(0.0, 2.0), 1.0);
    EXPECT_GT(orb.count, iso.count) << "nearer the eye";
    const std::string fmax = free_real_text(1.0f + 4.0f * std::exp(-0.55f));
    EXPECT_NE(orb_out.find(" -90.0 0.0 0.0 " + fmax + "\n -90.0 0.0 0.0 " + fmax + "\n"), std::string::npos)
        << orb_out;
}

// What the plot files hold is read where it belongs: a sweep number outside
// 1-3 still has its angle line, and the view may be given in any numbers.
TEST(SurfacePrograms, ReadsEveryAnswerWhereTheFileHoldsIt) {
    temp_folder dir;
    const std::string set = falling_set(dir);
    auto corners = [](const std::string& output) {
        const auto at = output.find(" Surface> Rotation and tilt ?  (def=0,0 deg) : ");
        return at == std::string::npos ? std::string() : output.substr(at, 200);
    };
    plot_values v = scene(set, 1);
    v.values["rotelev"] = "15 35";
    const auto whole = draw("orbsurf", dir, v);
    ASSERT_EQ(whole.status, 0) << whole.output;
    v.values["rotelev"] = "15.7 35.2";
    v.values["nvary"] = "7";
    const auto reals = draw("orbsurf", dir, v);
    ASSERT_EQ(reals.status, 0) << reals.output;
    EXPECT_EQ(corners(reals.output), corners(whole.output)) << "whole degrees";
    EXPECT_NE(reals.output.find(" Extra text? (>0 = number of, 0 = no)\n"), std::string::npos);

    v.values["rotelev"] = "fifteen";
    const auto words = draw("isocube", dir, v);
    EXPECT_EQ(words.status, 1);
    EXPECT_NE(words.output.find("plotiso> Cannot read the rotation and tilt from the parameter file s.plot3d.txt: "
                                "\"fifteen "),
              std::string::npos)
        << words.output;
}

// A run that stops after its device is open, where its parameter file ends
// (after its first 8 lines, at the radii, or after the first of two
// panels), draws no picture: the earlier picture of that name stays byte
// for byte and no temporary file is left.
TEST(SurfacePrograms, ARunThatStopsKeepsTheEarlierPictureByteForByte) {
    struct case_ {
        std::string program, device, file;
        bool two_panels;  // else the file's first 8 lines
    };
    for (const case_& c : {case_{"orbsurf", "p.png/png", "p.png", false}, case_{"isocube", "p.png/png", "p.png", false},
                           case_{"orbsurf", "p/cps", "p.ps", false}, case_{"orbsurf", "p.png/png", "p.png", true},
                           case_{"isocube", "p/eps", "p.eps", true}}) {
        SCOPED_TRACE(c.program + " " + c.device + (c.two_panels ? " two panels" : " 8 lines"));
        temp_folder dir;
        plot_values v = scene(falling_set(dir), 1);
        const auto whole = draw(c.program, dir, v, c.device);
        ASSERT_EQ(whole.status, 0) << whole.output;
        const std::string earlier = read_file(dir / c.file);
        const std::string state = read_file(dir / "randomno.dat");
        std::string text;
        if (c.two_panels) {
            v.values["nplotxy"] = "2 1";
            v.values["aspect"] = "0.5";
            write_plot_file(dir / "s.plot3d.txt", "plot3d", v);
            text = read_file(dir / "s.plot3d.txt");
            text.resize(text.rfind(".YLMFIT.h01"));
        } else {
            const std::vector<std::string> lines = lines_of(read_file(dir / "s.plot3d.txt"));
            for (std::size_t k = 0; k < 8; ++k) text += lines.at(k) + "\n";
        }
        write_file(dir / "s.plot3d.txt", text);
        const auto names = names_in(dir.path());

        const auto r = run_plotting(c.program, dir, "s.plot3d.txt", c.device);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.program + "> The parameter file s.plot3d.txt ends too early: no answer to \"Type "
                                "minimum and maximum radius to include\""),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(read_file(dir / c.file) == earlier) << "the earlier picture stays";
        EXPECT_EQ(read_file(dir / "randomno.dat"), state);
        EXPECT_EQ(names_in(dir.path()), names) << "no temporary file is left";
    }
}

TEST(SurfacePrograms, RefusesBeforeOpeningTheDevice) {
    struct case_ {
        std::string name, value, message;
    };
    for (const auto& c : {case_{"shcoeffs", "none.YLMFIT.h01", "orbsurf> Cannot open the coefficients file set"},
                          case_{"shcoeffs", "run", "orbsurf> The coefficients file name run has no dot"},
                          case_{"radmax", "0.05", "orbsurf> The half size of the box (0.05) must be at least"},
                          case_{"nplotxy", "0 1", "orbsurf> The number of plots in x and y must be at least 1"},
                          case_{"aspect", "0", "orbsurf> The aspect ratio must be above 0"},
                          case_{"nsmoo", "10001", "orbsurf> The number of smoothings must be at most 10000, not 10001"}}) {
        temp_folder dir;
        plot_values v = scene(falling_set(dir), 1);
        v.values[c.name] = c.value;
        const auto r = draw("orbsurf", dir, v);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Graphics device"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "randomno.dat")) << c.name;
    }
    temp_folder dir;
    plot_values v = scene(falling_set(dir), 1);
    v.rows.assign(51, {"0.1", "1 0 0", "1 1 1"});
    const auto r = draw("orbsurf", dir, v);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("orbsurf> At most 50 spheres, not 51"), std::string::npos) << r.output;

    // A coefficients file name too long to be a file's is refused, not cut
    // (planemap's test reads one of 256 characters).
    const std::string name = name_of_length(dir, 257, ".YLMFIT.h01");
    v = scene(name, 1);
    const auto refused = draw("isocube", dir, v);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("isocube> The coefficients file " + name +
                                  ": the file name has 257 characters, more than the 256 a file name may have"),
              std::string::npos)
        << refused.output;
}

// A fixed angle of many turns draws what the same angle within one turn
// draws (2^127 degrees is 128 degrees and whole turns; twice it passes the
// largest float).  Coefficients too large for single precision stop the run
// instead of drawing a scene without its surface.
TEST(SurfacePrograms, HugeAnglesDrawTheirSurfaceAndOverlargeCoefficientsStop) {
    auto picture = [](const std::string& program, const std::string& angles) {
        temp_folder dir;
        plot_values v = scene(falling_set(dir, {{2, 0, 2, 0, 0}, {0, 2, 2, 0, 0}}, 1.5f), 3);
        v.values["nvary"] = "2";
        v.values["ph_th_ch"] = angles;
        const auto r = draw(program, dir, v);
        EXPECT_EQ(r.status, 0) << angles << "\n" << r.output;
        EXPECT_EQ(r.output.find("NaN"), std::string::npos) << angles << "\n" << r.output;
        return read_png((dir / "p.png").string());
    };
    for (const std::string program : {"orbsurf", "isocube"}) {
        const png_picture plain = picture(program, "60 128 0");
        EXPECT_EQ(picture(program, "60 1.7014118346046923e38 0").bytes, plain.bytes) << program;

        temp_folder dir;
        write_coefficients(dir.path(), "big", {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}}, 60, 0.1f,
                           [](int, int, float) { return 3.0e38f; });
        const auto r = draw(program, dir, scene("big.YLMFIT.h01", 2));
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(program + "> The function rebuilt from big.YLMFIT.h01 is not a finite number everywhere"),
                  std::string::npos)
            << r.output;
    }
}

// A picture cut short by a full disk (here a file-size limit) ends the run
// with an error status, naming the file and the reason, instead of passing
// for a picture; PostScript, on which the library aborts, the same.
TEST(SurfacePrograms, APictureCutShortEndsTheRunWithAnError) {
    for (const std::string program : {"orbsurf", "isocube"}) {
        for (const std::string device : {"p.png/png", "p/cps"}) {
            temp_folder dir;
            write_plot_file(dir / "s.plot3d.txt", "plot3d", scene(falling_set(dir), 1));
            const auto before = names_in(dir.path());
            const auto r =
                run_program_limited(8192, program_path(program), {}, "s.plot3d.txt\n" + device + "\n", dir.path());
            EXPECT_EQ(r.status, 1) << program << "\n" << r.output;
            const std::string file = device == "p/cps" ? "p.ps" : "p.png";
            EXPECT_NE(r.output.find(program + "> The picture " + file + " could not be written: File too large"),
                      std::string::npos)
                << r.output;
            EXPECT_EQ(names_in(dir.path()), before) << program << " " << device;
        }
    }
}

// Shade styles are 1-8 (reversed when negative): any other value draws the
// backdrop without a ramp, the most negative integer as well.
TEST(SurfacePrograms, ShadeStylesOutsideTheEightDrawNoRamp) {
    auto picture = [](const std::string& ishade) {
        temp_folder dir;
        plot_values v = scene(falling_set(dir), 1);
        v.values["ishade"] = ishade;
        const auto r = draw("orbsurf", dir, v);
        EXPECT_EQ(r.status, 0) << ishade << "\n" << r.output;
        return read_png((dir / "p.png").string());
    };
    const png_picture unknown = picture("-9");
    EXPECT_EQ(picture("-2147483648").bytes, unknown.bytes);
    EXPECT_NE(picture("-1").bytes, unknown.bytes) << "a ramp is drawn";
}

// A plot file as setup writes it, the coefficients counted from their file;
// the random state goes on from run to run.
TEST(SurfacePrograms, RunToTheirEndOnAFileWrittenBySetup) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    falling_set(dir, {{2, 0, 2, 0, 0}}, 0.5f);
    const auto made = run_program(program_path("setup"), {dir.with_separator(), "setup", "plot3d", "pair"},
                                  "shcoeffs run\nident 0\nradmax 3\nrmin_rmax 0.5 6\nsave\nq\n", dir.path());
    ASSERT_EQ(made.status, 0) << made.output;
    for (const std::string program : {"orbsurf", "isocube", "orbsurf"}) {
        const auto r = run_plotting(program, dir, "pair.plot3d.txt");
        ASSERT_EQ(r.status, 0) << program << "\n" << r.output;
        EXPECT_NE(r.output.find(" Extra lines? (>0 = number of, 0 = no)\n Extra text? (>0 = number of, 0 = no)\n"), std::string::npos) << r.output;
    }
    // Each picture's dither drew 3000 numbers.
    const auto state = numbers_in(lines_of(read_file(dir / "randomno.dat")).at(0));
    ASSERT_EQ(state.size(), 35u);
    EXPECT_EQ(state[0], 9000);
}

}  // namespace
}  // namespace suite::testing
