#include "config/ato_file.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "config/atom_types.h"
#include "config/geometry.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/words.h"

namespace suite {

namespace {

// Widest run of blanks inside a type line or a trailer line; a wider gap ends
// the line.
constexpr int type_line_gap = 5;

const record_layout label_read{"(1x,a3)"};

// ---------------------------------------------------------------------------
// Checks shared by the reader and the writer: the structure every caller
// relies on when it walks molecules, atoms, partners and groups.

std::string text_of(long long v) { return std::to_string(v); }

// A partner, axis or member number that lies outside its molecule, and where
// it is held: atom or group `index` of the configuration, the `place`-th of
// molecule `molecule`, whose atoms are `first` to `last`.
struct number_at_fault {
    const char* what;   // "partner", "axis atom" or "member"
    long long value;    // the number as the numbering checked holds it
    const char* owner;  // "atom" or "group"
    int index;
    int place;
    int molecule;
    int first;
    int last;
};

// How the checks see the partner, axis and member numbers of a molecule.
// In the configuration (the writer): as atom numbers, and named so.  In a
// file (the reader, before it moves them): moved by `shift` to atom numbers;
// a number is named as the file holds it, the atom or group by its place in
// the molecule, and the molecule's atoms as that numbering numbers them.
class numbers_seen {
public:
    static numbers_seen in_configuration() { return numbers_seen(false, 0); }
    static numbers_seen in_file(long long shift) { return numbers_seen(true, shift); }

    // The atom of the configuration that number v names (64-bit: numbers of
    // a damaged file must not overflow here).
    long long atom(int v) const { return v + shift_; }

    std::string outside(const number_at_fault& n) const {
        const std::string named = std::string(n.what) + " " + text_of(n.value) + " of " + n.owner + " ";
        if (!in_file_)
            return named + text_of(n.index) + " lies outside its molecule (atoms " + text_of(n.first) + " to " +
                   text_of(n.last) + ")";
        return named + text_of(n.place) + " of molecule " + text_of(n.molecule) + " lies outside that molecule" +
               numbered(n.first, n.last);
    }
    std::string own_partner(int atom, int m, int first, int last) const {
        if (!in_file_)
            return "atom " + text_of(atom) + " of molecule " + text_of(m) + " (atoms " + text_of(first) + " to " +
                   text_of(last) + ") is its own partner";
        return "atom " + text_of(atom - first + 1LL) + " of molecule " + text_of(m) +
               " is its own partner in that molecule" + numbered(first, last);
    }
    // " (numbered 4 to 7 in this file)": the atoms first..last as the file
    // numbers them.
    std::string numbered(int first, int last) const {
        return " (numbered " + text_of(first - shift_) + " to " + text_of(last - shift_) + " in this file)";
    }

private:
    numbers_seen(bool in_file, long long shift) : in_file_(in_file), shift_(shift) {}
    bool in_file_;
    long long shift_;
};

// Empty when the molecule, atom and group counts are in range.
std::string counts_fault(const configuration& cfg) {
    const auto& mi = cfg.mi;
    const auto& ci = cfg.ci;
    if (ci.nmol < 0 || ci.nmol > max_molecules || ci.nmol > ci.mol_first.size())
        return "molecule count " + text_of(ci.nmol) + " outside 0 to " + text_of(max_molecules);
    if (mi.natoms < 0 || mi.natoms > max_atoms || mi.natoms > mi.npartners.size())
        return "atom count " + text_of(mi.natoms) + " outside 0 to " + text_of(max_atoms);
    if (mi.ngroups < 0 || mi.ngroups > max_groups || mi.ngroups > mi.group_size.size())
        return "group count " + text_of(mi.ngroups) + " outside 0 to " + text_of(max_groups);
    return {};
}

// Empty when every partner of molecule m (atoms first..last) lies in it;
// `own` becomes the first atom that is its own partner (0 when none).
std::string partners_fault(const configuration& cfg, int m, const numbers_seen& seen, int& own) {
    const auto& mi = cfg.mi;
    const int first = cfg.ci.mol_first[m];
    const int last = cfg.ci.mol_last[m];
    own = 0;
    for (int i = first; i <= last; ++i) {
        const int n = mi.npartners[i];
        if (n < 0 || n > max_partners)
            return "partner count " + text_of(n) + " of atom " + text_of(i) + " outside 0 to " +
                   text_of(max_partners);
        for (int k = 1; k <= n; ++k) {
            const long long j = seen.atom(mi.partner(i, k));
            if (j < first || j > last)
                return seen.outside({.what = "partner",
                                     .value = mi.partner(i, k),
                                     .owner = "atom",
                                     .index = i,
                                     .place = i - first + 1,
                                     .molecule = m,
                                     .first = first,
                                     .last = last});
            if (j == i && own == 0) own = i;
        }
    }
    return {};
}

// Empty when the rotation groups group+1.. of molecule m are counted right
// and turn about and move atoms of it.
std::string groups_fault(const configuration& cfg, int m, int group, const numbers_seen& seen) {
    const auto& mi = cfg.mi;
    const int first = cfg.ci.mol_first[m];
    const int last = cfg.ci.mol_last[m];
    const int ng = cfg.ci.mol_ngroups[m];
    if (ng < 0 || ng > mi.ngroups - group)
        return "group count " + text_of(ng) + " of molecule " + text_of(m) + " out of range";
    for (int g = group + 1; g <= group + ng; ++g) {
        const int n = mi.group_size[g];
        if (n < 0 || n > max_members)
            return "member count " + text_of(n) + " of group " + text_of(g) + " outside 0 to " +
                   text_of(max_members);
        const auto outside = [&](const char* what, int v) {
            const long long a = seen.atom(v);
            if (a >= first && a <= last) return std::string();
            return seen.outside({.what = what,
                                 .value = v,
                                 .owner = "group",
                                 .index = g,
                                 .place = g - group,
                                 .molecule = m,
                                 .first = first,
                                 .last = last});
        };
        for (int a : {mi.group_axis1[g], mi.group_axis2[g]}) {
            if (std::string fault = outside("axis atom", a); !fault.empty()) return fault;
        }
        for (int k = 1; k <= n; ++k) {
            if (std::string fault = outside("member", mi.group_member(g, k)); !fault.empty()) return fault;
        }
    }
    return {};
}

// Empty when the partners and rotation groups of molecule m (whose groups
// follow the first `group`) name atoms of it and no atom is its own partner.
std::string molecule_fault(const configuration& cfg, int m, int group, const numbers_seen& seen) {
    int own = 0;
    if (std::string fault = partners_fault(cfg, m, seen, own); !fault.empty()) return fault;
    if (std::string fault = groups_fault(cfg, m, group, seen); !fault.empty()) return fault;
    // Numbers that lie outside the molecule are named first: those of a
    // damaged file can also land one on its own atom.
    if (own != 0) return seen.own_partner(own, m, cfg.ci.mol_first[m], cfg.ci.mol_last[m]);
    return {};
}

// Empty when molecules, atoms, partners and groups are consistent.
std::string structure_fault(const configuration& cfg) {
    const auto& mi = cfg.mi;
    const auto& ci = cfg.ci;
    if (std::string fault = counts_fault(cfg); !fault.empty()) return fault;
    int last_atom = 0;
    int group = 0;
    for (int m = 1; m <= ci.nmol; ++m) {
        const int first = ci.mol_first[m];
        const int last = ci.mol_last[m];
        if (ci.mol_natoms[m] < 1 || first != last_atom + 1 || last != first + ci.mol_natoms[m] - 1 ||
            last > mi.natoms)
            return "molecule " + text_of(m) + " does not hold the atoms that follow molecule " +
                   text_of(m - 1);
        if (std::string fault = molecule_fault(cfg, m, group, numbers_seen::in_configuration()); !fault.empty())
            return fault;
        group += ci.mol_ngroups[m];
        last_atom = last;
    }
    if (last_atom != mi.natoms)
        return "the molecules hold " + text_of(last_atom) + " atoms, not " + text_of(mi.natoms);
    if (group != mi.ngroups)
        return "the molecules hold " + text_of(group) + " groups, not " + text_of(mi.ngroups);
    return {};
}

// ---------------------------------------------------------------------------
// Reading

std::string renumber(configuration& cfg);

struct ato_error {
    int status;
    std::string reason;
    int line;  // 0 when the fault is not tied to one line
};

// The file's lines with their numbers.  The file is read whole; lines and
// records are views into it.
class ato_source {
public:
    explicit ato_source(const std::string& path) : file_(path) {}
    bool is_open() const { return file_.is_open(); }
    std::optional<std::string_view> next_view() {
        auto l = file_.next_view();
        if (l) ++line_;
        return l;
    }
    std::optional<std::string> next() {
        auto l = next_view();
        if (!l) return std::nullopt;
        return std::string(*l);
    }
    int line() const { return line_; }
    std::size_t line_count() const { return file_.line_count(); }

    [[noreturn]] void fail(int status, std::string reason) const {
        throw ato_error{status, std::move(reason), line_};
    }

    // A line that must be there.
    std::string_view need_line() {
        auto l = next_view();
        if (!l) fail(ato_ended_early, "the file ends before its records are complete");
        return *l;
    }

    // A free-format record starting on the next line.
    free_reader record() {
        return free_reader(free_reader::views, need_line(), [this] { return next_view(); });
    }

    template <class T>
    void take(free_reader& r, T& v) {
        if (r.read(v)) return;
        if (r.status() < 0) fail(ato_ended_early, "the file ends before its records are complete");
        fail(ato_bad_item, "\"" + r.bad_item() + "\" is not " +
                               (std::is_integral_v<T> ? "an integer" : "a number"));
    }

    // A count from a free-format record, checked against 0..limit.
    int take_count(free_reader& r, const char* what, long long limit) {
        int n = 0;
        take(r, n);
        if (n < 0) fail(ato_bad_value, std::string("negative ") + what);
        if (n > limit) fail(ato_bad_value, std::string(what) + " " + text_of(n) + " above the limit of " +
                                               text_of(limit));
        return n;
    }

    std::string label_line() {
        std::string label;
        label_read.read_line(need_line(), label);
        return pad(label, label_width);
    }

private:
    text_file_reader file_;
    int line_ = 0;
};

void read_molecules(configuration& w, ato_source& src) {
    auto& mi = w.mi;
    auto& ci = w.ci;
    auto& mr = w.mr;
    mi.natoms = 0;
    mi.nsites = 0;
    mi.ngroups = 0;
    w.ensure_molecules(ci.nmol);
    // Every atom takes at least three lines: the atom arrays are made about
    // as large as the file can need at once, not grown molecule by molecule.
    w.ensure_atoms(static_cast<int>(std::min<std::size_t>(max_atoms, src.line_count() / 3)));
    for (int m = 1; m <= ci.nmol; ++m) {
        free_reader r = src.record();
        int natm = 0;
        src.take(r, natm);
        if (natm < 1) src.fail(ato_bad_value, "molecule " + text_of(m) + " has " + text_of(natm) + " atoms");
        if (natm > max_atoms - mi.natoms)
            src.fail(ato_bad_value, "more atoms than the limit of " + text_of(max_atoms));
        src.take(r, w.cr.cx[m]);
        src.take(r, w.cr.cy[m]);
        src.take(r, w.cr.cz[m]);
        src.take(r, w.cr.mol_reject[m]);
        src.take(r, w.cr.mol_value1[m]);
        src.take(r, w.cr.mol_value2[m]);
        ci.mol_natoms[m] = natm;
        ci.mol_first[m] = mi.natoms + 1;
        mi.natoms += natm;
        // The atom arrays grow in large steps: the molecules come one by one.
        if (mi.natoms > mi.npartners.size())
            w.ensure_atoms(std::min(max_atoms, std::max(mi.natoms, 2 * mi.npartners.size())));
        for (int i = ci.mol_first[m]; i <= mi.natoms; ++i) {
            mi.atom_molecule[i] = m;
            w.mc.atom_label[i] = src.label_line();
            ftype(w, i);
            if (mi.chargeonly[i] == 0) ++mi.nsites;
            free_reader pos = src.record();
            src.take(pos, mr.x[i]);
            src.take(pos, mr.y[i]);
            src.take(pos, mr.z[i]);
            free_reader pr = src.record();
            const int n = src.take_count(pr, "partner count", max_partners);
            mi.npartners[i] = n;
            for (int k = 1; k <= n; ++k) {
                src.take(pr, mi.partner(i, k));
                src.take(pr, mr.partner_distance(i, k));
            }
        }
        ci.mol_last[m] = mi.natoms;
        free_reader gr = src.record();
        const int ng = src.take_count(gr, "group count", max_groups);
        if (ng > max_groups - mi.ngroups)
            src.fail(ato_bad_value, "more rotation groups than the limit of " + text_of(max_groups));
        ci.mol_ngroups[m] = ng;
        const int g0 = mi.ngroups;
        mi.ngroups += ng;
        if (mi.ngroups > mi.group_size.size())
            w.ensure_groups(std::min(max_groups, std::max(mi.ngroups, 2 * mi.group_size.size())));
        for (int g = g0 + 1; g <= mi.ngroups; ++g) {
            mi.group_molecule[g] = m;
            w.mc.group_label[g] = src.label_line();
            free_reader ax = src.record();
            src.take(ax, mi.group_axis1[g]);
            src.take(ax, mi.group_axis2[g]);
            free_reader mem = src.record();
            const int n = src.take_count(mem, "member count", max_members);
            mi.group_size[g] = n;
            for (int k = 1; k <= n; ++k) src.take(mem, mi.group_member(g, k));
        }
    }
}

const record_layout types_found{"(/'minitc> Following molecule types found:-'/)"};

void assign_molecule_types(configuration& w, std::ostream& out, ato_source& src) {
    static const record_layout line{"(1x,i3,1x,a3,2(1x,e12.5))"};
    auto& ci = w.ci;
    auto& cc = w.cc;
    for (int m = 1; m <= ci.nmol; ++m) {
        const std::string& label = w.mc.atom_label[ci.mol_first[m]];
        int k = 1;
        while (k <= ci.nmoltypes && pad(cc.moltype_label[k], label_width) != label) ++k;
        if (k > ci.nmoltypes) {
            if (ci.nmoltypes >= max_moltypes)
                src.fail(ato_bad_value, "more molecule types than the limit of " + text_of(max_moltypes));
            k = ++ci.nmoltypes;
            cc.moltype_label[k] = label;
            cc.moltype_name[k].clear();
            w.cr.moltype_rotstep[k] = w.mr.default_rotation_step;
            w.cr.moltype_transstep[k] = w.mr.default_translation_step;
        }
        ci.mol_type[m] = k;
    }
    out << types_found();
    for (int k = 1; k <= ci.nmoltypes; ++k)
        out << line(k, pad(cc.moltype_label[k], label_width), w.cr.moltype_rotstep[k],
                    w.cr.moltype_transstep[k]);
}

void read_type_blocks(configuration& w, std::ostream& out, ato_source& src) {
    for (int k = 1; k <= w.mi.nlabels; ++k) {
        const std::string_view text = src.need_line();
        word_table words;
        parse(text, words, type_line_gap, static_cast<int>(text.size()) + 1);
        const std::string label(words.word(text, 1));
        const std::string element = words.nwords >= 2 ? std::string(words.word(text, 2)) : "XXX";
        int isotope = -1;
        // An isotope word that is not an integer counts as absent.
        if (words.nwords >= 3 && !read_free(words.word(text, 3), isotope)) isotope = -1;
        free_reader r = src.record();
        float eps = 0, sigma = 0, mass = 0, charge = 0, qradius = 0;
        src.take(r, eps);
        src.take(r, sigma);
        src.take(r, mass);
        src.take(r, charge);
        src.take(r, qradius);
        ctype(w, out, label.substr(0, label_width), element.substr(0, label_width), isotope, eps,
              sigma, mass, charge, qradius);
    }
}

void read_trailer(configuration& w, ato_source& src, int before) {
    for (int n = 0; n < w.ci.nmoltypes; ++n) {
        const auto text = src.next();
        if (!text) return;
        word_table words;
        parse(*text, words, type_line_gap, static_cast<int>(text->size()) + 1);
        if (words.nwords < 2) continue;
        long long index = 0;
        if (!read_free(words.word(*text, 1), index)) return;
        float rot = 0, trans = 0;
        const bool steps = words.nwords >= 4;
        if (steps && !(read_free(words.word(*text, 3), rot) && read_free(words.word(*text, 4), trans)))
            return;
        const long long k = before + index;
        if (k <= before || k > w.ci.nmoltypes) continue;
        const auto t = static_cast<int>(k);
        w.cc.moltype_name[t] = std::string(words.word(*text, 2).substr(0, moltype_name_width));
        if (steps) {
            w.cr.moltype_rotstep[t] = rot;
            w.cr.moltype_transstep[t] = trans;
        }
    }
}

void read_records(configuration& w, std::ostream& out, ato_source& src) {
    auto& mr = w.mr;
    {
        free_reader r = src.record();
        src.take(r, w.ci.nmol);
        if (w.ci.nmol < 0) src.fail(ato_bad_value, "negative molecule count");
        if (w.ci.nmol > max_molecules)
            src.fail(ato_bad_value, "more molecules than the limit of " + text_of(max_molecules));
        src.take(r, w.cr.box);
        src.take(r, mr.temperature);
    }
    w.lat.a = w.lat.b = w.lat.c = w.cr.box;
    w.lat.theta1 = 90.0f;
    w.lat.theta2 = 0.0f;
    w.lat.theta3 = 0.0f;
    {
        free_reader r = src.record();
        src.take(r, mr.header_value);
        src.take(r, mr.atom_step);
        src.take(r, mr.group_step);
        src.take(r, mr.default_rotation_step);
        src.take(r, mr.default_translation_step);
        src.take(r, mr.vibtemp);
    }
    read_molecules(w, src);
    if (std::string fault = renumber(w); !fault.empty()) throw ato_error{ato_bad_value, fault, 0};
    if (std::string fault = structure_fault(w); !fault.empty()) throw ato_error{ato_bad_value, fault, 0};

    // Distinct labels in order of first appearance.
    w.mi.nlabels = 0;
    for (int i = 1; i <= w.mi.natoms; ++i) {
        const std::string& label = w.mc.atom_label[i];
        int k = 1;
        while (k <= w.mi.nlabels && w.mc.label_list[k] != label) ++k;
        if (k > w.mi.nlabels) {
            // Every distinct label has a type of its own, so there are never
            // more than max_types of them.
            w.mc.label_list[++w.mi.nlabels] = label;
        }
    }

    const int before = w.ci.nmoltypes;
    assign_molecule_types(w, out, src);
    read_type_blocks(w, out, src);
    {
        free_reader r = src.record();
        src.take(r, mr.ecore);
        src.take(r, mr.dcore);
    }
    if (initran1(w.ran, [&src] { return src.next(); }) == ran1_record::impossible)
        src.fail(ato_bad_value, "random state: " + ran1_state_fault(w.ran));
    read_trailer(w, src, before);

    static const record_layout line{"(1x,i3,1x,a3,1x,a10,2(1x,e12.5))"};
    out << types_found();
    for (int k = 1; k <= w.ci.nmoltypes; ++k)
        out << line(k, pad(w.cc.moltype_label[k], label_width), pad(w.cc.moltype_name[k], 10),
                    w.cr.moltype_rotstep[k], w.cr.moltype_transstep[k]);
}

// The cell, densities, masses, radii, pair tables and dipoles of a
// configuration just read.
void derive(configuration& w, std::ostream& out, config_summary& s) {
    static const record_layout counts{"(1x,'no. of molecules to read = ',4(1x,i5),2(1x,e13.6))"};
    static const record_layout fraction{"(1x,'Atomic fraction ',i2,' = ',e12.5)"};
    auto& lat = w.lat;
    auto& mi = w.mi;
    auto& mr = w.mr;
    auto& ci = w.ci;
    auto& cr = w.cr;

    lat.ax = lat.a;
    lat.bx = lat.b * cosd(lat.theta1);
    lat.by = lat.b * sind(lat.theta1);
    lat.cx = lat.c * sind(lat.theta2) * cosd(lat.theta3);
    lat.cy = lat.c * sind(lat.theta2) * sind(lat.theta3);
    lat.cz = lat.c * cosd(lat.theta2);
    lat.bx_ax = lat.bx / lat.ax;
    lat.cx_ax = lat.cx / lat.ax;
    lat.cy_by = lat.cy / lat.by;
    lat.avec = {lat.ax, 0.0f, 0.0f};
    lat.bvec = {lat.bx, lat.by, 0.0f};
    lat.cvec = {lat.cx, lat.cy, lat.cz};
    const float box = std::min({perpd(lat.avec, lat.bvec, lat.cvec), perpd(lat.bvec, lat.cvec, lat.avec),
                                perpd(lat.cvec, lat.avec, lat.bvec)});
    const float wx = std::fabs(lat.ax) + std::fabs(lat.bx) + std::fabs(lat.cx);
    const float wy = std::fabs(lat.by) + std::fabs(lat.cy);
    const float rmax = 0.5f * std::sqrt(wx * wx + wy * wy + lat.cz * lat.cz);
    out << free_line(rmax, box) << '\n';

    mr.rt = 0.008314f * mr.temperature;

    out << counts(ci.nmol, mi.natoms, mi.nsites, mi.ntypes, box);
    cr.volume = lat.by * lat.ax * lat.cz;
    const float density = static_cast<float>(mi.nsites) / cr.volume;
    out << free_line(cr.volume, density) << '\n';

    type_array<int> per_type{};
    for (int i = 1; i <= mi.natoms; ++i) ++per_type[mi.atom_type[i]];
    for (int t = 1; t <= mi.ntypes; ++t) {
        // With no sites at all the fractions are left at 0.
        mr.atomic_fraction[t] =
            mi.nsites > 0 ? static_cast<float>(per_type[t]) / static_cast<float>(mi.nsites) : 0.0f;
        out << fraction(t, mr.atomic_fraction[t]);
    }

    mr.intra_length = mr.sizefactor * cr.box;
    molecule_masses(w);
    form_type_pairs(w);
    out << counts(ci.nmol, mi.nsites, mi.ntypes, mi.npairs);

    float mean = 0, squares = 0, polar = 0;
    int counted = 0;
    for (int m = 1; m <= ci.nmol; ++m) {
        if (ci.mol_natoms[m] <= 1) continue;
        float sx = 0, sy = 0, sz = 0;
        for (int i = ci.mol_first[m]; i <= ci.mol_last[m]; ++i) {
            const float q = mr.type_charge[mi.atom_type[i]];
            sx += q * mr.x[i];
            sy += q * mr.y[i];
            sz += q * mr.z[i];
        }
        const float mu = std::sqrt(sx * sx + sy * sy + sz * sz);
        const float d = 4.80273f * mu;
        ++counted;
        mean += d;
        squares += d * d;
        polar += (mu - 0.38519758f) * (mu - 0.38519758f);
    }
    mi.ndipole = counted;
    float spread = 0, polarisation = 0;
    if (counted > 0) {
        const auto n = static_cast<float>(counted);
        mean = mean / n;
        const float var = squares / n - mean * mean;
        spread = var > 0 ? std::sqrt(var) : 0.0f;
        polarisation = polar / static_cast<float>(ci.nmol) * 0.5f * 1390.0f / 1.445f;
    } else {
        mean = 0;
    }

    s.rmax = rmax;
    s.box = box;
    s.polarisation = polarisation;
    s.density = density;
    s.dipole_mean = mean;
    s.dipole_spread = spread;
    s.npairs = mi.npairs;
    s.status = 0;
}

// ---------------------------------------------------------------------------
// Writing

// Digits (and sign) of an integer.
int digits(long long v) { return static_cast<int>(format_integer(v, 0).size()); }

// Layout text of an integer field that normally has `width` characters and
// must hold v.
std::string int_field(long long v, int width) {
    std::string s = "i";
    s += std::to_string(std::max(width, digits(v)));
    return s;
}

// Builds the file's text in one string.
class ato_writer {
public:
    explicit ato_writer(std::string& text) : text_(text) {}

    template <class... T>
    void put(const record_layout& l, const T&... v) {
        l.append(text_, v...);
    }
    void put_values(const record_layout& l, std::span<const layout_value> values) { l.write_to(text_, values); }

    // A layout built for one record whose field widths differ from the usual.
    const record_layout& layout(const std::string& text) {
        auto it = cache_.find(text);
        if (it == cache_.end()) it = cache_.emplace(text, record_layout(text)).first;
        return it->second;
    }

    // A list of values to fill for one record (reused from record to record).
    std::vector<layout_value>& values() {
        values_.clear();
        return values_;
    }

    // Integers in fields of four, each followed by a blank, fourteen a line
    // ("(1x,14(i4,1x))"; continuation lines begin directly with the numbers).
    // A number of more than four characters gets a field of its own width.
    void integers(std::span<const int> v) {
        static const record_layout usual{"(1x,14(i4,1x))"};
        std::vector<layout_value>& vals = values();
        vals.assign(v.begin(), v.end());
        if (std::all_of(v.begin(), v.end(), [](int x) { return digits(x) <= 4; })) {
            put_values(usual, vals);
            return;
        }
        std::string text = "(1x";
        for (std::size_t k = 0; k < v.size(); ++k) {
            text += k > 0 && k % 14 == 0 ? ",/," : ",";
            text += int_field(v[k], 4);
            text += ",1x";
        }
        text += ")";
        put_values(layout(text), vals);
    }

    std::string& text() { return text_; }

private:
    std::string& text_;
    std::unordered_map<std::string, record_layout> cache_;
    std::vector<layout_value> values_;
};

// Atom numbers relative to the first atom of the molecule.
int relative(int atom, int first) { return atom - first + 1; }

void write_partners(ato_writer& wr, const configuration& cfg, int i, int first) {
    static const record_layout usual{"(1x,i2,(5(1x,i4,1x,e9.3)))"};
    const int n = cfg.mi.npartners[i];
    std::vector<layout_value>& values = wr.values();
    values.emplace_back(n);
    bool fits = digits(n) <= 2;
    for (int k = 1; k <= n; ++k) {
        const int j = relative(cfg.mi.partner(i, k), first);
        fits = fits && digits(j) <= 4;
        values.emplace_back(j);
        values.emplace_back(cfg.mr.partner_distance(i, k));
    }
    if (fits) {
        wr.put_values(usual, values);
        return;
    }
    std::string text = "(1x,";
    text += int_field(n, 2);
    for (int k = 1; k <= n; ++k) {
        text += k > 1 && (k - 1) % 5 == 0 ? ",/," : ",";
        text += "1x,";
        text += int_field(relative(cfg.mi.partner(i, k), first), 4);
        text += ",1x,e9.3";
    }
    text += ")";
    wr.put_values(wr.layout(text), values);
}

// The name word of a molecule type's trailer line: the name up to its first
// blank.  A type without a name is written under its label, so that the line
// keeps its four words and its steps are read back.
std::string name_word(const configuration& cfg, int t) {
    const std::string& name = cfg.cc.moltype_name[t];
    const auto b = name.find_first_not_of(' ');
    if (b != std::string::npos) return name.substr(b, name.find(' ', b) - b);
    std::string label(trim_right(cfg.cc.moltype_label[t]));
    const auto lb = label.find_first_not_of(' ');
    if (lb == std::string::npos) return "XXX";
    label = label.substr(lb);
    return label.substr(0, label.find(' '));
}

// Empty when every real the file takes is a finite number.
std::string nonfinite_fault(const configuration& cfg) {
    auto bad = [](float v) { return !std::isfinite(v); };
    const auto& mr = cfg.mr;
    const auto& cr = cfg.cr;
    if (bad(cr.box) || bad(mr.temperature) || bad(mr.header_value) || bad(mr.atom_step) ||
        bad(mr.group_step) || bad(mr.default_rotation_step) || bad(mr.default_translation_step) ||
        bad(mr.vibtemp) || bad(mr.ecore) || bad(mr.dcore))
        return "a box, temperature, step or core value is not a finite number";
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        if (bad(cr.cx[m]) || bad(cr.cy[m]) || bad(cr.cz[m]) || bad(cr.mol_reject[m]) ||
            bad(cr.mol_value1[m]) || bad(cr.mol_value2[m]))
            return "a value of molecule " + text_of(m) + " is not a finite number";
    }
    for (int i = 1; i <= cfg.mi.natoms; ++i) {
        bool ok = !(bad(mr.x[i]) || bad(mr.y[i]) || bad(mr.z[i]));
        for (int k = 1; ok && k <= cfg.mi.npartners[i]; ++k) ok = !bad(mr.partner_distance(i, k));
        if (!ok) return "a position or distance of atom " + text_of(i) + " is not a finite number";
    }
    for (int t = 1; t <= cfg.mi.ntypes; ++t) {
        if (bad(mr.type_epsilon[t]) || bad(mr.type_sigma[t]) || bad(mr.type_mass[t]) ||
            bad(mr.type_charge[t]) || bad(mr.type_qradius[t]))
            return "a potential value of atom type " + text_of(t) + " is not a finite number";
    }
    for (int t = 1; t <= cfg.ci.nmoltypes; ++t) {
        if (bad(cr.moltype_rotstep[t]) || bad(cr.moltype_transstep[t]))
            return "a step of molecule type " + text_of(t) + " is not a finite number";
    }
    return {};
}

// Empty when the type counts are in range.
std::string type_fault(const configuration& cfg) {
    if (cfg.mi.ntypes < 0 || cfg.mi.ntypes > max_types) return "atom type count out of range";
    if (cfg.ci.nmoltypes < 0 || cfg.ci.nmoltypes > max_moltypes) return "molecule type count out of range";
    return {};
}

// The word that names a type in its type line.  The reader takes the first
// word of the line as the label, so a label with a blank inside or in front
// cannot name its own type there: it is written under a word that names no
// type, so that its values land on no other type.  A blank label is written
// as a line without words, which is how the reader sees a blank label.
std::string type_line_word(const configuration& cfg, const std::string& label) {
    const std::string_view used = trim_right(label);
    if (used.find(' ') == std::string_view::npos) return std::string(used);
    auto names_a_type = [&](const std::string& word) {
        for (int t = 1; t <= cfg.mi.ntypes; ++t) {
            if (pad(cfg.mc.typelabel[t], label_width) == pad(word, label_width)) return true;
        }
        return false;
    };
    for (int k = 1;; ++k) {
        std::string word = "?";
        word += std::to_string(k);
        if (!names_a_type(word)) return word;
    }
}

// The block of a label with the values of type t (none when t is no type).
void write_type_block(ato_writer& wr, const configuration& cfg, const std::string& label, int t) {
    static const record_layout usual{"(1x,a3,1x,a3,1x,i2)"};
    static const record_layout values{"(1x,6(e12.5,1x))"};
    static const record_layout no_word{"(1x,a3)"};
    if (t < 1 || t > cfg.mi.ntypes) t = 0;
    const std::string word = type_line_word(cfg, label);
    const std::string element = pad(cfg.mc.element[t], label_width);
    const int iso = t > 0 ? cfg.mi.isotope[t] : -1;
    if (trim_right(label).empty()) {
        wr.put(no_word, std::string(label_width, ' '));
    } else if (digits(iso) <= 2) {
        wr.put(usual, pad(word, label_width), element, iso);
    } else {
        std::string text = "(1x,a3,1x,a3,1x,";
        text += int_field(iso, 2);
        text += ")";
        wr.put(wr.layout(text), pad(word, label_width), element, iso);
    }
    const auto& mr = cfg.mr;
    wr.put(values, mr.type_epsilon[t], mr.type_sigma[t], mr.type_mass[t], mr.type_charge[t],
           mr.type_qradius[t]);
}

void write_records(ato_writer& wr, const configuration& cfg) {
    static const record_layout header{"(1x,i5,7(1x,e13.6))"};
    static const record_layout settings{"(1x,6(1x,e10.3))"};
    static const record_layout molecule{"(1x,i4,6(1x,e13.6),1x,i5)"};
    static const record_layout label_line{"(1x,a3,5x,i5)"};
    static const record_layout reals{"(1x,6(e12.5,1x))"};
    static const record_layout trailer{"(1x,i3,1x,a,2(1x,e13.6))"};
    const auto& mi = cfg.mi;
    const auto& mr = cfg.mr;
    const auto& ci = cfg.ci;
    const auto& cr = cfg.cr;

    wr.put(header, ci.nmol, cr.box, mr.temperature);
    wr.put(settings, mr.header_value, mr.atom_step, mr.group_step, mr.default_rotation_step,
           mr.default_translation_step, mr.vibtemp);
    int group = 0;
    for (int m = 1; m <= ci.nmol; ++m) {
        const int first = ci.mol_first[m];
        const int natm = ci.mol_natoms[m];
        std::string wide = "(1x,";
        if (digits(natm) > 4) {
            wide += int_field(natm, 4);
            wide += ",6(1x,e13.6),1x,i5)";
        }
        const record_layout& ml = digits(natm) <= 4 ? molecule : wr.layout(wide);
        wr.put(ml, natm, cr.cx[m], cr.cy[m], cr.cz[m], cr.mol_reject[m], cr.mol_value1[m],
               cr.mol_value2[m], m);
        for (int i = first; i <= ci.mol_last[m]; ++i) {
            wr.put(label_line, pad(cfg.mc.atom_label[i], label_width), relative(i, first));
            wr.put(reals, mr.x[i], mr.y[i], mr.z[i]);
            write_partners(wr, cfg, i, first);
        }
        const int ng = ci.mol_ngroups[m];
        wr.integers(std::span<const int>(&ng, 1));
        std::vector<int> members;
        for (int g = group + 1; g <= group + ng; ++g) {
            wr.put(label_line, pad(cfg.mc.group_label[g], label_width));
            const int axis[2] = {relative(mi.group_axis1[g], first), relative(mi.group_axis2[g], first)};
            wr.integers(axis);
            members.assign(1, mi.group_size[g]);
            for (int k = 1; k <= mi.group_size[g]; ++k) members.push_back(relative(mi.group_member(g, k), first));
            wr.integers(members);
        }
        group += ci.mol_ngroups[m];
    }

    // One type block per distinct atom label, as the reader reads them: the
    // first type with that label gives the values, in type order.  Types that
    // no atom carries are left out (the reader would take their blocks for
    // the core-repulsion record).
    std::vector<std::string> labels;
    std::vector<int> carrier;  // first atom with each label
    for (int i = 1; i <= mi.natoms; ++i) {
        const std::string label = pad(cfg.mc.atom_label[i], label_width);
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) {
            labels.push_back(label);
            carrier.push_back(i);
        }
    }
    std::vector<bool> written(labels.size(), false);
    for (int t = 1; t <= mi.ntypes; ++t) {
        const std::string label = pad(cfg.mc.typelabel[t], label_width);
        const auto at = std::find(labels.begin(), labels.end(), label);
        if (at == labels.end()) continue;
        const auto k = static_cast<std::size_t>(at - labels.begin());
        if (written[k]) continue;
        written[k] = true;
        write_type_block(wr, cfg, label, t);
    }
    // A label that no type carries (an atom relabelled without a new type)
    // takes its values from the type of its first atom.
    for (std::size_t k = 0; k < labels.size(); ++k) {
        if (!written[k]) write_type_block(wr, cfg, labels[k], mi.atom_type[carrier[k]]);
    }

    wr.put(reals, mr.ecore, mr.dcore);
    wr.text() += saveran1(cfg.ran);
    wr.text() += '\n';

    // Trailer lines in the order in which the reader creates the molecule
    // types again: by the label of each molecule's first atom.
    std::vector<std::string> seen;
    for (int m = 1; m <= ci.nmol; ++m) {
        const std::string label = pad(cfg.mc.atom_label[ci.mol_first[m]], label_width);
        if (std::find(seen.begin(), seen.end(), label) != seen.end()) continue;
        seen.push_back(label);
        int t = 1;
        while (t <= ci.nmoltypes && pad(cfg.cc.moltype_label[t], label_width) != label) ++t;
        if (t > ci.nmoltypes) t = ci.mol_type[m];
        // Without a molecule type the reader gives the default steps anyway.
        if (t < 1 || t > ci.nmoltypes) continue;
        wr.put(trailer, static_cast<int>(seen.size()), name_word(cfg, t), cr.moltype_rotstep[t],
               cr.moltype_transstep[t]);
    }
}

// Calls f with every partner, axis and member number held for one molecule
// (its atoms first..last, its rotation groups g0+1..g0+ng), in file order.
template <class Config, class F>
void for_each_number(Config& cfg, int first, int last, int g0, int ng, F f) {
    auto& mi = cfg.mi;
    for (int i = first; i <= last; ++i) {
        for (int k = 1; k <= mi.npartners[i]; ++k) f(mi.partner(i, k));
    }
    for (int g = g0 + 1; g <= g0 + ng; ++g) {
        f(mi.group_axis1[g]);
        f(mi.group_axis2[g]);
        for (int k = 1; k <= mi.group_size[g]; ++k) f(mi.group_member(g, k));
    }
}

// The partner, axis and member numbers of one molecule (its atoms
// first..last, its rotation groups g0+1..g0+ng) as a file gives them: the
// numbers held less `offset`, which is 0 for a file just read and the
// molecule's first atom less 1 for a configuration about to be written
// (whose numbers are then those the file will hold).  A shift moves them
// to atom numbers of the whole configuration.  Sums are 64-bit: numbers
// from a damaged file must not overflow here.
struct molecule_numbers {
    const configuration& cfg;
    int first, last, g0, ng;
    int offset = 0;

    // Molecule m, whose groups follow the first g0, as a file just read
    // holds its numbers, or as the file about to be written will hold them.
    static molecule_numbers as_read(const configuration& cfg, int m, int g0) {
        return {cfg, cfg.ci.mol_first[m], cfg.ci.mol_last[m], g0, cfg.ci.mol_ngroups[m], 0};
    }
    static molecule_numbers to_write(const configuration& cfg, int m, int g0) {
        const int first = cfg.ci.mol_first[m];
        return {cfg, first, cfg.ci.mol_last[m], g0, cfg.ci.mol_ngroups[m], first - 1};
    }

    template <class F>
    void each(F f) const {
        for_each_number(cfg, first, last, g0, ng, [&](int v) { f(v - offset); });
    }

    // The smallest and largest of all the numbers; none when there are none.
    struct span_of_numbers {
        bool any = false;
        int low = 0, high = 0;
        // Every number moved by `shift` lands on an atom of the molecule.
        bool fit(long long shift, int first, int last) const {
            return !any || (low + shift >= first && high + shift <= last);
        }
    };
    span_of_numbers numbers_span() const {
        span_of_numbers s;
        each([&s](int v) {
            if (!s.any || v < s.low) s.low = v;
            if (!s.any || v > s.high) s.high = v;
            s.any = true;
        });
        return s;
    }

    // How many of the numbers, moved by `shift`, land outside the molecule.
    long long outside(long long shift) const {
        long long out = 0;
        each([&](int v) { out += v + shift < first || v + shift > last; });
        return out;
    }

    // The smallest partner number and the first atom with partners of its
    // own; none when no atom has partners.
    struct first_partners {
        bool any = false;
        int smallest = 0, bonded = 0;
    };
    first_partners partners_start() const {
        first_partners p;
        for (int i = first; i <= last; ++i) {
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
                const int j = cfg.mi.partner(i, k) - offset;
                if (!p.any || j < p.smallest) p.smallest = j;
                if (!p.any) p.bonded = i;
                p.any = true;
            }
        }
        return p;
    }

    // How good the lists are when moved by a shift that fits.  Compared
    // member by member: no atom its own partner weighs more than symmetry.
    struct lists_quality {
        bool none_own = false;   // no atom is its own partner
        bool symmetric = false;  // A lists B exactly when B lists A
        auto operator<=>(const lists_quality&) const = default;
        bool unbeatable() const { return none_own && symmetric; }
    };
    // `bonds` is scratch space.
    lists_quality lists(long long shift, std::vector<std::pair<int, int>>& bonds) const {
        bonds.clear();
        lists_quality q{true, true};
        for (int i = first; i <= last; ++i) {
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
                const int j = static_cast<int>(cfg.mi.partner(i, k) - offset + shift);
                q.none_own = q.none_own && j != i;
                bonds.emplace_back(i, j);
            }
        }
        std::sort(bonds.begin(), bonds.end());
        q.symmetric = std::all_of(bonds.begin(), bonds.end(), [&bonds](const auto& b) {
            return std::binary_search(bonds.begin(), bonds.end(), std::pair{b.second, b.first});
        });
        return q;
    }
};

// The shift that leaves a molecule's numbers as the file holds them: the
// file numbers its atoms through the whole file, from 1.
constexpr long long as_they_stand = 0;

// For a molecule whose numbers fit no reading: of the shifts given, in the
// order that breaks ties, the first that leaves the fewest numbers outside
// the molecule and still some (one that leaves none is no reading and names
// nothing).  Where the other molecules show no numbering (see refusal
// below), the reader's message then names a number that lies outside the
// molecule in the numbering that explains most of the others.
long long fewest_outside(const molecule_numbers& numbers, const molecule_numbers::span_of_numbers& span,
                         std::initializer_list<long long> shifts) {
    long long best = as_they_stand;
    long long fewest = -1;
    for (const long long shift : shifts) {
        if (span.fit(shift, numbers.first, numbers.last)) continue;
        const long long out = numbers.outside(shift);
        if (fewest < 0 || out < fewest) {
            fewest = out;
            best = shift;
        }
    }
    return best;
}

// How the file as a whole numbers: every molecule fits when counted from its
// own first atom, as the writer writes, or some molecule does not.
enum class file_numbering { as_written, other };

// The shift that turns one molecule's numbers into atom numbers of the whole
// configuration.  Three readings, each moving all its numbers together:
//   (a) counted from the molecule's first atom, as the writer writes them;
//   (b) its smallest partner number taken for its first atom, as older
//       files number through the whole file (or from some other start);
//   (c) that number taken for its first atom with partners of its own, for
//       such files whose first atom has none (a charge site, a lone atom).
// Without partners (b) and (c) move nothing.  A reading fits when every
// number then lands on an atom of the molecule.
//
//   case                                                   reading taken
//   -----------------------------------------------------  ------------------------
//   no numbers at all                                      none: nothing moves
//   nothing fits (refused afterwards)                      of (b), (a), (c) and the numbers
//                                                          as they stand, the first
//                                                          leaving fewest outside
//   only one reading fits                                  that one
//   several fit; one has no atom that is its own partner   that one
//   still tied; one has symmetric lists                    that one
//   still tied; every molecule of the file fits (a)        (a)
//   still tied; some molecule of the file does not fit (a) (b), else (a), else (c)
//
// A reading that makes an atom its own partner is taken only when every
// reading that fits does so, and the file is then refused (see refusal
// below).  The readings are weighed in the order that breaks
// the last ties, so the first one with the best lists cannot be beaten and
// ends the search: in a file written by the suite with lists on both atoms
// of each pair, that is (a), weighed alone.
//
// The writer asks the same of the numbers it is about to write, so that it
// never writes a molecule that would be read back otherwise.
long long reading_shift(const molecule_numbers& numbers, const molecule_numbers::span_of_numbers& span,
                        file_numbering numbering, std::vector<std::pair<int, int>>& scratch) {
    if (!span.any) return as_they_stand;
    const bool as_written = numbering == file_numbering::as_written;
    const auto start = numbers.partners_start();
    const long long from_first = numbers.first - 1LL;
    const long long by_smallest = start.any ? numbers.first - static_cast<long long>(start.smallest) : 0;
    const long long by_bonded = start.any ? start.bonded - static_cast<long long>(start.smallest) : 0;
    const long long order[3] = {as_written ? from_first : by_smallest, as_written ? by_smallest : from_first,
                                by_bonded};
    long long fitting[3];
    int nfit = 0;
    for (const long long shift : order) {
        if (span.fit(shift, numbers.first, numbers.last) && std::find(fitting, fitting + nfit, shift) == fitting + nfit)
            fitting[nfit++] = shift;
    }
    if (nfit == 0) return fewest_outside(numbers, span, {order[0], order[1], order[2], as_they_stand});
    if (nfit == 1) return fitting[0];
    long long shift = fitting[0];
    std::optional<molecule_numbers::lists_quality> best;
    for (int r = 0; r < nfit && !(best && best->unbeatable()); ++r) {
        const auto quality = numbers.lists(fitting[r], scratch);
        if (!best || quality > *best) {
            best = quality;
            shift = fitting[r];
        }
    }
    return shift;
}

// How the molecules that are read number their atoms, from the shifts they
// were read with: within each molecule from one base (its first atom
// numbered `base`: 1 as the suite writes, 0 for files counted from 0), or
// through the whole file moved by one offset (0 when numbered from 1).  A
// single such molecule shows both; molecules that agree neither way, or
// none, show neither.
struct numbering_shown {
    bool within = false, through = false;
    long long base = 0, offset = 0;
};

// `shows` marks the molecules that count: read, and holding numbers.
numbering_shown shown_numbering(const configuration& cfg, const std::vector<long long>& shifts,
                                const std::vector<bool>& shows) {
    numbering_shown shown;
    bool any = false;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        const auto k = static_cast<std::size_t>(m);
        if (!shows[k]) continue;
        const long long base = cfg.ci.mol_first[m] - shifts[k];
        if (!any) shown = {true, true, base, shifts[k]};
        any = true;
        shown.within = shown.within && base == shown.base;
        shown.through = shown.through && shifts[k] == shown.offset;
    }
    return shown;
}

// Why molecule m (its groups follow the first `group`), which no reading
// takes, is refused; `shift` is the one it was moved by.  The message speaks
// in the numbering that the other molecules show: of the two, the one that
// leaves the fewest numbers outside the molecule, ties going to the
// numbering within molecules.  In that numbering it names the first number
// outside the molecule, else an atom that is its own partner, else says
// that the numbers fit but no reading takes them.  Where the other
// molecules show no numbering, the shift the molecule was moved by is the
// numbering.
//
// In the last case that numbering is none of the readings: had one of them
// fitted with no atom its own partner, the molecule would have been read.
// So it counts the atoms from another start than 1, and with partners the
// smallest partner number is neither the molecule's first atom nor its
// first atom with partners as it numbers them; without partners it is
// neither counted from 1 nor the numbers as they stand.
std::string refusal(const configuration& cfg, int m, int group, long long shift, const numbering_shown& shown) {
    const molecule_numbers numbers = molecule_numbers::as_read(cfg, m, group);
    if (shown.within) {
        shift = numbers.first - shown.base;
        if (shown.through && numbers.outside(shown.offset) < numbers.outside(shift)) shift = shown.offset;
    } else if (shown.through) {
        shift = shown.offset;
    }
    const numbers_seen seen = numbers_seen::in_file(shift);
    if (std::string fault = molecule_fault(cfg, m, group, seen); !fault.empty()) return fault;
    const std::string inside = "every number of molecule " + text_of(m) + " lies inside that molecule" +
                               seen.numbered(numbers.first, numbers.last);
    if (const auto start = numbers.partners_start(); start.any)
        return inside + ", but a molecule numbered so is read only when the smallest partner number listed in it, " +
               text_of(start.smallest) +
               ", is its first atom or its first atom with partners; list each bond on both its atoms";
    const int count = numbers.last - numbers.first + 1;
    std::string readable = "1 to " + text_of(count);
    if (numbers.first != 1) readable += " or " + text_of(numbers.first) + " to " + text_of(numbers.last);
    return inside + ", but a molecule without partners is read only when numbered " + readable + " in this file";
}

// Renumbers every molecule of a configuration just read.  Empty when every
// molecule is read; else why the first that no reading takes is refused
// (every molecule is moved even so).
std::string renumber(configuration& cfg) {
    const auto nmol = static_cast<std::size_t>(std::max(cfg.ci.nmol, 0));
    // A file whose every molecule fits when counted from its own first atom
    // is numbered as the writer writes; that decides the molecules that the
    // lists leave undecided.
    std::vector<molecule_numbers::span_of_numbers> spans(nmol + 1);
    bool as_written = true;  // so far
    for (int m = 1, group = 0; m <= cfg.ci.nmol; ++m) {
        const molecule_numbers numbers = molecule_numbers::as_read(cfg, m, group);
        const auto& span = spans[static_cast<std::size_t>(m)] = numbers.numbers_span();
        as_written = as_written && span.fit(numbers.first - 1LL, numbers.first, numbers.last);
        group += numbers.ng;
    }

    // Each molecule's reading, and whether it is taken: every number lands
    // on an atom of the molecule (checked before the move, which wraps
    // around the integers) and no atom is its own partner.
    const file_numbering numbering = as_written ? file_numbering::as_written : file_numbering::other;
    std::vector<long long> shifts(nmol + 1, as_they_stand);
    std::vector<bool> shows(nmol + 1, false);
    std::vector<std::pair<int, int>> scratch;
    int refused = 0, refused_group = 0;  // the first molecule refused
    for (int m = 1, group = 0; m <= cfg.ci.nmol; ++m) {
        const auto k = static_cast<std::size_t>(m);
        const molecule_numbers numbers = molecule_numbers::as_read(cfg, m, group);
        shifts[k] = reading_shift(numbers, spans[k], numbering, scratch);
        const bool read = molecule_fault(cfg, m, group, numbers_seen::in_file(shifts[k])).empty();
        if (!read && refused == 0) {
            refused = m;
            refused_group = group;
        }
        shows[k] = read && spans[k].any;
        group += numbers.ng;
    }
    std::string fault;
    if (refused != 0)
        fault = refusal(cfg, refused, refused_group, shifts[static_cast<std::size_t>(refused)],
                        shown_numbering(cfg, shifts, shows));

    for (int m = 1, group = 0; m <= cfg.ci.nmol; ++m) {
        const long long shift = shifts[static_cast<std::size_t>(m)];
        const int ng = cfg.ci.mol_ngroups[m];
        if (shift != as_they_stand)
            for_each_number(cfg, cfg.ci.mol_first[m], cfg.ci.mol_last[m], group, ng,
                            [shift](int& v) { v = static_cast<int>(v + shift); });
        group += ng;
    }
    return fault;
}

// Empty when every molecule would be read back with the partners, axes and
// members it has now.  The reader's choice is made on the numbers the file
// will hold: counted from each molecule's first atom, where every molecule
// fits, so the file counts as numbered as the writer writes.
std::string reading_fault(const configuration& cfg) {
    std::vector<std::pair<int, int>> scratch;
    for (int m = 1, group = 0; m <= cfg.ci.nmol; ++m) {
        const auto numbers = molecule_numbers::to_write(cfg, m, group);
        const int first = numbers.first;
        group += numbers.ng;
        const auto span = numbers.numbers_span();
        if (!span.any) continue;  // nothing to read back
        const long long shift = reading_shift(numbers, span, file_numbering::as_written, scratch);
        if (shift == numbers.offset) continue;
        // Bonds as the file would hold them, and as they would be read; a
        // large molecule names its first ones and counts the rest.
        constexpr int named_bonds = 20;
        std::string held, read;
        int bonds = 0;
        for (int i = first; i <= numbers.last; ++i) {
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) {
                if (++bonds > named_bonds) continue;
                const int j = relative(cfg.mi.partner(i, k), first);
                const std::string from = " " + text_of(relative(i, first)) + "-";
                held += from + text_of(j);
                read += from + text_of(j + shift - numbers.offset);
            }
        }
        if (bonds > named_bonds) {
            const std::string rest = " and " + text_of(bonds - named_bonds) + " more";
            held += rest;
            read += rest;
        }
        return "molecule " + text_of(m) + " (atoms 1 to " + text_of(numbers.last - first + 1) +
               ") would be read back with other bonds:" + held + " would become" + read +
               "; list each bond on both its atoms (or on other atoms) to make it unambiguous";
    }
    return {};
}

}  // namespace

void bondnumbers(configuration& cfg) { renumber(cfg); }

void molecule_masses(configuration& cfg) {
    const auto& mi = cfg.mi;
    const auto& mr = cfg.mr;
    auto& cr = cfg.cr;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        float mass = 0, radius = 0;
        for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
            if (mi.chargeonly[i] == 0) mass += mr.type_mass[mi.atom_type[i]];
            const float r = std::sqrt(mr.x[i] * mr.x[i] + mr.y[i] * mr.y[i] + mr.z[i] * mr.z[i]);
            radius = std::max(radius, r);
        }
        cr.mol_mass[m] = mass;
        cr.mol_sqrtmass[m] = std::sqrt(mass);
        cr.mol_radius[m] = radius;
    }
}

void form_type_pairs(configuration& cfg) {
    auto& mi = cfg.mi;
    auto& mr = cfg.mr;
    int p = 0;
    for (int i = 1; i <= mi.ntypes; ++i) {
        for (int j = i; j <= mi.ntypes; ++j) {
            ++p;
            mi.pairmap[i][j] = p;
            mi.pairmap[j][i] = p;
            mi.pair_type1[p] = i;
            mi.pair_type2[p] = j;
            mr.pair_epsilon[p] = std::sqrt(mr.type_epsilon[i] * mr.type_epsilon[j]);
            mr.pair_charge[p] = mr.type_charge[i] * mr.type_charge[j] * 1390.0f;
            mr.pair_sigma[p] = (mr.type_sigma[i] + mr.type_sigma[j]) / 2.0f;
            mr.pair_sigma2[p] = mr.pair_sigma[p] * mr.pair_sigma[p];
            // Two massless types (charge-only sites) have no reduced mass: no
            // bond force rather than 0/0.
            const float mi_ = mr.type_mass[i], mj = mr.type_mass[j];
            const float total = mi_ + mj;
            mr.bond_force[p] = total != 0.0f ? mr.rt * mr.vibtemp * std::sqrt(mi_ * mj / total) : 0.0f;
        }
    }
    mi.npairs = p;
}

int minitc(configuration& cfg, std::ostream& out, const std::string& fullname,
           config_summary& summary) {
    ato_source src(fullname);
    if (!src.is_open()) {
        static const record_layout L{"(/'Problems with file ',a/)"};
        out << L(std::string(trim_right(fullname)));
        summary.status = ato_open_failed;
        return ato_open_failed;
    }
    // The file is read into a scratch configuration that replaces `cfg` only
    // once everything has been read, so a damaged file leaves `cfg` as it was.
    configuration w = copy_without_items(cfg);
    try {
        read_records(w, out, src);
    } catch (const ato_error& e) {
        static const record_layout at_line{"(/'minitc> Problems with file ',a/'minitc> line ',i0,': ',a/)"};
        static const record_layout whole{"(/'minitc> Problems with file ',a/'minitc> ',a/)"};
        const std::string name(trim_right(fullname));
        out << (e.line > 0 ? at_line(name, e.line, e.reason) : whole(name, e.reason));
        summary.status = e.status;
        return e.status;
    }
    config_summary s;
    derive(w, out, s);
    cfg = std::move(w);
    summary = s;
    return 0;
}

namespace {

const record_layout moloutc_problems{"(/'moloutc> Problems with file ',a/)"};

// A file that could not be written, with the system's reason.
void report_write_failure(std::ostream& out, const safe_file_writer& file) {
    static const record_layout reason{"('moloutc> ',a,': ',a)"};
    const std::string name(trim_right(file.target()));
    out << moloutc_problems(name) << reason(name, file.error());
}

}  // namespace

bool moloutc_staged(configuration& cfg, std::ostream& out, safe_file_writer& file) {
    const record_layout& problems = moloutc_problems;
    static const record_layout refused{"(1x,'moloutc> Not written: ',a)"};
    static const record_layout warning{"(/'moloutc> WARNING! ROT groups defined BUT step size is ZERO!')"};
    const std::string name(trim_right(file.target()));

    // A file that the reader cannot take back is never written.
    std::string fault = structure_fault(cfg);
    if (fault.empty()) fault = type_fault(cfg);
    if (fault.empty()) fault = nonfinite_fault(cfg);
    if (fault.empty()) fault = reading_fault(cfg);
    if (!fault.empty()) {
        out << problems(name) << refused(fault);
        file.abandon();
        return false;
    }
    if (!file.is_open()) {
        report_write_failure(out, file);
        return false;
    }
    if (cfg.mi.ngroups > 0 && !(cfg.mr.group_step > 0)) out << warning();
    std::string text;
    // About 100 characters an atom: the file's text is built without moving.
    text.reserve(4096 + 100 * static_cast<std::size_t>(std::max(0, cfg.mi.natoms)));
    ato_writer wr(text);
    write_records(wr, cfg);
    file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    return true;
}

bool moloutc(configuration& cfg, std::ostream& out, const std::string& fullname) {
    safe_file_writer file(fullname);
    if (!moloutc_staged(cfg, out, file)) return false;
    if (!file.commit()) {
        report_write_failure(out, file);
        return false;
    }
    return true;
}

}  // namespace suite
