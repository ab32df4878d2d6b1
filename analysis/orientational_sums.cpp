#include "analysis/orientational_sums.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <ostream>

#include "analysis/shell_volume.h"
#include "analysis/worker_threads.h"
#include "config/cell_list.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

void lmn::add(int l1_, int l2_, int l_, int n1_, int n2_) {
    l1.push_back(l1_);
    l2.push_back(l2_);
    l.push_back(l_);
    n1.push_back(n1_);
    n2.push_back(n2_);
}

long long rotation_table_index(long long l, long long n, long long m) {
    return l * (4 * l * l + 3 * l - 1) / 6 + n * (2 * l + 1) + (m + l) + 1;
}

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// An index large enough to exceed every table while its cube stays far
// within 64 bits.
long long bounded(long long l) { return std::min<long long>(l, 1 << 20); }

}  // namespace

worker_counters count_worker_tables(const lmn& list) {
    worker_counters c;
    for (int k = 0; k < list.size(); ++k) {
        const long long l1 = bounded(list.l1[at(k)]), l2 = bounded(list.l2[at(k)]), l = bounded(list.l[at(k)]);
        const long long n1 = bounded(list.n1[at(k)]), n2 = bounded(list.n2[at(k)]);
        // The (m1, m2) of the rectangle |m1| <= l1, |m2| <= l2 less the two
        // corners where |m1 + m2| > l; each corner is a triangle of side
        // l1 + l2 - l.
        if (l >= std::abs(l1 - l2) && l <= l1 + l2) {
            const double excess = static_cast<double>(l1 + l2 - l);
            c.cg += static_cast<double>(2 * l1 + 1) * static_cast<double>(2 * l2 + 1) - excess * (excess + 1);
        }
        c.table = std::max({c.table, rotation_table_index(l1, n1, l1), rotation_table_index(l2, n2, l2)});
        c.direction = std::max(c.direction, l * l + 2 * l + 1);
    }
    return c;
}

void check_worker_capacity(std::ostream& out, const lmn& list, std::string_view worker_word, std::string_view who) {
    const worker_counters c = count_worker_tables(list);
    if (c.cg <= ylmfit_max_cg && c.table <= ylmfit_max_table && c.direction <= ylmfit_max_table) return;
    const record_layout counters{"(1x,'Counters ic, ilmnlm or ilm in " + std::string(worker_word) +
                                 "',3(1x,i10)/1x,' exceeded their limits',3(1x,i10))"};
    out << counters(static_cast<long long>(std::min(c.cg, 1.0e15)), c.table, c.direction, ylmfit_max_cg,
                    ylmfit_max_table, ylmfit_max_table);
    stop_program(std::string(who) +
                 "> The coefficient list needs larger tables than the program holds (smaller l values or fewer "
                 "coefficients fit): nothing written");
}

cg_cache build_cg_cache(const lgamma_table& t, const lmn& list) {
    cg_cache c;
    c.first.reserve(at(list.size()) + 1);
    c.sumsq.assign(at(list.size()), 0.0);
    for (int k = 0; k < list.size(); ++k) {
        const int l1 = list.l1[at(k)], l2 = list.l2[at(k)], l = list.l[at(k)];
        c.first.push_back(static_cast<int>(c.cg.size()));
        for (int m1 = -l1; m1 <= l1; ++m1) {
            for (int m2 = std::max(-l2, -l - m1); m2 <= std::min(l2, l - m1); ++m2) {
                const float v = cgcoef(t, l1, l2, l, m1, m2);
                c.cg.push_back(v);
                c.sumsq[at(k)] += static_cast<double>(v) * v;
            }
        }
    }
    c.first.push_back(static_cast<int>(c.cg.size()));
    return c;
}

// ---------------------------------------------------------------------------
// Frames.

namespace {

dvec3 cross(const dvec3& a, const dvec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const dvec3& a, const dvec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const dvec3& a) { return std::sqrt(dot(a, a)); }
dvec3 scaled(const dvec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
dvec3 minus(const dvec3& a) { return scaled(a, -1.0); }

// The pairs of axis words and the axes they give from u, p and q.
enum class along { u, p, q, minus_u, minus_p, minus_q };
struct word_pair {
    const char* first;
    const char* second;
    along x, y, z;
};
constexpr word_pair word_pairs[] = {
    {"z ", "y ", along::p, along::q, along::u},       {"-z", "y ", along::p, along::q, along::minus_u},
    {"y ", "z ", along::minus_p, along::u, along::q}, {"y ", "-z", along::minus_p, along::u, along::minus_q},
    {"y ", "x ", along::q, along::u, along::p},       {"x ", "y ", along::u, along::q, along::minus_p},
    {"z ", "x ", along::q, along::minus_p, along::u}, {"-z", "x ", along::q, along::minus_p, along::minus_u},
    {"x ", "z ", along::u, along::p, along::q},       {"x ", "-z", along::u, along::p, along::minus_q},
};

dvec3 pick(along a, const dvec3& u, const dvec3& p, const dvec3& q) {
    switch (a) {
        case along::u: return u;
        case along::p: return p;
        case along::q: return q;
        case along::minus_u: return minus(u);
        case along::minus_p: return minus(p);
        case along::minus_q: return minus(q);
    }
    return u;
}

}  // namespace

frame_kind molecule_frame(const dvec3& a1, const dvec3& a2, std::string_view first, std::string_view second,
                          euler_angles& angles, local_axes* axes) {
    angles = {};
    const std::string w1 = pad(first, 2), w2 = pad(second, 2);
    const word_pair* pair = nullptr;
    for (const word_pair& wp : word_pairs) {
        if (w1 == wp.first && w2 == wp.second) pair = &wp;
    }
    const double len1 = norm(a1), len2 = norm(a2);
    const bool f1 = len1 > 0, f2 = len2 > 0;
    const bool along_first = pair && (w1 == "z " || w1 == "-z");
    const bool have_angles = along_first ? f1 : f2;
    const bool have_chi = along_first ? f2 : (f1 && f2);
    if (!pair || !have_angles) return frame_kind::unoriented;

    const dvec3 u = f1 ? scaled(a1, 1.0 / len1) : dvec3{};
    dvec3 p{}, q{};
    // p and q are needed for chi, and for the angles when the first word
    // is not z: they need a2 off the line of a1.
    if (f2) {
        const dvec3 wu = cross(scaled(a2, 1.0 / len2), u);
        const double lwu = norm(wu);
        if (!(lwu > 0) || !f1) return frame_kind::undefined;
        p = scaled(wu, 1.0 / lwu);
        const dvec3 up = cross(u, p);
        q = scaled(up, 1.0 / norm(up));
    }
    const dvec3 x = pick(pair->x, u, p, q), y = pick(pair->y, u, p, q), z = pick(pair->z, u, p, q);
    // Line of nodes lab z x Z; along z it is taken as lab y (phi = 0), so
    // that chi is then the rotation of the frame about z.
    dvec3 nodes{-z[1], z[0], 0.0};
    const double ln = norm(nodes);
    nodes = ln > 0 ? scaled(nodes, 1.0 / ln) : dvec3{0.0, 1.0, 0.0};
    angles.costh = static_cast<float>(z[2]);
    angles.phi = static_cast<float>(std::atan2(-nodes[0], nodes[1]));
    angles.chi = have_chi ? static_cast<float>(std::atan2(dot(nodes, x), dot(nodes, y))) : 0.0f;
    if (axes) *axes = {x, y, z};
    return frame_kind::oriented;
}

molecule_counts count_molecules(std::span<const oriented_molecule> molecules, bool identical) {
    molecule_counts c;
    for (const oriented_molecule& m : molecules) {
        if (identical) {
            if (m.kind != 0) {
                ++c.n1;
                ++c.n2;
            }
        } else {
            if (m.kind == 1) ++c.n1;
            if (m.kind == 2) ++c.n2;
        }
    }
    return c;
}

// ---------------------------------------------------------------------------
// What both pair sums share.

namespace {

// The (l, n) that the tables of one molecule kind hold: entries m = -l .. l
// of (l, n) start at offset(l, n) of the molecule's table.
struct table_layout {
    int lmax = -1;
    int size = 0;
    std::vector<std::pair<int, int>> ln;  // in order of l, then n
    std::vector<int> offsets;             // [l * (lmax + 1) + n], -1 where not tabulated

    void need(int l, int n) { ln.emplace_back(l, n); }
    void finish() {
        std::sort(ln.begin(), ln.end());
        ln.erase(std::unique(ln.begin(), ln.end()), ln.end());
        for (const auto& [l, n] : ln) lmax = std::max(lmax, l);
        offsets.assign(at((lmax + 1) * (lmax + 1)), -1);
        for (const auto& [l, n] : ln) {
            offsets[at(l * (lmax + 1) + n)] = size;
            size += 2 * l + 1;
        }
    }
    int offset(int l, int n) const { return offsets[at(l * (lmax + 1) + n)]; }
};

// Tables of every (l, n) that some coefficient takes from a molecule of each
// kind: with identical definitions every molecule is molecule 1 of some
// pairs and molecule 2 of others.
std::array<table_layout, 3> layouts_of(const lmn& list, bool identical) {
    std::array<table_layout, 3> t;
    for (int k = 0; k < list.size(); ++k) {
        t[1].need(list.l1[at(k)], list.n1[at(k)]);
        t[identical ? 1 : 2].need(list.l2[at(k)], list.n2[at(k)]);
    }
    t[1].finish();
    t[2].finish();
    // A molecule of kind 2 takes no part with identical definitions.
    if (identical) t[2] = t[1];
    return t;
}

// The distinct l of the list, ascending.
std::vector<int> pair_ls(const lmn& list) {
    std::vector<int> ls(list.l);
    std::sort(ls.begin(), ls.end());
    ls.erase(std::unique(ls.begin(), ls.end()), ls.end());
    return ls;
}

// Which terms a pair (A before B) adds: none, the direct term (A is
// molecule 1), the reversed term (B is molecule 1), or both.
struct terms_of_pair {
    bool direct = false, reversed = false;
};
terms_of_pair terms_for(int kind_a, int kind_b, bool identical) {
    if (identical) {
        const bool both = kind_a == 1 && kind_b == 1;
        return {both, both};
    }
    return {kind_a == 1 && kind_b == 2, kind_a == 2 && kind_b == 1};
}

// The minimum-image vector from A's origin to B's, the separation and the
// shell (1-based); as the program has always formed them, in single
// precision.
struct pair_vector {
    float dx, dy, dz, s;
    int shell;
};
pair_vector vector_between(const oriented_molecule& a, const oriented_molecule& b, float delta) {
    pair_vector v;
    v.dx = (b.x + std::round(a.x - b.x)) - a.x;
    v.dy = (b.y + std::round(a.y - b.y)) - a.y;
    v.dz = (b.z + std::round(a.z - b.z)) - a.z;
    v.s = std::sqrt(v.dx * v.dx + v.dy * v.dy + v.dz * v.dz);
    const float f = v.s / delta;
    v.shell = f < 2.0e9f ? static_cast<int>(f) + 1 : 2000000000;
    return v;
}

// Whether the pair (A before B) adds a term within the shells: which terms,
// and the vector between their origins; a pair whose origins coincide is
// counted apart.
bool counted_pair(const oriented_molecule& ma, const oriented_molecule& mb, const pair_sum_settings& set,
                  terms_of_pair& which, pair_vector& v, long long& coincident) {
    if (mb.kind == 0) return false;
    which = terms_for(ma.kind, mb.kind, set.identical);
    if (!which.direct && !which.reversed) return false;
    v = vector_between(ma, mb, set.delta);
    if (v.shell > set.nr) return false;
    if (!(v.s > 0)) {
        ++coincident;
        return false;
    }
    return true;
}

void print_first_line(std::ostream* progress, std::span<const oriented_molecule> molecules, bool identical) {
    if (!progress) return;
    const int last = molecules.empty() ? 0 : molecules.back().kind;
    int n1, n2;
    if (identical) {
        n1 = n2 = (last == 1 || last == 2) ? 1 : 0;
    } else {
        n1 = last == 1 ? 1 : 0;
        n2 = last == 2 ? 1 : 0;
    }
    static const record_layout line{"(1x,8(1x,i5))"};
    *progress << line(static_cast<int>(molecules.size()), last, n1, n2);
}

}  // namespace

// ---------------------------------------------------------------------------
// The fast sums.
//
// A term cos(E_A + E_B - phase) D_A D_B dA is the real part of
// alpha_A alpha_B conj(pi) with alpha = d^l_{m n}(theta) exp(i (m phi + n chi))
// per molecule and pi = d^l_{m 0}(theta_AB) exp(i m phi_AB) per pair: no
// cosine in the loop.  The products alpha_A alpha_B of one (l1, n1, l2, n2)
// serve every l of that group.  The reversed pair direction is the direct
// one times (-1)^l, so the direct and reversed terms of a pair of identical
// molecules fold into one sum over (P + (-1)^l R), P = alpha_A(l1 n1)
// alpha_B(l2 n2), R = alpha_B(l1 n1) alpha_A(l2 n2).
//
// The rows of pairs (one molecule A with every later B) are cut into runs of
// rows with about equal numbers of pairs of the plain scan; the cut depends
// only on the numbers of molecules, shells and coefficients.  Each run is
// summed by one thread, row after row in B order, into a buffer of its own,
// and the buffers are added in the order of the runs: the sums do not depend
// on the number of threads, nor on whether the later molecules within the
// shells are found by the cell list or the plain scan, and no thread waits
// for another.

namespace {

struct coefficient_group {
    int l1, n1, l2, n2;
    std::vector<int> entries;
};

std::vector<coefficient_group> groups_of(const lmn& list) {
    std::vector<coefficient_group> groups;
    for (int k = 0; k < list.size(); ++k) {
        const int l1 = list.l1[at(k)], n1 = list.n1[at(k)], l2 = list.l2[at(k)], n2 = list.n2[at(k)];
        auto g = std::find_if(groups.begin(), groups.end(), [&](const coefficient_group& c) {
            return c.l1 == l1 && c.n1 == n1 && c.l2 == l2 && c.n2 == n2;
        });
        if (g == groups.end()) {
            groups.push_back({l1, n1, l2, n2, {}});
            g = groups.end() - 1;
        }
        g->entries.push_back(k);
    }
    return groups;
}

// pi(l, m) = d^l_{m 0}(theta) exp(i m phi) of the direction (dx, dy, dz) for
// l = 0 .. lmax, at index l^2 + l + m.  The d^l_{m 0} come from the
// recurrence of the associated Legendre functions, normalised as
// sqrt((l-m)!/(l+m)!) P_l^m(cos theta) (Condon-Shortley phase).
void pair_direction(double dx, double dy, double dz, int lmax, double* pr, double* pi) {
    const double rho = std::sqrt(dx * dx + dy * dy);
    const double s = std::sqrt(rho * rho + dz * dz);
    const double x = std::clamp(dz / s, -1.0, 1.0);
    const double st = rho / s;
    const double cphi = rho > 0 ? dx / rho : 1.0, sphi = rho > 0 ? dy / rho : 0.0;
    double ymm = 1.0;
    double cm = 1.0, sm = 0.0;  // cos(m phi), sin(m phi)
    for (int m = 0; m <= lmax; ++m) {
        if (m > 0) {
            ymm = -ymm * std::sqrt((2.0 * m - 1.0) / (2.0 * m)) * st;
            const double c = cm * cphi - sm * sphi;
            sm = sm * cphi + cm * sphi;
            cm = c;
        }
        double y2 = 0.0, y1 = ymm;  // Y(l-2, m), Y(l-1, m)
        for (int l = m; l <= lmax; ++l) {
            double y;
            if (l == m) {
                y = ymm;
            } else if (l == m + 1) {
                y = x * std::sqrt(2.0 * m + 1.0) * ymm;
            } else {
                y = ((2.0 * l - 1.0) * x * y1 - std::sqrt((l - 1.0) * (l - 1.0) - 1.0 * m * m) * y2) /
                    std::sqrt(1.0 * l * l - 1.0 * m * m);
            }
            if (l > m) {
                y2 = y1;
                y1 = y;
            }
            const int c = l * l + l;
            pr[c + m] = y * cm;
            pi[c + m] = y * sm;
            if (m > 0) {
                const double sign = m % 2 == 0 ? 1.0 : -1.0;
                pr[c - m] = sign * y * cm;
                pi[c - m] = -sign * y * sm;
            }
        }
    }
}

// Work that pays for a thread of its own, measured on water boxes with
// the settings of scripts/example (ylmfit_bench --crossover 1; best of 15
// runs, 8 cores shared with other work).  The pair sums take about 5 ns a
// unit of pair_sum_work on one thread: 54 molecules (4e5 units, 2.5 ms)
// ran 1.3 times faster on 2 threads but 3 times slower on 4 and 8; 108
// molecules (1.6e6, 9 ms) 1.2 to 1.5 times faster on 2 to 8; 216 (6e6,
// 32 ms) 1.7 to 2.7 times.  A rotation-table entry takes about 330 ns: 100
// molecules of 95 entries (3 ms) ran 1.3 times faster on 2 threads, slower
// on 8; 1000 molecules (30 ms) 3.3 times faster on 8.
constexpr double pair_work_per_thread = 1.0e6;
constexpr double table_entries_per_thread = 1.0e4;

// The molecules that may pair with a molecule within the shells: every
// later molecule (the plain scan), or the later molecules that take part and
// that a cell list proposes, in no particular order.  A molecule whose
// origin is not a finite number pairs with none (its separations are not
// numbers), so the cell list leaves it out.
class pair_candidates {
public:
    pair_candidates(std::span<const oriented_molecule> mols, const pair_sum_settings& set)
        : nmol_(static_cast<int>(mols.size())) {
        if (set.search == pair_search::plain) return;
        std::vector<int> members;
        x_.assign(at(nmol_), 0.0f);
        y_ = z_ = x_;
        member_.assign(at(nmol_), false);
        for (int i = 0; i < nmol_; ++i) {
            const oriented_molecule& m = mols[at(i)];
            if (m.kind == 0 || !std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.z)) continue;
            members.push_back(i);
            member_[at(i)] = true;
            x_[at(i)] = m.x;
            y_[at(i)] = m.y;
            z_[at(i)] = m.z;
        }
        // A pair counts when its separation s (single precision) has
        // s / delta < nr; the list's margin covers the rounding of s, of the
        // quotient and of the cut-off's product.  A cut-off above 1 (capped
        // to stay within single precision) leaves no cells.
        const double cutoff = static_cast<double>(set.nr) * static_cast<double>(set.delta);
        cells_.emplace(x_, y_, z_, members, static_cast<float>(std::min(cutoff, 2.0)));
    }

    // Calls visit(b) for every candidate b after molecule a.
    template <class Visit>
    void after(int a, Visit&& visit) const {
        if (!cells_) {
            for (int b = a + 1; b < nmol_; ++b) visit(b);
        } else if (member_[at(a)]) {
            cells_->for_each_candidate(x_[at(a)], y_[at(a)], z_[at(a)], [&](int b) {
                if (b > a) visit(b);
            });
        }
    }

private:
    int nmol_;
    std::vector<float> x_, y_, z_;
    std::vector<bool> member_;
    std::optional<cell_list> cells_;
};

class fast_sums {
public:
    fast_sums(const lgamma_table& t, const lmn& list, const cg_cache& cg, std::span<const oriented_molecule> mols,
              const pair_sum_settings& set)
        : list_(list), cg_(cg), cgd_(cg.cg.begin(), cg.cg.end()), mols_(mols), set_(set), groups_(groups_of(list)),
          layouts_(layouts_of(list, set.identical)), candidates_(mols, set) {
        for (int k = 0; k < list.size(); ++k) lmax_pair_ = std::max(lmax_pair_, list.l[at(k)]);
        for (const auto& g : groups_) wmax_ = std::max(wmax_, (2 * g.l1 + 1) * (2 * g.l2 + 1));
        build_tables(t);
    }

    pair_sums run(std::ostream* progress) {
        pair_sums out;
        const int nr = set_.nr, nc = list_.size();
        out.nr = nr;
        out.ncoeffs = nc;
        out.s.assign(at(nr) * at(nc), 0.0);
        const int nmol = static_cast<int>(mols_.size());
        print_first_line(progress, mols_, set_.identical);
        const std::vector<int> bounds = row_runs(nmol, at(nr) * at(nc));
        const int nruns = static_cast<int>(bounds.size()) - 1;
        std::vector<run_sum> runs(at(std::max(nruns, 0)));
        const int nthreads =
            threads_for(set_.threads, pair_sum_work(list_, cg_, mols_, set_), pair_work_per_thread);
        std::vector<long long> terms(at(nthreads), 0), coincident(at(nthreads), 0);
        // With the cell list a row costs about the same wherever it lies, so
        // the last runs, which hold the most rows, are taken first.
        task_counter tasks(nruns);
        run_workers(nthreads, [&](int worker) {
            scratch sc(*this);
            for (int task; tasks.take(task);) {
                const int c = nruns - 1 - task;
                run_sum& rs = runs[at(c)];
                rs.shells.resize(at(nr));
                for (int a = bounds[at(c)]; a < bounds[at(c) + 1]; ++a) {
                    if (mols_[at(a)].kind != 0) row(a, sc, rs);
                }
            }
            terms[at(worker)] = sc.terms;
            coincident[at(worker)] = sc.coincident;
        });
        for (int i = 0; i < nr; ++i) {
            double* dst = out.s.data() + at(i) * at(nc);
            for (const run_sum& rs : runs) {
                const std::vector<double>& src = rs.shells[at(i)];
                if (src.empty()) continue;
                for (int k = 0; k < nc; ++k) dst[k] += src[at(k)];
            }
        }
        for (int w = 0; w < nthreads; ++w) {
            out.terms += terms[at(w)];
            out.coincident += coincident[at(w)];
        }
        if (progress) {
            for (int a = 0; a < nmol - 1; ++a) {
                if (mols_[at(a)].kind != 0) *progress << free_line(a + 1) << '\n';
            }
        }
        return out;
    }

private:
    // The sums of one run of rows: a row of coefficients for every shell
    // that its pairs reached (none for the others).
    struct run_sum {
        std::vector<std::vector<double>> shells;
    };

    // The first row of every run and the end of the last: at most 64 runs,
    // fewer when their buffers would take more than 128 MB.
    static std::vector<int> row_runs(int nmol, std::size_t buffer) {
        const long long rows = std::max(nmol - 1, 0);
        const long long by_memory = std::max<long long>(1, (128LL << 20) / static_cast<long long>(8 * std::max<std::size_t>(buffer, 1)));
        const long long n = std::min({64LL, by_memory, rows});
        std::vector<int> bounds{0};
        const double pairs = 0.5 * static_cast<double>(rows) * static_cast<double>(rows + 1);
        double done = 0;
        for (int a = 0; a < rows; ++a) {
            done += static_cast<double>(rows - a);
            if (done >= pairs * static_cast<double>(bounds.size()) / static_cast<double>(n) && a + 1 < rows)
                bounds.push_back(a + 1);
        }
        if (rows > 0) bounds.push_back(static_cast<int>(rows));
        return bounds;
    }

    // A pair of a row that adds a term: the later molecule, the terms, the
    // vector between them.
    struct counted {
        int b;
        terms_of_pair which;
        pair_vector v;
    };

    struct scratch {
        explicit scratch(const fast_sums& f)
            : pr(at((f.lmax_pair_ + 1) * (f.lmax_pair_ + 1))), pi(pr.size()), er(at(f.wmax_)), ei(er.size()),
              orr(er.size()), oi(er.size()) {}
        std::vector<double> pr, pi;          // the pair direction
        std::vector<double> er, ei, orr, oi;  // Q of the group for even and odd l
        std::vector<counted> pairs;           // the counted pairs of a row
        long long terms = 0, coincident = 0;
    };

    void build_tables(const lgamma_table& t) {
        const int nmol = static_cast<int>(mols_.size());
        base_.assign(at(nmol), -1);
        std::size_t total = 0;
        for (int i = 0; i < nmol; ++i) {
            const int kind = mols_[at(i)].kind;
            if (kind != 1 && kind != 2) continue;
            base_[at(i)] = static_cast<long long>(total);
            total += at(layouts_[at(kind)].size);
        }
        alpha_.assign(total, {0.0f, 0.0f});
        // Molecules in blocks of 64, handed out in turn.
        constexpr int block = 64;
        task_counter blocks((nmol + block - 1) / block);
        run_workers(threads_for(set_.threads, static_cast<double>(total), table_entries_per_thread), [&](int) {
            for (int b; blocks.take(b);) {
                for (int i = b * block; i < std::min(nmol, (b + 1) * block); ++i) {
                    if (base_[at(i)] < 0) continue;
                    const oriented_molecule& m = mols_[at(i)];
                    const table_layout& lay = layouts_[at(m.kind)];
                    std::complex<float>* a = alpha_.data() + base_[at(i)];
                    for (const auto& [l, n] : lay.ln) {
                        std::complex<float>* e = a + lay.offset(l, n);
                        for (int mm = -l; mm <= l; ++mm) {
                            const double d = dlm(t, l, mm, n, m.angles.costh);
                            const double phase =
                                static_cast<double>(mm) * m.angles.phi + static_cast<double>(n) * m.angles.chi;
                            e[mm + l] = {static_cast<float>(d * std::cos(phase)),
                                         static_cast<float>(d * std::sin(phase))};
                        }
                    }
                }
            }
        });
    }

    const std::complex<float>* table(int mol, int l, int n) const {
        const table_layout& lay = layouts_[at(mols_[at(mol)].kind)];
        return alpha_.data() + base_[at(mol)] + lay.offset(l, n);
    }

    // The pairs of molecule a with the later ones, summed in the order of
    // the later molecule.
    void row(int a, scratch& sc, run_sum& rs) const {
        const oriented_molecule& ma = mols_[at(a)];
        sc.pairs.clear();
        candidates_.after(a, [&](int b) {
            counted c{b, {}, {}};
            if (counted_pair(ma, mols_[at(b)], set_, c.which, c.v, sc.coincident)) sc.pairs.push_back(c);
        });
        std::sort(sc.pairs.begin(), sc.pairs.end(), [](const counted& p, const counted& q) { return p.b < q.b; });
        for (const auto& [b, which, v] : sc.pairs) {
            pair_direction(v.dx, v.dy, v.dz, lmax_pair_, sc.pr.data(), sc.pi.data());
            std::vector<double>& shell = rs.shells[at(v.shell - 1)];
            if (shell.empty()) shell.assign(at(list_.size()), 0.0);
            double* row = shell.data();
            if (which.direct && which.reversed) {
                add_both(a, b, sc, row);
                sc.terms += 2;
            } else {
                // The molecule of kind 1 first; from B to A the direction is reversed.
                add_one(which.direct ? a : b, which.direct ? b : a, which.reversed, sc, row);
                sc.terms += 1;
            }
        }
    }

    // Both terms of a pair of identical molecules.
    void add_both(int a, int b, scratch& sc, double* row) const {
        for (const coefficient_group& g : groups_) {
            const std::complex<float>* a1 = table(a, g.l1, g.n1);
            const std::complex<float>* b2 = table(b, g.l2, g.n2);
            const std::complex<float>* b1 = table(b, g.l1, g.n1);
            const std::complex<float>* a2 = table(a, g.l2, g.n2);
            const int w1 = 2 * g.l1 + 1, w2 = 2 * g.l2 + 1;
            // Complex products written out: no library call for the
            // infinities that these tables never hold.
            for (int i1 = 0; i1 < w1; ++i1) {
                const double xr = a1[i1].real(), xi = a1[i1].imag(), yr = b1[i1].real(), yi = b1[i1].imag();
                double* er = sc.er.data() + i1 * w2;
                double* ei = sc.ei.data() + i1 * w2;
                double* orr = sc.orr.data() + i1 * w2;
                double* oi = sc.oi.data() + i1 * w2;
                for (int i2 = 0; i2 < w2; ++i2) {
                    const double br = b2[i2].real(), bi = b2[i2].imag(), ar = a2[i2].real(), ai = a2[i2].imag();
                    const double pr = xr * br - xi * bi, pi = xr * bi + xi * br;
                    const double rr = yr * ar - yi * ai, ri = yr * ai + yi * ar;
                    er[i2] = pr + rr;
                    ei[i2] = pi + ri;
                    orr[i2] = pr - rr;
                    oi[i2] = pi - ri;
                }
            }
            for (const int k : g.entries) {
                const int l = list_.l[at(k)];
                const bool even = l % 2 == 0;
                row[k] += contract(g, k, even ? sc.er.data() : sc.orr.data(), even ? sc.ei.data() : sc.oi.data(), sc);
            }
        }
    }

    // One term: m1 is molecule 1 of the pair; `reversed` when the pair
    // direction runs from molecule 2 to molecule 1.
    void add_one(int m1, int m2, bool reversed, scratch& sc, double* row) const {
        for (const coefficient_group& g : groups_) {
            const std::complex<float>* x = table(m1, g.l1, g.n1);
            const std::complex<float>* y = table(m2, g.l2, g.n2);
            const int w1 = 2 * g.l1 + 1, w2 = 2 * g.l2 + 1;
            for (int i1 = 0; i1 < w1; ++i1) {
                const double xr = x[i1].real(), xi = x[i1].imag();
                double* er = sc.er.data() + i1 * w2;
                double* ei = sc.ei.data() + i1 * w2;
                for (int i2 = 0; i2 < w2; ++i2) {
                    const double yr = y[i2].real(), yi = y[i2].imag();
                    er[i2] = xr * yr - xi * yi;
                    ei[i2] = xr * yi + xi * yr;
                }
            }
            for (const int k : g.entries) {
                const double sum = contract(g, k, sc.er.data(), sc.ei.data(), sc);
                row[k] += reversed && list_.l[at(k)] % 2 != 0 ? -sum : sum;
            }
        }
    }

    // Re sum over m1, m2 of cg Q(m1, m2) conj(pi(l, m1 + m2)).
    double contract(const coefficient_group& g, int k, const double* qr, const double* qi, const scratch& sc) const {
        const int l1 = g.l1, l2 = g.l2, l = list_.l[at(k)];
        const int w2 = 2 * l2 + 1;
        const double* c = cgd_.data() + cg_.first[at(k)];
        const double* pr = sc.pr.data() + l * l + l;
        const double* pi = sc.pi.data() + l * l + l;
        // Two sums, alternate terms of each row, so that the additions do not
        // wait for one another.
        double even = 0.0, odd = 0.0;
        for (int m1 = -l1; m1 <= l1; ++m1) {
            const int lo = std::max(-l2, -l - m1), hi = std::min(l2, l - m1);
            const double* r = qr + (m1 + l1) * w2 + l2;
            const double* s = qi + (m1 + l1) * w2 + l2;
            int m2 = lo;
            for (; m2 < hi; m2 += 2) {
                even += c[0] * (r[m2] * pr[m1 + m2] + s[m2] * pi[m1 + m2]);
                odd += c[1] * (r[m2 + 1] * pr[m1 + m2 + 1] + s[m2 + 1] * pi[m1 + m2 + 1]);
                c += 2;
            }
            if (m2 == hi) even += *c++ * (r[m2] * pr[m1 + m2] + s[m2] * pi[m1 + m2]);
        }
        return even + odd;
    }

    const lmn& list_;
    const cg_cache& cg_;
    std::vector<double> cgd_;  // the coefficients in double, converted once
    std::span<const oriented_molecule> mols_;
    pair_sum_settings set_;
    std::vector<coefficient_group> groups_;
    std::array<table_layout, 3> layouts_;
    int lmax_pair_ = 0;
    int wmax_ = 1;
    std::vector<long long> base_;
    std::vector<std::complex<float>> alpha_;
    pair_candidates candidates_;
};

}  // namespace

double pair_sum_work(const lmn& list, const cg_cache& cg, std::span<const oriented_molecule> molecules,
                     const pair_sum_settings& settings) {
    double taking = 0;
    for (const oriented_molecule& m : molecules) taking += m.kind != 0 ? 1 : 0;
    const double reach = static_cast<double>(settings.nr) * static_cast<double>(settings.delta);
    const double share = std::min(1.0, 4.1887902 * reach * reach * reach);
    double per_pair = static_cast<double>(cg.cg.size());
    for (const coefficient_group& g : groups_of(list)) per_pair += (2.0 * g.l1 + 1) * (2.0 * g.l2 + 1);
    return 0.5 * taking * (taking - 1) * share * per_pair;
}

pair_sums orientational_pair_sums(const lgamma_table& t, const lmn& list, const cg_cache& cg,
                                  std::span<const oriented_molecule> molecules, const pair_sum_settings& settings,
                                  std::ostream* progress) {
    fast_sums f(t, list, cg, molecules, settings);
    return f.run(progress);
}

// ---------------------------------------------------------------------------
// The plain sums.

pair_sums orientational_pair_sums_reference(const lgamma_table& t, const lmn& list, const cg_cache& cg,
                                            std::span<const oriented_molecule> molecules,
                                            const pair_sum_settings& settings) {
    const int nc = list.size();
    const int nmol = static_cast<int>(molecules.size());
    const std::array<table_layout, 3> layouts = layouts_of(list, settings.identical);
    long long width = 0;
    for (const table_layout& lay : layouts) {
        for (const auto& [l, n] : lay.ln) width = std::max(width, rotation_table_index(l, n, l));
    }
    // D(mol, idx) = d^l_{m n}(theta_mol), E(mol, idx) = m phi_mol + n chi_mol.
    std::vector<float> dt(at(nmol) * static_cast<std::size_t>(width), 0.0f), et(dt.size(), 0.0f);
    for (int i = 0; i < nmol; ++i) {
        const oriented_molecule& m = molecules[at(i)];
        if (m.kind != 1 && m.kind != 2) continue;
        for (const auto& [l, n] : layouts[at(m.kind)].ln) {
            for (int mm = -l; mm <= l; ++mm) {
                const std::size_t idx = at(i) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(rotation_table_index(l, n, mm) - 1);
                et[idx] = static_cast<float>(mm) * m.angles.phi + static_cast<float>(n) * m.angles.chi;
                dt[idx] = dlm(t, l, mm, n, m.angles.costh);
            }
        }
    }
    std::vector<long long> base1(at(nc)), base2(at(nc));
    for (int k = 0; k < nc; ++k) {
        base1[at(k)] = rotation_table_index(list.l1[at(k)], list.n1[at(k)], 0) - 1;
        base2[at(k)] = rotation_table_index(list.l2[at(k)], list.n2[at(k)], 0) - 1;
    }
    const std::vector<int> ls = pair_ls(list);
    const int lmax = ls.empty() ? 0 : ls.back();
    std::vector<float> phase(at((lmax + 1) * (lmax + 1))), da(phase.size()), dr(phase.size());

    pair_sums out;
    out.nr = settings.nr;
    out.ncoeffs = nc;
    out.s.assign(at(settings.nr) * at(nc), 0.0);
    auto term = [&](int a, int b, const std::vector<float>& dir, double* row) {
        const float* ea = et.data() + at(a) * static_cast<std::size_t>(width);
        const float* eb = et.data() + at(b) * static_cast<std::size_t>(width);
        const float* dA = dt.data() + at(a) * static_cast<std::size_t>(width);
        const float* dB = dt.data() + at(b) * static_cast<std::size_t>(width);
        int ic = 0;
        for (int k = 0; k < nc; ++k) {
            const int l1 = list.l1[at(k)], l2 = list.l2[at(k)], l = list.l[at(k)];
            const long long b1 = base1[at(k)], b2 = base2[at(k)];
            const int b3 = l * l + l;
            for (int m1 = -l1; m1 <= l1; ++m1) {
                for (int m2 = std::max(-l2, -l - m1); m2 <= std::min(l2, l - m1); ++m2) {
                    const int m = m1 + m2;
                    const float c = std::cos(ea[b1 + m1] + eb[b2 + m2] - phase[at(b3 + m)]);
                    row[k] += static_cast<double>(c) * dA[b1 + m1] * dB[b2 + m2] * dir[at(b3 + m)] * cg.cg[at(ic)];
                    ++ic;
                }
            }
        }
    };
    for (int a = 0; a < nmol - 1; ++a) {
        const oriented_molecule& ma = molecules[at(a)];
        if (ma.kind == 0) continue;
        terms_of_pair which;
        pair_vector v;
        for (int b = a + 1; b < nmol; ++b) {
            if (!counted_pair(ma, molecules[at(b)], settings, which, v, out.coincident)) continue;
            const float ux = v.dx / v.s, uy = v.dy / v.s, uz = v.dz / v.s;
            float nx = -uy, ny = ux;
            const float ln = std::sqrt(nx * nx + ny * ny);
            float phi = 0.0f;
            if (ln > 0) {
                nx /= ln;
                ny /= ln;
                phi = std::atan2(-nx, ny);
            }
            for (const int l : ls) {
                for (int m = -l; m <= l; ++m) {
                    const std::size_t j = at(l * l + l + m);
                    phase[j] = static_cast<float>(m) * phi;
                    da[j] = dlm(t, l, m, 0, uz);
                    dr[j] = (m % 2 == 0 ? 1.0f : -1.0f) * dlm(t, l, m, 0, -uz);
                }
            }
            double* row = out.s.data() + at(v.shell - 1) * at(nc);
            if (which.direct) {
                term(a, b, da, row);
                ++out.terms;
            }
            if (which.reversed) {
                term(b, a, dr, row);
                ++out.terms;
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------

void normalise_pair_sums(std::ostream& out, const lmn& list, const cg_cache& cg, const pair_sums& sums,
                         molecule_counts counts, float delta, std::span<float> run, int ld) {
    static const record_layout totals{"(1x,i10,2(1x,i5))"};
    static const record_layout entry{"(1x,5(i5,1x),5(e12.5,1x))"};
    static const record_layout density{"(1x,'rho = ',e13.6)"};
    out << totals(sums.terms, counts.n1, counts.n2);
    for (int k = 0; k < list.size(); ++k)
        out << entry(list.l1[at(k)], list.l2[at(k)], list.l[at(k)], list.n1[at(k)], list.n2[at(k)], 0.0f,
                     static_cast<float>(cg.sumsq[at(k)]));
    const double rho = static_cast<double>(counts.n1) * counts.n2;
    out << density(static_cast<float>(rho));
    for (int k = 0; k < list.size(); ++k) {
        const double weight = (2.0 * list.l1[at(k)] + 1.0) * (2.0 * list.l2[at(k)] + 1.0);
        for (int i = 0; i < sums.nr; ++i) {
            double g = weight * sums.s[at(i) * at(sums.ncoeffs) + at(k)] / (shell_volume(i + 1, delta) * rho);
            if (k == 0) g -= 1.0;
            run[at(k) * at(ld) + at(i)] = static_cast<float>(g);
        }
    }
}

}  // namespace suite
