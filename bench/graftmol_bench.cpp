// Speed of graftmol's docking loop, on two kinds of target.
//
// Chains: methane copies grafted onto a box of ten-atom chain molecules
// (four carbons, three hydrogens at each end, three rotation groups each) at
// 0.1 atoms per cubic angstrom.  The cell-list overlap test and the hashed
// duplicate-group scan against the loops over every target atom and every
// pair of groups, with a check that both give the same configuration and the
// same console lines.
//
//   graftmol_bench [--atoms N] [--copies C] [--repeat R] [--plain 0|1]
//
// N is rounded down to whole molecules (N/10 molecules, 3N/10 groups).
// --plain 0 skips the plain loops.
//
// Ethane: methane grafted onto the hydrogens of one ethane, SMALL and then
// LARGE copies: the copies build one molecule that fills a small part of a
// box growing with it.  Each attempt tries again, in order, every site that
// earlier copies have blocked, and prints each try, so the tries (and the
// console lines) grow with the grafts made; the figures show the time per
// console line with the times.  --plain 1 also checks the plain loops on the
// SMALL run.
//
//   graftmol_bench --ethane 1 [--small 300] [--large 1000] [--repeat R] [--plain 0|1]
//
// Each time is the best of R runs, in processor seconds (the work runs on
// one thread; other programs on a busy machine do not inflate it).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "config/ato_file.h"
#include "tests/tools/ato_fixtures.h"
#include "tools/graftmol.h"

namespace {

using suite::testing::fx_config;
using suite::testing::fx_type;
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
    std::size_t lines = 0, placements = 0, overlaps = 0;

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
            ++lines;
            width_ = 0;
            return;
        }
        if (width_ == head_.size()) return;
        head_[width_++] = c;
        if (starts("random_rotatem> Beginning")) ++placements;
        if (starts("test_overlap>")) ++overlaps;
    }
    // The line so far is exactly `text`.
    bool starts(std::string_view text) const { return std::string_view(head_.data(), width_) == text; }
    std::array<char, 32> head_{};
    std::size_t width_ = 0;
};

struct outcome {
    double seconds = 1e300;
    int grafts = 0;
    std::string file;
    std::uint64_t console = 0;
    std::size_t lines = 0, placements = 0, overlaps = 0;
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
        o.seconds = std::min(o.seconds, suite::bench::best_cpu_seconds(1, [&] {
            o.grafts = suite::graft_copies(cfg, copy, s, console).grafts;
        }));
        o.file = written(cfg);
        o.console = buffer.hash;
        o.lines = buffer.lines;
        o.placements = buffer.placements;
        o.overlaps = buffer.overlaps;
    }
    return o;
}

bool same(const outcome& a, const outcome& b) {
    return a.file == b.file && a.console == b.console && a.grafts == b.grafts;
}

const std::vector<fx_type> carbon_hydrogen{{"C", "C", 0.3, 1.5, 12.011, 0, 0}, {"H", "H", 0.0, 0.0, 1.008, 0, 0}};

suite::molecule_template methane_template() {
    fx_config dock;
    dock.molecules = {suite::testing::methane({0, 0, 0})};
    dock.types = carbon_hydrogen;
    dock.names = {"methane"};
    return suite::take_template(load_text(dock.text()), 1);
}

int ethane_runs(int argc, char** argv) {
    const int small = option(argc, argv, "--small", 300);
    const int large = option(argc, argv, "--large", 1000);
    const int repeat = std::max(1, option(argc, argv, "--repeat", 3));
    fx_config target;
    target.molecules = {suite::testing::ethane({0.3, 0.7, -1.1})};
    target.types = carbon_hydrogen;
    target.names = {"ethane"};
    const suite::configuration cfg = load_text(target.text());
    const suite::molecule_template copy = methane_template();
    std::printf("methane onto one ethane (box %.1f A)\n", cfg.cr.box);
    const outcome a = run(cfg, copy, small, false, repeat);
    const outcome b = run(cfg, copy, large, false, repeat);
    for (const auto& [copies, o] : {std::pair{small, &a}, std::pair{large, &b}})
        std::printf("%6d copies: %8.3f s  (%d grafts, %zu placements tried, %zu console lines, %.0f ns a line)\n",
                    copies, o->seconds, o->grafts, o->placements, o->lines, 1e9 * o->seconds / static_cast<double>(o->lines));
    std::printf("time %d / %d copies: %.1f; console lines: %.1f\n", large, small, b.seconds / a.seconds,
                static_cast<double>(b.lines) / static_cast<double>(a.lines));
    if (option(argc, argv, "--plain", 0) == 0) return 0;
    const outcome plain = run(cfg, copy, small, true, 1);
    std::printf("plain loops, %d copies: %8.3f s; same configuration and console lines: %s\n", small,
                plain.seconds, same(a, plain) ? "yes" : "NO");
    return same(a, plain) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (option(argc, argv, "--ethane", 0) != 0) return ethane_runs(argc, argv);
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
    target.types = carbon_hydrogen;
    target.names = {"chain"};

    const suite::configuration cfg = load_text(target.text());
    const suite::molecule_template copy = methane_template();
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
    std::printf("same configuration and console lines: %s\n", same(fast, plain) ? "yes" : "NO");
    return same(fast, plain) ? 0 : 1;
}
