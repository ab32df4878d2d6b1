// The potential-coefficients file (.pcof) of the refinement class and the
// pair potential set it holds: read when the parameter fnamepcof is set,
// each pair turned into an editable parameter, written back together with
// the input file.
//
// File layout: the potential settings as input-file parameter lines, "q",
// the pair count, then per pair a labels line " L1  L2 ", a values line
// (minimum separation, second value, P W H of each Gaussian) and a line of
// coefficients (an empty line when there are none), all numbers in free
// format.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "framework/context.h"
#include "framework/startup.h"

namespace suite {

class command_source;
class safe_file_writer;

// The .pcof file that a name names: everything from the last dot of its
// file part on becomes ".pcof" when that part has a dot after its first
// character; otherwise ".pcof" is appended.  A name with no file part (a
// folder) names no file.
file_name pcof_file_name(const run_context& ctx, std::string_view name);

// The editable value of a pair: the minimum separation and P, W, H of each
// Gaussian as "f6.3 f6.3 f6.3 f7.1 ...", a number too wide for its field
// written in free format instead so that it reads back.
std::string pair_value_text(const pcof_pair& p);

// Reads the .pcof file named by parameter k (fnamepcof) in `row`, replaces
// the pair set and its parameters, adds default pairs for the atom-type
// pairs of the loaded configuration, and writes the reset flags back.  With
// the reset flag set (or after a failed read) the pairs become the default
// set built from the configuration.
void read_pcof(run_context& ctx, command_source& in, int k, int row);

// Drops every pair and its parameter.
void clear_pcof_pairs(run_context& ctx);

// Writes the .pcof text: the potential settings, "q", the pairs.  Takes the
// minimum separation and Gaussians of each pair from its parameter first.
void write_pcof(run_context& ctx, std::ostream& s);

// The refinement class's save: with the input file written up to its "q"
// (not yet in place), writes the .pcof file named by fnamepcof (the very
// name the input file holds, not one made again from it) and, when
// the box holds molecules, the configuration under the name it was read
// from; all go in place together or none does.  False, with a message,
// when nothing was saved: also when no .pcof file is named, when the file
// that fnameato names (in the input folder of the moment) is not the one
// the configuration in memory came from (it could not be loaded, or another
// one is in memory), and when the pairs were read while no configuration
// was loaded or one with other atom types (they lack the pairs of the one
// in memory).
bool save_files_korv(run_context& ctx, safe_file_writer& input);

// Whether save_files_korv would get as far as writing: false when it would
// refuse before writing anything (the causes above, or a .pcof name that
// does not fit).
bool korv_save_may_write(const run_context& ctx);

}  // namespace suite
