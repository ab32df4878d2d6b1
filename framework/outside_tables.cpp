/*
 * Builds the parameter tables that setup offers for the coord, rings, chains and voids input
 * files. Each public function passes define_parameters a list of entries (name, type letter,
 * description, 0, default) and then gives set_class_texts a prompt, the word for one row, a help
 * text and the file extension. Rings and chains share one table through define_paths, which
 * changes only the noun in the descriptions and the stated maximum length.
 */
#include "framework/outside_tables.h"

#include <string>
#include <vector>

#include "framework/class_tables.h"
#include "framework/free_format.h"
#include "framework/layout.h"

namespace suite {

namespace {

// rings and chains differ only in their longest path and in what a row counts.
void define_paths(run_context& ctx, const char* what, int longest, int width) {
    // The longest path appears twice: as text in the nsize description, formatted to `width`
    // columns, and as nsize's default through free_line. For rings, format_integer(25, 2) gives
    // "25", so the description reads "Maximum ring length (max 25)" with default free_line(25);
    // chains pass 200 and 3.
    define_parameters(
        ctx.symbols, ctx.con,
        {
            fnameato_parameter(),
            {"nsize", 'i',
             "Maximum " + std::string(what) + " length (max " + format_integer(longest, width) + ")", 0,
             free_line(longest)},
            nsumt_parameter(),
            {"ndist", 'i', "Number of " + std::string(what) + " distributions", 0, "1"},
            {"atom1", 'c', "Atom type 1 for first atom in first molecule", 0, "XXX"},
            {"atom2", 'c', "Atom type 2 for second atom in first molecule", 0, "XXX"},
            {"atom3", 'c', "Atom type 3 for atom in second molecule", 0, "XXX"},
            {"rmin13", 'r', "Minimum distance for atom1-atom3", 0, "1"},
            {"rmax13", 'r', "Maximum distance for atom1-atom3", 0, "2"},
            {"rmin23", 'r', "Minimum distance for atom2-atom3", 0, "1"},
            {"rmax23", 'r', "Maximum distance for atom2-atom3", 0, "2"},
        },
        4, 11);
}

}  // namespace

void setup_symbols_coord(run_context& ctx) {
    // Unlike rings and chains, coord has one distance window (rmin, rmax) for an atom1-atom2 bond,
    // not the atom1-atom3 and atom2-atom3 windows of a three-atom path; its limit of 200 is
    // written straight into the description.
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato_parameter(),
                          {"nsize", 'i', "Maximum coordination number (max 200)", 0, "200"},
                          nsumt_parameter(),
                          {"ndist", 'i', "Number of coordination number distributions", 0, "1"},
                          {"atom1", 'c', "Atom type 1 to define a coordination number", 0, "XXX"},
                          {"atom2", 'c', "Atom type 2 to define a coordination number", 0, "XXX"},
                          {"rmin", 'r', "Minimum distance for this bond", 0, "1"},
                          {"rmax", 'r', "Maximum distance for this bond", 0, "2"},
                      },
                      4, 8);
    set_class_texts(ctx.symbols, "setup coord>", "distribution", "jumps to the specified distribution",
                    ".COORD.dat");
}

void setup_symbols_rings(run_context& ctx) {
    define_paths(ctx, "ring", 25, 2);
    set_class_texts(ctx.symbols, "setup rings>", "ring", "jumps to the specified ring", ".RINGS.dat");
}

void setup_symbols_chains(run_context& ctx) {
    // Chains allow paths up to 200 long, so the limit needs a three-column field.
    define_paths(ctx, "chain", 200, 3);
    set_class_texts(ctx.symbols, "setup chains>", "chain", "jumps to the specified chain", ".CHAINS.dat");
}

void setup_symbols_voids(run_context& ctx) {
    // Voids add histogram and pixel limits and a maximum void volume, and exclude defaults to a
    // single blank rather than XXX.
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato_parameter(),
                          {"nsize", 'i', "No. of histogram points (max 1000)", 0, "1000"},
                          {"npix", 'i', "No. of pixels for void calculation (max 201)", 0, "100"},
                          {"voidmax", 'r', "Maximum void volume (in multiples of atomic volume)", 0, "500.0"},
                          nsumt_parameter(),
                          {"ndist", 'i', "Number of void distributions", 0, "1"},
                          {"radius", 'r', "Average distance from atoms to define a void", 0, "2"},
                          {"exclude", 'c', "List of atom types to exclude (max 10)", 0, " "},
                      },
                      6, 8);
    // The help text here reads "Specifies a void", not the jump wording of the other three
    // classes.
    set_class_texts(ctx.symbols, "setup voids>", "void", "Specifies a void", ".VOIDS.dat");
}

}  // namespace suite
