// Compiled without floating-point contraction, so the fast count and the
// reference loop round every distance and cosine alike.
#include "analysis/find_triangles.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

#include "config/cell_list.h"
#include "framework/averages.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// Factor from radians to degrees; find_triangles divides by it to turn bin centres back into
// radians for std::sin.
constexpr float degrees_per_radian = 57.295776f;

// Index into the flat histogram arrays: column `column` starts at column*triangles_max_bins, so
// bin 5 of distribution 2 (0-based) is 2*200+5 = 405, and at(0, ndist) is the size that ndist
// columns need.
std::size_t at(int point, int column) {
    return static_cast<std::size_t>(column) * triangles_max_bins + static_cast<std::size_t>(point);
}

struct point {
    float x, y, z;
};

point position(const box_atoms& a, int i) {
    const auto k = static_cast<std::size_t>(i);
    return {a.x[k], a.y[k], a.z[k]};
}

// Fast and reference counts pass the points in the same order (atom 1 before 2, 2 before 3, 1
// before 3), so each side is rounded the same way in both.
float distance(const point& a, const point& b) { return minimum_image_distance(a.x, a.y, a.z, b.x, b.y, b.z); }

// Atom 3 of the second form: the centre of j's molecule plus the mean offset
// of j's partners of type 3 (in partner-list order); none without them.
std::optional<point> partner_centre(const box_atoms& a, int j, int type3) {
    // Partners of j are a.partner[partner_start[j]] up to partner_start[j+1]-1. Example: two
    // type-3 partners with x offsets 0.1 and 0.3, and a molecule centre at x 0.5, give x = 0.5 +
    // 0.2 = 0.7.
    const auto jj = static_cast<std::size_t>(j);
    float sx = 0, sy = 0, sz = 0;
    int n = 0;
    for (int p = a.partner_start[jj]; p < a.partner_start[jj + 1]; ++p) {
        const auto q = static_cast<std::size_t>(a.partner[static_cast<std::size_t>(p)]);
        if (a.type[q] != type3) continue;
        sx += a.ox[q];
        sy += a.oy[q];
        sz += a.oz[q];
        ++n;
    }
    // Without a type-3 partner there is no atom 3, so j adds no triple in either count.
    if (n == 0) return std::nullopt;
    const auto m = static_cast<std::size_t>(a.molecule[jj]);
    const float fn = static_cast<float>(n);
    return point{a.cx[m] + sx / fn, a.cy[m] + sy / fn, a.cz[m] + sz / fn};
}

// A side at atom 2 shorter than this (box edges) puts atom 1 or atom 3 on
// atom 2: positions of single precision carry rounding of about 1e-7 box
// edges, so two atoms on one point may lie that far apart, and the angle of
// such a side is rounding noise, not geometry.
constexpr float coincident = 1.0e-5f;

// Adds the angle at atom 2 of a triangle with sides d12, d23 and d13; a
// triangle with a side at atom 2 of (about) length 0 has no angle and is
// counted apart.
class angle_counter {
public:
    // dtheta_ = 180/nsize: nsize 180 gives bins of 1 degree, with bin b covering [b, b+1).
    explicit angle_counter(int nsize)
        : nsize_(nsize), dtheta_(180.0f / static_cast<float>(nsize)) {
        counts_.bins.assign(static_cast<std::size_t>(nsize), 0);
    }

    void add(float d12, float d23, float d13) {
        // Written as !(d > coincident) so that a NaN side is also counted as skipped instead of
        // being binned.
        if (!(d12 > coincident) || !(d23 > coincident)) {
            ++counts_.skipped;
            return;
        }
        // Law of cosines for the angle between d12 and d23, opposite d13. Rounding can push c just
        // past ±1 for collinear atoms, where std::acos returns NaN; the clamp maps such a c to 0
        // or 180 degrees.
        const float c = (d12 * d12 + d23 * d23 - d13 * d13) / (2.0f * d12 * d23);
        const float theta = std::acos(std::clamp(c, -1.0f, 1.0f)) * degrees_per_radian;
        // 180 degrees (and what rounding puts just above it) is the last bin.
        const int bin = std::min(static_cast<int>(theta / dtheta_), nsize_ - 1);
        ++counts_.bins[static_cast<std::size_t>(bin)];
    }

    // Moves the counts out, leaving the counter's vector moved-from; each count function calls
    // this once, when it returns.
    triangle_counts take() { return std::move(counts_); }

private:
    int nsize_;
    float dtheta_;
    triangle_counts counts_;
};

// Called first by every public function, so nsize always fits one histogram column; nsize 0 would
// also divide by zero in dtheta.
void check_bins(int nsize) {
    if (nsize < 1 || nsize > triangles_max_bins)
        stop_program("find_triangles> " + std::to_string(nsize) + " angle bins; the distributions hold 1 to " +
                     std::to_string(triangles_max_bins));
}

// Indices of the atoms of type t, in ascending order.
std::vector<int> atoms_of_type(const box_atoms& a, int t) {
    std::vector<int> v;
    for (int i = 0; i < a.natoms(); ++i) {
        if (a.type[static_cast<std::size_t>(i)] == t) v.push_back(i);
    }
    return v;
}

// An atom inside a window of atom 2, kept with its distance so that the distance is computed only
// once.
struct neighbour {
    int atom;
    float d;
};

}  // namespace

triangle_counts count_triangles(const box_atoms& atoms, const triangle_definition& def, int nsize) {
    check_bins(nsize);
    angle_counter counter(nsize);
    const std::vector<int> first = atoms_of_type(atoms, def.type1);
    const std::vector<int> second = atoms_of_type(atoms, def.type2);
    // No atom 1 or no atom 2 means no triple: the result is nsize zero bins and no skips.
    if (first.empty() || second.empty()) return counter.take();
    // The type-1 cell list uses cutoff rmax12. Only ltype 1 builds a type-3 list, with cutoff
    // rmax23; the partner form finds atom 3 without a search.
    const cell_list cells1(atoms.x, atoms.y, atoms.z, first, def.rmax12);
    std::optional<cell_list> cells3;
    if (def.ltype == 1) cells3.emplace(atoms.x, atoms.y, atoms.z, atoms_of_type(atoms, def.type3), def.rmax23);

    // Cleared and reused for every atom 2, so their storage is allocated once.
    std::vector<neighbour> ones, threes;
    for (const int j : second) {
        const point pj = position(atoms, j);
        ones.clear();
        // A candidate is kept only when its exact distance lies in [rmin12, rmax12], the test the
        // reference applies. Excluding i1 == j matters when types 1 and 2 are the same.
        cells1.for_each_candidate(pj.x, pj.y, pj.z, [&](int i1) {
            if (i1 == j) return;
            const float d12 = distance(position(atoms, i1), pj);
            if (def.rmin12 <= d12 && d12 <= def.rmax12) ones.push_back({i1, d12});
        });
        // With no atom 1 near j, neither the type-3 search nor the partner centre is needed.
        if (ones.empty()) continue;
        if (def.ltype == 1) {
            threes.clear();
            cells3->for_each_candidate(pj.x, pj.y, pj.z, [&](int i3) {
                if (i3 == j) return;
                const float d23 = distance(pj, position(atoms, i3));
                if (def.rmin23 <= d23 && d23 <= def.rmax23) threes.push_back({i3, d23});
            });
            // Each (atom 1, atom 3) pair around j is one triple. The same atom in both roles is
            // skipped, as the reference skips i3 == i1.
            for (const neighbour& one : ones) {
                const point p1 = position(atoms, one.atom);
                for (const neighbour& three : threes) {
                    if (three.atom == one.atom) continue;
                    counter.add(one.d, three.d, distance(p1, position(atoms, three.atom)));
                }
            }
        } else {
            // The partner centre depends only on j, so it is found once and shared by every atom
            // 1.
            const std::optional<point> p3 = partner_centre(atoms, j, def.type3);
            if (!p3) continue;
            const float d23 = distance(pj, *p3);
            for (const neighbour& one : ones) counter.add(one.d, d23, distance(position(atoms, one.atom), *p3));
        }
    }
    return counter.take();
}

// Tests types and windows in the same order as the fast count but visits triples in a different
// order. The counts are integers, so only which triples are added matters.
triangle_counts count_triangles_reference(const box_atoms& atoms, const triangle_definition& def, int nsize) {
    check_bins(nsize);
    angle_counter counter(nsize);
    const int n = atoms.natoms();
    for (int i1 = 0; i1 < n; ++i1) {
        if (atoms.type[static_cast<std::size_t>(i1)] != def.type1) continue;
        const point p1 = position(atoms, i1);
        for (int j = 0; j < n; ++j) {
            if (atoms.type[static_cast<std::size_t>(j)] != def.type2 || j == i1) continue;
            const point pj = position(atoms, j);
            const float d12 = distance(p1, pj);
            if (!(def.rmin12 <= d12 && d12 <= def.rmax12)) continue;
            if (def.ltype == 1) {
                for (int i3 = 0; i3 < n; ++i3) {
                    if (atoms.type[static_cast<std::size_t>(i3)] != def.type3 || i3 == j || i3 == i1) continue;
                    const point p3 = position(atoms, i3);
                    const float d23 = distance(pj, p3);
                    if (def.rmin23 <= d23 && d23 <= def.rmax23) counter.add(d12, d23, distance(p1, p3));
                }
            } else if (const std::optional<point> p3 = partner_centre(atoms, j, def.type3)) {
                counter.add(d12, distance(pj, *p3), distance(p1, *p3));
            }
        }
    }
    return counter.take();
}

void triangles_grid(const triangles_i& ti, triangles_r& tr) {
    check_bins(ti.nsize);
    // nsize 180 gives dtheta 1 and centres 0.5, 1.5, ..., 179.5; entries of theta beyond nsize
    // stay 0.
    tr.dtheta = 180.0f / static_cast<float>(ti.nsize);
    tr.theta.assign(triangles_max_bins, 0.0f);
    for (int k = 1; k <= ti.nsize; ++k)
        tr.theta[static_cast<std::size_t>(k - 1)] = static_cast<float>(k) * tr.dtheta - tr.dtheta / 2.0f;
    // Every column of hist, avg and err is triangles_max_bins long whatever nsize is, so the
    // columns line up with at().
    const std::size_t size = at(0, ti.ndist);
    tr.hist.assign(size, 0.0f);
    tr.avg.assign(size, 0.0f);
    tr.err.assign(size, 0.0f);
}

void find_triangles(std::ostream& out, const triangles_i& ti, triangles_r& tr, const box_atoms& atoms) {
    static const record_layout left_out{
        "(/'triangles> Distribution ',i3,': ',i10,' triples left out (atom 1 or atom 3 ','on atom 2: no angle)')"};
    check_bins(ti.nsize);
    // Stops unless the arrays were sized for ndist distributions and nsize centres, because the
    // loop below writes through raw pointers.
    if (ti.defs.size() < static_cast<std::size_t>(ti.ndist) || tr.hist.size() < at(0, ti.ndist) ||
        tr.theta.size() < static_cast<std::size_t>(ti.nsize))
        stop_program("find_triangles> The distributions and histograms are not set up for " +
                     std::to_string(ti.ndist) + " distributions");
    for (int k = 0; k < ti.ndist; ++k) {
        // Each distribution is counted afresh and its first nsize bins are overwritten; bins from
        // nsize on are left as they are.
        const triangle_counts counts = count_triangles(atoms, ti.defs[static_cast<std::size_t>(k)], ti.nsize);
        if (counts.skipped > 0) out << left_out(k + 1, static_cast<long long>(counts.skipped));
        float* h = tr.hist.data() + at(0, k);
        float sum = 0.0f;
        for (int b = 0; b < ti.nsize; ++b) {
            // Dividing by sin(theta) removes the solid-angle factor, so randomly oriented triples
            // give a flat histogram. Bin centres lie strictly between 0 and 180 degrees, so the
            // sine is never 0.
            h[b] = static_cast<float>(counts.bins[static_cast<std::size_t>(b)]) /
                   std::sin(tr.theta[static_cast<std::size_t>(b)] / degrees_per_radian);
            sum += h[b];
        }
        // Example: nsize 2 (dtheta 90, centres 45 and 135) with counts 3 and 1 gives 4.243 and
        // 1.414, sum 5.657. Dividing by 90*5.657 gives 0.00833 and 0.00278, which times 90 sum to
        // 1. An empty distribution keeps its zeros.
        if (sum > 0.0f) {
            for (int b = 0; b < ti.nsize; ++b) h[b] /= tr.dtheta * sum;
        }
    }
}

void triangles_titles(const triangles_i& ti, triangles_c& tc) {
    tc.xtitle = "theta[deg.]";
    // tc.label1, label2 and label3 must each hold at least ndist entries, one per title.
    tc.titles.assign(static_cast<std::size_t>(ti.ndist), std::string());
    for (std::size_t k = 0; k < tc.titles.size(); ++k)
        tc.titles[k] = "   " + up_to_blank(tc.label1[k]) + "-" + up_to_blank(tc.label2[k]) + "-" +
                       up_to_blank(tc.label3[k]);
}

}  // namespace suite
