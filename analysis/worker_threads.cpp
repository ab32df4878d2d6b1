/*
 * Chooses a job's thread count from the caller's request, the size of the work and OpenMP's limit.
 */
#include "analysis/worker_threads.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace suite {

int threads_for(int requested, double work, double per_thread) {
    if (requested > 0) return requested;
    if (!(work >= 2.0 * per_thread)) return 1;
    const int limit = std::max(1, omp_get_max_threads());
    // E.g. work 10 and per_thread 3 give floor(3.33) = 3 threads, or the limit if that is lower.
    return static_cast<int>(std::min(static_cast<double>(limit), std::floor(work / per_thread)));
}

}  // namespace suite
