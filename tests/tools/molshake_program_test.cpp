// molshake and boxshuffle as a user runs them: a folder with hostcmds.txt,
// the command line, answers piped on standard input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "config/ato_file.h"
#include "tests/config/mc_fixtures.h"
#include "tests/support/run_program.h"
#include "tests/tools/tool_folder.h"

namespace suite {
namespace {

using testing::fx_box;
using testing::fx_molecule;
using testing::lines_of;
using testing::program_path;
using testing::read_file;
using testing::run_program;
using testing::run_program_limited;
using testing::write_file;

namespace fs = std::filesystem;

// A bent triatomic in the atom-list form, its coordinates some way off the
// shape that its bond and angle hold.
const char* water_mol = R"(.gmol 0
atom 1 O 0.0 0.0 0.0 2 2 3
atom 2 H 1.2 0.0 0.0 1 1
atom 3 H -0.2 0.8 0.1 1 1
bond O H 0.96
angle H O H 104.5
potential O 0.65 3.16 16.0 -0.8 O
potential H 0.0 0.0 1.0 0.4 H
temperature 300
vibtemp 65
density 0.1
)";

struct folder : testing::tool_folder {
    // The molecule of `mol` built by molbuild, `n` copies of it in a box.
    void box_of(const std::string& mol, const std::string& type, int n, double edge, const std::string& box,
                const std::function<void(fx_box&)>& change = {}) {
        write_file(*this / (type + ".mol"), mol);
        const auto r = run("molbuild", {type});
        ASSERT_EQ(r.status, 0) << r.output;
        const configuration t = load(type + ".ato");
        fx_box b;
        b.box = edge;
        b.temperature = t.mr.temperature;
        b.vibtemp = t.mr.vibtemp;
        b.atom_step = t.mr.atom_step;
        b.group_step = t.mr.group_step;
        b.rotation_step = t.mr.default_rotation_step;
        b.translation_step = t.mr.default_translation_step;
        b.types = testing::fx_types(t);
        b.trailer = {type + " 1.0 0.01"};
        b.random_state = testing::fx_seed_state(31);
        std::mt19937 rng(4);
        testing::fx_fill(b, testing::fx_from(t), n, rng);
        if (change) change(b);
        write_file(*this / (box + ".ato"), testing::ato_text(b));
    }
};

bool contains(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

double distance(const configuration& c, int i, int j) {
    const double dx = c.mr.x[i] - c.mr.x[j], dy = c.mr.y[i] - c.mr.y[j], dz = c.mr.z[i] - c.mr.z[j];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Build, randomise, relax and show a box of flexible molecules from the
// command line alone; Open Babel reads what cfgshow writes.
TEST(MolshakeProgram, RelaxesABoxThatTheReadersTakeBack) {
    folder f;
    f.box_of(water_mol, "wat", 20, 6.0, "box");
    const auto shuffled = f.run("boxshuffle", {"box"});
    ASSERT_EQ(shuffled.status, 0) << shuffled.output;
    const auto r = f.run("molshake", {"box", "150", "50"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.output.ends_with(" Done molshake\n")) << r.output;
    EXPECT_EQ(count_of(r.output, "molshake> Iteration "), 150u);
    // The intermolecular tables are zero: the store holds each molecule's
    // three pairs only, not every pair within the cut-off of this dense box.
    EXPECT_EQ(count_of(r.output, "molshakec1> Average no. of neighbours per atom =    2\n"), 3u) << r.output;
    EXPECT_TRUE(contains(r.output, "\nmolshake> molbuild wat\n"));
    EXPECT_TRUE(contains(r.output, "\nupdate_ato> wat.ato\n"));

    const configuration c = f.load("box.ato");
    ASSERT_EQ(c.ci.nmol, 20);
    double oh = 0, hh = 0;
    for (int m = 1; m <= 20; ++m) {
        const int o = c.ci.mol_first[m];
        oh += distance(c, o, o + 1) + distance(c, o, o + 2);
        hh += distance(c, o + 1, o + 2);
    }
    EXPECT_NEAR(oh / 40, 0.96, 0.04) << "relaxed from 1.2 and 0.82";
    EXPECT_NEAR(hh / 20, 2 * 0.96 * std::sin(104.5 / 2 * 3.14159265358979 / 180), 0.08);
    EXPECT_EQ(c.cr.moltype_rotstep[1], 1.0f) << "the molecule steps are kept";

    // cfgshow's .xyz through Open Babel: 60 atoms.
    const auto shown = f.run("cfgshow", {"box"}, "3\n1\n0\n");
    ASSERT_EQ(shown.status, 0) << shown.output;
    const auto babel = run_program(OBABEL, {"-ixyz", (f / "box.xyz").string(), "-oxyz"}, "", f.path());
    ASSERT_EQ(babel.status, 0) << babel.output;
    EXPECT_TRUE(contains(babel.output, "60\nFilename: ")) << babel.output;
    EXPECT_TRUE(contains(babel.output, "1 molecule converted")) << babel.output;
}

// A box named like its own molecule type: the template is never written
// over the box, and the box keeps all its molecules.
TEST(MolshakeProgram, NeverWritesATemplateOverTheBox) {
    folder f;
    f.box_of(water_mol, "water", 12, 5.0, "water");
    const auto r = f.run("molshake", {"water", "3", "1"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "water.ato is the configuration being worked on - it is not overwritten"));
    EXPECT_TRUE(contains(r.output, "water.ato is the configuration being worked on - its molecules keep their lists"));
    const configuration c = f.load("water.ato");
    EXPECT_EQ(c.ci.nmol, 12);
}

// Names that would reach outside the input folder are refused, for the
// configuration and for the templates its molecule types name.
TEST(MolshakeProgram, FilesStayInTheInputFolder) {
    folder f;
    fs::create_directory(f / "in");
    const std::string input = (f / "in").string() + "/";
    f.box_of(water_mol, "wat", 4, 4.0, "in/box");
    // The type is renamed to reach a template beside the input folder.
    std::string text = read_file(f / "in" / "box.ato");
    text.replace(text.find(" 1 wat "), 7, " 1 ../wat ");
    write_file(f / "in" / "box.ato", text);
    const std::string wat_before = read_file(f / "wat.ato");
    const auto r = run_program(program_path("molshake"), {input, "molshake", "box", "2", "1"}, "", f.path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "molbuild> File name ../wat names another folder")) << r.output;
    EXPECT_TRUE(contains(r.output, "update_ato> Template name ../wat names another folder - not read")) << r.output;
    EXPECT_EQ(read_file(f / "wat.ato"), wat_before);

    for (const std::string name : {"../box", "sub/box", "..box"}) {
        const std::string before = read_file(f / "in" / "box.ato");
        const auto bad = run_program(program_path("molshake"), {input, "molshake", name, "2", "1"}, "", f.path());
        EXPECT_EQ(bad.status, 1) << name;
        EXPECT_TRUE(contains(bad.output, "names another folder")) << bad.output;
        EXPECT_EQ(read_file(f / "in" / "box.ato"), before) << name;
        const auto shuffled = run_program(program_path("boxshuffle"), {input, "boxshuffle", name}, "", f.path());
        EXPECT_EQ(shuffled.status, 1) << name;
    }
}

// Runs that cannot start stop with their message, exit 1 and leave the file
// as it was.
TEST(MolshakeProgram, RefusesBoxesItCannotRelax) {
    struct refusal {
        const char* what;
        std::function<void(fx_box&)> change;
        const char* message;
    };
    const std::vector<refusal> cases{
        {"temperature 0", [](fx_box& b) { b.temperature = 0; }, "is not a positive number"},
        {"box edge 0", [](fx_box& b) { b.box = 0; }, "molshake> Problems with .ato file "},
        {"charge sites only", [](fx_box& b) { for (auto& m : b.molecules) for (auto& a : m.atoms) a.label = "Q" + a.label; },
         "molshake> Problems with .ato file "},
        {"atom step 0", [](fx_box& b) { b.atom_step = 0; }, "molshake> Step size is set to zero!"},
        // Numbered from 0, the oxygen alone listing its hydrogens: the
        // oxygen is its own partner however the numbers are read.
        {"an atom its own partner",
         [](fx_box& b) {
             for (auto& m : b.molecules) {
                 m.atoms[0].partners = {{1, 0.96}, {2, 0.96}};
                 m.atoms[1].partners.clear();
                 m.atoms[2].partners.clear();
             }
         },
         "minitc> atom 1 of molecule 1 is its own partner in that molecule (numbered 1 to 3 in this file)"},
        {"no such file", {}, "molshake> Problems with .ato file "},
    };
    for (const auto& c : cases) {
        folder f;
        f.box_of(water_mol, "wat", 4, 6.0, "box", c.change);
        const std::string text = read_file(f / "box.ato");
        const auto r = f.run("molshake", {c.change ? "box" : "nothing", "5", "1"});
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.output;
        EXPECT_TRUE(contains(r.output, c.message)) << c.what << "\n" << r.output;
        EXPECT_EQ(read_file(f / "box.ato"), text) << c.what;
    }
}

// molshake rebuilds each template with molbuild, so a template whose bonds
// are listed on one atom only is noted in molshake's run too: there its
// molecules lose the angles the note names.
TEST(MolshakeProgram, NotesTemplateBondsListedOnOneAtomOnly) {
    std::string mol = water_mol;
    const std::string both = "atom 1 O 0.0 0.0 0.0 2 2 3\n";
    mol.replace(mol.find(both), both.size(), "atom 1 O 0.0 0.0 0.0 0\n");
    folder f;
    f.box_of(mol, "wat", 3, 6.0, "box");
    const auto r = f.run("molshake", {"box", "2", "1"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output,
                         "\nmolshake> molbuild wat\n\n\nmolbuild> File type: .gmol Atom label add:  0\n\n"
                         "molbuild> Note: 2 bonds are listed on one atom only (atom-partner): 2-1 3-1\n"
                         "molbuild> Angles are restrained only at atoms that list both partners: list each bond on "
                         "both atoms\n"))
        << r.output;
}

// Sweep count and update frequency asked for until they read as integers;
// a frequency of 0 builds the store once, 2 every second sweep.
// Acetonitrile from an atom list that names each bond on one atom: CT lists
// CN and the HT atoms, CN lists NZ, and nobody lists CT, the first atom.
const char* one_sided_acetonitrile_mol = R"(.gmol 0
atom 1 CT 0.0 0.0 0.0 4 2 4 5 6
atom 2 CN 1.458 0.0 0.0 1 3
atom 3 NZ 2.615 0.0 0.0 0
atom 4 HT -0.37 1.03 0.0 0
atom 5 HT -0.37 -0.51 0.89 0
atom 6 HT -0.37 -0.51 -0.89 0
bond CT CN 1.458
bond CN NZ 1.157
bond CT HT 1.09
angle CN CT HT 109.5
angle HT CT HT 109.5
angle CT CN NZ 180.0
potential CT 0.276 3.4 12.011 -0.08 C
potential CN 0.276 3.4 12.011 0.46 C
potential NZ 0.711 3.2 14.007 -0.56 N
potential HT 0.063 2.65 1.008 0.06 H
temperature 300
density 0.1
)";

// `text` with partner k of the first atom of molecule m (its CT) set to v;
// the partner line's numbers stand in five columns from column 4, fifteen
// columns apart.
std::string with_ct_partner(const std::string& text, int m, int k, int v) {
    std::vector<std::string> lines = lines_of(text);
    std::string out;
    int seen = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].rfind(" CT ", 0) == 0 && ++seen == m) {
            std::string& partners = lines[n + 2];
            const std::string number = std::to_string(v);
            const auto column = static_cast<std::size_t>(3 + 15 * (k - 1));
            partners.replace(column, 5, std::string(5 - number.size(), ' ') + number);
        }
        out += lines[n] + "\n";
    }
    return out;
}

// The box of four such molecules that molbuild and cfgblend write, with a
// typo: refused in the numbering the rest of the box shows, within
// molecules from 1, although the typo lets the CT atom be its own partner.
TEST(MolshakeProgram, ATypoInABoxOfOneSidedListsIsNamedInTheBoxNumbering) {
    struct typo {
        const char* what;
        int molecule, partner, value;
        const char* message;
    };
    const std::vector<typo> cases{
        {"6 typed as 7 in molecule 2", 2, 4, 7,
         "minitc> partner 7 of atom 1 of molecule 2 lies outside that molecule (numbered 1 to 6 in this file)\n"},
        {"the whole-file number 20 in molecule 4", 4, 1, 20,
         "minitc> partner 20 of atom 1 of molecule 4 lies outside that molecule (numbered 1 to 6 in this file)\n"},
    };
    folder f;
    write_file(f / "acn.mol", one_sided_acetonitrile_mol);
    ASSERT_EQ(f.run("molbuild", {"acn"}).status, 0);
    const auto blend = f.run("cfgblend", {"1"}, "e\nacn\n4\n0.1\nbox\n");
    ASSERT_EQ(blend.status, 0) << blend.output;
    const std::string good = read_file(f / "box.ato");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = with_ct_partner(good, c.molecule, c.partner, c.value);
        ASSERT_NE(bad, good);
        write_file(f / "box.ato", bad);
        const auto r = f.run("molshake", {"box", "5", "1"});
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(contains(r.output, c.message)) << r.output;
        EXPECT_EQ(read_file(f / "box.ato"), bad);
    }
}

TEST(MolshakeProgram, AsksForCountsThatAreNotIntegers) {
    folder f;
    f.box_of(water_mol, "wat", 3, 6.0, "box");
    const auto r = f.run("molshake", {"box", "many"}, "x\n3\n0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "molshake> Type the number of times to perform the shake: "), 2u);
    EXPECT_EQ(count_of(r.output, "molshake> Type the frequency to update the neighbour list (0): "), 1u);
    EXPECT_EQ(count_of(r.output, "molshakec1> Average no. of neighbours"), 1u);
    const auto again = f.run("molshake", {"box", "5", "2"});
    EXPECT_EQ(count_of(again.output, "molshakec1> Average no. of neighbours"), 3u);
    const auto eof = f.run("molshake", {"box"});
    EXPECT_EQ(eof.status, 1) << "end of input at a prompt";
}

// Templates that would give more rotation groups than the configuration
// holds stop the run before anything is written.
TEST(MolshakeProgram, TemplateGroupsAreCheckedAgainstCapacity) {
    folder f;
    f.box_of(".gmol 0\natom 1 A 0 0 0 1 2\natom 2 B 1 0 0 1 1\nbond A B 1.0\n"
             "potential A 0 0 1 0 C\npotential B 0 0 1 0 C\n",
             "di", 10001, 60.0, "box");
    write_file(f / "di.mol", ".gmol 0\natom 1 A 0 0 0 1 2\natom 2 B 1 0 0 1 1\nbond A B 1.0\nrot 1 2\nrot 1 2\n"
                             "rot 2 1\npotential A 0 0 1 0 C\npotential B 0 0 1 0 C\n");
    const std::string before = read_file(f / "box.ato");
    const auto r = f.run("molshake", {"box", "1", "1"});
    EXPECT_EQ(r.status, 1) << r.output.substr(r.output.size() - std::min<std::size_t>(r.output.size(), 2000));
    EXPECT_TRUE(contains(r.output, "update_ato> The templates give 30003 rotation groups; at most 30000 fit"));
    EXPECT_EQ(read_file(f / "box.ato"), before);
}

// A configuration cut short by a full disk (here a file-size limit, its
// signal ignored so the write fails with an error) names the file and the
// system's reason, ends the run with an error status and leaves the old file.
TEST(MolshakeProgram, AConfigurationThatCannotBeWrittenNamesTheReason) {
    struct case_ {
        const char* program;
        std::vector<std::string> words;
        std::string answers;
        const char* file;
        int limit;  // bytes
    };
    // The .mol file (some 400 bytes) fits below 600 bytes, the template
    // (some 800) below 2000 and the .xyz file (some 2200) below 3000; the
    // box of 20 molecules (some 6000) does not.
    const case_ cases[] = {
        {"molbuild", {"wat"}, "", "wat.ato", 600},
        {"molshake", {"box", "2", "1"}, "", "box.ato", 2000},
        {"cfgshow", {"box"}, "3\n1\n0\n", "box.ato", 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        folder f;
        f.box_of(water_mol, "wat", 20, 6.0, "box");
        if (std::string(c.program) == "molbuild") fs::remove(f / "wat.ato");
        const bool existed = fs::exists(f / c.file);
        const std::string before = existed ? read_file(f / c.file) : "";
        std::vector<std::string> args{f.with_separator(), c.program};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const auto r = run_program_limited(static_cast<std::size_t>(c.limit), program_path(c.program), args,
                                           c.answers, f.path());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(count_of(r.output, "moloutc> Problems with file "), 1u) << "only the box fails: " << r.output;
        const std::string name = f.with_separator() + c.file;
        EXPECT_TRUE(contains(r.output, "\nmoloutc> Problems with file " + name + "\n\nmoloutc> " + name +
                                           ": File too large\n"))
            << r.output;
        EXPECT_EQ(fs::exists(f / c.file), existed);
        if (existed) {
            EXPECT_EQ(read_file(f / c.file), before);
        }
        EXPECT_FALSE(fs::exists(f / "box.xyz")) << "nothing is shown";
    }
}

}  // namespace
}  // namespace suite
