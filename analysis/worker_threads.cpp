#include "analysis/worker_threads.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace suite {

int thread_limit(int requested) { return requested > 0 ? requested : std::max(1, omp_get_max_threads()); }

int threads_for(int requested, double work, double per_thread) {
    if (requested > 0) return requested;
    const int limit = thread_limit(0);
    if (!(work >= 2.0 * per_thread)) return 1;
    return static_cast<int>(std::min(static_cast<double>(limit), std::floor(work / per_thread)));
}

}  // namespace suite
