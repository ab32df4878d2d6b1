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

// How an extension joins the name a user gave.  The file part of a name is
// what follows its last separator (file_part_start).
enum class extension_rule {
    none,                  // the name as given
    appended,              // the extension after the name
    if_no_dot,             // appended when the file part has no dot
    unless_ending,         // appended unless the name ends with it
    replaces_last_dot,     // the file part from its last dot on becomes the
                           // extension (appended when it has no dot)
    replaces_after_first,  // so, when the file part has a dot after its first
                           // character; else appended
    replaces_first_dot,    // the file part from its first dot after its first
                           // character on becomes the extension
    input_file_stem,       // the file part cut to its stem, then the
                           // extension: the stem ends before the file part's
                           // first dot (with none, or one only in its first
                           // place, at its first double blank), or before
                           // the extension's first part (".PARTIALS" of
                           // ".PARTIALS.dat") where the file part holds it
};

// Which check a name failed.
enum class name_check {
    fits,           // the name can be used
    no_name,        // nothing but blanks
    folder,         // its file part, or the one the rule made, is nothing,
                    // "." or "..": a folder
    name_too_long,  // the name itself has more than 256 characters
    full_too_long,  // the full name has more than 256 characters
};

// A file's name, extension included, and the full name it is opened by.
// Nothing is ever cut from either: a name that names a folder or whose full
// name has more than 256 characters does not fit, and `fault` says why,
// naming the limit.
struct file_name {
    std::string name;
    std::string full;
    std::string fault;  // empty when the name can be used
    name_check check = name_check::fits;
    bool fits() const { return check == name_check::fits; }
    bool names_folder() const { return check == name_check::folder; }
};

// Where the input folder goes.
enum class folder_rule {
    unless_separator,  // before a name that holds no separator (with an
                       // input folder and a separator configured)
    always,            // before every name: the files a configuration tool
                       // keeps in the input folder
};

// Where the file part of `name` begins: just after its last separator, or
// its last "/", which names a folder whatever separator is configured (0
// when it has neither).  Dots that mark a stem or an extension are looked
// for from here, so a dot in a folder name is not one.
std::size_t file_part_start(const run_context& ctx, std::string_view name);

// Every full name of the suite is formed here: `given` with `ext` joined by
// `rule`, put after the input folder by `folder`.
file_name full_filename(const run_context& ctx, std::string_view given, std::string_view ext = {},
                        extension_rule rule = extension_rule::none,
                        folder_rule folder = folder_rule::unless_separator);

// The full name of `name`, for the programs that run without an editor: a
// name that does not fit stops the program with its fault.
std::string get_full_filename(const run_context& ctx, std::string_view name);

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
