// The molecule builder: a molecule-definition file (.mol) in, a one-molecule
// configuration file (.ato) of the same name out.
//
// molbuild reads the file (atoms of atom lines and of the map drawing), gives
// every bond its length, adds distance restraints for bond angles (1-3),
// dihedral angles (1-4) and extra pairs, builds a rotation group for every
// rot bond, asks at the console for every value the file lacks, assigns atom
// types and potentials, sizes the box from the number density, rewrites the
// definition file (and, for a map drawing, the numbered drawing .atm) with
// everything it now knows, and writes the configuration through moloutc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "framework/startup.h"

namespace suite {

struct run_context;

// The file name is word 2 of the context's command words; with fewer than two
// words the file picker offers the .mol files of the input folder.  Files are
// always taken from and written to the input folder.
//
// A caller that has a configuration open (molshake) leaves its full name in
// the parameter table's full configuration-file name when it calls: the
// builder then refuses to write its configuration over that file.  At a
// successful return that name holds the written .ato file's full name.
//
// Messages that end the run are printed and molbuild returns with nothing
// written; the configuration then holds whatever was built so far.  Returns
// true when the configuration file was written.
bool molbuild(run_context& ctx, configuration& cfg);

// The rotation group search over true bonds: the atoms reachable from
// `start` without passing `stop` (both excluded), in breadth-first order.
// `ntrue[i]` is how many of atom i's partners are true bonds.  Collecting a
// 201st atom prints a message on `out`, sets `overflow` and stops.
std::vector<int> get_rotgrp(const std::vector<std::vector<int>>& partners, const std::vector<int>& ntrue,
                            int start, int stop, bool& overflow, std::ostream& out);

// Whether two paths name one file (also when neither exists yet).
bool same_file(const std::string& a, const std::string& b);

// The name of the file a tool works on: word 2 of the command words, or
// (with fewer words) the file picker's answer for extension `ext`, whole.
// Empty when no name was given.
std::string file_name_word(run_context& ctx, std::string_view ext);

// The file a name given to a tool names: the name cut before the first dot
// of its file part (a dot that begins the file part does not cut), with the
// tool's extension `ext`; `folder` as for full_filename (always, for the
// files a tool keeps in the input folder).
file_name tool_file(const run_context& ctx, std::string_view given, std::string_view ext,
                    folder_rule folder = folder_rule::unless_separator);

// Such a file's name without its extension `ext`: the stem the tool names
// its other files and its molecule type by.
std::string stem_of(const file_name& f, std::string_view ext);

// A file a tool keeps in the input folder, as tool_file names it there
// (folder_rule::always), with its stem.  `elsewhere` when the stem is no file
// of the input folder itself (it holds a separator or "..": the file would
// lie in another folder); a name that names a folder or does not fit is
// left to `file`.
struct tool_file_name {
    file_name file;
    std::string stem;
    bool elsewhere = false;
};
tool_file_name tool_file_in_folder(const run_context& ctx, std::string_view given, std::string_view ext);

// The message of a name given to a tool whose file does not fit:
// "<program>> File name <given>: <fault>".
std::string unfit_name_message(std::string_view program, std::string_view given, std::string_view fault);

// Stops the run with that message when `f`, the file of name `given`, does
// not fit.
void stop_unless_fits(const file_name& f, std::string_view program, std::string_view given);

}  // namespace suite
