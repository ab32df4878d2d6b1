// ylmfit and lobemap as a user runs them: the input file, the five-call
// gating over several runs, coefficients files checked against an
// independent computation with numpy, scipy and sympy, invariance under a
// rotation of the whole cluster, the two programs agreeing on the example
// water box, and the inputs they refuse before any file is touched.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>

#include "framework/words.h"
#include "tests/analysis/program_fixtures.h"
#include "tests/analysis/python_reference.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;
using params = std::vector<std::pair<std::string, std::string>>;
using vec = std::array<double, 3>;

std::string input_text(const std::string& run, const params& p) {
    std::string s = run + "   Title of this file\n";
    for (const auto& [name, value] : p) s += pad(name, 12) + value + "\n";
    return s + "q\n";
}

// A folder with hostcmds.txt, the configuration box.ato and the input file
// run1.<CLASS>.dat.
struct program_folder {
    temp_folder dir;
    std::string program, input;

    program_folder(const std::string& prog, const std::string& ato, const params& p) : program(prog) {
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "box.ato", ato);
        input = input_text("run1", p);
        write_file(dir / input_name(), input);
    }
    std::string input_name() const { return program == "ylmfit" ? "run1.YLMFIT.dat" : "run1.LOBEMAP.dat"; }
    std::string coefficients_name() const { return program == "ylmfit" ? "run1.YLMFIT.h01" : "run1.LOBEMAP.h01"; }
    run_result run() { return run_program(program_path(program), {dir.with_separator(), program, "run1"}, "", dir.path()); }
    // The run under a file-size limit, as a full disk stops a write: writes
    // past `bytes` fail with an error.
    run_result run_with_file_limit(std::size_t bytes) {
        return run_program_limited(bytes, program_path(program), {dir.with_separator(), program, "run1"}, "",
                                   dir.path());
    }
    std::vector<std::vector<double>> coefficients() const { return column_rows(read_file(dir / coefficients_name())); }
    std::string value_of(const std::string& name) const {
        for (const auto& line : lines_of(read_file(dir / input_name()))) {
            if (line.compare(0, name.size() + 1, name + " ") == 0) {
                std::istringstream in(line.substr(name.size()));
                std::string v;
                in >> v;
                return v;
            }
        }
        return "";
    }
};

params with(params p, const params& changes) {
    for (const auto& [name, value] : changes) {
        bool found = false;
        for (auto& [n, v] : p) {
            if (n == name) {
                v = value;
                found = true;
            }
        }
        if (!found) p.emplace_back(name, value);
    }
    return p;
}

// --- molecules --------------------------------------------------------------

vec unit(vec a) {
    const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / n, a[1] / n, a[2] / n};
}

// A C-O molecule: C at the centre, O 1.128 A along `u`.
fixture_molecule carbon_monoxide(vec centre, vec u) {
    u = unit(u);
    return {centre[0], centre[1], centre[2],
            {{"C", 0, 0, 0, {}}, {"O", 1.128 * u[0], 1.128 * u[1], 1.128 * u[2], {}}}};
}

// A water-like molecule: O at the centre and two H atoms.
fixture_molecule water(vec centre, vec h1, vec h2) {
    return {centre[0], centre[1], centre[2],
            {{"OW", 0, 0, 0, {}}, {"HW", h1[0], h1[1], h1[2], {}}, {"HW", h2[0], h2[1], h2[2], {}}}};
}

const params co_settings = {
    {"fnameato", "box.ato"}, {"nr", "10"},       {"rmax", "10"},   {"nsumt", "0"},    {"l1values", "0 2"},
    {"l2values", "0 1"},     {"lvalues", "0 1 2 3"}, {"n1step", "0"}, {"n2step", "0"}, {"atom-c", "C"},
    {"axisc1", "z 2"},       {"axisc2", "y"},    {"atom-s", "C"},
};

// Two C-O molecules in a 20 A box.
std::string two_co_box() {
    return ato_text(20.0, {carbon_monoxide({5, 5, 5}, {0.3, -0.4, 0.87}),
                           carbon_monoxide({9.1, 7.2, 8.3}, {-0.5, 0.2, 0.3})});
}

// lobemap's groups of the same box: a C atom and the O atom 1.128 A from it.
const params co_group_settings =
    with(co_settings, {{"atom-c", "C O"}, {"pairdist-c", "1.128"}, {"fracdist-c", "0.1"}, {"atom-s", "C O"}});

// --- the independent computation -----------------------------------------------

// Every coefficient in every shell from the atoms: origins and frames from
// the atom positions (Z along the first axis direction, Y along the part of
// the second perpendicular to it), z-y-z Euler angles by scipy, Wigner D and
// Clebsch-Gordan values by sympy; with identical definitions every ordered
// pair of distinct molecules, else every pair from a molecule of kind 1 to
// one of kind 2.
const char* coefficients_script = R"(
import json, sys, math, cmath, functools
import numpy as np
from scipy.spatial.transform import Rotation as R
from sympy.physics.quantum.spin import Rotation
from sympy.physics.quantum.cg import CG
from sympy import N

def frame(m):
    at = np.array(m['atoms'])
    o = at[m['origin']].mean(axis=0)
    a1 = at[m['axis1']].mean(axis=0) - o
    z = a1 / np.linalg.norm(a1)
    if not m['axis2']:
        return o, (math.atan2(z[1], z[0]), math.acos(z[2]), 0.0)
    a2 = at[m['axis2']].mean(axis=0) - o
    y = a2 - a2.dot(z) * z
    y /= np.linalg.norm(y)
    x = np.cross(y, z)
    return o, tuple(R.from_matrix(np.column_stack([x, y, z])).as_euler('ZYZ'))

@functools.lru_cache(maxsize=None)
def D(l, m, n, angles):
    return complex(N(Rotation.D(l, m, n, *angles).doit()))

@functools.lru_cache(maxsize=None)
def C(l, m, theta, phi):
    return complex(N(Rotation.d(l, m, 0, theta).doit())) * cmath.exp(1j * m * phi)

@functools.lru_cache(maxsize=None)
def cg(l1, m1, l2, m2, l):
    return float(CG(l1, m1, l2, m2, l, m1 + m2).doit())

for path in sys.argv[1:]:
    d = json.load(open(path))
    box, nr = d['box'], d['nr']
    delta = min(d['rmax'] / box, 0.5) / nr
    mols = [frame(m) for m in d['molecules']]
    kinds = [m['kind'] for m in d['molecules']]
    coeffs = d['coefficients']
    s = np.zeros((nr, len(coeffs)))
    for a, (oa, ea) in enumerate(mols):
        for b, (ob, eb) in enumerate(mols):
            if a == b or (not d['identical'] and (kinds[a], kinds[b]) != (1, 2)):
                continue
            v = (ob - oa) / box
            v -= np.round(v)
            dist = np.linalg.norm(v)
            shell = int(dist / delta)
            if shell >= nr:
                continue
            theta, phi = math.acos(v[2] / dist), math.atan2(v[1], v[0])
            for k, (l1, l2, l, n1, n2) in enumerate(coeffs):
                t = 0
                for m1 in range(-l1, l1 + 1):
                    for m2 in range(-l2, l2 + 1):
                        m = m1 + m2
                        if abs(m) > l:
                            continue
                        t += cg(l1, m1, l2, m2, l) * D(l1, m1, n1, ea) * D(l2, m2, n2, eb) * C(l, m, theta, phi)
                s[shell, k] += t.real
    n1n2 = len(mols) ** 2 if d['identical'] else kinds.count(1) * kinds.count(2)
    for i in range(nr):
        vol = 4 * math.pi / 3 * (((i + 1) * delta) ** 3 - (i * delta) ** 3)
        for k, (l1, l2, l, n1, n2) in enumerate(coeffs):
            print((2 * l1 + 1) * (2 * l2 + 1) * s[i, k] / (n1n2 * vol) - (1 if k == 0 else 0))
)";

struct molecule_spec {
    fixture_molecule molecule;
    std::vector<int> origin, axis1, axis2;  // atoms within the molecule, from 0
    int kind = 1;
};

std::string json_of(double box, int nr, double rmax, bool identical, const std::vector<molecule_spec>& mols,
                    const std::vector<std::array<int, 5>>& coeffs) {
    std::ostringstream s;
    s.precision(17);
    auto ints = [&](const std::vector<int>& v) {
        s << '[';
        for (std::size_t i = 0; i < v.size(); ++i) s << (i ? "," : "") << v[i];
        s << ']';
    };
    s << "{\"box\":" << box << ",\"nr\":" << nr << ",\"rmax\":" << rmax
      << ",\"identical\":" << (identical ? "true" : "false") << ",\"molecules\":[";
    for (std::size_t m = 0; m < mols.size(); ++m) {
        const fixture_molecule& f = mols[m].molecule;
        s << (m ? "," : "") << "{\"atoms\":[";
        for (std::size_t a = 0; a < f.atoms.size(); ++a)
            s << (a ? "," : "") << '[' << f.cx + f.atoms[a].x << ',' << f.cy + f.atoms[a].y << ','
              << f.cz + f.atoms[a].z << ']';
        s << "],\"origin\":";
        ints(mols[m].origin);
        s << ",\"axis1\":";
        ints(mols[m].axis1);
        s << ",\"axis2\":";
        ints(mols[m].axis2);
        s << ",\"kind\":" << mols[m].kind << '}';
    }
    s << "],\"coefficients\":[";
    for (std::size_t k = 0; k < coeffs.size(); ++k) {
        s << (k ? "," : "") << '[';
        for (std::size_t i = 0; i < 5; ++i) s << (i ? "," : "") << coeffs[k][i];
        s << ']';
    }
    s << "]}";
    return s.str();
}

// The coefficient list as the header of a coefficients file names it.
std::vector<std::array<int, 5>> header_coefficients(const std::string& file) {
    std::vector<std::array<int, 5>> coeffs;
    const std::string head = lines_of(file).at(0);
    for (std::size_t p = head.find('('); p != std::string::npos; p = head.find('(', p + 1)) {
        std::array<int, 5> c{};
        char sep;
        std::istringstream in(head.substr(p + 1));
        in >> c[0] >> sep >> c[1] >> sep >> c[2] >> sep >> c[3] >> sep >> c[4];
        coeffs.push_back(c);
    }
    return coeffs;
}

TEST(YlmfitProgram, SmallBoxesGiveEveryCoefficientAsWorkedOutIndependently) {
    struct pair_case {
        std::string name;
        std::vector<molecule_spec> mols;
        params settings;
        std::vector<std::string> nonzero;  // coefficients that must not vanish
        bool identical = true;
    };
    const std::vector<pair_case> cases = {
        // Identical definitions whose l2 list holds a value the l1 list has
        // not: (2,1,1) and (2,1,3) need the l = 1 tables of every molecule.
        {"C-O",
         {{carbon_monoxide({5, 5, 5}, {0.3, -0.4, 0.87}), {0}, {1}, {}},
          {carbon_monoxide({9.1, 7.2, 8.3}, {-0.5, 0.2, 0.3}), {0}, {1}, {}}},
         co_settings,
         {"(2,1,1;0,0)", "(2,1,3;0,0)"}},
        {"water",
         {{water({4, 4, 4}, {0.9, 0.3, -0.2}, {-0.3, 0.5, 0.8}), {0}, {1, 2}, {1}},
          {water({10.2, 6.1, 7.5}, {-0.4, -0.7, 0.55}, {0.8, -0.1, 0.6}), {0}, {1, 2}, {1}}},
         {{"fnameato", "box.ato"}, {"nr", "10"}, {"rmax", "10"}, {"nsumt", "0"}, {"l1values", "0 1 2"},
          {"l2values", "0 1 2"}, {"lvalues", "0 1 2 3 4"}, {"n1step", "1"}, {"n2step", "1"}, {"atom-c", "OW"},
          {"axisc1", "z 2 3"}, {"axisc2", "y 2"}, {"atom-s", "OW"}},
         {"(2,2,2;1,1)", "(2,1,1;2,1)"}},
        // Two kinds in turn: C-O (atom-c C) and water (atom-s OW); the pairs
        // of the second and third molecules run from B to A in the list.
        {"C-O and water",
         {{carbon_monoxide({5, 5, 5}, {0.3, -0.4, 0.87}), {0}, {1}, {}, 1},
          {water({11, 6, 8}, {0.9, 0.3, -0.2}, {-0.3, 0.5, 0.8}), {0}, {1, 2}, {1}, 2},
          {carbon_monoxide({5, 12, 12}, {-0.5, 0.2, 0.3}), {0}, {1}, {}, 1},
          {water({9, 11, 5}, {-0.4, -0.7, 0.55}, {0.8, -0.1, 0.6}), {0}, {1, 2}, {1}, 2}},
         {{"fnameato", "box.ato"}, {"nr", "10"}, {"rmax", "10"}, {"nsumt", "0"}, {"l1values", "0 1 2"},
          {"l2values", "0 1 2"}, {"lvalues", "0 1 2 3"}, {"n1step", "0"}, {"n2step", "1"}, {"atom-c", "C"},
          {"axisc1", "z 2"}, {"axisc2", "y"}, {"atom-s", "OW"}, {"axiss1", "z 2 3"}, {"axiss2", "y 2"}},
         {"(1,2,3;0,1)", "(0,2,2;0,2)"},
         false},
    };
    // Both programs run first; one Python run then works out both.
    std::vector<std::unique_ptr<program_folder>> folders;
    std::vector<std::string> jsons;
    for (const pair_case& c : cases) {
        std::vector<fixture_molecule> fm;
        for (const auto& m : c.mols) fm.push_back(m.molecule);
        folders.push_back(std::make_unique<program_folder>("ylmfit", ato_text(20.0, fm), c.settings));
        program_folder& f = *folders.back();
        const run_result r = f.run();
        ASSERT_EQ(r.status, 0) << r.output;
        const auto coeffs = header_coefficients(read_file(f.dir / f.coefficients_name()));
        jsons.push_back((f.dir / "molecules.json").string());
        write_file(jsons.back(), json_of(20.0, 10, 10.0, c.identical, c.mols, coeffs));
    }
    const auto all = python_numbers(coefficients_script, jsons);
    std::size_t offset = 0;
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const pair_case& c = cases[n];
        SCOPED_TRACE(c.name);
        const program_folder& f = *folders[n];
        const std::string file = read_file(f.dir / f.coefficients_name());
        const auto coeffs = header_coefficients(file);
        ASSERT_GE(all.size(), offset + 10 * coeffs.size());
        const std::vector<double> want(all.begin() + static_cast<std::ptrdiff_t>(offset),
                                       all.begin() + static_cast<std::ptrdiff_t>(offset + 10 * coeffs.size()));
        offset += want.size();
        const auto rows = f.coefficients();
        ASSERT_EQ(rows.size(), 10u);
        // Rows 1 to 5 hold the indices; the pair lies beyond.
        for (std::size_t k = 0; k < coeffs.size(); ++k) {
            for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(rows[i][1 + 2 * k], coeffs[k][i]);
            for (std::size_t i = 5; i < 10; ++i) {
                const double w = want[i * coeffs.size() + k];
                EXPECT_NEAR(rows[i][1 + 2 * k], w, 2e-4 * std::max(1.0, std::fabs(w)))
                    << "coefficient " << k + 1 << " shell " << i + 1;
                EXPECT_EQ(rows[i][2 + 2 * k], 0.0);
            }
        }
        const std::string head = lines_of(file).at(0);
        for (const std::string& label : c.nonzero) {
            const std::size_t at = head.find(label);
            ASSERT_NE(at, std::string::npos) << label;
            const std::size_t k = (at - 17) / 30;
            double largest = 0;
            for (std::size_t i = 5; i < 10; ++i) largest = std::max(largest, std::fabs(want[i * coeffs.size() + k]));
            EXPECT_GT(largest, 0.1) << label << " is a coefficient that must not vanish";
        }
    }
    EXPECT_EQ(offset, all.size());
}

// --- runs over the gating ---------------------------------------------------

TEST(YlmfitProgram, OnlyEveryFifthRunComputesAndEveryRunCounts) {
    const std::string box_a = ato_text(20.0, {carbon_monoxide({5, 5, 5}, {0.3, -0.4, 0.87}),
                                              carbon_monoxide({9.1, 7.2, 8.3}, {-0.5, 0.2, 0.3})});
    const std::string box_b = ato_text(20.0, {carbon_monoxide({5, 5, 5}, {0.9, 0.1, -0.2}),
                                              carbon_monoxide({9.1, 7.2, 8.3}, {0.1, 0.7, 0.3})});
    // rmax beyond half the 20 A box: the grid ends at 10 A.
    const params settings = with(co_settings, {{"rmax", "15"}});
    // The values of configuration B alone.
    program_folder only_b("ylmfit", box_b, settings);
    ASSERT_EQ(only_b.run().status, 0);
    const auto b = only_b.coefficients();

    program_folder f("ylmfit", box_a, settings);
    run_result r = f.run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("     1     0     0     0     0     0\n     2     2     0     2     0     0\n"
                            "     3     2     1     1     0     0\n     4     2     1     3     0     0\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\n 4  4\n"), std::string::npos);
    const std::string after_first = read_file(f.dir / f.coefficients_name());
    const auto a = f.coefficients();
    EXPECT_EQ(f.value_of("nsumt"), "1");
    EXPECT_EQ(f.value_of("ncoeffs"), "4");

    // Runs 2 to 5 only count: B is not looked at, the file stays.
    write_file(f.dir / "box.ato", box_b);
    for (int n = 1; n <= 4; ++n) {
        r = f.run();
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(read_file(f.dir / f.coefficients_name()), after_first);
        EXPECT_EQ(f.value_of("nsumt"), std::to_string(n + 1));
        EXPECT_EQ(f.value_of("ncoeffs"), "4");
        EXPECT_EQ(r.output.find("No. of CG coefficients"), std::string::npos);
    }
    // A computing run whose input file cannot be rewritten changes no file:
    // the coefficients never hold a run that nsumt does not count.
    const std::string input_before = read_file(f.dir / f.input_name());
    ASSERT_LT(after_first.size(), input_before.size());
    r = f.run_with_file_limit((after_first.size() + input_before.size()) / 2);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(read_file(f.dir / f.coefficients_name()), after_first);
    EXPECT_EQ(read_file(f.dir / f.input_name()), input_before);

    // Run 6 folds B in as the second computing run.
    r = f.run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(f.value_of("nsumt"), "6");
    const auto avg = f.coefficients();
    ASSERT_EQ(avg.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(avg[i][0], 0.5 + static_cast<double>(i), 1e-5);
    for (std::size_t i = 5; i < 10; ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            const double va = a[i][1 + 2 * k], vb = b[i][1 + 2 * k];
            EXPECT_NEAR(avg[i][1 + 2 * k], (va + vb) / 2, 1e-5 * std::max(1.0, std::fabs(va) + std::fabs(vb)));
            EXPECT_NEAR(avg[i][2 + 2 * k], std::fabs(va - vb) / 2, 1e-4 * std::max(1.0, std::fabs(va - vb)));
        }
    }
    const std::array<double, 5> indices = {2, 1, 3, 0, 0};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(avg[i][1 + 2 * 3], indices[i]);
}

// --- rotation -----------------------------------------------------------------

TEST(YlmfitProgram, RotatingTheWholeClusterLeavesEveryCoefficient) {
    // Five water-like molecules within 7 A, in a 60 A box so that no image is
    // near; the copy is turned about the box centre.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> pos(-3.5, 3.5), dir(-1.0, 1.0);
    const double angle = 1.1;
    const vec axis = unit({0.4, -0.7, 0.59});
    auto turn = [&](vec v) {
        const double c = std::cos(angle), s = std::sin(angle);
        const double d = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
        const vec x = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2], axis[0] * v[1] - axis[1] * v[0]};
        return vec{v[0] * c + x[0] * s + axis[0] * d * (1 - c), v[1] * c + x[1] * s + axis[1] * d * (1 - c),
                   v[2] * c + x[2] * s + axis[2] * d * (1 - c)};
    };
    std::vector<fixture_molecule> plain, turned;
    for (int m = 0; m < 5; ++m) {
        const vec c = {pos(gen), pos(gen), pos(gen)};
        const vec h1 = {dir(gen), dir(gen), dir(gen)}, h2 = {dir(gen), dir(gen), dir(gen)};
        plain.push_back(water({30 + c[0], 30 + c[1], 30 + c[2]}, h1, h2));
        const vec tc = turn(c);
        turned.push_back(water({30 + tc[0], 30 + tc[1], 30 + tc[2]}, turn(h1), turn(h2)));
    }
    const params settings = {{"fnameato", "box.ato"}, {"nr", "12"},        {"rmax", "12"},      {"nsumt", "0"},
                             {"l1values", "0 1 2 3"}, {"l2values", "0 1 2 3"}, {"lvalues", "0 1 2 3 4 5 6"},
                             {"n1step", "1"},         {"n2step", "1"},      {"atom-c", "OW"},    {"axisc1", "z 2 3"},
                             {"axisc2", "y 2"},       {"atom-s", "OW"}};
    program_folder f1("ylmfit", ato_text(60.0, plain), settings), f2("ylmfit", ato_text(60.0, turned), settings);
    ASSERT_EQ(f1.run().status, 0);
    ASSERT_EQ(f2.run().status, 0);
    const auto a = f1.coefficients(), b = f2.coefficients();
    ASSERT_EQ(a.size(), 12u);
    ASSERT_EQ(a[0].size(), b[0].size());
    ASSERT_GT(a[0].size(), 200u);
    for (std::size_t col = 1; col < a[0].size(); col += 2) {
        double scale = 0;
        for (std::size_t i = 5; i < 12; ++i) scale = std::max(scale, std::fabs(a[i][col]));
        for (std::size_t i = 5; i < 12; ++i)
            EXPECT_NEAR(b[i][col], a[i][col], 1e-4 * std::max(1.0, scale)) << "column " << col << " shell " << i + 1;
    }
}

// --- lobemap against ylmfit -------------------------------------------------

TEST(LobemapProgram, AssemblingTheWaterMoleculesFromAtomsAgreesWithYlmfit) {
    const std::string water_box = read_file(std::string(SUITE_SOURCE_DIR) + "/examples/water.ato");
    const params common = {{"fnameato", "box.ato"}, {"nr", "40"},      {"rmax", "9"},      {"nsumt", "0"},
                           {"l1values", "0 1 2"},   {"l2values", "0 2"}, {"lvalues", "0 1 2 3"},
                           {"n1step", "1"},         {"n2step", "2"}};
    program_folder y("ylmfit", water_box,
                     with(common, {{"atom-c", "OW"}, {"axisc1", "z 2 3"}, {"axisc2", "y 2"}, {"atom-s", "OW"}}));
    program_folder l("lobemap", water_box,
                     with(common, {{"atom-c", "OW HW HW"},
                                   {"pairdist-c", "1.0 1.0 1.63"},
                                   {"fracdist-c", "0.2"},
                                   {"axisc1", "z 2 3"},
                                   {"axisc2", "y 2"},
                                   {"atom-s", "OW HW HW"}}));
    const run_result ry = y.run(), rl = l.run();
    ASSERT_EQ(ry.status, 0) << ry.output;
    ASSERT_EQ(rl.status, 0) << rl.output;
    EXPECT_NE(rl.output.find(" Number of type 1 molecules =        216\n"), std::string::npos) << rl.output;
    const auto a = y.coefficients(), b = l.coefficients();
    ASSERT_EQ(a.size(), 40u);
    ASSERT_EQ(a[0].size(), b[0].size());
    EXPECT_EQ(lines_of(read_file(y.dir / y.coefficients_name()))[0],
              lines_of(read_file(l.dir / l.coefficients_name()))[0]);
    for (std::size_t col = 1; col < a[0].size(); col += 2) {
        for (std::size_t i = 0; i < 40; ++i)
            EXPECT_NEAR(b[i][col], a[i][col], 1e-4 * std::max(1.0, std::fabs(a[i][col])))
                << "column " << col << " shell " << i + 1;
    }
}

// --- the worked example of the user's guide -----------------------------------

// The numbers of the example paragraph in README.md that ends "... both write
// A, B and C in that row", read from the README itself (its minus signs are
// U+2212).
std::vector<double> readme_example_row() {
    const std::string readme = read_file(std::string(SUITE_SOURCE_DIR) + "/README.md");
    std::string text;
    for (std::size_t i = 0; i < readme.size(); ++i) {
        if (readme.compare(i, 3, "\u2212") == 0) {
            text += '-';
            i += 2;
        } else {
            text += readme[i] == '\n' ? ' ' : readme[i];
        }
    }
    const std::size_t end = text.find(" in that row");
    const std::size_t start = text.rfind("both write ", end);
    if (end == std::string::npos || start == std::string::npos) return {};
    std::string row = text.substr(start + 11, end - start - 11);
    for (char& c : row) c = c == ',' ? ' ' : c;
    std::istringstream in(row);
    std::vector<double> v;
    for (std::string word; in >> word;) {
        if (word != "and") v.push_back(std::stod(word));
    }
    return v;
}

TEST(YlmfitProgram, WorkedExampleOfTheReadmeGivesTheRowItQuotes) {
    // Two CO2 molecules (C, OC, OC; C-O 1.16 A) in a 20 A box: the first along
    // z at the origin, the second along (1, 0, 1) at (3, 4, 1.2) A.
    const double co = 1.16, d = co / std::sqrt(2.0);
    const std::string box =
        ato_text(20.0, {{0, 0, 0, {{"C", 0, 0, 0, {}}, {"OC", 0, 0, co, {}}, {"OC", 0, 0, -co, {}}}},
                        {3, 4, 1.2, {{"C", 0, 0, 0, {}}, {"OC", d, 0, d, {}}, {"OC", -d, 0, -d, {}}}}});
    const params example = {{"fnameato", "box.ato"}, {"nr", "20"},       {"rmax", "10"},
                            {"nsumt", "0"},          {"l1values", "0 2"}, {"l2values", "0 2"},
                            {"lvalues", "0 2"},      {"n1step", "0"},     {"n2step", "0"},
                            {"atom-c", "C"},         {"axisc1", "z 2"},   {"axisc2", "y"},
                            {"atom-s", "C"}};
    // The README's own formula: g of the shell 5.0-5.5 A from the one pair
    // counted both ways; (2,0,2;0,0) = 5 g <P2(cos theta1)> over the two
    // molecules as centre; (2,2,0;0,0) = 5 sqrt(5) g P2(cos gamma).
    const std::vector<double> want = python_numbers(R"(
import numpy as np
box, n = 20.0, 2
r = np.array([3.0, 4.0, 1.2])
z1, z2 = np.array([0.0, 0.0, 1.0]), np.array([1.0, 0.0, 1.0]) / np.sqrt(2.0)
lo = np.floor(np.linalg.norm(r) / 0.5) * 0.5
g = 2 / (n * n * 4 * np.pi / 3 * ((lo + 0.5) ** 3 - lo ** 3) / box ** 3)
p2 = lambda c: (3 * c * c - 1) / 2
u = r / np.linalg.norm(r)
print(lo + 0.25, g - 1, 5 * g * (p2(z1 @ u) + p2(z2 @ -u)) / 2, 5 * np.sqrt(5) * g * p2(z1 @ z2))
)");
    ASSERT_EQ(want.size(), 4u);
    const std::vector<double> quoted = readme_example_row();
    ASSERT_EQ(quoted.size(), 3u) << "README.md: the example's row is not found";
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(quoted[k], want[1 + k], 2e-5) << "README.md quotes a value the formula does not give";

    const std::vector<std::pair<std::string, params>> runs = {
        {"ylmfit", example},
        {"lobemap", with(example, {{"atom-c", "C OC OC"}, {"pairdist-c", "1.16 1.16 2.32"}, {"atom-s", "C OC OC"}})},
    };
    for (const auto& [program, settings] : runs) {
        SCOPED_TRACE(program);
        program_folder f(program, box, settings);
        const run_result r = f.run();
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string head = lines_of(read_file(f.dir / f.coefficients_name())).at(0);
        EXPECT_NE(head.find("(0,0,0;0,0)                   (2,0,2;0,0)                   (2,2,0;0,0)"),
                  std::string::npos)
            << head;
        const auto rows = f.coefficients();
        ASSERT_EQ(rows.size(), 20u);
        const std::vector<double>& row = rows[10];
        EXPECT_NEAR(row[0], want[0], 1e-6);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(row[1 + 2 * k], want[1 + k], 1e-6 * std::fabs(want[1 + k]));
            // The README quotes what the file holds, to its five decimals.
            EXPECT_NEAR(row[1 + 2 * k], quoted[k], 0.51e-5);
        }
    }
}

// --- refusals ----------------------------------------------------------------

TEST(CoefficientPrograms, RefuseWhatTheyCannotComputeBeforeTouchingAnyFile) {
    struct refusal {
        std::string program;
        params changes;
        std::string message;
    };
    const std::vector<refusal> cases = {
        {"ylmfit", {{"nr", "201"}}, "ylmfit> nr = 201 must lie within 6 to 200"},
        {"ylmfit", {{"nr", "5"}}, "ylmfit> nr = 5 must lie within 6 to 200"},
        {"lobemap", {{"rmax", "0"}}, "lobemap> rmax = 0.0 must be above 0"},
        {"ylmfit", {{"lvalues", "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"}},
         "ylmfit> lvalues holds 21 values; at most 20 are taken"},
        {"ylmfit", {{"axisc1", "z 0"}}, "ylmfit> Atom number 0 of axisc1 does not name an atom"},
        {"ylmfit", {{"axisc2", "y 3"}}, "ylmfit> Atom 3 of axisc2 is beyond the 2 atoms of molecule 1"},
        {"lobemap", {{"axisc1", "z 3"}}, "lobemap> Slot 3 of axisc1 is not one of the 2 atom types"},
        {"ylmfit", {{"l1values", "5000"}, {"l2values", "0"}, {"lvalues", "5000"}},
         " Counters ic, ilmnlm or ilm in BANG      10001 **********   25010001"},
        {"lobemap", {{"l1values", "40000"}, {"l2values", "40000"}, {"lvalues", "80000"}},
         " Counters ic, ilmnlm or ilm in LOBEMAP 6400160001 ********** 6400160001"},
        // Every molecule holds C, so none is of the second kind.
        {"ylmfit", {{"atom-s", "O"}},
         "ylmfit> No molecule of kind 2 (the second molecule, atom-s) was found, so the coefficients cannot be "
         "normalised: nothing written"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        const params base = c.program == "ylmfit" ? co_settings : co_group_settings;
        program_folder f(c.program, two_co_box(), with(base, c.changes));
        const auto start = std::chrono::steady_clock::now();
        const run_result r = f.run();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(read_file(f.dir / f.input_name()), f.input);
        EXPECT_FALSE(std::filesystem::exists(f.dir / f.coefficients_name()));
    }
}

// What the settings ask for, by the rule of the list in Python: the 1600th
// combination (or the last), then how many there are, digit by digit, as
// Python's integers count them exactly (past what 64 bits hold): per index
// triple every (n1, n2), less (0, 0) where l1 + l2 + l is odd.  Counts that
// can be listed are listed as well and must agree.
const char* asked_script = R"(
import sys, itertools
def steps(step, lmax):
    return range(0) if lmax < 0 else range(0, lmax + 1, step) if step > 0 else range(1)
l1s, l2s, ls = ([int(w) for w in a.split()] for a in sys.argv[1:4])
s1, s2, identical = int(sys.argv[4]), int(sys.argv[5]), sys.argv[6] == '1'
triples = [(l1, l2, l) for l1 in l1s for l2 in l2s if not (identical and l2 > l1)
           for l in ls if abs(l1 - l2) <= l <= l1 + l2]
def entries():
    return ((l1, l2, l, n1, n2) for (l1, l2, l) in triples for n1 in steps(s1, l1) for n2 in steps(s2, l2)
            if (l1 + l2 + l) % 2 == 0 or n1 or n2)
count = sum(len(steps(s1, l1)) * len(steps(s2, l2))
            - ((l1 + l2 + l) % 2 == 1 and 0 in steps(s1, l1) and 0 in steps(s2, l2)) for (l1, l2, l) in triples)
if count < 10**6:
    assert count == sum(1 for _ in entries())
kept = list(itertools.islice(entries(), 1600))
print(*kept[-1], *str(count))
)";

struct asked_list {
    std::string count;  // in decimal, exactly
    std::array<int, 5> last{};  // l1, l2, l, n1, n2 of the 1600th entry, or of the last
};

asked_list asked_for(const std::string& l1values, const std::string& l2values, const std::string& lvalues,
                     int n1step, int n2step, bool identical) {
    const std::vector<double> v = python_numbers(asked_script, {l1values, l2values, lvalues, std::to_string(n1step),
                                                                std::to_string(n2step), identical ? "1" : "0"});
    asked_list a;
    EXPECT_GT(v.size(), 5u);
    if (v.size() <= 5) return a;
    for (std::size_t i = 0; i < 5; ++i) a.last[i] = static_cast<int>(v[i]);
    for (std::size_t i = 5; i < v.size(); ++i) a.count += static_cast<char>('0' + static_cast<int>(v[i]));
    return a;
}

bool above_1600(const std::string& count) { return count.size() > 4 || (count.size() == 4 && count > "1600"); }

std::string up_to(int last) {
    std::string s;
    for (int v = 0; v <= last; ++v) {
        if (v > 0) s += ' ';
        s += std::to_string(v);
    }
    return s;
}

// Settings that ask for more than 1600 coefficients keep the first 1600 and
// write them as any list; one line after the list says how many were asked
// for and which is the last kept.  Exactly 1600 says nothing.
TEST(CoefficientPrograms, AListPast1600KeepsTheFirst1600AndSaysHowManyWereAskedFor) {
    // The second group of lobemap is the same pair of atoms from the O end:
    // the definitions differ, so l2 may pass l1.
    const params lobemap_pairs = with(co_group_settings, {{"atom-s", "O C"},
                                                          {"pairdist-s", "1.128"},
                                                          {"fracdist-s", "0.1"},
                                                          {"axiss1", "z 2"},
                                                          {"axiss2", "y"}});
    struct row {
        std::string program;
        std::string l1values, l2values, lvalues;
        int n1step, n2step;
        bool identical;
    };
    // The largest l that an index list holds: with it, 20 l values ask for
    // 20 x 2^62 combinations (less the 10 of odd sums), past 2^64.
    const std::string past_64_bits = up_to(18) + " 2147483647";
    const std::vector<row> rows = {
        {"ylmfit", up_to(9), up_to(9), up_to(18), 1, 1, true},
        {"lobemap", up_to(9), up_to(9), up_to(18), 1, 1, false},
        {"lobemap", up_to(4), up_to(8), up_to(7), 2, 1, false},  // exactly 1600
        // A step of 0 or below gives n = 0 alone.
        {"ylmfit", up_to(9), up_to(9), up_to(18), 0, 1, true},
        {"lobemap", up_to(9), up_to(9), up_to(18), 1, -2, false},
        // The first 1600 are those of the first row.
        {"ylmfit", past_64_bits, past_64_bits, up_to(19), 1, 1, true},
    };
    for (const row& c : rows) {
        const params settings = with(c.program == "ylmfit" ? co_settings : lobemap_pairs,
                                     {{"l1values", c.l1values},
                                      {"l2values", c.l2values},
                                      {"lvalues", c.lvalues},
                                      {"n1step", std::to_string(c.n1step)},
                                      {"n2step", std::to_string(c.n2step)}});
        const asked_list want = asked_for(c.l1values, c.l2values, c.lvalues, c.n1step, c.n2step, c.identical);
        const std::array<int, 5>& last = want.last;
        SCOPED_TRACE(c.program + " asking for " + want.count);
        ASSERT_TRUE(want.count == "1600" || above_1600(want.count));

        program_folder f(c.program, two_co_box(), settings);
        const run_result r = f.run();
        ASSERT_EQ(r.status, 0) << r.output;
        // The 1600th entry, then the line (when more were asked for).
        char entry[64];
        std::snprintf(entry, sizeof entry, "%6d%6d%6d%6d%6d%6d\n", 1600, last[0], last[1], last[2], last[3], last[4]);
        const std::string said = c.program + "> The parameters ask for " + want.count +
                                 " coefficients, but at most 1600 are kept: the last kept is l1 = " +
                                 std::to_string(last[0]) + ", l2 = " + std::to_string(last[1]) +
                                 ", l = " + std::to_string(last[2]) + ", n1 = " + std::to_string(last[3]) +
                                 ", n2 = " + std::to_string(last[4]) + "\n";
        EXPECT_NE(r.output.find(entry + (above_1600(want.count) ? said : "")), std::string::npos) << r.output;
        if (!above_1600(want.count)) {
            EXPECT_EQ(r.output.find("The parameters ask for"), std::string::npos) << r.output;
        }
        EXPECT_EQ(r.output.find("  1601 "), std::string::npos);
        // The files hold the 1600 kept: 16 files, the last kept closing the
        // sixteenth.
        EXPECT_EQ(f.value_of("ncoeffs"), "1600");
        const std::string stem = f.dir.with_separator() + f.input_name().substr(0, f.input_name().size() - 3);
        EXPECT_FALSE(std::filesystem::exists(stem + "h17"));
        const auto coeffs = header_coefficients(read_file(stem + "h16"));
        ASSERT_EQ(coeffs.size(), 100u);
        EXPECT_EQ(coeffs.back(), last);
    }
}

// A list that fills the whole 256 characters of its value keeps its last
// value: twenty l values, nineteen of them 0 written with leading zeros, the
// last one 3.
TEST(CoefficientPrograms, AListThatFillsItsWholeValueKeepsItsLastValue) {
    std::string lvalues;
    for (int k = 0; k < 19; ++k) lvalues += "000000000000 ";
    lvalues += std::string(256 - lvalues.size() - 1, '0') + "3";
    ASSERT_EQ(lvalues.size(), 256u);
    std::string plain;
    for (int k = 0; k < 19; ++k) plain += "0 ";
    plain += "3";
    const asked_list want = asked_for("0 2", "0 1", plain, 0, 0, true);
    program_folder f("ylmfit", two_co_box(), with(co_settings, {{"lvalues", lvalues}}));
    const run_result r = f.run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(f.value_of("ncoeffs"), want.count);
    EXPECT_NE(r.output.find("     2     1     3     0     0\n"), std::string::npos) << r.output;
}

TEST(CoefficientPrograms, PairsWithoutDirectionAndMoleculesWithoutFrameAreLeftOutAndCounted) {
    // lobemap with the C atom as origin of both definitions: each C opens a
    // molecule of kind 1 and one of kind 2 on the same point.
    std::vector<fixture_molecule> mols;
    for (int m = 0; m < 4; ++m)
        mols.push_back(carbon_monoxide({5.0 + 2.5 * m, 6.0 + 0.7 * m, 5.0 + 1.9 * (m % 2)}, {0.2 * m, 1, 0.3}));
    program_folder l("lobemap", ato_text(20.0, mols),
                     with(co_settings, {{"atom-c", "C"},
                                        {"axisc1", "z"},
                                        {"atom-s", "C O"},
                                        {"pairdist-s", "1.128"},
                                        {"fracdist-s", "0.1"},
                                        {"axiss1", "z 2"},
                                        {"axiss2", "y"}}));
    run_result r = l.run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("lobemap> 4 pairs left out: their origins coincide"), std::string::npos) << r.output;
    for (const auto& row : l.coefficients()) {
        for (const double v : row) EXPECT_TRUE(std::isfinite(v));
    }

    // ylmfit with the second direction along the first in one molecule.
    mols[2] = {mols[2].cx, mols[2].cy, mols[2].cz,
               {{"C", 0, 0, 0, {}}, {"O", 0, 0, 1.128, {}}, {"O", 0, 0, 2.256, {}}}};
    program_folder y("ylmfit", ato_text(20.0, mols), with(co_settings, {{"axisc2", "y 3"}}));
    // Molecules 1, 2 and 4 have no third atom: give them one off the axis.
    for (std::size_t m : {0u, 1u, 3u}) mols[m].atoms.push_back({"O", 0.5, 0.5, 0.5, {}});
    write_file(y.dir / "box.ato", ato_text(20.0, mols));
    r = y.run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ylmfit> 1 molecules left out: the second axis direction lies along the first"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(" Number of type 1 molecules =          3\n"), std::string::npos) << r.output;
    for (const auto& row : y.coefficients()) {
        for (const double v : row) EXPECT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace suite
