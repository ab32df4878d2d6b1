// A small water box and the host commands for running cfgshow as a user
// does.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace suite::testing {

// Water molecules: O at (0, 0, 0.0625) and H at (+-0.8, 0, -0.5) from the
// molecule centre; with masses 16 and 1 the centre is the mass centre.
struct water {
    double x, y, z;
};

struct relative_atom {
    const char* element;
    double x, y, z;
};
inline constexpr std::array<relative_atom, 3> water_atoms{
    {{"O", 0.0, 0.0, 0.0625}, {"H", 0.8, 0.0, -0.5}, {"H", -0.8, 0.0, -0.5}}};

// The four molecules most tests use, in a 10 A box; the last wraps to
// z = -3 about the origin.
inline const std::vector<water> four_waters{{2, 2, 2}, {-2, 2, -2}, {2, -2, -2}, {-2, -2, 7}};

inline std::string fixed(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

// The .ato text, with the elements of the O and H types as given, one
// molecule type named "water" with its own steps, and a random state.
inline std::string water_ato(const std::vector<water>& w, double box = 10.0, const std::string& o_element = "O",
                             const std::string& h_element = "H") {
    std::string t = "    " + std::to_string(w.size()) + "   " + fixed(box) + "   300.0\n";
    t += " 0.0 0.1 0.0 0.2 0.05 1.0\n";
    int m = 0;
    for (const water& c : w) {
        t += "    3  " + fixed(c.x) + " " + fixed(c.y) + " " + fixed(c.z) + "  0.0 0.0 0.0  " + std::to_string(++m) + "\n";
        t += " OW        1\n  0.0 0.0 0.0625\n  2  2 0.978 3 0.978\n";
        t += " HW        2\n  0.8 0.0 -0.5\n  1  1 0.978\n";
        t += " HW        3\n  -0.8 0.0 -0.5\n  1  1 0.978\n";
        t += "  0\n";
    }
    t += " OW  ";
    t += o_element;
    t += "    0\n 0.65 3.16 16.0 -0.8 0.0\n HW  ";
    t += h_element;
    t += "    0\n 0.0 0.0 1.0 0.4 0.0\n";
    t += " 0.0 0.0\n";
    t += " 3 -1234 5678";
    for (int k = 0; k < 32; ++k) {
        t += ' ';
        t += std::to_string(1000 + 37 * k);
    }
    t += "\n   1 water 0.15 0.25\n";
    return t;
}

// Plot positions of all atoms about the reference point: each molecule's
// centre brought to its nearest image, plus the atom's offset.
inline std::vector<std::array<double, 3>> plot_positions(const std::vector<water>& w, double box = 10.0,
                                                         std::array<double, 3> ref = {0, 0, 0}) {
    std::vector<std::array<double, 3>> p;
    for (const water& c : w) {
        double d[3] = {c.x - ref[0], c.y - ref[1], c.z - ref[2]};
        for (double& v : d) v -= box * std::round(v / box);
        for (const relative_atom& a : water_atoms) p.push_back({d[0] + a.x, d[1] + a.y, d[2] + a.z});
    }
    return p;
}

// hostcmds.txt: one blank between key and value.
struct host_setup {
    std::string gnu = "gnuplot";
    std::string jmol = "jmol";
    std::string binaries = "/usr/local/bin";
    std::string cfgshow = "ballstick";
    std::string pgout = "b.png/png";
    std::string quotes = "\"";
    std::string text() const {
        return "system_ls ls -1\nsystem_cd cd\nsystem_termination /\nsystem_join &&\nsystem_gnu " + gnu +
               "\nsystem_jmol " + jmol + "\nsystem_binaries " + binaries + "\nsystem_cfgshow " + cfgshow +
               "\nsystem_pgout " + pgout + "\nsystem_quotes " + quotes + "\n";
    }
};

// An executable shell script.
inline void write_script(const std::filesystem::path& p, const std::string& body) {
    write_file(p, "#!/bin/sh\n" + body);
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
}

// A gnuplot command that draws into `png` and leaves its errors in
// `errors` and its exit code in `status`.
inline std::string gnuplot_to_png(const std::filesystem::path& dir, const std::string& png) {
    const auto script = dir / "gnuplot_png";
    write_script(script, "gnuplot -e \"set terminal png size 640,480; set output '" + (dir / png).string() +
                             "'\" \"$@\" 2>'" + (dir / "gnuplot_errors.txt").string() + "'\necho $? >'" +
                             (dir / "gnuplot_status.txt").string() + "'\n");
    return script.string();
}

inline run_result run_cfgshow(const std::filesystem::path& work, const std::string& input_folder,
                              const std::string& name, const std::string& answers,
                              const run_settings& settings = {}) {
    return run_program(program_path("cfgshow"), {input_folder, "cfgshow", name}, answers, work, settings);
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace suite::testing
