// Speed of lobemap and ylmfit.
//
// ylmfit's pair sums on the example water box (216 molecules, frames from
// O, H, H; l1, l2 in 0..L12, l in 0..L, n steps of 1; 736 coefficients with
// the defaults): the plain loop (one cosine per Clebsch-Gordan term, tables
// indexed as the rotation tables) on one thread against the fast sums on 1,
// 2, 4, ... threads, with checks that the fast sums agree with the plain
// loop and are the same for every thread count.  Then ylmfit's pair search
// on water boxes of G1 and G2 molecules (bench/bench_box.h) with the
// settings of scripts/example (l1, l2 in 0..2, l in 0..4, n steps of 2, 90
// shells to 9 A): the fast sums through the cell list against the plain
// scan of every pair, one thread, with a check that both give the same sums
// to the last bit, and how each grows from G1 to G2.  Then lobemap's
// assembly of water molecules from atoms in a box of N molecules: the
// cell-list search against the plain scan, with a check that both find the
// same molecules.  With --crossover 1, only the time of the fast sums with
// the example's settings on boxes of 27 .. 3456 molecules on 1, 2, 4 and T
// threads and on the count they pick for themselves ("auto"), against their
// work (pair_sum_work): where threads start to pay.
//
//   ylmfit_bench [--l12 L12] [--l L] [--threads T] [--repeat R] [--molecules N] [--reference 0|1]
//                [--growth G1,G2] [--crossover 0|1]
//
// Each time is the best of R runs (the plain loops run once).  The plain
// loop and the fast sums on one thread are compared in processor seconds
// (which other programs on a busy machine inflate less), the thread counts
// in wall-clock seconds.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "analysis/lobemap_assembly.h"
#include "analysis/ylmfit.h"
#include "bench/bench_box.h"
#include "bench/bench_support.h"
#include "config/ato_file.h"
#include "config/geometry.h"

using suite::bench::best_cpu_seconds;
using suite::bench::best_seconds;
using suite::bench::option;
using suite::bench::option_text;

namespace {

// The coefficient list of l1, l2 in 0..l12, l in 0..lmax, n steps of `step`.
suite::lmn coefficient_list(int l12, int lmax, int step) {
    suite::ylmfit_i yi;
    for (int l = 0; l <= l12; ++l) {
        yi.l1values.push_back(l);
        yi.l2values.push_back(l);
    }
    for (int l = 0; l <= lmax; ++l) yi.lvalues.push_back(l);
    yi.n1step = yi.n2step = step;
    std::ostringstream sink;
    suite::lmn list = suite::build_coefficient_list(yi, sink);
    suite::check_worker_capacity(sink, list, "BANG", "ylmfit_bench");
    return list;
}

// The water molecules of a box as ylmfit frames them: origin on the oxygen,
// z towards the mid-point of the hydrogens, y towards the first.
std::vector<suite::oriented_molecule> water_frames(const suite::box_atoms& box) {
    suite::ylmfit_definition def;
    def.types = {1};
    def.axis1 = {"z", {2, 3}};
    def.axis2 = {"y", {2}};
    return suite::ylmfit_molecules(box, def, def, true).molecules;
}

// scripts/example's shells: 90 to 9 A, as ylmfit sets them up.
suite::pair_sum_settings example_shells(float box) {
    suite::pair_sum_settings set;
    set.nr = 90;
    set.delta = std::min(9.0f / box, 0.5f) / 90.0f;
    return set;
}

suite::box_atoms example_water() {
    suite::configuration cfg;
    cfg.mr.sizefactor = 1.0f;
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    suite::config_summary summary;
    std::ostringstream sink;
    if (suite::minitc(cfg, sink, std::string(SUITE_SOURCE_DIR) + "/examples/water.ato", summary) != 0) {
        std::fprintf(stderr, "cannot read examples/water.ato\n");
        std::exit(2);
    }
    suite::normalise_coordinates(cfg);
    return suite::atoms_in_box_units(cfg, "ylmfit_bench");
}

}  // namespace

int main(int argc, char** argv) {
    const int l12 = option(argc, argv, "--l12", 4);
    const int lmax = option(argc, argv, "--l", 8);
    const int max_threads =
        option(argc, argv, "--threads", static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    const int repeat = std::max(1, option(argc, argv, "--repeat", 3));
    const int nwater = option(argc, argv, "--molecules", 10000);
    const bool reference = option(argc, argv, "--reference", 1) != 0;
    const std::string growth = option_text(argc, argv, "--growth", "2667,10000");
    const bool crossover = option(argc, argv, "--crossover", 0) != 0;
    bool same = true;

    // --- ylmfit ----------------------------------------------------------
    auto table = std::make_unique<suite::lgamma_table>();
    int nfact = suite::ylmfit_factorials;
    suite::fctrln(*table, nfact);
    const std::vector<int> thread_counts = [&] {
        std::vector<int> counts;
        for (int t = 1; t < max_threads; t *= 2) counts.push_back(t);
        counts.push_back(max_threads);
        return counts;
    }();

    if (crossover) {
        const suite::lmn list = coefficient_list(2, 4, 2);
        const suite::cg_cache cg = suite::build_cg_cache(*table, list);
        std::printf("fast sums, example settings, best of %d: wall ms on 1 .. %d threads\n", repeat, max_threads);
        std::printf("%9s %12s", "molecules", "work");
        for (const int t : thread_counts) std::printf(" %9d", t);
        std::printf(" %9s\n", "auto");
        for (const int n : {27, 54, 108, 216, 432, 864, 1728, 3456}) {
            const suite::box_atoms box = suite::bench::water_box(n);
            const std::vector<suite::oriented_molecule> mols = water_frames(box);
            suite::pair_sum_settings set = example_shells(box.box);
            std::printf("%9d %12.4g", n, suite::pair_sum_work(list, cg, mols, set));
            for (const int t : thread_counts) {
                set.threads = t;
                std::printf(" %9.3f", 1e3 * best_seconds(repeat, [&] {
                    suite::orientational_pair_sums(*table, list, cg, mols, set);
                }));
            }
            set.threads = 0;
            std::printf(" %9.3f",
                        1e3 * best_seconds(repeat, [&] { suite::orientational_pair_sums(*table, list, cg, mols, set); }));
            std::printf("\n");
        }
        return 0;
    }

    const suite::box_atoms water = example_water();
    const std::vector<suite::oriented_molecule> frames = water_frames(water);
    const suite::lmn list = coefficient_list(l12, lmax, 1);
    const suite::cg_cache cg = suite::build_cg_cache(*table, list);
    suite::pair_sum_settings set;
    set.nr = 100;
    set.delta = 0.5f / 100;

    // Rotation-table entries a molecule holds: every (l, n) of the list.
    std::vector<std::pair<int, int>> ln;
    for (int k = 0; k < list.size(); ++k) {
        ln.emplace_back(list.l1[static_cast<std::size_t>(k)], list.n1[static_cast<std::size_t>(k)]);
        ln.emplace_back(list.l2[static_cast<std::size_t>(k)], list.n2[static_cast<std::size_t>(k)]);
    }
    std::sort(ln.begin(), ln.end());
    ln.erase(std::unique(ln.begin(), ln.end()), ln.end());
    long long entries = 0;
    for (const auto& [l, n] : ln) entries += 2 * l + 1;

    std::printf("ylmfit pair sums: example water box, %d molecules, box edge %.2f A, %d coefficients, %zu CG terms\n",
                static_cast<int>(frames.size()), water.box, list.size(), cg.cg.size());
    std::printf("rotation tables: %lld entries of 8 bytes a molecule, %.3f MB for these molecules, %.1f MB at 30000 "
                "(fixed tables of 1600 entries: 384 MB)\n",
                entries, 8.0 * entries * static_cast<double>(frames.size()) / 1e6, 8.0 * entries * 30000 / 1e6);

    // The plain loop and the fast sums on one thread compare in processor
    // seconds; the thread counts compare in wall-clock seconds.
    suite::pair_sums plain;
    double t_plain = 0;
    if (reference) {
        set.threads = 1;
        t_plain = best_cpu_seconds(
            1, [&] { plain = suite::orientational_pair_sums_reference(*table, list, cg, frames, set); });
    }
    suite::pair_sums first;
    double wall_one = 0;
    std::printf("%8s %12s %12s %16s %12s %12s\n", "threads", "wall s", "cpu s", "pairs/s", "vs threads=1",
                "vs plain");
    if (reference) std::printf("%8s %12s %12.4f %16s %12s %12s\n", "plain", "-", t_plain, "-", "-", "1.0");
    for (const int t : thread_counts) {
        set.threads = t;
        suite::pair_sums s;
        const auto work = [&] { s = suite::orientational_pair_sums(*table, list, cg, frames, set); };
        const double wall = best_seconds(repeat, work);
        const double cpu = t == 1 ? best_cpu_seconds(repeat, work) : 0.0;
        if (t == 1) {
            first = s;
            wall_one = wall;
        } else if (s.s != first.s) {
            std::printf("threads %d: the sums differ from one thread\n", t);
            same = false;
        }
        char cpu_text[32] = "-", plain_text[32] = "-";
        if (t == 1) std::snprintf(cpu_text, sizeof cpu_text, "%.4f", cpu);
        if (t == 1 && reference) std::snprintf(plain_text, sizeof plain_text, "%.1f", t_plain / cpu);
        std::printf("%8d %12.4f %12s %16.4g %12.2f %12s\n", t, wall, cpu_text, s.terms / 2.0 / wall, wall_one / wall,
                    plain_text);
    }
    if (reference) {
        double worst = 0;
        for (std::size_t i = 0; i < plain.s.size(); ++i)
            worst = std::max(worst, std::fabs(first.s[i] - plain.s[i]) / std::max(1.0, std::fabs(plain.s[i])));
        std::printf("largest difference from the plain loop: %.3g (relative, at least 1)\n", worst);
        same = same && worst < 1e-3 && first.terms == plain.terms;
    }
    std::printf("pair terms %lld (pairs within range %lld)\n", first.terms, first.terms / 2);

    // --- ylmfit's pair search ----------------------------------------------
    {
        const suite::lmn example = coefficient_list(2, 4, 2);
        const suite::cg_cache example_cg = suite::build_cg_cache(*table, example);
        int sizes[2] = {2667, 10000};
        if (std::sscanf(growth.c_str(), "%d,%d", &sizes[0], &sizes[1]) != 2) return 2;
        double cells_s[2] = {0, 0}, plain_s[2] = {0, 0};
        std::printf("ylmfit pair search, example settings, one thread, processor seconds:\n");
        std::printf("%10s %12s %12s %10s %8s\n", "molecules", "cell list s", "plain s", "speed-up", "same");
        for (int k = 0; k < 2; ++k) {
            const suite::box_atoms box = suite::bench::water_box(sizes[k]);
            const std::vector<suite::oriented_molecule> mols = water_frames(box);
            suite::pair_sum_settings ps = example_shells(box.box);
            ps.threads = 1;
            suite::pair_sums by_cells, by_scan;
            cells_s[k] = best_cpu_seconds(repeat, [&] {
                by_cells = suite::orientational_pair_sums(*table, example, example_cg, mols, ps);
            });
            bool agree = true;
            if (reference) {
                ps.search = suite::pair_search::plain;
                plain_s[k] = best_cpu_seconds(1, [&] {
                    by_scan = suite::orientational_pair_sums(*table, example, example_cg, mols, ps);
                });
                agree = by_cells.s == by_scan.s && by_cells.terms == by_scan.terms &&
                        by_cells.coincident == by_scan.coincident;
                same = same && agree;
            }
            std::printf("%10d %12.4f %12.4f %10.1f %8s\n", sizes[k], cells_s[k], plain_s[k],
                        reference ? plain_s[k] / cells_s[k] : 0.0, reference ? (agree ? "yes" : "NO") : "-");
        }
        std::printf("growth %d -> %d molecules (x%.2f): cell list x%.2f", sizes[0], sizes[1],
                    static_cast<double>(sizes[1]) / sizes[0], cells_s[1] / cells_s[0]);
        if (reference) std::printf(", plain scan x%.2f", plain_s[1] / plain_s[0]);
        std::printf("\n");
    }

    // --- lobemap assembly --------------------------------------------------
    const suite::box_atoms box = suite::bench::water_box(nwater);
    const float hh = 2.0f * std::sin(104.5f * 3.1415927f / 360.0f);
    const std::vector<suite::assembly_definition> defs = {
        {{1, 2, 2}, {1.0f / box.box, 1.0f / box.box, hh / box.box}, 0.2f}};
    std::vector<suite::assembled_molecule> cells, scan;
    const double t_cells =
        best_cpu_seconds(repeat, [&] { cells = suite::assemble_molecules(box, defs, suite::assembly_search::cells); });
    double t_scan = 0;
    bool agree = true;
    if (reference) {
        t_scan = best_cpu_seconds(1, [&] { scan = suite::assemble_molecules(box, defs, suite::assembly_search::plain); });
        agree = cells.size() == scan.size();
        for (std::size_t m = 0; agree && m < cells.size(); ++m)
            agree = cells[m].atoms == scan[m].atoms && cells[m].offsets == scan[m].offsets;
        same = same && agree;
    }
    std::printf("lobemap assembly: %d water-like molecules (%d atoms), box edge %.2f A, %zu molecules found\n", nwater,
                box.natoms(), box.box, cells.size());
    std::printf("%12s %12s %10s %8s\n", "cell list s", "plain s", "speed-up", "same");
    std::printf("%12.4f %12.4f %10.1f %8s\n", t_cells, t_scan, reference ? t_scan / t_cells : 0.0,
                reference ? (agree ? "yes" : "NO") : "-");
    return same ? 0 : 1;
}
