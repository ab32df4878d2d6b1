// ballstick run as cfgshow runs it: in a folder holding its files, with the
// parameter file's name on standard input.  Pictures are PNG files checked by
// pixel statistics against the projection worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/plotting/picture_blobs.h"
#include "tests/support/long_names.h"
#include "tests/support/run_program.h"

namespace suite::testing {
namespace {

struct ball {
    std::string name;
    double x, y, z, radius;
    double r, g, b;
};

std::string atom_file(const std::vector<ball>& balls) {
    std::string text;
    int n = 0;
    for (const ball& a : balls) {
        char line[200];
        std::snprintf(line, sizeof line, " %-3s %12.5E %12.5E %12.5E %6.3f %6.3f %6.3f %6.3f %6d\n", a.name.c_str(), a.x,
                      a.y, a.z, a.radius, a.r, a.g, a.b, ++n);
        text += line;
    }
    return text;
}

struct scene_files {
    std::string atoms;
    std::string bonds;
    std::string device = "p.png/png";
    std::string view = "    0.00000    0.00000";
    std::string box = "n   ";
    std::string colours = "    0.20000    0.20000    0.20000    0.10000    0.10000    0.10000    0.05000";
};

// ballstick run on the files `f`, under a file-size limit when one is given.
run_result run_ballstick(const temp_folder& dir, const scene_files& f, std::size_t limit = 0) {
    write_file(dir / "atoms.pgpa", f.atoms);
    write_file(dir / "bonds.pgpb", f.bonds);
    write_file(dir / "params.txt", (dir / "atoms.pgpa").string() + "\n" + (dir / "bonds.pgpb").string() + "\n" +
                                       f.device + "\n" + f.view + "\n" + f.box + "\n" + f.colours + "\n");
    if (limit > 0) return run_program_limited(limit, program_path("ballstick"), {}, "params.txt\n", dir.path());
    return run_program(program_path("ballstick"), {}, "params.txt\n", dir.path());
}

bool is_red(const rgb& c) { return c.r > 60 && c.g < 40 && c.b < 40; }
bool is_green(const rgb& c) { return c.g > 60 && c.r < 40 && c.b < 40; }
bool has_colour(const rgb& c) { return !is_white(c); }

TEST(Ballstick, DrawsEverySphereWhereTheProjectionPutsIt) {
    temp_folder dir;
    scene_files f;
    // The second B is drawn with the first B's radius.
    const std::vector<ball> balls{{"A", 3, 3, 0, 1.0, 1, 0, 0},
                                  {"A", -3, 3, 1, 1.0, 1, 0, 0},
                                  {"B", 3, -3, -1, 0.6, 0, 1, 0},
                                  {"B", -3.5, -3, 0, 1.5, 0, 1, 0}};
    f.atoms = atom_file(balls);
    const auto r = run_ballstick(dir, f);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Type name of file to read plotting parameters from\n"
                            " Type name of file containing atom coordinates\n"
                            " Number of atoms in file =     4\n"
                            " Size of plot:    8.00000\n"
                            " Number of bonds in file =     0\n"
                            " p.png/png\n"),
              std::string::npos)
        << r.output;
    // The corners (-4,-4,-4), (-4,-4,4), (4,-4,-4), (-4,4,-4) moved by -8 in z.
    EXPECT_NE(r.output.find(" Surface> Rotation and tilt :     0.00000    0.00000\n\n"
                            " -0.400000E+01 -0.400000E+01 -0.120000E+02\n"
                            " -0.400000E+01 -0.400000E+01 -0.400000E+01\n"
                            "  0.400000E+01 -0.400000E+01 -0.120000E+02\n"
                            " -0.400000E+01  0.400000E+01 -0.120000E+02\n"),
              std::string::npos)
        << r.output;

    const png_picture p = read_png((dir / "p.png").string());
    const ballstick_frame frame{p.width, p.height, 4.0};
    const auto discs = find_blobs(p, has_colour);
    ASSERT_EQ(discs.size(), 4u);
    for (const ball& a : balls) {
        const double radius = a.name == "A" ? 1.0 : 0.6;
        const double col = frame.col(a.x, a.z), row = frame.row(a.y, a.z);
        const auto near = std::find_if(discs.begin(), discs.end(), [&](const blob& d) {
            return std::abs(d.cx() - col) < 1.0 && std::abs(d.cy() - row) < 1.0;
        });
        ASSERT_NE(near, discs.end()) << a.name << " at " << a.x << "," << a.y;
        EXPECT_NEAR(near->radius(), frame.radius(radius, a.z), 0.6) << a.name << " at " << a.x << "," << a.y;
        const rgb centre = p.at(static_cast<int>(std::lround(col)), static_cast<int>(std::lround(row)));
        EXPECT_TRUE(a.name == "A" ? is_red(centre) : is_green(centre)) << a.name;
    }
}

TEST(Ballstick, TurnsTheSceneAboutYThenAboutX) {
    struct case_ {
        std::string view;
        ball atom;
        double x, y, z;  // where the view puts it
    };
    // The turns use the negated sine: a rotation of 90 takes +x to -z and +z
    // to +x; a tilt of 90 takes +y to +z and +z to -y.
    for (const auto& c : {case_{"90.0 0.0", {"A", 3, 0, 0, 1, 1, 0, 0}, 0, 0, -3},
                          case_{"90.0 0.0", {"A", 0, 0, 3, 1, 1, 0, 0}, 3, 0, 0},
                          case_{"0.0 90.0", {"A", 0, 3, 0, 1, 1, 0, 0}, 0, 0, 3},
                          case_{"0.0 90.0", {"A", 0, 0, 3, 1, 1, 0, 0}, 0, -3, 0},
                          case_{"90.0 90.0", {"A", 0, 3, 0, 1, 1, 0, 0}, 0, 0, 3}}) {
        temp_folder dir;
        scene_files f;
        f.atoms = atom_file({c.atom});
        f.view = c.view;
        const auto r = run_ballstick(dir, f);
        ASSERT_EQ(r.status, 0) << r.output;
        const png_picture p = read_png((dir / "p.png").string());
        const ballstick_frame frame{p.width, p.height, 4.0};
        const auto discs = find_blobs(p, has_colour);
        ASSERT_EQ(discs.size(), 1u) << c.view;
        EXPECT_NEAR(discs[0].cx(), frame.col(c.x, c.z), 1.0) << c.view << " " << c.atom.x << c.atom.y << c.atom.z;
        EXPECT_NEAR(discs[0].cy(), frame.row(c.y, c.z), 1.0) << c.view << " " << c.atom.x << c.atom.y << c.atom.z;
        EXPECT_NEAR(discs[0].radius(), frame.radius(1.0, c.z), 0.6) << c.view;
    }
}

// Non-white pixels in the picture column half-way between two atoms on the
// x axis: the width of the rod between them.
long rod_width(const png_picture& p) {
    long n = 0;
    for (int y = 0; y < p.height; ++y) n += has_colour(p.at(p.width / 2, y)) ? 1 : 0;
    return n;
}

TEST(Ballstick, BondRadiiAreCappedByTheSmallestRadiusOfTheSecondAndLaterTypes) {
    struct case_ {
        std::vector<ball> atoms;
        double drawn_radius;
    };
    for (const auto& c : {// Two types: the second one's radius caps the bond.
                          case_{{{"A", -3, 0, 0, 1.0, 1, 0, 0}, {"B", 3, 0, 0, 0.5, 0, 1, 0}}, 0.5},
                          // One type: nothing is capped, the first type's radius takes no part.
                          case_{{{"A", -3, 0, 0, 1.0, 1, 0, 0}, {"A", 3, 0, 0, 0.5, 0, 1, 0}}, 2.0},
                          // A third type with a smaller radius lowers the cap.
                          case_{{{"A", -3, 0, 0, 1.0, 1, 0, 0},
                                 {"B", 3, 0, 0, 0.8, 0, 1, 0},
                                 {"C", 3, 3, 0, 0.3, 0, 0, 1}},
                                0.3}}) {
        temp_folder dir;
        scene_files f;
        f.atoms = atom_file(c.atoms);
        f.bonds = "    2.00000      1      2\n";
        const auto r = run_ballstick(dir, f);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(" Number of bonds in file =     1\n"), std::string::npos);
        const png_picture p = read_png((dir / "p.png").string());
        const ballstick_frame frame{p.width, p.height, 4.0};
        EXPECT_NEAR(static_cast<double>(rod_width(p)), 2.0 * frame.radius(c.drawn_radius, 0.0), 2.0)
            << c.drawn_radius;
    }
}

TEST(Ballstick, TheBoxIsDrawnForYOrYesOnly) {
    struct case_ {
        std::string answer;
        bool box;
    };
    for (const auto& c : {case_{"y   ", true}, case_{"  yes", true}, case_{"yes", true}, case_{"Y   ", false},
                          case_{"n   ", false}, case_{"ye", false}}) {
        temp_folder dir;
        scene_files f;  // no atoms: the cube from -1 to 1
        f.box = c.answer;
        const auto r = run_ballstick(dir, f);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(" Size of plot:    2.00000\n"), std::string::npos) << r.output;
        const png_picture p = read_png((dir / "p.png").string());
        long coloured = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) coloured += has_colour(p.at(x, y)) ? 1 : 0;
        if (!c.box) {
            EXPECT_EQ(coloured, 0) << "'" << c.answer << "': a white picture";
            continue;
        }
        // Seen head-on the twelve edges make one square outline at x, y = +-1,
        // as wide as the front edges (z = 1) with their radius of 0.05.
        const ballstick_frame frame{p.width, p.height, 1.0};
        const auto edges = find_blobs(p, has_colour);
        ASSERT_EQ(edges.size(), 1u) << c.answer;
        EXPECT_NEAR(edges[0].xmin, frame.col(-1.05, 1.0), 1.5);
        EXPECT_NEAR(edges[0].xmax, frame.col(1.05, 1.0), 1.5);
        EXPECT_NEAR(edges[0].ymin, frame.row(1.05, 1.0), 1.5);
        EXPECT_NEAR(edges[0].ymax, frame.row(-1.05, 1.0), 1.5);
        EXPECT_TRUE(is_white(p.at(p.width / 2, p.height / 2))) << "the box is hollow";
    }
}

TEST(Ballstick, BondsToAtomsThatAreNotInTheFileAreLeftOut) {
    temp_folder dir;
    scene_files f;
    f.atoms = atom_file({{"A", -3, 0, 0, 1.0, 1, 0, 0}, {"B", 3, 0, 0, 0.5, 0, 1, 0}});
    f.bonds = "    0.20000      1      3\n    0.20000      0      2\n";
    const auto r = run_ballstick(dir, f);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Number of bonds in file =     2\n"), std::string::npos);
    EXPECT_EQ(find_blobs(read_png((dir / "p.png").string()), has_colour).size(), 2u);
}

// 15000 atoms are drawn, the last of them too; a readable atom line after
// them stops the run before the device opens, keeping the old picture.  Other
// ends of the atom list (the file's end, a line that does not read) draw.
TEST(Ballstick, DrawsUpTo15000AtomsAndRefusesAFileHoldingMore) {
    struct case_ {
        int atoms;
        std::string after;  // text after the atom lines
        int status;
    };
    // Tiny red atoms along y = -3, then a green one (the 15000th) at (0, 3, 0).
    std::vector<ball> balls;
    for (int k = 0; k < 14999; ++k) balls.push_back({"A", -3 + 0.0004 * k, -3, 0, 0.01, 1, 0, 0});
    balls.push_back({"B", 0, 3, 0, 0.8, 0, 1, 0});
    const std::string first_15000 = atom_file(balls);
    const std::string old_picture = "the old picture\n";
    for (const auto& c : {case_{15000, "", 0}, case_{15000, "not an atom line\n", 0},
                          case_{15001, " A    0.0 0.0 0.0 0.01 1.0 0.0 0.0 15001\n", 1}}) {
        SCOPED_TRACE(std::to_string(c.atoms) + " atoms, then \"" + c.after + "\"");
        temp_folder dir;
        write_file(dir / "p.png", old_picture);
        scene_files f;
        f.atoms = first_15000 + c.after;
        const auto r = run_ballstick(dir, f);
        ASSERT_EQ(r.status, c.status) << r.output;
        if (c.status != 0) {
            EXPECT_TRUE(r.output.ends_with(
                "\nballstick> The atom file " + (dir / "atoms.pgpa").string() +
                " holds more than 15000 atoms, the most ballstick can draw\n"
                "ballstick> Show fewer with cfgshow's selection mode 2 (a cube around one molecule)\n"))
                << r.output;
            EXPECT_EQ(r.output.find("Number of atoms in file"), std::string::npos) << r.output;
            EXPECT_EQ(read_file(dir / "p.png"), old_picture);
            EXPECT_EQ(names_in(dir.path()),
                      (std::vector<std::string>{"atoms.pgpa", "bonds.pgpb", "p.png", "params.txt"}));
            continue;
        }
        EXPECT_NE(r.output.find(" Number of atoms in file = 15000\n"), std::string::npos) << r.output;
        const png_picture p = read_png((dir / "p.png").string());
        const ballstick_frame frame{p.width, p.height, 4.0};
        const double col = frame.col(0, 0), row = frame.row(3, 0);
        const auto discs = find_blobs(p, has_colour);
        const auto last = std::find_if(discs.begin(), discs.end(), [&](const blob& d) {
            return std::abs(d.cx() - col) < 1.0 && std::abs(d.cy() - row) < 1.0;
        });
        ASSERT_NE(last, discs.end()) << "the 15000th atom is drawn";
        EXPECT_NEAR(last->radius(), frame.radius(0.8, 0), 0.6);
        EXPECT_TRUE(is_green(p.at(static_cast<int>(std::lround(col)), static_cast<int>(std::lround(row)))));
    }
}

// A run that stops after the device is open (here the frame buffer's
// memory does not come) draws no picture: the earlier picture of that name
// stays byte for byte and no temporary file is left.
TEST(Ballstick, ARunThatStopsKeepsTheEarlierPictureByteForByte) {
    for (const std::string type : {"png", "cps"}) {
        SCOPED_TRACE(type);
        temp_folder dir;
        scene_files f;
        f.atoms = atom_file({{"A", 0, 0, 0, 1.0, 1, 0, 0}});
        f.device = "p/" + type;
        const std::string file = type == "png" ? "p.png" : "p.ps";
        ASSERT_EQ(run_ballstick(dir, f).status, 0);
        const std::string earlier = read_file(dir / file);
        const auto names = names_in(dir.path());
        const auto r = run_program(program_path("ballstick"), {}, "params.txt\n", dir.path(),
                                   preloading("librefuse_large_calloc.so"));
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("\n Sorry, the software buffer is too small !\n"), std::string::npos) << r.output;
        EXPECT_TRUE(read_file(dir / file) == earlier) << "the earlier picture stays";
        EXPECT_EQ(names_in(dir.path()), names) << "no temporary file is left";
    }
}

TEST(Ballstick, MoreThan300000BondsStopTheProgram) {
    temp_folder dir;
    scene_files f;
    f.atoms = atom_file({{"A", -3, 0, 0, 1.0, 1, 0, 0}, {"B", 3, 0, 0, 0.5, 0, 1, 0}});
    std::string bonds;
    for (int k = 0; k <= 300000; ++k) bonds += " 0.1 1 2\n";
    f.bonds = bonds;
    const auto r = run_ballstick(dir, f);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("ballstick> More than 300000 bonds in file "), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
}

TEST(Ballstick, TheWholeDeviceTextIsTaken) {
    temp_folder dir;
    scene_files f;
    f.device = "abcdef.png/png";
    const auto r = run_ballstick(dir, f);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" abcdef.png/png\n"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "abcdef.png"));
}

// A device text whose picture name is a folder's (its file part nothing,
// "." or "..") is refused, naming it so: ballstick takes its device from
// its parameter file, so the run ends with status 1 and writes nothing.
TEST(Ballstick, AFolderGivenAsThePictureEndsTheRunAndWritesNothing) {
    struct case_ {
        std::string device, folder;  // the folder named, as the message gives it
    };
    for (const case_& c : {case_{"sub//png", "sub/"}, case_{"sub/./png", "sub/."}, case_{"sub/../cps", "sub/.."},
                           case_{"./png", "."}, case_{"../png", ".."}, case_{"\"sub/\"/png", "sub/"}}) {
        SCOPED_TRACE(c.device);
        temp_folder dir;
        std::filesystem::create_directory(dir / "sub");
        scene_files f;
        f.device = c.device;
        const auto r = run_ballstick(dir, f);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("\n%PGPLOT, Cannot write the picture: \"" + c.folder + "\" names a folder, not a file\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"atoms.pgpa", "bonds.pgpb", "params.txt", "sub"}));
        EXPECT_TRUE(names_in(dir / "sub").empty());
    }
}

// The picture goes in place only when whole: PostScript cut short by a
// file-size limit (on which the library aborts) ends the run with an error
// and leaves nothing; a symbolic link of the picture's name is replaced, not
// written through.
TEST(Ballstick, APictureGoesInPlaceWholeAndReplacesALinkOfItsName) {
    temp_folder dir;
    scene_files f;
    f.atoms = atom_file({{"A", 0, 0, 0, 1.0, 1, 0, 0}});
    f.device = "p/ps";
    const auto r = run_ballstick(dir, f, 4096);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ballstick> The picture p.ps could not be written: File too large"), std::string::npos)
        << r.output;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"atoms.pgpa", "bonds.pgpb", "params.txt"}));

    write_file(dir / "precious.txt", "keep me\n");
    std::filesystem::create_symlink("precious.txt", dir / "p.png");
    f.device = "p.png/png";
    ASSERT_EQ(run_ballstick(dir, f).status, 0);
    EXPECT_EQ(read_file(dir / "precious.txt"), "keep me\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "p.png"));
    const png_picture p = read_png((dir / "p.png").string());
    EXPECT_FALSE(find_blobs(p, is_red).empty());
}

// The atom file, the bond file and the picture (the device text's name with
// the type's extension added) are named whole: 256 characters name the file
// read or drawn, 257 end the run with the limit named, no picture drawn.
TEST(Ballstick, NamesOf256CharactersAreUsedAnd257Refused) {
    const std::string limit = ": the file name has 257 characters, more than the 256 a file name may have";
    for (const std::string what : {"atom", "bond", "picture"}) {
        for (const std::size_t length : {256u, 257u}) {
            SCOPED_TRACE(what + " " + std::to_string(length));
            temp_folder dir;
            std::string atoms = (dir / "atoms.pgpa").string(), bonds = (dir / "bonds.pgpb").string();
            std::string picture = (dir / "p.png").string();
            std::string& named = what == "atom" ? atoms : what == "bond" ? bonds : picture;
            named = name_of_length(dir, length, what == "atom" ? ".pgpa" : what == "bond" ? ".pgpb" : ".png");
            write_file(atoms, atom_file({{"A", -1, 0, 0, 0.5, 1, 0, 0}, {"B", 1, 0, 0, 0.5, 0, 1, 0}}));
            write_file(bonds, " 0.1 1 2\n");
            const scene_files f;
            write_file(dir / "params.txt", atoms + "\n" + bonds + "\n" + picture.substr(0, picture.size() - 4) +
                                               "/png\n" + f.view + "\n" + f.box + "\n" + f.colours + "\n");
            const auto r = run_program(program_path("ballstick"), {}, "params.txt\n", dir.path());
            if (length == 256) {
                EXPECT_EQ(r.status, 0) << r.output;
                EXPECT_NE(r.output.find(" Number of atoms in file =     2\n"), std::string::npos) << r.output;
                EXPECT_NE(r.output.find(" Number of bonds in file =     1\n"), std::string::npos) << r.output;
                EXPECT_TRUE(std::filesystem::exists(picture));
            } else {
                EXPECT_EQ(r.status, 1) << r.output;
                const std::string message = what == "picture" ? "Cannot write the picture " + picture + limit
                                                              : "ballstick> The " + what + " file " + named + limit;
                EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
                EXPECT_FALSE(std::filesystem::exists(picture));
            }
        }
    }
}

// An atom or bond file named as a folder ends the run before anything is
// drawn; a file that is merely missing gives no atoms or bonds (below).
TEST(Ballstick, AnAtomOrBondFileNamedAsAFolderEndsTheRun) {
    for (const std::string what : {"atom", "bond"}) {
        for (const std::string folder : {".", "..", "sub/.", "sub/..", "sub/"}) {
            SCOPED_TRACE(what + " " + folder);
            temp_folder dir;
            std::filesystem::create_directory(dir / "sub");
            std::string atoms = "atoms.pgpa", bonds = "bonds.pgpb";
            (what == "atom" ? atoms : bonds) = folder;
            write_file(dir / "atoms.pgpa", atom_file({{"A", -1, 0, 0, 0.5, 1, 0, 0}}));
            write_file(dir / "bonds.pgpb", "");
            const scene_files f;
            write_file(dir / "params.txt", atoms + "\n" + bonds + "\n" + f.device + "\n" + f.view + "\n" + f.box +
                                               "\n" + f.colours + "\n");
            const auto r = run_program(program_path("ballstick"), {}, "params.txt\n", dir.path());
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find("ballstick> The " + what + " file " + folder + ": \"" + folder +
                                    "\" names a folder, not a file"),
                      std::string::npos)
                << r.output;
            EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
        }
    }
}

TEST(Ballstick, MissingAndShortFiles) {
    {
        temp_folder dir;
        const auto r = run_program(program_path("ballstick"), {}, "nosuch.txt\n", dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("ballstick> Cannot open the parameter file nosuch.txt"), std::string::npos) << r.output;
    }
    {
        temp_folder dir;
        write_file(dir / "params.txt", "atoms.pgpa\nbonds.pgpb\npic.png/png\n");
        const auto r = run_program(program_path("ballstick"), {}, "params.txt\n", dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("ballstick> The parameter file params.txt ends too early"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(" Number of atoms in file =     0\n"), std::string::npos) << "missing atom file";
    }
}

}  // namespace
}  // namespace suite::testing
