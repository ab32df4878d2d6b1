// Cell list of atoms in the periodic box of edge 1 (box units): for a point it
// gives every atom that may lie within a cut-off of it, so that a search for
// pairs within a short distance costs in proportion to the atoms, not to
// their square.
//
// The list only proposes candidates; the caller measures each candidate with
// its own distance (the minimum image in single precision) and keeps those
// within its window, exactly as a loop over all atoms would.  So the list
// must never miss a pair that such a loop keeps: the cells are wider than
// the cut-off by a margin that covers the rounding of the single-precision
// distance (differences of positions up to the largest coordinate, a square
// root, a product with the box edge), and the cell of a point is found in
// double precision, where positions of single precision are exact.  With
// fewer than three cells a side the 27 cells around a point would not be
// distinct, and every atom is then a candidate of every point.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace suite {

class cell_list {
public:
    // Sorts the atoms `members` (indices into x, y, z) into cells for the
    // cut-off `cutoff` (box units).  Positions must be finite numbers.  The
    // margin is set from the largest coordinate of all of x, y, z, so query
    // points must be positions from the same arrays.  The number of cells is kept within about twice the
    // number of members, so a tiny cut-off costs no more than a short one.
    cell_list(std::span<const float> x, std::span<const float> y, std::span<const float> z,
              std::span<const int> members, float cutoff);

    // Cells a side; 0 when every member is a candidate of every point.
    int cells_per_side() const { return n_; }

    // Calls visit(j) for every member j that may lie within the cut-off of
    // the point: every member of the 27 cells around the point's cell.
    template <class Visit>
    void for_each_candidate(float px, float py, float pz, Visit&& visit) const {
        if (n_ == 0) {
            for (const int j : order_) visit(j);
            return;
        }
        const int ix = cell_index(px), iy = cell_index(py), iz = cell_index(pz);
        for (int dz = -1; dz <= 1; ++dz) {
            const int cz = wrap(iz + dz);
            for (int dy = -1; dy <= 1; ++dy) {
                const int cy = wrap(iy + dy);
                for (int dx = -1; dx <= 1; ++dx) {
                    const int c = (cz * n_ + cy) * n_ + wrap(ix + dx);
                    const int* p = order_.data() + start_[static_cast<std::size_t>(c)];
                    const int* end = order_.data() + start_[static_cast<std::size_t>(c) + 1];
                    for (; p != end; ++p) visit(*p);
                }
            }
        }
    }

private:
    int cell_index(float p) const;
    int wrap(int c) const { return c < 0 ? c + n_ : (c >= n_ ? c - n_ : c); }

    int n_ = 0;
    std::vector<int> start_;  // members of cell c: order_[start_[c] .. start_[c+1]-1]
    std::vector<int> order_;
};

// A cell list for atoms that fill only a small part of the box (a molecule
// grown in a large box): the cells are as narrow as the cut-off allows,
// whatever the number of members, and only the cells that hold members are
// kept, found through a hash table.  Proposes the same candidates for a point
// as a cell_list of that many cells a side would, with the same margins.
class sparse_cell_list {
public:
    sparse_cell_list(std::span<const float> x, std::span<const float> y, std::span<const float> z,
                     std::span<const int> members, float cutoff);

    // Cells a side; 0 when every member is a candidate of every point.
    std::int64_t cells_per_side() const { return n_; }

    template <class Visit>
    void for_each_candidate(float px, float py, float pz, Visit&& visit) const {
        if (n_ == 0) {
            for (const int j : order_) visit(j);
            return;
        }
        const std::int64_t ix = cell_index(px), iy = cell_index(py), iz = cell_index(pz);
        for (int dz = -1; dz <= 1; ++dz) {
            const std::int64_t cz = wrap(iz + dz);
            for (int dy = -1; dy <= 1; ++dy) {
                const std::int64_t cy = wrap(iy + dy);
                for (int dx = -1; dx <= 1; ++dx) {
                    const int c = find((cz * n_ + cy) * n_ + wrap(ix + dx));
                    if (c < 0) continue;
                    const int* p = order_.data() + start_[static_cast<std::size_t>(c)];
                    const int* end = order_.data() + start_[static_cast<std::size_t>(c) + 1];
                    for (; p != end; ++p) visit(*p);
                }
            }
        }
    }

private:
    std::int64_t cell_index(float p) const;
    std::int64_t wrap(std::int64_t c) const { return c < 0 ? c + n_ : (c >= n_ ? c - n_ : c); }
    // The number of the kept cell `key` (-1 when it holds no member).
    int find(std::int64_t key) const {
        for (std::size_t s = slot_of(key);; s = (s + 1) & mask_) {
            const int c = slot_cell_[s];
            if (c < 0 || key_[static_cast<std::size_t>(c)] == key) return c;
        }
    }
    std::size_t slot_of(std::int64_t key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    std::int64_t n_ = 0;
    std::vector<std::int64_t> key_;  // kept cells, rising
    std::vector<int> start_;         // members of kept cell c: order_[start_[c] .. start_[c+1]-1]
    std::vector<int> order_;
    std::vector<int> slot_cell_;     // hash table of the kept cells (-1: empty slot)
    std::size_t mask_ = 0;
    int shift_ = 0;
};

// The minimum-image distance of two positions in box units, in single
// precision as every pair loop of the analysis programs forms it: the
// difference, each component less its nearest integer (halves away from
// zero), and sqrt((dx*dx + dy*dy) + dz*dz).  Any order of the two positions
// gives the same value.
float minimum_image_distance(float ax, float ay, float az, float bx, float by, float bz);

}  // namespace suite
