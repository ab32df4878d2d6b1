// The boxes the benchmarks work on: the 30000-atom box they read, write and
// analyse (2500 molecules of twelve atoms, each a chain with its bonds and
// two rotation groups, in eight atom types), and a box of water-like
// molecules (an O and two H 1 A from it at 104.5 degrees, random centres and
// orientations) at 0.1 atoms per cubic angstrom, in box units.
#pragma once

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "analysis/analysis_run.h"
#include "framework/free_format.h"

namespace suite::bench {

inline std::string benchmark_box_text() {
    std::ostringstream out;
    const int nmol = 2500, natm = 12;
    out << "  2500   67.0   300.0\n 0.0 0.05 0.1 0.1 0.2 1.0\n";
    for (int m = 1; m <= nmol; ++m) {
        const float c = 0.01f * static_cast<float>(m % 6700);
        out << free_line(natm, c, 2 * c, 3 * c, 0.0f, 0.0f, 0.0f, m) << '\n';
        for (int a = 1; a <= natm; ++a) {
            out << (a % 3 == 1 ? " C" : " H") << (a % 4) << "        " << a << '\n';
            out << free_line(0.1f * static_cast<float>(a), -0.05f * static_cast<float>(a), 0.3f) << '\n';
            free_record r;
            const int np = (a == 1 || a == natm) ? 1 : 2;
            r << np;
            if (a > 1) r << (a - 1) << 1.53f;
            if (a < natm) r << (a + 1) << 1.53f;
            out << r.str() << '\n';
        }
        out << " 2\n ROT\n 3 4\n 5 5 6 7 8 9\n ROT\n 8 9\n 3 10 11 12\n";
    }
    for (const char* label : {"C1", "H2", "H3", "H0", "C0", "H1", "C2", "C3"})
        out << ' ' << label << "  C    0\n 0.3 3.4 12.0 -0.1 0.0\n";
    out << " 0.0 0.0\n";
    out << " 0 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32\n";
    out << "   1 chain 0.1 0.2\n";
    return out.str();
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

}  // namespace suite::bench
