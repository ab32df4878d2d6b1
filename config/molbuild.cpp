#include "config/molbuild.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>

#include "config/ato_file.h"
#include "config/atom_types.h"
#include "config/geometry.h"
#include "config/moldef.h"
#include "config/molmap.h"
#include "framework/context.h"
#include "framework/file_picker.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// The molecule as the builder grows it: per atom (1-based; entry 0 unused)
// the partner list with one target distance per partner.  True bonds stand
// first; restraint partners follow.
struct built_molecule {
    std::vector<std::vector<int>> partners;
    std::vector<std::vector<float>> dist;
    std::vector<int> ntrue;
    std::vector<int> nrestraint;

    int natoms() const { return static_cast<int>(partners.size()) - 1; }
    bool lists(int a, int b) const {
        const auto& p = partners[static_cast<std::size_t>(a)];
        return std::find(p.begin(), p.end(), b) != p.end();
    }
    // Whether a and b are bonded or restrained already.  An atom list may
    // give a bond on one of its atoms only, so both lists are looked at.
    bool partnered(int a, int b) const { return lists(a, b) || lists(b, a); }
    // Distance of b's first occurrence in a's list; 0 when b is no partner.
    float distance(int a, int b) const {
        const auto& p = partners[static_cast<std::size_t>(a)];
        const auto it = std::find(p.begin(), p.end(), b);
        return it == p.end() ? 0.0f : dist[static_cast<std::size_t>(a)][static_cast<std::size_t>(it - p.begin())];
    }
    // Every atom's current partner count into `counts`.
    void count_partners(std::vector<int>& counts) const {
        for (std::size_t i = 0; i < partners.size(); ++i) counts[i] = static_cast<int>(partners[i].size());
    }
    // a gets b and b gets a, each unless its list is full.
    void restrain(int a, int b, float d) {
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            auto& p = partners[static_cast<std::size_t>(x)];
            if (static_cast<int>(p.size()) >= max_partners) continue;
            p.push_back(y);
            dist[static_cast<std::size_t>(x)].push_back(d);
        }
    }
};

struct built_group {
    int axis1 = 0, axis2 = 0;
    std::vector<int> members;
};

// Reads free-format values answered at the console, asking again until they
// read.  End of input stops the program in the console's orderly way.
template <class... T>
void ask(run_context& ctx, const std::string& prompt, T&... values) {
    for (;;) {
        ctx.con.print(prompt);
        free_reader r = answer_record(ctx.con);
        if (r(values...)) return;
    }
}

// A positive value asked for until one is given: a temperature or a density
// of 0 or below would make the box edge or the force factors meaningless.
float ask_positive(run_context& ctx, const std::string& prompt) {
    float v = 0;
    do {
        ask(ctx, prompt, v);
    } while (!(v > 0));
    return v;
}

bool pair_matches(const mol_bond& e, const std::string& a, const std::string& b) {
    return (e.a == a && e.b == b) || (e.a == b && e.b == a);
}

bool triple_matches(const mol_angle& e, const std::string& a, const std::string& c, const std::string& b) {
    return e.centre == c && ((e.a == a && e.b == b) || (e.a == b && e.b == a));
}

const std::string& label_of(const molecule_definition& d, int i) {
    return d.atoms[static_cast<std::size_t>(i - 1)].label;
}

// Step: every true bond gets its length from the bond table (asked once per
// missing label pair).
void bond_lengths(run_context& ctx, molecule_definition& d, built_molecule& m) {
    static const record_layout prompt{
        "(/'molbuild> Give the bond',' length for atom pair ',a3,1x,a3,': ',$)"};
    for (int i = 1; i <= m.natoms(); ++i) {
        const auto& p = m.partners[static_cast<std::size_t>(i)];
        auto& dist = m.dist[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < p.size(); ++k) {
            const std::string& li = label_of(d, i);
            const std::string& lj = label_of(d, p[k]);
            const auto it = std::find_if(d.bonds.begin(), d.bonds.end(),
                                         [&](const mol_bond& e) { return pair_matches(e, li, lj); });
            if (it != d.bonds.end()) {
                dist[k] = it->length;
                continue;
            }
            float length = 0;
            ask(ctx, prompt(pad(li, 3), pad(lj, 3)), length);
            d.bonds.push_back({li, lj, length});
            dist[k] = length;
        }
    }
}

// Step: 1-3 restraints from the angle table across every pair of true bonds.
void angle_restraints(run_context& ctx, molecule_definition& d, built_molecule& m) {
    static const record_layout prompt{
        "(/'molbuild> Give the angle subtended by the triplet ',a3,1x,a3,1x,a3,': ',$)"};
    for (int i = 1; i <= m.natoms(); ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const int nt = m.ntrue[ui];
        for (int x = 0; x < nt; ++x) {
            for (int y = x + 1; y < nt; ++y) {
                const int a = m.partners[ui][static_cast<std::size_t>(x)];
                const int b = m.partners[ui][static_cast<std::size_t>(y)];
                if (m.partnered(a, b)) continue;
                const std::string& la = label_of(d, a);
                const std::string& lc = label_of(d, i);
                const std::string& lb = label_of(d, b);
                float theta = 0;
                const auto it = std::find_if(d.angles.begin(), d.angles.end(),
                                             [&](const mol_angle& e) { return triple_matches(e, la, lc, lb); });
                if (it != d.angles.end()) {
                    theta = it->angle;
                } else {
                    ask(ctx, prompt(pad(la, 3), pad(lc, 3), pad(lb, 3)), theta);
                    d.angles.push_back({la, lc, lb, theta});
                }
                const float d1 = m.dist[ui][static_cast<std::size_t>(x)];
                const float d2 = m.dist[ui][static_cast<std::size_t>(y)];
                const float s = d1 * d1 + d2 * d2 - 2.0f * d1 * d2 * cosd(theta);
                m.restrain(a, b, std::sqrt(std::max(s, 0.0f)));
            }
        }
    }
}

// Atom i as the definition file numbers it.
std::string file_number(const molecule_definition& d, int i) {
    return std::to_string(static_cast<long long>(i) - d.offset);
}

// An angle is restrained only at a centre that lists both its neighbours, so
// a bond that one of its atoms lists and the other does not gives no angle
// at the other atom.  Such bonds are named (atom-partner, numbered as the
// file numbers them: the first few, then how many more) with the rule and
// the remedy.
void note_one_sided_bonds(run_context& ctx, const molecule_definition& d) {
    constexpr int named = 5;
    const auto listed = [&d](int i) -> const std::vector<int>& {
        return d.atoms[static_cast<std::size_t>(i - 1)].partners;
    };
    long long count = 0;
    std::string bonds;
    for (int i = 1; i <= static_cast<int>(d.atoms.size()); ++i) {
        const auto& p = listed(i);
        for (auto it = p.begin(); it != p.end(); ++it) {
            const auto& q = listed(*it);
            if (std::find(q.begin(), q.end(), i) != q.end()) continue;
            if (std::find(p.begin(), it, *it) != it) continue;  // named twice by one atom: one bond
            if (++count <= named) bonds += " " + file_number(d, i) + "-" + file_number(d, *it);
        }
    }
    if (count == 0) return;
    if (count > named) bonds += " and " + std::to_string(count - named) + " more";
    static const record_layout L{
        "(/'molbuild> Note: ',a,' listed on one atom only (atom-partner):',a/"
        "'molbuild> Angles are restrained only at atoms that list both partners:',"
        "' list each bond on both atoms')"};
    ctx.out() << L(std::to_string(count) + (count == 1 ? " bond is" : " bonds are"), bonds);
}

// Step: 1-4 restraints from the dihedral entries.  An entry whose bonds or
// angles are not all known adds nothing.
void dihedral_restraints(const molecule_definition& d, built_molecule& m) {
    for (const mol_dihedral& e : d.dihedrals) {
        const int a1 = e.atoms[0], a2 = e.atoms[1], a3 = e.atoms[2], a4 = e.atoms[3];
        if (m.partnered(a1, a4)) continue;
        const float d12 = m.distance(a1, a2), d23 = m.distance(a2, a3), d34 = m.distance(a3, a4);
        if (!(d12 > 0 && d23 > 0 && d34 > 0)) continue;
        const std::string &l1 = label_of(d, a1), &l2 = label_of(d, a2), &l3 = label_of(d, a3),
                          &l4 = label_of(d, a4);
        float t1 = 0, t2 = 0;
        bool found1 = false, found2 = false;
        for (const mol_angle& x : d.angles) {
            if (triple_matches(x, l1, l2, l3)) {
                t1 = x.angle;
                found1 = true;
            }
            if (triple_matches(x, l2, l3, l4)) {
                t2 = x.angle;
                found2 = true;
            }
            if (found1 && found2) break;
        }
        if (!(t1 > 0 && t2 > 0)) continue;
        const float phi = e.angle;
        const float z = d23 - d12 * cosd(t1) - d34 * cosd(t2);
        const float x = d34 * sind(t2) * cosd(phi) - d12 * sind(t1);
        const float y = d34 * sind(t2) * sind(phi);
        m.restrain(a1, a4, std::sqrt(x * x + y * y + z * z));
    }
}

// Step: extra restraints, pair by pair in atom order; the first entry naming
// a pair gives its distance.
void extra_restraints(const molecule_definition& d, built_molecule& m) {
    std::map<std::pair<int, int>, float> first;
    for (const mol_extra& e : d.extras) {
        if (e.i == e.k) continue;
        first.try_emplace({std::min(e.i, e.k), std::max(e.i, e.k)}, e.distance);
    }
    for (const auto& [pair, distance] : first) {
        if (!m.partnered(pair.first, pair.second)) m.restrain(pair.first, pair.second, distance);
    }
}

// Step: one rotation group per rot entry, moving the smaller side.
std::vector<built_group> rotation_groups(run_context& ctx, const molecule_definition& d, const built_molecule& m) {
    ctx.out() << free_line("Getting rotational groups") << '\n';
    std::vector<built_group> groups;
    for (const mol_rot& r : d.rots) {
        bool over_a = false, over_b = false;
        std::vector<int> side_a = get_rotgrp(m.partners, m.ntrue, r.a, r.b, over_a, ctx.out());
        std::vector<int> side_b = get_rotgrp(m.partners, m.ntrue, r.b, r.a, over_b, ctx.out());
        if (over_a && over_b) {
            static const record_layout L{"(/'molbuild> Impossible to create rotational groups')"};
            throw molbuild_failure(L());
        }
        const bool move_a = !over_a && (over_b || side_a.size() <= side_b.size());
        built_group g;
        if (move_a) {
            g.axis1 = r.b;
            g.axis2 = r.a;
            g.members = std::move(side_a);
        } else {
            g.axis1 = r.a;
            g.axis2 = r.b;
            g.members = std::move(side_b);
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

// An atom that lists a partner twice restrains that partner to itself
// across the angle between the two entries, and the writer refuses the
// partner as its own.  Why, in the numbering of the file: the first atom
// that the built molecule makes its own partner, unless it lists itself,
// with the first atom that lists it twice.  Nothing when there is none.
void refuse_partner_listed_twice(const molecule_definition& d, const built_molecule& m, const std::string& fullato) {
    const auto listed = [&d](int i) -> const std::vector<int>& {
        return d.atoms[static_cast<std::size_t>(i - 1)].partners;
    };
    for (int x = 1; x <= m.natoms(); ++x) {
        if (!m.lists(x, x)) continue;
        if (std::ranges::count(listed(x), x) > 0) return;
        for (int i = 1; i <= m.natoms(); ++i) {
            if (std::ranges::count(listed(i), x) < 2) continue;
            static const record_layout L{
                "(/'molbuild> ',a,' not written: atom ',a,' lists atom ',a,' twice',' - list each partner once')"};
            throw molbuild_failure(L(fullato, file_number(d, i), file_number(d, x)));
        }
        return;
    }
}

// Whatever the cut of a name (tool_file) leaves out of its stem must be
// ".mol".
void check_mol_type(const std::string& name, const std::string& stem) {
    const std::string type = name.substr(std::min(name.size(), stem.size()));
    if (!type.empty() && type != ".mol") {
        static const record_layout L{"(/'molbuild> Unable to read files of type: ',a)"};
        throw molbuild_failure(L(type));
    }
}

void write_text_file(const std::string& path, const std::string& text) {
    if (std::string why; !write_whole_file(path, text, &why)) {
        static const record_layout L{"(/'molbuild> Could not write file : ',a,': ',a)"};
        throw molbuild_failure(L(path, why));
    }
}

// The molecule into the configuration blocks (one molecule, one molecule
// type), with types and potentials.
void store_molecule(run_context& ctx, configuration& cfg, molecule_definition& d, const built_molecule& m,
                    const std::vector<built_group>& groups, const std::string& stem) {
    const int n = m.natoms();
    cfg.ensure_atoms(n);
    cfg.ensure_molecules(1);
    cfg.ensure_groups(static_cast<int>(groups.size()));
    cfg.mi.natoms = n;
    std::size_t widest = 0, largest = 0;
    for (const auto& p : m.partners) widest = std::max(widest, p.size());
    for (const auto& g : groups) largest = std::max(largest, g.members.size());
    cfg.mi.partner.reserve_width(static_cast<int>(widest));
    cfg.mr.partner_distance.reserve_width(static_cast<int>(widest));
    cfg.mi.group_member.reserve_width(static_cast<int>(largest));
    for (int i = 1; i <= n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const mol_atom& a = d.atoms[ui - 1];
        cfg.mc.atom_label[i] = pad(a.label, label_width);
        cfg.mr.x[i] = a.x;
        cfg.mr.y[i] = a.y;
        cfg.mr.z[i] = a.z;
        cfg.mi.atom_molecule[i] = 1;
        cfg.mi.npartners[i] = static_cast<int>(m.partners[ui].size());
        for (std::size_t k = 0; k < m.partners[ui].size(); ++k) {
            cfg.mi.partner(i, static_cast<int>(k + 1)) = m.partners[ui][k];
            cfg.mr.partner_distance(i, static_cast<int>(k + 1)) = m.dist[ui][k];
        }
        cfg.mi.ntrue_bonds[i] = m.ntrue[ui];
        cfg.mi.nrestraints[i] = m.nrestraint[ui];
    }
    cfg.mi.ngroups = static_cast<int>(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int k = static_cast<int>(g + 1);
        cfg.mc.group_label[k] = "ROT";
        cfg.mi.group_axis1[k] = groups[g].axis1;
        cfg.mi.group_axis2[k] = groups[g].axis2;
        cfg.mi.group_size[k] = static_cast<int>(groups[g].members.size());
        for (std::size_t j = 0; j < groups[g].members.size(); ++j)
            cfg.mi.group_member(k, static_cast<int>(j + 1)) = groups[g].members[j];
        cfg.mi.group_molecule[k] = 1;
    }

    // The molecule record and the step sizes.
    cfg.ci.nmol = 1;
    cfg.ci.mol_natoms[1] = n;
    cfg.ci.mol_first[1] = 1;
    cfg.ci.mol_last[1] = n;
    cfg.ci.mol_ngroups[1] = static_cast<int>(groups.size());
    cfg.ci.mol_type[1] = 1;
    cfg.cr.cx[1] = cfg.cr.cy[1] = cfg.cr.cz[1] = 0;
    cfg.cr.mol_reject[1] = 0;
    cfg.cr.mol_value1[1] = cfg.cr.mol_value2[1] = 0;
    cfg.mr.temperature = d.temperature;
    cfg.mr.vibtemp = d.vibtemp;
    cfg.mr.ecore = d.ecore;
    cfg.mr.dcore = d.dcore;
    cfg.mr.atom_step = 0.1f;
    cfg.mr.group_step = groups.empty() ? 0.0f : 1.0f;
    cfg.mr.default_rotation_step = 1.0f;
    cfg.mr.default_translation_step = 0.01f;

    // Labels and types: label changes apply now, after the restraints were
    // found by the labels as drawn.
    cfg.mi.ntypes = 0;
    cfg.mi.nsites = 0;
    for (int i = 1; i <= n; ++i) {
        const std::string& label = d.atoms[static_cast<std::size_t>(i - 1)].label;
        const auto it = std::find_if(d.changelabels.begin(), d.changelabels.end(),
                                     [&](const mol_changelabel& c) { return c.from == label; });
        if (it != d.changelabels.end()) cfg.mc.atom_label[i] = pad(it->to, label_width);
        ftype(cfg, i);
        if (cfg.mi.chargeonly[i] == 0) ++cfg.mi.nsites;
    }

    // Potentials per type, asked for when the file has none.
    static const record_layout prompt{
        "(/'molbuild> Type epsilon, sigma, mass',', charge and chemical symbol ','for component ',a3//"
        "'molbuild> ? ',$)"};
    for (int t = 1; t <= cfg.mi.ntypes; ++t) {
        const std::string label(trim_right(cfg.mc.typelabel[static_cast<std::size_t>(t)]));
        auto it = std::find_if(d.potentials.begin(), d.potentials.end(),
                               [&](const mol_potential& p) { return p.label == label; });
        const int entry = it == d.potentials.end() ? 0 : static_cast<int>(it - d.potentials.begin()) + 1;
        ctx.out() << free_line(pad(label, label_width), " ", entry) << '\n';
        if (it == d.potentials.end()) {
            mol_potential p;
            p.label = label;
            ask(ctx, prompt(pad(label, label_width)), p.epsilon, p.sigma, p.mass, p.charge, p.symbol);
            p.symbol = moldef_label(p.symbol);
            d.potentials.push_back(p);
            it = d.potentials.end() - 1;
        }
        const auto ut = static_cast<std::size_t>(t);
        cfg.mc.element[ut] = pad(it->symbol, label_width);
        cfg.mi.isotope[ut] = 0;
        cfg.mr.type_epsilon[ut] = it->epsilon;
        cfg.mr.type_sigma[ut] = it->sigma;
        cfg.mr.type_mass[ut] = it->mass;
        cfg.mr.type_charge[ut] = it->charge;
        const auto q = std::find_if(d.qradii.begin(), d.qradii.end(),
                                    [&](const mol_qradius& r) { return r.label == label; });
        cfg.mr.type_qradius[ut] = q == d.qradii.end() ? 0.0f : q->radius;
    }

    // The box holds the molecule at the requested number density.
    const float box = std::pow(static_cast<float>(cfg.mi.nsites) / d.density, 0.33333334f);
    cfg.cr.box = box;
    cfg.mr.intra_length = box;

    cfg.ci.nmoltypes = 1;
    cfg.cc.moltype_name[1] = fit(stem, moltype_name_width);
    cfg.cc.moltype_label[1] = cfg.mc.atom_label[1];
}

}  // namespace

std::vector<int> get_rotgrp(const std::vector<std::vector<int>>& partners, const std::vector<int>& ntrue,
                            int start, int stop, bool& overflow, std::ostream& out) {
    overflow = false;
    std::vector<int> collected;
    std::vector<char> seen(partners.size(), 0);
    for (int next = -1; next < static_cast<int>(collected.size()); ++next) {
        const int atom = next < 0 ? start : collected[static_cast<std::size_t>(next)];
        const auto& p = partners[static_cast<std::size_t>(atom)];
        const int nt = ntrue[static_cast<std::size_t>(atom)];
        for (int k = 0; k < nt; ++k) {
            const int q = p[static_cast<std::size_t>(k)];
            if (q == start || q == stop || seen[static_cast<std::size_t>(q)]) continue;
            if (static_cast<int>(collected.size()) >= max_members) {
                static const record_layout L{
                    "('get_rotgrp> Attempt to exceed ',i3,' atoms in rotational group for atom ',i5)"};
                out << L(max_members, start);
                overflow = true;
                return collected;
            }
            seen[static_cast<std::size_t>(q)] = 1;
            collected.push_back(q);
        }
    }
    return collected;
}

bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    const auto ca = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const auto cb = fs::weakly_canonical(b, ec);
    if (ec) return a == b;
    return ca == cb;
}

std::string file_name_word(run_context& ctx, std::string_view ext) {
    if (ctx.words().nwords >= 2) return std::string(ctx.word(2));
    ctx.cmdi.words.nwords = 0;
    search_for_files(ctx, ext);
    ctx.set_line(ctx.line(), 5);
    return picked_name(ctx);
}

file_name tool_file(const run_context& ctx, std::string_view given, std::string_view ext, folder_rule folder) {
    return full_filename(ctx, given, ext, extension_rule::replaces_first_dot, folder);
}

std::string stem_of(const file_name& f, std::string_view ext) {
    return f.name.substr(0, f.name.size() - std::min(f.name.size(), ext.size()));
}

tool_file_name tool_file_in_folder(const run_context& ctx, std::string_view given, std::string_view ext) {
    tool_file_name t;
    t.file = tool_file(ctx, given, ext, folder_rule::always);
    t.stem = stem_of(t.file, ext);
    t.elsewhere = !t.file.names_folder() && !plain_file_stem(t.stem, ctx.separator());
    return t;
}

std::string unfit_name_message(std::string_view program, std::string_view given, std::string_view fault) {
    return std::string(program) + "> File name " + std::string(given) + ": " + std::string(fault);
}

void stop_unless_fits(const file_name& f, std::string_view program, std::string_view given) {
    if (!f.fits()) stop_program(unfit_name_message(program, given, f.fault));
}

bool molbuild(run_context& ctx, configuration& cfg) {
    // The configuration the caller has open, if any, is never written over.
    const std::string caller_config = ctx.symbols.c.fullatoname;
    bool written = false;
    try {
        const std::string name = file_name_word(ctx, ".mol");
        if (name.empty()) {
            static const record_layout L{"(/'molbuild> No ',a,' file specified! - routine will exit'/)"};
            throw molbuild_failure(L(".mol"));
        }
        const tool_file_name named = tool_file_in_folder(ctx, name, ".mol");
        const file_name& mol = named.file;
        const std::string& stem = named.stem;
        if (named.elsewhere) {
            static const record_layout L{
                "(/'molbuild> File name ',a,' names another folder',' - give a name in the input folder')"};
            throw molbuild_failure(L(name));
        }
        // Every file the builder reads or writes must fit before it reads any.
        const file_name ato = tool_file(ctx, stem, ".ato", folder_rule::always);
        const file_name atm = tool_file(ctx, stem, ".atm", folder_rule::always);
        for (const file_name* f : {&mol, &ato, &atm}) {
            if (!f->fits()) throw molbuild_failure('\n' + unfit_name_message("molbuild", name, f->fault) + '\n');
        }
        check_mol_type(name, stem);
        // The stem is the molecule type's name, by which molshake finds the
        // .mol file again: a name cut to fit the type's field would be
        // another file's.
        if (stem.size() > static_cast<std::size_t>(moltype_name_width)) {
            static const record_layout L{
                "(/'molbuild> File name ',a,': the molecule type name ',a,' has ',i0,' characters, more than the ',"
                "i0,' a molecule type name may have')"};
            throw molbuild_failure(L(name, stem, stem.size(), moltype_name_width));
        }
        const std::string& fullmol = mol.full;
        const std::string& fullato = ato.full;
        if (!caller_config.empty() && same_file(fullato, caller_config)) {
            static const record_layout L{
                "(/'molbuild> ',a,' is the configuration being worked on',' - it is not overwritten')"};
            throw molbuild_failure(L(fullato));
        }
        ctx.symbols.c.fullatoname = fullmol;

        text_file_reader in;
        if (!in.open(fullmol)) {
            static const record_layout L{"(/'molbuild> Could not open molbuild file : ',a)"};
            throw molbuild_failure(L(fullmol));
        }
        molecule_definition d = read_molecule_definition([&in] { return in.next_line(); }, ctx.out());
        in.close();
        if (d.atoms.empty()) {
            static const record_layout L{"(/'molbuild> No atoms defined in ',a)"};
            throw molbuild_failure(L(fullmol));
        }
        // A drawing that would not read back the same is refused before any
        // question is asked.
        std::vector<std::string> rows;
        if (d.map_form()) {
            rows = regenerated_map_rows(d);
            check_map_redraw(d, rows);
        }

        const int n = static_cast<int>(d.atoms.size());
        built_molecule m;
        m.partners.resize(static_cast<std::size_t>(n) + 1);
        m.dist.resize(m.partners.size());
        m.ntrue.assign(m.partners.size(), 0);
        m.nrestraint.assign(m.partners.size(), 0);
        for (int i = 1; i <= n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            m.partners[ui] = d.atoms[ui - 1].partners;
            m.dist[ui].assign(m.partners[ui].size(), 0.0f);
        }

        bond_lengths(ctx, d, m);
        m.count_partners(m.ntrue);
        angle_restraints(ctx, d, m);
        note_one_sided_bonds(ctx, d);
        m.count_partners(m.nrestraint);
        ctx.out() << free_line(static_cast<int>(d.dihedrals.size()), static_cast<int>(d.angles.size())) << '\n';
        dihedral_restraints(d, m);
        extra_restraints(d, m);
        const std::vector<built_group> groups = rotation_groups(ctx, d, m);

        if (!(d.temperature > 0)) {
            static const record_layout L{"(/'molbuild> Give the temperature',' (K) of the simulation: ',$)"};
            d.temperature = ask_positive(ctx, L());
        }
        if (!(d.density > 0)) {
            static const record_layout L{
                "(/'molbuild> Give the atomic number',' density of the simulation [ats/A**3]: ',$)"};
            d.density = ask_positive(ctx, L());
        }

        store_molecule(ctx, cfg, d, m, groups, stem);

        write_text_file(fullmol, molecule_definition_text(d));
        if (d.map_form()) write_text_file(atm.full, numbered_drawing_text(d, rows));

        ctx.symbols.c.fullatoname = fullato;
        ctx.out() << free_line(cfg.cc.moltype_name[1], fullato) << '\n';
        cfg.cr.moltype_rotstep[1] = cfg.mr.default_rotation_step;
        cfg.cr.moltype_transstep[1] = cfg.mr.default_translation_step;
        refuse_partner_listed_twice(d, m, fullato);
        written = moloutc(cfg, ctx.out(), fullato);
    } catch (const molbuild_failure& e) {
        ctx.out() << e.what();
    }
    // The shared line was scratch for every line read and written.
    ctx.set_line(std::string(), 5);
    return written;
}

}  // namespace suite
