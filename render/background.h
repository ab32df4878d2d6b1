// Backdrops and small buffer helpers.
#pragma once

#include <span>

#include "render/sftbuf.h"

namespace suite {

// Paints the current colour frame with the ramp ic1..ic2 as backdrop kind
// ishade: 1 vertical ramp (ic1 at the bottom), 2 horizontal (ic1 at the
// left), 3 diagonal from bottom-left, 4 diagonal from top-left, 5 horizontal
// band and 6 vertical band (ic2 in the middle), 7 square glow and 8
// elliptical glow (ic2 at the centre).  ic1 = ic2 gives a flat frame for any
// ishade; other kinds leave the frame as it is, and so does buffer mode 2.
// The depth buffer is not touched.
void sbfbkg(sftbuf& b, int ic1, int ic2, int ishade);

// The window edges and the smallest and largest depth in the buffer.
void sbqinf(const sftbuf& b, float& xleft, float& xright, float& ybot, float& ytop, float& zbmin, float& zbmax);

// a := v everywhere.
void sbrfil(std::span<float> a, float v);

// b := a.
void sbrcop(std::span<const float> a, std::span<float> b);

}  // namespace suite
