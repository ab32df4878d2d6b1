// ballstick: ball-and-stick picture of the files cfgshow writes.  Takes no
// command line; the parameter file's name comes on standard input.
#include "framework/program.h"
#include "plotting/ballstick.h"

int main(int argc, char** argv) { return suite::run_plain_program(argc, argv, suite::run_ballstick); }
