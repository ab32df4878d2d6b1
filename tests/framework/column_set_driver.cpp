// A small program that writes a column file set on its own, as a program
// linking the column-file routines does: w_int with `ncols` distributions
// of two points under the base name `base`, every value `value`.
//   column_set_driver <base> <ncols> <value>
#include <string>
#include <vector>

#include "framework/colio.h"
#include "framework/program.h"

using namespace suite;

int main(int argc, char** argv) {
    return run_plain_program(argc, argv, [](run_context& ctx) {
        std::string base = ctx.args.at(0);
        const int ncols = std::stoi(ctx.args.at(1));
        const float value = std::stof(ctx.args.at(2));
        const int npoints = 2;
        const std::vector<float> x = {0.5f, 1.0f};
        const std::vector<float> y(static_cast<std::size_t>(npoints * ncols), value);
        std::vector<std::string> titles;
        for (int j = 1; j <= ncols; ++j) titles.push_back(std::to_string(j));
        wrcom wr;
        wrcomc wc;
        w_int(ctx.out(), wr, wc, npoints, base, ncols, x, y, y, "r", titles, npoints);
    });
}
