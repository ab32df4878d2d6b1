// Starts the 3-D programs' plotting routine variants that open or draw on a
// device, as a program would: the parameter file's name is typed first,
// then the device when the routine asks for it.
//
//   variants_driver contorpage          contours of exp(-(x^2+y^2)/8) over
//                                       -5..5 on 101 x 101 points
//   variants_driver greypage TYPE       colour map of x + 2y over -5..5 by
//                                       -2..2 on 21 x 11 points
//   variants_driver axes3dlab R ROT TILT   the axis arrows of a box of half
//                                       size R after an empty scene
#include <cmath>
#include <cpgplot.h>
#include <cstdlib>
#include <vector>

#include "framework/program.h"
#include "plotting/parameter_file.h"
#include "plotting/plot_variants.h"
#include "plotting/plotiso.h"
#include "render/pgplot_layer.h"

using namespace suite;

namespace {

std::vector<float> axis(int n, float lo, float hi) {
    std::vector<float> a(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1);
    return a;
}

void run(run_context& ctx) {
    const std::string routine = ctx.args.empty() ? "" : ctx.args[0];
    parameter_file params("variants_driver");
    params.open_from_console(ctx);
    plot_dialogue io{ctx.con, params.reader()};
    device_session device;
    if (routine == "contorpage") {
        const auto x = axis(101, -5, 5), y = x;
        std::vector<float> map;
        for (float v : y)
            for (float u : x) map.push_back(std::exp(-(u * u + v * v) / 8.0f));
        contorpage(io, map, 101, 101, x, y, 101, 101, 1.0f, 1, false);
    } else if (routine == "greypage") {
        int iplot = ctx.args.size() > 1 ? std::atoi(ctx.args[1].c_str()) : 2;
        const auto x = axis(21, -5, 5), y = axis(11, -2, 2);
        std::vector<float> map;
        for (float v : y)
            for (float u : x) map.push_back(u + 2.0f * v);
        greypage(io, map, 21, 11, x, y, 21, 11, iplot, 1.0f, 1);
    } else if (routine == "axes3dlab" && ctx.args.size() >= 4) {
        const float radmax = std::strtof(ctx.args[1].c_str(), nullptr);
        open_page(ctx, device, 1.0f);
        cpgsvp(0.0f, 1.0f, 0.0f, 1.0f);
        cpgswin(-radmax, radmax, -radmax, radmax);
        sftbuf b(ctx.con);
        int maxbuf = 0;
        sbfint(b, vec3{0.0f, 0.0f, 0.0f}, 16, 1, 1, maxbuf);
        ran1com rng;
        sbfcls(b, rng, 1);
        const iso_view view = make_view(std::atoi(ctx.args[2].c_str()), std::atoi(ctx.args[3].c_str()), radmax);
        axes3dlab(b, vec3{0.0f, 0.0f, 1000.0f}, view.latice, radmax, 1.0f);
    } else {
        stop_program("variants_driver> unknown routine " + routine);
    }
    pgplot::pgend();
}

}  // namespace

int main(int argc, char** argv) { return run_plain_program(argc, argv, run); }
