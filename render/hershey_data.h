// The converted Hershey stroke tables (generated when the suite is built).
#pragma once

#include "render/hershey_font.h"

namespace suite::hershey::data {

struct record {
    int number, left, right, offset, count;  // offset and count into points
};

extern const point points[];
extern const record records[];
extern const int record_count;
// Glyph records of characters 32-127 of fonts 1-4.
extern const short ascii[4][96];
// Glyph records of the Greek letters of fonts 1-4 by Latin letter: A-Z,
// then a-z; -1 where none.
extern const short greek[4][52];
extern const int multiply_index;
extern const int angstrom_index;

}  // namespace suite::hershey::data
