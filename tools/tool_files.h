// What the configuration tools share about their files and their dialogue:
// names, the picker for .ato files, the output name, console answers, and
// the atom-type tables kept across loads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/configuration.h"
#include "framework/context.h"
#include "framework/free_format.h"

namespace suite {

// The .ato file picker with the tools' messages, `program` naming the tool
// in them: word 1 of the chosen text.  A picker that returns without a
// choice ends the run.
std::string pick_ato_name(run_context& ctx, std::string_view program);

// After a load: how many atom types the file added to the `before` there
// were, and the label of each type from that of the file's first atom to
// that of its last.
void print_new_types(run_context& ctx, int before, const std::string& fullname);

// The full name of the output file: `given` (a command word, may be empty)
// or the answer to the tool's question, as tool_file takes it with ".ato", in
// the input folder; asked again while it holds no word, would name a file
// outside the input folder or does not fit.
std::string ask_output_file(run_context& ctx, std::string_view program, std::string given);

// Reads the items of one console answer in free format (an answer short of
// items goes on to the next lines).  False when an item does not read; end
// of input stops the program.
template <class... T>
bool read_free_answer(run_context& ctx, T&... targets) {
    free_reader r = answer_record(ctx.con);
    return r(targets...);
}

// The atom types and molecule types of a configuration, kept aside so that a
// load that is refused or dropped can be undone, and so that a type created
// again from a label gets back the values it had.
struct type_tables {
    int ntypes = 0;
    type_array<std::string> label, element;
    type_array<int> isotope{}, chargeonly{};
    type_array<float> mass{}, charge{}, qradius{}, sigma{}, epsilon{}, fraction{};
    int nmoltypes = 0;
    moltype_array<std::string> moltype_label, moltype_name;
    moltype_array<float> rotstep{}, transstep{};
};

type_tables save_types(const configuration& cfg);
void restore_types(configuration& cfg, const type_tables& t);
// Gives each atom type from `first` on the potential values that the type of
// the same label has in `t`, where it has one.
void refill_type_values(configuration& cfg, const type_tables& t, int first);

}  // namespace suite
