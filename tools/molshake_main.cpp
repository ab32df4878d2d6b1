// molshake: relaxes the molecules of a configuration by intramolecular Monte
// Carlo.
//
//   molshake <input folder> molshake [configuration [sweeps [update frequency]]]
#include "framework/program.h"
#include "tools/molshake.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::run_molshake); }
