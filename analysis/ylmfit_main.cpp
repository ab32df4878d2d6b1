/*
 * Runs ylmfit through the suite's shared program entry.
 */
#include "analysis/ylmfit.h"
#include "framework/program.h"

int main(int argc, char** argv) { return suite::run_program(argc, argv, suite::run_ylmfit); }
