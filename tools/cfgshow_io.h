// cfgshow's console answers, read in free format.
#pragma once

#include <string>

#include "framework/context.h"
#include "framework/free_format.h"
#include "framework/stop.h"

namespace suite {

// Reads the items of one answer in free format: an answer short of items
// goes on to the next lines.  An item that does not read stops the program
// (end of input stops it through the console).
template <class... T>
void read_answer(run_context& ctx, T&... targets) {
    free_reader r = answer_record(ctx.con);
    if (!r(targets...)) stop_program("cfgshow> Cannot read the answer: " + r.bad_item());
}

}  // namespace suite
