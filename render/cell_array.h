// The cell-array plot: a 2-D array of reals drawn as a smoothly interpolated
// colour image through a caller's colour table.
//
// Every output pixel samples the array by bilinear interpolation at the
// array position that the inverse of the caller's transform gives for it, so
// the image has the device's resolution whatever the array's size: one image
// line per device row on pixel devices, one image of 100 pixels per inch of
// viewport on PostScript.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/sftbuf.h"

namespace suite {

class console;

// Transform from array coordinates (i, j) to world coordinates:
// x = tr[0] + tr[1]*i + tr[2]*j, y = tr[3] + tr[4]*i + tr[5]*j.
using grid_transform = std::array<float, 6>;

// The colour table of a cell-array plot: ncols entries, components 0-1.
struct colour_table_view {
    std::span<const float> r, g, b;
};

// Draws array coordinates i1..i2, j1..j2 of the idim by jdim array a (first
// index fastest, both from 1) in the current viewport and window.  Values at
// or below bg take the table's first colour and values at or above fg its
// last (with fg = bg: the first colour up to bg, the last above it).  Uses
// colour indices from 16 (from 4 on devices with fewer than 96), as many as
// the table has entries when the device offers that many, else the table
// resampled to what it offers.  Prints a message and draws nothing on a
// device with fewer than 16 colours or one that can show no image.
void pgcell(console& con, std::span<const float> a, int idim, int jdim, int i1, int i2, int j1, int j2, float fg,
            float bg, const grid_transform& tr, int ncols, const colour_table_view& table);

// How a cell-array plot turns values into colours.
struct cell_colours {
    float bg = 0;       // value of the first colour
    float fg = 1;       // value of the last colour
    float ascale = 0;   // colour steps per unit of value: (nc - 1)/(fg - bg)
    int nc = 1;         // colours used
    // The colour number 0..nc-1 of a value.
    int colour_of(float v) const;
};

// The region of the array a cell-array plot draws, with its values.
struct cell_source {
    std::span<const float> a;
    int idim, jdim, i1, i2, j1, j2;
    // Bilinear interpolation at array position (xi, yj) from the elements
    // (i, j), (i+1, j), (i, j+1), (i+1, j+1) with i = int(xi), j = int(yj),
    // the neighbours limited to i2 and j2.
    float value_at(double xi, double yj) const;
};

// The pixel-device image: one image line per device row of the viewport,
// holding the pixels whose array position lies inside i1 <= i < i2,
// j1 <= j < j2, with colour index ic1 + colour number.
void pgclpx(const cell_source& src, const grid_transform& tr, const cell_colours& colours, int ic1);

// The PostScript image: nxp by nyp pixels (100 per inch of viewport), rows
// from the bottom; image pixel (ip, jp), from 1, samples array position
// (i1 + (ip-1)*dxi, j1 + (jp-1)*dyj) with dxi = (i2-i1)/nxp, dyj = (j2-j1)/nyp.
// Each pixel holds its colour number; the image covers array coordinates
// i1..i2, j1..j2.
struct postscript_cell_image {
    int nxp = 0, nyp = 0;
    double dxi = 0, dyj = 0;
    std::vector<std::uint8_t> pixels;
};
postscript_cell_image postscript_cell_pixels(const cell_source& src, const cell_colours& colours,
                                             const picture_mapping& m);

// Sends the PostScript image with the colour numbers' components ir, ig, ib
// (0-255); grey PostScript shows (ir + ig + ib)/3.
void pgclps(const cell_source& src, const grid_transform& tr, const cell_colours& colours,
            std::span<const int> ir, std::span<const int> ig, std::span<const int> ib, bool lcolor);

// The picture mapping of the current viewport and window.
picture_mapping dsqinf();

}  // namespace suite
