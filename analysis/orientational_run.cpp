/*
 * Reads a run's index settings and axis definitions, builds the list of (l1, l2, l, n1, n2)
 * coefficient entries, and drives one run of lobemap or ylmfit. start_coefficient_program comes
 * first; its settings are then passed to run_coefficients. On computing runs, run_coefficients
 * builds the list, lays out the radial grid in box units, calls the program's worker, and hands
 * labelled columns to outgofz_ylmfit. On every run it writes nsumt + 1 and ncoeffs back into the
 * input file. The workers use start_coefficient_worker (capacity check and Clebsch-Gordan cache)
 * and finish_coefficient_worker (molecule counts, pair sums, normalisation into yr.run).
 */
#include "analysis/orientational_run.h"

#include <algorithm>
#include <climits>
#include <ostream>

#include "config/geometry.h"
#include "framework/averages.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/restrict_quirk.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// The prefix of every message, e.g. "lobemap> " for who = "lobemap".
std::string me(std::string_view who) { return std::string(who) + "> "; }

// An index list: every word read as an integer (a word that does not read
// counts as 0), at most 20 words.
std::vector<int> index_list(run_context& ctx, std::string_view name, int maxblank, std::string_view who) {
    const std::vector<std::string> words = value_words(ctx, name, maxblank);
    // The count is checked before any word is read, so an overlong list stops the program even
    // when its words are not numbers.
    if (words.size() > static_cast<std::size_t>(ylmfit_max_values))
        stop_program(me(who) + std::string(name) + " holds " + std::to_string(words.size()) + " values; at most " +
                     std::to_string(ylmfit_max_values) + " are taken: nothing written");
    std::vector<int> v;
    for (const std::string& w : words) {
        int x = 0;
        if (!read_free(w, x)) x = 0;
        v.push_back(x);
    }
    return v;
}

}  // namespace

// The word_table numbers its words from 1, so word i of the value is taken for i = 1 .. nwords, in
// order.
std::vector<std::string> value_words(run_context& ctx, std::string_view name, int maxblank) {
    const std::string& text = value_text(ctx, name);
    const word_table w = split_field(text, maxblank);
    std::vector<std::string> words;
    for (int i = 1; i <= w.nwords; ++i) words.emplace_back(w.word(text, i));
    return words;
}

coefficient_start start_coefficient_program(run_context& ctx, void (*setup_symbols)(run_context&),
                                            std::string_view who) {
    // The ln k! table is filled before the symbols are set up and the input is replayed with
    // letter 'h'. The settings are read last, from the replayed values. The table lives behind a
    // unique_ptr, so its address survives the return of `start`.
    coefficient_start start;
    start.table = std::make_unique<lgamma_table>();
    int n = ylmfit_factorials;
    fctrln(*start.table, n);
    setup_symbols(ctx);
    open_and_read_input(ctx, 'h');
    start.settings = read_coefficient_settings(ctx, who);
    return start;
}

ylmfit_i read_coefficient_settings(run_context& ctx, std::string_view who) {
    ylmfit_i yi;
    yi.nr = integer_value(ctx, "nr");
    if (yi.nr < 6 || yi.nr > ylmfit_max_points)
        stop_program(me(who) + "nr = " + std::to_string(yi.nr) + " must lie within 6 to " +
                     std::to_string(ylmfit_max_points) +
                     " (the first five radii of the coefficients files hold the indices of each coefficient): "
                     "nothing written");
    const float rmax = real_value(ctx, "rmax");
    // Written as !(rmax > 0) so that a NaN is refused along with zero and negative values.
    if (!(rmax > 0))
        stop_program(me(who) + "rmax = " + free_real_text(rmax) + " must be above 0: nothing written");
    yi.nsumt = integer_value(ctx, "nsumt");
    // nsumt + 1 is written back at the end of every run, so INT_MAX would overflow there.
    if (yi.nsumt == INT_MAX)
        stop_program(me(who) + "the run count " + std::to_string(yi.nsumt) + " cannot grow: nothing written");
    yi.ncoeffs = integer_value(ctx, "ncoeffs");
    yi.l1values = index_list(ctx, "l1values", 1, who);
    yi.l2values = index_list(ctx, "l2values", 1, who);
    yi.lvalues = index_list(ctx, "lvalues", 5, who);
    yi.n1step = integer_value(ctx, "n1step");
    yi.n2step = integer_value(ctx, "n2step");
    return yi;
}

axis_definition read_axis(run_context& ctx, std::string_view name, std::string_view who) {
    const std::vector<std::string> words = value_words(ctx, name, 5);
    axis_definition axis;
    axis.word = words.empty() ? std::string() : words[0].substr(0, 2);
    // The first word is the axis word, so up to ylmfit_max_values + 1 words pass. The message
    // counts only the atom numbers. Example: "z 1 2" gives word "z" and numbers {1, 2}.
    if (words.size() > static_cast<std::size_t>(ylmfit_max_values) + 1)
        stop_program(me(who) + std::string(name) + " holds " + std::to_string(words.size() - 1) +
                     " atom numbers; at most " + std::to_string(ylmfit_max_values) + " are taken: nothing written");
    for (std::size_t i = 1; i < words.size(); ++i) {
        int n = 0;
        if (!read_free(words[i], n))
            stop_program(me(who) + "The atom number \"" + words[i] + "\" of " + std::string(name) +
                         " is not an integer: nothing written");
        axis.numbers.push_back(n);
    }
    return axis;
}

// Example: nsumt = 0, 5, 10 compute; nsumt = 1 to 4 only count and write back.
bool computing_run(int nsumt) { return nsumt % 5 == 0; }

namespace {

// Calls f(l1, l2, l) for every index triple of the list, in list order, until
// f returns false: l2 <= l1 with identical definitions, |l1 - l2| <= l <= l1 + l2.
template <class F>
void for_each_index_triple(const ylmfit_i& yi, F f) {
    for (const int l1 : yi.l1values) {
        for (const int l2 : yi.l2values) {
            if (yi.identical && l2 > l1) continue;
            for (const int l : yi.lvalues) {
                // |l1 - l2| and l1 + l2 are formed in long long so that extreme list values cannot
                // overflow int. Example: l1 = 2, l2 = 1 admits l = 1, 2, 3.
                const long long lo = l1 > l2 ? static_cast<long long>(l1) - l2 : static_cast<long long>(l2) - l1;
                if (l < lo || l > static_cast<long long>(l1) + l2) continue;
                // A false from f ends all three loops at once. build_coefficient_list uses this to
                // stop when the list is full.
                if (!f(l1, l2, l)) return;
            }
        }
    }
}

// The n values of one molecule at its l: 0, step, 2 step, ... up to l; only
// 0 without a positive step, none when l < 0.  The list walks these values
// and the count of what the settings ask for multiplies their numbers, so
// both follow this one rule.
struct n_steps {
    int lmax, step;
    unsigned long long count() const {
        if (lmax < 0) return 0;
        // Example: lmax = 5, step = 2 gives 5/2 + 1 = 3 values (0, 2, 4). Step 0 or negative gives
        // the single value 0.
        return step > 0 ? static_cast<unsigned long long>(lmax / step) + 1 : 1;
    }
    // Value k, counted from 0, for k < count() (k * step <= lmax: it fits).
    int operator[](unsigned long long k) const {
        // The product is formed in unsigned long long; since k * step <= lmax, it converts back to
        // int without loss.
        return step > 0 ? static_cast<int>(k * static_cast<unsigned>(step)) : 0;
    }
};

// A combination is kept unless l1 + l2 + l is odd with n1 = n2 = 0.
bool odd_sum(int l1, int l2, int l) { return (static_cast<long long>(l1) + l2 + l) % 2 != 0; }
// Example: l1 = 1, l2 = 0, l = 0 has an odd sum, so (n1, n2) = (0, 0) is dropped, but (1, 0) is
// kept.
bool kept(int l1, int l2, int l, int n1, int n2) { return !odd_sum(l1, l2, l) || n1 != 0 || n2 != 0; }

// How many entries the settings ask for, counted without listing them: up to
// 20 x 20 x 20 index triples of some 2^31 x 2^31 (n1, n2) each, past what 64
// bits hold.  Per triple: every (n1, n2) of n_steps, less the (0, 0) that
// kept() leaves out of an odd sum (0 is the first n whenever there is one).
unsigned __int128 coefficients_asked(const ylmfit_i& yi) {
    unsigned __int128 total = 0;
    for_each_index_triple(yi, [&](int l1, int l2, int l) {
        const unsigned long long c1 = n_steps{l1, yi.n1step}.count(), c2 = n_steps{l2, yi.n2step}.count();
        total += static_cast<unsigned __int128>(c1) * c2;
        // Example: l1 = l2 = l = 1 with both steps 1: c1 = c2 = 2 gives 4 pairs. The odd sum 3
        // removes (0, 0), so 3 are counted.
        if (odd_sum(l1, l2, l) && c1 > 0 && c2 > 0) total -= 1;
        return true;
    });
    return total;
}

// Digits are prepended from the lowest. The do-while makes 0 give "0" rather than an empty string.
std::string decimal(unsigned __int128 v) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v > 0);
    return s;
}

// A full list says how many entries the settings asked for and which is the
// last one kept.
void report_full_list(std::ostream& out, const ylmfit_i& yi, const lmn& list, std::string_view who) {
    // Nothing is printed unless the list reached its cap and the settings asked for strictly more.
    // A list that asked for exactly the cap prints nothing.
    if (list.size() < ylmfit_max_coefficients) return;
    const unsigned __int128 asked = coefficients_asked(yi);
    if (asked <= static_cast<unsigned>(ylmfit_max_coefficients)) return;
    const std::size_t k = at(list.size() - 1);
    out << me(who) << "The parameters ask for " << decimal(asked) << " coefficients, but at most "
        << ylmfit_max_coefficients << " are kept: the last kept is l1 = " << list.l1[k] << ", l2 = " << list.l2[k]
        << ", l = " << list.l[k] << ", n1 = " << list.n1[k] << ", n2 = " << list.n2[k] << '\n';
}

}  // namespace

lmn build_coefficient_list(const ylmfit_i& yi, std::ostream& out) {
    lmn list;
    // Six integers of width 5 each: the entry number (counted from 1, since it is taken after
    // add), then l1, l2, l, n1, n2.
    static const record_layout entry_line{"(6(1x,i5))"};
    // The combinations coefficients_asked() counts, in list order.
    for_each_index_triple(yi, [&](int l1, int l2, int l) {
        const n_steps s1{l1, yi.n1step}, s2{l2, yi.n2step};
        for (unsigned long long k1 = 0; k1 < s1.count(); ++k1) {
            for (unsigned long long k2 = 0; k2 < s2.count(); ++k2) {
                const int n1 = s1[k1], n2 = s2[k2];
                if (!kept(l1, l2, l, n1, n2)) continue;
                // A full list drops the rest.
                if (list.size() == ylmfit_max_coefficients) return false;
                list.add(l1, l2, l, n1, n2);
                out << entry_line(list.size(), l1, l2, l, n1, n2);
            }
        }
        return true;
    });
    return list;
}

SUITE_RESTRICT_QUIRK_BEGIN
std::string coefficient_label(int l1, int l2, int l, int n1, int n2) {
    // Each number in as many digits as it has.
    using std::to_string;
    // Example: (2, 1, 3; 0, 2) gives "(2,1,3;0,2)", blank-padded to colio_title_width.
    return pad("(" + to_string(l1) + "," + to_string(l2) + "," + to_string(l) + ";" + to_string(n1) + "," +
                   to_string(n2) + ")",
               colio_title_width);
}
SUITE_RESTRICT_QUIRK_END

void run_coefficients(run_context& ctx, ylmfit_i& yi, std::string_view who, const coefficient_worker& worker) {
    const int q = yi.nsumt / 5;
    if (computing_run(yi.nsumt)) {
        configuration& cfg = ctx.cfg;
        const lmn list = build_coefficient_list(yi, ctx.out());
        report_full_list(ctx.out(), yi, list, who);
        // On computing runs the count read from the input is replaced by the length of the list,
        // and that length is written back at the end. Other runs write back the value they read.
        yi.ncoeffs = list.size();

        ylmfit_r yr;
        yr.nr = yi.nr;
        normalise_coordinates(cfg);
        const box_atoms atoms = atoms_in_box_units(cfg, who);
        const float box = atoms.box;
        yr.rmax = real_value(ctx, "rmax");
        // rb is the maximum radius as a fraction of the box. It is capped at half the box, the
        // reach of the minimum image. Example: box 20, rmax 15 gives rb = 0.75, which is cut to
        // 0.5 with rmax = 10.
        yr.rb = yr.rmax / box;
        if (yr.rb > 0.5f) {
            yr.rb = 0.5f;
            yr.rmax = box / 2;
        }
        // Shell midpoints. Example: nr = 10 and rb = 0.5 give delta = 0.05 and r = 0.025, 0.075,
        // ..., 0.475. Entries from nr up to ylmfit_max_points stay 0.
        yr.delta = yr.rb / static_cast<float>(yi.nr);
        yr.half_delta = yr.delta / 2;
        yr.r.assign(at(ylmfit_max_points), 0.0f);
        for (int i = 1; i <= yi.nr; ++i) yr.r[at(i - 1)] = (static_cast<float>(i) - 0.5f) * yr.delta;
        // Columns are stored one after another with leading dimension ylmfit_max_points. At least
        // one column is allocated, even for an empty list.
        const std::size_t columns = at(std::max(yi.ncoeffs, 1)) * at(ylmfit_max_points);
        yr.run.assign(columns, 0.0f);
        yr.avg.assign(columns, 0.0f);
        yr.err.assign(columns, 0.0f);
        initgofz(yi.nr, yi.ncoeffs, yr.run, ylmfit_max_points);

        worker(atoms, list, yr);

        // The worker saw the grid in box units; it is turned back into the units of rmax for the
        // files.
        for (int i = 0; i < yi.nr; ++i) yr.r[at(i)] *= box;
        ylmfit_c yc;
        yc.xtitle = pad("   r", colio_xtitle_width);
        for (int k = 0; k < list.size(); ++k)
            yc.labels.push_back(coefficient_label(list.l1[at(k)], list.l2[at(k)], list.l[at(k)], list.n1[at(k)],
                                                  list.n2[at(k)]));
        wrcom wr;
        wrcomc wc;
        int folded = q;
        // The coefficients files go in place together with the input file.
        outgofz_ylmfit(ctx.out(), wr, wc, ctx.symbols.c.fullinputfile, 'h', yi.nr, list.size(), folded, yr.r, yr.run,
                       yr.avg, yr.err, yc.xtitle, yc.labels, ylmfit_max_points,
                       coefficient_indices{list.l1, list.l2, list.l, list.n1, list.n2}, ctx.pending_files);
    }
    // This write-back happens on every run, computing or not, before the input file is rewritten.
    set_value(ctx, "nsumt", free_line(yi.nsumt + 1));
    set_value(ctx, "ncoeffs", free_line(yi.ncoeffs));
    ctx.out() << free_line(yi.ncoeffs, value_text(ctx, "ncoeffs")) << '\n';
    rewrite_input_file(ctx);
}

cg_cache start_coefficient_worker(std::ostream& out, const lgamma_table& t, const lmn& list,
                                  std::string_view worker_word, std::string_view who) {
    // check_worker_capacity stops the program when the list needs larger tables than allowed, so
    // the cache is never built for an oversize list.
    check_worker_capacity(out, list, worker_word, who);
    cg_cache cg = build_cg_cache(t, list);
    static const record_layout count{"(1x,'No. of CG coefficients = ',i10)"};
    out << count(static_cast<long long>(cg.cg.size()));
    return cg;
}

void finish_coefficient_worker(std::ostream& out, std::string_view who, const lgamma_table& t, const lmn& list,
                               const cg_cache& cg, const worker_molecules& wm, bool identical, ylmfit_r& yr) {
    // These counts are only printed. Molecules of kind 0 are in neither.
    int type1 = 0, type2 = 0;
    for (const oriented_molecule& m : wm.molecules) {
        if (m.kind == 1) ++type1;
        if (m.kind == 2) ++type2;
    }
    static const record_layout counts_line{
        "(1x,'Number of type 1 molecules = ',i10/1x,'Number of type 2 molecules = ',i10)"};
    out << counts_line(type1, type2);
    if (wm.left_out > 0)
        out << me(who) << wm.left_out
            << " molecules left out: the second axis direction lies along the first (or the first is zero), so "
               "they have no frame\n";
    // With identical definitions, count_molecules counts every molecule of non-zero kind in both
    // n1 and n2.
    const molecule_counts counts = count_molecules(wm.molecules, identical);
    // normalise_pair_sums divides by n1 * n2, so a kind with no molecules would make every
    // coefficient a division by zero.
    if (counts.n1 == 0 || counts.n2 == 0) {
        const bool first = counts.n1 == 0;
        stop_program(me(who) + "No molecule of kind " + (first ? "1 (the centre molecule, atom-c)" : "2 (the second molecule, atom-s)") +
                     " was found, so the coefficients cannot be normalised: nothing written");
    }
    pair_sum_settings set;
    set.nr = yr.nr;
    set.delta = yr.delta;
    set.identical = identical;
    // The pair-sum progress lines are written to the same stream as the counts.
    const pair_sums sums = orientational_pair_sums(t, list, cg, wm.molecules, set, &out);
    if (sums.coincident > 0)
        out << me(who) << sums.coincident << " pairs left out: their origins coincide, so they have no direction\n";
    // The normalised coefficients go into yr.run column by column, with leading dimension
    // ylmfit_max_points, matching the layout set up in run_coefficients.
    normalise_pair_sums(out, list, cg, sums, counts, yr.delta, yr.run, ylmfit_max_points);
}

}  // namespace suite
