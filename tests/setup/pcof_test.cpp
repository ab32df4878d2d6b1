// The .pcof file and the pair potential set: the file written, read back by
// gfortran as the refinement program reads it, read again and written
// identically; the default set; what the header and the pair count may do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tests/config/fixtures.h"
#include "tests/setup/korv_context.h"
#include "tests/setup/setup_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;

// pair_value_text writes the minimum separation and then each Gaussian's three numbers; the cases
// show three decimals where a number fits that field and one decimal where it does not (1234.5,
// 123456.7), and the third number of each Gaussian with one decimal in every case shown.
TEST(PairValue, NumbersTooWideForTheirFieldsAreWrittenSoThatTheyReadBack) {
    struct value_case {
        float rmin;
        std::vector<std::array<float, 3>> gauss;
        const char* text;
    };
    const std::vector<value_case> cases = {
        {2.8f, {}, "2.800"},
        {1.0f, {{0.5f, 0.3f, 40.0f}}, "1.000 0.500 0.300 40.0"},
        {0.0f, {{-1.25f, 0.001f, -7.0f}}, "0.000 -1.250 0.001 -7.0"},
        {1234.5f, {{123.4f, -10.5f, 123456.7f}}, "1234.5 123.4 -10.5 123456.7"},
        {99.999f, {{-9.999f, 0.0f, 99999.9f}}, "99.999 -9.999 0.000 99999.9"},
    };
    for (const auto& c : cases) {
        // Each case fills a fresh pcof_pair, with ngauss set to the number of triples given.
        pcof_pair p;
        p.rmin = c.rmin;
        p.ngauss = static_cast<int>(c.gauss.size());
        for (std::size_t g = 0; g < c.gauss.size(); ++g) p.gauss[g] = c.gauss[g];
        EXPECT_EQ(pair_value_text(p), c.text);
    }
}

// Only the file part decides the extension: a dot in a folder name (v1.2) is passed over, only the
// last extension is replaced, and a name whose only dot leads, like .hidden, gets .pcof added.
TEST(PcofName, DotsCountOnlyInTheFilePart) {
    temp_folder dir;
    korv_context k(dir);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"run", "run.pcof"},
        {"run.pcof", "run.pcof"},
        {"run.old.txt", "run.old.pcof"},
        {"/data/v1.2/run", "/data/v1.2/run.pcof"},
        {"/data/v1.2/run.x", "/data/v1.2/run.pcof"},
        {".hidden", ".hidden.pcof"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(pcof_file_name(k.ctx, name).name, expected) << name;
}

// The pairs of the round-trip file: 0, 1 and 5 Gaussians, numbers that do
// not fit the fixed fields, and coefficients in exponent form.
struct expected_pair {
    const char* label1;
    const char* label2;
    const char* values;  // the values line
    // This holds 2 + 3 × ngauss values, so 2, 5 and 17 for the three pairs.
    std::vector<float> numbers;  // minimum separation, second value, Gaussians
    const char* coefficients;
    // Expected from the reader only when ncoeffp is above 0.
    std::vector<float> coeff;
};

// The third values line has 17 numbers and so 5 Gaussians; its coefficients use exponent form and
// eight significant digits.
const std::vector<expected_pair> round_trip_pairs = {
    {"O", "O", " 2.8 0.0", {2.8f, 0.0f}, " 0.1 -0.25 3.5", {0.1f, -0.25f, 3.5f}},
    {"O", "H", " 1.0 0.5 0.3 0.2 40.0", {1.0f, 0.5f, 0.3f, 0.2f, 40.0f}, " 1.0 2.0 3.0", {1.0f, 2.0f, 3.0f}},
    {"H",
     "H",
     " 0.95 1.5 0.5 0.1 12.5 123.4 -10.5 123456.7 1.0 0.25 -3.0 2.0 0.05 100.0 0.75 0.3 7.5",
     {0.95f, 1.5f, 0.5f, 0.1f, 12.5f, 123.4f, -10.5f, 123456.7f, 1.0f, 0.25f, -3.0f, 2.0f, 0.05f, 100.0f, 0.75f,
      0.3f, 7.5f},
     " 1.0E-07 12345.678 -0.001",
     {1.0e-7f, 12345.678f, -0.001f}},
};

// gfortran writes the file: the settings lines, "q", the count, the labels
// lines in their fixed layout, and the free-format lines as given.
std::string fortran_writer(int ncoeffp) {
    std::ostringstream f;
    f << "program writer\n  implicit none\n" << fortran_parameter_fields << "  open(10, file='f.pcof')\n";
    const auto& rows = korv_rows();
    // Rows 21 to 34 are the potential settings of the header, each at its default except ncoeffp,
    // which takes the argument.
    for (std::size_t k = 21; k < 35; ++k) {
        const std::string v = std::string(rows[k].name) == "ncoeffp" ? std::to_string(ncoeffp) : rows[k].deflt;
        f << fortran_parameter_line(10, rows[k].name, v, rows[k].description);
    }
    // The pair count is written as one blank and the number with no padding.
    f << "  write(10, '(a)') 'q'\n  write(10, '(1x,i0)') " << round_trip_pairs.size() << "\n";
    for (const auto& p : round_trip_pairs) {
        f << "  write(10, '(1x,a3,1x,a3)') " << fq(pad(p.label1, 3)) << ", " << fq(pad(p.label2, 3)) << "\n";
        f << "  write(10, '(a)') " << fq(p.values) << "\n";
        // With ncoeffp 0 each pair still gets a coefficients line, left empty.
        f << "  write(10, '(a)') " << fq(ncoeffp > 0 ? p.coefficients : "") << "\n";
    }
    f << "end program\n";
    return f.str();
}

// gfortran reads the file as the refinement program does: settings up to
// "q", the count, per pair the labels, one values record whose words give
// the Gaussians, and a list-directed read of the coefficients; then checks
// that the file ends there.
const char* const fortran_reader = R"(program reader
  implicit none
  character(len=3000) :: line
  character(len=3) :: l1, l2
  integer :: ios, npairs, j, i, nw, ng, ncoeff
  real :: rmin, second, g(15), c(200)
  logical :: inword
  open(10, file='ours.pcof', status='old')
  open(11, file='read.txt')
  ncoeff = -1
  do
    read(10, '(a)') line
    if (trim(line) == 'q') exit
    if (line(1:11) == 'ncoeffp') read(line(13:), *) ncoeff
  end do
  read(10, *) npairs
  write(11, '(i0,1x,i0)') npairs, ncoeff
  do j = 1, npairs
    read(10, '(1x,a3,1x,a3)') l1, l2
    read(10, '(a)') line
    nw = 0
    inword = .false.
    do i = 1, len_trim(line)
      if (line(i:i) /= ' ' .and. .not. inword) nw = nw + 1
      inword = line(i:i) /= ' '
    end do
    ng = (nw - 2) / 3
    read(line, *) rmin, second, (g(i), i = 1, 3*ng)
    read(10, *) (c(i), i = 1, ncoeff)
    write(11, '(a3,1x,a3,1x,i0,*(1x,es16.8e2))') l1, l2, ng, rmin, second, (g(i), i = 1, 3*ng), (c(i), i = 1, ncoeff)
  end do
  read(10, '(a)', iostat=ios) line
  write(11, '(a,i0)') 'end ', merge(1, 0, ios < 0)
end program
)";

TEST(PcofFile, WrittenReadByGfortranReadAgainAndWrittenIdentically) {
    // The round trip runs with three coefficients per pair and with none.
    for (const int ncoeffp : {3, 0}) {
        SCOPED_TRACE("ncoeffp " + std::to_string(ncoeffp));
        temp_folder dir;
        // gfortran writes the fixture, which is copied into the folder the context reads from.
        const auto fixture_dir = run_fortran(dir, "writer", fortran_writer(ncoeffp));
        const std::string fixture = read_file(fixture_dir / "f.pcof");
        write_file(dir / "f.pcof", fixture);

        korv_context k(dir);
        // With ireset at 0 the pairs are taken from the file instead of being replaced by
        // defaults.
        k.value("ireset") = "0";
        // The name is given without extension; fnamepcof shows .pcof was added.
        k.read_pcof_named("f");
        EXPECT_EQ(k.pair_names(), (std::vector<std::string>{"O-O", "O-H", "H-H"}));
        // The third pair's table value holds its minimum separation and Gaussians but not its
        // second value 1.5, each written by pair_value_text: 0.95 as 0.950, 123456.7 with one
        // decimal.
        EXPECT_EQ(trim_right(k.ctx.symbols.value(korv_parameters + 3)),
                  "0.950 0.500 0.100 12.5 123.4 -10.5 123456.7 1.000 0.250 -3.0 2.000 0.050 100.0 0.750 0.300 7.5");
        EXPECT_EQ(k.value("fnamepcof"), "f.pcof");
        // ireset reads back right-aligned as " 0".
        EXPECT_EQ(k.value("ireset"), " 0");
        const std::string ours = k.written_pcof();
        // The file written from the table is byte for byte the one gfortran wrote.
        EXPECT_EQ(ours, fixture);

        // Reading the same file again replaces the pairs instead of adding them.
        k.read_pcof_named("f.pcof");
        // Still three pair slots after the second read, so the set was replaced rather than added
        // to.
        EXPECT_EQ(k.ctx.symbols.i.ntotal, korv_parameters + 3);
        EXPECT_EQ(k.written_pcof(), fixture);

        std::filesystem::create_directories(dir / "oracle-reader");
        write_file(dir / "oracle-reader" / "ours.pcof", ours);
        // The gfortran reader opens ours.pcof, reads it as the refinement program does and prints
        // what it got into read.txt.
        const auto reader_dir = run_fortran(dir, "reader", fortran_reader);
        const auto lines = lines_of(read_file(reader_dir / "read.txt"));
        // One line for the pair count and ncoeffp, one per pair and one for the end check.
        ASSERT_EQ(lines.size(), round_trip_pairs.size() + 2);
        EXPECT_EQ(lines[0], "3 " + std::to_string(ncoeffp));
        for (std::size_t j = 0; j < round_trip_pairs.size(); ++j) {
            const auto& p = round_trip_pairs[j];
            std::istringstream in(lines[j + 1]);
            std::string l1, l2;
            int ng = 0;
            in >> l1 >> l2 >> ng;
            EXPECT_EQ(l1, p.label1);
            EXPECT_EQ(l2, p.label2);
            // Gaussians come from the number count: 17 numbers give (17 - 2) / 3 = 5.
            EXPECT_EQ(ng, static_cast<int>(p.numbers.size() - 2) / 3);
            std::vector<float> expected = p.numbers;
            if (ncoeffp > 0) expected.insert(expected.end(), p.coeff.begin(), p.coeff.end());
            for (float want : expected) {
                std::string word;
                in >> word;
                // es16.8e2 prints nine significant digits, enough for a single-precision value to
                // read back exactly, so exact equality is expected.
                EXPECT_EQ(std::strtof(word.c_str(), nullptr), want) << lines[j + 1];
            }
        }
        // "end 1" means the read after the last pair hit end of file, so nothing trails the pairs.
        EXPECT_EQ(lines.back(), "end 1");
    }
}

TEST(PcofFile, WithResetSetThePairsBecomeTheDefaultsOfTheConfiguration) {
    temp_folder dir;
    // ireset is left at its starting value, which afterwards reads " 1".
    write_file(dir / "f.pcof",
               "rminpt      7.5               Radius\nncoeffp     2\nq\n 1\n A   A  \n 3.3 0.7 0.1 0.2 3.0\n 5.0 6.0\n");
    korv_context k(dir);
    write_file(dir / "box.ato", tiny_box);
    // The configuration is loaded before the read, since the default pairs are those of the loaded
    // configuration.
    ASSERT_EQ(load(k.ctx.cfg, (dir / "box.ato").string()), 0);
    k.read_pcof_named("f");
    const std::string pairs = default_pairs_of_tiny_box;
    const std::string written = k.written_pcof();
    // The file ends with tiny_box's default pairs, so the file's A-A pair with its Gaussian is
    // gone.
    EXPECT_EQ(written.substr(written.size() - pairs.size()), pairs);
    EXPECT_NE(written.find("\nrminpt      7.5  "), std::string::npos) << "the file's settings stay";
    EXPECT_EQ(k.value("ireset"), " 1");
    EXPECT_EQ(k.value("iinit"), " 1");
    // The defaults are listed with each pair's minimum separation; A-Q starts at 0.000.
    EXPECT_NE(k.out.str().find(" A-A       1.800\n A-B       1.500\n A-Q       0.000\n"), std::string::npos) << k.out.str();
}

TEST(PcofFile, PairsTheFileLacksAreAddedAfterItsOwn) {
    temp_folder dir;
    write_file(dir / "box.ato", tiny_box);
    // B-A lies closer than roverlap allows; the charge-only pair may; a
    // second value below 1e-10 counts as 0.
    write_file(dir / "f.pcof", "ncoeffp 1\nq\n 2\n B   A  \n 0.5 0.0\n 4.0\n q   Q  \n 0.0 1e-12\n 1.0\n");
    korv_context k(dir);
    ASSERT_EQ(load(k.ctx.cfg, (dir / "box.ato").string()), 0);
    k.value("ireset") = "0";
    k.read_pcof_named("f");
    // The file's pairs come first in file order and the missing ones follow; B-A stands for A-B,
    // so A-B is not added, while q-Q does not stand for Q-Q.
    EXPECT_EQ(k.pair_names(), (std::vector<std::string>{"B-A", "q-Q", "A-A", "A-Q", "B-B", "B-Q", "Q-Q"}));
    EXPECT_EQ(k.ctx.pcof.typepair, (std::vector<int>{0, 3, 1, 4, 5, 6, 7}));
    const std::string written = k.written_pcof();
    // B-A is written raised from 0.5 to 0.9, the second value 1e-12 as 0.0, and the added A-A gets
    // 1.8 with coefficient 0.0.
    EXPECT_NE(written.find(" B   A  \n 0.9 0.0\n 4.0\n q   Q  \n 0.0 0.0\n 1.0\n A   A  \n 1.8 0.0\n 0.0\n"),
              std::string::npos)
        << written;
}

TEST(PcofFile, TheHeaderSetsOnlyThePotentialSettings) {
    temp_folder dir;
    write_file(dir / "f.pcof",
               "ndata       5\nfnameato    other.ato\nqmin 0.2\nncoeffp     300\nrminpt      7.5\nq\n 0\n");
    korv_context k(dir);
    k.read_pcof_named("f");
    for (const char* name : {"ndata", "fnameato", "qmin"})
        EXPECT_NE(k.out.str().find(std::string("Setup korv> Parameter ") + name +
                                   " does not belong in a .pcof file - line passed over"),
                  std::string::npos)
            << name;
    // The passed-over lines leave the table as it was: one data set, no .ato name, qmin at 0.05.
    EXPECT_EQ(k.ctx.symbols.i.nrows, 1);
    EXPECT_EQ(k.value("ndata"), "1");
    EXPECT_EQ(k.value("fnameato"), "<undefined>");
    EXPECT_EQ(k.value("qmin"), "0.05");
    // ncoeffp 300 is cut to 200, in the table and in the pair set alike.
    EXPECT_EQ(k.value("ncoeffp"), " 200");
    EXPECT_EQ(k.ctx.pcof.ncoeffp, 200);
    EXPECT_EQ(k.value("rminpt"), "7.5");
}

// A file of n pairs A-1, A-2, ... with no coefficients.
std::string many_pairs(int n) {
    // Each pair is A with its index padded to three columns, a values line with no Gaussians and
    // an empty coefficients line, since ncoeffp is 0.
    std::string s = "ncoeffp 0\nq\n " + std::to_string(n) + "\n";
    for (int j = 1; j <= n; ++j) s += " A   " + pad(std::to_string(j), 3) + "\n 1.0 0.0\n\n";
    return s;
}

TEST(PcofFile, MorePairsThanTheSetOrTheTableHoldsAreRefused) {
    temp_folder dir;
    // 820 pairs is the most the set holds; 821 is one more.
    write_file(dir / "f821.pcof", many_pairs(821));
    write_file(dir / "f820.pcof", many_pairs(820));
    {
        korv_context k(dir);
        k.value("ireset") = "0";
        k.read_pcof_named("f821");
        EXPECT_NE(k.out.str().find("Setup korv> The .pcof file lists 821 atom pairs: at most 820 can be held"),
                  std::string::npos);
        // The over-long file is refused whole: no pair is kept and ireset goes back to 1.
        EXPECT_EQ(k.ctx.pcof.npairs(), 0);
        EXPECT_EQ(k.value("ireset"), " 1");
    }
    {
        // 820 pairs fit beside one data set; beside 42 data sets only 816 would.
        korv_context k(dir);
        k.value("ireset") = "0";
        k.read_pcof_named("f820");
        EXPECT_EQ(k.ctx.pcof.npairs(), 820);
        k.value("ndata") = "42";
        // With 820 pairs in, the table refuses to grow to 42 data sets but takes 41.
        EXPECT_FALSE(k.ctx.symbols.change_row_count(k.con));
        k.value("ndata") = "41";
        ASSERT_TRUE(k.ctx.symbols.change_row_count(k.con));
        // After the row change the last pair's value is still 1.000 at slot korv_parameters + 820
        // and its name is the table's last.
        EXPECT_EQ(k.ctx.symbols.value(korv_parameters + 820), "1.000");
        EXPECT_EQ(trim_right(k.ctx.symbols.c.name.back()), "A-820");
    }
    {
        korv_context k(dir);
        k.value("ndata") = "42";
        ASSERT_TRUE(k.ctx.symbols.change_row_count(k.con));
        k.value("ireset") = "0";
        k.read_pcof_named("f820");
        // With 42 data sets first, room runs out at pair 817 and the partly added set is dropped:
        // no pairs and no pair slots remain.
        EXPECT_NE(k.out.str().find("Setup korv> Atom pair A-817 not added: the parameter table holds at most 1146 values"),
                  std::string::npos);
        EXPECT_EQ(k.ctx.pcof.npairs(), 0);
        EXPECT_EQ(k.ctx.symbols.i.ntotal, korv_parameters);
    }
}

TEST(PcofFile, AMissingFileKeepsTheSetOrStartsTheDefaults) {
    temp_folder dir;
    write_file(dir / "f.pcof", "ncoeffp 1\nq\n 1\n A   B  \n 2.0 0.0\n 4.0\n");
    korv_context k(dir);
    k.value("ireset") = "0";
    k.read_pcof_named("f");
    // A missing file after a good one keeps the pair A-B already read, yet fnamepcof still takes
    // the new name.
    k.read_pcof_named("gone");
    EXPECT_NE(k.out.str().find("Setup korv> Problems with specified .pcof file: gone.pcof\n"
                               " - will use defaults or existing values\n 1\n 2.0 2.000\n"),
              std::string::npos)
        << k.out.str();
    EXPECT_EQ(k.pair_names(), std::vector<std::string>{"A-B"});
    EXPECT_EQ(k.value("fnamepcof"), "gone.pcof");

    korv_context fresh(dir);
    fresh.value("ireset") = "0";
    // With no set read before, a missing file leaves no pairs and sets ireset and iinit to 1.
    fresh.read_pcof_named("gone");
    EXPECT_EQ(fresh.ctx.pcof.npairs(), 0);
    EXPECT_EQ(fresh.value("ireset"), " 1");
    EXPECT_EQ(fresh.value("iinit"), " 1");
}

}  // namespace
}  // namespace suite
