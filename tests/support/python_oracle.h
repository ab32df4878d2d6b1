// Independent reference values computed at test time by Debian's Python with
// numpy and scipy.
#pragma once

#include <string>
#include <vector>

namespace suite::testing {

// Runs `script` with /usr/bin/python3 -c, feeding `input` on its standard
// input, and returns the numbers it prints (whitespace separated).  A script
// that fails, or prints anything that is not a number, fails the test with
// what it printed.
std::vector<double> python_numbers(const std::string& script, const std::string& input);

}  // namespace suite::testing
