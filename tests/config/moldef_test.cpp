// The molecule-definition file: its two forms, the keyword tables, the map
// drawing and the rewrite.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "config/moldef.h"
#include "config/molmap.h"
#include "framework/stop.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using testing::lines_of;

line_supplier lines_from(const std::string& text) {
    auto lines = std::make_shared<std::vector<std::string>>(lines_of(text));
    auto pos = std::make_shared<std::size_t>(0);
    return [lines, pos]() -> std::optional<std::string> {
        if (*pos >= lines->size()) return std::nullopt;
        return (*lines)[(*pos)++];
    };
}

molecule_definition read(const std::string& text, std::string* printed = nullptr) {
    std::ostringstream out;
    molecule_definition d = read_molecule_definition(lines_from(text), out);
    if (printed) *printed = out.str();
    return d;
}

// The message a refused file ends the run with.
std::string refusal(const std::string& text) {
    try {
        read(text);
    } catch (const molbuild_failure& e) {
        return e.what();
    }
    return "";
}

std::vector<int> partners(const molecule_definition& d, int atom) {
    return d.atoms[static_cast<std::size_t>(atom - 1)].partners;
}

// ---- First line and keyword lines ----------------------------------------

TEST(MolDefFile, FirstLineChoosesTheForm) {
    std::string printed;
    auto d = read("12\n  title  line \n", &printed);
    EXPECT_TRUE(d.map_form());
    EXPECT_EQ(d.map.width, 12);
    EXPECT_EQ(d.offset, 0);
    EXPECT_EQ(d.title, "  title  line ");
    EXPECT_EQ(printed, "\nmolbuild> File type: .mol Atom label add:  0\n");

    d = read(".gmol 1\natom 0 C 0 0 0 1 1\natom 1 O 1.4 0 0 1 0\n", &printed);
    EXPECT_FALSE(d.map_form());
    EXPECT_EQ(d.offset, 1);
    EXPECT_EQ(partners(d, 1), std::vector<int>{2});  // written 1: atom 2
    EXPECT_EQ(partners(d, 2), std::vector<int>{1});  // written 0: atom 1
    EXPECT_EQ(printed, "\nmolbuild> File type: .gmol Atom label add:  1\n");
}

TEST(MolDefFile, RefusedFirstLines) {
    EXPECT_EQ(refusal(".gmol\n"), "\nmolbuild> First line must have two numbers for file type: .gmol\n");
    EXPECT_EQ(refusal(".xyz 0\n"), "\nmolbuild> Unable to read files of type: .xyz\n");
    // A map drawing without its column width has no column rule.
    EXPECT_EQ(refusal(".mol 0\n"), "\nmolbuild> Unable to read files of type: .mol\n");
    EXPECT_NE(refusal("0\ntitle\n"), "");
    EXPECT_THROW(read("x\n"), program_stop);  // a width that is no number
    EXPECT_THROW(read(""), program_stop);
}

TEST(MolDefFile, KeywordRules) {
    std::string text = "4\ntitle\n";
    text += "bond C H\n";                           // too few words: ignored
    text += "bond C H 1.09\nbond H C 1.20\n";       // both kept; lookups take the first
    text += "potential C 0.8 3.7 12.0 0.0\n";       // six words: ignored
    text += "temperature 250\ntemperature 310.5\n"; // the last wins
    text += "ecoredcore 2.5\nvibtemp 70\ndensity 0.05\n";
    text += "Atom x\n";                             // not a keyword: a map row
    text += "\n  lonely\n";                         // too few words: ignored
    for (int k = 0; k < 41; ++k) text += "potential P" + std::to_string(k) + " 1 2 3 4 X\n";
    for (int k = 0; k < 2001; ++k) text += "bond A B " + std::to_string(k) + "\n";
    const auto d = read(text);
    ASSERT_EQ(d.bonds.size(), 2000u);
    EXPECT_EQ(d.bonds[0].a, "C");
    EXPECT_FLOAT_EQ(d.bonds[1].length, 1.20f);
    EXPECT_EQ(d.potentials.size(), 40u);
    EXPECT_FLOAT_EQ(d.temperature, 310.5f);
    EXPECT_FLOAT_EQ(d.ecore, 2.5f);
    EXPECT_FLOAT_EQ(d.dcore, 3.0f);
    EXPECT_FLOAT_EQ(d.vibtemp, 70.0f);
    EXPECT_FLOAT_EQ(d.density, 0.05f);
    EXPECT_EQ(d.map.nrows, 1);
    ASSERT_EQ(d.map.cells.size(), 1u);  // "x" at position 6: a cell of column 1
    EXPECT_EQ(d.atoms.size(), 1u);
    EXPECT_EQ(d.map.cells[0].label, "x");
}

TEST(MolDefFile, LabelsAreCutToThreeCharacters) {
    const auto d = read(".gmol 0\natom 1 Carbon 0 0 0 0\nchangelabel Carbon Cxyz\n");
    EXPECT_EQ(d.atoms[0].label, "Car");
    EXPECT_EQ(d.changelabels[0].from, "Car");
    EXPECT_EQ(d.changelabels[0].to, "Cxy");
}

TEST(MolDefFile, MalformedLinesAreRefused) {
    // Lines that the rewrite of the other form would drop.
    EXPECT_NE(refusal("4\ntitle\natom 1 C 0 0 0 0\n"), "");
    EXPECT_NE(refusal(".gmol 0\natom 1 C 0 0 0 0\n  1 C * C\n"), "");
    // A partner count its line does not carry, and numbers naming no atom.
    EXPECT_NE(refusal(".gmol 0\natom 1 C 0 0 0 2 2\natom 2 C 0 0 0 1 1\n"), "");
    EXPECT_NE(refusal(".gmol 0\natom 1 C 0 0 0 1 3\n"), "");
    EXPECT_NE(refusal(".gmol 0\natom 1 C 0 0 0 0\nrot 1 2\n"), "");
    EXPECT_NE(refusal(".gmol 1\natom 0 C 0 0 0 0\ndihedral 0 1 0 0 180\n"), "");
    EXPECT_EQ(refusal(".gmol 0\natom 1 C 0 0 0 0\n" + std::string("atom 1 C 0 0 0 0\n")),
              "");
    std::string many = ".gmol 0\n";
    for (int k = 0; k < 2001; ++k) many += "atom 1 C 0 0 0 0\n";
    EXPECT_EQ(refusal(many), "\nmolbuild> Attempted to create more than  2000 atoms\n");
}

// ---- Map drawing -----------------------------------------------------------

TEST(MapDrawing, ColumnsFromPositions) {
    // Width 4: the marker at position 3, C at 5, the mark at 9, O at 13.
    auto d = read("4\nt\n  1 C   *   O\n");
    ASSERT_EQ(d.map.cells.size(), 2u);
    EXPECT_EQ(d.map.cells[0].col, 1);
    EXPECT_EQ(d.map.marks[0].col, 2);
    EXPECT_EQ(d.map.cells[1].col, 3);
    EXPECT_EQ(partners(d, 1), std::vector<int>{2});
    // O at position 12 shares the mark's column: no bond.
    d = read("4\nt\n  1 C   *  O\n");
    EXPECT_EQ(d.map.cells[1].col, 2);
    EXPECT_TRUE(partners(d, 1).empty());
}

TEST(MapDrawing, MarksBondTheCellsAroundThem) {
    struct bond_case {
        const char* name;
        const char* rows;
        std::vector<std::vector<int>> expected;  // partners of atoms 1, 2, ...
    };
    const bond_case cases[] = {
        {"vertical", "  1 C\n  2 *\n  3 O\n", {{2}, {1}}},
        {"diagonal", "  1 C\n  2     *\n  3         O\n", {{2}, {1}}},
        {"count", "  1 3H  *   C\n", {{4}, {4}, {4}, {1, 2, 3}}},
        // A mark left of a cell in its row reaches cells in the row above too.
        {"left", "  1     N\n  2 C   *   O\n", {{3}, {3}, {1, 2}}},
        // Two marks around one pair make a single bond.
        {"twice", "  1 C   *\n  2 *   O\n", {{2}, {1}}},
    };
    for (const auto& c : cases) {
        const auto d = read(std::string("4\nt\n") + c.rows);
        ASSERT_EQ(d.atoms.size(), c.expected.size()) << c.name;
        for (std::size_t a = 0; a < c.expected.size(); ++a)
            EXPECT_EQ(d.atoms[a].partners, c.expected[a]) << c.name << " atom " << a + 1;
    }
}

TEST(MapDrawing, FirstWordIsNeverACell) {
    const auto d = read("4\nt\nC   C   *   O\n");
    ASSERT_EQ(d.map.cells.size(), 2u);
    EXPECT_EQ(d.map.cells[0].col, 1);  // position 5
}

TEST(MapDrawing, ReferencesCloseRings) {
    // Cyclobutane: a reference at the end of a chain of four bonds the last
    // carbon back to the first.
    const auto d = read("4\nt\n  1 C   *   C   *   C   *   C   *   map+0-8\n");
    ASSERT_EQ(d.atoms.size(), 4u);
    EXPECT_EQ(partners(d, 1), (std::vector<int>{2, 4}));
    EXPECT_EQ(partners(d, 4), (std::vector<int>{3, 1}));
    EXPECT_EQ(d.map.cells.back().atoms, std::vector<int>{1});
    // A reference above a counted cell takes its atoms: map-1+0 and map(1,1).
    for (const char* ref : {"map-1+0", "map(1,1)"}) {
        const auto e = read(std::string("4\nt\n  1 2H\n  2 ") + ref + "\n");
        EXPECT_EQ(e.map.cells[1].atoms, (std::vector<int>{1, 2})) << ref;
        EXPECT_EQ(e.map.cells[1].count, 2) << ref;
    }
}

TEST(MapDrawing, BadReferences) {
    struct ref_case {
        const char* rows;
        std::string message;
    };
    const std::string check = "\n\n - check the .mol file\n";
    const ref_case cases[] = {
        {"  1 C   *   map+0-1\n",
         "\nmolbuild> Label referred to by mapped atommap+0-1 not found at row   1 and column   2" + check},
        {"  1 C   map+0+5\n",
         "\nmolbuild> Label referred to by mapped atommap+0+5 not found at row   1 and column   7" + check},
        {"  1 C\n  2 map+1+0\n",
         "\nmolbuild> Label referred to by mapped atommap+1+0 not found at row   3 and column   1" + check},
        {"  1 C   map(1,)\n", "\nmolbuild> Unrecognised format for mapped atom map(1,) at row   1 and column   2" + check},
        {"  1 C   map+1\n", "\nmolbuild> Unrecognised format for mapped atom map+1 at row   1 and column   2" + check},
        {"  1 C   map(0,1)\n", "\nmolbuild> Unrecognised format for mapped atom map(0,1) at row   1 and column   2" + check},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(std::string("4\nt\n") + c.rows), c.message) << c.rows;
}

TEST(MapDrawing, DrawingsThatCannotBeHeld) {
    EXPECT_NE(refusal("4\nt\n1 C   *   O\n"), "");   // a cell left of column 1
    EXPECT_NE(refusal("4\nt\n  1 5\n"), "");             // a count with no label
    std::string star = "4\nt\n  1 C\n";
    for (int k = 0; k < 201; ++k) star += "  2 *   H\n  3 map(1,1)\n";
    EXPECT_NE(refusal(star), "");  // more than 200 partners
}

// ---- Rewrite -----------------------------------------------------------------

TEST(MapDrawing, RegeneratedRowsAndNumberedDrawing) {
    // Width 10; entries typed anywhere inside their columns come back with
    // the count digit at (c-1)N+5 and the label at (c-1)N+6.
    const std::string b = " ";
    auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
    const std::string text = "10\nRing\n 9   C" + blanks(10) + "*" + blanks(9) + "3H\n x  *\n" +
                             " 3  map-2+0" + blanks(4) + "0N" + blanks(7) + "13C\n";
    const auto d = read(text);
    ASSERT_EQ(d.atoms.size(), 5u);
    EXPECT_EQ(partners(d, 1), (std::vector<int>{2, 3, 4}));
    const auto rows = regenerated_map_rows(d);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "  1  C" + blanks(9) + "*" + blanks(8) + "3H  ");
    EXPECT_EQ(rows[1], "  2  *");
    // A count of 0 keeps its digit, and so does a label beginning with one.
    EXPECT_EQ(rows[2], "  3  map-2+0  0N" + blanks(8) + "13C ");
    EXPECT_NO_THROW(check_map_redraw(d, rows));
    const std::string atm = numbered_drawing_text(d, rows);
    EXPECT_EQ(atm, " 10\nRing" + blanks(76) + "\n" + "  1  1" + blanks(9) + "*" + blanks(8) + "32  \n" +
                       "  2  *\n" + "  3  1  -2+0  0N" + blanks(8) + "15  \n");
    const auto again = read(molecule_definition_text(d));
    EXPECT_EQ(regenerated_map_rows(again), rows);
    ASSERT_EQ(again.atoms.size(), d.atoms.size());
    for (std::size_t a = 0; a < d.atoms.size(); ++a) EXPECT_EQ(again.atoms[a].partners, d.atoms[a].partners);
}

TEST(MapDrawing, NarrowColumnsAreNotRedrawnWrongly) {
    // Count digit and three-letter label fill a column of width 4, so the
    // redrawn row would join two entries into one word.
    const auto d = read("4\nt\n  1 2C12 3C13\n");
    EXPECT_THROW(check_map_redraw(d, regenerated_map_rows(d)), molbuild_failure);
    // A label that begins with a digit keeps its count digit.
    const auto e = read("6\nt\n  1 13H   *     C\n");
    EXPECT_EQ(e.map.cells[0].label, "3H");
    const auto rows = regenerated_map_rows(e);
    EXPECT_EQ(rows[0], "  1 13H    *     C  ");
    EXPECT_NO_THROW(check_map_redraw(e, rows));
}

TEST(MolDefRewrite, KeywordLayouts) {
    const std::string text =
        ".gmol 1\n"
        "atom 0 C1 0.5 -1.25 2 2 1 2\n"
        "atom 1 H 1 0 0 1 0\n"
        "atom 2 O 0 1 0 1 0\n"
        "bond C1 H 1.09\nangle H C1 O 109.5\ndihedral 1 0 2 1 60\nrot 0 2\nextra 1 2 2.5\n"
        "changelabel C1 C\npotential C 0.8 3.7 12.0111 -0.25 C\nqradius C 0.5\n"
        "temperature 300\nvibtemp 65\ndensity 0.001\necoredcore 1 3\n";
    const auto d = read(text);
    EXPECT_EQ(molecule_definition_text(d),
              " .gmol 1\n"
              " atom 0 C1 0.5 -1.25 2.0 2 1 2\n"
              " atom 1 H 1.0 0.0 0.0 1 0\n"
              " atom 2 O 0.0 1.0 0.0 1 0\n"
              "bond C1  H      1.09000\n"
              "angle H   C1  O    109.50000\n"
              "dihedral   1   0   2   1   60.00000\n"
              "rot   0   2\n"
              "extra   1   2    2.50000\n"
              "changelabel C1  C  \n"
              "potential C    0.80000E+00  0.37000E+01  0.12011E+02 -0.25000E+00 C  \n"
              "qradius C    0.50000E+00\n"
              "temperature  0.300000E+03\n"
              "vibtemp  0.650000E+02\n"
              "density  0.100000E-02\n"
              "ecoredcore    1.00000    3.00000\n");
}

TEST(MolDefRewrite, AtomListWithOffsetRoundTrip) {
    // Offset 2: numbers in the file start at -1.
    std::string text = ".gmol 2\n";
    text += "atom -1 C 0.1 0.2 0.3 2 0 1\natom 0 H 1 2 3 1 -1\natom 1 H -1 -2 -3 1 -1\n";
    text += "rot -1 0\nextra 0 1 1.75\ndihedral 0 -1 1 0 33.5\n";
    const auto d = read(text);
    EXPECT_EQ(partners(d, 1), (std::vector<int>{2, 3}));
    EXPECT_EQ(d.rots[0].a, 1);
    const std::string once = molecule_definition_text(d);
    EXPECT_NE(once.find("rot  -1   0\n"), std::string::npos) << once;
    EXPECT_EQ(molecule_definition_text(read(once)), once);
}

TEST(MolDefRewrite, WideNumbersReadBack) {
    // A chain of 1500 atoms numbered from 0: numbers of four digits do not
    // fit the three-character fields.
    std::string text = ".gmol 1\n";
    const int n = 1500;
    for (int i = 0; i < n; ++i) {
        text += "atom " + std::to_string(i) + " C " + std::to_string(i) + " 0 0 ";
        if (i == 0) text += "1 1\n";
        else if (i == n - 1) text += "1 " + std::to_string(i - 1) + "\n";
        else text += "2 " + std::to_string(i - 1) + " " + std::to_string(i + 1) + "\n";
    }
    text += "rot 1200 1201\nextra 5 1499 12.5\ndihedral 996 997 998 999 180\ndihedral 1 2 3 4 60\n";
    // Values too large for the ten-character fields widen them too.
    text += "bond C C 123456.5\nangle C C C -12345.25\necoredcore 100000 3\n";
    const auto d = read(text);
    const std::string once = molecule_definition_text(d);
    EXPECT_EQ(once.find('*'), std::string::npos);
    EXPECT_NE(once.find("rot 1200 1201\n"), std::string::npos);
    EXPECT_NE(once.find("bond C   C   123456.50000\n"), std::string::npos) << once;
    EXPECT_NE(once.find("angle C   C   C   -12345.25000\n"), std::string::npos);
    EXPECT_NE(once.find("ecoredcore 100000.00000      3.00000\n"), std::string::npos);
    const auto back = read(once);
    EXPECT_EQ(back.rots[0].a, 1201);
    EXPECT_EQ(back.extras[0].k, 1500);
    EXPECT_EQ(back.dihedrals[0].atoms[3], 1000);
    EXPECT_EQ(back.dihedrals[1].atoms[0], 2);
    EXPECT_EQ(molecule_definition_text(back), once);
}

}  // namespace
}  // namespace suite
