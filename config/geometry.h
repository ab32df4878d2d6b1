// Box units, vector helpers, the minimum image, mass centres and
// trigonometry in degrees.  Everything works in single precision.
#pragma once

#include <array>

#include "config/configuration.h"

namespace suite {

using vec3 = std::array<float, 3>;

// Converts the configuration to box units: centres and the default
// translation step (capped at 0.25) in box edges; atom positions, partner
// distances, radii and the atom step in intramolecular lengths; bond-force
// factors multiplied by the intramolecular length.
void normalise_coordinates(configuration& cfg);
// The inverse; a default translation step above 0.25 comes back as a quarter
// box edge.
void unnormalise_coordinates(configuration& cfg);

// out = a x b.
void vecpro(const vec3& a, const vec3& b, vec3& out);
// a . b
float scapro(const vec3& a, const vec3& b);
// c . (a x b) / |a x b|: the distance of the tip of c from the plane of a, b.
float perpd(const vec3& a, const vec3& b, const vec3& c);

// v = v / s and v = v * s.
void fractcoord(float& v, float s);
void wholecoord(float& v, float s);

// Each component minus its nearest integer (halves away from zero).
void minimagec(float& x, float& y, float& z);

// Shifts the atoms of molecule m so that the mass centre of its
// non-charge-only atoms lies on the stored centre (the centre stays).  A
// molecule without mass is left as it is.
void centreofmassi(configuration& cfg, int m);
// The same, moving the stored centre by the same offset (no atom moves).
void centreofmass(configuration& cfg, int m);

// Trigonometry with angles in degrees.
float cosd(float degrees);
float sind(float degrees);
float acosd(float v);
float asind(float v);
float atan2d(float y, float x);

// An angle of a turn or more brought within one turn (the remainder keeps
// its sign); smaller angles are returned as they are.  The angle it stands
// for is the same, and sums of a few such angles stay finite.
float within_one_turn(float degrees);

}  // namespace suite
