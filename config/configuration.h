// The in-memory configuration: a periodic cubic box of molecules, each a run
// of consecutive atoms, with partner lists, rotation groups, atom types, type
// pairs and molecule types.
//
// Numbering: atoms, molecules, rotation groups, partners, members, atom
// types, type pairs and molecule types are all numbered from 1.  Every array
// below is indexed by that number directly; element 0 is never used
// (`mc.typelabel[k]` is the label of type k, `mr.x[i]` the x of atom i).
//
// Memory follows use: the per-atom, per-molecule and per-group arrays
// (item_array, item_table) hold only as many entries as the configuration
// needs; `configuration::ensure_atoms`, `ensure_molecules` and
// `ensure_groups` grow them, up to the capacities below, and stop the program
// with a message naming the limit beyond.  The small per-type, per-pair and
// per-molecule-type arrays are fixed.
//
// Units: in the stored state lengths are in angstrom (molecule centres
// absolute, atom positions relative to their molecule centre).  Between
// normalise_coordinates and unnormalise_coordinates (config/geometry.h)
// centres and the default translation step are in box-edge units, atom
// positions, partner distances, radii and the atom step in units of the
// intramolecular length L = sizefactor x box edge.
//
// Texts: labels are 3 characters, blank-padded; a molecule-type name holds at
// most 80 characters (one word in files).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "config/randomno.h"

namespace suite {

// Capacities.
inline constexpr int max_atoms = 30000;
inline constexpr int max_molecules = 30000;
inline constexpr int max_groups = 30000;
inline constexpr int max_partners = 200;   // partners of one atom
inline constexpr int max_members = 200;    // members of one rotation group
inline constexpr int max_types = 40;       // atom types
inline constexpr int max_pairs = 820;      // type pairs, 40*41/2
inline constexpr int max_moltypes = 40;    // molecule types
inline constexpr int label_width = 3;
inline constexpr int moltype_name_width = 80;

// Entries 1..size() of one value per atom, molecule or group.
template <class T>
class item_array {
public:
    T& operator[](int i) {
        assert(i >= 0 && static_cast<std::size_t>(i) < v_.size());
        return v_[static_cast<std::size_t>(i)];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && static_cast<std::size_t>(i) < v_.size());
        return v_[static_cast<std::size_t>(i)];
    }
    // The highest valid index.
    int size() const { return v_.empty() ? 0 : static_cast<int>(v_.size()) - 1; }
    // Makes entries 1..n valid; new entries are value-initialised.
    void grow(int n) {
        if (n > size()) v_.resize(static_cast<std::size_t>(n) + 1);
    }
    void swap(item_array& o) noexcept { v_.swap(o.v_); }
    std::size_t bytes() const { return v_.capacity() * sizeof(T); }

private:
    std::vector<T> v_;
};

[[noreturn]] void list_capacity_stop(int limit);

// Rows 1..rows() of up to Capacity entries each, numbered from 1: the
// partners of each atom, the members of each rotation group.  The rows are
// as wide as the longest list written so far (writing entry k of any row
// widens them all to at least k), so a configuration whose atoms have four
// partners holds four entries per atom, not two hundred.  Writing past the
// current width moves the table: references into it do not survive that.
template <class T, int Capacity>
class item_table {
public:
    // Entry k of a row; writing through it may widen the table.
    T& operator()(int row, int k) {
        if (k > width_) widen(k);
        return v_[at(row, k)];
    }
    // Entries past the width read as the zero they were never set from.
    T operator()(int row, int k) const { return k <= width_ ? v_[at(row, k)] : T{}; }
    // Entries 1..width() of a row as a contiguous range (entry 1 first).
    T* row(int r) { return v_.data() + static_cast<std::size_t>(r) * width_; }
    const T* row(int r) const { return v_.data() + static_cast<std::size_t>(r) * width_; }
    int rows() const { return rows_; }
    int width() const { return width_; }
    void grow(int n) {
        if (n <= rows_) return;
        rows_ = n;
        v_.resize((static_cast<std::size_t>(n) + 1) * width_);
    }
    // Makes entries 1..k of every row addressable without moving the table.
    void reserve_width(int k) {
        if (k > width_) widen(k);
    }
    void swap(item_table& o) noexcept {
        v_.swap(o.v_);
        std::swap(width_, o.width_);
        std::swap(rows_, o.rows_);
    }
    std::size_t bytes() const { return v_.capacity() * sizeof(T); }

private:
    std::size_t at(int row, int k) const {
        assert(row >= 0 && row <= rows_ && k >= 1 && k <= width_);
        return static_cast<std::size_t>(row) * width_ + static_cast<std::size_t>(k - 1);
    }
    void widen(int k) {
        if (k > Capacity) list_capacity_stop(Capacity);
        assert(k >= 1);
        // Doubling keeps the number of moves small when lists grow one by one.
        const int w = std::max(k, std::min(Capacity, 2 * width_));
        std::vector<T> wider((static_cast<std::size_t>(rows_) + 1) * w);
        for (int r = 0; r <= rows_; ++r) {
            std::copy_n(v_.begin() + static_cast<std::ptrdiff_t>(r) * width_, width_,
                        wider.begin() + static_cast<std::ptrdiff_t>(r) * w);
        }
        v_.swap(wider);
        width_ = w;
    }
    std::vector<T> v_;
    int width_ = 0;
    int rows_ = 0;
};

template <class T>
using type_array = std::array<T, max_types + 1>;
template <class T>
using pair_array = std::array<T, max_pairs + 1>;
template <class T>
using moltype_array = std::array<T, max_moltypes + 1>;

// Integers of atoms, atom types, type pairs and rotation groups.
struct molecom_i {
    int ngroups = 0;                          // rotation groups in the configuration
    item_array<int> group_size;               // per group: member count
    item_array<int> group_axis1;              // per group: first axis atom
    item_array<int> group_axis2;              // per group: second axis atom
    item_table<int, max_members> group_member;  // (group, k): member atom k
    item_array<int> ntrue_bonds;              // per atom: partners before angle restraints (builder)
    item_array<int> nrestraints;              // per atom: partners after angle restraints (builder)
    item_array<int> npartners;                // per atom: partner count
    item_table<int, max_partners> partner;    // (atom, k): partner atom k
    int ntypes = 0;                           // atom types
    item_array<int> atom_type;                // per atom: its type
    int ndipole = 0;                          // molecules in the reader's dipole statistics
    int natoms = 0;                           // atoms
    int nsites = 0;                           // atoms that are not charge-only sites
    item_array<int> atom_molecule;            // per atom: its molecule
    item_array<int> group_molecule;           // per group: its molecule
    item_array<int> chargeonly;               // per atom: 1 for a charge-only site
    type_array<int> type_chargeonly{};        // per type: flag of the atom that created it
    int npairs = 0;                           // type pairs
    std::array<type_array<int>, max_types + 1> pairmap{};  // [i][j]: pair of types i, j
    pair_array<int> pair_type1{};             // per pair: first type (<= second)
    pair_array<int> pair_type2{};             // per pair: second type
    type_array<int> isotope{};                // per type: isotope mass number (0 natural, -1 none)
    int nlabels = 0;                          // distinct atom labels of the file read last
};

// Reals of atoms, atom types, type pairs and run settings.
struct molecom_r {
    float header_value = 0;                   // first value of the run-settings record, kept as read
    float vibtemp = 0;                        // vibrational temperature (scales bond-force factors)
    float default_rotation_step = 0;          // x pi, given to new molecule types
    float group_step = 0;                     // rotation-group step, x pi
    float default_translation_step = 0;       // given to new molecule types
    float atom_step = 0;                      // single-atom step
    item_array<float> x, y, z;                // per atom: position relative to its molecule centre
    type_array<float> type_mass{};
    pair_array<float> bond_force{};           // per pair: sqrt(m1 m2/(m1+m2)) RT vibtemp (x L normalised)
    item_table<float, max_partners> partner_distance;  // (atom, k): target distance to partner k
    std::array<float, 3> saved_position{};    // x, y, z (0-based) of what the current trial move changed
    float rt = 0;                             // 0.008314 x temperature, kJ/mol
    float temperature = 0;                    // K
    type_array<float> type_charge{};
    type_array<float> type_qradius{};
    pair_array<float> pair_charge{};          // q1 q2 1390.0
    pair_array<float> pair_sigma{};           // (sigma1 + sigma2)/2
    type_array<float> type_sigma{};
    type_array<float> type_epsilon{};
    pair_array<float> pair_sigma2{};          // pair sigma squared
    pair_array<float> pair_epsilon{};         // sqrt(eps1 eps2)
    type_array<float> atomic_fraction{};      // atoms of the type / site count
    std::array<float, max_members + 1> saved_x{}, saved_y{}, saved_z{};  // before a rotation (1-based)
    float dcore = 0;                          // core-repulsion distance
    float ecore = 0;                          // core-repulsion energy
    float sizefactor = 1.0f;                  // L / box edge; set by the caller before loading
    float intra_length = 0;                   // L = sizefactor x box edge, set by the reader
};

// Texts of atoms, atom types and rotation groups.
struct molecom_c {
    item_array<std::string> atom_label;       // per atom
    type_array<std::string> typelabel;        // per type
    item_array<std::string> group_label;      // per group ("ROT" for built groups)
    type_array<std::string> element;          // per type: element symbol
    type_array<std::string> label_list;       // distinct labels of the file read last
};

// Integers of molecules, molecule types and Monte Carlo counters.
struct clusteri {
    int nmol = 0;                             // molecules
    item_array<int> mol_natoms;               // per molecule: atom count
    item_array<int> mol_ngroups;              // per molecule: rotation-group count
    item_array<int> mol_first;                // per molecule: first atom
    item_array<int> mol_last;                 // per molecule: last atom
    item_array<int> mol_type;                 // per molecule: molecule type
    int nmoltypes = 0;                        // molecule types
    int atom_tries = 0, atom_rejects = 0;
    int group_tries = 0, group_rejects = 0;
    moltype_array<int> rot_tries{}, rot_rejects{};      // molecule rotations per molecule type
    moltype_array<int> trans_tries{}, trans_rejects{};  // molecule translations per molecule type
};

// Reals of molecules, the box and molecule types.
struct clusterr {
    item_array<float> cx, cy, cz;             // per molecule: centre
    item_array<float> mol_reject;             // per molecule: consecutive rejected moves (kept in the file)
    item_array<float> mol_value1, mol_value2; // per molecule: two further values, kept as read
    float box = 0;                            // box edge
    float volume = 0;                         // cell volume
    item_array<float> mol_mass;               // per molecule: mass of its non-charge-only atoms
    item_array<float> mol_radius;             // per molecule: largest atom distance from the centre
    item_array<float> mol_sqrtmass;
    moltype_array<float> moltype_rotstep{};   // per molecule type, x pi
    moltype_array<float> moltype_transstep{};
};

// Texts of molecule types.
struct clusterc {
    moltype_array<std::string> moltype_label; // label of the first atom of the type's first molecule
    moltype_array<std::string> moltype_name;  // one word; blank when the file gave none
};

// The unit cell.  The reader always makes a cube: a = b = c = box edge and
// angles (theta1, theta2, theta3) = (90, 0, 0) degrees.
struct lattice {
    float a = 0, b = 0, c = 0;
    float theta1 = 0, theta2 = 0, theta3 = 0;
    float ax = 0, bx = 0, cx = 0, by = 0, cy = 0, cz = 0;
    float bx_ax = 0, cx_ax = 0, cy_by = 0;
    std::array<float, 3> avec{}, bvec{}, cvec{};
};

// The configuration summary that the callers of the reader keep.
struct dista {
    float rmax = 0;           // half the cell's bounding diagonal
    float box = 0;            // smallest perpendicular cell width
    float polarisation = 0;   // polarisation energy
    float density = 0;        // sites per cubic angstrom
    float dipole_mean = 0;    // debye
    float dipole_spread = 0;  // debye
};

struct idista {
    int npairs = 0;           // type pairs
};

struct configuration {
    molecom_i mi;
    molecom_r mr;
    molecom_c mc;
    clusteri ci;
    clusterr cr;
    clusterc cc;
    lattice lat;
    ran1com ran;
    dista dist;
    idista idist;

    // Make atoms, molecules or groups 1..n addressable in every array that
    // holds one entry per item (never shrinks); beyond the capacity the
    // program stops with a message naming the limit.
    void ensure_atoms(int n);
    void ensure_molecules(int n);
    void ensure_groups(int n);

    // Bytes held by the per-atom, per-molecule and per-group arrays.
    std::size_t allocated_bytes() const;
};

// The item an array holds one entry per.
enum class item_kind { atom, molecule, group };

// Calls f(kind, x, y) for every per-atom, per-molecule and per-group array of
// two configurations, pairing the same member of both.
template <class F>
void each_item_array(configuration& a, configuration& b, F f) {
    f(item_kind::group, a.mi.group_size, b.mi.group_size);
    f(item_kind::group, a.mi.group_axis1, b.mi.group_axis1);
    f(item_kind::group, a.mi.group_axis2, b.mi.group_axis2);
    f(item_kind::group, a.mi.group_member, b.mi.group_member);
    f(item_kind::atom, a.mi.ntrue_bonds, b.mi.ntrue_bonds);
    f(item_kind::atom, a.mi.nrestraints, b.mi.nrestraints);
    f(item_kind::atom, a.mi.npartners, b.mi.npartners);
    f(item_kind::atom, a.mi.partner, b.mi.partner);
    f(item_kind::atom, a.mi.atom_type, b.mi.atom_type);
    f(item_kind::atom, a.mi.atom_molecule, b.mi.atom_molecule);
    f(item_kind::group, a.mi.group_molecule, b.mi.group_molecule);
    f(item_kind::atom, a.mi.chargeonly, b.mi.chargeonly);
    f(item_kind::atom, a.mr.x, b.mr.x);
    f(item_kind::atom, a.mr.y, b.mr.y);
    f(item_kind::atom, a.mr.z, b.mr.z);
    f(item_kind::atom, a.mr.partner_distance, b.mr.partner_distance);
    f(item_kind::atom, a.mc.atom_label, b.mc.atom_label);
    f(item_kind::group, a.mc.group_label, b.mc.group_label);
    f(item_kind::molecule, a.ci.mol_natoms, b.ci.mol_natoms);
    f(item_kind::molecule, a.ci.mol_ngroups, b.ci.mol_ngroups);
    f(item_kind::molecule, a.ci.mol_first, b.ci.mol_first);
    f(item_kind::molecule, a.ci.mol_last, b.ci.mol_last);
    f(item_kind::molecule, a.ci.mol_type, b.ci.mol_type);
    f(item_kind::molecule, a.cr.cx, b.cr.cx);
    f(item_kind::molecule, a.cr.cy, b.cr.cy);
    f(item_kind::molecule, a.cr.cz, b.cr.cz);
    f(item_kind::molecule, a.cr.mol_reject, b.cr.mol_reject);
    f(item_kind::molecule, a.cr.mol_value1, b.cr.mol_value1);
    f(item_kind::molecule, a.cr.mol_value2, b.cr.mol_value2);
    f(item_kind::molecule, a.cr.mol_mass, b.cr.mol_mass);
    f(item_kind::molecule, a.cr.mol_radius, b.cr.mol_radius);
    f(item_kind::molecule, a.cr.mol_sqrtmass, b.cr.mol_sqrtmass);
}

// Calls f(x) for every array of `cfg` that holds one entry per item of `kind`.
template <class F>
void each_item_array(configuration& cfg, item_kind kind, F&& f) {
    each_item_array(cfg, cfg, [&](item_kind k, auto& x, auto&) {
        if (k == kind) f(x);
    });
}

// A copy of everything but the per-atom, per-molecule and per-group arrays,
// which start empty: the scratch a reader fills before it replaces the
// configuration as a whole.
configuration copy_without_items(configuration& cfg);

}  // namespace suite
