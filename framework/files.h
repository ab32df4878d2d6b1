// Text files: line readers and the safe writer of users' files.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/free_format.h"

namespace suite {

// Reads a text file one line at a time.  Lines come without their line end
// (a Windows carriage return is dropped too).
class text_file_reader {
public:
    text_file_reader() = default;
    explicit text_file_reader(const std::string& path) { open(path); }
    bool open(const std::string& path);
    bool is_open() const { return in_.is_open(); }
    std::optional<std::string> next_line();
    void rewind();
    void close() { in_.close(); }

private:
    std::ifstream in_;
};

// Writes a file beside its target under a temporary name and renames it over
// the target only when everything was written, so a failed or interrupted
// write leaves the old file as it was.
class safe_file_writer {
public:
    explicit safe_file_writer(std::string target);
    ~safe_file_writer();
    safe_file_writer(const safe_file_writer&) = delete;
    safe_file_writer& operator=(const safe_file_writer&) = delete;

    // False when the temporary file could not be created.
    bool is_open() const { return ok_open_; }
    std::ostream& stream() { return out_; }
    // Flushes, syncs and renames over the target; false (and the target
    // untouched) when any step failed.
    bool commit();
    // The two steps of commit: finish() flushes, syncs and closes the
    // temporary file; publish() then renames it over the target.
    bool finish();
    bool publish();
    // Drops the temporary file; the target stays as it was.
    void abandon();

    const std::string& target() const { return target_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::ofstream out_;
    bool ok_open_ = false;
    bool finished_ = false;
    bool done_ = false;
};

// Puts several files in place as one: each is finished first and none
// replaces its target unless all were written; should a rename fail after
// others succeeded, the targets already replaced get their old files back.
// False when nothing was changed on disk.
bool commit_together(const std::vector<safe_file_writer*>& files);

bool file_exists(const std::string& path);

// Reads one free-format record from the file, going on to its next lines
// when the record is short.  False at the end of the file or on an item that
// does not read.
template <class... T>
bool read_free_record(text_file_reader& in, T&... targets) {
    auto line = in.next_line();
    if (!line) return false;
    free_reader r(*line, [&in] { return in.next_line(); });
    return r(targets...);
}

}  // namespace suite
