// The map drawing of a molecule-definition file.
//
// Each map row is a line of fixed-width columns: the first word is a row
// marker, every further word is a cell (an atom label with an optional atom
// count digit in front, or "map" and a reference to an earlier cell) or a
// bond mark "*".  Column c covers positions 5 + (c-1)N to 4 + cN of the line.
// A mark bonds the cells around it as soon as the later of two cells is read.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/moldef.h"
#include "framework/words.h"

namespace suite {

// Reads map rows into a definition; keeps an index of cells and marks by
// position so that large drawings stay fast.
class map_reader {
public:
    explicit map_reader(molecule_definition& d) : d_(d) {}

    // One map row: `line` as read, `w` its words.  Creates atoms and bonds;
    // throws molbuild_failure for an entry the drawing cannot hold.
    void read_row(std::string_view line, const word_table& w);

private:
    using position = std::pair<int, int>;  // (row, column)
    void add_cell(map_cell cell);
    int find_cell(int row, int col) const;
    void bond(int a, int b);

    molecule_definition& d_;
    std::map<position, std::vector<int>> cells_at_;  // cell indices (0-based), table order
    std::map<position, std::vector<int>> marks_at_;
};

// The map rows regenerated from the drawing (row h at index h-1).
std::vector<std::string> regenerated_map_rows(const molecule_definition& d);

// Throws molbuild_failure when a regenerated row would not read back as the
// same entries (column width too small for an entry, two entries sharing a
// column), so that a rewrite never changes the molecule.
void check_map_redraw(const molecule_definition& d, const std::vector<std::string>& rows);

// The numbered drawing (.atm): column width, title, and the regenerated rows
// with every cell's first atom number written over it.
std::string numbered_drawing_text(const molecule_definition& d,
                                  const std::vector<std::string>& rows);

}  // namespace suite
