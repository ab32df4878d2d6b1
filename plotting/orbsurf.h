// orbsurf and isocube: a molecular pair orientational correlation function,
// rebuilt from a coefficients file, drawn as a 3-D iso-surface around the
// first molecule at the level that encloses a requested fraction of its
// integral, with spheres (the atoms of a molecule, say) added to the scene.
//
// Both take no command line: the name of a parameter file (a .plot3d.txt
// file that setup writes) is typed at the terminal and every further answer
// is a line of that file, except the graphics device, asked at the
// terminal.  isocube is orbsurf with three differences: its identity answer
// is 0 (identical molecules) or anything else (different), with no
// second-molecule-at-origin form; its box question reads "Type xmax"; and
// its spheres keep the directions typed, not turned to the orientation at
// the function's maximum.
#pragma once

#include <vector>

#include "framework/context.h"
#include "plotting/orbsurf_grid.h"
#include "plotting/plotiso.h"

namespace suite {

enum class surface_program { orbsurf, isocube };

// The identity answer as the program takes it.
pair_kind surface_pair_kind(surface_program program, int ident);

// orbsurf's turn of the spheres to the orientation where the function has
// its maximum (angles in degrees, as recorded): each direction is turned by
// thetam* about the axis the twist chim* leaves it, then by phi* about z,
// where phi* is phim* + chim* when the twist was swept (vary 3) and phim*
// otherwise.
void turn_spheres(std::vector<scene_sphere>& spheres, const function_extremes& e, int vary);

void run_surface_program(run_context& ctx, surface_program program);

}  // namespace suite
