/*
 * Runs setup as the program through the framework's runner, with the command line.
 */
#include "framework/program.h"
#include "setup/setup.h"

// The runner's result becomes the process exit status.
int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::setup); }
