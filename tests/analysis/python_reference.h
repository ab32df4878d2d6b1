// Values worked out independently by Debian's Python with numpy, scipy and
// sympy: a test hands a script and its arguments to /usr/bin/python3 and
// reads back the numbers the script prints, whitespace-separated.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace suite::testing {

inline std::vector<double> python_numbers(const std::string& script, const std::vector<std::string>& args = {}) {
    temp_folder dir;
    write_file(dir / "reference.py", script);
    std::vector<std::string> all = {(dir / "reference.py").string()};
    all.insert(all.end(), args.begin(), args.end());
    const run_result r = run_program("/usr/bin/python3", all, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    std::istringstream in(r.output);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    return v;
}

}  // namespace suite::testing
