/*
 * Reads console input one line at a time and checks that standard output was fully written.
 * fd_line_source takes one byte per read, so nothing past the returned line is consumed, while
 * string_line_source splits a held string. console flushes its output before each read and stops
 * the program when an answer is required but input has ended. standard_output_watch gives
 * std::cout a buffer that records the first failed write's error number. finish() restores the
 * original buffer, flushes stdio, closes a duplicate descriptor and reports any failure on
 * standard error; a file-level pointer and an on_exit hook run it when the program ends by exit().
 */
#include "framework/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <unistd.h>

#include "framework/files.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {
// Only one trailing carriage return is removed, so lines ending in CR LF come back the same as
// lines ending in LF.
void drop_carriage_return(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}
}  // namespace

std::optional<std::string> fd_line_source::next_line() {
    if (at_end_) return std::nullopt;
    std::string line;
    bool got_any = false;
    for (;;) {
        char c;
        const ssize_t n = ::read(fd_, &c, 1);
        // A read interrupted by a signal is retried rather than taken as end of input.
        if (n < 0 && errno == EINTR) continue;
        // End of input, or an error, sets at_end_ so later calls return nothing without reading
        // again; a last line with no newline is still returned, e.g. "ab" then end gives "ab",
        // then nothing.
        if (n <= 0) {
            at_end_ = true;
            if (!got_any) return std::nullopt;
            break;
        }
        got_any = true;
        if (c == '\n') break;
        line += c;
    }
    drop_carriage_return(line);
    return line;
}

std::optional<std::string> string_line_source::next_line() {
    // Text "a\nb" gives "a", then "b", then nothing; text "a\n" gives only "a", since pos_ then
    // equals the size.
    if (pos_ >= text_.size()) return std::nullopt;
    const auto nl = text_.find('\n', pos_);
    std::string line;
    if (nl == std::string::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        line = text_.substr(pos_, nl - pos_);
        pos_ = nl + 1;
    }
    drop_carriage_return(line);
    return line;
}

console::console() : in_(std::make_unique<fd_line_source>(0)), out_(&std::cout) {}

console::console(std::unique_ptr<line_source> in, std::ostream& out)
    : in_(std::move(in)), out_(&out) {}

std::optional<std::string> console::read_line() {
    flush();
    return in_->next_line();
}

std::string console::answer() {
    auto line = read_line();
    if (!line) stop_program("End of input at the console - program stops.");
    return *line;
}

void console::print(std::string_view text) {
    *out_ << text;
    out_->flush();
}

void console::flush() { out_->flush(); }

// Passes everything on to the stream buffer it wraps, unbuffered as that one
// is, and keeps the error number of the first write that failed.
class standard_output_watch::keeping_buffer final : public std::streambuf {
public:
    explicit keeping_buffer(std::streambuf* inner) : inner_(inner) {}
    int error() const { return error_; }
    void keep(int error_number) {
        if (error_ == 0) error_ = error_number;
    }

protected:
    int_type overflow(int_type c) override {
        // An EOF argument is a flush request, passed on through sync.
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
        // Cleared so that an errno left over from an earlier call is not kept; a failure that sets
        // no errno keeps 0, which records nothing.
        errno = 0;
        const int_type put = inner_->sputc(traits_type::to_char_type(c));
        if (traits_type::eq_int_type(put, traits_type::eof())) keep(errno);
        return put;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        errno = 0;
        const std::streamsize put = inner_->sputn(s, n);
        if (put < n) keep(errno);
        return put;
    }
    int sync() override {
        errno = 0;
        const int r = inner_->pubsync();
        if (r != 0) keep(errno);
        return r;
    }

private:
    std::streambuf* inner_;
    int error_ = 0;
};

namespace {

// The watch that the exit hook finishes; its destructor clears it.
standard_output_watch* watching = nullptr;

// A program ended by exit() rather than by a return from its main.
void finish_at_exit(int status, void*) {
    if (!watching) return;
    const int finished = watching->finish(status);
    // A status that finish changed means output failed on a run that would have ended with 0, so
    // the process ends at once with the error status.
    if (finished != status) ::_exit(finished);
}

}  // namespace

standard_output_watch::standard_output_watch(std::string program)
    : program_(std::move(program)),
      buffer_(std::make_unique<keeping_buffer>(std::cout.rdbuf())),
      own_buffer_(std::cout.rdbuf()) {
    // Static, so the hook is registered only once however many watches are built.
    static const bool at_exit = ::on_exit(finish_at_exit, nullptr) == 0;
    (void)at_exit;
    std::cout.rdbuf(buffer_.get());
    watching = this;
}

standard_output_watch::~standard_output_watch() {
    // Gives std::cout its own buffer back before buffer_ is destroyed, unless finish already did.
    if (!finished_) std::cout.rdbuf(own_buffer_);
    if (watching == this) watching = nullptr;
}

int standard_output_watch::finish(int status) {
    // A second call changes nothing, so the exit hook does nothing after main has finished the
    // watch.
    if (finished_) return status;
    finished_ = true;
    std::cout.flush();
    bool failed = std::cout.bad();
    std::cout.rdbuf(own_buffer_);
    errno = 0;
    // Flushed after std::cout's buffer is given back, because the graphics library also writes
    // through stdout.
    if (std::fflush(stdout) != 0) buffer_->keep(errno);
    failed = failed || std::ferror(stdout) != 0 || buffer_->error() != 0;
    // Closing a duplicate reveals write errors reported only at close, while standard output
    // itself stays open; EINTR is not counted as a failure.
    const int second = ::dup(STDOUT_FILENO);
    if (second >= 0 && ::close(second) != 0 && errno != EINTR) {
        buffer_->keep(errno);
        failed = true;
    }
    if (!failed) return status;
    static const record_layout with_reason{"(a,'Standard output could not be written: ',a)"};
    static const record_layout without_reason{"(a,'Standard output could not be written')"};
    const std::string who = program_.empty() ? std::string() : program_ + "> ";
    if (buffer_->error() != 0) {
        std::cerr << with_reason(who, system_error_text(buffer_->error()));
    } else {
        std::cerr << without_reason(who);
    }
    std::cerr.flush();
    return status != 0 ? status : error_status;
}

}  // namespace suite
