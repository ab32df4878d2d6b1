// Running the suite's programs as a user does: in a folder of their own,
// with a command line and answers piped on standard input.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace suite::testing {

struct run_result {
    int status = -1;     // exit status (128 + signal when killed)
    std::string output;  // standard output and standard error, interleaved (or standard error alone)
};

// What a program inherits besides its folder, when a test sets it: the
// file-creation mask it starts with, variables ("NAME=value") put into the
// environment it gets from the test, a file its standard output goes to
// (made anew, or a device such as /dev/full) instead of being collected with
// its standard error, and signals it starts with ignored, as a launcher or
// daemon that ignored them before starting it leaves them.  A run still
// going after `seconds` is killed (its status is then 128 + SIGKILL).
struct run_settings {
    std::optional<mode_t> umask;
    std::vector<std::string> environment;
    std::optional<std::filesystem::path> standard_output;
    std::optional<int> seconds = std::nullopt;
    std::vector<int> ignored_signals;
};

// Settings that start a program with SIGCHLD ignored.
run_settings child_signal_ignored();

// Settings that preload the test library `library` (a file name in the test
// folder) into the program, before the sanitizer build's runtime, which is
// told not to mind.
run_settings preloading(const std::string& library);

// Settings that make the renames fail whose names hold one of the texts
// `renames`, and the removals whose names hold one of the texts `unlinks`
// (texts separated by colons), with an input/output error as a failing disk
// gives: the preloaded library refuse_rename.
run_settings refusing_renames(const std::string& renames, const std::string& unlinks = "");

// Starts `program` (a path) in folder `cwd` with `args`, feeds `input` on its
// standard input and collects what it prints.  The program starts with every
// signal at its default disposition, as from a shell that sets no trap.
run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input, const std::filesystem::path& cwd,
                       const run_settings& settings = {});

// The same under a file-size limit of `bytes`, as `ulimit -f` sets it.
run_result run_program_limited(std::size_t bytes, const std::string& program, const std::vector<std::string>& args,
                               const std::string& input, const std::filesystem::path& cwd,
                               const run_settings& settings = {});

// The same with standard input kept open after `input` until the output
// holds `cue`; then the program gets `signal` (a run that shows no cue within
// a minute is killed).  `names_at_cue`, when given, gets the names in `cwd` at
// that moment.
run_result run_program_stopped(const std::string& program, const std::vector<std::string>& args,
                               const std::string& input, const std::filesystem::path& cwd, const std::string& cue,
                               int signal, std::vector<std::string>* names_at_cue = nullptr);

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// Every file of a folder and of the folders in it with its contents, by its
// name within the folder ("b/box.ato"); a folder by its name and a final
// separator, with no contents.  A symbolic link that leads nowhere is left
// out.
std::map<std::string, std::string> folder_files(const std::filesystem::path& folder);

// The name in `files` (as folder_files gives them) under which the old file
// `name` is kept while a set of files goes in place ("name.oldXXXXXX");
// empty when there is none.
std::string kept_name(const std::map<std::string, std::string>& files, const std::string& name);

// The two ways in which putting a set of files in place can fail to be
// undone: the rename of `failing` fails after `first` went in place, and then
// the old `first` cannot be put back, or the new `first` (which replaced no
// file) cannot be removed.  Each gives the renames and removals to refuse
// (refusing_renames) and what the message says is left on disk.
struct undo_failure {
    std::string what;
    bool old_file;        // `first` replaced an old file
    std::string renames;  // the renames refused
    std::string unlinks;  // the removals refused
    std::string first;
    // What is left, for the set in `folder` (with its separator), the old
    // file kept as `kept` (a name in that folder).
    std::string left(const std::string& folder, const std::string& kept) const;
    // The files then on disk (as folder_files gives them): those `before`,
    // with `first` holding `first_text`, and an old `first` kept as `kept`.
    std::map<std::string, std::string> files_left(const std::map<std::string, std::string>& before,
                                                  const std::string& first_text, const std::string& kept) const;
};
std::vector<undo_failure> undo_failures(const std::string& first, const std::string& failing);

// Path of a suite program or of a test driver.
std::string program_path(const std::string& name);
std::string driver_path(const std::string& name);

// A fresh temporary folder, removed when the object goes.
class temp_folder {
public:
    temp_folder();
    ~temp_folder();
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The folder as the programs want it: with its final separator.
    std::string with_separator() const { return path_.string() + "/"; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& p, const std::string& text);
std::string read_file(const std::filesystem::path& p);
std::vector<std::string> lines_of(const std::string& text);

// A hostcmds.txt with the usual keys for a Unix machine.
std::string unix_hostcmds();

}  // namespace suite::testing
