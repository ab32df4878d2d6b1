// Text files: line readers and the safe writer of users' files.
#pragma once

#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/free_format.h"

namespace suite {

// Reads a text file one line at a time.  The file is read whole, in one
// block, when it is opened.  Lines come without their line end (a Windows
// carriage return is dropped too).
class text_file_reader {
public:
    text_file_reader() = default;
    explicit text_file_reader(const std::string& path) { open(path); }
    // False when the file cannot be opened or read, or is a folder; error()
    // then says why.
    bool open(const std::string& path);
    bool is_open() const { return open_; }
    std::optional<std::string> next_line();
    // The next line as a view into the text read, valid until the reader is
    // closed or opened again.
    std::optional<std::string_view> next_view();
    void rewind() { pos_ = 0; }
    // The number of lines of the file.
    std::size_t line_count() const;
    void close();
    // Why the last open failed, in the system's words ("No such file or
    // directory", "Is a directory", ...).
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<char[]> text_;  // the file as read (not zeroed before)
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    bool open_ = false;
    std::string error_;
};

// The system's words for an error number ("Permission denied", "No space
// left on device", "File name too long", ...).
std::string system_error_text(int error_number);

// Writes a file beside its target under a temporary name and renames it over
// the target only when everything was written, so a failed or interrupted
// write leaves the old file as it was.  A target that is a folder, a file
// that may not be written, or a name longer than a folder entry can hold is
// refused before the rename; error() says why a write failed.  A replaced
// file keeps its permissions; a new file, and one that replaces a symbolic
// link (rather than what the link points to), gets those of any file newly
// created under the user's file-creation mask.
class safe_file_writer {
public:
    // How the temporary file is named: after its target (the target's name,
    // cut to fit a folder entry, then ".tmpXXXXXX"), or short (".tmpXXXXXX"
    // alone in the target's folder), for a library that cannot take a name
    // as long as the target's and 14 characters more.
    enum class temp_name { after_target, short_in_folder };

    // The temporary name ends with `temp_ending` when one is given (for a
    // library that writes the file itself and adds its type's extension to
    // a name without it).
    explicit safe_file_writer(std::string target, std::string_view temp_ending = {},
                              temp_name naming = temp_name::after_target);
    ~safe_file_writer();
    safe_file_writer(const safe_file_writer&) = delete;
    safe_file_writer& operator=(const safe_file_writer&) = delete;

    // False when the temporary file could not be created.
    bool is_open() const { return fd_ >= 0 || prepared_; }
    std::ostream& stream() { return out_; }
    // Flushes, syncs and renames over the target; false (and the target
    // untouched) when any step failed.
    bool commit();
    // The first half of commit: everything written, synced and closed, so
    // that only the rename is left.  False (and the temporary file dropped)
    // when any step failed.
    bool prepare();
    // The second half: renames the prepared file over its target.
    bool publish();
    // Drops the temporary file; the target stays as it was.
    void abandon();

    const std::string& target() const { return target_; }
    // The temporary file, for a library that writes it by name.
    const std::string& temp() const { return temp_; }
    // Why the write failed, in the system's words.
    const std::string& error() const { return error_; }
    // For the file whose failure stopped a set (commit_together): what of the
    // files already put in place could not be undone, one text each, naming
    // the file, the system's reason and where an old file is kept.  Empty
    // when every target of the set is as it was.
    const std::vector<std::string>& not_put_back() const { return not_put_back_; }

private:
    class fd_buffer;
    // Keeps the reason of the first failure.
    void failed(int error_number);
    friend bool commit_together(const std::vector<safe_file_writer*>& files, const safe_file_writer** failed);

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::unique_ptr<fd_buffer> buffer_;
    std::ostream out_;
    bool prepared_ = false;
    bool done_ = false;
    std::string error_;
    std::vector<std::string> not_put_back_;
};

// The files of one run that replace their targets together ("prepare all,
// then commit"): each is written beside its target; commit() writes, syncs
// and closes every one of them, and only when all succeeded renames them
// over their targets.  A file that cannot be written therefore leaves every
// target of the set as it was.  Files not committed are dropped when the set
// goes.
class file_set {
public:
    // A new file of the set (check is_open() on it).
    safe_file_writer& add(std::string target);
    bool empty() const { return files_.empty(); }
    // Prepares, then renames every file over its target, as commit_together
    // does, with `last` (when given) as one more file of the set.  False when
    // a file could not be prepared or renamed (`failed` points to it, error()
    // says why); the targets are then left as they were, unless its
    // not_put_back() says otherwise.
    bool commit(const safe_file_writer*& failed, safe_file_writer* last = nullptr);
    // Drops every temporary file; no target changes.
    void abandon();

private:
    std::vector<std::unique_ptr<safe_file_writer>> files_;
};

// Puts several files in place as one: each is prepared first and none
// replaces its target unless all were written; should a rename fail after
// others succeeded, the targets already replaced get their old files back.
// False when the set was not put in place; `failed`, when given, then points
// to the file that could not be written or renamed, and nothing was changed
// on disk unless its not_put_back() says otherwise.
bool commit_together(const std::vector<safe_file_writer*>& files, const safe_file_writer** failed = nullptr);

// What a set that could not be put in place left on disk, told after the
// failure of `failed`: `as_it_was` when every target is as it was, else what
// could not be undone (its not_put_back(), joined by "; ").
std::string left_on_disk(const safe_file_writer& failed, std::string_view as_it_was);

// Writes `text` as the whole file `path` through the safe writer (created or
// replaced only once it is complete); false when it could not be written,
// with the reason in `why` when given.
bool write_whole_file(const std::string& path, std::string_view text, std::string* why = nullptr);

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
