// The refinement class "korv": the parameter table of the refinement
// program's input file (.KORV.inp) and the rules that tie its parameters
// together.  The potential settings and the pair potential set live in the
// .pcof file beside it (framework/pcof.h).
#pragma once

#include "framework/commands.h"
#include "framework/context.h"

namespace suite {

// Number of parameters of the table itself; the pair parameters of the
// .pcof file follow them.
inline constexpr int korv_parameters = 43;

// Defines the table (quietly, one data set), its class texts and the
// positions in `iresetnumbers`, and hands the class's work to the framework
// through the context's hooks.
void setup_symbols_korv(run_context& ctx);

// The class rules for parameter k in row `row` after the framework's checks:
// a change of a parameter with a negative lock resets the accumulators (and
// below -1 the refined potential) when typed at the console; ireset "1"
// forces iinit "1"; ncoeffp sets the coefficient count (at most 200);
// datafile and wtsfile "search" pick a file.
void check_symbol_korv(run_context& ctx, command_source& in, int k, int row, bool fileflag);

}  // namespace suite
