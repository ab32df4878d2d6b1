/*
 * Wraps a console program's routine: the stop signals are set up first, a context is built from
 * the arguments after the program's own name, the start-up runs when asked for, and then the
 * routine runs. An orderly stop or any other exception becomes an exit status, which is handed to
 * the standard-output watch to finish.
 */
#include "framework/program.h"

#include <exception>
#include <iostream>
#include <string_view>

#include "framework/console.h"
#include "framework/pending_files.h"
#include "framework/startup.h"
#include "framework/stop.h"

namespace suite {

namespace {

// The base name of the program's file.
std::string program_name(int argc, char** argv) {
    if (argc < 1 || !argv[0]) return {};
    const std::string_view path(argv[0]);
    // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so "bin/tool" gives "tool"
    // and "tool" stays whole.
    return std::string(path.substr(path.rfind('/') + 1));
}

int run_body(int argc, char** argv, const std::function<void(run_context&)>& body, bool startup) {
    console con;
    std::vector<std::string> args;
    for (int k = 1; k < argc; ++k) args.emplace_back(argv[k]);
    run_context ctx(con, std::move(args));
    try {
        if (startup) get_command_from_args(ctx);
        body(ctx);
    } catch (const program_stop& s) {
        if (*s.what()) ctx.out() << '\n' << s.what() << '\n';
        ctx.con.flush();
        return s.status;
    } catch (const std::exception& e) {
        ctx.out() << "\nInternal error: " << e.what() << '\n';
        ctx.con.flush();
        // Any other exception is reported as internal and ends with status 2.
        return 2;
    }
    ctx.con.flush();
    return 0;
}

int guarded(int argc, char** argv, const std::function<void(run_context&)>& body, bool startup) {
    set_up_stop_signals();
    std::ios::sync_with_stdio(true);
    standard_output_watch output(program_name(argc, argv));
    return output.finish(run_body(argc, argv, body, startup));
}

}  // namespace

int run_program(int argc, char** argv, const std::function<void(run_context&)>& body) {
    return guarded(argc, argv, body, true);
}

int run_plain_program(int argc, char** argv, const std::function<void(run_context&)>& body) {
    return guarded(argc, argv, body, false);
}

}  // namespace suite
