// molbuild: a molecule-definition file to a one-molecule configuration file.
#include "config/molbuild.h"
#include "framework/program.h"
#include "framework/stop.h"

int main(int argc, char** argv) {
    return suite::run_program(argc, argv, [](suite::run_context& ctx) {
        suite::configuration cfg;
        // A run that ended on a message wrote nothing: say so to the caller.
        if (!suite::molbuild(ctx, cfg)) suite::stop_program("", suite::error_status);
    });
}
