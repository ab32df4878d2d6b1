// Speed of graftmol's docking loop: methane copies grafted onto a box of
// ten-atom chain molecules (four carbons, three hydrogens at each end, three
// rotation groups each) at 0.1 atoms per cubic angstrom.  The cell-list
// overlap test and the hashed duplicate-group scan against the loops over
// every target atom and every pair of groups, with a check that both give
// the same configuration and the same console lines.
//
//   graftmol_bench [--atoms N] [--copies C] [--repeat R] [--plain 0|1]
//
// N is rounded down to whole molecules (N/10 molecules, 3N/10 groups).
// Each time is the best of R runs.  --plain 0 skips the plain loops.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/bench_support.h"
#include "config/ato_file.h"
#include "tests/tools/ato_fixtures.h"
#include "tools/graftmol.h"

namespace {

using suite::testing::fx_config;
using suite::testing::fx_molecule;
using suite::testing::point;
using suite::bench::option;

// C1-C2-C3-C4 along x, 1 A apart, three hydrogens on each end carbon.
fx_molecule chain_molecule(const point& centre) {
    const double pi = 3.14159265358979323846;
    std::vector<std::pair<std::string, point>> atoms{
        {"C", {-1.5, 0, 0}}, {"C", {-0.5, 0, 0}}, {"C", {0.5, 0, 0}}, {"C", {1.5, 0, 0}}};
    for (int end = 0; end < 2; ++end) {
        const double sign = end == 0 ? -1.0 : 1.0;
        for (int k = 0; k < 3; ++k) {
            const double phi = 2 * pi * k / 3;
            atoms.push_back({"H", {sign * (1.5 + 1.10 / 3), 1.10 * 0.9428 * std::cos(phi), 1.10 * 0.9428 * std::sin(phi)}});
        }
    }
    fx_molecule m = suite::testing::molecule_of(centre, atoms, {{1, 2}, {2, 3}, {3, 4}, {1, 5}, {1, 6}, {1, 7}, {4, 8}, {4, 9}, {4, 10}});
    m.groups = {{"ROT", 1, 2, {5, 6, 7}}, {"ROT", 2, 3, {1, 5, 6, 7}}, {"ROT", 3, 4, {8, 9, 10}}};
    return m;
}

suite::configuration load_text(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / "graftmol_bench.ato";
    std::ofstream(path) << text;
    suite::configuration cfg;
    suite::config_summary s;
    std::ostringstream out;
    if (suite::minitc(cfg, out, path.string(), s) != 0) {
        std::fprintf(stderr, "%s", out.str().c_str());
        std::exit(1);
    }
    std::filesystem::remove(path);
    return cfg;
}

std::string written(suite::configuration& cfg) {
    const auto path = std::filesystem::temp_directory_path() / "graftmol_bench_out.ato";
    std::ostringstream out;
    suite::moloutc(cfg, out, path.string());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    return text.str();
}

// A console that keeps only a hash of what is written to it (and counts two
// kinds of lines), so that the runs can be compared without the cost of
// holding megabytes of text.
class hashing_buffer : public std::streambuf {
public:
    std::uint64_t hash = 1469598103934665603ull;
    std::size_t placements = 0, overlaps = 0;

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) add(static_cast<char>(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize k = 0; k < n; ++k) add(s[k]);
        return n;
    }

private:
    void add(char c) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        if (c == '\n') {
            line_.clear();
            return;
        }
        if (line_.size() >= 32) return;
        line_.push_back(c);
        if (line_ == "random_rotatem> Beginning") ++placements;
        if (line_ == "test_overlap>") ++overlaps;
    }
    std::string line_;
};

struct outcome {
    double seconds = 1e300;
    int grafts = 0;
    std::string file;
    std::uint64_t console = 0;
    std::size_t placements = 0, overlaps = 0;
};

outcome run(const suite::configuration& target, const suite::molecule_template& copy, int copies, bool plain,
            int repeat) {
    outcome o;
    for (int r = 0; r < repeat; ++r) {
        suite::configuration cfg = target;
        suite::graft_settings s;
        s.labels = {"H  ", "C  ", "0  ", "C  ", "H  ", "0  "};
        s.copies = copies;
        s.plain_loops = plain;
        hashing_buffer buffer;
        std::ostream console(&buffer);
        const auto t0 = std::chrono::steady_clock::now();
        const suite::graft_result g = suite::graft_copies(cfg, copy, s, console);
        o.seconds = std::min(o.seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        o.grafts = g.grafts;
        o.file = written(cfg);
        o.console = buffer.hash;
        o.placements = buffer.placements;
        o.overlaps = buffer.overlaps;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const int nmol = std::max(1, option(argc, argv, "--atoms", 10000) / 10);
    const int copies = option(argc, argv, "--copies", 200);
    const int repeat = std::max(1, option(argc, argv, "--repeat", 3));

    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(nmol))));
    fx_config target;
    target.box = std::cbrt(10.0 * nmol / 0.1);
    const double spacing = target.box / side;
    for (int k = 0; k < nmol; ++k) {
        const int i = k % side, j = (k / side) % side, l = k / (side * side);
        target.molecules.push_back(chain_molecule(
            {(i + 0.5) * spacing - target.box / 2, (j + 0.5) * spacing - target.box / 2, (l + 0.5) * spacing - target.box / 2}));
    }
    target.types = {{"C", "C", 0.3, 1.5, 12.011, 0, 0}, {"H", "H", 0.0, 0.0, 1.008, 0, 0}};
    target.names = {"chain"};
    fx_config dock;
    dock.molecules = {suite::testing::methane({0, 0, 0})};
    dock.types = target.types;
    dock.names = {"methane"};

    const suite::configuration cfg = load_text(target.text());
    const suite::molecule_template copy = suite::take_template(load_text(dock.text()), 1);
    std::printf("target: %d atoms, %d molecules, %d rotation groups, box %.3f A; %d copies of a %zu-atom molecule\n",
                cfg.mi.natoms, cfg.ci.nmol, cfg.mi.ngroups, cfg.cr.box, copies, copy.atoms.size());

    const outcome fast = run(cfg, copy, copies, false, repeat);
    if (option(argc, argv, "--plain", 1) == 0) {
        std::printf("cell list and hashed scan: %8.3f s  (%d grafts)\n", fast.seconds, fast.grafts);
        return 0;
    }
    const outcome plain = run(cfg, copy, copies, true, repeat);
    std::printf("cell list and hashed scan: %8.3f s  (%d grafts)\n", fast.seconds, fast.grafts);
    std::printf("plain loops:               %8.3f s  (%d grafts)\n", plain.seconds, plain.grafts);
    std::printf("speed-up: %.1f\n", plain.seconds / fast.seconds);
    std::printf("placements tried: %zu, of which overlapping: %zu\n", fast.placements, fast.overlaps);
    const bool same = fast.file == plain.file && fast.console == plain.console && fast.grafts == plain.grafts;
    std::printf("same configuration and console lines: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
