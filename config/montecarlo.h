// The Metropolis Monte Carlo sweep over a configuration in box units:
// single-atom moves, rotations of rotation groups, whole-molecule rotations
// and translations, each accepted or rejected on the energy change that the
// energy store gives (config/energy.h), with step sizes that adapt towards a
// rejection rate of 75 %.
//
// Random numbers come from the configuration's own generator (cfg.ran), so
// a run continues the sequence stored in its file.
#pragma once

#include <iosfwd>

#include "config/configuration.h"
#include "config/energy.h"

namespace suite {

// One sweep.  Adds the intermolecular and intramolecular energy change of the
// sweep, divided by the molecule count, to `inter` and `intra`.  The atom
// stage runs when `counter` has reached `interval` (and leaves it at 1);
// `fixed_steps` 1 holds every step size.  Stops the program when RT is not a
// positive number.
void molfit(configuration& cfg, energy_engine& e, float& inter, float& intra, int& counter, int interval,
            int fixed_steps, std::ostream& out);

// The Metropolis test of a trial whose energy change times 1/RT is x: one
// draw u accepts it when u <= 10 (x <= 0), exp(-x) (0 < x < 20) or 0.
bool metropolis(configuration& cfg, float x);

// Moves; each saves what it moves first (cfg.mr.saved_position for an atom
// or a centre, the engine's save area for a rotation).
// Atom a: z, y, x (in this order of draws) each by (2u - 1) atom step / mass
// of its type.
void movea(configuration& cfg, int a);
// movea, then the atom's intramolecular changes (inter stays 0).
void movei(configuration& cfg, energy_engine& e, int a, float& inter, float& intra);
// Group g turned about the axis from its first to its second axis atom by
// (2u - 1) step pi; an axis of zero length moves nothing.
void rotati(configuration& cfg, energy_engine& e, int g, float step);
// rotati with the group step, then the changes of every member.
void interm(configuration& cfg, energy_engine& e, int g, float& inter, float& intra);
// Molecule m (of more than one atom) turned about its centre by
// (2u - 1) step pi about the z, y or x axis chosen by a second draw.
void rotatm(configuration& cfg, energy_engine& e, int m, float step);
// rotatm with the molecule type's step, then the changes of every atom.
void wholem(configuration& cfg, energy_engine& e, int m, float& inter, float& intra);
// Centre of m: z, y, x each by (2u - 1) translation step of its type.
void movem(configuration& cfg, int m);
// movem, then the changes of every atom.
void transm(configuration& cfg, energy_engine& e, int m, float& inter, float& intra);

// Put back what the last rotation of group g or molecule m saved.
void restore_group(configuration& cfg, const energy_engine& e, int g);
void restore_molecule(configuration& cfg, const energy_engine& e, int m);

}  // namespace suite
