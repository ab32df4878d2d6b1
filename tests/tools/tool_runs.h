// Running a configuration tool in a folder of its own, and reading back the
// configuration files it writes with the suite's reader.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/ato_file.h"
#include "tests/support/run_program.h"

namespace suite::testing {

struct tool_folder : temp_folder {
    tool_folder() { write_file(*this / "hostcmds.txt", unix_hostcmds()); }
    // Runs `program` with the input folder, its program word and `words`.
    run_result run(const std::string& program, const std::vector<std::string>& words,
                   const std::string& answers = "") const {
        std::vector<std::string> args{with_separator(), program};
        args.insert(args.end(), words.begin(), words.end());
        return run_program(program_path(program), args, answers, path());
    }
    void put(const std::string& name, const std::string& text) const { write_file(*this / name, text); }
};

// A configuration file read as every tool reads it.
struct loaded {
    configuration cfg;
    config_summary summary;
    int status = -1;
};

inline loaded load_ato(const std::filesystem::path& p) {
    loaded l;
    l.cfg.mi.ntypes = 0;
    l.cfg.ci.nmoltypes = 0;
    l.cfg.mr.sizefactor = 1.0f;
    std::ostringstream out;
    l.status = minitc(l.cfg, out, p.string(), l.summary);
    return l;
}

inline bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

}  // namespace suite::testing
