// Compiled without floating-point contraction: the distance below must round
// after every operation, the same in every caller.
#include "config/cell_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "config/geometry.h"

namespace suite {

namespace {

// Bound of the rounding of a single-precision pair distance, relative to the
// largest coordinate (and to the cut-off, which is at most 1 when cells are
// used): the difference of two positions rounds by at most 2^-24 of their
// sum, the squares, sums and root by a few 2^-24 of the distance.  Taken
// well above that bound.
constexpr double rounding_margin = 4.0e-6;

// The narrowest cell for the cut-off: wider by the margin for rounding.
double cell_width(std::span<const float> x, std::span<const float> y, std::span<const float> z, float cutoff) {
    double largest = 0.0;
    for (const auto* v : {&x, &y, &z}) {
        for (const float p : *v) largest = std::max(largest, std::fabs(static_cast<double>(p)));
    }
    return std::max(0.0, static_cast<double>(cutoff)) + rounding_margin * (1.0 + largest);
}

// The cell of a position along one axis: exact in double precision for any
// single-precision p (the fraction of the box in [0, 1)).
std::int64_t cell_of(float p, std::int64_t n) {
    const double u = static_cast<double>(p) - std::floor(static_cast<double>(p));
    return std::clamp(static_cast<std::int64_t>(u * static_cast<double>(n)), std::int64_t{0}, n - 1);
}

}  // namespace

cell_list::cell_list(std::span<const float> x, std::span<const float> y, std::span<const float> z,
                     std::span<const int> members, float cutoff) {
    const double width = cell_width(x, y, z, cutoff);
    // Cells a side: as many as the cut-off allows, but not many more cells
    // than members.
    const double most = std::max(3.0, std::floor(std::cbrt(2.0 * static_cast<double>(members.size()))));
    const double n = std::isfinite(width) ? std::min(std::floor(1.0 / width), most) : 0.0;
    if (n < 3.0) {
        order_.assign(members.begin(), members.end());
        return;
    }
    n_ = static_cast<int>(n);
    const auto ncells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::vector<int> cell(members.size());
    start_.assign(ncells + 1, 0);
    for (std::size_t k = 0; k < members.size(); ++k) {
        const auto j = static_cast<std::size_t>(members[k]);
        cell[k] = (cell_index(z[j]) * n_ + cell_index(y[j])) * n_ + cell_index(x[j]);
        ++start_[static_cast<std::size_t>(cell[k]) + 1];
    }
    for (std::size_t c = 0; c < ncells; ++c) start_[c + 1] += start_[c];
    std::vector<int> next(start_.begin(), start_.end() - 1);
    order_.resize(members.size());
    for (std::size_t k = 0; k < members.size(); ++k)
        order_[static_cast<std::size_t>(next[static_cast<std::size_t>(cell[k])]++)] = members[k];
}

int cell_list::cell_index(float p) const { return static_cast<int>(cell_of(p, n_)); }

sparse_cell_list::sparse_cell_list(std::span<const float> x, std::span<const float> y, std::span<const float> z,
                                   std::span<const int> members, float cutoff) {
    const double width = cell_width(x, y, z, cutoff);
    const double n = std::isfinite(width) ? std::floor(1.0 / width) : 0.0;
    if (n < 3.0) {
        order_.assign(members.begin(), members.end());
        return;
    }
    n_ = static_cast<std::int64_t>(n);  // at most 1 / rounding_margin: n^3 fits
    // Members sorted by cell, in their given order within a cell.
    std::vector<std::pair<std::int64_t, int>> by_cell(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        const auto j = static_cast<std::size_t>(members[k]);
        by_cell[k] = {(cell_index(z[j]) * n_ + cell_index(y[j])) * n_ + cell_index(x[j]), static_cast<int>(k)};
    }
    std::sort(by_cell.begin(), by_cell.end());
    order_.reserve(members.size());
    for (const auto& [key, k] : by_cell) {
        if (key_.empty() || key_.back() != key) {
            key_.push_back(key);
            start_.push_back(static_cast<int>(order_.size()));
        }
        order_.push_back(members[static_cast<std::size_t>(k)]);
    }
    start_.push_back(static_cast<int>(order_.size()));
    // A table of at least twice as many slots as kept cells.
    std::size_t slots = 2;
    shift_ = 63;
    while (slots < 2 * key_.size() + 1) {
        slots *= 2;
        --shift_;
    }
    mask_ = slots - 1;
    slot_cell_.assign(slots, -1);
    for (std::size_t c = 0; c < key_.size(); ++c) {
        std::size_t s = slot_of(key_[c]);
        while (slot_cell_[s] >= 0) s = (s + 1) & mask_;
        slot_cell_[s] = static_cast<int>(c);
    }
}

std::int64_t sparse_cell_list::cell_index(float p) const { return cell_of(p, n_); }

float minimum_image_distance(float ax, float ay, float az, float bx, float by, float bz) {
    float dx = ax - bx;
    float dy = ay - by;
    float dz = az - bz;
    minimagec(dx, dy, dz);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace suite
