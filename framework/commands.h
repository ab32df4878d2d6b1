// The command language shared by the parameter editor and the input files:
// one line of words either names a command, sets a parameter, or (typed at
// the editor) gives the shown parameter a new value.  Changed values pass
// through check_symbol, which applies the class's rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/context.h"
#include "framework/files.h"
#include "framework/startup.h"

namespace suite {

struct config_summary;

// Where the interpreter's lines come from: the terminal or an input file
// being read.  Questions that the interpreter itself must ask (a file name
// to save under, an extension to search for) read their answer from here.
class command_source {
public:
    explicit command_source(console& terminal) : con_(&terminal) {}
    explicit command_source(text_file_reader& file) : file_(&file) {}

    bool is_terminal() const { return file_ == nullptr; }
    // The next line.  At the terminal the end of input stops the program in
    // an orderly way; a file gives nothing at its end.
    std::optional<std::string> next_line();

private:
    console* con_ = nullptr;
    text_file_reader* file_ = nullptr;
};

// The editor state the interpreter works on: the command word ("next",
// "store", "n" or "e" after each line), the current parameter (0: none
// shown) and the current table row.
struct editor_state {
    std::string cmd = "next";
    int k = 0;
    int row = 1;
};

// Interprets the context's current line, which the caller has set and split.
// `status` becomes 1 when the line was not recognised, else 0.  `fileflag`
// is true for lines read from an input file (locks do not apply there).
void process_commands(run_context& ctx, command_source& in, editor_state& st, int& status,
                      bool fileflag);

// Checks and applies the new value of parameter k in row `row`.  A refused
// value is put back to the old value here; a nonzero result means the change
// failed and the caller restores the old value.  Either way a refusal that
// leaves another value in effect than the one given, or a configuration that
// could not be loaded, sets the table's `refused` flag (symbol_i::refused).
int check_symbol(run_context& ctx, command_source& in, int k, int row, bool fileflag);

// The steps of check_symbol that every class shares: the lock, the number
// format of each word, and the row count when k is the count parameter.
// Returns the check's result when these steps settle it (0: the value was
// refused and put back; 1: the row count could not change), or nothing
// when the value passed and the class's own rules follow.
std::optional<int> check_symbol_basics(run_context& ctx, int k, int row, bool fileflag);

// The value check's message for a word that is not a number of the
// parameter's kind.
void report_not_a_number(run_context& ctx, std::string_view word, bool integer);

// The file name that a value of a file-name parameter gives: its words
// joined with single blanks, never cut.
std::string file_name_in_value(std::string_view value);

// Refuses a file name for parameter k, whose value keeps its old value:
// prints "<prompt> <parameter>: <fault> - the old value is kept" and notes
// the refusal in the table's `refused` flag.  `fault` is what
// full_filename found ("the file name has 300 characters, more than the
// 256 a file name may have").
void refuse_file_name(run_context& ctx, int k, std::string_view fault);

// Whether `name`, a new value of file-name parameter k, fits in a value of
// 256 characters and names a file, not a folder (no value at all is kept);
// when it does not, refuses it (refuse_file_name) and the caller keeps the
// old value.
bool file_name_value_fits(run_context& ctx, int k, std::string_view name);

// The editor's save: the plot classes' own save when the class has one,
// else save_files.  True when the file was written.  A save that fails is
// kept among the run's unfinished work until a later save of the same file
// succeeds.
bool save_any_files(run_context& ctx, command_source& in);

// Loads the configuration named by parameter k (fnameato).  Nonzero when
// no configuration was loaded (no name chosen, the file could not be read,
// or its box cannot be used); the configuration loaded before stays.
int read_ato(run_context& ctx, command_source& in, int k, int row);

// The .ato file that a value of fnameato names, as read_ato takes it: the
// value's words joined with single blanks, whatever extension its file part
// has replaced by ".ato".
file_name ato_file_name(const run_context& ctx, std::string_view value);

// Whether a configuration that minitc read without error (into `cfg`, with
// `summary`) can be used by the programs: its box edge, volume and atomic
// number density are positive finite numbers.  An edge of 0 has no volume;
// an edge whose cube overflows single precision (1e15 A) has an infinite
// volume and a density of 0.  A box that cannot be used is named in a
// message on `out` with its edge, volume and density; a configuration
// without atoms to count (none, or charge-only sites alone) is named for
// that.  Every program that loads a configuration refuses it through this
// check before it writes.
bool usable_configuration(const configuration& cfg, const config_summary& summary, std::ostream& out,
                          const std::string& fullname);

// Reads the configuration file `fullname` into `cfg` with size factor 1,
// adding to the atom and molecule types already there (a caller that wants a
// fresh load sets both counts to 0 first).  True when the configuration is
// usable (read without error and passing usable_configuration); its summary
// is kept in cfg.dist and cfg.idist.
bool read_configuration(configuration& cfg, std::ostream& out, const std::string& fullname);

// Loads the configuration file `fullname` afresh (no atom or molecule types
// kept from before, size factor 1) and keeps its summary.  A file that cannot
// be read, that holds no sites or whose box cannot be used stops the program
// with the "Problems with .ato file" message.
void load_configuration(run_context& ctx, const std::string& fullname);

// Forgets the atom types of the loaded configuration (before an input file
// is replayed, so that its atom lists are checked against its own .ato file).
void forget_atom_types(run_context& ctx);

// True when some atom type of the loaded configuration has a label that
// begins with `prefix` (an empty prefix matches anything).
bool atom_type_known(const run_context& ctx, std::string_view prefix);

// The help list of the editor.
void print_help(run_context& ctx);

// The table row clamped to the rows that exist (at least 1), so that a value
// slot is never looked up outside the table.
int clamp_row(const parameter_table& t, int row);

// Texts shared by the interpreter, the editor and the input-file writer.
std::string_view upto_double_blank(std::string_view s, bool including);
bool is_class(const run_context& ctx, std::string_view word);    // the class word is exactly `word`

}  // namespace suite
