// Links the colio object on its own (COLIO_OWN_INDEXLASTDOT: this program
// supplies indexlastdot) or together with the whole framework.  Writes a set
// of 130 distributions named after the input-file name given as argument 1,
// reads it back and compares.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/colio.h"

#ifdef COLIO_OWN_INDEXLASTDOT
namespace suite {
int indexlastdot(std::string_view name) {
    const auto pos = name.substr(0, 256).rfind('.');
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}
}  // namespace suite
#else
#include "framework/words.h"
#endif

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string name = argv[1];
    std::string base = name.substr(0, static_cast<std::size_t>(suite::indexlastdot(name))) + "g";
    const int npoints = 3, ncols = 130, ld = 4;
    std::vector<float> x(ld), y(ld * ncols), err(ld * ncols);
    std::vector<std::string> titles;
    for (int j = 0; j < ncols; ++j) {
        titles.push_back("   A-B" + std::to_string(j));
        for (int i = 0; i < npoints; ++i) {
            y[j * ld + i] = 0.5f * (j - i);
            err[j * ld + i] = 0.25f * i;
        }
    }
    for (int i = 0; i < npoints; ++i) x[i] = 0.1f * i;
    suite::wrcom wr;
    suite::wrcomc wc;
    suite::w_int(std::cout, wr, wc, npoints, base, ncols, x, y, err, "r", titles, ld);

    std::vector<float> x2(ld), y2(ld * ncols), err2(ld * ncols);
    int np = 0, status = -1;
    suite::r_int(std::cout, wr, wc, np, base, ncols, x2, y2, err2, ld, status);
    if (status != 0 || np != npoints) return 1;
    for (int j = 0; j < ncols; ++j) {
        for (int i = 0; i < npoints; ++i) {
            if (y2[j * ld + i] != y[j * ld + i] || err2[j * ld + i] != err[j * ld + i]) return 1;
        }
    }
    std::cout << "same numbers: " << ncols << " columns\n";
}
