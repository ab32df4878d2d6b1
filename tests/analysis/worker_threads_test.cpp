// The threads of the pair loops: every worker runs once, each task is taken
// once, a worker's exception reaches the caller, small work stays on one
// thread, OpenMP's thread count bounds the rest, and no thread is left
// behind (waiting, spinning) once the work is done.
#include <gtest/gtest.h>
#include <omp.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "analysis/orientational_sums.h"
#include "analysis/pair_histogram.h"
#include "analysis/worker_threads.h"

namespace suite {
namespace {

int live_threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The live threads once they are down to `want`, or after 5 s.  A joined
// thread has ended, but on a busy machine the system may list it a moment
// longer; a worker left waiting (as OpenMP's are) stays listed for good.
int threads_settled_at(int want) {
    int n = live_threads();
    for (int waited = 0; n != want && waited < 5000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = live_threads();
    }
    return n;
}

TEST(WorkerThreads, EveryWorkerRunsOnceOnAThreadOfItsOwnAndEachTaskIsTakenOnce) {
    const int before = live_threads();
    std::mutex lock;
    std::vector<std::thread::id> ids(5);
    std::vector<int> runs(5, 0), taken(1000, 0);
    task_counter tasks(1000);
    run_workers(5, [&](int w) {
        std::vector<int> mine;
        for (int t; tasks.take(t);) mine.push_back(t);
        const std::lock_guard<std::mutex> hold(lock);
        ids[static_cast<std::size_t>(w)] = std::this_thread::get_id();
        ++runs[static_cast<std::size_t>(w)];
        for (const int t : mine) ++taken[static_cast<std::size_t>(t)];
    });
    EXPECT_EQ(runs, std::vector<int>(5, 1));
    EXPECT_EQ(taken, std::vector<int>(1000, 1));
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    for (std::size_t a = 0; a < ids.size(); ++a) {
        for (std::size_t b = a + 1; b < ids.size(); ++b) EXPECT_NE(ids[a], ids[b]) << a << ' ' << b;
    }
    EXPECT_EQ(threads_settled_at(before), before);

    // A worker that throws: the others finish, then the caller sees it.
    std::vector<int> finished(4, 0);
    EXPECT_THROW(run_workers(4,
                             [&](int w) {
                                 if (w == 2) throw std::runtime_error("worker 2");
                                 finished[static_cast<std::size_t>(w)] = 1;
                             }),
                 std::runtime_error);
    EXPECT_EQ(finished, (std::vector<int>{1, 1, 0, 1}));
}

TEST(WorkerThreads, SmallWorkStaysOnOneThreadAndOpenMPsCountBoundsTheRest) {
    struct count_case {
        int omp, requested;
        double work;
        int want;
    };
    // 1e6 units keep a thread busy.
    const std::vector<count_case> cases = {
        {3, 0, 1.0e12, 3}, {12, 0, 1.0e12, 12}, {8, 0, 1.9e6, 1}, {8, 0, 2.5e6, 2},
        {8, 0, 0.0, 1},    {1, 0, 1.0e12, 1},   {8, 5, 1.0, 5},
    };
    for (const count_case& c : cases) {
        omp_set_num_threads(c.omp);
        EXPECT_EQ(threads_for(c.requested, c.work, 1.0e6), c.want) << c.omp << ' ' << c.requested << ' ' << c.work;
    }
}

TEST(WorkerThreads, NoThreadOutlivesThePairHistogramOrThePairSums) {
    const int before = live_threads();
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> pos(0.0f, 1.0f);
    std::vector<float> x(600), y(600), z(600);
    std::vector<int> type(600, 0), molecule(600);
    std::vector<oriented_molecule> mols(200);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = pos(gen);
        y[i] = pos(gen);
        z[i] = pos(gen);
        molecule[i] = static_cast<int>(i);
        mols[i / 3] = {1, x[i], y[i], z[i], {0.5f, 0.1f, 0.2f}};
    }
    for (const int threads : {0, 4}) {
        pair_histogram(pair_atoms{x, y, z, type, molecule, 1}, 50, 0.01f, threads);
        EXPECT_EQ(threads_settled_at(before), before) << "after the histogram on " << threads << " threads";
    }
    auto table = std::make_unique<lgamma_table>();
    int nfact = ylmfit_factorials;
    fctrln(*table, nfact);
    lmn list;
    list.add(0, 0, 0, 0, 0);
    const cg_cache cg = build_cg_cache(*table, list);
    pair_sum_settings set;
    set.nr = 10;
    set.delta = 0.02f;
    for (const int threads : {0, 4}) {
        set.threads = threads;
        orientational_pair_sums(*table, list, cg, mols, set);
        EXPECT_EQ(threads_settled_at(before), before) << "after the pair sums on " << threads << " threads";
    }
}

}  // namespace
}  // namespace suite
