// Helpers of the plot-file and gnuplot front-end tests: starting the plot
// classes as setup starts them, and the coefficient program's files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/free_format.h"
#include "tests/framework/inputs_support.h"

namespace suite::testing {

// setup started with the words after the program word (the class word
// first), answering `input`.
inline driver_run start_setup(const temp_folder& dir, const std::vector<std::string>& words, const std::string& input) {
    std::vector<std::string> all = {"setup"};
    all.insert(all.end(), words.begin(), words.end());
    return start_driver(dir, all, input, "plot_driver");
}

// An input file of the coefficient program with the three lines the plot
// editor looks for (a missing list is left out).
inline std::string ylmfit_input(const std::string& run, const std::string& ncoeffs, const std::string& centre,
                                const std::string& second) {
    std::string text = title_line(run);
    text += param_line("fnameato", "water.ato", "Name of .ato file ");
    text += param_line("ncoeffs", ncoeffs, "Number of coefficients (program calculates this)");
    if (!centre.empty()) text += param_line("atom-c", centre, "Central molecule - list of centre atom types");
    if (!second.empty()) text += param_line("atom-s", second, "Second molecule - list of centre atom types");
    return text + "q\n";
}

// A coefficients file of `columns` coefficients: a header and two points,
// each an abscissa and a value and an error per coefficient.
inline std::string coefficients_file(int columns) {
    std::string text = "# r";
    for (int c = 1; c <= columns; ++c) text += " c" + std::to_string(c) + " e" + std::to_string(c);
    text += '\n';
    for (int p = 0; p < 2; ++p) {
        text += " " + std::to_string(p);
        for (int c = 0; c < 2 * columns; ++c) text += " 0.5";
        text += '\n';
    }
    return text;
}

}  // namespace suite::testing
