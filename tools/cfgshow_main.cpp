// cfgshow: shows a configuration through gnuplot, ballstick or Jmol.
//
//   cfgshow <input folder> cfgshow [configuration name]
#include "framework/program.h"
#include "tools/cfgshow.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::run_cfgshow); }
