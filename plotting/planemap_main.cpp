// planemap: 2-D maps of a pair orientational correlation function from a
// coefficients file.  Takes no command line; the parameter file's name is
// typed at the terminal.
#include "framework/program.h"
#include "plotting/planemap.h"

int main(int argc, char** argv) { return suite::run_plain_program(argc, argv, suite::run_planemap); }
