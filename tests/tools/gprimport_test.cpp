// gprimport then molbuild on Ghemical project files written by Open Babel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "config/ato_file.h"
#include "framework/words.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using testing::lines_of;
using testing::program_path;
using testing::read_file;
using testing::run_program;
using testing::temp_folder;
using testing::unix_hostcmds;
using testing::write_file;

namespace fs = std::filesystem;
using vec = std::array<double, 3>;

std::string obabel_path() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const fs::path p = fs::path(dir) / "obabel";
        if (fs::exists(p)) return p.string();
    }
    return "";
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// A project made by Open Babel, its geometry as Open Babel reads it back,
// and the bonds its writer put in the project.
struct project {
    temp_folder dir;
    std::vector<int> element;
    std::vector<vec> xyz;                 // Å, from Open Babel's own xyz output
    std::set<std::pair<int, int>> bonds;  // 1-based atom numbers, smaller first
    std::vector<double> charge;

    bool make(const std::string& name, const std::vector<std::string>& source_args) {
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        const std::string ob = obabel_path();
        if (ob.empty()) return false;
        // Open Babel's threads spin against each other on a loaded machine.
        setenv("OMP_NUM_THREADS", "1", 1);
        std::vector<std::string> args = source_args;
        args.insert(args.end(), {"-ogpr", "-O", name + ".gpr"});
        const auto r = run_program(ob, args, "", dir.path());
        if (r.status != 0 || !fs::exists(dir / (name + ".gpr"))) return false;
        const auto x = run_program(ob, {name + ".gpr", "-igpr", "-oxyz"}, "", dir.path());
        const auto lines = lines_of(x.output);
        // Ghemical's own sections, read here with nothing but the file's rules.
        std::string section;
        for (const auto& line : lines_of(read_file(dir / (name + ".gpr")))) {
            const auto w = words_of(line);
            if (w.empty()) continue;
            if (w[0][0] == '!') {
                section = w[0].substr(1);
                continue;
            }
            if (section == "Atoms") element.push_back(std::stoi(w[1]));
            if (section == "Bonds") {
                const int a = std::stoi(w[0]) + 1, b = std::stoi(w[1]) + 1;
                bonds.insert({std::min(a, b), std::max(a, b)});
            }
            if (section == "Charges") charge.push_back(std::stod(w[1]));
        }
        // xyz: count, title, then one atom a line.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const auto w = words_of(lines[k]);
            if (w.size() == 4 && k >= 2 && xyz.size() < element.size())
                xyz.push_back({std::stod(w[1]), std::stod(w[2]), std::stod(w[3])});
        }
        return xyz.size() == element.size() && !element.empty() && charge.size() == element.size();
    }

    testing::run_result tool(const std::string& program, const std::string& name) {
        return run_program(program_path(program), {dir.with_separator(), program, name}, "", dir.path());
    }

    double distance(int i, int j) const {
        const vec& a = xyz[static_cast<std::size_t>(i - 1)];
        const vec& b = xyz[static_cast<std::size_t>(j - 1)];
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }
    bool bonded(int i, int j) const { return bonds.count({std::min(i, j), std::max(i, j)}) > 0; }
};

configuration load(const fs::path& p) {
    configuration cfg;
    cfg.mr.sizefactor = 1.0f;
    config_summary s;
    std::ostringstream out;
    EXPECT_EQ(minitc(cfg, out, p.string(), s), 0) << out.str();
    return cfg;
}

// Every true bond and 1-3 pair of the built molecule against the geometry,
// and every bond of the project among the atom's first partners.
void check_restraints(const project& p, const configuration& c, double tolerance) {
    const int n = static_cast<int>(p.element.size());
    ASSERT_EQ(c.mi.natoms, n);
    for (int i = 1; i <= n; ++i) {
        std::set<int> first;
        int nb = 0;
        for (int j = 1; j <= n; ++j) nb += p.bonded(i, j) ? 1 : 0;
        for (int k = 1; k <= c.mi.npartners[i]; ++k) {
            const int j = c.mi.partner(i, k);
            if (k <= nb) {
                EXPECT_TRUE(p.bonded(i, j)) << "atom " << i << " partner " << j;
                first.insert(j);
            }
            EXPECT_NEAR(c.mr.partner_distance(i, k), p.distance(i, j), tolerance) << "atom " << i << " partner " << j;
        }
        EXPECT_EQ(static_cast<int>(first.size()), nb) << "atom " << i;
    }
}

TEST(Gprimport, MethanolFromAGeometryWeWrote) {
    // Methanol with exact C3v methyl and a staggered hydroxyl hydrogen.
    const double ch = 1.09, co = 1.43, oh = 0.96, hco = 109.5, coh = 108.5;
    auto r = [](double d) { return d * 3.14159265358979323846 / 180.0; };
    std::ostringstream xyz;
    xyz.precision(8);
    xyz << "6\nmethanol\nC 0 0 0\nO " << co << " 0 0\n";
    for (double phi : {0.0, 120.0, 240.0})
        xyz << "H " << ch * std::cos(r(hco)) << ' ' << ch * std::sin(r(hco)) * std::cos(r(phi)) << ' '
            << ch * std::sin(r(hco)) * std::sin(r(phi)) << '\n';
    xyz << "H " << co - oh * std::cos(r(coh)) << ' ' << oh * std::sin(r(coh)) * std::cos(r(60)) << ' '
        << oh * std::sin(r(coh)) * std::sin(r(60)) << '\n';
    project p;
    write_file(p.dir / "in.xyz", xyz.str());
    if (!p.make("methanol", {"in.xyz"})) GTEST_SKIP() << "Open Babel did not write the project";

    const auto g = p.tool("gprimport", "methanol.gpr");
    ASSERT_EQ(g.status, 0) << g.output;
    const std::string mol = read_file(p.dir / "methanol.mol");
    const auto lines = lines_of(mol);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(words_of(lines[0]), (std::vector<std::string>{".gmol", "1"}));
    // Four components: C, O, the methyl hydrogens and the hydroxyl hydrogen.
    std::vector<std::string> labels, potentials;
    std::map<std::string, double> charge_of;
    for (const auto& line : lines) {
        const auto w = words_of(line);
        if (w[0] == "atom") labels.push_back(w[2]);
        if (w[0] == "potential") {
            potentials.push_back(w[1] + " " + w[6]);
            charge_of[w[1]] = std::stod(w[5]);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1C", "1O", "1H", "1H", "1H", "2H"}));
    EXPECT_EQ(potentials, (std::vector<std::string>{"1C C", "1O O", "1H H", "2H H"}));
    EXPECT_NEAR(charge_of["1C"], p.charge[0], 1e-6);
    EXPECT_NEAR(charge_of["2H"], p.charge[5], 1e-6);
    EXPECT_NE(mol.find("\n rot 0 1\n"), std::string::npos);
    // Head, 6 atoms, 3 bond, 3 angle and 3 dihedral keys, 1 rot, 4 potentials, 4 settings.
    EXPECT_EQ(std::count(mol.begin(), mol.end(), '\n'), 1 + 6 + 3 + 3 + 3 + 1 + 4 + 4);

    const auto b = p.tool("molbuild", "methanol");
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(b.output.find("Give the"), std::string::npos);
    const configuration c = load(p.dir / "methanol.ato");
    check_restraints(p, c, 0.006);
    // The 1-4 pairs: each methyl hydrogen with the hydroxyl hydrogen.
    for (int h = 3; h <= 5; ++h) {
        int k = 1;
        while (k <= c.mi.npartners[h] && c.mi.partner(h, k) != 6) ++k;
        ASSERT_LE(k, c.mi.npartners[h]) << "H" << h;
    }
    ASSERT_EQ(c.mi.ntypes, 4);
    EXPECT_EQ(c.mc.typelabel[1], "1C ");
    EXPECT_EQ(c.mc.typelabel[4], "2H ");
    EXPECT_NEAR(c.mr.type_mass[2], 15.9994f, 1e-3);  // five digits in the file
    EXPECT_FLOAT_EQ(c.mr.type_mass[3], 2.0f);
    // The hydroxyl hydrogen turns about C-O.
    ASSERT_EQ(c.mi.ngroups, 1);
    EXPECT_EQ(c.mi.group_axis1[1], 1);
    EXPECT_EQ(c.mi.group_axis2[1], 2);
    EXPECT_EQ(c.mi.group_size[1], 1);
    EXPECT_EQ(c.mi.group_member(1, 1), 6);
}

TEST(Gprimport, Benzene) {
    project p;
    if (!p.make("ring", {"-:c1ccccc1", "--gen3d"})) GTEST_SKIP() << "Open Babel did not write the project";
    ASSERT_EQ(p.element.size(), 12u);
    ASSERT_EQ(p.tool("gprimport", "ring").status, 0);
    std::size_t rots = 0, potentials = 0;
    for (const auto& line : lines_of(read_file(p.dir / "ring.mol"))) {
        const auto w = words_of(line);
        rots += w[0] == "rot" ? 1 : 0;
        potentials += w[0] == "potential" ? 1 : 0;
    }
    EXPECT_EQ(rots, 6u);        // every ring bond
    EXPECT_EQ(potentials, 2u);  // one carbon and one hydrogen component
    const auto b = p.tool("molbuild", "ring");
    ASSERT_EQ(b.status, 0) << b.output;
    const configuration c = load(p.dir / "ring.ato");
    check_restraints(p, c, 0.01);
    EXPECT_EQ(c.mi.ntypes, 2);
    // A ring bond's side holds the rest of the ring with its hydrogens, but
    // not the hydrogen of the other axis atom: 12 - 2 - 1 atoms.
    ASSERT_EQ(c.mi.ngroups, 6);
    for (int g = 1; g <= 6; ++g) EXPECT_EQ(c.mi.group_size[g], 9) << g;
}

TEST(Gprimport, ProjectSections) {
    // The reader's rules on a project we write: "!PartialCharges" as well as
    // "!Charges", atom lines of 4 words (and Open Babel's 2), other counts
    // passed over, a chlorine component.
    temp_folder dir;
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    write_file(dir / "x.gpr",
               "!Header gpr 111\n!Info 1\n!Atoms 4\n0 6 0 0\n1 17\n2 1 0 0\n3 1 0 0\n4 1 0\n4 1 0 0 0\n"
               "!Bonds 3\n0 1 S\n0 2 S\n0 3 S\n0 9\n!Coord\n0 0 0 0\n1 0.177 0 0\n2 -0.036 0.1 0\n3 -0.036 -0.05 0.09\n"
               "!PartialCharges\n0 0.1\n1 -0.2\n2 0.05\n3 0.05000001\n!End\n");
    const auto r = run_program(program_path("gprimport"), {dir.with_separator(), "gprimport", "x.anything"}, "",
                               dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string mol = read_file(dir / "x.mol");
    EXPECT_NE(mol.find(" atom 0 1C 0.0 0.0 0.0 3 1 2 3\n"), std::string::npos) << mol;
    EXPECT_NE(mol.find(" atom 1 1Cl 1.77 0.0 0.0 1 0\n"), std::string::npos) << mol;
    EXPECT_NE(mol.find(" atom 3 2H "), std::string::npos) << mol;  // charge differs in the last digit
    EXPECT_NE(mol.find(" potential 1Cl 0.8 3.2 35.453 -0.2 Cl\n"), std::string::npos) << mol;
    EXPECT_NE(mol.find(" potential 1H 0.0 0.0 2.0 0.05 H\n"), std::string::npos) << mol;
    EXPECT_NE(mol.find(" bond 1C 1Cl 1.77\n"), std::string::npos) << mol;
    EXPECT_EQ(mol.find(" rot"), std::string::npos);
    EXPECT_EQ(mol.find(" dihedral"), std::string::npos);
}

TEST(Gprimport, RunsThatEndWithAMessage) {
    struct end_case {
        const char* name;
        std::string gpr;
        std::string word;
        std::string message;
    };
    // Ten chlorine components: the tenth counter does not fit its label.
    std::string many = "!Atoms\n";
    for (int k = 0; k < 10; ++k) many += std::to_string(k) + " 17\n";
    many += "!Charges\n";
    for (int k = 0; k < 10; ++k) many += std::to_string(k) + " 0.0" + std::to_string(k) + "\n";
    // An atom bonded to 195 others: one partner more than an atom line names.
    std::string star = "!Atoms\n";
    for (int k = 0; k <= 195; ++k) star += std::to_string(k) + (k == 0 ? " 6\n" : " 1\n");
    star += "!Bonds\n";
    for (int k = 1; k <= 195; ++k) star += "0 " + std::to_string(k) + " S\n";
    star += "!Coord\n";
    for (int k = 0; k <= 195; ++k) star += std::to_string(k) + " " + std::to_string(0.01 * k) + " 0 0\n";
    const std::string pair = "!Atoms\n0 6\n1 1\n!Bonds\n0 1 S\n";
    const end_case cases[] = {
        // Projects whose geometry gives no numbers: nothing is written.
        {"no coordinates", pair, "x", "\nreadgpr> Atom 0 has no coordinates in the Coord section\n"},
        {"one position", pair + "!Coord\n0 0.1 0.1 0.1\n1 0.1 0.1 0.1\n", "x",
         "\nreadgpr> Bonded atoms 0 and 1 lie at one position: no bond length can be measured\n"},
        {"bonded to itself", "!Atoms\n0 6\n!Bonds\n0 0 S\n!Coord\n0 0 0 0\n", "x",
         "\nreadgpr> Atom 0 is bonded to itself in the Bonds section\n"},
        {"far apart", pair + "!Coord\n0 3e37 0 0\n1 -3e37 0 0\n", "x",
         "\nreadgpr> The bond length of 1C 1H does not fit a single-precision number\n"},
        {"too many partners", star, "x",
         "\nreadgpr> Atom 0 has more bonded partners than the 194 an atom line of the .mol file can name\n"},
        {"missing", "", "nothere", "\nreadgpr> Could not open .gpr file : "},
        {"no atoms", "!Header gpr 100\n!End\n", "x", "No atoms found"},
        {"another folder", "!Atoms\n0 6\n", "../x", "names another folder"},
        {"bond index", "!Atoms\n0 6\n!Bonds\n0 5 S\n", "x", "names no atom"},
        {"label", many, "x",
         "readgpr> Error creating atom label   10Cl\n Probably too many atom types - Will abort program\n"},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        write_file(dir / "hostcmds.txt", unix_hostcmds());
        write_file(dir / "x.mol", "kept\n");
        if (!c.gpr.empty()) write_file(dir / "x.gpr", c.gpr);
        const auto r = run_program(program_path("gprimport"), {dir.with_separator(), "gprimport", c.word}, "",
                                   dir.path());
        EXPECT_EQ(r.status, 1) << c.name << ": a run that ends on a message tells the caller";
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << r.output;
        EXPECT_EQ(read_file(dir / "x.mol"), "kept\n") << c.name;
    }
}

}  // namespace
}  // namespace suite
