// Small configuration files written by hand for the tests.
#pragma once

#include <sstream>
#include <string>

#include "config/ato_file.h"
#include "tests/support/run_program.h"

namespace suite::testing {

// Three molecules in a 10 A box: A-B (a bond of 2 A), a lone B, and A with a
// charge-only site Q.  Small enough to work every derived value out by hand.
inline const char* tiny_box = R"(    3   10.0   300.0
 0.0 0.0 0.0 0.0 0.0 1.0
    2  1.0 2.0 3.0  0.0 0.0 0.0  1
 A         1
  1.0 0.0 0.0
  1  2 2.0
 B         2
  -1.0 0.0 0.0
  1  1 2.0
  0
    1  5.0 5.0 5.0  0.0 0.0 0.0  2
 B         1
  0.0 0.0 0.0
  0
  0
    2  7.0 7.0 7.0  0.0 0.0 0.0  3
 A         1
  0.0 2.0 0.0
  1  2 4.0
 Q         2
  0.0 -2.0 0.0
  1  1 4.0
  0
 A   C    0
 0.4 3.0 4.0 1.0 0.0
 B   O    0
 0.9 2.0 12.0 -0.5 0.0
 Q   X    0
 0.0 0.0 0.0 0.5 0.0
 0.0 0.0
)";

inline std::string fixture_path(const std::string& name) {
    return std::string(SUITE_SOURCE_DIR) + "/tests/config/data/" + name;
}

// A fresh load as the programs do it: type counts reset, size factor 1.
inline int load(configuration& cfg, const std::string& path, std::string* console = nullptr) {
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    config_summary s;
    std::ostringstream out;
    const int status = minitc(cfg, out, path, s);
    if (console) *console = out.str();
    return status;
}

}  // namespace suite::testing
