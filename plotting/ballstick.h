// ballstick: a ball-and-stick picture of the atom and bond files that
// cfgshow writes, drawn by the software renderer.
//
// The program reads the name of its parameter file from standard input and
// everything else from that file, one line each: the atom file, the bond
// file, the graphics device (the whole line: a picture name of more than 256
// characters is refused, never cut), the view rotation and tilt, the box
// answer (first 3 characters), and the bond colour, box colour and box edge
// radius.  Atoms are shaded spheres, bonds shaded rods, and the box (answer
// "y" or "yes") is twelve rods along the edges of a cube.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/context.h"
#include "render/sftbuf.h"

namespace suite {

inline constexpr int ballstick_max_atoms = 15000;
inline constexpr int ballstick_max_bonds = 300000;

// Atom types, one per distinct 3-character name in order of first
// appearance, with the radius and colour of the type's first atom.
struct ballstick_types {
    std::vector<std::string> name;
    std::vector<float> radius;
    std::vector<vec3> rgb;
    // Bond radii are capped at this (when above 0): the radius of the second
    // type, lowered by each later type with a smaller one.
    float smallest_radius = 0;
};

// The picture's contents.
struct ballstick_model {
    std::vector<vec3> atom;        // x, y, z in angstrom
    std::vector<int> atom_type;    // 1-based type of each atom
    ballstick_types types;
    float largest = 0;             // largest |x|, |y| or |z| of any atom
    std::vector<float> bond_radius;
    std::vector<int> bond_a, bond_b;  // 1-based atom numbers
};

// Scene settings from the parameter file.
struct ballstick_scene {
    std::string device;            // the whole line
    float rotation = 0, tilt = 0;  // degrees
    std::string box;               // 3 characters
    vec3 bond_rgb{};
    vec3 box_rgb{};
    float edge_radius = 0;
    float size = 1;                // half-width of the cube: int(largest) + 1
};

// Reads atom lines (name, x, y, z, radius, red, green, blue) until the end
// of the file or a line that does not read.  A file that cannot be opened
// gives no atoms; an atom line after the 15000th stops the program, since
// the picture would leave atoms out.
void read_ballstick_atoms(const std::string& path, ballstick_model& m);

// Reads bond lines (radius, atom, atom) until the end of the file or a line
// that does not read, capping each radius at the smallest type radius.  A
// file that cannot be opened gives no bonds; more than 300000 bonds stop the
// program.
void read_ballstick_bonds(const std::string& path, ballstick_model& m);

// The view: a turn about y by the rotation, then about x by the tilt, and a
// move of -2s in z that puts the scene behind the picture plane.
struct ballstick_view {
    float sa = 0, ca = 1, sb = 0, cb = 1, shift = 0;
    vec3 operator()(const vec3& p) const;
};

// Builds the view and prints it with four turned corners of the cube.
ballstick_view eulerset(run_context& ctx, const ballstick_scene& scene);

// Renders the scene on the open device.
void plotballs(run_context& ctx, sftbuf& b, const ballstick_model& m, const ballstick_scene& scene);

// The whole program.
void run_ballstick(run_context& ctx);

}  // namespace suite
