// A folder in which the configuration tools run as a user runs them: with
// hostcmds.txt, the input folder and the program's word on the command line,
// answers piped on standard input.
#pragma once

#include <string>
#include <vector>

#include "tests/config/mc_fixtures.h"
#include "tests/support/run_program.h"

namespace suite::testing {

struct tool_folder : temp_folder {
    // Jmol is replaced by a command that does nothing.
    tool_folder() { write_file(*this / "hostcmds.txt", unix_hostcmds() + "system_jmol          true\n"); }
    run_result run(const std::string& program, const std::vector<std::string>& words, const std::string& input = "") {
        std::vector<std::string> args{with_separator(), program};
        args.insert(args.end(), words.begin(), words.end());
        return run_program(program_path(program), args, input, path());
    }
    configuration load(const std::string& name) { return load_ato(*this / name); }
};

}  // namespace suite::testing
