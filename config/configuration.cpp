/*
 * Grows the per-atom, per-molecule and per-group arrays up to fixed capacities and stops the
 * program with a formatted message beyond them. Also sums their allocated bytes, and copies a
 * configuration without them by swapping them into an empty one for the length of the copy.
 */
#include "config/configuration.h"

#include <utility>

#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

void grow_all(configuration& cfg, item_kind kind, int n) {
    each_item_array(cfg, kind, [n](auto& x) { x.grow(n); });
}

[[noreturn]] void capacity_stop(const char* what, int limit) {
    static const record_layout L{"(1x,'Tried to hold more than ',i5,1x,a)"};
    std::string text = L(limit, what);
    text.pop_back();
    stop_program(text);
}

}  // namespace

void list_capacity_stop(int limit) {
    static const record_layout L{"(1x,'Tried to hold more than ',i3,' partners of an atom or members of a group')"};
    std::string text = L(limit);
    text.pop_back();
    stop_program(text);
}

void configuration::ensure_atoms(int n) {
    // The check comes before any array is resized, so nothing grows when the limit is passed.
    if (n > max_atoms) capacity_stop("atoms", max_atoms);
    grow_all(*this, item_kind::atom, n);
}

void configuration::ensure_molecules(int n) {
    if (n > max_molecules) capacity_stop("molecules", max_molecules);
    grow_all(*this, item_kind::molecule, n);
}

void configuration::ensure_groups(int n) {
    if (n > max_groups) capacity_stop("rotation groups", max_groups);
    grow_all(*this, item_kind::group, n);
}

std::size_t configuration::allocated_bytes() const {
    std::size_t total = 0;
    // each_item_array takes non-const references; the lambda only reads bytes().
    auto& self = const_cast<configuration&>(*this);
    // Passing the same configuration twice visits each array once.
    each_item_array(self, self, [&](item_kind, auto& x, auto&) { total += x.bytes(); });
    return total;
}

configuration copy_without_items(configuration& cfg) {
    // Park the big arrays in an empty configuration, copy what is left, and
    // put them back (also when the copy throws).
    configuration parked;
    // After this swap cfg's item arrays are empty and parked holds them.
    auto swap_all = [&] { each_item_array(cfg, parked, [](item_kind, auto& x, auto& y) { x.swap(y); }); };
    swap_all();
    struct restore {
        decltype(swap_all)& f;
        // The guard is declared after parked, so it is destroyed first, and the arrays are swapped
        // back while parked still exists, whether the copy returns or throws.
        ~restore() { f(); }
    } guard{swap_all};
    return configuration(cfg);
}

}  // namespace suite
