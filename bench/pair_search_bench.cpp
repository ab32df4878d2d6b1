// Speed of the pair searches of clusters and triangles on a box of
// water-like molecules (an O and two H 1 A from it, random centres and
// orientations) at 0.1 atoms per cubic angstrom: the cell-list search
// against the loop over all pairs, with a check that both find the same.
//
//   pair_search_bench [--atoms N] [--repeat R] [--reference 0|1]
//
// Each time is the best of R runs.  --reference 0 skips the all-pairs loops.
#include <cstdio>

#include "analysis/find_clusters.h"
#include "analysis/find_triangles.h"
#include "bench/bench_box.h"
#include "bench/bench_support.h"

using suite::bench::best_seconds;
using suite::bench::option;
using suite::bench::water_box;

int main(int argc, char** argv) {
    const int natoms = option(argc, argv, "--atoms", 30000);
    const int repeat = std::max(1, option(argc, argv, "--repeat", 3));
    const bool reference = option(argc, argv, "--reference", 1) != 0;
    const suite::box_atoms atoms = water_box(std::max(1, natoms / 3));
    std::printf("%d atoms (water-like molecules), box edge %.2f A, best of %d runs\n", atoms.natoms(), atoms.box,
                repeat);
    std::printf("%-44s %12s %12s %10s\n", "search", "cell list s", "all pairs s", "same");

    // clusters: O-O bonds within 2.5 to 3.5 A.
    long long fast_bonds = 0, plain_bonds = 0;
    const double bonds_fast = best_seconds(repeat, [&] {
        fast_bonds = 0;
        suite::for_each_bond(atoms, 1, 1, 2.5f, 3.5f, [&](int, int) { ++fast_bonds; });
    });
    double bonds_plain = 0;
    if (reference) {
        bonds_plain = best_seconds(repeat, [&] {
            plain_bonds = 0;
            suite::for_each_bond_reference(atoms, 1, 1, 2.5f, 3.5f, [&](int, int) { ++plain_bonds; });
        });
    }
    bool same = !reference || fast_bonds == plain_bonds;
    std::printf("%-44s %12.4f %12.4f %10s\n", "clusters: O-O bonds 2.5-3.5 A", bonds_fast, bonds_plain,
                reference ? (fast_bonds == plain_bonds ? "yes" : "NO") : "-");

    // triangles, ltype 1: the angle at H between its own O (0.9-1.1 A) and an
    // O 1.5-2.5 A away; the angle at O between its two H atoms.
    const suite::triangle_definition defs[] = {
        {1, 2, 1, 1, 0.9f / atoms.box, 1.1f / atoms.box, 1.5f / atoms.box, 2.5f / atoms.box},
        {2, 1, 2, 1, 0.9f / atoms.box, 1.1f / atoms.box, 0.9f / atoms.box, 1.1f / atoms.box},
    };
    const char* names[] = {"triangles: O-H...O, ltype 1", "triangles: H-O-H, ltype 1"};
    for (int d = 0; d < 2; ++d) {
        suite::triangle_counts fast, plain;
        const double t_fast = best_seconds(repeat, [&] { fast = suite::count_triangles(atoms, defs[d], 180); });
        double t_plain = 0;
        if (reference)
            t_plain = best_seconds(repeat, [&] { plain = suite::count_triangles_reference(atoms, defs[d], 180); });
        const bool agree = fast.bins == plain.bins && fast.skipped == plain.skipped;
        same = same && (!reference || agree);
        std::printf("%-44s %12.4f %12.4f %10s\n", names[d], t_fast, t_plain, reference ? (agree ? "yes" : "NO") : "-");
    }
    return same ? 0 : 1;
}
