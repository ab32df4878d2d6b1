// planemap run as a user runs it: in a folder holding a coefficients file
// and a .plot2d.txt file, the file's name and the device typed at the
// terminal.  The grey-scale panel is checked pixel by pixel against the
// function the coefficients stand for, through the colour mapping of the
// grey map worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>

#include "tests/plotting/coefficient_fixtures.h"
#include "tests/plotting/picture_blobs.h"
#include "tests/plotting/planemap_fixtures.h"
#include "tests/support/long_names.h"

namespace suite::testing {
namespace {

run_result draw(const temp_folder& dir, const plot_values& v, const std::string& device = "p.png/png") {
    write_plot_file(dir / "m.plot2d.txt", "plot2d", v);
    return run_plotting("planemap", dir, "m.plot2d.txt", device);
}

// The grey scale drawn: 256 levels rising by 0.999/255, resampled to the
// 240 colours from index 16, so colour k shows the grey 255 k 0.999^2 / 239.
constexpr double grey_per_colour = 255.0 * 0.999 * 0.999 / 239.0;

TEST(Planemap, GreyPanelOfTheSecondLegendreTermShowsOnePlusHalfP2) {
    temp_folder dir;
    const auto r = draw(dir, grey_map(legendre_set(dir)));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Read    40 points from file run.YLMFIT.h01\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  0.000000E+00  0.100000E+01  0.000000E+00  0.100000E+01\n"), std::string::npos);
    const png_picture p = read_png((dir / "p.png").string());
    ASSERT_EQ(p.width, 600);
    // The map fills 0.12-0.82 across and 0.2-0.9 up the whole-page panel,
    // from -5 to 5 angstrom each way.
    auto col = [](double x) { return 600 * 0.12 + (x + 5) / 10 * 600 * 0.7 - 0.5; };
    auto row = [](double y) { return 599.5 - (600 * 0.2 + (y + 5) / 10 * 600 * 0.7); };
    // g at grid point (i, j): the nearest 2.5-degree point of the angle from
    // +y towards +x.
    auto g_at = [](int i, int j) {
        const double x = (i - 50) * 0.1, y = (j - 50) * 0.1;
        double w = std::atan2(x, y) * 180 / M_PI;
        if (w < 0) w += 360;
        const double theta = std::floor((w + 1.25) / 2.5) * 2.5 * M_PI / 180;
        return 1 + 0.5 * (1.5 * std::cos(theta) * std::cos(theta) - 0.5);
    };
    long checked = 0;
    for (int j = 3; j <= 97; ++j) {
        for (int i = 3; i <= 97; ++i) {
            const double x = (i - 50) * 0.1, y = (j - 50) * 0.1, rad = std::hypot(x, y);
            const rgb c = p.at(static_cast<int>(std::lround(col(x))), static_cast<int>(std::lround(row(y))));
            ASSERT_TRUE(c.r == c.g && c.g == c.b) << x << "," << y;
            if (rad < 1.3) {
                EXPECT_EQ(c.r, 0) << "inside rmin: -1, the bottom of the range";
                continue;
            }
            if (rad < 1.8 || rad > 6.7) continue;
            // Each pixel shows the value interpolated between the grid points
            // round it; the device keeps the colour's grey in 8 bits,
            // truncating twice, so the colour behind grey c lies in
            // [c, c + 2) / grey_per_colour.
            double lo = 1e9, hi = -1e9;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    lo = std::min(lo, g_at(i + di, j + dj) / 2 * 239);
                    hi = std::max(hi, g_at(i + di, j + dj) / 2 * 239);
                }
            ASSERT_GE((c.r + 2) / grey_per_colour, lo - 1.0) << x << "," << y;
            ASSERT_LE(c.r / grey_per_colour, hi + 1.0) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 5000);
}

TEST(Planemap, ReadsWhatThePlotFileHolds) {
    temp_folder dir;
    const std::string set = legendre_set(dir);
    // Holes on their own lines, none when there are none.
    for (const auto& holes : std::vector<std::vector<std::vector<std::string>>>{
             {}, {{"0 0 0", "0.5"}}, {{"1 0 2", "0.3"}, {"-1 0 2", "0.4"}}}) {
        plot_values v = grey_map(set);
        v.rows = holes;
        const auto r = draw(dir, v);
        ASSERT_EQ(r.status, 0) << holes.size() << " holes\n" << r.output;
        EXPECT_NE(r.output.find(" Extra lines? (>0 = number of, 0 = no)\n Extra text? (>0 = number of, 0 = no)\n"), std::string::npos);
    }
}

// A run that stops after its device is open draws no picture, even after a
// finished panel: the earlier picture of that name stays byte for byte, the
// random state is not moved on, and no temporary file is left.  The run
// stops where its parameter file ends (in the middle of the front end's
// questions, or after the first of two panels), or where the console ends
// at the question for the colour table's name.  PostScript and EPS, which
// the library finishes as it closes them and on which it aborts when that
// write fails, the same, also under a file-size limit.
TEST(Planemap, ARunThatStopsKeepsTheEarlierPictureByteForByte) {
    struct case_ {
        std::string what, device, file, message;
        std::function<void(plot_values&)> change;            // none: the earlier picture's values
        std::function<std::string(const std::string&)> cut;  // none: the whole file
        std::size_t limit = 0;                                // a file-size limit on the run that stops
    };
    const auto first_lines = [](std::size_t n) {
        return [n](const std::string& text) {
            std::size_t end = 0;
            for (std::size_t k = 0; k < n; ++k) end = text.find('\n', end) + 1;
            return text.substr(0, end);
        };
    };
    const std::string no_answers = "\nInput/output error: the plotting parameter file has no more answers\n";
    const auto colour_7 = [](plot_values& v) { v.values["colour"] = "7"; };
    const auto two_panels = [](plot_values& v) {
        v.values["nplotxy"] = "2 1";
        v.values["aspect"] = "0.5";
    };
    const auto first_panel = [](const std::string& text) { return text.substr(0, text.rfind(".YLMFIT.h01")); };
    const std::string no_second_panel =
        "planemap> The parameter file m.plot2d.txt ends too early: no answer to \"Use only l1=0 (0) and/or l2=0 (0)?\"";
    for (const case_& c :
         {case_{"22 lines", "p.png/png", "p.png", no_answers, {}, first_lines(22)},
          case_{"22 lines", "p/cps", "p.ps", no_answers, {}, first_lines(22)},
          case_{"22 lines", "p/eps", "p.eps", no_answers, {}, first_lines(22)},
          case_{"22 lines", "p/pdf", "p.pdf", no_answers, {}, first_lines(22)},
          case_{"one of two panels", "p.png/png", "p.png", no_second_panel, two_panels, first_panel},
          case_{"one of two panels", "p/cps", "p.ps", no_second_panel, two_panels, first_panel, 8192},
          case_{"one of two panels", "p/eps", "p.eps", no_second_panel, two_panels, first_panel, 8192},
          case_{"colour table", "p.png/png", "p.png", "\nEnd of input at the console - program stops.\n", colour_7, {}},
          case_{"colour table", "p/vcps", "p.ps", "\nEnd of input at the console - program stops.\n", colour_7, {}}}) {
        SCOPED_TRACE(c.what + " " + c.device);
        temp_folder dir;
        // The earlier picture, drawn by a whole run.
        plot_values v = grey_map(legendre_set(dir));
        const auto whole = draw(dir, v, c.device);
        ASSERT_EQ(whole.status, 0) << whole.output;
        const std::string earlier = read_file(dir / c.file);
        const std::string state = read_file(dir / "randomno.dat");
        if (c.change) c.change(v);
        write_plot_file(dir / "m.plot2d.txt", "plot2d", v);
        if (c.cut) write_file(dir / "m.plot2d.txt", c.cut(read_file(dir / "m.plot2d.txt")));
        const auto names = names_in(dir.path());

        const std::string answers = "m.plot2d.txt\n" + c.device + "\n";
        const auto r = c.limit > 0 ? run_program_limited(c.limit, program_path("planemap"), {}, answers, dir.path())
                                   : run_program(program_path("planemap"), {}, answers, dir.path());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_TRUE(read_file(dir / c.file) == earlier) << "the earlier picture stays";
        EXPECT_EQ(read_file(dir / "randomno.dat"), state);
        EXPECT_EQ(names_in(dir.path()), names) << "no temporary file is left";
    }
}

TEST(Planemap, RefusesBeforeOpeningTheDevice) {
    struct case_ {
        std::string name, value, message;
        int holes = 0;
    };
    for (const auto& c : {case_{"shcoeffs", "gone.YLMFIT.h01", "planemap> Cannot open the coefficients file set"},
                          case_{"ncoeffs", "1601", "planemap> The number of coefficients must be 1 to 1600"},
                          case_{"aspect", "-1", "planemap> The aspect ratio must be above 0"},
                          case_{"nplotxy", "1 0", "planemap> The number of plots in x and y must be at least 1"},
                          case_{"nsmoo", "10001", "planemap> The number of smoothings must be at most 10000, not 10001"},
                          case_{"rmin", "1.5", "planemap> At most 25 holes, not 26", 26}}) {
        temp_folder dir;
        plot_values v = grey_map(legendre_set(dir));
        v.values[c.name] = c.value;
        v.rows.assign(static_cast<std::size_t>(c.holes), {"0 0 0", "0.1"});
        const auto r = draw(dir, v);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Graphics device"), std::string::npos) << c.message;
    }
}

// Every name planemap takes, whole: the parameter file typed at the
// terminal, the coefficients file of the parameter file, the first file of
// its set (the name with the file number's last digits added) and the
// picture of the device typed (the name with the type's extension added;
// PostScript is finished apart from the program).  A name of 256 characters
// names the file read or drawn; one of 257 ends the run with the limit named,
// no picture drawn.
TEST(Planemap, NamesOf256CharactersAreUsedAnd257Refused) {
    enum class kind { parameter_file, coefficients, first_of_set, picture };
    struct case_ {
        kind k;
        std::string extension = ".png", type = "/png";
    };
    const std::string limit = ": the file name has 257 characters, more than the 256 a file name may have";
    for (const case_& c : {case_{kind::parameter_file}, case_{kind::coefficients}, case_{kind::first_of_set},
                           case_{kind::picture}, case_{kind::picture, ".ps", "/cps"}}) {
        const kind k = c.k;
        for (const std::size_t length : {256u, 257u}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(k)) + c.type + " " + std::to_string(length));
            temp_folder dir;
            std::string params = "m.plot2d.txt", picture = (dir / "p.png").string(), coefficients, message;
            if (k == kind::coefficients || k == kind::first_of_set) {
                const std::string folder = folder_of_length(dir, length - 14);  // + run.YLMFIT.h01
                coefficients = write_coefficients(folder, "run", {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}}, 40, 0.25f,
                                                  [](int c, int, float) { return c == 1 ? 0.5f : 0.0f; });
                if (k == kind::coefficients) {
                    message = "planemap> The coefficients file " + coefficients + limit;
                } else {
                    coefficients.resize(coefficients.size() - 2);
                    message = "planemap> The coefficients file " + coefficients + " names the first file of its set " +
                              coefficients + "01" + limit;
                }
            } else {
                coefficients = legendre_set(dir);
            }
            if (k == kind::parameter_file) {
                params = name_of_length(dir, length, ".txt");
                message = "planemap> The parameter file " + params + limit;
            }
            if (k == kind::picture) {
                picture = name_of_length(dir, length, c.extension);
                message = "Cannot write the picture " + picture + limit;
            }
            write_plot_file(k == kind::parameter_file ? params : (dir / params).string(), "plot2d",
                            grey_map(coefficients));
            const auto r = run_plotting("planemap", dir, params,
                                        picture.substr(0, picture.size() - c.extension.size()) + c.type);
            if (length == 256) {
                EXPECT_EQ(r.status, 0) << r.output;
                EXPECT_NE(r.output.find(" Read    40 points from file " + coefficients + "\n"), std::string::npos)
                    << r.output;
                EXPECT_TRUE(std::filesystem::exists(picture));
            } else {
                EXPECT_EQ(r.status, 1) << r.output;
                EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
                EXPECT_FALSE(std::filesystem::exists(picture));
            }
            // Nothing else is written beside the picture (a temporary file
            // under a name cut short, say).
            if (k == kind::picture) {
                const std::filesystem::path p(picture);
                EXPECT_EQ(names_in(p.parent_path()),
                          length == 256 ? std::vector<std::string>{p.filename().string()} : std::vector<std::string>{});
            }
        }
    }
}

// A folder under `dir` named, from `dir`, by exactly `length` characters
// with its final separator (each name in it at most 100 characters).
std::string relative_folder(const temp_folder& dir, std::size_t length) {
    std::string folder;
    while (folder.size() < length) {
        const std::size_t rest = length - folder.size() - 1;  // before the next "/"
        folder.append(rest <= 100 ? rest : std::min<std::size_t>(100, rest - 2), 'd');
        folder += '/';
    }
    std::filesystem::create_directories(dir / folder);
    return folder;
}

// Every picture name of up to 256 characters names its picture, however the
// name is split between folder and file part: a long file part in a short
// folder, whose temporary name (the picture's own and 14 characters more)
// the library could not take, as well as a long folder.  The picture is the
// one drawn under a short name, pixel for pixel (PostScript whole, to its
// end mark), and nothing else is left beside it.
TEST(Planemap, APictureNameOf256CharactersIsDrawnWhateverItsSplit) {
    struct case_ {
        std::size_t stem;  // the file part without its extension
        std::string type, extension;
    };
    for (const case_& c : {case_{1, "/png", ".png"}, case_{200, "/png", ".png"}, case_{242, "/png", ".png"},
                           case_{250, "/png", ".png"}, case_{1, "/cps", ".ps"}, case_{250, "/cps", ".ps"},
                           case_{250, "/svg", ".svg"}}) {
        SCOPED_TRACE(std::to_string(c.stem) + c.type);
        temp_folder dir;
        write_plot_file(dir / "m.plot2d.txt", "plot2d", grey_map(legendre_set(dir)));
        const std::string folder = relative_folder(dir, 256 - c.stem - c.extension.size());
        const std::string picture = folder + std::string(c.stem, 'f') + c.extension;
        ASSERT_EQ(picture.size(), 256u);
        const auto r = run_plotting("planemap", dir, "m.plot2d.txt", picture + c.type);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(names_in(dir / folder), std::vector<std::string>{picture.substr(folder.size())});
        const auto again = run_plotting("planemap", dir, "m.plot2d.txt", "short" + c.type);
        ASSERT_EQ(again.status, 0) << again.output;
        if (c.type == "/png") {
            const png_picture long_named = read_png((dir / picture).string());
            const png_picture short_named = read_png((dir / "short.png").string());
            EXPECT_GT(long_named.width, 0);
            EXPECT_EQ(long_named.width, short_named.width);
            EXPECT_EQ(long_named.height, short_named.height);
            EXPECT_TRUE(long_named.bytes == short_named.bytes);
        } else {
            const std::string text = read_file(dir / picture);
            EXPECT_TRUE(text.ends_with(c.type == "/cps" ? "%%EOF\n" : "</svg>\n"));
            EXPECT_EQ(text.size(), read_file(dir / ("short" + c.extension)).size());
        }
    }
}

// A picture name whose file part is nothing, "." or ".." names a folder: the
// device is refused, naming it so, nothing is written, and the device
// question comes again.  A bare type takes the library's own name.
TEST(Planemap, AFolderGivenAsThePictureIsRefusedAndTheDeviceAskedAgain) {
    struct case_ {
        std::string device, folder;  // the folder named, as the message gives it
    };
    for (const case_& c : {case_{"sub//png", "sub/"}, case_{"sub/./png", "sub/."}, case_{"sub/../png", "sub/.."},
                           case_{"./png", "."}, case_{"../png", ".."}, case_{"//png", "/"}, case_{"./cps", "."},
                           case_{"\"sub/\"/png", "sub/"}, case_{" \"..\" /svg", ".."}}) {
        SCOPED_TRACE(c.device);
        temp_folder dir;
        std::filesystem::create_directory(dir / "sub");
        const auto r = draw(dir, grey_map(legendre_set(dir)), c.device + "\np.png/png");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("Graphics device/type (? to see list, default /NULL): %PGPLOT, Cannot write the "
                                "picture: \"" + c.folder + "\" names a folder, not a file\n"
                                "Graphics device/type (? to see list, default /NULL): "),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"m.plot2d.txt", "p.png", "randomno.dat",
                                                                   "run.YLMFIT.h01", "sub"}));
        EXPECT_TRUE(names_in(dir / "sub").empty());
    }
    temp_folder dir;
    const auto r = draw(dir, grey_map(legendre_set(dir)), "/png");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_png((dir / "pgplot.png").string()).width, 600);
}

// g = 1 + 0.5 P2(cos thetal) does not depend on the other four angles, so
// angles of many turns (their sums pass the largest float) draw the map of
// angles 0; coefficients too large for single precision stop the run
// instead of drawing a map of nothing.
TEST(Planemap, HugeAnglesDrawTheirMapAndOverlargeCoefficientsStop) {
    auto picture = [](const std::string& angles) {
        temp_folder dir;
        plot_values v = grey_map(legendre_set(dir));
        v.values["ph_th_ch"] = angles;
        const auto r = draw(dir, v);
        EXPECT_EQ(r.status, 0) << angles << "\n" << r.output;
        EXPECT_EQ(r.output.find("NaN"), std::string::npos) << angles << "\n" << r.output;
        return read_png((dir / "p.png").string());
    };
    const png_picture plain = picture("0 0 0 0");
    for (const std::string angles : {"3e38 0 0 0", "-7200.5 1e38 -3e38 1e37"})
        EXPECT_EQ(picture(angles).bytes, plain.bytes) << angles;

    temp_folder dir;
    write_coefficients(dir.path(), "big", {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}}, 40, 0.25f,
                       [](int, int, float) { return 3.0e38f; });
    const auto r = draw(dir, grey_map("big.YLMFIT.h01"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("planemap> The function rebuilt from big.YLMFIT.h01 is not a finite number everywhere"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Minimum value"), std::string::npos) << "no map drawn";
}

// A picture the library could not write (a folder that is not there, a disk
// that fills, here a file-size limit) is not a picture: the run ends with an
// error status, naming the file and the reason, and leaves no picture, no
// temporary file and no random state.  PostScript is finished apart from the
// program, since the library aborts on a failed write while finishing it.
TEST(Planemap, APictureThatCannotBeWrittenEndsTheRunWithAnError) {
    struct case_ {
        std::string device, message;
    };
    const std::string too_large = " could not be written: File too large";
    for (const auto& c : {case_{"gone/p.png/png", "Cannot write the picture gone/p.png: No such file or directory"},
                          case_{"p.png/png", "planemap> The picture p.png" + too_large},
                          case_{"p/pdf", "planemap> The picture p.pdf" + too_large},
                          case_{"p/ps", "planemap> The picture p.ps" + too_large},
                          case_{"p/cps", "planemap> The picture p.ps" + too_large},
                          case_{"p/eps", "planemap> The picture p.eps" + too_large}}) {
        temp_folder dir;
        write_plot_file(dir / "m.plot2d.txt", "plot2d", grey_map(legendre_set(dir)));
        const std::string answers = "m.plot2d.txt\n" + c.device + "\n";
        const auto r = run_program_limited(10240, program_path("planemap"), {}, answers, dir.path());
        EXPECT_EQ(r.status, 1) << c.device << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"m.plot2d.txt", "run.YLMFIT.h01"})) << c.device;
    }
    // The random state that cannot be kept is named with the reason.
    temp_folder dir;
    std::filesystem::create_directory(dir / "randomno.dat");
    const auto r = draw(dir, grey_map(legendre_set(dir)));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Cannot write the random state to randomno.dat: Is a directory"), std::string::npos)
        << r.output;
}

// A picture cut short by its last byte alone, under a file-size limit one
// byte below its size, is no picture either, though it shows its end mark:
// the run ends naming it and the reason, and the old picture stays.
TEST(Planemap, APictureShortOfItsLastByteEndsTheRunAndKeepsTheOldOne) {
    struct case_ {
        std::string device, file;
    };
    for (const auto& c : {case_{"p.png/png", "p.png"}, case_{"p/pdf", "p.pdf"}, case_{"p/svg", "p.svg"},
                          case_{"p/cps", "p.ps"}, case_{"p/eps", "p.eps"}}) {
        temp_folder dir;
        const auto made = draw(dir, grey_map(legendre_set(dir)), c.device);
        ASSERT_EQ(made.status, 0) << c.device << "\n" << made.output;
        const std::string whole = read_file(dir / c.file);
        // The same picture again: the random state starts as it did.
        std::filesystem::remove(dir / "randomno.dat");
        const auto before = names_in(dir.path());
        const auto r = run_program_limited(whole.size() - 1, program_path("planemap"), {},
                                           "m.plot2d.txt\n" + c.device + "\n", dir.path());
        EXPECT_EQ(r.status, 1) << c.device << "\n" << r.output;
        EXPECT_NE(r.output.find("planemap> The picture " + c.file + " could not be written: File too large\n"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(read_file(dir / c.file) == whole) << c.device;
        EXPECT_EQ(names_in(dir.path()), before) << c.device;
    }
}

// A picture is written beside its file and renamed into place when whole: a
// symbolic link of the picture's name is replaced, not written through (nor
// its missing target made), and a picture cut short leaves the old one.
TEST(Planemap, APictureReplacesALinkOfItsNameAndOnlyAWholePictureReplacesAFile) {
    temp_folder dir;
    write_plot_file(dir / "m.plot2d.txt", "plot2d", grey_map(legendre_set(dir)));
    write_file(dir / "precious.txt", "keep me\n");
    std::filesystem::create_symlink("precious.txt", dir / "p.png");
    std::filesystem::create_symlink("absent.txt", dir / "q.png");
    for (const std::string name : {"p.png", "q.png"}) {
        const auto r = run_plotting("planemap", dir, "m.plot2d.txt", name + "/png");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(std::filesystem::is_symlink(dir / name));
        EXPECT_EQ(read_png((dir / name).string()).width, 600);
    }
    EXPECT_EQ(read_file(dir / "precious.txt"), "keep me\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.txt"));

    const std::string whole = read_file(dir / "p.png");
    const auto r = run_program_limited(10240, program_path("planemap"), {}, "m.plot2d.txt\np.png/png\n", dir.path());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(read_file(dir / "p.png") == whole) << "the old picture stays";
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"m.plot2d.txt", "p.png", "precious.txt", "q.png",
                                                               "randomno.dat", "run.YLMFIT.h01"}));
}

// The picture and the random state (a text file) a run makes get the
// permissions any new file gets under the user's file-creation mask, and so
// does one that replaces a symbolic link of its name (the link is replaced,
// what it points to stays as it was); a file that is replaced keeps its own.
TEST(Planemap, NewFilesGetTheModeOfTheFileCreationMask) {
    auto octal = [](unsigned mode) {
        char text[16];
        std::snprintf(text, sizeof text, "%04o", mode);
        return std::string(text);
    };
    auto mode_of = [&octal](const std::filesystem::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? octal(st.st_mode & 07777) : "missing";
    };
    for (const mode_t mask : {022, 077}) {
        const std::string fresh = octal(0666 & ~mask);
        run_settings under_mask;
        under_mask.umask = mask;
        temp_folder dir;
        write_plot_file(dir / "m.plot2d.txt", "plot2d", grey_map(legendre_set(dir)));
        const std::string answers = "m.plot2d.txt\np.png/png\n";
        auto r = run_program(program_path("planemap"), {}, answers, dir.path(), under_mask);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(mode_of(dir / "p.png"), fresh) << "umask " << octal(mask);
        EXPECT_EQ(mode_of(dir / "randomno.dat"), fresh) << "umask " << octal(mask);

        // Links to files of mode 0755.
        const std::string state = read_file(dir / "randomno.dat");
        for (const std::string name : {"p.png", "randomno.dat"}) {
            std::filesystem::rename(dir / name, dir / ("kept-" + name));
            ASSERT_EQ(::chmod((dir / ("kept-" + name)).c_str(), 0755), 0);
            std::filesystem::create_symlink("kept-" + name, dir / name);
        }
        const std::string picture = read_file(dir / "kept-p.png");
        r = run_program(program_path("planemap"), {}, answers, dir.path(), under_mask);
        ASSERT_EQ(r.status, 0) << r.output;
        for (const std::string name : {"p.png", "randomno.dat"}) {
            EXPECT_FALSE(std::filesystem::is_symlink(dir / name)) << name;
            EXPECT_EQ(mode_of(dir / name), fresh) << name << " umask " << octal(mask);
            EXPECT_EQ(mode_of(dir / ("kept-" + name)), "0755") << name << " umask " << octal(mask);
        }
        EXPECT_TRUE(read_file(dir / "kept-p.png") == picture) << "the picture linked to stays";
        EXPECT_EQ(read_file(dir / "kept-randomno.dat"), state);

        // Files of their own mode.
        for (const std::string name : {"p.png", "randomno.dat"}) ASSERT_EQ(::chmod((dir / name).c_str(), 0640), 0);
        r = run_program(program_path("planemap"), {}, answers, dir.path(), under_mask);
        ASSERT_EQ(r.status, 0) << r.output;
        for (const std::string name : {"p.png", "randomno.dat"})
            EXPECT_EQ(mode_of(dir / name), "0640") << name << " umask " << octal(mask);
    }
}

// A random state in randomno.dat that the generator could not have made would
// index outside its shuffle table while dithering: the run stops before the
// picture, naming the file, and the state stays as it was.
TEST(Planemap, RefusesARandomStateTheGeneratorCannotMake) {
    std::string table;
    for (int k = 0; k < 32; ++k) table += " -100000000";
    const std::string states[] = {"0 12345 1" + table, " 5 12345 -100000000\n 1" + table.substr(11)};
    for (const auto& state : states) {
        temp_folder dir;
        write_file(dir / "randomno.dat", state + "\n");
        const auto r = draw(dir, grey_map(legendre_set(dir)));
        EXPECT_EQ(r.status, 1) << state << "\n" << r.output;
        EXPECT_NE(r.output.find("Cannot use the random state in randomno.dat: "), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
        EXPECT_EQ(read_file(dir / "randomno.dat"), state + "\n");
    }
}

TEST(Planemap, RunsToItsEndOnAFileWrittenBySetup) {
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    legendre_set(dir);
    // No circles: the file holds no circle line.
    const auto made = run_program(program_path("setup"), {dir.with_separator(), "setup", "plot2d", "pair"},
                                  "shcoeffs run\nident 1\nncircles 0\nsave\nq\n", dir.path());
    ASSERT_EQ(made.status, 0) << made.output;
    const auto r = run_plotting("planemap", dir, "pair.plot2d.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Extra lines? (>0 = number of, 0 = no)\n Extra text? (>0 = number of, 0 = no)\n"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "randomno.dat"));
}

}  // namespace
}  // namespace suite::testing
