// graftmol: the dialogue and the docking loop.
#include "tools/graftmol.h"

#include <array>
#include <cmath>
#include <ostream>

#include "config/ato_file.h"
#include "config/molbuild.h"
#include "framework/commands.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"
#include "tools/graftmol_steps.h"
#include "tools/tool_files.h"

namespace suite {

namespace {

// Puts the copy (molecule m2, atoms from `first`) back where the template has it.
void reset_copy(configuration& cfg, int m2, const molecule_template& t) {
    cfg.cr.cx[m2] = t.cx;
    cfg.cr.cy[m2] = t.cy;
    cfg.cr.cz[m2] = t.cz;
    int i = cfg.ci.mol_first[m2];
    for (const template_atom& a : t.atoms) {
        cfg.mr.x[i] = a.x;
        cfg.mr.y[i] = a.y;
        cfg.mr.z[i] = a.z;
        ++i;
    }
}

// The first partner of `atom` labelled `label` at stored distance `distance`.
int partner_at(const configuration& cfg, int atom, const std::string& label, float distance) {
    for (int k = 1; k <= cfg.mi.npartners[atom]; ++k) {
        const int p = cfg.mi.partner(atom, k);
        if (cfg.mc.atom_label[p] == label && cfg.mr.partner_distance(atom, k) == distance) return p;
    }
    return 0;
}

// Moves the copy so that its docking atom d lies on the target atom t.
void translate_copy(configuration& cfg, int m2, int d, int t) {
    const dvec3 pt = absolute_position(cfg, t);
    cfg.cr.cx[m2] = static_cast<float>(pt[0] - cfg.mr.x[d]);
    cfg.cr.cy[m2] = static_cast<float>(pt[1] - cfg.mr.y[d]);
    cfg.cr.cz[m2] = static_cast<float>(pt[2] - cfg.mr.z[d]);
}

void set_box(configuration& cfg, float box) {
    cfg.cr.box = box;
    cfg.lat.a = cfg.lat.b = cfg.lat.c = box;
    cfg.cr.volume = box * box * box;
    cfg.mr.intra_length = box * cfg.mr.sizefactor;
}

}  // namespace

graft_result graft_copies(configuration& cfg, const molecule_template& copy, const graft_settings& s,
                          std::ostream& out) {
    static const record_layout head{"(/'graftmol> ',$)"};
    static const record_layout ifind{"(/'graftmol> ifind = ',i5)"};
    static const record_layout crowded{
        "(/'graftmol> The merge would give an atom more than ',i3,' partners - site passed over')"};
    const graft_labels& l = s.labels;
    graft_result result;
    // Types that a merge empties are dropped; a later copy that brings them
    // back gets their values from here.
    const type_tables catalogue = save_types(cfg);
    const int sites0 = cfg.mi.nsites;
    const double box0 = cfg.cr.box;
    const int natm = static_cast<int>(copy.atoms.size());

    for (int attempt = 0; attempt < s.copies; ++attempt) {
        if (cfg.mi.natoms == 0) break;
        const int n = cfg.mi.natoms, nsites = cfg.mi.nsites, nmol = cfg.ci.nmol, ngroups = cfg.mi.ngroups;
        const int ntypes = cfg.mi.ntypes;
        append_copy(cfg, copy, "graftmol");
        refill_type_values(cfg, catalogue, ntypes + 1);
        const int m2 = cfg.ci.nmol;

        const overlap_test overlap(cfg, n, s.plain_loops);
        merge_plan plan;
        bool accepted = false;
        bool turned = false;  // a placement drew its dihedral angle
        site_search targets(cfg, 0, n, l.site, l.leave, out);
        while (!accepted) {
            const int t = targets.next();
            if (t == 0) break;
            result.last_site_molecule = cfg.mi.atom_molecule[t];
            const valence vt = find_valence(cfg, t, l.leave);
            site_search docks(cfg, n, n + natm, l.dock, l.rotate, out);
            while (!accepted) {
                const int d = docks.next();
                if (d == 0) break;
                reset_copy(cfg, m2, copy);
                translate_copy(cfg, m2, d, t);
                const valence vd = find_valence(cfg, d, l.rotate);
                const int r = vd.count > 0 ? partner_at(cfg, d, l.rotate, vd.distance) : 0;
                const int lp = vt.count > 0 ? partner_at(cfg, t, l.leave, vt.distance) : 0;
                out << head() << free_line(t, lp, vt.distance, d, r, vd.distance) << '\n';
                if (r == 0 || lp == 0) continue;
                if (rotatem(cfg, m2, d, r, t, lp, out) != 0) continue;
                turned = true;
                const auto [cref, tref] =
                    random_rotatem(cfg, l.dock_ref, d, r, l.site_ref, t, lp, s.min_angle, s.max_angle, out);
                if (overlap.test(cfg, m2, t, lp, d, r, out) != 0) continue;
                plan = plan_merge(cfg, t, lp, tref, d, r, cref);
                if (!merge_fits(cfg, plan)) {
                    out << crowded(max_partners);
                    continue;
                }
                accepted = true;
            }
        }
        out << ifind(accepted ? 1 : 0);
        if (!accepted) {
            cfg.mi.natoms = n;
            cfg.mi.nsites = nsites;
            cfg.ci.nmol = nmol;
            cfg.mi.ngroups = ngroups;
            cfg.mi.ntypes = ntypes;
            // An attempt that failed before any placement drew a random
            // angle leaves the configuration and the random state as they
            // were: every attempt after it would fail the same way.
            if (!turned) break;
            continue;
        }
        place_copy_after(cfg, cfg.mi.atom_molecule[plan.t], plan);
        bond_molecule(cfg, plan, s.plain_loops, out);
        ++result.grafts;
        // The box keeps the number density of the configuration as given.
        set_box(cfg, static_cast<float>(box0 * std::cbrt(static_cast<double>(cfg.mi.nsites) / sites0)));
    }
    return result;
}

namespace {

// The command words 1 .. 14 as given (empty where missing).
struct graft_words {
    std::array<std::string, 15> w;
    std::array<bool, 15> ask{};  // asked at the console
};

std::string label_of(std::string_view word) { return pad(word.substr(0, label_width), label_width); }

std::string ask_label(run_context& ctx, const record_layout& question) {
    for (;;) {
        ctx.con.print(question());
        std::string answer;
        if (read_free_answer(ctx, answer) && !answer.empty()) return label_of(answer);
    }
}

template <class T>
T ask_number(run_context& ctx, const record_layout& question) {
    for (;;) {
        ctx.con.print(question());
        T v{};
        if (read_free_answer(ctx, v)) return v;
    }
}

bool any_label_in(const configuration& cfg, int first, int last, const std::array<std::string, 3>& labels) {
    for (int i = first; i <= last; ++i)
        for (const std::string& l : labels)
            if (cfg.mc.atom_label[i] == l) return true;
    return false;
}

// Reads a configuration file as graftmol does: the name given, or the
// picker after `search`; a file that is refused is asked for again.
void load_graft_file(run_context& ctx, std::string name, const record_layout& search) {
    configuration& cfg = ctx.cfg;
    for (;;) {
        if (name.empty()) {
            ctx.out() << search();
            name = pick_ato_name(ctx, "graftmol");
        }
        const file_name ato = tool_file(ctx, name, ".ato");
        stop_unless_fits(ato, "graftmol", name);
        const std::string& fullname = ato.full;
        name.clear();
        const type_tables before = save_types(cfg);
        cfg.ci.nmoltypes = 0;
        if (read_configuration(cfg, ctx.out(), fullname)) {
            print_new_types(ctx, before.ntypes, fullname);
            return;
        }
        static const record_layout problems{"(/'Problems with .ato file ',a,' Try again.'/)"};
        restore_types(cfg, before);
        ctx.out() << problems(fullname);
    }
}

// Words first .. first+4: three labels (at least one of which must be found
// among atoms `from` .. `to`), then two numbers.  Missing words are asked
// for, and so is a number of the command that does not read or that
// `taken4` or `taken5` does not take; when none of the labels is found the
// words asked at the console are asked again (all three labels when every
// one came from the command).
template <class Number4, class Number5, class Taken4, class Taken5>
void ask_site_words(run_context& ctx, graft_words& g, int first, const std::array<record_layout, 5>& questions,
                    int from, int to, Number4& v4, Number5& v5, Taken4 taken4, Taken5 taken5) {
    for (int k = first; k < first + 5; ++k) g.ask[static_cast<std::size_t>(k)] = g.w[static_cast<std::size_t>(k)].empty();
    const auto word = [&](int k) -> std::string& { return g.w[static_cast<std::size_t>(k)]; };
    if (!g.ask[static_cast<std::size_t>(first + 3)] && (!read_free(word(first + 3), v4) || !taken4(v4)))
        g.ask[static_cast<std::size_t>(first + 3)] = true;
    if (!g.ask[static_cast<std::size_t>(first + 4)] && (!read_free(word(first + 4), v5) || !taken5(v5)))
        g.ask[static_cast<std::size_t>(first + 4)] = true;
    for (;;) {
        for (int k = first; k < first + 3; ++k)
            if (g.ask[static_cast<std::size_t>(k)]) word(k) = ask_label(ctx, questions[static_cast<std::size_t>(k - first)]);
        if (g.ask[static_cast<std::size_t>(first + 3)]) v4 = ask_number<Number4>(ctx, questions[3]);
        if (g.ask[static_cast<std::size_t>(first + 4)]) v5 = ask_number<Number5>(ctx, questions[4]);
        for (int k = first; k < first + 3; ++k) word(k) = label_of(word(k));
        if (any_label_in(ctx.cfg, from, to, {word(first), word(first + 1), word(first + 2)})) return;
        bool any = false;
        for (int k = first; k < first + 3; ++k) any = any || g.ask[static_cast<std::size_t>(k)];
        if (!any)
            for (int k = first; k < first + 3; ++k) g.ask[static_cast<std::size_t>(k)] = true;
    }
}

}  // namespace

void graftmol(run_context& ctx) {
    configuration& cfg = ctx.cfg;
    graft_words g;
    for (int k = 1; k <= 14 && k <= ctx.words().nwords; ++k) g.w[static_cast<std::size_t>(k)] = std::string(ctx.word(k));

    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    static const record_layout search_docking{"(//'graftmol> Search for .ato file containing docking molecule')"};
    load_graft_file(ctx, g.w[2], search_docking);
    if (cfg.ci.nmol < 1) stop_program("graftmol> The docking file holds no molecule");
    if (cfg.ci.mol_natoms[1] > graft_max_template_atoms) {
        static const record_layout big{"(/'graftmol> No. of atoms in docking molecule, ',i5,'  > ',i5)"};
        ctx.out() << big(cfg.ci.mol_natoms[1], graft_max_template_atoms);
        stop_program("");
    }
    molecule_template copy = take_template(cfg, 1);
    copy.moltype = 0;

    graft_settings s;
    float max_distance = 0;
    static const std::array<record_layout, 5> docking_questions{
        record_layout{"(/'graftmol> Specify site to be used for docking: ',$)"},
        record_layout{"(/'graftmol> Specify site to be used for rotating',' this molecule: ',$)"},
        record_layout{"(/'graftmol> Specify site to be used for a second',' rotation of this molecule : ',$)"},
        record_layout{"(/'graftmol> How many docking molecules are needed? ',$)"},
        record_layout{"(/'graftmol> Give maximum distance from central molecule to',' dock molecules: ',$)"}};
    // A number of copies below 1, or a distance of 0, on the command line is
    // asked for at the console.
    ask_site_words(ctx, g, 3, docking_questions, cfg.ci.mol_first[1], cfg.ci.mol_last[1], s.copies, max_distance,
                   [](int copies) { return copies >= 1; }, [](float distance) { return distance != 0.0f; });
    // A number of molecules beyond the configuration's capacity is refused
    // before any attempt, as cfgblend refuses it.
    refuse_copies_beyond_capacity(ctx.out(), s.copies, 0);
    s.labels.dock = g.w[3];
    s.labels.rotate = g.w[4];
    s.labels.dock_ref = g.w[5];

    static const record_layout search_target{"(//'graftmol> Search for .ato file to be docked onto')"};
    load_graft_file(ctx, g.w[8], search_target);
    static const std::array<record_layout, 5> target_questions{
        record_layout{"(/'graftmol> Specify site to be docked onto: ',$)"},
        record_layout{"(/'graftmol> Specify site to be rotated on to: ',$)"},
        record_layout{"(/'graftmol> Specify site to be rotated on to, second rotation: ',$)"},
        record_layout{"(/'graftmol> Specify minimum dihedral angle for second rotation '/,"
                      "'(0 for no second rotation): ',$)"},
        record_layout{"(/'graftmol> Specify maximum dihedral angle for second rotation '/,"
                      "'(0 for no second rotation): ',$)"}};
    const auto any_angle = [](float) { return true; };
    ask_site_words(ctx, g, 9, target_questions, 1, cfg.mi.natoms, s.min_angle, s.max_angle, any_angle, any_angle);
    s.labels.site = g.w[9];
    s.labels.leave = g.w[10];
    s.labels.site_ref = g.w[11];

    const graft_result r = graft_copies(cfg, copy, s, ctx.out());
    static const record_layout added{"(/'graftmol> Added ',i5,' molecules')"};
    static const record_layout no_more{"(/'graftmol> (no more valid sites found for docking.)')"};
    ctx.out() << added(r.grafts);
    if (r.grafts < s.copies) ctx.out() << no_more();
    if (r.last_site_molecule > 0) {
        const int t = cfg.ci.mol_type[r.last_site_molecule];
        if (t >= 1 && t <= cfg.ci.nmoltypes) cfg.cc.moltype_name[t] = "XX";
    }

    if (!moloutc(cfg, ctx.out(), ask_output_file(ctx, "graftmol", g.w[14]))) stop_program("");
}

}  // namespace suite
