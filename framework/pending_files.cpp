#include "framework/pending_files.h"

#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace suite {

namespace {

// The signals that end a program unless it catches them, as the sort
// utility catches them to remove its temporary files (less SIGXFSZ, which the
// program ignores), and the two user signals.
constexpr int stop_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGALRM,
                                SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};

sigset_t stop_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : stop_signals) sigaddset(&set, s);
    return set;
}

// The pending temporary files.  A thread changes the list only with the stop
// signals blocked and the lock taken, so the handler, which takes the lock
// too, never sees it half changed: on the thread that changes it the signals
// wait, and on any other the handler waits for the change to end.  (A
// signal the hold let through would find its own thread holding the lock and
// wait for ever: the hold blocks every signal the handler takes.)  The list
// is made once and never freed, so that a signal during the program's exit
// still finds it.
std::atomic_flag list_lock = ATOMIC_FLAG_INIT;
std::vector<std::string>* pending = nullptr;

// The process that set the handler up.  A child forked from it (the one that
// finishes a PostScript picture) shares its handler but not its files: its
// own signal only ends it, and the files stay for the parent to put in place
// or remove.
pid_t owner = 0;

bool set_up = false;
struct sigaction file_size_at_start {};

thread_local int hold_depth = 0;
thread_local sigset_t mask_before_hold;

void take_lock() {
    while (list_lock.test_and_set(std::memory_order_acquire)) {
    }
}

// Removes the pending files and ends the program by `sig` with its default
// action, so that the exit status, and the core dump of SIGQUIT or SIGXCPU,
// are what they would have been without the handler.
extern "C" void remove_pending_and_end(int sig) {
    if (::getpid() == owner) {
        take_lock();
        if (pending) {
            for (const std::string& p : *pending) ::unlink(p.c_str());
        }
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(sig, &default_action, nullptr);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
    ::raise(sig);
}

}  // namespace

void set_up_stop_signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &file_size_at_start);
    set_up = true;

    struct sigaction child_default {};
    child_default.sa_handler = SIG_DFL;
    sigemptyset(&child_default.sa_mask);
    ::sigaction(SIGCHLD, &child_default, nullptr);

    owner = ::getpid();
    struct sigaction handler {};
    handler.sa_handler = remove_pending_and_end;
    handler.sa_mask = stop_signal_set();
    // Only a signal at its default action is taken: one ignored stays
    // ignored (nohup), and one a runtime handles from before the program's
    // start (a profiler's SIGPROF) stays with it.
    for (const int s : stop_signals) {
        struct sigaction before {};
        ::sigaction(s, nullptr, &before);
        if (before.sa_handler == SIG_DFL) ::sigaction(s, &handler, nullptr);
    }
}

signals_held::signals_held() {
    if (hold_depth++ > 0) return;
    const sigset_t set = stop_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, &mask_before_hold);
    take_lock();
}

signals_held::~signals_held() {
    if (--hold_depth > 0) return;
    list_lock.clear(std::memory_order_release);
    ::pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

void add_pending_file(const std::string& path) {
    if (!pending) pending = new std::vector<std::string>;
    pending->push_back(path);
}

void drop_pending_file(const std::string& path) {
    if (!pending) return;
    const auto at = std::find(pending->begin(), pending->end(), path);
    if (at != pending->end()) pending->erase(at);
}

file_size_signal_as_started::file_size_signal_as_started() {
    if (set_up) ::sigaction(SIGXFSZ, &file_size_at_start, &kept_);
}

file_size_signal_as_started::~file_size_signal_as_started() {
    if (set_up) ::sigaction(SIGXFSZ, &kept_, nullptr);
}

}  // namespace suite
