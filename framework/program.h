// The main of a console program: one context, the start-up, the program's
// own routine, and orderly stops turned into an exit status.
#pragma once

#include <functional>

#include "framework/context.h"

namespace suite {

// Runs `body` after the start-up; returns the process exit status: 0 for a
// normal end, the stop's status for an orderly stop.  A run whose standard
// output could not all be written says so on standard error and ends with
// the error status, unless it failed with a status of its own.
int run_program(int argc, char** argv, const std::function<void(run_context&)>& body);

// The same without the start-up (programs that take no command line).
int run_plain_program(int argc, char** argv, const std::function<void(run_context&)>& body);

}  // namespace suite
