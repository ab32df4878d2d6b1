// PostScript and EPS pictures are finished in a child process, since the
// graphics library frees memory twice when a write fails as it finishes
// them.  These runs are made where no child process can be made, as when the
// user's process limit has been reached (a limit that does not bind a
// superuser, so here a preloaded library makes every fork fail).
#include <gtest/gtest.h>

#include <functional>

#include "tests/plotting/coefficient_fixtures.h"
#include "tests/plotting/plot_file_fixture.h"

namespace suite::testing {
namespace {

// A run in which every fork fails.
run_settings without_children() { return preloading("librefuse_fork.so"); }

// The files of a run in `dir`, the device given; returns what is typed.
using run_files = std::function<std::string(const temp_folder& dir, const std::string& device)>;

std::string map_files(const temp_folder& dir, const std::string& device) {
    write_coefficients(dir.path(), "run", {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}}, 40, 0.25f,
                       [](int k, int, float) { return k == 1 ? 0.5f : 1.0f; });
    plot_values v;
    v.values = {{"shcoeffs", "run.YLMFIT.h01"}, {"ncoeffs", "2"}, {"ident", "1"}, {"xdim", "4"}, {"ydim", "4"}, {"plottitle", ""}};
    write_plot_file(dir / "m.plot2d.txt", "plot2d", v);
    return "m.plot2d.txt\n" + device + "\n";
}

std::string surface_files(const temp_folder& dir, const std::string& device) {
    write_coefficients(dir.path(), "run", {{0, 0, 0, 0, 0}}, 60, 0.1f,
                       [](int, int, float r) { return 4.0f * std::exp(-r); });
    plot_values v;
    v.values = {{"shcoeffs", "run.YLMFIT.h01"}, {"ncoeffs", "1"}, {"ident", "1"}, {"radmax", "2.5"}, {"surfra", "-2"},
                {"plottitle", ""}};
    write_plot_file(dir / "s.plot3d.txt", "plot3d", v);
    return "s.plot3d.txt\n" + device + "\n";
}

std::string ballstick_files(const temp_folder& dir, const std::string& device) {
    write_file(dir / "atoms.pgpa", " A    0.00000E+00  0.00000E+00  0.00000E+00  1.000  1.000  0.000  0.000      1\n");
    write_file(dir / "bonds.pgpb", "");
    write_file(dir / "params.txt", "atoms.pgpa\nbonds.pgpb\n" + device +
                                       "\n    0.00000    0.00000\nn   \n"
                                       "    0.20000    0.20000    0.20000    0.10000    0.10000    0.10000    0.05000\n");
    return "params.txt\n";
}

// With no child to finish the picture, the library's own finish (which would
// free memory twice after a failed write) is not risked: the run ends naming
// the picture and why, with exit 1, the old picture kept and no temporary
// file left, under a file-size limit and without one.
TEST(PostscriptClose, WithoutAChildProcessTheRunEndsAndTheOldPictureStays) {
    struct case_ {
        std::string program;
        run_files files;
        std::string device, picture;
        std::size_t limit;  // bytes; 0: none
    };
    for (const auto& c : {case_{"planemap", map_files, "p/cps", "p.ps", 10240},
                          case_{"planemap", map_files, "p/cps", "p.ps", 0},
                          case_{"orbsurf", surface_files, "p/cps", "p.ps", 8192},
                          case_{"isocube", surface_files, "p/cps", "p.ps", 8192},
                          case_{"ballstick", ballstick_files, "p/eps", "p.eps", 4096},
                          case_{"ballstick", ballstick_files, "p/eps", "p.eps", 0}}) {
        const std::string name = c.program + " " + c.device + " limit " + std::to_string(c.limit);
        temp_folder dir;
        const std::string answers = c.files(dir, c.device);
        write_file(dir / c.picture, "the old picture\n");
        const auto before = names_in(dir.path());
        const auto r = c.limit > 0 ? run_program_limited(c.limit, program_path(c.program), {}, answers, dir.path(),
                                                         without_children())
                                   : run_program(program_path(c.program), {}, answers, dir.path(), without_children());
        EXPECT_EQ(r.status, 1) << name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.program + "> The picture " + c.picture +
                                " could not be written: no process could be made to finish it"
                                " (Resource temporarily unavailable)"),
                  std::string::npos)
            << name << "\n" << r.output;
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << name << "\n" << r.output;
        EXPECT_TRUE(read_file(dir / c.picture) == "the old picture\n") << name;
        EXPECT_EQ(names_in(dir.path()), before) << name;
    }
}

}  // namespace
}  // namespace suite::testing
