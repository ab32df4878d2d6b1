// pairstat run as a user runs it, its table checked against numpy and
// against the same layouts written by gfortran.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "tests/tools/ato_fixtures.h"
#include "tests/tools/tool_runs.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;

fx_molecule chain(const point& centre, const std::vector<std::string>& labels, double spacing) {
    std::vector<std::pair<std::string, point>> atoms;
    for (std::size_t k = 0; k < labels.size(); ++k) atoms.push_back({labels[k], {spacing * static_cast<double>(k), 0, 0}});
    return molecule_of(centre, atoms, {});
}

// A water-like molecule with every atom moved at random.
fx_molecule shaken(std::mt19937& gen, const std::vector<std::string>& labels) {
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    std::vector<std::pair<std::string, point>> atoms;
    for (std::size_t k = 0; k < labels.size(); ++k)
        atoms.push_back({labels[k], {static_cast<double>(k) + u(gen), 0.5 * static_cast<double>(k % 2) + u(gen), u(gen)}});
    return molecule_of({u(gen), u(gen), u(gen)}, atoms, {});
}

fx_config config_of(std::vector<fx_molecule> molecules, double box = 30.0) {
    fx_config c;
    c.box = box;
    c.molecules = std::move(molecules);
    std::vector<std::string> seen;
    for (const auto& m : c.molecules)
        for (const auto& a : m.atoms)
            if (std::find(seen.begin(), seen.end(), a.label) == seen.end()) {
                seen.push_back(a.label);
                c.types.push_back({a.label, a.label.substr(0, 1), 0.1, 1.0, 10.0, 0.0, 0.0});
            }
    return c;
}

struct section {
    int group = 0, natoms = 0, count = 0;
    std::vector<std::vector<double>> rows;  // row k: its n values
};

// The sections of a .bonds table, read by their layout: a line of three
// numbers, two empty lines, the atom header (40 atoms a line), an empty
// line, n rows of n values (40 a line) and an empty line.
std::vector<section> sections_of(const std::string& text) {
    const auto lines = lines_of(text);
    std::vector<section> out;
    std::size_t k = 0;
    while (k < lines.size()) {
        section s;
        std::istringstream(lines[k++]) >> s.group >> s.natoms >> s.count;
        k += 2 + static_cast<std::size_t>((s.natoms + 39) / 40) + 1;
        for (int i = 0; i < s.natoms; ++i) {
            std::vector<double> row;
            std::string rest = lines[k++].substr(7);
            for (int line = 1; line < (s.natoms + 39) / 40; ++line) rest += lines[k++];
            std::istringstream in(rest);
            for (double v; in >> v;) row.push_back(v);
            s.rows.push_back(row);
        }
        ++k;
        out.push_back(s);
    }
    return out;
}

// numpy's mean and population standard deviation of every pair distance
// over the molecules of each group: "group i j mean spread" lines.
std::map<std::tuple<int, int, int>, std::pair<double, double>> numpy_statistics(
    const fs::path& dir, const std::vector<std::vector<fx_molecule>>& groups) {
    std::ostringstream positions;
    positions.precision(9);
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const auto& m : groups[g])
            for (const auto& a : m.atoms) positions << g + 1 << ' ' << a.r[0] << ' ' << a.r[1] << ' ' << a.r[2] << '\n';
    write_file(dir / "positions.txt", positions.str());
    std::ostringstream sizes;
    for (const auto& g : groups) sizes << g.front().atoms.size() << ' ';
    const std::string script =
        "import numpy as np, sys\n"
        "d = np.loadtxt(sys.argv[1], ndmin=2)\n"
        "sizes = [int(s) for s in sys.argv[2:]]\n"
        "for g, n in enumerate(sizes, 1):\n"
        "    r = d[d[:, 0] == g][:, 1:].reshape(-1, n, 3)\n"
        "    for i in range(n):\n"
        "        for j in range(i + 1, n):\n"
        "            x = np.linalg.norm(r[:, i] - r[:, j], axis=1)\n"
        "            print(g, i + 1, j + 1, '%.9f %.9f' % (x.mean(), x.std()))\n";
    std::vector<std::string> args{"-c", script, (dir / "positions.txt").string()};
    std::istringstream size_words(sizes.str());
    for (std::string w; size_words >> w;) args.push_back(w);
    const auto r = run_program("/usr/bin/python3", args, "", dir);
    EXPECT_EQ(r.status, 0) << r.output;
    std::map<std::tuple<int, int, int>, std::pair<double, double>> stats;
    std::istringstream in(r.output);
    int g, i, j;
    double mean, spread;
    while (in >> g >> i >> j >> mean >> spread) stats[{g, i, j}] = {mean, spread};
    return stats;
}

// Three runs: three shaken waters, one methane-like molecule, three more
// waters.  The waters apart form two groups; one molecule has no spread.
TEST(Pairstat, MeansAndSpreadsAreThoseNumpyFindsForEachRun) {
    std::mt19937 gen(7);
    const std::vector<std::string> w{"OW", "HW", "HW"}, m{"C", "H", "H", "H", "H"};
    std::vector<std::vector<fx_molecule>> groups(3);
    for (int k = 0; k < 3; ++k) groups[0].push_back(shaken(gen, w));
    groups[1].push_back(shaken(gen, m));
    for (int k = 0; k < 3; ++k) groups[2].push_back(shaken(gen, w));
    std::vector<fx_molecule> all;
    for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
    tool_folder f;
    f.put("mixed.ato", config_of(all).text());
    const auto r = f.run("pairstat", {"mixed.ato"});
    ASSERT_EQ(r.status, 0) << r.output;

    const auto stats = numpy_statistics(f.path(), groups);
    ASSERT_EQ(stats.size(), 3u + 10u + 3u);
    const auto table = sections_of(read_file(f / "mixed.bonds"));
    ASSERT_EQ(table.size(), 3u);
    const int counts[] = {3, 1, 3};
    for (int g = 1; g <= 3; ++g) {
        const section& s = table[static_cast<std::size_t>(g - 1)];
        EXPECT_EQ(s.group, g);
        EXPECT_EQ(s.count, counts[g - 1]);
        ASSERT_EQ(s.natoms, static_cast<int>(groups[static_cast<std::size_t>(g - 1)][0].atoms.size()));
        for (int i = 1; i <= s.natoms; ++i) {
            EXPECT_EQ(s.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(i - 1)], 0.0);
            for (int j = i + 1; j <= s.natoms; ++j) {
                const auto [mean, spread] = stats.at({g, i, j});
                EXPECT_NEAR(s.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)], mean, 5.1e-4)
                    << g << ' ' << i << ' ' << j;
                EXPECT_NEAR(s.rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)], spread, 5.1e-4)
                    << g << ' ' << i << ' ' << j;
            }
        }
    }
}

// Molecules that begin with the same label but hold fewer atoms start a
// group of their own; a smaller molecule at the end is read within itself.
TEST(Pairstat, MoleculesOfAnotherSizeStartAGroupOfTheirOwn) {
    const std::vector<std::string> water{"OW", "HW", "HW"}, hydroxide{"OW", "HW"};
    tool_folder f;
    f.put("ions.ato", config_of({chain({0, 0, 0}, water, 1.0), chain({1, 0, 0}, water, 1.0),
                                 chain({2, 0, 0}, hydroxide, 0.97), chain({3, 0, 0}, water, 1.0),
                                 chain({4, 0, 0}, hydroxide, 0.98)})
                          .text());
    const auto r = f.run("pairstat", {"ions"});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto table = sections_of(read_file(f / "ions.bonds"));
    ASSERT_EQ(table.size(), 4u);
    const int sizes[][2] = {{3, 2}, {2, 1}, {3, 1}, {2, 1}};
    for (std::size_t g = 0; g < 4; ++g) {
        EXPECT_EQ(table[g].natoms, sizes[g][0]) << g;
        EXPECT_EQ(table[g].count, sizes[g][1]) << g;
    }
    EXPECT_EQ(table[3].rows[0], (std::vector<double>{0.0, 0.98}));
    EXPECT_EQ(table[3].rows[1], (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(table[0].rows[0], (std::vector<double>{0.0, 1.0, 2.0}));
}

// Rows and the atom header continue on a new line after forty entries, as
// gfortran writes the same layouts.
TEST(Pairstat, FortyEntriesALineAsFortranWritesThem) {
    const int n = 45;
    const std::vector<std::string> labels(n, "CX");
    tool_folder f;
    f.put("long.ato", config_of({chain({0, 0, 0}, labels, 1.0), chain({0, 5, 0}, labels, 1.5)}, 100.0).text());
    const auto r = f.run("pairstat", {"long"});
    ASSERT_EQ(r.status, 0) << r.output;

    const std::string fortran =
        "program t\n"
        "integer, parameter :: n = 45\n"
        "real :: v(n, n)\n"
        "integer :: i, j\n"
        "do i = 1, n\n"
        "  do j = 1, n\n"
        "    v(i, j) = 0.0\n"
        "    if (j > i) v(i, j) = 1.25 * (j - i)\n"
        "    if (j < i) v(i, j) = 0.25 * (i - j)\n"
        "  end do\n"
        "end do\n"
        "write(*, '(//7x,40(1x,i3,a3))') (i, 'CX ', i = 1, n)\n"
        "write(*, *)\n"
        "do i = 1, n\n"
        "  write(*, '(i3,a3,1x,(40(1x,f6.3)))') i, 'CX ', (v(i, j), j = 1, n)\n"
        "end do\n"
        "write(*, *)\n"
        "end program\n";
    write_file(f / "t.f90", fortran);
    const auto build = run_program("/usr/bin/gfortran", {"t.f90", "-o", "t"}, "", f.path());
    ASSERT_EQ(build.status, 0) << build.output;
    const auto expected = run_program((f / "t").string(), {}, "", f.path());
    ASSERT_EQ(expected.status, 0);
    EXPECT_EQ(read_file(f / "long.bonds"), " 1 45 2\n" + expected.output);
}

// Over 15000 identical molecules the spread is nothing and the mean the
// bond: sums of that many distances need double precision.
TEST(Pairstat, ManyIdenticalMoleculesHaveNoSpread) {
    std::vector<fx_molecule> many;
    for (int k = 0; k < 15000; ++k) many.push_back(chain({0.001 * k, 0, 0}, {"OW", "HW"}, 0.9572));
    tool_folder f;
    f.put("many.ato", config_of(many, 60.0).text());
    const auto r = f.run("pairstat", {"many"});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto lines = lines_of(read_file(f / "many.bonds"));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], " 1 2 15000");
    EXPECT_EQ(lines[5], "  1OW    0.000  0.957");
    EXPECT_EQ(lines[6], "  2HW    0.000  0.000");
}

// Distances of 100 A or more do not fit six columns: the section's columns
// widen alike instead of holding asterisks, and the values read back.
TEST(Pairstat, LongDistancesWidenTheColumnsInsteadOfAsterisks) {
    tool_folder f;
    f.put("wide.ato", config_of({chain({0, 0, 0}, {"C", "C", "C"}, 60.0), chain({0, 5, 0}, {"C", "C", "C"}, 61.0)},
                                500.0)
                          .text());
    const auto r = f.run("pairstat", {"wide"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = read_file(f / "wide.bonds");
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
    const auto table = sections_of(text);
    ASSERT_EQ(table.size(), 1u);
    // Atoms 1 and 3: 120 and 122 A, mean 121, spread 1.
    EXPECT_EQ(table[0].rows[0], (std::vector<double>{0.0, 60.5, 121.0}));
    EXPECT_EQ(table[0].rows[2], (std::vector<double>{1.0, 0.5, 0.0}));
    // The header spans the rows, one atom over each column.
    const auto lines = lines_of(text);
    EXPECT_EQ(lines[3].size(), lines[5].size()) << text;
}

// The table holds molecules of up to 200 atoms; a larger one ends the run
// with a message before anything is written.
TEST(Pairstat, AMoleculeOfMoreThan200AtomsIsRefused) {
    for (const int n : {200, 201}) {
        SCOPED_TRACE(n);
        tool_folder f;
        f.put("big.ato", config_of({chain({0, 0, 0}, {"OW", "HW"}, 1.0),
                                    chain({0, 0, 0}, std::vector<std::string>(static_cast<std::size_t>(n), "C"), 0.1)},
                                   50.0)
                             .text());
        const auto r = f.run("pairstat", {"big"});
        if (n == 200) {
            ASSERT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(sections_of(read_file(f / "big.bonds")).at(1).natoms, 200);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(holds(r.output, "bonds> Molecule     2 holds   201 atoms; the table holds at most 200")) << r.output;
            EXPECT_FALSE(fs::exists(f / "big.bonds"));
        }
    }
}

}  // namespace
}  // namespace suite::testing
