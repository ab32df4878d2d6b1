// ylmfit: orientational pair-correlation coefficients of the configuration's
// molecules as they stand, each of kind 1 or 2 by the atom types it holds,
// folded into running averages over every fifth run.
#pragma once

#include <vector>

#include "analysis/orientational_run.h"
#include "framework/context.h"

namespace suite {

void run_ylmfit(run_context& ctx);

// A molecule definition of ylmfit: atom types (at most 20) and two axis
// definitions whose numbers count the atoms of a configuration molecule from 1.
struct ylmfit_definition {
    std::vector<int> types;
    axis_definition axis1, axis2;
};

// The configuration's molecules as the pair sums take them, numbered as in
// the configuration: a molecule holding a type of the centre list is of kind
// 1, else one holding a type of the second list of kind 2, else of kind 0.
// Its origin is its centre plus the mean offset of its atoms of the listed
// types (an atom counts once for every entry of the list that is its type);
// its first direction runs from the origin to the mean of the atoms of the
// first axis definition ((0, 0, 1) without any), the second likewise ((0, 0,
// 0) without any).  A molecule without a frame is left out (kind 0) and
// counted.  An axis atom beyond a molecule's atoms stops the program.
worker_molecules ylmfit_molecules(const box_atoms& atoms, const ylmfit_definition& centre,
                                  const ylmfit_definition& second, bool identical);

}  // namespace suite
