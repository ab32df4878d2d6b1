// A run of the refinement class inside the test: its table defined, the
// input folder set, console answers from a string.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "framework/commands.h"
#include "framework/pcof.h"
#include "setup/korv.h"
#include "tests/support/run_program.h"

namespace suite::testing {

struct korv_context {
    std::ostringstream out;
    console con;
    run_context ctx;

    explicit korv_context(const temp_folder& dir, std::string answers = "")
        : con(std::make_unique<string_line_source>(std::move(answers)), out), ctx(con) {
        ctx.hostc[host::termination] = "/";
        ctx.dirs.input = dir.with_separator();
        ctx.dirs.home = ctx.dirs.input;
        ctx.symbols.c.classword = "korv";
        setup_symbols_korv(ctx);
    }

    int param(const std::string& name) const { return ctx.symbols.search_for_symbol(name); }
    std::string& value(const std::string& name, int row = 1) { return ctx.symbols.value(param(name), row); }

    // Sets fnamepcof to `name` and reads the file, as the value check does.
    void read_pcof_named(const std::string& name) {
        value("fnamepcof") = name;
        ctx.symbols.c.oldvalue.clear();
        command_source in(con);
        read_pcof(ctx, in, param("fnamepcof"), 1);
    }

    std::string written_pcof() {
        std::ostringstream s;
        write_pcof(ctx, s);
        return s.str();
    }

    // The names of the pair parameters, in order.
    std::vector<std::string> pair_names() const {
        std::vector<std::string> names;
        for (int k = korv_parameters + 1; k <= ctx.symbols.i.ntotal; ++k)
            names.emplace_back(trim_right(ctx.symbols.c.name[static_cast<std::size_t>(k - 1)]));
        return names;
    }
};

}  // namespace suite::testing
