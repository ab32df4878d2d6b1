// The molecule-definition file (.mol): one molecule as a map drawing (form
// ".mol", first line the column width) or as an atom list (form ".gmol",
// first line the form word and the atom-number offset), followed by keyword
// lines that hold its bond lengths, angles, dihedrals, extra distances,
// rotation bonds, label changes, potentials and run settings.
//
// This file holds the data model, the reader and the rewrite.  The map
// drawing itself (cells, bond marks, references) is in config/molmap.h; the
// builder that turns a definition into a configuration is config/molbuild.h.
//
// Atom numbers are 1-based inside the model; the offset is applied when
// numbers are read and taken off again when they are written.  Labels are
// held without padding (at most 3 characters).
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/words.h"

namespace suite {

// A builder run that ends with a message: the message is printed, nothing is
// written and the definition file stays as it was.  (A program that runs the
// builder then stops normally.)
struct molbuild_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int moldef_atom_capacity = 2000;    // atoms of lines and drawing together
inline constexpr int moldef_table_capacity = 2000;   // bond, angle, extra, rot, dihedral, changelabel
inline constexpr int moldef_type_capacity = 40;      // potential, qradius
inline constexpr int moldef_partner_capacity = 200;  // partners of one atom
// Partners an atom line can name: a line holds at most word_table::capacity
// words, and "atom", number, label, x, y, z and the count come first.
inline constexpr int moldef_line_partner_capacity = word_table::capacity - 7;
inline constexpr int map_cell_capacity = 2000;
inline constexpr int map_mark_capacity = 2000;
inline constexpr int moldef_label_width = 3;
inline constexpr int moldef_title_width = 256;

struct mol_atom {
    std::string label;  // as read, before any changelabel
    float x = 0, y = 0, z = 0;
    std::vector<int> partners;  // the atom's true bonds, 1-based
};

struct mol_bond { std::string a, b; float length = 0; };
struct mol_angle { std::string a, centre, b; float angle = 0; };
struct mol_extra { int i = 0, k = 0; float distance = 0; };
struct mol_rot { int a = 0, b = 0; };
struct mol_dihedral { int atoms[4] = {0, 0, 0, 0}; float angle = 0; };
struct mol_changelabel { std::string from, to; };
struct mol_potential {
    std::string label;
    float epsilon = 0, sigma = 0, mass = 0, charge = 0;
    std::string symbol;
};
struct mol_qradius { std::string label; float radius = 0; };

// One cell of a map drawing: an atom label with a count of atoms, or a
// reference ("map" followed by a target) to an earlier cell.
struct map_cell {
    int row = 0, col = 0, count = 0;
    std::string label;  // "map" for a reference cell
    std::string ref;    // what followed "map" (at most 20 characters)
    std::vector<int> atoms;
};

struct map_mark { int row = 0, col = 0; };

struct molecule_map {
    int width = 0;   // column width N
    int nrows = 0;   // map rows read
    int maxcol = 0;  // largest column of any cell or mark
    std::vector<map_cell> cells;
    std::vector<map_mark> marks;
};

struct molecule_definition {
    std::string form = ".mol";  // ".mol" (map drawing) or ".gmol" (atom list)
    int offset = 0;             // added to atom numbers read, taken off when written
    std::string title;          // second line of a map drawing, kept whole
    molecule_map map;
    std::vector<mol_atom> atoms;

    std::vector<mol_bond> bonds;
    std::vector<mol_angle> angles;
    std::vector<mol_extra> extras;
    std::vector<mol_rot> rots;
    std::vector<mol_dihedral> dihedrals;
    std::vector<mol_changelabel> changelabels;
    std::vector<mol_potential> potentials;
    std::vector<mol_qradius> qradii;

    float temperature = 300.0f;
    float vibtemp = 65.0f;
    float density = 0.001f;
    float ecore = 1.0f;
    float dcore = 3.0f;

    bool map_form() const { return form == ".mol"; }
};

// One line of a definition file or a project file, split into words with
// the files' blank-run limit of 200.  A word that should be a number and is
// not stops the program with a read error naming the line.
struct numbered_line {
    explicit numbered_line(std::string_view reader_) : reader(reader_) {}
    std::string_view reader;  // the routine named in read errors
    std::string text;         // at most the line buffer's 3020 characters
    word_table w;
    int lineno = 0;
    bool cut = false;         // the line held more characters or words than a line holds

    // Takes the next line; false at the end of the file.
    bool take(const std::function<std::optional<std::string>()>& next);
    std::string_view word(int k) const { return w.word(text, k); }
    int integer(int k) const;
    float real(int k) const;
    [[noreturn]] void read_error(int k) const;
};

// Reads a definition file whose lines `next` gives in order.  Prints the
// "File type" line on `out` after the first line.  A file the builder must
// refuse throws molbuild_failure with the message to print; a word that
// should be a number and is not stops the program (read error).
using line_supplier = std::function<std::optional<std::string>()>;
molecule_definition read_molecule_definition(const line_supplier& next, std::ostream& out);

// The rewritten definition file: head (map drawing or atom list) and every
// keyword table in its fixed layout.
std::string molecule_definition_text(const molecule_definition& d);

// Width of the title line in the rewritten file and the numbered drawing.
int title_width(const molecule_definition& d);

// Appends an atom (1-based number returned); past the capacity the run ends
// with the "Attempted to create more than" message.
int add_atom(molecule_definition& d, std::string label, float x = 0, float y = 0, float z = 0);

// Cuts a word to a label.
inline std::string moldef_label(std::string_view word) {
    return std::string(word.substr(0, moldef_label_width));
}

}  // namespace suite
