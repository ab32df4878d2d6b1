// Helpers of the input-file, interpreter and editor tests: starting the
// drivers as a user starts setup or an analysis program, and the input-file
// lines written out by hand.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace suite::testing {

struct driver_run {
    int status = -1;
    std::string output;
    std::vector<std::string> lines;

    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    bool mentions(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Starts a driver in `dir` (with the usual hostcmds.txt) with the folder as
// argument 1, then `words` (the class word first), answering `input`.
inline driver_run start_driver(const temp_folder& dir, const std::vector<std::string>& words,
                               const std::string& input, const std::string& driver = "inputs_driver") {
    if (!std::filesystem::exists(dir / "hostcmds.txt")) write_file(dir / "hostcmds.txt", unix_hostcmds());
    std::vector<std::string> args = {dir.with_separator()};
    args.insert(args.end(), words.begin(), words.end());
    const std::string path = driver == "setup" ? program_path("setup") : driver_path(driver);
    const auto r = run_program(path, args, input, dir.path());
    return {r.status, r.output, lines_of(r.output)};
}

// One parameter line of an input file: the name in 11 columns, a blank, the
// value, 15 blanks and the description in 80 columns.
inline std::string param_line(const std::string& name, const std::string& value,
                              const std::string& description) {
    std::string n = name;
    n.resize(11, ' ');
    std::string d = description;
    d.resize(80, ' ');
    return n + " " + value + std::string(15, ' ') + d + "\n";
}

inline std::string title_line(const std::string& run) { return run + std::string(15, ' ') + "Title of this file\n"; }

// A row header: an empty line, the row word and the row number in 3 columns,
// an empty line.
inline std::string row_header(const std::string& word, const std::string& number3) {
    return "\n" + word + " " + number3 + "\n\n";
}

// A whole clusters input file, line by line as the class lays it out.
struct cluster_row {
    std::string atom1, atom2, rmin, rmax;
};

inline std::string clusters_file(const std::string& run, const std::string& fnameato, const std::string& nsumt,
                                 const std::vector<cluster_row>& rows) {
    std::string text = title_line(run) + param_line("fnameato", fnameato, "Name of .ato file") +
                       param_line("nsize", "1000", "Maximum cluster size (max 1000)") +
                       param_line("nsumt", nsumt, "Number of configurations already accumulated") +
                       param_line("ndist", std::to_string(rows.size()), "Number of cluster distributions");
    int n = 0;
    for (const auto& r : rows) {
        std::string number = std::to_string(++n);
        number.insert(0, 3 - number.size(), ' ');
        text += row_header("cluster", number) + param_line("atom1", r.atom1, "Atom type 1 to define a bond") +
                param_line("atom2", r.atom2, "Atom type 2 to define a bond") +
                param_line("rmin", r.rmin, "Minimum distance for this bond") +
                param_line("rmax", r.rmax, "Maximum distance for this bond");
    }
    return text + "q\n";
}

}  // namespace suite::testing
