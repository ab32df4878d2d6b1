// graftmol: docks copies of a molecule onto sites of a target configuration.
//
//   graftmol <input folder> graftmol [docking file] [docking site] [rotating site]
//            [second site] [copies] [distance] [target file] [target site]
//            [leaving site] [second target site] [min angle] [max angle] [output]
#include "framework/program.h"
#include "tools/graftmol.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::graftmol); }
