// Text in 3-D scenes: a line of Hershey stroke characters laid out on a
// plane given by a baseline direction and an up direction, projected in
// perspective and drawn stroke by stroke as 3-D lines at once on the device
// (so text belongs after the picture is sent).  The 3-D axes of the relief
// panel label their axes and tick numbers with it.
//
// Escapes, as PGPLOT's text takes them: \u raises the following characters
// (superscript: 0.75 times as large, 16 Hershey units higher at the current
// size), \d lowers them (subscript; \u and \d undo each other), \b steps
// back over the last character, \gX is the Greek letter named by Latin X
// (\ga alpha, \gb beta, \gG capital gamma, ...), \fn \fr \fi \fs change to
// the normal, roman, italic or script font, \x is a multiplication sign, \A
// the Angstrom sign, \(nnnn) Hershey glyph nnnn and \\ a backslash.  Greek
// letters, the degree, plus-minus, multiplication and micro signs and the
// Angstrom sign may also be given as such (UTF-8 or Latin-1).
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "render/sftbuf.h"

namespace suite {

// Baseline direction (first) and up direction (second) of a text.
using text_orientation = std::array<vec3, 2>;

// The length of `text` (escapes taken) in Hershey units of the normal font
// at full size: the distance its pen moves.  A capital letter is 21 units
// high.
double hershey_length(std::string_view text);

// Lays out `text` (at most 256 characters, leading and trailing blanks
// stripped) so that the fraction fjust (0 to 1) of its length lies before
// `pivot`, with capital letters `size` high; calls line(a, b) for every
// stroke segment.  Returns false, without calling it, when nothing can be
// drawn: eye z not above 1.0E-10, fjust outside 0..1, size below 1.0E-10,
// an orientation vector shorter than 1.0E-10, orientation vectors not at
// right angles (|cos| above 0.001), an empty text, or a text reaching to
// the picture plane or in front of it.
bool text_strokes(const vec3& eye, std::string_view text, const vec3& pivot, float fjust,
                  const text_orientation& orient, float size,
                  const std::function<void(const vec3&, const vec3&)>& line);

// Draws the text laid out by text_strokes with sbline in colour index icol
// (the device's colour index is put back afterwards).
void sbtext(const sftbuf& b, const vec3& eye, std::string_view text, int icol, const vec3& pivot, float fjust,
            const text_orientation& orient, float size);

}  // namespace suite
