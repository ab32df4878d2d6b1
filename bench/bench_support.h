// What the benchmarks share: their command-line numbers, the best time of
// repeated runs, and a box of water-like molecules (an O and two H 1 A from
// it at 104.5 degrees, random centres and orientations) at 0.1 atoms per
// cubic angstrom, in box units.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <functional>
#include <random>

#include "analysis/analysis_run.h"

namespace bench {

inline int option(int argc, char** argv, const char* name, int fallback) {
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], name) == 0) return std::atoi(argv[k + 1]);
    }
    return fallback;
}

inline double best_seconds(int repeat, const std::function<void()>& work) {
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The same in processor time of the whole process: for work on one thread
// a figure that other programs on a busy machine do not inflate.
inline double best_cpu_seconds(int repeat, const std::function<void()>& work) {
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const std::clock_t t0 = std::clock();
        work();
        best = std::min(best, static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    return best;
}

inline suite::box_atoms water_box(int nmol) {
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

}  // namespace bench
