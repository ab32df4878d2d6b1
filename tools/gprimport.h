// gprimport: a Ghemical project file (.gpr) to a molecule-definition file in
// the atom-list form (.gmol with offset 1), with the bond lengths, angles and
// dihedral angles measured from the project's coordinates, a rotation bond
// for every bond between two non-terminal atoms, and default potentials.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "config/moldef.h"

namespace suite {

struct run_context;

// The run ends with this message (printed; the program then stops normally).
struct gprimport_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int gpr_atom_capacity = 10000;
inline constexpr int gpr_bond_capacity = 10000;
inline constexpr int gpr_dihedral_capacity = 10000;
inline constexpr int gpr_component_capacity = 40;
inline constexpr int gpr_partner_capacity = 200;

struct gpr_atom {
    int element = 0;               // atomic number
    float x = 0, y = 0, z = 0;     // Å
    bool placed = false;           // the Coord section gave its position
    float charge = 0;              // partial charge
    std::vector<int> partners;     // 1-based atom numbers (project index + 1)
};

struct gpr_project {
    std::vector<gpr_atom> atoms;
};

// Reads the sections Atoms, Bonds, Coord and the partial charges (headed
// "!PartialCharges" or, as Ghemical and Open Babel write them, "!Charges").
gpr_project read_gpr(const line_supplier& next);

// The definition file written from a project.
std::string gpr_to_gmol(const gpr_project& p);

// Chemical symbol (2 characters, a one-letter symbol followed by a blank) and
// atomic weight of element z (1 to 103).
const char* element_symbol(int z);
double element_weight(int z);

// The program's work: name, project file, definition file.
void readgpr(run_context& ctx);

}  // namespace suite
