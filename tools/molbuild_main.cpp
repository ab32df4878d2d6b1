// molbuild: a molecule-definition file to a one-molecule configuration file.
#include "config/molbuild.h"
#include "framework/program.h"

int main(int argc, char** argv) {
    return suite::run_program(argc, argv, [](suite::run_context& ctx) {
        suite::configuration cfg;
        suite::molbuild(ctx, cfg);
    });
}
