// The console: one writer and one reader of lines for the whole suite.
//
// The reader takes standard input one line at a time and never reads ahead of
// the line it returns, so a child process started by a program, or the
// graphics library asking for its device, finds the rest of the input intact.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "framework/free_format.h"

namespace suite {

// A source of text lines.  Lines come without their end-of-line characters.
class line_source {
public:
    virtual ~line_source() = default;
    virtual std::optional<std::string> next_line() = 0;
};

// Reads a file descriptor byte by byte, so nothing past the current line is
// taken from it.
class fd_line_source final : public line_source {
public:
    explicit fd_line_source(int fd) : fd_(fd) {}
    std::optional<std::string> next_line() override;

private:
    int fd_;
    bool at_end_ = false;
};

// Lines from a string, for tests.
class string_line_source final : public line_source {
public:
    explicit string_line_source(std::string text) : text_(std::move(text)) {}
    std::optional<std::string> next_line() override;

private:
    std::string text_;
    std::size_t pos_ = 0;
};

class console {
public:
    // The process's standard input and standard output.
    console();
    // Any source and sink (tests).
    console(std::unique_ptr<line_source> in, std::ostream& out);

    std::ostream& out() { return *out_; }

    // Next line, or nothing at end of input.  Output is flushed first so a
    // prompt is visible before the program waits.
    std::optional<std::string> read_line();

    // Next line where an answer is required: at end of input the program stops
    // in an orderly way with a message and an error status.
    std::string answer();

    // Writes text as it stands (no line end added) and flushes.
    void print(std::string_view text);

    // Flushes the output, e.g. before a child process writes to the same console.
    void flush();

private:
    std::unique_ptr<line_source> in_;
    std::ostream* out_;
};

// Watches the program's standard output for the whole run, as the standard
// command-line tools do at exit.  The suite writes it through std::cout,
// which goes through C stdio's stdout, where the graphics library writes
// too.  A write that fails marks both streams, and the suite's output stops
// there; the reason of the first failure is kept.  finish() then flushes what
// is left, looks at both streams and closes a second descriptor of standard
// output (a file system may report a failed write only when the file is
// closed), so that a failure at any moment of the run is seen.  One lives in
// the shared main; a program ended by std::exit (as a library may end it) is
// finished at its exit.
class standard_output_watch {
public:
    // `program`: the name to put before the message (the base name of the
    // program's file).
    explicit standard_output_watch(std::string program);
    ~standard_output_watch();
    standard_output_watch(const standard_output_watch&) = delete;
    standard_output_watch& operator=(const standard_output_watch&) = delete;

    // The exit status of a run that would end with `status`: when its output
    // could not all be written, a message on standard error names standard
    // output and the reason, and a run that would have ended 0 ends with the
    // error status; a run that failed keeps its own status.
    int finish(int status);

private:
    class keeping_buffer;
    std::string program_;
    std::unique_ptr<keeping_buffer> buffer_;
    std::streambuf* own_buffer_;  // std::cout's, given back at the finish
    bool finished_ = false;
};

// A free-format reader over the next answer: an answer short of items goes
// on to the answers after it, and the end of the input stops the program in
// the console's orderly way.
inline free_reader answer_record(console& con) {
    return free_reader(con.answer(), [&con] { return std::optional<std::string>(con.answer()); });
}

}  // namespace suite
