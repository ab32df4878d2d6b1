// What the planemap tests draw: a coefficients set whose map is worked out
// by hand, and a plot file that draws it as a grey map.
#pragma once

#include "tests/plotting/coefficient_fixtures.h"
#include "tests/plotting/plot_file_fixture.h"

namespace suite::testing {

// Coefficient 2 is (2,0,2;0,0) = 0.5 everywhere: g = 1 + 0.5 P2(cos thetal).
inline std::string legendre_set(const temp_folder& dir) {
    write_coefficients(dir.path(), "run", {{0, 0, 0, 0, 0}, {2, 0, 2, 0, 0}}, 40, 0.25f,
                       [](int k, int, float) { return k == 1 ? 0.5f : 0.0f; });
    return "run.YLMFIT.h01";
}

inline plot_values grey_map(const std::string& coefficients) {
    plot_values v;
    v.values = {{"bakcolour", "0"},    {"shcoeffs", coefficients}, {"ncoeffs", "2"},   {"ident", "1"},
                {"nsmoo", "0"},        {"xdim", "10"},             {"ydim", "10"},     {"rmin", "1.5"},
                {"use_l1_l2", "1 1"},  {"use_n1_n2", "1 1"},       {"use_m", "1"},     {"nvary", "1"},
                {"ph_th_ch", "0 0 0 0"}, {"axespar", "1 1 1"},     {"plottitle", ""},  {"colour", "2"},
                {"zmin_zmax", "0 2"},  {"contrast", "1.0"}};
    return v;
}

}  // namespace suite::testing
