// Folder and file names cannot add commands to what cfgshow runs, nor to the
// gnuplot script it writes; and the configuration file it rewrites keeps
// everything it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "config/ato_file.h"
#include "tests/config/config_compare.h"
#include "tests/render/png_image.h"
#include "tests/tools/cfgshow_support.h"

namespace suite::testing {
namespace {

// Names built to break out of quotes in the shell (", ', $(...), `...`, ;)
// and in gnuplot (', `...`).  Each would leave a file P<n> behind if it ran.
// A configuration name is one word: ${IFS} stands in for its blanks.
const std::string hostile_folder = "a\"b $(touch P1) `touch P2`;c'd";
const std::string hostile_stem = "w`touch${IFS}P4`;x'y\"z$(touch${IFS}P3)";

class HostileNames : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(root / hostile_folder);
        std::filesystem::create_directory(root / "bin");
        input = root.with_separator() + hostile_folder + "/";
        write_file(input + hostile_stem + ".ato", water_ato(four_waters));
    }
    // A recording command: the folder it runs in, its arguments and, for
    // ballstick, what it reads on standard input.
    std::string recorder(const std::string& name, bool with_input = false) {
        const std::string log = (root / (name + ".log")).string();
        write_script(root / "bin" / name, "pwd >'" + log + "'\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >>'" + log + "'\n" +
                                              (with_input ? "cat >>'" + log + "'\n" : ""));
        return (root / "bin" / name).string();
    }
    std::string log(const std::string& name) const { return read_file(root / (name + ".log")); }
    void expect_nothing_ran() const {
        for (const auto& folder : {root.path(), root.path() / hostile_folder, root.path() / "bin"})
            for (const char* marker : {"P1", "P2", "P3", "P4", "P5"})
                EXPECT_FALSE(std::filesystem::exists(folder / marker)) << folder << "/" << marker;
    }
    temp_folder root;
    std::string input;
};

TEST_F(HostileNames, CommandsQuoteEveryFolderAndFileName) {
    struct case_ {
        std::string quotes;
        std::string folder;  // the input folder as quoted in the commands
        std::string xyz;     // the .xyz name as quoted
    };
    const std::string r = root.with_separator();
    for (const auto& c : {case_{"\"", "\"" + r + "a\\\"b \\$(touch P1) \\`touch P2\\`;c'd/\"",
                                "\"w\\`touch\\${IFS}P4\\`;x'y\\\"z\\$(touch\\${IFS}P3).xyz\""},
                          case_{"'", "'" + r + "a\"b $(touch P1) `touch P2`;c'\\''d/'",
                                "'w`touch${IFS}P4`;x'\\''y\"z$(touch${IFS}P3).xyz'"}}) {
        host_setup h;
        h.quotes = c.quotes;
        h.gnu = recorder("record_gnu");
        h.jmol = recorder("record_jmol");
        h.binaries = (root / "bin").string();
        h.cfgshow = "record_ballstick";
        recorder("record_ballstick", true);
        write_file(root / "hostcmds.txt", h.text());
        const std::string styles = "1\n0\n0.3 1 0 0\n7 1\n0.2 0 1 0\n6 2\n0 0 0 0 0\n1\n0 0\n";

        auto gnu = run_cfgshow(root.path(), input, hostile_stem, "1\n" + styles);
        ASSERT_EQ(gnu.status, 0) << gnu.output;
        EXPECT_EQ(log("record_gnu"), root.path().string() + "\n[" + input + hostile_stem + ".gnu]\n[-]\n");

        auto pg = run_cfgshow(root.path(), input, hostile_stem, "2\n" + styles + "n\n");
        ASSERT_EQ(pg.status, 0) << pg.output;
        EXPECT_TRUE(pg.output.ends_with(" cd " + c.folder + " && " + h.binaries + "/record_ballstick < plot.txt\n 0\n"))
            << pg.output;
        EXPECT_EQ(log("record_ballstick"), input.substr(0, input.size() - 1) + "\nmypgcfgshow.txt\n");
        EXPECT_TRUE(contains(read_file(input + "mypgcfgshow.txt"), input + hostile_stem + ".pgpa\n"));

        auto jmol = run_cfgshow(root.path(), input, hostile_stem, "3\n1\n0\n");
        ASSERT_EQ(jmol.status, 0) << jmol.output;
        EXPECT_TRUE(jmol.output.ends_with(" cd " + c.folder + " && " + h.jmol + " " + c.xyz + "\n 0\n")) << jmol.output;
        EXPECT_EQ(log("record_jmol"), input.substr(0, input.size() - 1) + "\n[" + hostile_stem + ".xyz]\n");
        EXPECT_TRUE(std::filesystem::exists(input + hostile_stem + ".xyz"));
        expect_nothing_ran();
    }
}

TEST_F(HostileNames, GnuplotTakesTheNamesInItsScriptLiterally) {
    // A line end in the name as well: only a command-line argument can hold one.
    const std::string stem = hostile_stem + "\n'`touch${IFS}P5`";
    write_file(input + stem + ".ato", water_ato(four_waters));
    host_setup h;
    h.gnu = gnuplot_to_png(root.path(), "plot.png");
    write_file(root / "hostcmds.txt", h.text());
    const auto r =
        run_cfgshow(root.path(), input, stem, "1\n1\n0\n0.3 1 0 0\n7 1\n0.2 0 1 0\n6 2\nO H 0.9 1.1 0.1\n0 0 0 0 0\n1\n60 30\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file(root / "gnuplot_errors.txt"), "");
    EXPECT_EQ(read_file(root / "gnuplot_status.txt"), "0\n");
    EXPECT_GT(read_png((root / "plot.png").string()).width, 0);
    // The script names the data files it just read.
    const std::string gnu = read_file(input + stem + ".gnu");
    EXPECT_TRUE(contains(gnu, "\n'" + root.with_separator() + "a\"b $(touch P1) `touch P2`;c'.\"'\".'d/w`touch${IFS}P4`;x'.\"'\".'y\"z$(touch${IFS}P3)'.\"\\n\".\"'\".'`touch${IFS}P5`.splb' u 2:3:4"))
        << gnu;
    expect_nothing_ran();
}

TEST_F(HostileNames, ALineEndCannotGoIntoTheBallstickParameterFileOrTheXyzFile) {
    const std::string stem = "water\nbig";
    const std::string ato = input + stem + ".ato";
    write_file(ato, water_ato(four_waters));
    write_file(root / "hostcmds.txt", host_setup{}.text());
    for (const char* kind : {"2", "3"}) {
        const auto r = run_cfgshow(root.path(), input, stem, std::string(kind) + "\n1\n0\n");
        EXPECT_EQ(r.status, 1) << kind;
        EXPECT_TRUE(contains(r.output, "cfgshow> A file or folder name holding a line end cannot be written into the "))
            << r.output;
        EXPECT_EQ(read_file(ato), water_ato(four_waters)) << "not rewritten";
        EXPECT_FALSE(std::filesystem::exists(input + "mypgcfgshow.txt"));
        EXPECT_FALSE(std::filesystem::exists(input + stem + ".xyz"));
    }
}

configuration load(const std::string& path) {
    configuration cfg;
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    config_summary s;
    std::ostringstream out;
    EXPECT_EQ(minitc(cfg, out, path, s), 0) << out.str();
    return cfg;
}

TEST(Rewrite, TheConfigurationReadsBackAsItWas) {
    temp_folder dir;
    write_file(dir / "water.ato", water_ato(four_waters));
    host_setup h;
    h.jmol = "true";
    write_file(dir / "hostcmds.txt", h.text());
    const configuration before = load((dir / "water.ato").string());
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "water", "3\n1\n0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const configuration after = load((dir / "water.ato").string());
    // Molecule-type name and steps, random state, types, partners: all of it.
    expect_same_configuration(before, after);
    EXPECT_EQ(std::string(trim_right(after.cc.moltype_name[1])), "water");
    EXPECT_EQ(after.ran.idum, -1234);
}

// A molecule whose centre is not its mass centre, and one with no mass at
// all (a lone charge-only site).
std::string off_centre_box() {
    std::string text = water_ato({{2, 2, 2}, {-2, 2, -2}});
    text.replace(0, 5, "    3");
    const std::string extra = "    1  -3.0 -3.0 -3.0  0.0 0.0 0.0  3\n Q1        1\n  0.5 0.25 0.125\n  0\n  0\n";
    text.insert(text.find(" OW  O"), extra);
    text.insert(text.find(" 0.0 0.0\n 3 -1234"), " Q1  XXX  0\n 0.0 0.0 0.0 0.4 0.0\n");
    // Molecule 1's atoms sit 0.5 A off its stored centre in x.
    const auto m1 = text.find("  0.0 0.0 0.0625");
    text.replace(m1, 16, "  0.5 0.0 0.0625");
    text.replace(text.find("  0.8 0.0 -0.5"), 14, "  1.3 0.0 -0.5");
    text.replace(text.find("  -0.8 0.0 -0.5"), 15, "  -0.3 0.0 -0.5");
    return text;
}

TEST(Rewrite, CentresMoveToTheMassCentreWithoutMovingAnyAtom) {
    temp_folder dir;
    write_file(dir / "box.ato", off_centre_box());
    host_setup h;
    h.jmol = "true";
    write_file(dir / "hostcmds.txt", h.text());
    const configuration before = load((dir / "box.ato").string());
    ASSERT_EQ(before.ci.nmol, 3);
    ASSERT_EQ(before.cr.mol_mass[3], 0.0f);
    // The charge-only type has no chemical symbol: it is asked for.
    const auto r = run_cfgshow(dir.path(), dir.with_separator(), "box", "Qs\n3\n1\n0\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "cfgshow> Specify the chemical symbol for atom type Q1 : "));
    const configuration after = load((dir / "box.ato").string());
    EXPECT_FLOAT_EQ(after.cr.cx[1], 2.5f);
    EXPECT_FLOAT_EQ(after.cr.cx[3], -3.0f) << "no mass centre: the centre stays";
    for (int i = 1; i <= before.mi.natoms; ++i) {
        const int m = before.mi.atom_molecule[i];
        EXPECT_NEAR(after.cr.cx[m] + after.mr.x[i], before.cr.cx[m] + before.mr.x[i], 1e-5) << i;
        EXPECT_NEAR(after.cr.cy[m] + after.mr.y[i], before.cr.cy[m] + before.mr.y[i], 1e-5) << i;
        EXPECT_NEAR(after.cr.cz[m] + after.mr.z[i], before.cr.cz[m] + before.mr.z[i], 1e-5) << i;
    }
    EXPECT_EQ(pad(after.mc.element[3], 3), "Qs ");
    EXPECT_EQ(std::string(trim_right(after.cc.moltype_name[1])), "water");
    EXPECT_EQ(after.ran.iv, before.ran.iv);
    EXPECT_TRUE(contains(read_file(dir / "box.xyz"), "Qs       -2.500    -2.750    -2.875\n"));
}

}  // namespace
}  // namespace suite::testing
