// The state of one program run: console, host commands, folders, the shared
// line and its words, and the parameter table.  A program's main creates one
// and passes it by reference; tests create as many as they like.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "config/configuration.h"
#include "framework/class_hooks.h"
#include "framework/console.h"
#include "framework/files.h"
#include "framework/hostcmds.h"
#include "framework/potential_set.h"
#include "framework/symbols.h"
#include "framework/words.h"

namespace suite {

// Input folder and home folder (block dir_c); both end with the separator.
struct dir_c {
    std::string input;
    std::string home;
};

// The shared line buffer (block commands_c) and its words (block commands_i).
struct commands_c {
    std::string scratch;  // 60-character scratch text
    std::string line;     // at most 3020 characters
};

struct commands_i {
    word_table words;
};

// What a run was asked to do and could not, by the name of the file it
// concerns: files whose last save failed, plots whose last run failed.  A
// later success on the same name drops it; an editing run that ends with
// anything left names each and ends with an error status.
struct unfinished_work {
    std::vector<std::pair<std::string, std::string>> items;  // name, the line that says what failed

    void failed(const std::string& name, std::string line) {
        for (auto& item : items) {
            if (item.first == name) {
                item.second = std::move(line);
                return;
            }
        }
        items.emplace_back(name, std::move(line));
    }
    void done(const std::string& name) {
        std::erase_if(items, [&name](const auto& item) { return item.first == name; });
    }
};

struct run_context {
    explicit run_context(console& con_, std::vector<std::string> args_ = {})
        : con(con_), args(std::move(args_)) {}

    console& con;
    std::vector<std::string> args;  // program arguments 1, 2, ... (without the program name)

    hostcmds_c hostc;
    hostcmds_i hosti;
    hostcmds_r hostr;
    dir_c dirs;
    commands_c cmdc;
    commands_i cmdi;
    parameter_table symbols;
    // The configuration loaded through the parameter fnameato, with the
    // summary the reader returned (cfg.dist, cfg.idist).
    configuration cfg;
    // Full name of the .ato file the configuration was read from (empty while
    // none was read): a configuration is only ever written back there.
    std::string cfg_source;
    // Full name of the last .ato file that fnameato named and that could not
    // be loaded (empty once one loads).
    std::string cfg_failed;
    // Work of the classes that need more than the framework (cfgedit, korv).
    class_hooks hooks;
    iresetnumbers resetnumbers;
    pair_potential_set pcof;
    // Files of the run written beside their targets but not yet in place
    // (an analysis run's column files); the input file's close() puts them
    // in place together with the input file, or drops them all.
    file_set pending_files;
    unfinished_work unfinished;

    std::ostream& out() { return con.out(); }
    const std::string& separator() const { return hostc[host::termination]; }
    const std::string& line() const { return cmdc.line; }
    const word_table& words() const { return cmdi.words; }
    std::string_view word(int k) const { return cmdi.words.word(cmdc.line, k); }
    // Words i..j of the current line joined with single blanks.
    std::string joined(int i, int j) const { return concatenate(cmdi.words, cmdc.line, i, j); }

    // Replaces the shared line and splits it.
    void set_line(std::string text, int maxblank, int maxwords = word_table::capacity);
};

}  // namespace suite
