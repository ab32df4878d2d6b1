// Fixtures of the setup tests: running setup in a folder of its own, a
// gfortran program as the independent writer and reader of the files that
// programs outside the suite read, and the refinement table as those
// programs expect it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace suite::testing {

// setup started in `dir` (which gets the usual hostcmds.txt) with the input
// folder, the program word and `words` on its command line.
inline run_result run_setup(const temp_folder& dir, const std::vector<std::string>& words,
                            const std::string& input, const run_settings& settings = {}) {
    write_file(dir / "hostcmds.txt", unix_hostcmds());
    std::vector<std::string> args = {dir.with_separator(), "setup"};
    args.insert(args.end(), words.begin(), words.end());
    return run_program(program_path("setup"), args, input, dir.path(), settings);
}

// A Fortran text literal.
inline std::string fq(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Compiles and runs a free-form Fortran program in a folder of its own;
// returns the folder so that the test can read the files it wrote.
inline std::filesystem::path run_fortran(const temp_folder& dir, const std::string& name,
                                         const std::string& source) {
    const auto where = dir / ("oracle-" + name);
    std::filesystem::create_directories(where);
    write_file(where / "oracle.f90", source);
    const std::string cmd = "cd '" + where.string() + "' && " GFORTRAN
                            " -o oracle oracle.f90 > build.log 2>&1 && ./oracle > run.log 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file(where / "build.log") << read_file(where / "run.log");
    return where;
}

// One parameter of the refinement table as the refinement program expects
// its input file: name, default, description.
struct korv_row {
    const char* name;
    const char* deflt;
    const char* description;
};

inline const std::vector<korv_row>& korv_rows() {
    static const std::vector<korv_row> rows = {
        {"feedback", "0.9", "Confidence factor - should be < 1. [0.8]"},
        {"potfac", "1.0", "1.0 to enable potential refinement, 0.0 to inhibit"},
        {"ereq", "0.0", "Overall requested energy amplitude - overrules efilereq"},
        {"sizefactor", "1.0", "Multiplying factor for box dimension. [1.0]"},
        {"nq", "400", "Number of Q values. [400]"},
        {"qstep", "0.05", "Size of Q step [1/A]. [0.05]"},
        {"ireset", "1", "Sets the Refined Potential to zero"},
        {"iinit", "1", "Sets accumulators to zero. Recalculates r and Q. [1]"},
        {"ntimes", "5", "Number of MC cycles between potential refinements. [5]"},
        {"niter", "1", "Number of potential refinements before exitting. [1]"},
        {"nsumt", "-1", "Number of iterations already accumulated. [-1 with reset]"},
        {"intra", "100", "Number of molecule moves between molecule shakes. [100]"},
        {"inter", "5", "Number of iterations in running averages. [5]"},
        {"rho", "0.1", "Atomic number density - will be derived from .ato file"},
        {"cellst", "0.03", "Size of r step [A]. [0.03]"},
        {"fwhm", "0.0", "Resolution width - Q independent term. [0.0]"},
        {"fwhmq", "0.02", "Resolution width - Q dependent term. [0.02 for SLS]"},
        {"nsmoop", "1", "1 means background subtraction is ON, 0 means OFF"},
        {"fnameato", "<undefined>", "Name of .ato file"},
        {"fnamepcof", "<undefined>", "Name of potential coefficients file."},
        {"qmin", "0.05", "Minimum value of Q used for potential fits. [0.05]"},
        {"roverlap", "0.9", "Minimum allowed intermolecular separation between two atoms"},
        {"rminfac", "0.6", "Factor to set the minimum separation between pairs. [0.6]"},
        {"rminpt", "9", "Radius at which potential truncation gets to 0.5"},
        {"rmaxpt", "12", "Radius at which potential truncation goes to 0.0"},
        {"rbroad", "0.0", "Controls potential decay. [0.0]"},
        {"expecf", "0.3", "Potential decay for short distance repulsive term. [0.3]"},
        {"rcharge", "0.0", "Calculates energy due to molecular polarisation. [0.0]"},
        {"power", "12", "Repulsive power in Lennard-Jones potential. [12]"},
        {"ncoeffp", "100", "Number of coefficients used to define the EP. [100]"},
        {"pdmax", "12.0", "Maximum distance of Refined Potential"},
        {"pdstep", "0.12", "Spacing between coefficients in r. Set by program"},
        {"npitss", "1000", "Number of steps for refining the potential. [1000]"},
        {"paccept", "0.0005", "Acceptance factor for potential refinement. [0.0005]"},
        {"psigma2", "0.003", "Width of Poisson curves. [0.003]"},
        {"ndata", "1", "Number of data files to be fit by KORV"},
        {"datafile", "<undefined>", "Name of data file to be fit"},
        {"wtsfile", "<undefined>", "Name of weights file for this data set"},
        {"nrtype", "5", "Data type - see User Manual for more details"},
        {"rshmin", "0.7", "Minimum radius [A] - used for background subtraction"},
        {"szeros", "0.0", "Zero limit - 0 means use first data point for Q=0"},
        {"tweak", "1.0", "Scaling factor for this data set. [1.0]"},
        {"efilereq", "1.0", "Requested energy amplitude for this data set [1.0]"},
    };
    return rows;
}

// The pairs of the default set of the small box of tests/config/fixtures.h
// (types A, B and the charge-only site Q) as a .pcof file ends, with two
// coefficients per pair: 0.6 x the mean sigma, at least 0.9, and 0 for a
// charge-only site.
inline const char* const default_pairs_of_tiny_box =
    "q\n 6\n"
    " A   A  \n 1.8 0.0\n 0.0 0.0\n"
    " A   B  \n 1.5 0.0\n 0.0 0.0\n"
    " A   Q  \n 0.0 0.0\n 0.0 0.0\n"
    " B   B  \n 1.2 0.0\n 0.0 0.0\n"
    " B   Q  \n 0.0 0.0\n 0.0 0.0\n"
    " Q   Q  \n 0.0 0.0\n 0.0 0.0\n";

// The texts `wanted` appear in `text` in this order.
inline void expect_in_order(const std::string& text, const std::vector<std::string>& wanted) {
    std::size_t at = 0;
    for (const auto& w : wanted) {
        const auto p = text.find(w, at);
        ASSERT_NE(p, std::string::npos) << "missing (in order): \"" << w << "\"\n" << text;
        at = p + w.size();
    }
}

// A .pcof file of one pair, A-A, with one Gaussian: read while ireset is 0
// its pair is kept (and listed as " A-A       2.500 0.100 0.200 3.0").
inline const char* const one_pair_pcof =
    "ncoeffp     1               Number of coefficients\n"
    "q\n"
    " 1\n"
    " A   A  \n"
    " 2.5 0.0 0.1 0.2 3.0\n"
    " 0.75\n";

// Fortran statements that write one input-file parameter line to unit u,
// the name and description held in fields of 11 and 80 characters (the
// program declares nm and ds so).
inline std::string fortran_parameter_line(int unit, const std::string& name, const std::string& value,
                                          const std::string& description) {
    return "  nm = " + fq(name) + "\n  ds = " + fq(description) + "\n  write(" + std::to_string(unit) +
           ", '(a11,1x,a,15x,a)') nm, " + fq(value) + ", ds\n";
}

// Declarations those statements need.
inline const char* fortran_parameter_fields = "  character(len=11) :: nm\n  character(len=80) :: ds\n";

}  // namespace suite::testing
