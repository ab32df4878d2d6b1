// Input files: the parameter values of one class kept as a command script
// (a title line, one line per parameter, row headers and a final "q"),
// found, opened, replayed through the command interpreter and written back.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "framework/context.h"
#include "framework/files.h"

namespace suite {

class command_source;

// A parameter's value as files hold it: its words as they stand, except
// that the count parameter always gives the number of rows held.
std::string value_to_write(const parameter_table& t, int k, int row);

// One parameter line of an input file: the name in 11 columns, the value to
// write, and the description behind a gap that readers take as a comment.
std::string parameter_line(const parameter_table& t, int k, int row);

// Finds the input-file name (the words after the class word on the command
// line, else the file picker), opens it on `unit` and reads its title line.
// Returns 0 when the file is open on its second line, -1 when it is missing
// or its title line cannot be read (the defaults stay), 1 when no name was
// given.
int setup_input_file(run_context& ctx, text_file_reader& unit);

// What read_input_file does with a line whose value check_symbol refuses
// (a number that does not read, a table that does not fit, an atom label or
// configuration that is not there).  The editor goes on: the user sees the
// value.  A program that computes from the file must not: its run would go on
// with the default in place of what the user wrote and overwrite results.
enum class refused_lines {
    go_on,     // report the refusal (check_symbol has) and read on
    end_run,   // stop the program at once, naming the line, before anything is written
};

// When `status` is 0, feeds the rest of the file to the command interpreter
// in file mode; always closes `unit`.  Returns 1 when the last line handled
// was not recognised, else 0 (any other `status` is returned unchanged).
int read_input_file(run_context& ctx, text_file_reader& unit, int status,
                    refused_lines on_refusal = refused_lines::go_on);

// The input file as save_files_others leaves it: written up to its final "q"
// but not yet in place, so that a caller can append its own lines to
// stream() before close() puts the whole file on disk in one step.  Until
// then the file on disk is untouched; an output that is never closed is
// dropped.
class input_file_output {
public:
    explicit input_file_output(const std::string& target);

    // True while lines can still be appended.
    bool is_open() const { return !closed_ && file_->is_open(); }
    std::ostream& stream() { return file_->stream(); }
    // Puts the file in place, together with the files the run has prepared
    // in ctx.pending_files: every one of them is written and synced first,
    // and only then do they replace their targets.  False when one could not
    // be written (the user has then been told which and why, and no file on
    // disk has changed); later calls give the same answer.
    bool close(run_context& ctx);

private:
    friend input_file_output save_files_others(run_context& ctx, std::string_view who);
    std::unique_ptr<safe_file_writer> file_;
    bool closed_ = false;
    bool ok_ = false;
};

// Writes the input file of the class (every class but cfgedit) under the
// full input-file name.  The result is left open for the caller to append
// to and close, except for the refinement class, whose input file, .pcof
// file and configuration are complete on return.  `who` names the writer in
// the message printed when the file cannot be opened.
input_file_output save_files_others(run_context& ctx, std::string_view who = "save_files");

// The naming dialogue of the editor's save: asks for or keeps the name,
// gives it the class's extension and (except for the class "plot") asks
// before overwriting an existing file.  Sets the input-file name and full
// name; false when no name could be had (end of the input).
bool save_files_name(run_context& ctx, command_source& in);

// The editor's save: asks for or keeps the name, gives it the class's
// extension, asks before overwriting an existing file and writes it.  True
// when the file was written.
bool save_files(run_context& ctx, command_source& in);

}  // namespace suite
