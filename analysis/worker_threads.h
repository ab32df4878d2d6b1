// Work shared among threads that are started for it and joined when it is
// done: no thread is left waiting, spinning or asleep, between one piece of
// work and the next, and work too small to pay for a thread runs on the
// calling thread alone.
#pragma once

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace suite {

// The threads for `work` units when `per_thread` units keep a thread busy
// long enough to pay for starting it: `requested` when above 0 (a caller
// that asks for a number gets it), else as many as the work pays for, at
// least 1 and at most OpenMP's default (OMP_NUM_THREADS, or the processors
// the process may run on).
int threads_for(int requested, double work, double per_thread);

// Hands out the numbers 0 .. n-1, each once, in order, to whichever thread
// asks next.
class task_counter {
public:
    explicit task_counter(int n) : n_(n) {}
    bool take(int& task) {
        task = next_.fetch_add(1, std::memory_order_relaxed);
        return task < n_;
    }

private:
    std::atomic<int> next_{0};
    const int n_;
};

// Calls work(w) for w = 0 .. nthreads-1, each on a thread of its own (w = 0
// on the calling thread), and returns when all have returned.  A worker
// whose thread cannot be started runs on the calling thread after worker 0,
// so every w runs once whatever the system allows.  The first exception a
// worker throws is thrown again when all have ended.
template <class Work>
void run_workers(int nthreads, Work&& work) {
    if (nthreads <= 1) {
        work(0);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(nthreads));
    auto guarded = [&](int w) {
        try {
            work(w);
        } catch (...) {
            errors[static_cast<std::size_t>(w)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(nthreads) - 1);
    int started = 1;
    try {
        for (; started < nthreads; ++started) threads.emplace_back(guarded, started);
    } catch (const std::system_error&) {
        // Fewer threads than asked: the rest run below.
    }
    guarded(0);
    for (int w = started; w < nthreads; ++w) guarded(w);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors) {
        if (e) std::rethrow_exception(e);
    }
}

}  // namespace suite
