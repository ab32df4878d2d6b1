// boxshuffle: randomises the positions, orientations and torsions of a
// configuration.
//
//   boxshuffle <input folder> boxshuffle [configuration]
#include "framework/program.h"
#include "tools/boxshuffle.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::run_boxshuffle); }
