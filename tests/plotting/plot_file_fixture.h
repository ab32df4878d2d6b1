// Plot-parameter files for the correlation-function programs, written by
// setup's own plot-file writer from the class table's defaults with the
// values a test gives, and the runs of those programs as a user runs them.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/class_tables.h"
#include "framework/context.h"
#include "setup/plot_routines.h"
#include "tests/support/run_program.h"

namespace suite::testing {

// The values that differ from the table's defaults, by parameter name, and
// one row of values per circle or sphere (the row block's parameters in
// order: x y z / radius; radius / r theta phi / red green blue).
struct plot_values {
    std::map<std::string, std::string> values;
    std::vector<std::vector<std::string>> rows;
};

// Writes <path> for class "plot2d" or "plot3d".
inline void write_plot_file(const std::filesystem::path& path, const std::string& cls, const plot_values& v) {
    std::ostringstream sink;
    console con(std::make_unique<string_line_source>(""), sink);
    run_context ctx(con);
    ctx.symbols.c.classword = cls;
    if (cls == "plot2d") setup_symbols_plot2d(ctx);
    else setup_symbols_plot3d(ctx);
    auto& t = ctx.symbols;
    for (const auto& [name, value] : v.values) {
        const int k = t.search_for_symbol(name);
        if (k == 0) throw std::runtime_error("no parameter " + name);
        t.value(k) = value;
    }
    t.value(t.i.nhead) = std::to_string(v.rows.size());
    if (!t.change_row_count(con)) throw std::runtime_error("rows: " + sink.str());
    for (std::size_t row = 0; row < v.rows.size(); ++row)
        for (std::size_t c = 0; c < v.rows[row].size(); ++c)
            t.value(t.i.nhead + 1 + static_cast<int>(c), static_cast<int>(row) + 1) = v.rows[row][c];
    t.c.fullinputfile = path.string();
    if (!(cls == "plot2d" ? save_files_plot2d(ctx) : save_files_plot3d(ctx)))
        throw std::runtime_error("plot file not written: " + sink.str());
}

// A plotting program run in `dir` on the parameter file `params`, the
// device typed at the terminal.
inline run_result run_plotting(const std::string& program, const temp_folder& dir, const std::string& params,
                               const std::string& device = "p.png/png") {
    return run_program(program_path(program), {}, params + "\n" + device + "\n", dir.path());
}

}  // namespace suite::testing
