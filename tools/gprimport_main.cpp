// gprimport: a Ghemical project file to a molecule-definition file.
#include "framework/program.h"
#include "tools/gprimport.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, [](suite::run_context& ctx) { suite::readgpr(ctx); }); }
