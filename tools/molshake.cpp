/*
 * Relaxes a configuration's molecules by atom-only Monte Carlo and writes the result back over the
 * .ato file it read. run_molshake reads the file and the sweep and update counts, rebuilds each
 * molecule type's template with molbuild into a scratch configuration, and calls update_ato, which
 * copies each usable template's partner lists, rotation groups and type potentials into the
 * molecules of that type. The configuration is then normalised, initpt_molshake fills the
 * core-repulsion tables, and molshake_sweeps runs with the translation, group and rotation steps
 * held at zero, which are restored before the output is written. template_of keeps each type's
 * template in a two-level optional: an empty outer slot means not yet tried, an empty inner slot
 * means tried and unusable.
 */
#include "tools/molshake.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

#include "config/ato_file.h"
#include "config/geometry.h"
#include "config/molbuild.h"
#include "config/montecarlo.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "tools/molecule_copy.h"
#include "tools/tool_config.h"

namespace suite {

namespace {

// An integer command word, or the prompt asked until an integer is read.
int integer_word(run_context& ctx, const std::optional<std::string>& word, const record_layout& prompt) {
    // The command word wins when it parses as an integer; otherwise the prompt repeats until the
    // console answer reads as one. No range is checked here, so a negative or zero value comes
    // back as it is.
    int v = 0;
    if (word && free_detail::parse_integer(*word, v)) return v;
    for (;;) {
        ctx.con.print(prompt());
        free_reader r(ctx.con.answer());
        if (r(v)) return v;
    }
}

std::optional<std::string> command_word(const run_context& ctx, int k) {
    // Fewer than k words on the command line gives no word, which makes integer_word fall back to
    // its prompt.
    if (ctx.words().nwords < k) return std::nullopt;
    return std::string(ctx.word(k));
}

// A molecule type's name up to its first blank; empty for a name that
// begins with a blank.
std::string type_name_word(const configuration& cfg, int t) {
    const std::string& name = cfg.cc.moltype_name[t];
    // With no blank, find gives npos and the whole name is kept. For "water  " the result is
    // "water"; a name that begins with a blank gives the empty string, which the callers treat as
    // "no template".
    return name.substr(0, name.find(' '));
}

// One molecule as a template file holds it: per atom its label and partners
// (numbers within the molecule), the rotation groups (as a kept molecule
// holds them, tools/molecule_copy.h), and the potential values of its labels.
struct template_type {
    std::string label, element;
    float epsilon = 0, sigma = 0, mass = 0, charge = 0, qradius = 0;
};

struct template_file {
    std::vector<std::string> labels;                     // per atom
    // Each pair is a partner's atom number within the molecule (1-based) and its distance, in file
    // order.
    std::vector<std::vector<std::pair<int, float>>> partners;  // per atom
    std::vector<template_group> groups;
    // One entry per distinct atom label, in the order the labels first appear among the atoms.
    std::vector<template_type> types;
};

// Thrown while a template is read; the reason goes into the message.
struct template_fault {
    // An empty reason means the file could not be opened; template_of prints a different message
    // for that case.
    std::string reason;
};

// Reads a template file as the writer lays it out.  Every count and atom
// number is checked, so a damaged file is refused as a whole.
template_file read_template(const std::string& path) {
    text_file_reader in;
    if (!in.open(path)) throw template_fault{};
    // Any line the layout needs but cannot get ends the read as a damaged file. The `more` source
    // is handed to each free reader so that its values can run on into following lines.
    auto line = [&in]() {
        auto l = in.next_line();
        if (!l) throw template_fault{"the file ends early"};
        return std::move(*l);
    };
    auto more = [&in]() { return in.next_line(); };
    // Range is inclusive at both ends; a value that does not parse counts as out of range.
    auto count = [](free_reader& r, int low, int high, const char* what) {
        int v = 0;
        if (!r(v) || v < low || v > high) throw template_fault{std::string("a bad ") + what};
        return v;
    };
    static const record_layout label_read{"(1x,a3)"};
    static const record_layout type_read{"(1x,a3,1x,a3)"};

    template_file t;
    // The first two lines are skipped unread.
    line();
    line();
    free_reader head(line(), more);
    const int n = count(head, 1, max_atoms, "atom count");
    // Atom numbers must lie in 1..n, so every partner, axis and member refers to an atom of this
    // template.
    auto atom_number = [n](free_reader& r) {
        int v = 0;
        if (!r(v) || v < 1 || v > n) throw template_fault{"an atom number outside the molecule"};
        return v;
    };
    for (int i = 1; i <= n; ++i) {
        std::string label;
        if (!label_read.read_line(line(), label)) throw template_fault{"a bad label line"};
        t.labels.push_back(pad(label, label_width));
        // The line after each label is skipped unread.
        line();
        free_reader r(line(), more);
        const int np = count(r, 0, max_partners, "partner count");
        std::vector<std::pair<int, float>> partners;
        for (int k = 0; k < np; ++k) {
            const int j = atom_number(r);
            float d = 0;
            if (!r(d)) throw template_fault{"a bad partner distance"};
            partners.emplace_back(j, d);
        }
        t.partners.push_back(std::move(partners));
    }
    // Per group: a label line, one line with the two axis atoms, then a member count followed by
    // that many atom numbers.
    free_reader gr(line(), more);
    const int ng = count(gr, 0, max_groups, "group count");
    for (int g = 0; g < ng; ++g) {
        template_group grp;
        if (!label_read.read_line(line(), grp.label)) throw template_fault{"a bad group label"};
        free_reader axis(line(), more);
        grp.axis1 = atom_number(axis);
        grp.axis2 = atom_number(axis);
        free_reader mr(line(), more);
        const int nm = count(mr, 0, max_members, "member count");
        for (int k = 0; k < nm; ++k) grp.members.push_back(atom_number(mr));
        t.groups.push_back(std::move(grp));
    }
    std::vector<std::string> distinct;
    // Example: labels C, H, H, C give two distinct labels, so exactly two type records, each a
    // label/element line and a potential line, must follow.
    for (const auto& l : t.labels)
        if (std::find(distinct.begin(), distinct.end(), l) == distinct.end()) distinct.push_back(l);
    for (std::size_t k = 0; k < distinct.size(); ++k) {
        template_type tt;
        if (!type_read.read_line(line(), tt.label, tt.element)) throw template_fault{"a bad type line"};
        free_reader v(line(), more);
        if (!v(tt.epsilon, tt.sigma, tt.mass, tt.charge, tt.qradius)) throw template_fault{"a bad potential line"};
        t.types.push_back(std::move(tt));
    }
    return t;
}

// The potential values of a template's labels go to the configuration's
// types of the same label.
void take_potentials(configuration& cfg, const template_file& t) {
    // Each template type updates only the first configuration type whose padded label equals its
    // own; a label with no such type changes nothing.
    for (const template_type& tt : t.types) {
        for (int k = 1; k <= cfg.mi.ntypes; ++k) {
            if (pad(cfg.mc.typelabel[k], label_width) != pad(tt.label, label_width)) continue;
            cfg.mc.element[k] = pad(tt.element, label_width);
            cfg.mr.type_epsilon[k] = tt.epsilon;
            cfg.mr.type_sigma[k] = tt.sigma;
            cfg.mr.type_mass[k] = tt.mass;
            cfg.mr.type_charge[k] = tt.charge;
            cfg.mr.type_qradius[k] = tt.qradius;
            break;
        }
    }
}

// The template of a molecule type of name `name` (up to its first blank):
// the molecule builder's .ato file of that name in the input folder.
tool_file_name template_file_name(const run_context& ctx, const std::string& name) {
    return tool_file_in_folder(ctx, name, ".ato");
}

// The template of molecule type t, read once; none when it cannot be used.
const template_file* template_of(run_context& ctx, const configuration& cfg, int t,
                                     const std::string& config_fullname,
                                     std::vector<std::optional<std::optional<template_file>>>& cache) {
    // slot.emplace() below marks the type as tried before any check, so a template that fails
    // returns null on later calls without its messages being printed again.
    auto& slot = cache[static_cast<std::size_t>(t)];
    if (slot) return *slot ? &**slot : nullptr;
    slot.emplace();
    const std::string name = type_name_word(cfg, t);
    if (name.empty()) return nullptr;
    static const record_layout heading{"(/'update_ato> ',a)"};
    // The template name is stored in the symbols and its heading printed before the checks that
    // may refuse it.
    ctx.symbols.c.templatename = name + ".ato";
    ctx.out() << heading(ctx.symbols.c.templatename);
    const tool_file_name named = template_file_name(ctx, name);
    const file_name& tf = named.file;
    if (named.elsewhere) {
        static const record_layout L{"(/'update_ato> Template name ',a,' names another folder - not read')"};
        ctx.out() << L(name);
        return nullptr;
    }
    // (molshake ends the run on such a name before anything is written.)
    if (!tf.fits()) {
        static const record_layout L{"(/'update_ato> Template name ',a,': ',a,' - not read')"};
        ctx.out() << L(name, tf.fault);
        return nullptr;
    }
    const std::string& full = tf.full;
    ctx.symbols.c.fulltemplatename = full;
    // A template that is the configuration being relaxed is not read back into itself.
    if (same_file(full, config_fullname)) {
        static const record_layout L{
            "(/'update_ato> ',a,' is the configuration being worked on',' - its molecules keep their lists')"};
        ctx.out() << L(full);
        return nullptr;
    }
    try {
        slot->emplace(read_template(full));
    } catch (const template_fault& f) {
        if (f.reason.empty()) {
            static const record_layout L{"(/'update_ato> Could not open template file :',a)"};
            ctx.out() << L(full);
        } else {
            static const record_layout L{"(/'update_ato> Could not read template file : ',a,' - ',a)"};
            ctx.out() << L(full, f.reason);
        }
        return nullptr;
    }
    // The pointer is into the cache vector, which is never resized after creation, so it stays
    // valid for as long as the caller's cache lives.
    return &**slot;
}

}  // namespace

void update_ato(run_context& ctx, configuration& cfg, const std::string& config_fullname) {
    auto& mi = cfg.mi;
    auto& ci = cfg.ci;
    // Indexed by molecule type; index 0 is unused.
    std::vector<std::optional<std::optional<template_file>>> cache(static_cast<std::size_t>(max_moltypes) + 1);

    // Which template each molecule takes (none: it keeps its lists), and the
    // group total that follows, before anything changes.
    std::vector<const template_file*> used(static_cast<std::size_t>(ci.nmol) + 1, nullptr);
    std::vector<const template_file*> read_order;
    long long total = 0;
    for (int m = 1; m <= ci.nmol; ++m) {
        const int t = ci.mol_type[m];
        // Freshness is taken before template_of fills the slot, so each template enters read_order
        // once, in the order of the first molecule of its type.
        const bool fresh = !cache[static_cast<std::size_t>(t)].has_value();
        const template_file* tp = template_of(ctx, cfg, t, config_fullname, cache);
        if (fresh && tp) read_order.push_back(tp);
        // A template applies only to a molecule with the same atom count; a 3-atom template leaves
        // a 4-atom molecule of that type unchanged. Its potentials are still taken, because
        // read_order does not depend on this match.
        if (tp && static_cast<int>(tp->labels.size()) == ci.mol_natoms[m]) used[static_cast<std::size_t>(m)] = tp;
        total += used[static_cast<std::size_t>(m)] ? static_cast<long long>(used[static_cast<std::size_t>(m)]->groups.size())
                                                   : ci.mol_ngroups[m];
    }
    // The capacity check comes before any potential, partner or group is changed, so stopping here
    // leaves the configuration as it was read.
    if (total > max_groups) {
        static const record_layout L{
            "('update_ato> The templates give ',i0,' rotation groups; at most ',i5,' fit - nothing is written')"};
        std::string text = L(total, max_groups);
        // The final character of the formatted record is dropped before the text becomes the stop
        // message.
        text.pop_back();
        stop_program(text);
    }

    for (const template_file* tp : read_order) take_potentials(cfg, *tp);

    // The groups in molecule order: a templated molecule's from its template,
    // any other's from where they stood.
    struct new_group {
        std::string label;
        int axis1, axis2, molecule;
        std::vector<int> members;
    };
    // All groups are gathered first because templated molecules change group counts, and the old
    // group arrays must be read before anything is written over them.
    std::vector<new_group> groups;
    groups.reserve(static_cast<std::size_t>(total));
    // Running count of old groups before molecule m, which assumes each molecule's groups are
    // consecutive. Example: molecule 1 with 2 groups puts molecule 2's old groups at 3, 4, and so
    // on.
    int old = 0;
    for (int m = 1; m <= ci.nmol; ++m) {
        const template_file* tp = used[static_cast<std::size_t>(m)];
        const int first = ci.mol_first[m];
        if (!tp) {
            for (int g = old + 1; g <= old + ci.mol_ngroups[m]; ++g) {
                new_group ng{cfg.mc.group_label[g], mi.group_axis1[g], mi.group_axis2[g], m, {}};
                for (int k = 1; k <= mi.group_size[g]; ++k) ng.members.push_back(mi.group_member(g, k));
                groups.push_back(std::move(ng));
            }
        } else {
            for (const template_group& tg : tp->groups) {
                // Template atom numbers count from 1 within the molecule; adding first - 1 makes
                // them configuration atom numbers. With first = 11, axis 2 becomes atom 12.
                new_group ng{tg.label, tg.axis1 + first - 1, tg.axis2 + first - 1, m, {}};
                for (const int j : tg.members) ng.members.push_back(j + first - 1);
                groups.push_back(std::move(ng));
            }
        }
        // old must advance by the molecule's old group count, so this comes before mol_ngroups is
        // overwritten.
        old += ci.mol_ngroups[m];
        if (!tp) continue;
        ci.mol_ngroups[m] = static_cast<int>(tp->groups.size());
        for (int k = 0; k < ci.mol_natoms[m]; ++k) {
            const int i = first + k;
            // Only atoms whose padded label matches the template label at the same position take
            // the template's partners; any other atom keeps its own list.
            if (pad(cfg.mc.atom_label[i], label_width) != tp->labels[static_cast<std::size_t>(k)]) continue;
            const auto& partners = tp->partners[static_cast<std::size_t>(k)];
            mi.npartners[i] = static_cast<int>(partners.size());
            for (std::size_t p = 0; p < partners.size(); ++p) {
                mi.partner(i, static_cast<int>(p + 1)) = partners[p].first + first - 1;
                cfg.mr.partner_distance(i, static_cast<int>(p + 1)) = partners[p].second;
            }
        }
    }
    // Makes room for the new group total before groups 1..n are written.
    cfg.ensure_groups(static_cast<int>(groups.size()));
    mi.ngroups = static_cast<int>(groups.size());
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const int g = static_cast<int>(k + 1);
        const new_group& ng = groups[k];
        cfg.mc.group_label[g] = ng.label;
        mi.group_axis1[g] = ng.axis1;
        mi.group_axis2[g] = ng.axis2;
        mi.group_molecule[g] = ng.molecule;
        mi.group_size[g] = static_cast<int>(ng.members.size());
        for (std::size_t j = 0; j < ng.members.size(); ++j) mi.group_member(g, static_cast<int>(j + 1)) = ng.members[j];
    }

    // New masses change the molecule masses and the bond-force factors.
    molecule_masses(cfg);
    form_type_pairs(cfg);
}

void initpt_molshake(const configuration& cfg, energy_engine& e, float r1, float r2) {
    const int npoints = 1000;
    // Spacing is half the box edge divided by 1000, so the grid covers r up to half the box.
    init_radial_grid(cfg, e, npoints, npoints - 1, cfg.cr.box * 0.5f / 1000.0f, r1, r2);
    const auto& g = e.grid;
    auto& pr = e.pr;
    const float ecore = cfg.mr.ecore, dcore = cfg.mr.dcore;
    for (int p = 1; p <= cfg.mi.npairs; ++p) {
        for (int k = 2; k <= npoints; ++k) {
            const float x = dcore - g.r[static_cast<std::size_t>(k)];
            float v = 0.0f;
            // Above an exponent of 25 a fixed factor replaces exp; below -25 the energy stays 0.
            if (x > 25.0f) {
                v = ecore * 7.2004902912e10f;
            } else if (x >= -25.0f) {
                v = ecore * std::exp(x);
            }
            // The tapered core energy is tabulated; the intermolecular table is zeroed for every
            // point.
            pr.intra_v[e.at(p, k)] = v * pr.cos_taper[static_cast<std::size_t>(k)];
            pr.inter_c[e.at(p, k)] = 0.0f;
        }
        // Point 1 is not computed in the loop above, so it copies point 2.
        pr.intra_v[e.at(p, 1)] = pr.intra_v[e.at(p, 2)];
        pr.inter_c[e.at(p, 1)] = pr.inter_c[e.at(p, 2)];
        for (int k = 1; k < npoints; ++k) {
            const float dx = g.rbox[static_cast<std::size_t>(k) + 1] - g.rbox[static_cast<std::size_t>(k)];
            // Slopes between neighbouring points on the rbox spacing; the last point has no
            // neighbour and gets slope 0.
            pr.intra_s[e.at(p, k)] = (pr.intra_v[e.at(p, k + 1)] - pr.intra_v[e.at(p, k)]) / dx;
            pr.inter_d[e.at(p, k)] = (pr.inter_c[e.at(p, k + 1)] - pr.inter_c[e.at(p, k)]) / dx;
        }
        pr.intra_s[e.at(p, npoints)] = 0.0f;
        pr.inter_d[e.at(p, npoints)] = 0.0f;
    }
}

bool molshake_sweeps(configuration& cfg, energy_engine& e, int sweeps, int update, float& intra, std::ostream& out) {
    float inter = 0;
    intra = 0;
    int counter = 1;
    // Starting at update sends the first sweep into the rebuild branch. Example: update 3, sweeps
    // 7 rebuild at sweeps 1, 4 and 7.
    int rebuild = update;
    static const record_layout starting{"(/'molshake> Starting intramolecular energy: ',(1x,e12.5)/)"};
    static const record_layout iteration{
        "(/'molshake> Iteration ',i5,' Intramolecular energy: ',(1x,e12.5)/1x,'No. of moves tried: ',i5,"
        "' No. of moves rejected: ',i5)"};
    for (int o = 1; o <= sweeps; ++o) {
        if (rebuild < update) {
            ++rebuild;
        } else {
            // A nonzero result from molshakec1 makes the whole run report failure.
            if (molshakec1(cfg, e, inter, intra, out) != 0) return false;
            rebuild = 1;
        }
        // The starting energy is printed only after the first rebuild has set intra.
        if (o == 1) out << starting(intra);
        for (int m = 1; m <= cfg.ci.nmol; ++m) minimagec(cfg.cr.cx[m], cfg.cr.cy[m], cfg.cr.cz[m]);
        // The counters are reset here so that each printed line shows only that sweep's tries and
        // rejections.
        cfg.ci.atom_tries = 0;
        cfg.ci.atom_rejects = 0;
        molfit(cfg, e, inter, intra, counter, 1, 0, out);
        out << iteration(o, intra, cfg.ci.atom_tries, cfg.ci.atom_rejects);
    }
    return true;
}

void run_molshake(run_context& ctx) {
    configuration& cfg = ctx.cfg;
    // Words 3 and 4 are read here, before any prompt; a missing word is asked for later.
    const std::optional<std::string> sweeps_word = command_word(ctx, 3);
    const std::optional<std::string> update_word = command_word(ctx, 4);
    const std::string name = file_name_word(ctx, ".ato");
    if (name.empty()) {
        static const record_layout none{"(/'boxrelax> No .ato file specified! - routine will exit'/)"};
        ctx.out() << none();
        stop_program("");
    }
    static const record_layout sweeps_prompt{"(/'molshake> Type the number of times to perform the shake: ',$)"};
    static const record_layout update_prompt{
        "(/'molshake> Type the frequency to update the neighbour list (0): ',$)"};
    const int sweeps = integer_word(ctx, sweeps_word, sweeps_prompt);
    int update = integer_word(ctx, update_word, update_prompt);
    // Example: sweeps 10 with update 0 becomes update 10, so the store is rebuilt only before
    // sweep 1.
    if (update < 1 || update > sweeps) update = sweeps;

    std::string stem;
    const std::string fullname = input_folder_file(ctx, "molshake", name, ".ato", &stem);
    ctx.out() << free_line(stem) << '\n';
    ctx.out() << free_line(stem, fullname) << '\n';

    static const record_layout problems{"(/'molshake> Problems with .ato file ',a/'Routine will exit now'/)"};
    load_tool_configuration(ctx, cfg, fullname, problems);
    // Written as !(t > 0) so that a NaN temperature is refused as well.
    if (!(cfg.mr.temperature > 0) || !std::isfinite(cfg.mr.temperature)) {
        static const record_layout L{"('molshake> The temperature of ',a,' is not a positive number',"
                                     "' - routine will exit now')"};
        std::string text = L(fullname);
        text.pop_back();
        stop_program(text);
    }

    // The template of every molecule type must fit in the input folder
    // before the builder writes any.
    for (int t = 1; t <= cfg.ci.nmoltypes; ++t) {
        const std::string type = type_name_word(cfg, t);
        if (type.empty()) continue;
        // A name of no file in the input folder is only not read (template_of).
        const tool_file_name named = template_file_name(ctx, type);
        const file_name& tf = named.file;
        if (!named.elsewhere && !tf.names_folder() && !tf.fits()) {
            static const record_layout L{"('molshake> The template of molecule type ',i0,' (',a,'): ',a,"
                                         "' - nothing is written')"};
            std::string text = L(t, type, tf.fault);
            text.pop_back();
            stop_program(text);
        }
    }

    // Templates, each built into a scratch configuration: the builder never
    // writes over the configuration being worked on.
    float ecore = cfg.mr.ecore, dcore = cfg.mr.dcore;
    for (int t = 1; t <= cfg.ci.nmoltypes; ++t) {
        const std::string type = type_name_word(cfg, t);
        if (type.empty()) continue;
        ctx.set_line("molbuild " + type, 5);
        // If the built command line does not yield at least two words, no build is run for that
        // type.
        if (ctx.words().nwords < 2) continue;
        static const record_layout L{"(/'molshake> ',a/)"};
        ctx.out() << L(ctx.joined(1, 2));
        ctx.symbols.c.fullatoname = fullname;
        // Each build works on a scratch copy, so cfg itself is never changed by molbuild.
        configuration scratch = copy_without_items(cfg);
        if (molbuild(ctx, scratch)) {
            ecore = scratch.mr.ecore;
            dcore = scratch.mr.dcore;
        }
    }
    // Restored after the loop because each build sets the name again.
    ctx.symbols.c.fullatoname = fullname;

    // Templates are applied while coordinates are still in their read units, before normalising.
    update_ato(ctx, cfg, fullname);
    normalise_coordinates(cfg);
    energy_engine e;
    // The core repulsion is tapered between 4 and 6 angstrom.
    initpt_molshake(cfg, e, 4.0f, 6.0f);
    if (!(cfg.mr.atom_step > 0)) {
        static const record_layout L{"(/'molshake> Step size is set to zero!'/)"};
        ctx.out() << L();
        stop_program("");
    }

    // Only the atom stage runs.
    const float translation = cfg.mr.default_translation_step;
    const float group = cfg.mr.group_step;
    const float rotation = cfg.mr.default_rotation_step;
    cfg.mr.default_translation_step = 0;
    cfg.mr.group_step = 0;
    cfg.mr.default_rotation_step = 0;
    float intra = 0;
    if (!molshake_sweeps(cfg, e, sweeps, update, intra, ctx.out())) stop_program("");

    cfg.mr.default_translation_step = translation;
    cfg.mr.group_step = group;
    cfg.mr.default_rotation_step = rotation;
    cfg.mr.ecore = ecore;
    cfg.mr.dcore = dcore;
    // Coordinates return to their file units before the configuration is written over the input
    // file fullname.
    unnormalise_coordinates(cfg);
    if (!moloutc(cfg, ctx.out(), fullname)) stop_program("");
    ctx.out() << free_line("Done molshake") << '\n';
}

}  // namespace suite
