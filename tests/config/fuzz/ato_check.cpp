/*
 * Checks that a configuration file that reads can be written and read back unchanged.
 * check_ato_input loads the input, writes it, reloads that copy and compares its structure with
 * the first load. It then writes, reloads and compares once more, and writes a third time. Each
 * load zeroes the type and molecule-type counts first. Input that fails to read, or that stops the
 * program through program_stop, passes, since only files that read carry the promises.
 */
#include "tests/config/fuzz/ato_check.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "config/ato_file.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite::testing {

namespace {

// Takes the whole file as raw bytes, so the last comparison sees every difference, line endings
// included.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Zeroing both counts before minitc makes each load start from no types, as the programs do; the
// console text is dropped.
int fresh_load(configuration& cfg, const std::string& path) {
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    config_summary s;
    std::ostringstream out;
    return minitc(cfg, out, path, s);
}

// Empty when both hold the same molecules, atoms, partners and groups.
std::string structure_difference(const configuration& a, const configuration& b) {
    // The counts are compared first, so the loops below only index within the range both
    // configurations hold.
    if (a.ci.nmol != b.ci.nmol || a.mi.natoms != b.mi.natoms || a.mi.ngroups != b.mi.ngroups ||
        a.mi.ntypes != b.mi.ntypes || a.ci.nmoltypes != b.ci.nmoltypes || a.mi.nsites != b.mi.nsites)
        return "counts differ";
    for (int m = 1; m <= a.ci.nmol; ++m) {
        if (a.ci.mol_first[m] != b.ci.mol_first[m] || a.ci.mol_last[m] != b.ci.mol_last[m] ||
            a.ci.mol_ngroups[m] != b.ci.mol_ngroups[m] || a.ci.mol_type[m] != b.ci.mol_type[m])
            return "molecule " + std::to_string(m) + " differs";
    }
    for (int i = 1; i <= a.mi.natoms; ++i) {
        if (pad(a.mc.atom_label[i], 3) != pad(b.mc.atom_label[i], 3) ||
            a.mi.atom_type[i] != b.mi.atom_type[i] || a.mi.npartners[i] != b.mi.npartners[i])
            return "atom " + std::to_string(i) + " differs";
        // Partners are compared in order, so the same partners in another order count as a
        // difference.
        for (int k = 1; k <= a.mi.npartners[i]; ++k) {
            if (a.mi.partner(i, k) != b.mi.partner(i, k)) return "partners of atom " + std::to_string(i) + " differ";
        }
    }
    for (int g = 1; g <= a.mi.ngroups; ++g) {
        if (pad(a.mc.group_label[g], 3) != pad(b.mc.group_label[g], 3) ||
            a.mi.group_axis1[g] != b.mi.group_axis1[g] || a.mi.group_axis2[g] != b.mi.group_axis2[g] ||
            a.mi.group_size[g] != b.mi.group_size[g])
            return "group " + std::to_string(g) + " differs";
        for (int k = 1; k <= a.mi.group_size[g]; ++k) {
            if (a.mi.group_member(g, k) != b.mi.group_member(g, k)) return "members of group " + std::to_string(g) + " differ";
        }
    }
    return {};
}

}  // namespace

std::string check_ato_input(const std::string& input_path, const std::string& scratch) {
    configuration first;
    try {
        // A nonzero status means the reader rejected the input, which breaks no promise.
        if (fresh_load(first, input_path) != 0) return {};
    } catch (const program_stop&) {
        return {};  // the 41st atom type: an orderly stop
    }
    const std::string once = scratch + ".1.ato", twice = scratch + ".2.ato", thrice = scratch + ".3.ato";
    std::ostringstream out;
    // `out` collects console text across all three writes; only this first failure returns it.
    if (!moloutc(first, out, once)) return "a configuration that was read could not be written: " + out.str();
    configuration second;
    if (fresh_load(second, once) != 0) return "the written file does not read back";
    if (auto d = structure_difference(first, second); !d.empty()) return "read back: " + d;
    if (!moloutc(second, out, twice)) return "second write failed";
    configuration third;
    if (fresh_load(third, twice) != 0) return "the second written file does not read back";
    if (auto d = structure_difference(second, third); !d.empty()) return "read back again: " + d;
    if (!moloutc(third, out, thrice)) return "third write failed";
    // The input and the first written file are never compared byte for byte; only a write of
    // something already read back must reproduce itself.
    if (file_text(twice) != file_text(thrice)) return "writing what was read back changes the file";
    return {};
}

}  // namespace suite::testing
