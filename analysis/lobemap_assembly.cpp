// Compiled without floating-point contraction: the cell list's margin is
// made for distances rounded as the plain single-precision formula rounds
// them.
#include "analysis/lobemap_assembly.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "config/cell_list.h"
#include "config/geometry.h"
#include "framework/stop.h"

namespace suite {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// A closed interval of accepted distances.
struct window {
    float lo, hi;
    bool holds(float d) const { return lo <= d && d <= hi; }
};

// pd 1.0 and f 0.1 give [0.9, 1.1]; a negative f makes lo exceed hi, and the window then holds
// nothing.
window window_of(float pd, float f) { return {pd * (1.0f - f), pd * (1.0f + f)}; }

// The vector from atom `from` to atom `to`, reduced by minimagec.
std::array<float, 3> offset(const box_atoms& a, int from, int to) {
    float dx = a.x[at(to)] - a.x[at(from)];
    float dy = a.y[at(to)] - a.y[at(from)];
    float dz = a.z[at(to)] - a.z[at(from)];
    minimagec(dx, dy, dz);
    return {dx, dy, dz};
}

float length(const std::array<float, 3>& o) { return std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]); }

// One definition prepared for the search.
class definition_search {
public:
    definition_search(const box_atoms& a, const assembly_definition& def, assembly_search search)
        : a_(a), def_(def), nt_(static_cast<int>(def.types.size())) {
        // Slot s (s ≥ 1) is accepted by pairdist[s-1], its distance from the origin. The rest of
        // pairdist checks the slot pairs once all slots are filled.
        for (int s = 1; s < nt_; ++s) slot_windows_.push_back(window_of(def.pairdist[at(s - 1)], def.frac));
        for (std::size_t p = at(nt_ - 1); p < def.pairdist.size(); ++p)
            pair_windows_.push_back(window_of(def.pairdist[p], def.frac));
        // Only atoms of slot types enter the cell list. Its cutoff is the largest bound of any
        // slot window, the farthest a slot atom may lie from the origin. With nt 1 there are no
        // slots and no list.
        if (search == assembly_search::cells && nt_ > 1) {
            std::vector<int> members;
            for (int i = 0; i < a.natoms(); ++i) {
                if (std::find(def.types.begin() + 1, def.types.end(), a.type[at(i)]) != def.types.end())
                    members.push_back(i);
            }
            float cutoff = 0;
            for (const window& w : slot_windows_) cutoff = std::max({cutoff, std::fabs(w.lo), std::fabs(w.hi)});
            cells_.emplace(a.x, a.y, a.z, members, cutoff);
        }
    }

    int origin_type() const { return def_.types[0]; }

    // Assembles the molecule of origin j; false when it is withdrawn.
    bool assemble(int j, assembled_molecule& m) {
        // m is reset on every call because assemble_molecules reuses one molecule; unfilled slots
        // keep -1, and the origin's offset stays 0.
        m.atoms.assign(at(nt_), -1);
        m.offsets.assign(at(nt_), {0.0f, 0.0f, 0.0f});
        m.atoms[0] = j;
        int filled = 1;
        // Tries atom i on the empty slots of its type, in slot order; true
        // once every slot is filled.
        auto take = [&](int i) {
            if (i == j) return false;
            for (int s = 1; s < nt_; ++s) {
                // Each atom fills at most one slot: the first empty slot of its type whose window
                // holds it. Filled slots are never revisited, so the first fitting atoms win.
                if (m.atoms[at(s)] >= 0 || def_.types[at(s)] != a_.type[at(i)]) continue;
                const std::array<float, 3> o = offset(a_, j, i);
                if (!slot_windows_[at(s - 1)].holds(length(o))) continue;
                m.atoms[at(s)] = i;
                m.offsets[at(s)] = o;
                ++filled;
                break;
            }
            return filled == nt_;
        };
        if (nt_ > 1) {
            if (cells_) {
                candidates_.clear();
                cells_->for_each_candidate(a_.x[at(j)], a_.y[at(j)], a_.z[at(j)],
                                           [&](int i) { candidates_.push_back(i); });
                // Sorting puts the candidates in index order, the order the plain loop uses, so
                // both searches fill the slots with the same atoms.
                std::sort(candidates_.begin(), candidates_.end());
                for (const int i : candidates_) {
                    if (take(i)) break;
                }
            } else {
                for (int i = 0; i < a_.natoms(); ++i) {
                    if (take(i)) break;
                }
            }
        }
        // Too few fitting atoms: this origin gives no molecule of this definition.
        if (filled < nt_) return false;
        // The remaining pairs in their order: (2,3) .. (2,nt), (3,4) ...
        std::size_t p = 0;
        for (int s1 = 1; s1 < nt_; ++s1) {
            for (int s2 = s1 + 1; s2 < nt_; ++s2) {
                float dx = m.offsets[at(s2)][0] - m.offsets[at(s1)][0];
                float dy = m.offsets[at(s2)][1] - m.offsets[at(s1)][1];
                float dz = m.offsets[at(s2)][2] - m.offsets[at(s1)][2];
                minimagec(dx, dy, dz);
                // One pair outside its window withdraws the whole molecule; no other atoms are
                // tried in its place.
                if (!pair_windows_[p++].holds(length({dx, dy, dz}))) return false;
            }
        }
        return true;
    }

private:
    const box_atoms& a_;
    const assembly_definition& def_;
    int nt_;
    std::vector<window> slot_windows_, pair_windows_;
    std::optional<cell_list> cells_;
    std::vector<int> candidates_;
};

}  // namespace

std::vector<assembled_molecule> assemble_molecules(const box_atoms& atoms,
                                                   std::span<const assembly_definition> definitions,
                                                   assembly_search search, int max_molecules) {
    std::vector<definition_search> searches;
    searches.reserve(definitions.size());
    for (const assembly_definition& def : definitions) searches.emplace_back(atoms, def, search);
    std::vector<assembled_molecule> molecules;
    assembled_molecule m;
    for (int j = 0; j < atoms.natoms(); ++j) {
        // An atom can be the origin of one molecule for each definition whose origin type it has;
        // each such molecule is appended separately.
        for (std::size_t kappa = 0; kappa < searches.size(); ++kappa) {
            if (atoms.type[at(j)] != searches[kappa].origin_type()) continue;
            if (!searches[kappa].assemble(j, m)) continue;
            // Exceeding max_molecules stops the program before anything is written.
            if (static_cast<int>(molecules.size()) >= max_molecules)
                stop_program("lobemap> More than " + std::to_string(max_molecules) +
                             " molecules are found (the most the program holds): nothing written");
            m.kind = static_cast<int>(kappa) + 1;
            // push_back copies m, so reusing m for the next origin leaves the stored molecules
            // unchanged.
            molecules.push_back(m);
        }
    }
    return molecules;
}

}  // namespace suite
