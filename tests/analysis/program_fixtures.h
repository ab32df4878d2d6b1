// Fixtures of the analysis program tests: small configurations written as
// .ato text (molecules of atoms given by label and offset from the molecule
// centre in angstrom, with optional partners numbered within the molecule;
// every label its own atom type, in order of first appearance), and the
// numbers of a column file.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace suite::testing {

struct fixture_atom {
    std::string label;
    double x = 0, y = 0, z = 0;
    std::vector<int> partners;  // numbers within the molecule, from 1
};

struct fixture_molecule {
    double cx = 0, cy = 0, cz = 0;
    std::vector<fixture_atom> atoms;
};

// A molecule of one atom at (x, y, z).
inline fixture_molecule single_atom(const std::string& label, double x, double y, double z) {
    return {x, y, z, {{label, 0, 0, 0, {}}}};
}

inline std::string ato_text(double box, const std::vector<fixture_molecule>& molecules) {
    std::ostringstream s;
    s.precision(9);
    s << ' ' << molecules.size() << ' ' << box << " 300.0\n 0.0 0.0 0.0 0.0 0.0 65.0\n";
    std::vector<std::string> labels;
    for (std::size_t m = 0; m < molecules.size(); ++m) {
        const fixture_molecule& mol = molecules[m];
        s << ' ' << mol.atoms.size() << ' ' << mol.cx << ' ' << mol.cy << ' ' << mol.cz << " 0 0 0 " << m + 1
          << '\n';
        for (std::size_t a = 0; a < mol.atoms.size(); ++a) {
            const fixture_atom& atom = mol.atoms[a];
            std::string label = atom.label;
            label.resize(3, ' ');
            s << ' ' << label << "     " << a + 1 << '\n';
            s << ' ' << atom.x << ' ' << atom.y << ' ' << atom.z << '\n';
            s << ' ' << atom.partners.size();
            for (const int p : atom.partners) s << ' ' << p << " 1.0";
            s << '\n';
            bool known = false;
            for (const auto& l : labels) known = known || l == atom.label;
            if (!known) labels.push_back(atom.label);
        }
        s << " 0\n";
    }
    for (const auto& l : labels) s << ' ' << l << "   X   0\n 0.0 0.0 1.0 0.0 0.0\n";
    s << " 0.0 0.0\n";
    return s.str();
}

// Box edges that leave no usable box, with the values the programs name when
// they refuse it: 1e15 A, whose cube 1e45 overflows single precision to
// Infinity and leaves a density of 0, and 0 A, no volume and a density of
// Infinity.
struct unusable_edge {
    double edge;
    std::string values;
};
inline const std::vector<unusable_edge> unusable_edges{
    {1e15, "box edge 1000000000000000.0 A, volume Infinity A**3, atomic number density 0.0 per A**3"},
    {0.0, "box edge 0.0 A, volume 0.0 A**3, atomic number density Infinity per A**3"},
};

// A configuration that the programs refuse: its file `text`, and the line
// naming the file that they print when they refuse it.  A box edge of
// `unusable_edges` (the file `box_text(edge)`), or charge-only sites alone
// (labels beginning with Q or q), which leave no atoms to count.
struct unusable_configuration {
    std::string what, text;
    std::string before, after;  // the refusal from the line end before it, around the file's full name
    std::string line(const std::string& fullname) const { return before + fullname + after; }
};
template <class BoxText>
std::vector<unusable_configuration> unusable_configurations(BoxText box_text) {
    std::vector<unusable_configuration> all;
    for (const unusable_edge& e : unusable_edges)
        all.push_back({"edge " + std::to_string(e.edge), box_text(e.edge), "\nThe box of ", " cannot be used: " + e.values});
    all.push_back({"charge-only sites", ato_text(10.0, {single_atom("Q1", 1, 1, 1), single_atom("q2", 3, 3, 3)}),
                   "\nThe configuration ",
                   " cannot be used: it has no atoms to count (charge-only sites are not counted),"
                   " atomic number density 0.0 per A**3"});
    return all;
}

// The rows of numbers of a column file (its "#" title line left out).
inline std::vector<std::vector<double>> column_rows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    for (const auto& line : lines_of(text)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::vector<double> row;
        double v;
        while (in >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace suite::testing
