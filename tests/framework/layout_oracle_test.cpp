// Cross-checks the writer of numeric fields against gfortran's own output of
// the same layouts, over values spread across many magnitudes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/layout.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using testing::read_file;
using testing::temp_folder;
using testing::write_file;

// Real layouts cover the E, F, G and ES edit descriptors, positive and negative scale factors, and
// fields as narrow as f4.3 and e8.2.
const std::vector<std::string> real_layouts = {
    "(e9.3)",    "(e10.3)",  "(e12.5)", "(e13.6)",  "(e14.7)",  "(1x,e13.6)", "(1pe10.3)",
    "(1p,e12.4)", "(f6.3)",  "(f7.1)",  "(f8.3)",   "(f10.5)",  "(f12.4)",    "(1p,f9.3)",
    "(g12.4)",   "(es11.3)", "(f4.3)",  "(e8.2)",   "(-1pe12.3)", "(2pe12.3)"};
// Integer layouts include i5.3 with its minimum digit count and a repeated group, which writes one
// record for one value.
const std::vector<std::string> integer_layouts = {"(i1)", "(i3)", "(i5)", "(i10)", "(i5.3)", "(1x,14(i4,1x))"};

TEST(LayoutOracle, MatchesGfortranOnSinglePrecisionValues) {
    // The fixed seed gives the same values on every run, so a mismatch can be reproduced.
    std::mt19937 gen(12345);
    // Exponents from -12 to 12 spread the random values over 24 decades.
    std::uniform_real_distribution<double> mag(-12.0, 12.0);
    std::uniform_int_distribution<int> sign(0, 1);
    std::vector<float> reals = {0.0f, 1.0f, -1.0f, 0.5f, 0.125f, 0.375f, 9.9995f, 99.9995f,
                                0.099995f, 1e-5f, 123456.0f, -0.0004999f, 0.05f, 0.95f};
    for (int k = 0; k < 1500; ++k) {
        float v = static_cast<float>(std::pow(10.0, mag(gen)));
        if (sign(gen)) v = -v;
        reals.push_back(v);
    }
    // The list ends with the largest 32-bit int, wider than most of the integer fields.
    std::vector<int> ints = {0, 1, -1, 9, -9, 99, 100, -100, 999, 1000, 12345, -12345, 2147483647};
    std::uniform_int_distribution<int> idist(-200000, 200000);
    for (int k = 0; k < 300; ++k) ints.push_back(idist(gen));

    temp_folder dir;
    std::ostringstream data;
    for (float v : reals) {
        char buf[64];
        // %.9e gives ten significant digits, more than the nine a float needs to be read back as
        // the same value.
        std::snprintf(buf, sizeof buf, "%.9e\n", static_cast<double>(v));
        data << buf;
    }
    write_file(dir / "reals.txt", data.str());
    std::ostringstream idata;
    for (int v : ints) idata << v << '\n';
    write_file(dir / "ints.txt", idata.str());

    std::ostringstream f;
    // The generated program reads each file list-directed until a read fails at the end, and
    // writes one record per layout per value, in the same order as the loops below.
    f << "program oracle\n  implicit none\n  real :: x\n  integer :: n, ios\n";
    f << "  open(10, file='reals.txt')\n  open(11, file='out.txt')\n";
    f << "  do\n    read(10, *, iostat=ios) x\n    if (ios /= 0) exit\n";
    for (const auto& l : real_layouts) f << "    write(11, '" << l << "') x\n";
    f << "  end do\n  close(10)\n  open(10, file='ints.txt')\n";
    f << "  do\n    read(10, *, iostat=ios) n\n    if (ios /= 0) exit\n";
    for (const auto& l : integer_layouts) f << "    write(11, '" << l << "') n\n";
    f << "  end do\nend program\n";
    write_file(dir / "oracle.f90", f.str());

    // GFORTRAN is a string literal joined to the command; the program is built and run inside the
    // test folder.
    const std::string cmd = "cd '" + dir.path().string() + "' && " GFORTRAN " -o oracle oracle.f90 && ./oracle";
    // If compiling or running fails there is nothing to compare with, so the test stops here.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto expected = testing::lines_of(read_file(dir / "out.txt"));

    std::vector<record_layout> rl, il;
    for (const auto& l : real_layouts) rl.emplace_back(l);
    for (const auto& l : integer_layouts) il.emplace_back(l);
    std::size_t line = 0;
    int mismatches = 0;
    // Each call compares one line and moves on; every mismatch is counted, but only the first 20
    // are reported, and the ASSERT in the lambda returns only from the lambda.
    auto check = [&](const std::string& ours, const std::string& layout, const std::string& value) {
        ASSERT_LT(line, expected.size());
        if (ours != expected[line] && ++mismatches <= 20) {
            ADD_FAILURE() << layout << " of " << value << ": ours \"" << ours << "\", gfortran \""
                          << expected[line] << "\"";
        }
        ++line;
    };
    for (float v : reals) {
        for (std::size_t k = 0; k < rl.size(); ++k) {
            std::string ours = rl[k](v);
            // The final character is dropped so that our text lines up with the lines read from
            // out.txt.
            ours.pop_back();
            check(ours, real_layouts[k], std::to_string(v));
        }
    }
    for (int v : ints) {
        for (std::size_t k = 0; k < il.size(); ++k) {
            std::string ours = il[k](v);
            ours.pop_back();
            check(ours, integer_layouts[k], std::to_string(v));
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Every line gfortran wrote must have been used, so the two sides produced the same number of
    // records.
    EXPECT_EQ(line, expected.size());
}

}  // namespace
}  // namespace suite
