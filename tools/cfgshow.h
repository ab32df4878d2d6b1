// cfgshow: shows a configuration through gnuplot, through ballstick (a
// ball-and-stick picture drawn by the suite's renderer) or through Jmol.
//
// The dialogue picks the molecules (all, or a cube about one molecule) and
// the atom types to show, gives each shown atom a plot style (an atom class:
// chemical symbol, radius, colour, gnuplot point and line types) from the
// style file gnuatoms.txt, takes bond types from gnubonds.txt and from the
// console, and then writes the files of the chosen viewer and starts it.
// Both style files live in the working folder and are rewritten in every
// run that reaches the style questions; every other file is named input
// folder + stem + extension, the stem being the configuration's name as
// given, cut before its first dot.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/context.h"

namespace suite {

// Capacities.
inline constexpr int cfgshow_max_classes = 120;     // atom classes
inline constexpr int cfgshow_max_inuse = 40;        // atom classes in one picture
inline constexpr int cfgshow_max_bondtypes = 820;   // bond types
inline constexpr int cfgshow_max_bondlines = 820;   // bond lines typed in one run
inline constexpr int cfgshow_max_components = 40;   // atom types offered for exclusion

using rgb3 = std::array<float, 3>;

// One plot style.  The symbol is a 3-character chemical symbol (kept
// blank-padded to 3 characters).
struct atom_class {
    std::string symbol;
    int ipt = 0;        // gnuplot point type
    float radius = 0;   // angstrom
    int ilt = 0;        // gnuplot line type
    int icolor = 0;     // colour integer (kept for the file; nothing draws with it)
    float red = 0, green = 0, blue = 0;
};

// The atom-class file gnuatoms.txt: step of the plot limits, margin of the
// gnuplot ranges, scale of the gnuplot point sizes, and the classes.
struct atom_class_table {
    float step = 1.0f;
    float margin = 0.05f;
    float scale = 45.0f;
    std::vector<atom_class> classes;  // at most cfgshow_max_classes
};

// One bond type: two chemical symbols (either order), the length range that
// makes a bond, and the rod radius.
struct bond_type {
    std::string symbol1, symbol2;  // blank-padded to 3 characters
    float rmin = 0, rmax = 0, radius = 0;
};

// The bond-type file gnubonds.txt: bond colour, box colour, box edge radius
// and the bond types.
struct bond_type_table {
    rgb3 bond_rgb{0.2f, 0.2f, 0.2f};
    rgb3 box_rgb{0.1f, 0.1f, 0.1f};
    float edge_radius = 0.05f;
    std::vector<bond_type> types;  // at most cfgshow_max_bondtypes
};

inline constexpr const char* gnuatoms_name = "gnuatoms.txt";
inline constexpr const char* gnubonds_name = "gnubonds.txt";

// How much of a style file its reader took.
struct style_file_read {
    bool whole = true;  // every entry (or there was no file): it may be rewritten
    int line = 0;       // else the line where reading stopped,
    std::string text;   // what it holds,
    std::string why;    // and why it was not taken
};

// Readers of the style files.  A missing file, or one whose first line does
// not read, leaves the defaults and no entries; entries are read until the
// end of the file, a line that does not read, or the capacity.  A file read
// only in part must not be rewritten: the entries after the stop would be lost.
style_file_read gnuatomsread(atom_class_table& t, const std::string& path = gnuatoms_name);
style_file_read gnubondsread(bond_type_table& t, const std::string& path = gnubonds_name);
// True when the numbers of a class or a bond type fit their fields of the
// style file (a number that does not fit would be written as asterisks,
// which no reader takes).  The readers stop at an entry that does not fit.
bool fits_gnuatoms(const atom_class& c);
bool fits_gnubonds(const bond_type& b);
// Writers (created or replaced as a whole); false when the file could not
// be written, with the reason in `why` when given.
bool gnuatomswrite(const atom_class_table& t, const std::string& path = gnuatoms_name, std::string* why = nullptr);
bool gnubondswrite(const bond_type_table& t, const std::string& path = gnubonds_name, std::string* why = nullptr);

// Integers of the cfgshow blocks.  Per-atom vectors are indexed by atom
// number (element 0 unused).
struct cfgshow_i {
    std::vector<int> flag;        // 0 not shown; 1 shown; after the styles: its class (1-based)
    std::vector<int> number;      // running number in the ball-and-stick atom file
    std::vector<int> components;  // atom types among the shown atoms, first appearance first
    std::vector<int> plotted;     // the components left after the exclusions
    std::vector<int> inuse;       // atom classes in the picture (1-based class numbers)
    int kind = 0;                 // output: 1 gnuplot, 2 ballstick, 3 Jmol
    int mode = 0;                 // 1 all molecules, 2 a cube about one molecule
    int centre = 0;               // molecule at the centre (mode 2)
    bool stereo = false;          // two gnuplot views side by side
};

// Reals of the cfgshow blocks.
struct cfgshow_r {
    std::vector<float> x, y, z;   // plot positions (angstrom), by atom number
    float half_size = 0;          // half-size of the cube about the centre molecule
    float size_scale = 0;         // scale on the atom radii (ballstick)
    float rotx = 0, roty = 0;     // view rotation about x and y (degrees)
    std::array<float, 2> theta{}, phi{};  // gnuplot view directions
    float lo = 0, hi = 0;         // plot limits
};

// Texts of the cfgshow blocks.
struct cfgshow_c {
    std::string box_answer;       // "Draw sides of box?" as typed (4 characters)
};

// Everything one run of cfgshow holds besides the configuration.
struct cfgshow_state {
    cfgshow_i i;
    cfgshow_r r;
    cfgshow_c c;
    atom_class_table classes;
    bond_type_table bonds;
    std::vector<bond_type> typed;  // bond lines typed in this run
};

// The whole program after the start-up.
void run_cfgshow(run_context& ctx);

// The three outputs.  `stem` is the configuration name cut before the first
// dot of its file part; each output file is the input folder, the stem and
// an extension.
void run_gnucfgshow(run_context& ctx, const cfgshow_state& s, const std::string& stem);
void run_pgcfgshow(run_context& ctx, cfgshow_state& s, const std::string& stem);
void run_jmol(run_context& ctx, const cfgshow_state& s, const std::string& stem);
// The full name of an output file: the input folder's text, `stem` and
// `ext`.  A name that does not fit stops the run.
std::string output_file(const run_context& ctx, const std::string& stem, std::string_view ext);
// Stops the run, before anything is written, when an output file of `stem`
// for output kind `kind` (1 GNUplot, 2 PGplot, 3 Jmol) would not fit.
void check_output_files(const run_context& ctx, const std::string& stem, int kind);

// True when an atom of class c drawn with this radius fits its line of the
// ball-and-stick atom file.
bool fits_pgpa(float radius, const atom_class& c);

// A bond between two of the atoms given to find_bonds: their positions in
// that list (a < b) and the bond type (index into the table).
struct plot_bond {
    int a = 0, b = 0, type = 0;
    bool operator==(const plot_bond&) const = default;
};

// For each pair a < b of the given atoms, the first bond type in table order
// whose two symbols are the atoms' symbols (either order) and whose length
// range holds their distance (single precision, no minimum image).  Bonds
// come ordered by a, then b.  find_bonds searches only nearby atoms through
// a grid of cells; find_bonds_plain tries every pair.
std::vector<plot_bond> find_bonds(std::span<const std::array<float, 3>> pos,
                                  std::span<const std::string> symbols, const std::vector<bond_type>& types);
std::vector<plot_bond> find_bonds_plain(std::span<const std::array<float, 3>> pos,
                                        std::span<const std::string> symbols,
                                        const std::vector<bond_type>& types);

}  // namespace suite
