// What the benchmarks share: the 30000-atom box they read, write and
// analyse (2500 molecules of twelve atoms, each a chain with its bonds and
// two rotation groups, in eight atom types), and a scratch folder.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/free_format.h"

namespace suite::bench {

// The best of the repetitions (--benchmark_repetitions=N): on a shared
// machine the least disturbed run tells the speed of the code.
inline double smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// A scratch folder for this process, made on first use (the caller removes it).
inline const std::string& scratch_folder(const char* prefix) {
    static const std::string dir = [prefix] {
        std::string d = (std::filesystem::temp_directory_path() / prefix).string();
        d += std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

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

}  // namespace suite::bench
