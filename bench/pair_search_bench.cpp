// Speed of the pair searches of clusters and triangles on a box of
// water-like molecules (an O and two H 1 A from it, random centres and
// orientations) at 0.1 atoms per cubic angstrom: the cell-list search
// against the loop over all pairs, with a check that both find the same.
//
//   pair_search_bench [--atoms N] [--repeat R] [--reference 0|1]
//
// Each time is the best of R runs.  --reference 0 skips the all-pairs loops.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "analysis/find_clusters.h"
#include "analysis/find_triangles.h"

namespace {

int option(int argc, char** argv, const char* name, int fallback) {
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], name) == 0) return std::atoi(argv[k + 1]);
    }
    return fallback;
}

double best_seconds(int repeat, const std::function<void()>& work) {
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

suite::box_atoms water_box(int nmol) {
    const float box = std::cbrt(3.0f * static_cast<float>(nmol) / 0.1f);
    std::mt19937 gen(2024);
    std::uniform_real_distribution<float> pos(0.0f, 1.0f), angle(0.0f, 6.2831853f);
    suite::box_atoms a;
    a.ntypes = 2;
    a.box = box;
    const float bond = 1.0f / box;
    const float half = 104.5f * 3.1415927f / 360.0f;
    for (int m = 0; m < nmol; ++m) {
        a.cx.push_back(pos(gen));
        a.cy.push_back(pos(gen));
        a.cz.push_back(pos(gen));
        a.first.push_back(3 * m);
        a.count.push_back(3);
        // The molecule's plane and bisector turned at random.
        const float phi = angle(gen), theta = std::acos(2.0f * pos(gen) - 1.0f), psi = angle(gen);
        const float ux = std::sin(theta) * std::cos(phi), uy = std::sin(theta) * std::sin(phi), uz = std::cos(theta);
        float vx = -std::sin(phi), vy = std::cos(phi), vz = 0.0f;
        const float wx = uy * vz - uz * vy, wy = uz * vx - ux * vz, wz = ux * vy - uy * vx;
        const float c = std::cos(psi), s = std::sin(psi);
        vx = c * vx + s * wx, vy = c * vy + s * wy, vz = c * vz + s * wz;
        const float offsets[3][3] = {
            {0, 0, 0},
            {bond * (std::cos(half) * ux + std::sin(half) * vx), bond * (std::cos(half) * uy + std::sin(half) * vy),
             bond * (std::cos(half) * uz + std::sin(half) * vz)},
            {bond * (std::cos(half) * ux - std::sin(half) * vx), bond * (std::cos(half) * uy - std::sin(half) * vy),
             bond * (std::cos(half) * uz - std::sin(half) * vz)}};
        for (int k = 0; k < 3; ++k) {
            const auto mm = static_cast<std::size_t>(m);
            a.type.push_back(k == 0 ? 1 : 2);
            a.molecule.push_back(m);
            a.ox.push_back(offsets[k][0]);
            a.oy.push_back(offsets[k][1]);
            a.oz.push_back(offsets[k][2]);
            a.x.push_back(a.cx[mm] + offsets[k][0]);
            a.y.push_back(a.cy[mm] + offsets[k][1]);
            a.z.push_back(a.cz[mm] + offsets[k][2]);
        }
    }
    a.partner_start.assign(a.type.size() + 1, 0);
    return a;
}

}  // namespace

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
