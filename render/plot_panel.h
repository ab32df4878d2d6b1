// The 2-D plotting front end: one panel of a map z(x, y) on a regular grid,
// drawn as contours, as a shaded relief with labelled 3-D axes, or as a
// colour map with a colour bar (optionally with contours over it), as the
// answers in the plotting program's parameter file choose.
#pragma once

#include <span>
#include <string>

#include "render/questions.h"
#include "render/sftbuf.h"

namespace suite {

struct ran1com;

// What plot works with besides the map: the dialogue, the renderer's frame
// buffer and the random generator whose numbers dither the relief picture.
struct plot_context {
    plot_dialogue io;
    sftbuf& buffer;
    ran1com& rng;
};

// How the panel is dressed.
struct plot_dressing {
    float w = 0;              // accepted, not used
    float size = 1;           // character height of axes and labels
    int iwidth = 1;           // line width
    std::string xlbl, ylbl;   // axis labels
    float xtr = 0.5f;         // title position along the top edge (fraction)
    float ytr = 1;            // and its displacement outside it (character heights)
    float csize = 1;          // character height of the title
    std::string titl;         // title
    int icol = 1;             // colour index of the colour-map frames
    float xv1 = 0, xv2 = 1, yv1 = 0, yv2 = 1;  // the panel's viewport (normalised device coordinates)
};

// Shows the menu of plot types, takes the type from the parameter file and
// draws points (1..nx, 1..ny) of the n1 by n2 map z (first index x) with the
// grid coordinates x(1..nx), y(1..ny), equally spaced.  The relief lifts
// negative values of z in place; the colour map replaces them by their
// colour fractions.  A grid with fewer than two points or no extent along an
// axis is refused with a message.
void plot(plot_context& ctx, std::span<const float> x, int nx, std::span<const float> y, int ny, std::span<float> z,
          int n1, int n2, const plot_dressing& d);

}  // namespace suite
