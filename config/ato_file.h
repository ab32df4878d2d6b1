// The configuration file (.ato): reader, writer and the renumbering of the
// partner and group atom numbers it holds.
#pragma once

#include <ostream>
#include <string>

#include "config/configuration.h"
#include "framework/files.h"

namespace suite {

// What the reader returns besides the blocks.  Callers keep the reals in
// `configuration::dist` and the pair count in `configuration::idist`.
struct config_summary {
    float rmax = 0;           // half the cell's bounding diagonal
    float box = 0;            // smallest perpendicular cell width
    float polarisation = 0;   // polarisation energy
    float density = 0;        // sites per cubic angstrom
    float dipole_mean = 0;    // mean molecular dipole, debye
    float dipole_spread = 0;  // its spread, debye
    int npairs = 0;           // type pairs
    int status = 0;           // 0 success; see minitc
};

// Status values of minitc besides 0.
inline constexpr int ato_open_failed = 1;  // the file could not be opened
inline constexpr int ato_ended_early = 2;  // the file ends before its records are complete
inline constexpr int ato_bad_item = 3;     // a record holds something that is not a number
inline constexpr int ato_bad_value = 4;    // a count or atom number out of range, or a capacity exceeded

// Reads the configuration file `fullname` into `cfg` and prints the reader's
// lines on `out`.  Before the call set `cfg.mr.sizefactor` and, for a fresh
// load, `cfg.mi.ntypes = 0` and `cfg.ci.nmoltypes = 0`: atom types and
// molecule types of the file are added to those already there.  Returns the
// status (also in `summary.status`); on a non-zero status `cfg` is left
// exactly as it was and the summary's values are not changed.
int minitc(configuration& cfg, std::ostream& out, const std::string& fullname,
           config_summary& summary);

// Writes the configuration (in angstrom: unnormalise first) to `fullname`,
// replacing the file only once the whole file is written.  Returns false when
// the file could not be written (the message names the file and the system's
// reason) or the configuration cannot be written as it stands (the message
// says why: a configuration the reader could not take back, or a molecule
// whose partner lists the reader would read as other bonds); the old file
// and `cfg` are then unchanged.
bool moloutc(configuration& cfg, std::ostream& out, const std::string& fullname);

// The same written into `file` without putting it in place (the caller
// commits it, e.g. together with other files).  False when the
// configuration cannot be written; the file is then dropped.
bool moloutc_staged(configuration& cfg, std::ostream& out, safe_file_writer& file);

// Mass (of the atoms that are not charge-only sites), its square root and
// radius of every molecule, from the type masses and atom positions.
void molecule_masses(configuration& cfg);

// The type pairs from the atom types: pair map, pair types, epsilon, charge
// product, sigma, its square and the bond-force factor
// RT vibtemp sqrt(m1 m2/(m1 + m2)) (0 when both masses are 0).
void form_type_pairs(configuration& cfg);

// Turns the partner numbers, axis atoms and group members of each molecule
// into atom numbers of the whole configuration.  Three readings of a
// molecule's numbers, all moved together: (a) counted from its first atom
// (1 = first atom), as the writer writes them; (b) shifted so that the
// smallest partner number becomes its first atom; (c) shifted so that it
// becomes its first atom with partners of its own.  (b) and (c) move nothing
// without partners.  A reading counts when every number lands on an atom of
// the molecule.  Among those, one where no atom is its own partner is
// preferred, then one whose lists are symmetric (A lists B exactly when B
// lists A); a tie goes to (a) when every molecule of the file fits (a), and
// otherwise to (b), then (a), then (c).  Numbers that fit no reading are
// moved by the one of (b), (a), (c) and no move that leaves the fewest
// outside the molecule; such a molecule, and one with an atom that is its
// own partner in every reading that fits, is refused by the reader.
void bondnumbers(configuration& cfg);

}  // namespace suite
