// Hershey stroke characters for text drawn in 3-D scenes.
//
// The strokes are built into the program from the Hershey font files when
// the suite is built (see render/hershey/ACKNOWLEDGEMENT).  Coordinates are
// Hershey units with y upwards: a capital letter stands on the baseline
// y = -9 and reaches the cap height y = 12.
#pragma once

#include <cstdint>
#include <span>

namespace suite::hershey {

// Marks the end of a stroke (pen up) in a glyph's points.
inline constexpr std::int8_t pen_up = -64;

struct point {
    std::int8_t x, y;
};

struct glyph {
    int number;  // Hershey number; 0 where the font file gives none
    int left, right;  // left edge and advance position
    std::span<const point> points;  // strokes, separated by pen_up points
};

inline constexpr int baseline = -9;
inline constexpr int cap_height = 12;

// Fonts as PGPLOT numbers them: 1 normal (Roman simplex), 2 roman, 3
// italic, 4 script.
inline constexpr int font_count = 4;

// The glyph of character c (32-127) in `font`, or nullptr.
const glyph* character(int font, int c);
// The Greek letter that a Latin letter stands for in `font` (A alpha,
// B beta, G gamma, D delta, E epsilon, Z zeta, Y eta, H theta, I iota,
// K kappa, L lambda, M mu, N nu, C xi, O omicron, P pi, R rho, S sigma,
// T tau, U upsilon, F phi, X chi, Q psi, W omega; lower case alike), or
// nullptr.
const glyph* greek(int font, int latin);
// Glyph by Hershey number, or nullptr.
const glyph* numbered(int number);
// The multiplication sign, the Angstrom sign.
const glyph& multiply();
const glyph& angstrom();

// The fonts' acknowledgement, which travels with the converted data.
extern const char acknowledgement[];

}  // namespace suite::hershey
