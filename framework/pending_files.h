// The temporary files a program has beside users' files, and the signals
// that end a program: a stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL)
// removes the temporary files still pending before it ends the program, and
// a write past the file-size limit fails instead of ending it.
#pragma once

#include <csignal>
#include <string>

namespace suite {

// The program's start-up: SIGXFSZ is ignored, so that a write past the
// file-size limit fails with "File too large" and the writer's own failure
// path runs; SIGCHLD gets its default action even when the program was
// started with it ignored (as a launcher or daemon may leave it), since the
// system then reaps every child unseen and no wait learns how a child or a
// command ended; the stop signals remove the pending temporary files and
// then end the program as they would have, with the same exit status and
// core dump.  A stop signal ignored when the program started stays ignored,
// and one already handled (a profiler's SIGPROF) stays handled.  A forked
// child keeps the handler but removes nothing; a command the program runs
// gets the signals' default actions back.
void set_up_stop_signals();

// While one lives, the stop signals wait: what is done meanwhile (a
// temporary file made and listed, the renames that put a set of files in
// place) is never cut in two by them.  Holds nest.
class signals_held {
public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
};

// Lists a temporary file to be removed should a stop signal end the program,
// and takes it off the list again.  Called under signals_held.
void add_pending_file(const std::string& path);
void drop_pending_file(const std::string& path);

// While one lives, SIGXFSZ has the disposition the program started with, for
// a command the program runs (which inherits an ignored signal).
class file_size_signal_as_started {
public:
    file_size_signal_as_started();
    ~file_size_signal_as_started();
    file_size_signal_as_started(const file_size_signal_as_started&) = delete;
    file_size_signal_as_started& operator=(const file_size_signal_as_started&) = delete;

private:
    struct sigaction kept_ {};
};

}  // namespace suite
