// Orderly stops.
//
// A routine that must end the program throws program_stop; only a program's
// main catches it, prints the message and returns the status.  Library code
// never calls exit, so tests can run many programs in one process.
#pragma once

#include <stdexcept>
#include <string>

namespace suite {

struct program_stop : std::runtime_error {
    int status;
    program_stop(int status_, std::string message)
        : std::runtime_error(std::move(message)), status(status_) {}
};

// Exit status of a stop caused by an error (missing file, unreadable input,
// end of input at a prompt).  A normal end returns 0.
inline constexpr int error_status = 1;

[[noreturn]] inline void stop_program(std::string message, int status = error_status) {
    throw program_stop(status, std::move(message));
}

}  // namespace suite
