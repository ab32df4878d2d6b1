// The steps of one graft: the site search, the alignment of the copy's bond
// with the target bond, the dihedral turn, the overlap test, and the merge of
// an accepted copy into the target molecule.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration.h"

namespace suite {

using dvec3 = std::array<double, 3>;

// Absolute position of an atom: its molecule's centre plus its own offset.
dvec3 absolute_position(const configuration& cfg, int atom);

// The shortest stored distance from `atom` to a partner labelled
// `partner_label` (1000.0 when none is shorter), and how many such partners
// are at exactly that distance.
struct valence {
    float distance = 1000.0f;
    int count = 0;
};
valence find_valence(const configuration& cfg, int atom, const std::string& partner_label);

// Candidate sites among atoms first+1 .. limit, one after another: each is
// the atom labelled `label` with the shortest distance to a partner labelled
// `partner_label` (the first on ties) among the atoms after the previous
// candidate.
class site_search {
public:
    site_search(const configuration& cfg, int start, int limit, const std::string& label,
                const std::string& partner_label, std::ostream& out);
    // The next candidate, or 0 when there is none.
    int next();

private:
    std::vector<int> best_from_;  // best_from_[k]: best candidate among atoms start+k+1 .. limit (0: none)
    std::vector<float> distance_;
    int start_, limit_, current_;
    std::ostream& out_;
};

// Turns the copy (molecule m2) about its docking atom d so that the bond
// from d to its rotating partner r points along the bond from the target
// atom t to its leaving partner lp.  Returns 0 when aligned, 1 when the two
// molecules do not meet at the docking atom (nothing moves then).
int rotatem(configuration& cfg, int m2, int d, int r, int t, int lp, std::ostream& out);

// Turns the copy about the bond d-r (now along t-lp) to a dihedral angle
// drawn between the two limits (degrees) against the references labelled
// in the copy and in the target molecule.  Returns the two references (0
// where none was found).
std::pair<int, int> random_rotatem(configuration& cfg, const std::string& dock_ref_label, int d, int r,
                                   const std::string& site_ref_label, int t, int lp, float min_angle,
                                   float max_angle, std::ostream& out);

// The overlap test of the copies tried in one attempt against atoms 1 ..
// last, which stay where they are while the copies are tried.  test() is 1
// when an atom of the copy (molecule m2) comes closer than the mean of the
// two sigmas to one of those atoms (minimum image in the current box),
// leaving out pairs whose epsilons multiply to nothing positive and the
// atoms at the new bond; else 0.  A cell list proposes the atoms near each
// copy atom; plain tries every atom.  Both find the same first overlap.
class overlap_test {
public:
    overlap_test(const configuration& cfg, int last, bool plain);
    ~overlap_test();
    overlap_test(const overlap_test&) = delete;
    overlap_test& operator=(const overlap_test&) = delete;
    int test(const configuration& cfg, int m2, int t, int lp, int d, int r, std::ostream& out) const;

private:
    struct frame;
    std::unique_ptr<frame> f_;
};

// The atoms that merge when the copy joins the target molecule: (old, new)
// pairs, the first two (d, t) and (lp, r), then, with both references
// present, every copy atom within the sum of charge radii of a target atom.
struct merge_plan {
    int t = 0, lp = 0, tref = 0, d = 0, r = 0, cref = 0;
    std::vector<std::pair<int, int>> pairs;
    bool fused = false;  // the two references are one of the pairs
};
merge_plan plan_merge(const configuration& cfg, int t, int lp, int tref, int d, int r, int cref);

// False when the merge could give an atom more partners than it can hold.
bool merge_fits(const configuration& cfg, const merge_plan& plan);

// Moves the atoms of the last molecule (the copy) to directly after those
// of molecule m1, renumbering every reference and the atoms of the plan.
void place_copy_after(configuration& cfg, int m1, merge_plan& plan);

// Merges the copy (the last molecule, whose atoms follow those of the
// target atom's molecule) into the target atom's molecule.
void bond_molecule(configuration& cfg, merge_plan& plan, bool plain, std::ostream& out);

// Removes every rotation group whose two axis atoms are those of an earlier
// group (in either order).  plain: compares every pair of groups.
void remove_duplicate_groups(configuration& cfg, bool plain);

}  // namespace suite
