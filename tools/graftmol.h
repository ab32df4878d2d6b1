// graftmol: docks copies of a small molecule onto sites of a target
// configuration.
//
// A graft replaces a bond of the target (the target atom and its leaving
// partner) by a bond of the copy (the docking atom and its rotating
// partner): the copy is moved so that its docking atom lies on the target
// atom, turned so that its rotating partner lies on the leaving partner,
// optionally turned about that bond to a chosen dihedral angle against a
// pair of reference atoms, and kept when none of its atoms comes too close
// to the atoms already there.  A kept copy becomes part of the target
// molecule: the docking atom and the leaving partner go, every reference to
// them passes to the atom in their place, and the box grows to keep the
// number density of the target.
#pragma once

#include <iosfwd>
#include <string>

#include "config/configuration.h"
#include "framework/context.h"
#include "tools/molecule_copy.h"

namespace suite {

inline constexpr int graft_max_template_atoms = 200;

// Atom labels (3 characters, blank-padded).  A reference label "0" means
// no dihedral reference on that side.
struct graft_labels {
    std::string dock;      // docking atom of the copy
    std::string rotate;    // its partner that ends on the leaving partner
    std::string dock_ref;  // dihedral reference in the copy
    std::string site;      // target atom
    std::string leave;     // its partner that leaves
    std::string site_ref;  // dihedral reference in the target
};

struct graft_settings {
    graft_labels labels;
    int copies = 0;
    float min_angle = 0, max_angle = 0;  // dihedral range, degrees
    // The overlap test over every target atom and the duplicate-group scan
    // over every pair of groups, instead of the cell list and the hashed
    // scan (which give the same result).
    bool plain_loops = false;
};

struct graft_result {
    int grafts = 0;
    int last_site_molecule = 0;  // molecule of the last target site examined; 0 when none was
};

// Makes up to s.copies grafts of the template onto the configuration (in
// angstrom), printing what it does on `out`; random numbers continue the
// configuration's random state.  The box edge follows the number of sites so
// that the number density stays that of the configuration as given.
graft_result graft_copies(configuration& cfg, const molecule_template& copy, const graft_settings& s,
                          std::ostream& out);

// The whole program after the start-up: command words 2 to 14, every one
// that is missing asked at the console.
void graftmol(run_context& ctx);

}  // namespace suite
