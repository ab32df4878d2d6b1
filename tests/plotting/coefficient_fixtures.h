// Coefficients files as lobemap and ylmfit leave them, made through the
// averaging routine they hand over to (rows 1-5 of every column then hold
// the coefficient's indices), and the Python references the tests compare
// against.
#pragma once

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/averages.h"
#include "framework/free_format.h"
#include "plotting/correlation.h"
#include "framework/restrict_quirk.h"
#include "tests/support/run_program.h"

namespace suite::testing {

// The table of ln k! the helpers read, filled once.
inline const gamln_table& table() {
    static const gamln_table t = [] {
        gamln_table g;
        fctrln(g);
        return g;
    }();
    return t;
}

// A coefficients set of input file <folder>/<run>.YLMFIT.dat: radii
// (i + 0.5) * step for nr rows, coefficient k's value at row i given by
// value(k, i, radius); the averaging puts the indices into rows 1-5.
// Returns the name of the set's first file.
inline std::string write_coefficients(const std::filesystem::path& folder, const std::string& run,
                                      const std::vector<coefficient_index>& list, int nr, float step,
                                      const std::function<float(int, int, float)>& value) {
    const int ncols = static_cast<int>(list.size());
    const int ld = nr;
    std::vector<float> x(static_cast<std::size_t>(nr)), cur(static_cast<std::size_t>(ld * ncols));
    std::vector<float> avg(cur.size()), err(cur.size());
    std::vector<std::string> titles;
    std::vector<int> l1, l2, l, n1, n2;
    for (int i = 0; i < nr; ++i) x[static_cast<std::size_t>(i)] = (static_cast<float>(i) + 0.5f) * step;
    for (int k = 0; k < ncols; ++k) {
        const auto& c = list[static_cast<std::size_t>(k)];
        SUITE_RESTRICT_QUIRK_BEGIN
        titles.push_back("c" + std::to_string(k + 1));
        SUITE_RESTRICT_QUIRK_END
        l1.push_back(c.l1);
        l2.push_back(c.l2);
        l.push_back(c.l);
        n1.push_back(c.n1);
        n2.push_back(c.n2);
        for (int i = 0; i < nr; ++i)
            cur[static_cast<std::size_t>(k * ld + i)] = value(k, i, x[static_cast<std::size_t>(i)]);
    }
    wrcom wr;
    wrcomc wc;
    std::ostringstream out;
    int nsumt = 0;
    const coefficient_indices idx{l1, l2, l, n1, n2};
    outgofz_ylmfit(out, wr, wc, (folder / (run + ".YLMFIT.dat")).string(), 'h', nr, ncols, nsumt, x, cur, avg, err,
                   "   r", titles, ld, idx);
    return (folder / (run + ".YLMFIT.h01")).string();
}

// Runs a Python script of tests/plotting/data with /usr/bin/python3 (numpy,
// scipy, sympy), feeding it `input`; returns its output lines.
inline std::vector<std::string> python_reference(const std::string& script, const std::string& input) {
    temp_folder dir;
    const auto r = run_program("/usr/bin/python3", {std::string(SUITE_SOURCE_DIR) + "/tests/plotting/data/" + script},
                               input, dir.path());
    if (r.status != 0) throw std::runtime_error(script + " failed:\n" + r.output);
    return lines_of(r.output);
}

// The numbers of one line.
inline std::vector<double> numbers_in(const std::string& line) {
    std::vector<double> v;
    free_reader rd(line);
    double x = 0;
    while (rd.read(x)) v.push_back(x);
    return v;
}

}  // namespace suite::testing
