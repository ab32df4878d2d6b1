// cfgedit's dialogues: bond lengths, labels, new and removed bonds, and the
// relabelling of atoms that the table shares.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "analysis/cfgedit.h"
#include "analysis/cfgedit_edits.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/words.h"

namespace suite {

void cfgedit_message(run_context& ctx, std::string_view text) {
    static const record_layout line{"(/'cfgedit> ',a)"};
    ctx.out() << line(text);
}

std::string label_word(std::string_view text) {
    word_table w;
    parse(text, w, 5, static_cast<int>(text.size()) + 1);
    if (w.nwords == 0) return {};
    return std::string(w.word(text, 1).substr(0, label_width));
}

namespace {

std::string text_of(int v) { return std::to_string(v); }

// The number of atom i within its molecule, from 1.
int position(const configuration& cfg, int i) { return i - cfg.ci.mol_first[cfg.mi.atom_molecule[i]] + 1; }

bool is_atom(const configuration& cfg, int i, int type, int pos) {
    return cfg.mi.atom_type[i] == type && position(cfg, i) == pos;
}

// One answer read in free format: a short answer goes on to the next lines,
// and the end of the input stops the program.  An item that does not read
// is reported.
class answer_reader {
public:
    explicit answer_reader(run_context& ctx)
        : ctx_(ctx), r_(answer_record(ctx.con)) {}

    template <class... T>
    bool operator()(T&... targets) {
        if (r_(targets...)) return true;
        cfgedit_message(ctx_, "\"" + r_.bad_item() + "\" is not a number");
        return false;
    }

private:
    run_context& ctx_;
    free_reader r_;
};

// Checks of the numbers of an answer; each refusal says why.
bool types_exist(run_context& ctx, std::initializer_list<int> types) {
    for (const int t : types) {
        if (t >= 1 && t <= ctx.cfg.mi.ntypes) continue;
        cfgedit_message(ctx, "There is no atom type " + text_of(t) + " (the types are 1 to " +
                                 text_of(ctx.cfg.mi.ntypes) + ")");
        return false;
    }
    return true;
}

bool atom_numbers_exist(run_context& ctx, std::initializer_list<int> numbers) {
    const configuration& cfg = ctx.cfg;
    int largest = 0;
    for (int m = 1; m <= cfg.ci.nmol; ++m) largest = std::max(largest, cfg.ci.mol_natoms[m]);
    for (const int a : numbers) {
        if (a >= 1 && a <= largest) continue;
        cfgedit_message(ctx, "No molecule has an atom " + text_of(a) + " (atoms are numbered from 1 to " +
                                 text_of(largest) + " within a molecule)");
        return false;
    }
    return true;
}

bool length_usable(run_context& ctx, float length) {
    if (length > 0.0f && std::isfinite(length)) return true;
    cfgedit_message(ctx, "A bond length must be above 0");
    return false;
}

void nothing_changed(run_context& ctx) { cfgedit_message(ctx, "No molecule has these atoms - nothing changed"); }

// An answer of the bond dialogues: two atom types, two atom numbers within
// a molecule and, where asked for, a length.
struct bond_answer {
    int t1 = 0, t2 = 0, a1 = 0, a2 = 0;
    float length = 0;
};

// Asks with `prompt` until an answer reads and every number in it can be
// used.  Nothing when the first type number ends the dialogue: 0, or any
// number below 1 where `below_one_ends`.
std::optional<bond_answer> ask_bond(run_context& ctx, const std::string& prompt, bool with_length,
                                    bool below_one_ends) {
    for (;;) {
        ctx.con.print(prompt);
        answer_reader answer(ctx);
        bond_answer b;
        if (!answer(b.t1)) continue;
        if (b.t1 == 0 || (below_one_ends && b.t1 < 1)) return std::nullopt;
        if (!(with_length ? answer(b.t2, b.a1, b.a2, b.length) : answer(b.t2, b.a1, b.a2))) continue;
        if (types_exist(ctx, {b.t1, b.t2}) && atom_numbers_exist(ctx, {b.a1, b.a2}) &&
            (!with_length || length_usable(ctx, b.length)))
            return b;
    }
}

// Removes partner k of atom i, closing the gap.
void drop_partner(configuration& cfg, int i, int k) {
    const int n = cfg.mi.npartners[i];
    for (int q = k; q < n; ++q) {
        cfg.mi.partner(i, q) = cfg.mi.partner(i, q + 1);
        cfg.mr.partner_distance(i, q) = cfg.mr.partner_distance(i, q + 1);
    }
    cfg.mi.npartners[i] = n - 1;
}

void copy_type_values(configuration& cfg, int from, int to) {
    cfg.mc.element[to] = cfg.mc.element[from];
    cfg.mi.isotope[to] = cfg.mi.isotope[from];
    cfg.mr.type_epsilon[to] = cfg.mr.type_epsilon[from];
    cfg.mr.type_sigma[to] = cfg.mr.type_sigma[from];
    cfg.mr.type_mass[to] = cfg.mr.type_mass[from];
    cfg.mr.type_charge[to] = cfg.mr.type_charge[from];
    cfg.mr.type_qradius[to] = cfg.mr.type_qradius[from];
}

bool is_charge_only(const std::string& label) { return !label.empty() && (label[0] == 'Q' || label[0] == 'q'); }

// Removes the atom types that no atom carries: later types move down one
// place with their values, and so do the type numbers of their atoms.
void remove_unused_types(configuration& cfg) {
    auto& mi = cfg.mi;
    type_array<int> carried{};
    for (int i = 1; i <= mi.natoms; ++i) ++carried[mi.atom_type[i]];
    type_array<int> moved_to{};
    int kept = 0;
    for (int t = 1; t <= mi.ntypes; ++t) {
        if (carried[t] == 0) continue;
        moved_to[t] = ++kept;
        if (kept == t) continue;
        cfg.mc.typelabel[kept] = cfg.mc.typelabel[t];
        mi.type_chargeonly[kept] = mi.type_chargeonly[t];
        cfg.mr.atomic_fraction[kept] = cfg.mr.atomic_fraction[t];
        copy_type_values(cfg, t, kept);
    }
    for (int i = 1; i <= mi.natoms; ++i) mi.atom_type[i] = moved_to[mi.atom_type[i]];
    mi.ntypes = kept;
}

}  // namespace

bool relabel_atoms(run_context& ctx, int t, const std::vector<int>& atoms, const std::string& label) {
    configuration& cfg = ctx.cfg;
    auto& mi = cfg.mi;
    const std::string padded = pad(label, label_width);
    int target = 0;
    for (int u = 1; u <= mi.ntypes && target == 0; ++u) {
        if (pad(cfg.mc.typelabel[u], label_width) == padded) target = u;
    }
    if (target == t) return true;
    std::size_t carriers = 0;
    for (int i = 1; i <= mi.natoms; ++i) carriers += mi.atom_type[i] == t ? 1 : 0;
    if (target > 0) {
        copy_type_values(cfg, t, target);
    } else if (carriers == atoms.size()) {
        target = t;
        cfg.mc.typelabel[t] = padded;
        mi.type_chargeonly[t] = is_charge_only(padded) ? 1 : 0;
    } else {
        if (mi.ntypes >= max_types) {
            cfgedit_message(ctx, "A new label would make more than " + text_of(max_types) +
                                     " atom types - nothing changed");
            return false;
        }
        target = ++mi.ntypes;
        cfg.mc.typelabel[target] = padded;
        mi.type_chargeonly[target] = is_charge_only(padded) ? 1 : 0;
        copy_type_values(cfg, t, target);
    }
    for (const int i : atoms) {
        cfg.mc.atom_label[i] = padded;
        mi.atom_type[i] = target;
        mi.chargeonly[i] = is_charge_only(padded) ? 1 : 0;
    }
    remove_unused_types(cfg);
    // A label that begins with Q makes charge-only sites, which hold no
    // place in the density.
    mi.nsites = 0;
    for (int i = 1; i <= mi.natoms; ++i) mi.nsites += mi.chargeonly[i] == 0 ? 1 : 0;
    if (cfg.cr.volume > 0.0f) cfg.dist.density = static_cast<float>(mi.nsites) / cfg.cr.volume;
    return true;
}

void change_bond(run_context& ctx) {
    static const record_layout ask{"(/1x,'Give 2 atom type numbers, 2 atom numbers, and new bond: ',$)"};
    configuration& cfg = ctx.cfg;
    while (const auto b = ask_bond(ctx, ask(), true, false)) {
        int changed = 0;
        for (int i = 1; i <= cfg.mi.natoms; ++i) {
            const bool first = is_atom(cfg, i, b->t1, b->a1);
            const bool second = is_atom(cfg, i, b->t2, b->a2);
            if (!first && !second) continue;
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
                const int j = cfg.mi.partner(i, k);
                if ((first && is_atom(cfg, j, b->t2, b->a2)) || (second && is_atom(cfg, j, b->t1, b->a1))) {
                    cfg.mr.partner_distance(i, k) = b->length;
                    ++changed;
                }
            }
        }
        if (changed == 0) nothing_changed(ctx);
    }
}

void change_label(run_context& ctx) {
    static const record_layout ask{"(/1x,'Give type number',' and atom number within molecule to change: ',$)"};
    static const record_layout current{"(/1x,'Current label for this type is ',a3//,' Give new label (a3): ',$)"};
    configuration& cfg = ctx.cfg;
    ctx.con.print(ask());
    int t = 0, n = 0;
    {
        answer_reader answer(ctx);
        if (!answer(t, n) || !types_exist(ctx, {t}) || !atom_numbers_exist(ctx, {n})) return;
    }
    std::vector<int> atoms;
    for (int i = 1; i <= cfg.mi.natoms; ++i) {
        if (is_atom(cfg, i, t, n)) atoms.push_back(i);
    }
    if (atoms.empty()) {
        cfgedit_message(ctx, "No atom of type " + text_of(t) + " is atom " + text_of(n) +
                                 " of its molecule - nothing changed");
        return;
    }
    ctx.con.print(current(pad(cfg.mc.typelabel[t], label_width)));
    const std::string label = label_word(ctx.con.answer());
    if (label.empty()) {
        cfgedit_message(ctx, "An atom label needs at least one character - nothing changed");
        return;
    }
    // The rows follow the types; a charge-only label also changes the density.
    if (relabel_atoms(ctx, t, atoms, label)) write_symbols_cfgedit(ctx, 1, ctx.symbols.i.ntotal);
}

void add_bond(run_context& ctx) {
    static const record_layout ask{"(/1x,'Give 2 atom type numbers, 2 atom numbers,',' and bond length: ',$)"};
    configuration& cfg = ctx.cfg;
    while (const auto b = ask_bond(ctx, ask(), true, true)) {
        const auto [t1, t2, a1, a2, length] = *b;
        // Every new partner entry (atom, partner) is checked before any is made.
        std::vector<std::pair<int, int>> entries;
        std::string fault;
        for (int m = 1; m <= cfg.ci.nmol && fault.empty(); ++m) {
            const int first = cfg.ci.mol_first[m];
            const int natm = cfg.ci.mol_natoms[m];
            const std::size_t mine = entries.size();
            for (const auto& [type, at, other] : {std::tuple{t1, a1, a2}, std::tuple{t2, a2, a1}}) {
                if (at > natm || cfg.mi.atom_type[first + at - 1] != type) continue;
                if (other > natm) {
                    fault = "Molecule " + text_of(m) + " has no atom " + text_of(other) + " (it has " +
                            text_of(natm) + " atoms) - no bond added";
                    break;
                }
                entries.emplace_back(first + at - 1, first + other - 1);
            }
            // An atom gets one or (bonded to itself) two new partners.
            for (std::size_t e = mine; e < entries.size() && fault.empty(); ++e) {
                const int i = entries[e].first;
                const auto adds = std::count_if(entries.begin() + static_cast<std::ptrdiff_t>(mine), entries.end(),
                                                [i](const auto& p) { return p.first == i; });
                if (cfg.mi.npartners[i] + adds <= max_partners) continue;
                fault = "Atom " + text_of(position(cfg, i)) + " of molecule " + text_of(m) + " has " +
                        text_of(cfg.mi.npartners[i]) + " partners already (at most " + text_of(max_partners) +
                        ") - no bond added";
            }
        }
        if (!fault.empty()) {
            cfgedit_message(ctx, fault);
            continue;
        }
        if (entries.empty()) nothing_changed(ctx);
        for (const auto& [i, j] : entries) {
            const int k = ++cfg.mi.npartners[i];
            cfg.mi.partner(i, k) = j;
            cfg.mr.partner_distance(i, k) = length;
        }
    }
}

void remove_bond(run_context& ctx) {
    static const record_layout ask{"(1x,'Give 2 atom type numbers and 2 atom numbers',' of bond to delete')"};
    configuration& cfg = ctx.cfg;
    while (const auto b = ask_bond(ctx, ask(), false, true)) {
        const int t1 = b->t1, t2 = b->t2, a1 = b->a1, a2 = b->a2;
        int removed = 0;
        for (int i = 1; i <= cfg.mi.natoms; ++i) {
            // Each end of the bond loses the first entry of the other end.  An
            // atom bonded to itself is both ends: add_bond listed it twice.
            for (const auto& [here_type, here, type, pos] : {std::tuple{t1, a1, t2, a2}, std::tuple{t2, a2, t1, a1}}) {
                if (!is_atom(cfg, i, here_type, here)) continue;
                for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
                    if (!is_atom(cfg, cfg.mi.partner(i, k), type, pos)) continue;
                    drop_partner(cfg, i, k);
                    ++removed;
                    break;
                }
            }
        }
        if (removed == 0) nothing_changed(ctx);
    }
}

}  // namespace suite
