// The molecules of lobemap, assembled from atoms: an atom of the origin type
// opens a molecule of a definition; the atoms of the further slots are the
// first atoms (in index order) of the slot's type whose distance from the
// origin lies within the slot's window, pd (1 - f) .. pd (1 + f); every
// other pair of slots must then lie within its own window.  Atoms may belong
// to many molecules.  Distances are minimum images, component by component,
// in box units.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/orientational_sums.h"

namespace suite {

// One definition: the type of every slot (slot 1 the origin), the pair
// distances in box units in the order (1,2) .. (1,nt), (2,3) .. (2,nt), ...,
// and the acceptance half-width as a fraction of the pair distance.
struct assembly_definition {
    std::vector<int> types;
    std::vector<float> pairdist;
    float frac = 0;
};

// An accepted molecule: its kind (the definition, 1 or 2), its origin atom
// and the atom of every slot (numbered from 0), and each slot's offset from
// the origin.
struct assembled_molecule {
    int kind = 0;
    std::vector<int> atoms;
    std::vector<std::array<float, 3>> offsets;
};

// The search for the atoms of the further slots: among the atoms near the
// origin (a cell list), or the plain scan of every atom.  Both find the same
// molecules.
enum class assembly_search { cells, plain };

// Every atom in index order opens a molecule of each definition whose
// origin type it has.  More than `max_molecules` accepted molecules stop the
// program (nothing has been written then).
std::vector<assembled_molecule> assemble_molecules(const box_atoms& atoms,
                                                   std::span<const assembly_definition> definitions,
                                                   assembly_search search,
                                                   int max_molecules = ylmfit_max_molecules);

}  // namespace suite
