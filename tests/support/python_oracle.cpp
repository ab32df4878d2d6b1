/*
 * Runs a Python script through run_program in a fresh temporary folder, then reads back the
 * numbers the script prints.
 */
#include "tests/support/python_oracle.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/run_program.h"

namespace suite::testing {

std::vector<double> python_numbers(const std::string& script, const std::string& input) {
    temp_folder dir;
    const run_result r = run_program("/usr/bin/python3", {"-c", script}, input, dir.path());
    std::vector<double> values;
    EXPECT_EQ(r.status, 0) << r.output;
    if (r.status != 0) return values;
    std::istringstream in(r.output);
    std::string word;
    while (in >> word) {
        std::size_t used = 0;
        double v = 0;
        try {
            v = std::stod(word, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // A word that stod reads only in part, or not at all, fails the test, yet its value (the
        // part read, or 0) is still appended.
        EXPECT_EQ(used, word.size()) << "not a number: " << word << "\n" << r.output;
        values.push_back(v);
    }
    return values;
}

}  // namespace suite::testing
