// Starts the way setup and the analysis programs start: the class table
// chosen by the class word, the input file found and replayed, then either
// the parameter editor or (as inputs_analysis_driver) an analysis-style end:
// the run count moved on, the input file rewritten with lines appended
// after its final "q".
#include <string>

#include "framework/class_tables.h"
#include "framework/editor.h"
#include "framework/free_format.h"
#include "framework/input_files.h"
#include "framework/program.h"

using namespace suite;

namespace {

bool define_class(run_context& ctx) {
    const std::string_view cls = trim_right(ctx.symbols.c.classword);
    if (cls == "partials") setup_symbols_partials(ctx);
    else if (cls == "clusters") setup_symbols_clusters(ctx);
    else if (cls == "triangles") setup_symbols_triangles(ctx);
    else if (cls == "twistdist") setup_symbols_twistdist(ctx);
    else if (cls == "lobemap") setup_symbols_lobemap(ctx);
    else if (cls == "ylmfit") setup_symbols_ylmfit(ctx);
    else return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return run_program(argc, argv, [](run_context& ctx) {
        if (!define_class(ctx)) {
            ctx.out() << "inputs_driver> unknown class\n";
            return;
        }
        text_file_reader unit;
        int status = setup_input_file(ctx, unit);
        status = read_input_file(ctx, unit, status);
        ctx.out() << "\ninputs_driver> status " << status << " rows " << ctx.symbols.i.nrows << '\n';
        if (status == 1) return;
#ifdef ANALYSIS_RUN
        if (status != 0) return;
        auto& t = ctx.symbols;
        const int k = t.search_for_symbol("nsumt");
        int nsumt = 0;
        read_free(t.value(k), nsumt);
        t.value(k) = free_line(nsumt + 1);
        input_file_output file = save_files_others(ctx);
        file.stream() << " appended line 1\n appended line 2\n";
        ctx.out() << "\ninputs_driver> written " << (file.close(ctx) ? "yes" : "no") << '\n';
#else
        process_symbols(ctx);
#endif
    });
}
