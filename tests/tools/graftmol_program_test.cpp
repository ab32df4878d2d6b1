// graftmol run as a user runs it: methane docked onto ethane, checked
// against geometry worked out here and, for the chemistry, by Open Babel
// reading the structure through cfgshow's .xyz file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "tests/tools/ato_fixtures.h"
#include "tests/tools/cfgshow_support.h"
#include "tests/tools/tool_runs.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;
using matrix = std::array<point, 3>;

point operator+(const point& a, const point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
point operator-(const point& a, const point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
point operator*(double s, const point& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const point& a, const point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
point cross(const point& a, const point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
point unit(const point& a) { return (1.0 / std::sqrt(dot(a, a))) * a; }
point turned(const matrix& m, const point& p) { return {dot(m[0], p), dot(m[1], p), dot(m[2], p)}; }

// The rotation that takes unit vector a onto unit vector b (for opposite
// vectors, half a turn about an axis perpendicular to a).
matrix rotation_taking(const point& a, const point& b) {
    point k = cross(a, b);
    double s = std::sqrt(dot(k, k));
    const double c = dot(a, b);
    if (s < 1e-12) {
        if (c > 0) return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        k = unit(cross(a, std::abs(a[0]) < 0.9 ? point{1, 0, 0} : point{0, 1, 0}));
        s = 0.0;
    } else {
        k = (1.0 / s) * k;
    }
    // R = c I + s [k]x + (1 - c) k k^T
    matrix r;
    const point kx[3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                (i == j ? c : 0.0) + s * kx[i][static_cast<std::size_t>(j)] +
                (1 - c) * k[static_cast<std::size_t>(i)] * k[static_cast<std::size_t>(j)];
    return r;
}

fx_molecule rotated(fx_molecule m, const matrix& r) {
    for (fx_atom& a : m.atoms) a.r = turned(r, a.r);
    return m;
}

point position(const configuration& c, int i) {
    const int m = c.mi.atom_molecule[i];
    return {static_cast<double>(c.cr.cx[m]) + c.mr.x[i], static_cast<double>(c.cr.cy[m]) + c.mr.y[i],
            static_cast<double>(c.cr.cz[m]) + c.mr.z[i]};
}

double separation(const configuration& c, int i, int j) { return distance_of(position(c, i), position(c, j)); }

float stored(const configuration& c, int i, int j) {
    for (int k = 1; k <= c.mi.npartners[i]; ++k)
        if (c.mi.partner(i, k) == j) return c.mr.partner_distance(i, k);
    return -1.0f;
}

void expect_near(const point& got, const point& want, double tol, const std::string& what) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " component " << k;
}

constexpr double methane_ch = 1.09;

// The two input files: methane (its first H docks, its C rotates) and a
// target holding ethane and whatever else is given.
struct graft_folder : tool_folder {
    fx_molecule copy = methane({1, 2, 3}, methane_ch);
    std::vector<fx_type> copy_types = carbon_hydrogen();
    fx_config target;
    graft_folder() {
        target.molecules = {ethane({0.3, 0.7, -1.1})};
        target.types = carbon_hydrogen();
        target.names = {"ethane"};
    }
    void write() const {
        fx_config m;
        m.molecules = {copy};
        m.types = copy_types;
        m.names = {"methane"};
        put("methane.ato", m.text());
        put("ethane.ato", target.text());
    }
    // Ethane's C1 and its first hydrogen (the leaving partner), absolute.
    point target_atom() const { return target.molecules[0].centre + target.molecules[0].atoms[0].r; }
    point leaving_atom() const { return target.molecules[0].centre + target.molecules[0].atoms[2].r; }
    // Where the copy's carbon must land: along the leaving bond at the
    // copy's own C-H length.
    point expected_carbon() const {
        return target_atom() + methane_ch * unit(leaving_atom() - target_atom());
    }
    run_result graft(const std::string& copies, const std::vector<std::string>& target_words,
                     const std::string& out = "propane", const std::string& answers = "") const {
        std::vector<std::string> w{"methane", "H", "C", target_words.at(0), copies, "5.0", "ethane"};
        w.insert(w.end(), target_words.begin() + 1, target_words.end());
        w.push_back(out);
        return run("graftmol", w, answers);
    }
    // A run that must make `added` grafts; the configuration it wrote.
    loaded grafted(const std::string& copies, const std::vector<std::string>& target_words, int added) const {
        const auto r = graft(copies, target_words);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(holds(r.output, "\ngraftmol> Added     " + std::to_string(added) + " molecules\n")) << r.output;
        last_output = r.output;
        return load_ato(*this / "propane.ato");
    }
    mutable std::string last_output;
};

const std::vector<std::string> no_dihedral{"0", "C", "H", "0", "0", "0"};

TEST(Graftmol, MethaneOnAHydrogenOfEthaneGivesPropane) {
    graft_folder f;
    f.write();
    const auto r = f.graft("1", no_dihedral);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(holds(r.output, "\ngraftmol> Added     1 molecules\n")) << r.output;
    EXPECT_FALSE(holds(r.output, "no more valid sites"));

    const loaded p = load_ato(f / "propane.ato");
    ASSERT_EQ(p.status, 0);
    const configuration& c = p.cfg;
    ASSERT_EQ(c.ci.nmol, 1);
    ASSERT_EQ(c.mi.natoms, 11);
    int carbons = 0;
    for (int i = 1; i <= 11; ++i) carbons += c.mc.atom_label[i] == "C  " ? 1 : 0;
    EXPECT_EQ(carbons, 3);
    // Ethane keeps its first atoms; the copy's carbon follows them.
    const int copy_c = 8;
    ASSERT_EQ(c.mc.atom_label[copy_c], "C  ");
    EXPECT_NEAR(separation(c, 1, copy_c), methane_ch, 1e-4);
    EXPECT_NEAR(stored(c, 1, copy_c), methane_ch, 1e-6);
    EXPECT_NEAR(stored(c, copy_c, 1), methane_ch, 1e-6);
    expect_near(position(c, copy_c), f.expected_carbon(), 1e-4, "copy carbon");
    // One group about the new bond turns the target side.
    ASSERT_EQ(c.mi.ngroups, 1);
    EXPECT_EQ(c.mc.group_label[1], "ROT");
    EXPECT_EQ(c.mi.group_axis1[1], copy_c);
    EXPECT_EQ(c.mi.group_axis2[1], 1);
    EXPECT_EQ(c.mi.group_size[1], 6);
    EXPECT_EQ(c.cc.moltype_name[1], "XX");

    // Open Babel reads the molecule cfgshow writes for Jmol.
    host_setup h;
    h.jmol = "true";
    f.put("hostcmds.txt", h.text());
    const auto show = run_program(program_path("cfgshow"), {f.with_separator(), "cfgshow", "propane"}, "3\n1\n0\n",
                                  f.path());
    ASSERT_EQ(show.status, 0) << show.output;
    const auto babel = run_program(OBABEL, {"-ixyz", (f / "propane.xyz").string(), "-ocan", "--append", "formula"},
                                   "", f.path());
    ASSERT_EQ(babel.status, 0) << babel.output;
    EXPECT_TRUE(holds(babel.output, "CCC\t")) << babel.output;
    EXPECT_TRUE(holds(babel.output, "C3H8")) << babel.output;
}

// The copy's bond is turned onto the target bond wherever the molecules
// stand: already along it (nothing turns), opposite to it (a reflection
// through the docking atom), or at any angle, with centres that leave the
// translated docking atom a rounding error away from the target atom.
TEST(Graftmol, TheCopyLandsAlongTheLeavingBondAtItsOwnBondLength) {
    enum class turn { aligned, opposite, any };
    struct case_ {
        const char* name;
        point target_centre;
        turn how;
        point axis;
        double degrees;
    };
    const case_ cases[] = {
        {"aligned", {3.3, 7.77, -4.1}, turn::aligned, {}, 0},
        {"opposite", {-9.123, 0.456, 5.5}, turn::opposite, {}, 0},
        {"quarter turn", {0.1, 0.2, 0.3}, turn::any, {0, 0, 1}, 90},
        {"skew", {6.071, -3.33, 2.909}, turn::any, {1, 2, 3}, 37},
        {"skew far", {-7.7, 8.8, -9.9}, turn::any, {-3, 1, 2}, 151},
        {"slight", {4.444, -5.555, 6.666}, turn::any, {2, -1, 1}, 0.5},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.name);
        graft_folder f;
        f.target.molecules[0].centre = k.target_centre;
        const fx_molecule& e = f.target.molecules[0];
        const point bond = unit(e.atoms[2].r - e.atoms[0].r);                      // target C1 -> H
        const point dock_to_rot = unit(f.copy.atoms[0].r - f.copy.atoms[1].r);    // copy H -> C
        if (k.how == turn::aligned) f.copy = rotated(f.copy, rotation_taking(dock_to_rot, bond));
        if (k.how == turn::opposite) f.copy = rotated(f.copy, rotation_taking(dock_to_rot, -1.0 * bond));
        if (k.how == turn::any) {
            const double a = k.degrees * 3.14159265358979323846 / 180.0;
            const point n = unit(k.axis);
            f.copy = rotated(f.copy, {{{std::cos(a) + n[0] * n[0] * (1 - std::cos(a)),
                                        n[0] * n[1] * (1 - std::cos(a)) - n[2] * std::sin(a),
                                        n[0] * n[2] * (1 - std::cos(a)) + n[1] * std::sin(a)},
                                       {n[1] * n[0] * (1 - std::cos(a)) + n[2] * std::sin(a),
                                        std::cos(a) + n[1] * n[1] * (1 - std::cos(a)),
                                        n[1] * n[2] * (1 - std::cos(a)) - n[0] * std::sin(a)},
                                       {n[2] * n[0] * (1 - std::cos(a)) - n[1] * std::sin(a),
                                        n[2] * n[1] * (1 - std::cos(a)) + n[0] * std::sin(a),
                                        std::cos(a) + n[2] * n[2] * (1 - std::cos(a))}}});
        }
        f.write();
        const loaded p = f.grafted("1", no_dihedral, 1);
        ASSERT_EQ(p.status, 0);
        const configuration& c = p.cfg;
        expect_near(position(c, 8), f.expected_carbon(), 2e-4, "copy carbon");
        // The copy keeps its shape: its hydrogens at the C-H length from its
        // carbon and 1.78 A from one another.
        for (int i = 9; i <= 11; ++i) {
            EXPECT_NEAR(separation(c, 8, i), methane_ch, 2e-4) << i;
            for (int j = i + 1; j <= 11; ++j)
                EXPECT_NEAR(separation(c, i, j), methane_ch * std::sqrt(8.0 / 3.0), 2e-4) << i << " " << j;
        }
        // Without a turn the copy is only moved; opposite bonds mirror it
        // through the docking atom.
        if (k.how != turn::any) {
            const double sign = k.how == turn::aligned ? 1.0 : -1.0;
            for (int i = 9; i <= 11; ++i) {
                const point offset = f.copy.atoms[static_cast<std::size_t>(i - 7)].r - f.copy.atoms[1].r;
                expect_near(position(c, i), f.target_atom() + sign * offset, 2e-4, "copy hydrogen");
            }
        }
    }
}

// The dihedral from the copy's reference (a hydrogen) to the target's (the
// other carbon), about the new bond, is the angle asked for.
TEST(Graftmol, TheDihedralAgainstTheReferencesIsTheAngleAskedFor) {
    for (const double theta : {0.0, 60.0, -100.0, 150.0}) {
        SCOPED_TRACE(theta);
        graft_folder f;
        f.write();
        const std::string a = std::to_string(theta);
        const loaded p = f.grafted("1", {"H", "C", "H", "C", a, a}, 1);
        ASSERT_EQ(p.status, 0);
        const configuration& c = p.cfg;
        // Atoms: ethane's C1, C2 and five hydrogens, the copy's C (8) and its
        // hydrogens 9 to 11.  The two references end tied by a restraint at
        // their distance (the file keeps three digits of it): the copy's
        // reference is the one hydrogen that C2 holds as a partner.
        int ref = 0;
        for (int i = 9; i <= 11; ++i) {
            if (stored(c, 2, i) < 0) continue;
            EXPECT_EQ(ref, 0) << "a second hydrogen tied to C2";
            ref = i;
            EXPECT_NEAR(stored(c, 2, i), separation(c, i, 2), 5e-3);
            EXPECT_NEAR(stored(c, i, 2), separation(c, i, 2), 5e-3);
        }
        ASSERT_NE(ref, 0);
        const point t = position(c, 1), g = unit(position(c, 8) - t);
        const point from = cross(g, position(c, ref) - t), to = cross(g, position(c, 2) - t);
        const double got = std::atan2(dot(cross(from, to), g), dot(from, to)) * 180.0 / 3.14159265358979323846;
        EXPECT_NEAR(got, theta, 2e-2);
        // No group about the bond: the references tie the two sides.
        EXPECT_EQ(c.mi.ngroups, 0);
    }
}

// With both references, a copy atom within the sum of charge radii of a
// target atom is fused with it: the copy's atom goes and the target's takes
// over its partners.  The hydrogens' radius is chosen from the geometry of
// the same graft without radii: the pairs of a copy hydrogen and a target
// hydrogen closer than the first clear gap in their distances come in reach.
TEST(Graftmol, CopyAtomsWithinTheChargeRadiiAreFused) {
    const std::vector<std::string> words{"H", "C", "H", "C", "30", "30"};
    graft_folder plain;
    plain.write();
    const loaded a = plain.grafted("1", words, 1);
    ASSERT_EQ(a.status, 0);
    // Ethane keeps C1, C2 and hydrogens 3 to 7; the copy's hydrogens are 9 to 11.
    std::vector<std::tuple<double, int, int>> pairs;
    for (int i = 9; i <= 11; ++i)
        for (int j = 3; j <= 7; ++j) pairs.emplace_back(separation(a.cfg, i, j), i, j);
    std::sort(pairs.begin(), pairs.end());
    std::size_t near = 1;
    while (near < pairs.size() && std::get<0>(pairs[near]) < std::get<0>(pairs[near - 1]) + 0.05) ++near;
    ASSERT_LT(near, pairs.size());
    const double radius = (std::get<0>(pairs[near - 1]) + std::get<0>(pairs[near])) / 4;
    std::map<int, int> fused;  // copy hydrogen -> target hydrogen
    for (std::size_t k = 0; k < near; ++k) {
        ASSERT_EQ(fused.count(std::get<1>(pairs[k])), 0u) << "a copy hydrogen near two target hydrogens";
        fused[std::get<1>(pairs[k])] = std::get<2>(pairs[k]);
    }
    for (int i = 9; i <= 11; ++i) ASSERT_GT(separation(a.cfg, i, 2), radius + 0.05);

    graft_folder f;
    f.target.types[1].qradius = radius;
    f.write();
    const loaded b = f.grafted("1", words, 1);
    ASSERT_EQ(b.status, 0);
    const configuration& c = b.cfg;
    ASSERT_EQ(c.mi.natoms, 11 - static_cast<int>(fused.size()));
    EXPECT_EQ(c.mi.ngroups, 0);
    // Each target hydrogen that took a copy hydrogen's place is the copy
    // carbon's partner at the copy's C-H length (and the carbon is its
    // partner); the copy's other hydrogens stay.
    int next = 9;
    for (int i = 9; i <= 11; ++i) {
        if (fused.count(i)) {
            EXPECT_NEAR(stored(c, 8, fused[i]), methane_ch, 1e-6) << i;
            EXPECT_GT(stored(c, fused[i], 8), 0.0f) << i;
        } else {
            expect_near(position(c, next++), position(a.cfg, i), 2e-4, "copy hydrogen");
        }
    }
}

// A large atom that lies across the periodic boundary from where the copy
// would go on ethane's first carbon: in the small box it blocks that site and
// the copy goes onto the second carbon.  Ethane is not the last molecule.
TEST(Graftmol, OverlapCountsThroughThePeriodicBoundary) {
    for (const double box : {40.0, 20.0}) {
        SCOPED_TRACE(box);
        graft_folder f;
        f.target.box = box;
        f.target.molecules[0].centre = {8.5, 0, 0};
        const point image = f.expected_carbon() + point{2.0, 0, 0};
        f.target.molecules.push_back(molecule_of(image - point{20.0, 0, 0}, {{"AR", {0, 0, 0}}}, {}));
        f.target.types.push_back({"AR", "Ar", 0.5, 3.0, 39.95, 0.0, 0.0});
        f.target.names.push_back("argon");
        f.write();
        const loaded p = f.grafted("1", no_dihedral, 1);
        ASSERT_EQ(p.status, 0);
        const configuration& c = p.cfg;
        ASSERT_EQ(c.ci.nmol, 2);
        ASSERT_EQ(c.ci.mol_natoms[1], 11);
        EXPECT_EQ(c.mc.atom_label[12], "AR ");
        const int bonded = box > 30 ? 1 : 2;
        EXPECT_NEAR(separation(c, bonded, 8), methane_ch, 1e-4);
        EXPECT_EQ(holds(f.last_output, "test_overlap>"), box < 30);
    }
}

// Atoms overlap when the product of their types' epsilons is positive: two
// negative epsilons as well as two positive ones, but not a negative and a
// positive one.  An argon 2 A beyond where the copy's carbon goes on
// ethane's first carbon (closer than the mean sigma, 2.25 A) blocks that
// site when it overlaps the carbon: the copy then goes onto the second
// carbon.  The hydrogens (epsilon 0) overlap nothing.
TEST(Graftmol, AtomsOverlapWhenTheProductOfTheirEpsilonsIsPositive) {
    struct case_ {
        double carbon, argon;
        bool blocked;
    };
    const case_ cases[] = {{-0.3, -0.5, true}, {-0.3, 0.5, false}, {0.3, -0.5, false}, {0.3, 0.5, true}};
    for (const case_& k : cases) {
        SCOPED_TRACE(std::to_string(k.carbon) + " " + std::to_string(k.argon));
        graft_folder f;
        f.target.box = 40.0;
        f.target.molecules[0].centre = {8.5, 0, 0};
        f.target.molecules.push_back(molecule_of(f.expected_carbon() + point{2.0, 0, 0}, {{"AR", {0, 0, 0}}}, {}));
        f.target.types[0].epsilon = k.carbon;
        f.copy_types[0].epsilon = k.carbon;
        f.target.types.push_back({"AR", "Ar", k.argon, 3.0, 39.95, 0.0, 0.0});
        f.target.names.push_back("argon");
        f.write();
        const loaded p = f.grafted("1", no_dihedral, 1);
        ASSERT_EQ(p.status, 0);
        const configuration& c = p.cfg;
        ASSERT_EQ(c.ci.mol_natoms[1], 11);
        const int bonded = k.blocked ? 2 : 1;
        EXPECT_NEAR(separation(c, bonded, 8), methane_ch, 1e-4);
        EXPECT_EQ(holds(f.last_output, "test_overlap>"), k.blocked) << f.last_output;
    }
}

// A number of copies beyond the configuration's 30000 molecules, given on
// the command line or typed (a count below 1 on the command line is asked
// for, as 0 is), is refused before the target is read: no attempt is made
// and nothing is written.  (The target has no site, so that a run that took
// the count would end after one attempt.)
TEST(Graftmol, ANumberOfCopiesBeyondTheMoleculeCapacityIsRefusedAtTheStart) {
    const std::vector<std::string> no_site{"0", "N", "H", "0", "0", "0"};
    struct case_ {
        std::string copies, answers;
    };
    for (const case_& k : {case_{"2147483647", ""}, case_{"0", "30001\n"}, case_{"-1", "30001\n"},
                           case_{"-2147483648", "30001\n"}}) {
        SCOPED_TRACE(k.copies);
        graft_folder f;
        f.write();
        const auto r = f.graft(k.copies, no_site, "propane", k.answers);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(r.output.ends_with(" No. of molecules requested .gt. than allowed dimension: 30000\n"))
            << r.output;
        EXPECT_FALSE(holds(r.output, f.with_separator() + "ethane.ato")) << "the target is not read";
        EXPECT_FALSE(fs::exists(f / "propane.ato"));
    }
}

// Without a site every attempt fails the same way: one attempt is made,
// however many copies are asked for, and the target is written unchanged.
TEST(Graftmol, NoSiteStillWritesTheTargetUnchanged) {
    for (const std::string copies : {"2", "30000"}) {
        SCOPED_TRACE(copies);
        graft_folder f;
        f.write();
        const auto r = f.graft(copies, {"0", "N", "H", "0", "0", "0"}, "same");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(
            holds(r.output, "\ngraftmol> Added     0 molecules\n\ngraftmol> (no more valid sites found for docking.)\n"))
            << r.output;
        EXPECT_EQ(count_of(r.output, "graftmol> ifind =     0"), 1u);
        const loaded p = load_ato(f / "same.ato");
        ASSERT_EQ(p.status, 0);
        const loaded e = load_ato(f / "ethane.ato");
        ASSERT_EQ(p.cfg.mi.natoms, 8);
        EXPECT_EQ(p.cfg.cc.moltype_name[1], "ethane");
        EXPECT_FLOAT_EQ(p.cfg.cr.box, e.cfg.cr.box);
        for (int i = 1; i <= 8; ++i) expect_near(position(p.cfg, i), position(e.cfg, i), 5e-5, "atom");
    }
}

// Each graft removes two atoms: the box follows the sites left, so the
// density stays the target's; the molecule's centre is its centre of mass
// with the removed atoms' masses gone.
TEST(Graftmol, GraftsKeepTheDensityAndTheCentreOfMass) {
    graft_folder f;
    f.write();
    const loaded p = f.grafted("3", no_dihedral, 3);
    ASSERT_EQ(p.status, 0);
    const configuration& c = p.cfg;
    ASSERT_EQ(c.mi.natoms, 8 + 3 * 3);
    EXPECT_NEAR(p.summary.density / 0.001, 1.0, 2e-6);
    EXPECT_NEAR(c.cr.box, 20.0 * std::cbrt(17.0 / 8.0), 1e-4);
    double mass = 0;
    point moment{};
    for (int i = 1; i <= c.mi.natoms; ++i) {
        const double m = c.mc.atom_label[i] == "C  " ? 12.011 : 1.008;
        mass += m;
        moment = moment + m * point{c.mr.x[i], c.mr.y[i], c.mr.z[i]};
    }
    EXPECT_NEAR(mass, 5 * 12.011 + 12 * 1.008, 1e-9);
    expect_near((1.0 / mass) * moment, {0, 0, 0}, 1e-4, "mass centre offset");
}

// Every word asked at the console, the files through the picker; labels of
// which none is in the docking molecule are asked for again.
TEST(Graftmol, AsksForWhatTheCommandLeavesOut) {
    graft_folder f;
    f.write();
    const std::string answers =
        "e\nmethane\nX\nY\nZ\n1\n0\nH\nC\n0\n1\n5\n"  // docking file, labels not in it, then labels found
        "e\nethane\nC\nH\n0\n0\n0\npropane.ato\n";       // target file, its labels, angles, output
    const auto r = f.run("graftmol", {}, answers);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "graftmol> Specify site to be used for docking: "), 2u);
    EXPECT_EQ(count_of(r.output, "graftmol> Give maximum distance from central molecule to dock molecules: "), 2u);
    EXPECT_TRUE(holds(r.output, "graftmol> Search for .ato file containing docking molecule"));
    EXPECT_TRUE(holds(r.output, "graftmol> Type name of file to put mixture in: "));
    EXPECT_TRUE(holds(r.output, "graftmol> Added     1 molecules"));
    EXPECT_EQ(load_ato(f / "propane.ato").cfg.mi.natoms, 11);
}

}  // namespace
}  // namespace suite::testing
