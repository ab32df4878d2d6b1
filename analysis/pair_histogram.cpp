// Compiled without floating-point contraction (no fused multiply-add), so the
// squared distance is rounded after every operation exactly as the plain loop
// rounds it, whatever instruction set a clone of the fast loop targets.
#include "analysis/pair_histogram.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "analysis/worker_threads.h"

namespace suite {

namespace {

// Pairs that fall in no bin (beyond the last, or within one molecule) are
// counted in spare slots after each type pair's bins.  They are spread over
// several slots so that successive increments do not wait on one another.
constexpr int spare_slots = 16;
// Distances are computed for this many partners at a time, then counted.
constexpr int chunk = 256;
// Rows that share each run of partners.
constexpr int rows_per_block = 16;
// Pairs that pay for a thread of their own.  Measured with partials_bench
// (best of 50 runs, 8 cores shared with other work): one thread counts
// about 5.7e8 pairs a second; 648 atoms (2.1e5 pairs, 0.4 ms) ran no faster
// on 2 or 4 threads and 2.6 to 8 times slower on 8; 1500 atoms (1.1e6
// pairs, 2 ms) from 0.9 to 1.5 times as fast on 2 or 4, slower on 8; 3000
// atoms (4.5e6 pairs, 8 ms) 1.8 to 2.7 times faster on 2 to 8.  Starting
// and joining a thread takes 35 us when a core is free, up to a scheduler
// tick (4 ms) on a busy machine.
constexpr double pairs_per_thread = 1.0e6;

void validate(const pair_atoms& a, int nz, float dr) {
    const std::size_t n = a.x.size();
    if (a.y.size() != n || a.z.size() != n || a.type.size() != n || a.molecule.size() != n)
        throw std::invalid_argument("pair histogram: position, type and molecule arrays differ in length");
    if (n > static_cast<std::size_t>(pair_histogram_max_atoms))
        throw std::invalid_argument("pair histogram: more than " +
                                    std::to_string(pair_histogram_max_atoms) + " atoms");
    if (nz < 1 || !(dr > 0.0f) || !std::isfinite(dr))
        throw std::invalid_argument("pair histogram: needs at least one bin of positive width");
    if (a.ntypes < 0 ||
        static_cast<long long>(type_pair_count(a.ntypes)) * (nz + spare_slots) >= INT_MAX)
        throw std::invalid_argument("pair histogram: too many type pairs and bins");
    for (std::size_t i = 0; i < n; ++i) {
        if (a.type[i] < 0 || a.type[i] >= a.ntypes)
            throw std::invalid_argument("pair histogram: atom " + std::to_string(i + 1) +
                                        " has a type out of range");
        if (!std::isfinite(a.x[i]) || !std::isfinite(a.y[i]) || !std::isfinite(a.z[i]))
            throw std::invalid_argument("pair histogram: atom " + std::to_string(i + 1) +
                                        " has a position that is not finite");
    }
}

// The atoms sorted by type, as structure of arrays: the partners of one atom
// of one type are then a contiguous run with a single histogram offset.
struct sorted_atoms {
    std::vector<float> x, y, z;
    std::vector<int> molecule;
    std::vector<int> type;
    std::vector<int> start;  // atoms of type t: start[t] .. start[t+1]-1
};

sorted_atoms sort_by_type(const pair_atoms& a) {
    const std::size_t n = a.x.size();
    sorted_atoms s;
    s.start.assign(static_cast<std::size_t>(a.ntypes) + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++s.start[static_cast<std::size_t>(a.type[i]) + 1];
    for (int t = 0; t < a.ntypes; ++t) s.start[static_cast<std::size_t>(t) + 1] += s.start[static_cast<std::size_t>(t)];
    std::vector<int> next(s.start.begin(), s.start.end() - 1);
    s.x.resize(n);
    s.y.resize(n);
    s.z.resize(n);
    s.molecule.resize(n);
    s.type.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(next[static_cast<std::size_t>(a.type[i])]++);
        s.x[k] = a.x[i];
        s.y[k] = a.y[i];
        s.z[k] = a.z[i];
        s.molecule[k] = a.molecule[i];
        s.type[k] = a.type[i];
    }
    return s;
}

// Counts the pairs of one atom (position xi, yi, zi, molecule mi) with the n
// atoms at x, y, z, mol into hist[base + bin].  The distance is formed as the
// plain loop forms it; only the nearest integer of the minimum image is taken
// with ties to even rather than away from zero (it vectorises): a difference
// exactly halfway between two integers then leaves +0.5 instead of -0.5 or
// the reverse, the same square.
[[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
void count_partners(float xi, float yi, float zi, int mi, const float* x, const float* y,
                    const float* z, const int* mol, int n, int base, int nz, float dr,
                    std::uint32_t* hist) {
    alignas(64) int slot[chunk];
    const float last = static_cast<float>(nz);
    const int spare = base + nz;
    for (int j0 = 0; j0 < n; j0 += chunk) {
        const int len = std::min(chunk, n - j0);
        const float* xj = x + j0;
        const float* yj = y + j0;
        const float* zj = z + j0;
        const int* mj = mol + j0;
#pragma omp simd
        for (int k = 0; k < len; ++k) {
            float dx = xi - xj[k];
            float dy = yi - yj[k];
            float dz = zi - zj[k];
            dx -= std::nearbyint(dx);
            dy -= std::nearbyint(dy);
            dz -= std::nearbyint(dz);
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float q = d / dr;
            const bool counted = (q < last) & (mj[k] != mi);
            const int bin = static_cast<int>(counted ? q : 0.0f);
            slot[k] = counted ? base + bin : spare + (k & (spare_slots - 1));
        }
        for (int k = 0; k < len; ++k) ++hist[slot[k]];
    }
}

}  // namespace

std::vector<std::int64_t> pair_histogram(const pair_atoms& atoms, int nz, float dr, int threads) {
    validate(atoms, nz, dr);
    const int nt = atoms.ntypes;
    const int npairs = type_pair_count(nt);
    const int stride = nz + spare_slots;
    const sorted_atoms s = sort_by_type(atoms);
    const int n = static_cast<int>(s.x.size());

    const double pairs = 0.5 * static_cast<double>(n) * static_cast<double>(std::max(n - 1, 0));
    const int nthreads = threads_for(threads, pairs, pairs_per_thread);
    // One histogram per thread, allocated before the threads start so that a
    // failed allocation is an ordinary exception, but cleared by its own
    // thread, which spreads the cost of first touching the pages.
    const std::size_t hist_size = static_cast<std::size_t>(npairs) * static_cast<std::size_t>(stride);
    std::vector<std::unique_ptr<std::uint32_t[]>> hists(static_cast<std::size_t>(nthreads));
    for (auto& h : hists) h.reset(new std::uint32_t[hist_size]);
    std::vector<std::int64_t> counts(static_cast<std::size_t>(npairs) * static_cast<std::size_t>(nz));

    // Rows are taken in blocks; each run of partners is counted against every
    // row of the block while it sits in the first-level cache, which leaves
    // the second-level cache to the histogram.
    const int nblocks = (n + rows_per_block - 1) / rows_per_block;
    task_counter blocks(nblocks);
    run_workers(nthreads, [&](int worker) {
        std::uint32_t* hist = hists[static_cast<std::size_t>(worker)].get();
        std::fill(hist, hist + hist_size, 0u);
        for (int blk; blocks.take(blk);) {
            const int r0 = blk * rows_per_block;
            const int r1 = std::min(n, r0 + rows_per_block);
            for (int tb = s.type[static_cast<std::size_t>(r0)]; tb < nt; ++tb) {
                // Partners of type tb after the first row (atoms are sorted by
                // type, so a later atom never has a smaller type).
                const int jbeg = std::max(r0 + 1, s.start[static_cast<std::size_t>(tb)]);
                const int jend = s.start[static_cast<std::size_t>(tb) + 1];
                for (int c0 = jbeg; c0 < jend; c0 += chunk) {
                    const int c1 = std::min(c0 + chunk, jend);
                    for (int r = r0; r < r1; ++r) {
                        const int j0 = std::max(c0, r + 1);
                        if (j0 >= c1) continue;
                        const auto rr = static_cast<std::size_t>(r);
                        count_partners(s.x[rr], s.y[rr], s.z[rr], s.molecule[rr], s.x.data() + j0,
                                       s.y.data() + j0, s.z.data() + j0, s.molecule.data() + j0,
                                       c1 - j0, type_pair_index(s.type[rr], tb, nt) * stride, nz, dr,
                                       hist);
                    }
                }
            }
        }
    });
    // Sum the threads' histograms.  Atoms of one type: every unordered pair
    // counts in both orders.
    for (int p = 0; p < npairs; ++p) {
        bool same = false;
        for (int t = 0; t < nt; ++t) same = same || type_pair_index(t, t, nt) == p;
        for (int b = 0; b < nz; ++b) {
            std::int64_t sum = 0;
            for (const auto& h : hists) sum += h[static_cast<std::size_t>(p * stride + b)];
            counts[static_cast<std::size_t>(p * nz + b)] = same ? 2 * sum : sum;
        }
    }
    return counts;
}

std::vector<std::int64_t> pair_histogram_reference(const pair_atoms& a, int nz, float dr) {
    validate(a, nz, dr);
    const int nt = a.ntypes;
    const auto n = a.x.size();
    std::vector<std::int64_t> counts(static_cast<std::size_t>(type_pair_count(nt)) * static_cast<std::size_t>(nz), 0);
    int k = 0;
    for (int t1 = 0; t1 < nt; ++t1) {
        for (int t2 = t1; t2 < nt; ++t2, ++k) {
            for (std::size_t i = 0; i < n; ++i) {
                if (a.type[i] != t1) continue;
                for (std::size_t j = 0; j < n; ++j) {
                    if (a.type[j] != t2 || a.molecule[j] == a.molecule[i]) continue;
                    float dx = a.x[i] - a.x[j];
                    float dy = a.y[i] - a.y[j];
                    float dz = a.z[i] - a.z[j];
                    dx -= std::round(dx);
                    dy -= std::round(dy);
                    dz -= std::round(dz);
                    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    const float q = d / dr;
                    if (!(q < 2.0e9f)) continue;  // keeps the conversion below defined
                    const int bin = static_cast<int>(q) + 1;
                    if (bin >= 1 && bin <= nz) ++counts[static_cast<std::size_t>(k * nz + bin - 1)];
                }
            }
        }
    }
    return counts;
}

}  // namespace suite
