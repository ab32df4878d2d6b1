// pairstat: the intramolecular distance table (.bonds) of a configuration.
// For each run of consecutive molecules whose first atoms carry the same
// label and that have the same number of atoms, the mean and the spread
// (root-mean-square deviation) of every atom-atom distance within the
// molecule, as a square table: mean above the diagonal, spread below it.
#pragma once

#include <string>

#include "config/configuration.h"
#include "framework/context.h"

namespace suite {

// The most atoms a molecule of the table may hold.
inline constexpr int pairstat_max_atoms = 200;

// The table of a loaded configuration (positions in angstrom).
std::string pairstat_table(const configuration& cfg);

// The whole program after the start-up: command word 2 names the
// configuration, else the file picker offers the .ato files.
void pairstat(run_context& ctx);

}  // namespace suite
