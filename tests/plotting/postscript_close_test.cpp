// PostScript and EPS pictures: the graphics library keeps their page in a
// temporary file of its own before it writes the picture, and frees memory
// twice when a write fails as it finishes them, so they are finished in a
// child process.  These runs are made where no child process can be made, as
// when the user's process limit has been reached (a limit that does not bind
// a superuser, so here a preloaded library makes every fork fail), where no
// pipe to it can be made (a preloaded library again, as for a program at its
// limit of open files), where the library's temporary file cannot be made or
// cannot grow, and where the program was started with SIGCHLD ignored.
#include <gtest/gtest.h>

#include <functional>

#include "tests/plotting/coefficient_fixtures.h"
#include "tests/plotting/plot_file_fixture.h"

namespace suite::testing {
namespace {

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

// With no child to finish the picture, or no pipe to hear from it, the
// library's own finish (which would free memory twice after a failed write)
// is not risked: the run ends naming the picture and why, with exit 1, the
// old picture kept and no temporary file left, under a file-size limit and
// without one.
TEST(PostscriptClose, WithoutAChildProcessTheRunEndsAndTheOldPictureStays) {
    struct case_ {
        std::string program;
        run_files files;
        std::string device, picture;
        std::size_t limit;  // bytes; 0: none
        std::string refused;  // the preloaded library that refuses what the child needs
    };
    const std::string no_process = "no process could be made to finish it (Resource temporarily unavailable)";
    const std::string no_pipe = "no pipe could be made for the process that would finish it (Too many open files)";
    for (const auto& c : {case_{"planemap", map_files, "p/cps", "p.ps", 10240, "librefuse_fork.so"},
                          case_{"planemap", map_files, "p/cps", "p.ps", 0, "librefuse_fork.so"},
                          case_{"orbsurf", surface_files, "p/cps", "p.ps", 8192, "librefuse_fork.so"},
                          case_{"isocube", surface_files, "p/cps", "p.ps", 8192, "librefuse_fork.so"},
                          case_{"ballstick", ballstick_files, "p/eps", "p.eps", 4096, "librefuse_fork.so"},
                          case_{"ballstick", ballstick_files, "p/eps", "p.eps", 0, "librefuse_fork.so"},
                          case_{"planemap", map_files, "p/cps", "p.ps", 0, "librefuse_pipe.so"},
                          case_{"orbsurf", surface_files, "p/eps", "p.eps", 8192, "librefuse_pipe.so"},
                          case_{"ballstick", ballstick_files, "p/ps", "p.ps", 0, "librefuse_pipe.so"}}) {
        const std::string name = c.program + " " + c.device + " limit " + std::to_string(c.limit) + " " + c.refused;
        temp_folder dir;
        const std::string answers = c.files(dir, c.device);
        write_file(dir / c.picture, "the old picture\n");
        const auto before = names_in(dir.path());
        const run_settings refusing = preloading(c.refused);
        const auto r = c.limit > 0
                           ? run_program_limited(c.limit, program_path(c.program), {}, answers, dir.path(), refusing)
                           : run_program(program_path(c.program), {}, answers, dir.path(), refusing);
        EXPECT_EQ(r.status, 1) << name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.program + "> The picture " + c.picture + " could not be written: " +
                                (c.refused == "librefuse_fork.so" ? no_process : no_pipe) + "\n"),
                  std::string::npos)
            << name << "\n" << r.output;
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << name << "\n" << r.output;
        EXPECT_TRUE(read_file(dir / c.picture) == "the old picture\n") << name;
        EXPECT_EQ(names_in(dir.path()), before) << name;
    }
}

// A PostScript or EPS picture less its creation date.
std::string without_dates(const std::string& picture) {
    std::string kept;
    for (const std::string& line : lines_of(picture)) {
        if (!line.starts_with("%%CreationDate:")) kept += line + "\n";
    }
    return kept;
}

// A program started with SIGCHLD ignored, as a launcher or daemon may start
// it, still learns how the child that finished its picture ended: the
// picture it finished whole is kept, the same as from a plain start, and the
// run ends with status 0.
TEST(PostscriptClose, APictureFinishedWholeIsKeptWhenTheProgramStartedWithChildSignalsIgnored) {
    struct case_ {
        std::string program;
        run_files files;
        std::string device, picture;
    };
    for (const auto& c : {case_{"planemap", map_files, "p/cps", "p.ps"},
                          case_{"orbsurf", surface_files, "p/ps", "p.ps"},
                          case_{"isocube", surface_files, "p/eps", "p.eps"},
                          case_{"ballstick", ballstick_files, "p/eps", "p.eps"}}) {
        const std::string name = c.program + " " + c.device;
        temp_folder plain, ignoring;
        const auto made = run_program(program_path(c.program), {}, c.files(plain, c.device), plain.path());
        ASSERT_EQ(made.status, 0) << name << "\n" << made.output;
        write_file(ignoring / c.picture, "the old picture\n");
        const auto r = run_program(program_path(c.program), {}, c.files(ignoring, c.device), ignoring.path(),
                                   child_signal_ignored());
        EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
        EXPECT_EQ(r.output.find("could not be written"), std::string::npos) << name << "\n" << r.output;
        EXPECT_TRUE(without_dates(read_file(ignoring / c.picture)) == without_dates(read_file(plain / c.picture)))
            << name;
        EXPECT_EQ(names_in(ignoring.path()), names_in(plain.path())) << name;
    }
}

// The size of the page a PostScript or EPS picture holds: from its page
// comment to its trailer comment, what the library keeps in its temporary
// file before it writes the picture.
std::size_t page_size(const std::string& picture) {
    const auto page = picture.find("%%Page: 1 1\n");
    const auto trailer = picture.find("%%Trailer\n");
    if (page == std::string::npos || trailer == std::string::npos || trailer < page) return 0;
    return trailer - page;
}

// The library keeps a picture's page in a temporary file of its own, in the
// system's temporary folder, and copies it into the picture as it finishes.
// When that file cannot be made or cannot grow the page is lost, and the
// library either fails or writes the picture without it: the run ends naming
// the picture and the system's reason, the old picture stays byte for byte
// and no temporary file is left.  The file cannot grow under a file-size
// limit one byte short of the page (a few KiB below the picture's size),
// where the library's last write to it fails and the library wrote the
// picture's prolog and trailer alone, nor in a temporary folder that is
// nearly full (here a small one of the run's own mounted over /tmp, with room
// for half the page), where a write fails halfway and the library fails as it
// finishes; in a read-only one it cannot be made.
TEST(PostscriptClose, APageTheLibraryCouldNotKeepEndsTheRunAndTheOldPictureStays) {
    struct case_ {
        std::string program;
        run_files files;
        std::string device, picture;
    };
    const std::vector<case_> cases{{"planemap", map_files, "p/cps", "p.ps"},
                                   {"planemap", map_files, "p/eps", "p.eps"},
                                   {"orbsurf", surface_files, "p/ps", "p.ps"},
                                   {"isocube", surface_files, "p/eps", "p.eps"},
                                   {"ballstick", ballstick_files, "p/eps", "p.eps"},
                                   {"ballstick", ballstick_files, "p/cps", "p.ps"}};
    // A temporary folder of the run's own needs a mount namespace, which some
    // systems give no one.
    temp_folder probe;
    const bool own_tmp = run_program("/usr/bin/unshare", {"-Urm", "--", "/bin/true"}, "", probe.path()).status == 0;
    for (const auto& c : cases) {
        // The picture as an unlimited run writes it.
        temp_folder whole;
        const auto made = run_program(program_path(c.program), {}, c.files(whole, c.device), whole.path());
        ASSERT_EQ(made.status, 0) << c.program << " " << c.device << "\n" << made.output;
        const std::string picture = read_file(whole / c.picture);
        const std::size_t page = page_size(picture);
        ASSERT_GT(page, 16384u) << c.program << " " << c.device;
        // Where the run is made: under the limit, or with the options of
        // the temporary folder mounted for it (its size in whole memory
        // pages).
        struct where {
            std::string name, mount_options, reason;
        };
        for (const where& w : {where{"limit", "", "File too large"},
                               where{"full /tmp", "size=" + std::to_string(page / 2 / 4096 * 4) + "k",
                                     "No space left on device"},
                               where{"read-only /tmp", "ro", "Read-only file system"}}) {
            if (!w.mount_options.empty() && !own_tmp) continue;
            const std::string name = c.program + " " + c.device + " " + w.name;
            temp_folder dir;
            const std::string answers = c.files(dir, c.device);
            // The old picture: that run's, a few bytes changed.
            std::string old = picture;
            old.replace(old.size() / 2, 9, "old page!");
            write_file(dir / c.picture, old);
            const auto before = names_in(dir.path());
            // The program is started from a descriptor opened before the
            // mount, since the build may itself lie under /tmp.
            const auto r = w.mount_options.empty()
                               ? run_program_limited(page - 1, program_path(c.program), {}, answers, dir.path())
                               : run_program("/usr/bin/unshare",
                                             {"-Urm", "--", "/bin/bash", "-c",
                                              "exec 3<\"$0\" && mount -t tmpfs -o " + w.mount_options +
                                                  " tmpfs /tmp && exec -a \"$1\" /proc/self/fd/3",
                                              program_path(c.program), c.program},
                                             answers, dir.path());
            EXPECT_EQ(r.status, 1) << name << "\n" << r.output;
            EXPECT_NE(r.output.find(c.program + "> The picture " + c.picture + " could not be written: " + w.reason +
                                    "\n"),
                      std::string::npos)
                << name << "\n" << r.output;
            EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << name << "\n" << r.output;
            EXPECT_TRUE(read_file(dir / c.picture) == old) << name;
            EXPECT_EQ(names_in(dir.path()), before) << name;
        }
    }
    if (!own_tmp) GTEST_SKIP() << "no mount namespace here: the runs with a temporary folder of their own were not made";
}

}  // namespace
}  // namespace suite::testing
