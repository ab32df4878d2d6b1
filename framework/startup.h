// Program start-up, folders, name resolution and outside commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/context.h"
#include "framework/hostcmds.h"

namespace suite {

// The start-up of every console program: host commands, folders and the
// command-line words.
void get_command_from_args(run_context& ctx);

// Sets the input and home folders from the working folder.
void get_directory_name(run_context& ctx);

// Editor commands cd/pwd and ls/dir on the words of the current line.
void set_directory_name(run_context& ctx);
void list_directory(run_context& ctx);

// Commands that no program uses but the framework offers.
void make_directory(run_context& ctx);
void edit_file(run_context& ctx);
void delete_file(run_context& ctx);

// A name with the separator in it (or with no input folder, or no separator
// configured) is used as given; any other is put after the input folder.
std::string get_full_filename(const run_context& ctx, std::string_view name);

// The same, or nothing when the full name would be longer than 256
// characters (where get_full_filename stops the program).
std::optional<std::string> full_filename_if_fits(const run_context& ctx, std::string_view name);

// The path as one word for the command processor: between the configured
// quote texts, with anything that could end the quoting or start an
// expansion made harmless.
std::string quote_path(const run_context& ctx, std::string_view path);

// Configured command text, one blank, and the quoted path.
std::string build_command(const run_context& ctx, host slot, std::string_view path);

// Runs a command line through the command processor; returns its exit code
// (128 + the signal's number for a command ended by a signal).
int run_command(run_context& ctx, const std::string& command);

// The line that names an outside command that failed, with the return code
// run_command gave and what the user is left without:
// "<who>> <what> ended with return code <rc>: <consequence>".
std::string command_failure(std::string_view who, std::string_view what, int rc, std::string_view consequence);

}  // namespace suite
