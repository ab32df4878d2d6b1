// cfgblend: mixes single-species configurations at a given density.
//
//   cfgblend <input folder> cfgblend [number of files]
#include "framework/program.h"
#include "tools/cfgblend.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::cfgblend); }
