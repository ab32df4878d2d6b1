// molshake: relaxes the molecules of a configuration by intramolecular Monte
// Carlo.  It rebuilds one template per molecule type with the molecule
// builder, copies each template's partner lists, rotation groups and
// potential values into the molecules of that type, and runs single-atom
// sweeps against harmonic bond and restraint energies plus a tapered core
// repulsion between the non-bonded atoms of a molecule.  The relaxed
// configuration replaces the input file.
//
//   molshake <input folder> molshake [configuration [sweeps [update frequency]]]
#pragma once

#include <iosfwd>
#include <string>

#include "config/configuration.h"
#include "config/energy.h"
#include "framework/context.h"

namespace suite {

// The program's work.
void run_molshake(run_context& ctx);

// The radial grid (1000 points over half the box edge, 999 tabulated) and
// the energy tables: the core repulsion ecore exp(dcore - r) tapered to 0
// between r1 and r2 angstrom for every type pair; the intermolecular tables
// stay 0.
void initpt_molshake(const configuration& cfg, energy_engine& e, float r1, float r2);

// Copies the templates <type name>.ato of the input folder into the
// molecules of their types: partner lists and distances of atoms whose label
// matches, the rotation groups, and the potential values of the template's
// atom types.  A template that is missing, does not read, is the
// configuration `config_fullname` itself, or holds another number of atoms
// leaves its molecules' lists as they are.  The group total is checked
// against its capacity before anything changes.
void update_ato(run_context& ctx, configuration& cfg, const std::string& config_fullname);

// The sweeps o = 1 .. sweeps of the atom stage on a configuration in box
// units with its tables made: the store rebuilt before the first sweep and
// then every `update` sweeps, and each sweep's intramolecular energy and
// moves printed on `out`; `intra` ends as the running intramolecular
// energy.  False when a rebuild finds the store full.
bool molshake_sweeps(configuration& cfg, energy_engine& e, int sweeps, int update, float& intra, std::ostream& out);

}  // namespace suite
