// What the reader and the writer promise for any input file, checked by the
// fuzz target and by the replay of its regression inputs:
// - the reader returns a status or stops the program in an orderly way;
// - a file that reads is written, and the written file reads back with the
//   same molecules, atoms, labels, partners and groups;
// - writing what was read back gives the same bytes again.
#pragma once

#include <string>

namespace suite::testing {

// Empty when every promise holds, else what broke.  `scratch` is a path
// prefix for the files written on the way.
std::string check_ato_input(const std::string& input_path, const std::string& scratch);

}  // namespace suite::testing
