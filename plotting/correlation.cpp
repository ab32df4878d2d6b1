#include "plotting/correlation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

#include "config/geometry.h"
#include "config/small_d_recurrence.h"
#include "framework/colio.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/restrict_quirk.h"
#include "framework/stop.h"
#include "framework/words.h"
#include "plotting/parameter_file.h"

namespace suite {

// ---------------------------------------------------------------- helpers

void fctrln(gamln_table& t) {
    t.gamln[0] = 0.0;
    for (int i = 1; i < gamln_table::size; ++i) t.gamln[static_cast<std::size_t>(i)] = t.gamln[static_cast<std::size_t>(i - 1)] + std::log(static_cast<double>(i));
}

namespace {

double lf(const gamln_table& t, int k) { return t.gamln[static_cast<std::size_t>(k)]; }

constexpr int table_last = gamln_table::size - 1;  // largest k with ln k! in the table

}  // namespace

float dlm(const gamln_table& t, int l, int m, int n, float costh) {
    const int l2 = 2 * l;
    const auto in_range = [l2](int v) { return v >= 0 && v <= l2; };
    if (!in_range(l + m) || !in_range(l - m) || !in_range(l + n) || !in_range(l - n) || l2 > table_last) return 0.0f;
    // At beta = 0 and beta = pi a single term of the sum is left.
    if (costh >= 1.0f) return m == n ? 1.0f : 0.0f;
    if (costh <= -1.0f) return n == -m ? ((l + m) % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
    // The alternating sum over k cancels beyond l of about 50, so only its
    // single term at the lowest order j0 = max(|m|, |n|) is taken, and
    // carried up to l.
    const double x = costh;
    const int j0 = std::max(std::abs(m), std::abs(n));
    const int k = std::max(m - n, 0);
    const double lc = 0.5 * std::log((1.0 + x) * 0.5), ls = 0.5 * std::log((1.0 - x) * 0.5);
    double d = std::exp(0.5 * (lf(t, j0 + m) + lf(t, j0 - m) + lf(t, j0 + n) + lf(t, j0 - n)) +
                        (2 * j0 + m - n - 2 * k) * lc + (2 * k - m + n) * ls - lf(t, j0 + m - k) - lf(t, j0 - n - k) -
                        lf(t, k - m + n) - lf(t, k));
    if (k % 2 != 0) d = -d;
    return static_cast<float>(climb_small_d(d, x, l, m, n, j0));
}

float cgcoef(const gamln_table& t, int l1, int l2, int l, int m1, int m2) {
    const int m = m1 + m2;
    if (l1 + l2 - l < 0 || l + l1 - l2 < 0 || l + l2 - l1 < 0 || std::abs(m) > l) return 0.0f;
    if (std::abs(m1) > l1 || std::abs(m2) > l2 || l1 + l2 + l + 1 > table_last) return 0.0f;
    const double e1 = 0.5 * (static_cast<double>(std::log(static_cast<float>(2 * l + 1))) + lf(t, l1 + l2 - l) +
                             lf(t, l + l1 - l2) + lf(t, l + l2 - l1) - lf(t, l1 + l2 + l + 1) + lf(t, l1 + m1) +
                             lf(t, l1 - m1) + lf(t, l2 + m2) + lf(t, l2 - m2) + lf(t, l + m) + lf(t, l - m));
    const int kmin = std::max({0, l2 - l - m1, l1 + m2 - l});
    const int kmax = std::min({l1 + l2 - l, l1 - m1, l2 + m2});
    double sum = 0.0;
    double sign = (kmin % 2 == 0) ? 1.0 : -1.0;
    for (int k = kmin; k <= kmax; ++k) {
        sum += sign * std::exp(e1 - lf(t, k) - lf(t, k + l - l2 + m1) - lf(t, k + l - l1 - m2) - lf(t, l1 + l2 - l - k) -
                               lf(t, l1 - m1 - k) - lf(t, l2 + m2 - k));
        sign = -sign;
    }
    return static_cast<float>(sum);
}

void smood(int nqmin, int nqmax, int nsmoo, std::span<float> diff) {
    if (nqmax < nqmin || nsmoo <= 0) return;
    const auto lo = static_cast<std::size_t>(nqmin), hi = static_cast<std::size_t>(nqmax);
    for (int pass = 0; pass < nsmoo; ++pass) {
        float before = diff[lo];  // the value left of i before this pass (the end repeated)
        for (std::size_t i = lo; i <= hi; ++i) {
            const float here = diff[i];
            const float after = i < hi ? diff[i + 1] : here;
            diff[i] = 0.25f * before + 0.5f * here + 0.25f * after;
            before = here;
        }
    }
}

float interp3(std::span<const float> table, float fr, float ft, float fp, int i0, int ip, int im, int j0, int jp,
              int jm, int k0, int kp, int km, int dimt, int dimp) {
    const lagrange3 wr(fr), wt(ft), wp(fp);
    const int ri[3] = {im, i0, ip}, tj[3] = {jm, j0, jp}, pk[3] = {km, k0, kp};
    const float rw[3] = {wr.lo, wr.mid, wr.hi}, tw[3] = {wt.lo, wt.mid, wt.hi}, pw[3] = {wp.lo, wp.mid, wp.hi};
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a) {
        for (int c = 0; c < 3; ++c) {
            const std::size_t base = static_cast<std::size_t>(dimt) * (static_cast<std::size_t>(pk[c]) +
                                                                      static_cast<std::size_t>(dimp) * static_cast<std::size_t>(ri[a]));
            const float w = rw[a] * pw[c];
            for (int b = 0; b < 3; ++b) sum += w * tw[b] * table[base + static_cast<std::size_t>(tj[b])];
        }
    }
    return sum;
}

// ---------------------------------------------------------------- coefficients

namespace {

// Largest l whose small-d elements the table covers (2l <= 349).
constexpr int largest_l = table_last / 2;

// The index a stored value stands for, or false when it is not a number the
// helpers can take.
bool index_of(float v, int& out) {
    if (!std::isfinite(v) || std::abs(v) > 1.0e6f) return false;
    out = static_cast<int>(std::lround(v));
    return true;
}

SUITE_RESTRICT_QUIRK_BEGIN
std::string index_text(const coefficient_index& c) {
    return "(" + std::to_string(c.l1) + "," + std::to_string(c.l2) + "," + std::to_string(c.l) + ";" +
           std::to_string(c.n1) + "," + std::to_string(c.n2) + ")";
}
SUITE_RESTRICT_QUIRK_END

}  // namespace

void refuse_unfit_coefficients_name(const run_context& ctx, std::string_view program, const std::string& name) {
    refuse_unfit_name(ctx, program, "The coefficients file", name);
    if (name.find('.') == std::string::npos) return;  // refused by the loading
    refuse_unfit_name(ctx, program, "The coefficients file " + name + " names the first file of its set",
                      column_file_name(name, 1));
}

coefficient_set load_coefficients(std::ostream& out, std::string_view program, const std::string& name, int ncoef,
                                  int max_coef, int kk0) {
    const std::string who = std::string(program) + "> ";
    if (name.find('.') == std::string::npos)
        stop_program(who + "The coefficients file name " + name +
                     " has no dot: type the name of the set's first file, such as run.YLMFIT.h01");
    if (ncoef < 1 || ncoef > max_coef)
        stop_program(who + "The number of coefficients must be 1 to " + std::to_string(max_coef) + ", not " +
                     std::to_string(ncoef));

    coefficient_set c;
    c.ncoef = ncoef;
    const auto cells = static_cast<std::size_t>(coefficient_set::ld) * static_cast<std::size_t>(ncoef);
    c.data.assign(cells, 0.0f);
    std::vector<float> err(cells), x(coefficient_set::ld);
    wrcom wr;
    wrcomc wc;
    int status = 0;
    r_int_leading(out, wr, wc, c.nr, name, ncoef, x, c.data, err, coefficient_set::ld, status);
    if (status == r_int_missing)
        stop_program(who + "Cannot open the coefficients file set of " + name + " (" + std::to_string(ncoef) +
                     " coefficients)");
    if (status != r_int_read) stop_program(who + "Cannot read " + std::to_string(ncoef) + " coefficients from " + name);
    if (c.nr < coefficient_set::first_data_row + 1)
        stop_program(who + name + " holds " + std::to_string(c.nr) +
                     " radii: a coefficients file needs its 5 index rows and at least one radius of data");
    c.rd.assign(x.begin(), x.begin() + c.nr);
    if (!(c.step() > 0.0f))
        stop_program(who + "The radii of " + name + " do not increase: the radial step rd(3)-rd(2) is " +
                     free_real_text(c.step()));

    c.index.resize(static_cast<std::size_t>(ncoef));
    for (int k = 0; k < ncoef; ++k) {
        int v[5];
        for (int row = 0; row < 5; ++row) {
            if (!index_of(c.value(row, k), v[row]))
                stop_program(who + "Coefficient " + std::to_string(k + 1) + " of " + name +
                             " has no index in row " + std::to_string(row + 1) + ": not a coefficients file");
        }
        const coefficient_index ix{v[0], v[1], v[2], v[3], v[4]};
        const bool fits = ix.l1 >= 0 && ix.l2 >= 0 && ix.l >= 0 && ix.n1 >= 0 && ix.n1 <= ix.l1 && ix.n2 >= 0 &&
                          ix.n2 <= ix.l2 && ix.l1 <= largest_l && ix.l2 <= largest_l && ix.l <= largest_l &&
                          ix.l1 + ix.l2 + ix.l + 1 <= table_last;
        if (!fits)
            stop_program(who + "Coefficient " + std::to_string(k + 1) + " of " + name + " has the indices " +
                         index_text(ix) + ": they must hold 0 <= n1 <= l1, 0 <= n2 <= l2 and l1+l2+l < " +
                         std::to_string(table_last));
        c.index[static_cast<std::size_t>(k)] = ix;
    }
    if (kk0 == 0) std::fill_n(c.data.begin(), c.nr, 0.0f);

    static const record_layout index_line{"(1X,10(1X,I5))"};
    for (const auto& ix : c.index) out << index_line(ix.l1, ix.l2, ix.l, ix.n1, ix.n2);
    return c;
}

// ---------------------------------------------------------------- angular factors

namespace {

float parity(int n) { return (n % 2 == 0) ? 1.0f : -1.0f; }

// The terms a coefficient adds: the direct part D, and the exchange part E
// when it has one, each from up to four sums T of the same pattern:
//   T(mu, nu) + p*T(-mu, -nu) [when mu or nu > 0]
//   + s*[T(mu, -nu) + p*T(-mu, nu)] [when mu and nu > 0]
// The plain and cached evaluations give the four sums; this joins them, so
// both do the same arithmetic in the same order.
float four_terms(float t1, float t2, float t3, float t4, int mu, int nu, float p, float s) {
    float d = t1;
    if (mu > 0 || nu > 0) d = d + p * t2;
    if (mu > 0 && nu > 0) d = d + s * (t3 + p * t4);
    return d;
}

// The cosine of one term of a sum.
float term_cos(int a, float phia, int b, float phib, int c, float phic) {
    return cosd(static_cast<float>(a) * phia + static_cast<float>(b) * phib - static_cast<float>(c) * phic);
}

// One sum of a part, over a running projection j.  Direct form T(lam1,
// lam2; mu, nu), j = m2 of the second molecule:
//   d^lam2_{j nu}(thetam) <lam1 mu lam2 j | l mu+j> d^l_{mu+j 0}(thetal)
//   cos(j phim + nu chim - (mu+j) phil);
// origin form T'(mu, nu), j = m1 (the second molecule at the origin), times
// (-1)^l:
//   d^lam1_{j mu}(thetam) <lam1 j lam2 nu | l j+nu> d^l_{j+nu 0}(thetal)
//   cos(j phim + mu chim - (j+nu) phil).
// Only j = 0 when all_j is false.
struct sum_shape {
    int lam;    // momentum of the running projection
    int dn;     // second index of its small-d element
    int shift;  // projection along the vector: shift + j
    sum_shape(bool origin, int lam1, int lam2, int mu, int nu)
        : lam(origin ? lam1 : lam2), dn(origin ? mu : nu), shift(origin ? nu : mu) {}
};

float plain_sum(const gamln_table& t, bool origin, int lam1, int lam2, int l, int mu, int nu, bool all_j, float cm,
                float cl, const pair_angles& a) {
    const sum_shape s(origin, lam1, lam2, mu, nu);
    const int top = all_j ? s.lam : 0;
    float sum = 0.0f;
    for (int j = -top; j <= top; ++j) {
        const float cg = origin ? cgcoef(t, lam1, lam2, l, j, nu) : cgcoef(t, lam1, lam2, l, mu, j);
        sum += dlm(t, s.lam, j, s.dn, cm) * cg * dlm(t, l, s.shift + j, 0, cl) *
               term_cos(j, a.phim, s.dn, a.chim, s.shift + j, a.phil);
    }
    return origin ? parity(l) * sum : sum;
}

}  // namespace

std::vector<std::uint8_t> exchange_flags(std::span<const coefficient_index> list, pair_kind kind) {
    std::vector<std::uint8_t> flags(list.size(), 0);
    if (kind != pair_kind::identical) return flags;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto& c = list[k];
        if (c.l1 == c.l2 && c.n1 == c.n2) continue;
        const coefficient_index swapped{c.l2, c.l1, c.l, c.n2, c.n1};
        flags[k] = std::find(list.begin(), list.end(), swapped) == list.end() ? 1 : 0;
    }
    return flags;
}

void angular_factors_plain(const gamln_table& t, std::span<const coefficient_index> list,
                           std::span<const std::uint8_t> exchange, const term_filter& filter, pair_kind kind,
                           const pair_angles& a, std::span<float> f) {
    const float cl = cosd(a.thetal), cm = cosd(a.thetam);
    const bool all_m = filter.m2fix > 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto& c = list[k];
        const float p = parity(c.l1 + c.l2 + c.l + c.n1 + c.n2);
        float d = 0.0f, e = 0.0f;
        if (filter.admits(c.l1, c.l2, c.n1, c.n2)) {
            const bool origin = kind == pair_kind::origin;
            auto tt = [&](int mu, int nu) { return plain_sum(t, origin, c.l1, c.l2, c.l, mu, nu, all_m, cm, cl, a); };
            const bool one = c.n1 > 0 || c.n2 > 0, both = c.n1 > 0 && c.n2 > 0;
            d = four_terms(tt(c.n1, c.n2), one ? tt(-c.n1, -c.n2) : 0.0f, both ? tt(c.n1, -c.n2) : 0.0f,
                           both ? tt(-c.n1, c.n2) : 0.0f, c.n1, c.n2, p, parity(c.n2));
        }
        if (kind == pair_kind::identical && exchange[k] && filter.admits(c.l2, c.l1, c.n2, c.n1)) {
            auto tt = [&](int mu, int nu) { return plain_sum(t, false, c.l2, c.l1, c.l, mu, nu, all_m, cm, cl, a); };
            const bool one = c.n1 > 0 || c.n2 > 0, both = c.n1 > 0 && c.n2 > 0;
            e = parity(c.l1 + c.l2) * four_terms(tt(c.n2, c.n1), one ? tt(-c.n2, -c.n1) : 0.0f,
                                                 both ? tt(c.n2, -c.n1) : 0.0f, both ? tt(-c.n2, c.n1) : 0.0f, c.n2,
                                                 c.n1, p, parity(c.n1));
        }
        f[k] = d + e;
    }
}

// ---------------------------------------------------------------- cached form

// For every coefficient the sums it needs, each with its Clebsch-Gordan
// values over the running index; the small-d values per distinct cosine.
struct angular_factors::plan {
    // One sum of a part (the forms of plain_sum): its shape, l, the
    // running projection's range -top..top and the offset of its
    // Clebsch-Gordan values cg[-top..top] in cgs.
    struct sum_plan {
        int lam = 0, dn = 0, shift = 0, l = 0, top = 0;
        bool origin = false;
        std::size_t cg = 0;
    };
    // A coefficient's part (direct or exchange): up to four sums, their
    // indices and signs for four_terms, and the part's overall sign.
    struct part_plan {
        bool used = false;
        int sums[4] = {-1, -1, -1, -1};
        int mu = 0, nu = 0;
        float p = 1, s = 1, sign = 1;
    };
    struct coefficient_plan {
        part_plan direct, exchange;
    };

    std::vector<coefficient_plan> coefficients;
    std::vector<sum_plan> sums;
    std::vector<float> cgs;

    // Small-d values for one cosine, filled when first needed: the element
    // (l, m, n) at ((l*(2*lmax+1) + m+lmax)*(2*nmax+1) + n+nmax).
    int lmax = 0, nmax = 0;
    std::unordered_map<std::uint32_t, std::vector<float>> dtables;

    std::vector<float>& dtable(float cosine) {
        std::uint32_t key;
        std::memcpy(&key, &cosine, sizeof key);
        auto it = dtables.find(key);
        if (it != dtables.end()) return it->second;
        // planemap meets at most 290 distinct cosines, orbsurf 20; a caller
        // that meets more starts the cache again.
        if (dtables.size() >= 1024) dtables.clear();
        const std::size_t n = static_cast<std::size_t>(lmax + 1) * static_cast<std::size_t>(2 * lmax + 1) *
                              static_cast<std::size_t>(2 * nmax + 1);
        return dtables.emplace(key, std::vector<float>(n, std::numeric_limits<float>::quiet_NaN())).first->second;
    }
};

namespace {

using plan_t = angular_factors::plan;

// d^l_{m n} from the table of one cosine, computed the first time.
inline float cached_d(const gamln_table& t, const plan_t& p, std::vector<float>& tab, int l, int m, int n, float cosine) {
    if (m < -l || m > l) return 0.0f;
    float& v = tab[(static_cast<std::size_t>(l) * static_cast<std::size_t>(2 * p.lmax + 1) +
                    static_cast<std::size_t>(m + p.lmax)) *
                       static_cast<std::size_t>(2 * p.nmax + 1) +
                   static_cast<std::size_t>(n + p.nmax)];
    if (std::isnan(v)) v = dlm(t, l, m, n, cosine);
    return v;
}

}  // namespace

angular_factors::angular_factors(const gamln_table& t, std::span<const coefficient_index> list,
                                 const term_filter& filter, pair_kind kind)
    : t_(t), plan_(std::make_unique<plan>()) {
    plan& P = *plan_;
    const auto exchange = exchange_flags(list, kind);
    const bool all_m = filter.m2fix > 0;
    for (const auto& c : list) {
        P.lmax = std::max({P.lmax, c.l1, c.l2, c.l});
        P.nmax = std::max({P.nmax, c.n1, c.n2});
    }
    auto add_sum = [&](int lam1, int lam2, int l, int mu, int nu, bool origin) {
        const sum_shape shape(origin, lam1, lam2, mu, nu);
        plan::sum_plan s;
        s.lam = shape.lam;
        s.dn = shape.dn;
        s.shift = shape.shift;
        s.l = l;
        s.origin = origin;
        s.top = all_m ? s.lam : 0;
        s.cg = P.cgs.size();
        for (int j = -s.top; j <= s.top; ++j)
            P.cgs.push_back(origin ? cgcoef(t, lam1, lam2, l, j, nu) : cgcoef(t, lam1, lam2, l, mu, j));
        P.sums.push_back(s);
        return static_cast<int>(P.sums.size()) - 1;
    };
    // The four sums of a part with first indices (mu, nu).
    auto add_part = [&](plan::part_plan& part, int lam1, int lam2, int l, int mu, int nu, bool origin, float p,
                        float s, float sign) {
        part.used = true;
        part.mu = mu;
        part.nu = nu;
        part.p = p;
        part.s = s;
        part.sign = sign;
        part.sums[0] = add_sum(lam1, lam2, l, mu, nu, origin);
        if (mu > 0 || nu > 0) part.sums[1] = add_sum(lam1, lam2, l, -mu, -nu, origin);
        if (mu > 0 && nu > 0) {
            part.sums[2] = add_sum(lam1, lam2, l, mu, -nu, origin);
            part.sums[3] = add_sum(lam1, lam2, l, -mu, nu, origin);
        }
    };
    P.coefficients.resize(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto& c = list[k];
        auto& cp = P.coefficients[k];
        const float p = parity(c.l1 + c.l2 + c.l + c.n1 + c.n2);
        if (filter.admits(c.l1, c.l2, c.n1, c.n2))
            add_part(cp.direct, c.l1, c.l2, c.l, c.n1, c.n2, kind == pair_kind::origin, p, parity(c.n2), 1.0f);
        if (kind == pair_kind::identical && exchange[k] && filter.admits(c.l2, c.l1, c.n2, c.n1))
            add_part(cp.exchange, c.l2, c.l1, c.l, c.n2, c.n1, false, p, parity(c.n1), parity(c.l1 + c.l2));
    }
}

angular_factors::~angular_factors() = default;

void angular_factors::evaluate(const pair_angles& a, std::span<float> f) {
    plan& P = *plan_;
    const float cl = cosd(a.thetal), cm = cosd(a.thetam);
    // Both tables first: adding the second may move the first.
    P.dtable(cl);
    std::vector<float>& tm = P.dtable(cm);
    std::vector<float>& tl = P.dtable(cl);

    auto sum_of = [&](int index) -> float {
        if (index < 0) return 0.0f;
        const auto& s = P.sums[static_cast<std::size_t>(index)];
        const float* cg = P.cgs.data() + s.cg + static_cast<std::size_t>(s.top);
        float sum = 0.0f;
        for (int j = -s.top; j <= s.top; ++j) {
            const float g = cg[j];
            if (g == 0.0f) continue;  // adds an exact zero
            sum += cached_d(t_, P, tm, s.lam, j, s.dn, cm) * g * cached_d(t_, P, tl, s.l, s.shift + j, 0, cl) *
                   term_cos(j, a.phim, s.dn, a.chim, s.shift + j, a.phil);
        }
        return s.origin ? parity(s.l) * sum : sum;
    };
    auto part_of = [&](const plan::part_plan& part) -> float {
        if (!part.used) return 0.0f;
        return part.sign * four_terms(sum_of(part.sums[0]), sum_of(part.sums[1]), sum_of(part.sums[2]),
                                      sum_of(part.sums[3]), part.mu, part.nu, part.p, part.s);
    };
    for (std::size_t k = 0; k < P.coefficients.size(); ++k) {
        const auto& cp = P.coefficients[k];
        f[k] = part_of(cp.direct) + part_of(cp.exchange);
    }
}

void radial_profile(const coefficient_set& c, std::span<const float> f, int first, int last, std::span<float> p) {
    std::fill(p.begin(), p.end(), 0.0f);
    first = std::max(first, coefficient_set::first_data_row);
    last = std::min(last, c.nr - 1);
    if (first > last) return;
    for (int row = first; row <= last; ++row) p[static_cast<std::size_t>(row)] = 1.0f;
    for (int k = 0; k < c.ncoef; ++k) {
        const float fk = f[static_cast<std::size_t>(k)];
        if (fk == 0.0f) continue;
        const float* col = c.data.data() + static_cast<std::size_t>(k) * coefficient_set::ld;
        for (int row = first; row <= last; ++row) p[static_cast<std::size_t>(row)] += col[row] * fk;
    }
}

void check_rebuilt(std::string_view program, const std::string& coefficients, std::span<const float> g) {
    if (std::all_of(g.begin(), g.end(), [](float v) { return std::isfinite(v); })) return;
    stop_program(std::string(program) + "> The function rebuilt from " + coefficients +
                 " is not a finite number everywhere: its coefficients are too large");
}

}  // namespace suite
