// Starts the way setup starts a plot class: the program word first, then the
// class word on the command line ("setup plot2d name", "setup plot3d name",
// "setup plot"), then that class's entry.
#include "framework/program.h"
#include "setup/gnuplot_front_end.h"
#include "setup/plot_routines.h"

using namespace suite;

int main(int argc, char** argv) {
    return run_program(argc, argv, [](run_context& ctx) {
        const std::string cls = ctx.words().nwords >= 2 ? std::string(ctx.word(2)) : std::string();
        ctx.symbols.c.classword = fit(cls, 20);
        if (cls == "plot2d" || cls == "plot3d") {
            edit_plot_file(ctx);
        } else if (cls == "plot") {
            plot_new(ctx);
        } else {
            ctx.out() << "\nsetup> Command not recognised\n";
        }
    });
}
