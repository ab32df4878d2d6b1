#include "setup/setup.h"

#include <string>

#include "framework/class_tables.h"
#include "framework/editor.h"
#include "framework/files.h"
#include "framework/input_files.h"
#include "framework/outside_tables.h"
#include "framework/stop.h"
#include "setup/gnuplot_front_end.h"
#include "setup/korv.h"
#include "setup/old_korv.h"
#include "setup/plot_routines.h"

namespace suite {

namespace {

// Defines the class's table, opens and replays the named file, and starts
// the editor (on the defaults when the file is missing).  A run without a
// file name, or whose file ends on a line that was not recognised, ends
// without the editor.
void edit_input_file(run_context& ctx, void (*define)(run_context&)) {
    define(ctx);
    text_file_reader unit;
    int status = setup_input_file(ctx, unit);
    status = read_input_file(ctx, unit, status);
    if (status == 1) stop_program("", error_status);
    process_symbols(ctx);
}

// A refinement input file of an older version, read into the current table
// and then edited and saved as a current one.
void edit_old_korv(run_context& ctx, int (*reader)(run_context&)) {
    ctx.symbols.c.classword = "korv";
    setup_symbols_korv(ctx);
    if (reader(ctx) == 1) stop_program("", error_status);
    process_symbols(ctx);
}

const char* const menu =
    "\n"
    " What do you want to setup? Options are:-\n"
    "\n"
    " korv  <filename>  - to create/edit KORV input filess\n"
    " korv17 <filename> - to read data from KORV17 input files\n"
    " korv16 <filename> - to read data from KORV16 input files\n"
    " partials <filename> - to create/edit partials input files\n"
    " clusters <filename> - to create/edit clusters input files\n"
    " voids <filename> - to create/edit voids input files\n"
    " coord <filename> - to create/edit coord input files\n"
    " chains <filename> - to create/edit chains input files\n"
    " rings <filename> - to create/edit rings input files\n"
    " triangles <filename> - to create/edit triangles input files\n"
    " twistdist <filename> - to create/edit twistdist input files\n"
    " ylmfit <filename> - to create etc. YLMFIT input files\n"
    " lobemap <filename> - to create etc. LOBEMAP input files\n"
    " plot2d <filename> - to create/edit input file for 2D plotting\n"
    " plot3d <filename> - to create/edit input file for 3D plotting\n"
    "\n";

}  // namespace

const std::vector<setup_class>& setup_classes() {
    static const std::vector<setup_class> classes = {
        {"korv", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_korv); }},
        {"partials", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_partials); }},
        {"clusters", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_clusters); }},
        {"coord", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_coord); }},
        {"chains", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_chains); }},
        {"rings", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_rings); }},
        {"ylmfit", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_ylmfit); }},
        {"lobemap", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_lobemap); }},
        {"plot2d", edit_plot_file},
        {"plot3d", edit_plot_file},
        {"triangles", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_triangles); }},
        {"twistdist", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_twistdist); }},
        {"voids", [](run_context& ctx) { edit_input_file(ctx, setup_symbols_voids); }},
        {"korv17", [](run_context& ctx) { edit_old_korv(ctx, read_korv17); }},
        {"korv16", [](run_context& ctx) { edit_old_korv(ctx, read_korv16); }},
    };
    return classes;
}

void setup(run_context& ctx) {
    std::string word;
    const bool from_command_line = ctx.words().nwords >= 2;
    if (!from_command_line) {
        ctx.con.print(menu);
        do {
            ctx.set_line("", 5);
            ctx.con.print("\nsetup> ");
            ctx.set_line(ctx.con.answer(), 5);
        } while (ctx.words().nwords == 0);
        word = ctx.word(1);
    } else {
        word = ctx.word(2);
    }
    const std::string classword = fit(word, 20);
    ctx.symbols.c.classword = classword;
    // The gnuplot front end has no menu entry: only the command line's class
    // word reaches it, and it works on plot_defaults.txt of the input folder.
    if (from_command_line && word == "plot") {
        plot_new(ctx);
        return;
    }
    for (const auto& c : setup_classes()) {
        if (c.word == classword) {
            c.run(ctx);
            return;
        }
    }
    stop_program("setup> Command not recognised");
}

}  // namespace suite
