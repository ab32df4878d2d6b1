// pairstat: intramolecular distance statistics of a configuration.
//
//   pairstat <input folder> pairstat [configuration name]
#include "framework/program.h"
#include "tools/pairstat.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::pairstat); }
