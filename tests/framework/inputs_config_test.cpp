// Input files and the editor with a configuration: fnameato loads the .ato
// file, and atom lists are checked against its atom-type labels.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/framework/inputs_support.h"

namespace suite {
namespace {

using namespace suite::testing;

// Two molecules of three atoms labelled C1, C2 and O1 in a box of 10 A.
void write_configuration(const std::filesystem::path& p) {
    // The same molecule text follows both molecule header lines, so the two molecules carry
    // identical labels.
    const std::string molecule =
        " C1         1\n"
        " 0.00000E+00 0.00000E+00 0.00000E+00\n"
        "  1    2 0.150E+01\n"
        " C2         2\n"
        " 0.15000E+01 0.00000E+00 0.00000E+00\n"
        "  2    1 0.150E+01    3 0.120E+01\n"
        " O1         3\n"
        " 0.15000E+01 0.12000E+01 0.00000E+00\n"
        "  1    2 0.120E+01\n"
        "    0\n";
    // After the molecules come three atom-type records, for C1, C2 and O1 in that order. This
    // order is what makes the run report three types and give type 3 the label O1.
    write_file(p,
               "     2  0.100000E+02  0.300000E+03\n"
               "  0.000E+00  0.100E+00  0.100E+01  0.100E+01  0.200E+00  0.650E+02\n"
               "    3  0.200000E+01  0.200000E+01  0.200000E+01  0.000000E+00  0.000000E+00  0.000000E+00     1\n" +
                   molecule +
                   "    3  0.700000E+01  0.700000E+01  0.700000E+01  0.000000E+00  0.000000E+00  0.000000E+00     2\n" +
                   molecule +
                   " C1  C    0\n"
                   " 0.65000E+00 0.30000E+01 0.12000E+02 0.00000E+00 0.00000E+00\n"
                   " C2  C    0\n"
                   " 0.65000E+00 0.30000E+01 0.12000E+02 0.00000E+00 0.00000E+00\n"
                   " O1  O    0\n"
                   " 0.65000E+00 0.30000E+01 0.16000E+02 0.00000E+00 0.00000E+00\n"
                   " 0.00000E+00 0.00000E+00\n");
}

// The expected saved text is built once. It is compared after the first save and again after the
// re-save, so saving a loaded file unchanged must reproduce it byte for byte.
const std::string file_of_clusters =
    clusters_file("run1.CLUSTERS", "conf.ato", "-1", {{"C1", "O1", "1.1", "2"}, {"C*", "C2", "1", "2"}});

TEST(InputFilesWithConfiguration, ClustersFileMadeInTheEditorAndSavedAgain) {
    temp_folder dir;
    write_configuration(dir / "conf.ato");
    // The name conf is typed without an extension and still loads conf.ato. The second cluster
    // uses the prefix C*, which matches both C1 and C2.
    auto r = start_driver(dir, {"clusters", "run1"},
                          "fnameato conf\nndist 2\ncluster 1\natom1 C1\natom2 O1\nrmin 1.1\n"
                          "cluster 2\natom1 C*\natom2 C2\nsave\ne\n");
    EXPECT_EQ(r.status, 0) << r.output;
    // The folder, with its separator, precedes the .ato name, showing that the configuration is
    // looked for in the input folder.
    EXPECT_TRUE(r.has("Attempting to read file: " + dir.with_separator() + "conf.ato"));
    EXPECT_TRUE(r.has("There are  3 types of atom in this file"));
    EXPECT_TRUE(r.has(" Atom type  3 has label O1 "));
    EXPECT_TRUE(r.has("fnameato: conf.ato ? "));
    EXPECT_EQ(read_file(dir / "run1.CLUSTERS.dat"), file_of_clusters);

    // Read back (the configuration loads again at its line) and saved again.
    r = start_driver(dir, {"clusters", "run1"}, "save\ny\ne\n");
    EXPECT_TRUE(r.has("inputs_driver> status 0 rows 2")) << r.output;
    EXPECT_TRUE(r.has("There are  3 types of atom in this file"));
    // No warning means every label and prefix in the saved lists was found among the loaded types.
    EXPECT_FALSE(r.mentions("WARNING"));
    EXPECT_EQ(read_file(dir / "run1.CLUSTERS.dat"), file_of_clusters);
}

TEST(InputFilesWithConfiguration, ReplayLoadsTheConfigurationAndChecksItsLabels) {
    temp_folder dir;
    write_configuration(dir / "conf.ato");
    // N1 is not a type in conf.ato, and the last line is not a parameter.
    write_file(dir / "run1.CLUSTERS.dat",
               title_line("run1.CLUSTERS") + param_line("fnameato", "conf.ato", "Name of .ato file") +
                   "ndist 1\ncluster 1\natom1 N1\natom2 O1\nnot a parameter\n");
    // This driver variant runs the analysis setup with no typed input.
    const auto r = start_driver(dir, {"clusters", "run1"}, "", "inputs_analysis_driver");
    EXPECT_TRUE(r.has("There are  3 types of atom in this file"));
    EXPECT_TRUE(r.has("setup clusters> WARNING! Atom type N1 not found in .ato file conf.ato"));
    // The unknown label makes the setup end with status 1, even though one row was read.
    EXPECT_TRUE(r.has("inputs_driver> status 1 rows 1"));
    EXPECT_FALSE(r.mentions("written")) << "an analysis run ends without output";
}

TEST(InputFilesWithConfiguration, AtomListsAndConfigurationNames) {
    struct label_case {
        const char* what;
        std::string input;  // typed after the configuration is loaded and row 1 chosen
        std::string shown;  // the value shown last
        bool refused;
    };
    const std::vector<label_case> cases = {
        {"labels and prefixes", "atom1 C* O1\n", "atom1: C* O1 ? ", false},
        {"a lone star", "atom1 *\n", "atom1: * ? ", false},
        {"a short prefix", "atom1 C\n", "atom1: C ? ", false},
        {"an unknown label", "atom1 N\n", "atom1: XXX ? ", true},
        {"case matters", "atom1 c1\n", "atom1: XXX ? ", true},
        {"a prefix longer than a label", "atom1 C1XY\n", "atom1: XXX ? ", true},
        {"one bad word refuses the whole list", "atom1 C1\natom1 C1 N\n", "atom1: C1 ? ", true},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        write_configuration(dir / "conf.ato");
        const auto r = start_driver(dir, {"clusters", "new"}, "fnameato conf\ncluster 1\n" + c.input + "q\n");
        EXPECT_EQ(r.mentions("WARNING! Atom type "), c.refused) << c.what;
        // The value shown after the last line.
        std::string last;
        // rfind with position 0 is a prefix test, and the loop keeps the last matching line.
        for (const auto& l : r.lines)
            if (l.rfind("atom1: ", 0) == 0) last = l;
        EXPECT_EQ(last, c.shown) << c.what;
    }

    temp_folder dir;
    write_configuration(dir / "conf.ato");
    // Without a configuration no label is known.
    auto r = start_driver(dir, {"clusters", "new"}, "cluster 1\natom1 C1\nq\n");
    EXPECT_TRUE(r.has("setup clusters> WARNING! Atom type C1 not found in .ato file "));
    // A missing file: nothing read, and the types loaded before stay.
    r = start_driver(dir, {"clusters", "new"}, "fnameato conf.xyz\nfnameato nothere\ncluster 1\natom1 C1\nq\n");
    EXPECT_TRUE(r.has("fnameato: conf.ato ? ")) << "any extension becomes .ato";
    EXPECT_TRUE(r.has("No atoms were read from this file"));
    EXPECT_TRUE(r.has("fnameato: nothere.ato ? "));
    EXPECT_TRUE(r.has("atom1: C1 ? "));
    EXPECT_FALSE(r.mentions("WARNING! Atom type"));
    // "search" picks the configuration; giving none keeps the value.
    r = start_driver(dir, {"clusters", "new"}, "fnameato search\ny\nfnameato search\ne\n\nq\n");
    EXPECT_TRUE(r.has("Filename: conf.ato? (Type y to accept, u to go back, e to exit) "));
    EXPECT_TRUE(r.has("fnameato: conf.ato ? "));
    EXPECT_TRUE(r.has("setup clusters> No .ato file specified! - routine will exit"));
    // The final prompt still shows conf.ato, so leaving the search did not clear the name.
    EXPECT_EQ(r.lines.back(), "fnameato: conf.ato ? ");
}

TEST(InputFilesWithConfiguration, MoleculeDefinitionsOfTheOrientationalClassesStayInStep) {
    temp_folder dir;
    write_configuration(dir / "conf.ato");
    // ylmfit: the second molecule takes the centre's axes when both lists agree.
    auto r = start_driver(dir, {"ylmfit", "run1"},
                          "fnameato conf\natom-c C1  C2\naxisc1 z 1 2\naxisc2 x 1 3\natom-s O1\naxiss1 y 3 3\n"
                          "atom-s C1 C2\naxiss2\nq\n");
    EXPECT_TRUE(r.has("atom-c: C1 C2 ? "));
    EXPECT_TRUE(r.has("axiss1: y 3 3 ? "));
    EXPECT_EQ(r.lines.back(), "axiss2: x 1 3 ? ");

    // lobemap: too few pair distances warn; axis atoms of a one-atom molecule
    // are dropped; equal lists copy the centre's definitions.
    r = start_driver(dir, {"lobemap", "run1"},
                     "fnameato conf\natom-c C1 C2 O1\npairdist-c 1.5\natom-s O1\naxiss1 x 1 2\n"
                     "atom-s C1 C2 O1\naxisc1 y 1 2\npairdist-s\naxiss1\nq\n");
    EXPECT_TRUE(r.has("Setup lobemap> WARNING! Number of bonds specified is smaller than expected. Should be:   3"));
    EXPECT_TRUE(r.has("pairdist-c: 1.5 ? "));
    EXPECT_TRUE(r.has("Setup lobemap> WARNING! No need for axis atoms in this case"));
    EXPECT_TRUE(r.has("axiss1: x ? "));
    EXPECT_TRUE(r.has("pairdist-s: 1.5 ? "));
    EXPECT_EQ(r.lines.back(), "axiss1: y 1 2 ? ");
}

}  // namespace
}  // namespace suite
