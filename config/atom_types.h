// Atom types created from labels, potential parameters stored by label, and
// the table of neutron scattering lengths.
#pragma once

#include <ostream>
#include <string_view>

#include "config/configuration.h"

namespace suite {

// Gives atom i its type and charge-only flag from its label: the first type
// with the same 3-character label, else a new type.  A 41st type stops the
// program.
void ftype(configuration& cfg, int i);

// Stores one potential block under the first type whose label equals `label`;
// without one, prints the mismatch message on `out` and changes nothing.
void ctype(configuration& cfg, std::ostream& out, std::string_view label,
           std::string_view element, int isotope, float epsilon, float sigma, float mass,
           float charge, float qradius);

// Bound coherent neutron scattering length (real part, 1e-12 cm) of the
// element `symbol` (3 characters, blank-padded; case matters) and mass
// number `massno` (0: natural mixture).  found becomes 1 when the table has
// the row, else 0 (and the result is 0.0).
float scatt_len(std::string_view symbol, int massno, int& found);

// One row of the scattering-length table.
struct scattering_row {
    const char* symbol;  // 2 characters, blank second for one-letter symbols
    int massno;          // 0 for the natural mixture
    float length;        // 1e-12 cm
};
inline constexpr int scattering_rows = 364;
extern const scattering_row scattering_table[scattering_rows];

}  // namespace suite
