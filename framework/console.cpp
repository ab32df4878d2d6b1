#include "framework/console.h"

#include <cerrno>
#include <iostream>
#include <unistd.h>

#include "framework/stop.h"

namespace suite {

namespace {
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
        if (n < 0 && errno == EINTR) continue;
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

}  // namespace suite
