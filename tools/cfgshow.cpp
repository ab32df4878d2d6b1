// cfgshow: the dialogue and the selection of what to show.
#include "tools/cfgshow.h"

#include <algorithm>
#include <cmath>

#include "config/ato_file.h"
#include "config/geometry.h"
#include "config/molbuild.h"
#include "framework/commands.h"
#include "framework/file_picker.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"
#include "tools/cfgshow_io.h"
#include "tools/tool_files.h"

namespace suite {

namespace {

// The configuration name: command word 2, or the file picker's choice.
std::string configuration_name(run_context& ctx) {
    if (ctx.words().nwords >= 2) return std::string(ctx.word(2));
    if (search_for_files(ctx, ".ato") == 'y') {
        ctx.set_line(ctx.line(), 5);
        if (ctx.words().nwords > 0) return picked_name(ctx);
    }
    static const record_layout none{"(/'cfgshow> No .ato file specified! - routine will exit'/)"};
    ctx.out() << none();
    stop_program("");
}

bool blank_or_unknown_symbol(const std::string& s) {
    const std::string_view t = trim_right(s);
    return t.empty() || t == "XXX";
}

void ask_chemical_symbols(run_context& ctx) {
    static const record_layout prompt{"(/'cfgshow> Specify the chemical symbol for atom type ',a3,': ',$)"};
    configuration& cfg = ctx.cfg;
    for (int t = 1; t <= cfg.mi.ntypes; ++t) {
        if (!blank_or_unknown_symbol(cfg.mc.element[t])) continue;
        ctx.con.print(prompt(pad(cfg.mc.typelabel[t], label_width)));
        std::string symbol;
        read_answer(ctx, symbol);
        cfg.mc.element[t] = pad(symbol, label_width);
    }
}

// The chemical symbol of an atom as a 3-character text.
std::string symbol_of_atom(const configuration& cfg, int atom) {
    return pad(cfg.mc.element[cfg.mi.atom_type[atom]], label_width);
}

// Steps 6 and 7: molecule centres, the cube about the centre molecule, plot
// positions of the shown atoms.
void select_molecules(run_context& ctx, cfgshow_state& s) {
    configuration& cfg = ctx.cfg;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        // A molecule without mass (only charge-only sites or massless types)
        // has no mass centre: its stored centre stays.
        if (cfg.cr.mol_mass[m] > 0.0f) centreofmass(cfg, m);
    }
    const int mc = s.i.centre;
    float rx = 0, ry = 0, rz = 0;
    if (mc >= 1 && mc <= cfg.ci.nmol) {
        rx = cfg.cr.cx[mc];
        ry = cfg.cr.cy[mc];
        rz = cfg.cr.cz[mc];
    }
    const float box = cfg.cr.box;
    const float r = s.r.half_size;
    const int natoms = cfg.mi.natoms;
    s.i.flag.assign(static_cast<std::size_t>(natoms) + 1, 0);
    s.r.x.assign(static_cast<std::size_t>(natoms) + 1, 0.0f);
    s.r.y.assign(static_cast<std::size_t>(natoms) + 1, 0.0f);
    s.r.z.assign(static_cast<std::size_t>(natoms) + 1, 0.0f);
    int nshown = 0, ashown = 0;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        float dx = cfg.cr.cx[m] - rx, dy = cfg.cr.cy[m] - ry, dz = cfg.cr.cz[m] - rz;
        dx -= box * std::round(dx / box);
        dy -= box * std::round(dy / box);
        dz -= box * std::round(dz / box);
        const bool shown =
            s.i.mode < 2 || m == mc || !(std::abs(dx) > r || std::abs(dy) > r || std::abs(dz) > r);
        if (!shown) continue;
        ++nshown;
        for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
            const auto k = static_cast<std::size_t>(i);
            s.i.flag[k] = 1;
            s.r.x[k] = dx + cfg.mr.x[i];
            s.r.y[k] = dy + cfg.mr.y[i];
            s.r.z[k] = dz + cfg.mr.z[i];
            ++ashown;
        }
    }
    ctx.out() << free_line(nshown, ashown) << '\n';
}

void print_components(run_context& ctx, const record_layout& layout, const std::vector<int>& types) {
    std::vector<layout_value> v;
    v.emplace_back(static_cast<int>(types.size()));
    std::vector<std::string> labels;
    labels.reserve(types.size());
    for (int t : types) labels.push_back(pad(ctx.cfg.mc.typelabel[t], label_width));
    for (std::size_t k = 0; k < types.size(); ++k) {
        v.emplace_back(types[k]);
        v.emplace_back(labels[k]);
    }
    ctx.out() << layout.write(v);
}

// Steps 8 to 10: the atom types shown, and the exclusions.
void choose_components(run_context& ctx, cfgshow_state& s) {
    const configuration& cfg = ctx.cfg;
    s.i.components.clear();
    for (int i = 1; i <= cfg.mi.natoms; ++i) {
        if (s.i.flag[static_cast<std::size_t>(i)] == 0) continue;
        const int t = cfg.mi.atom_type[i];
        if (std::find(s.i.components.begin(), s.i.components.end(), t) != s.i.components.end()) continue;
        if (static_cast<int>(s.i.components.size()) < cfgshow_max_components) s.i.components.push_back(t);
    }
    static const record_layout available{
        "(/'cfgshow> ',i3,' components available for plotting:-',/(1x,i3,1x,a3))"};
    print_components(ctx, available, s.i.components);

    static const record_layout exclude{
        "(/'cfgshow> Give component numbers to EXCLUDE from the plot - ',' type 0 to include all: ')"};
    ctx.out() << exclude();
    const std::string answer = ctx.con.answer();
    word_table w;
    parse(answer, w, 5, line_capacity);
    s.i.plotted = s.i.components;
    for (int k = 1; k <= w.nwords; ++k) {
        int t = 0;
        if (!read_free(w.word(answer, k), t)) break;
        const auto it = std::find(s.i.plotted.begin(), s.i.plotted.end(), t);
        if (it != s.i.plotted.end()) s.i.plotted.erase(it);
    }
    static const record_layout plotted{"(/'cfgshow> ',i3,' components to be plotted:-',/(1x,i3,1x,a3))"};
    print_components(ctx, plotted, s.i.plotted);
    for (int i = 1; i <= cfg.mi.natoms; ++i) {
        auto& f = s.i.flag[static_cast<std::size_t>(i)];
        if (f != 0 && std::find(s.i.plotted.begin(), s.i.plotted.end(), cfg.mi.atom_type[i]) == s.i.plotted.end())
            f = 0;
    }
}

// An answer whose values do not fit the files they go to: the user is told
// why, and the question comes again.
void refuse_answer(run_context& ctx, std::string_view why) {
    static const record_layout again{"(/'cfgshow> ',a,' - try again')"};
    ctx.out() << again(why);
}

// Asks until `fault` finds nothing wrong with the values read.
template <class Fault, class... T>
void ask_until_fit(run_context& ctx, const std::string& prompt, const Fault& fault, T&... targets) {
    for (;;) {
        ctx.con.print(prompt);
        read_answer(ctx, targets...);
        const std::string why = fault();
        if (why.empty()) return;
        refuse_answer(ctx, why);
    }
}

// Step 11.2: the class of every shown atom, new classes asked for, and the
// extent of the picture.
void assign_classes(run_context& ctx, cfgshow_state& s, std::array<float, 3>& lo, std::array<float, 3>& hi) {
    static const record_layout ask_colour{"(/'cfgshow> Give radius and RGB values for class ',a3,': ',$)"};
    static const record_layout ask_types{
        "(/'cfgshow> Give GNUplot character number and line type for class ',a3,': ',$)"};
    const configuration& cfg = ctx.cfg;
    auto& classes = s.classes.classes;
    lo = {1.0E30f, 1.0E30f, 1.0E30f};
    hi = {-1.0E30f, -1.0E30f, -1.0E30f};
    s.i.inuse.clear();
    for (int i = 1; i <= cfg.mi.natoms; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (s.i.flag[k] == 0) continue;
        const std::string symbol = symbol_of_atom(cfg, i);
        int c = 0;
        for (std::size_t j = 0; j < classes.size(); ++j) {
            if (pad(classes[j].symbol, label_width) == symbol) {
                c = static_cast<int>(j) + 1;
                break;
            }
        }
        if (c == 0 && static_cast<int>(classes.size()) < cfgshow_max_classes) {
            atom_class n;
            n.symbol = symbol;
            n.icolor = 15;
            ask_until_fit(
                ctx, ask_colour(symbol),
                [&n] {
                    return fits_gnuatoms(n) ? "" : "gnuatoms.txt holds a radius from -999.99999 to 9999.99999 "
                                                   "and RGB values from -9.999 to 99.999";
                },
                n.radius, n.red, n.green, n.blue);
            ask_until_fit(
                ctx, ask_types(symbol),
                [&n] {
                    return fits_gnuatoms(n) ? "" : "gnuatoms.txt holds a character number and a line type "
                                                   "from -9999 to 99999";
                },
                n.ipt, n.ilt);
            classes.push_back(n);
            c = static_cast<int>(classes.size());
        }
        s.i.flag[k] = c;
        if (c == 0) continue;
        if (std::find(s.i.inuse.begin(), s.i.inuse.end(), c) == s.i.inuse.end() &&
            static_cast<int>(s.i.inuse.size()) < cfgshow_max_inuse)
            s.i.inuse.push_back(c);
        const float p[3] = {s.r.x[k], s.r.y[k], s.r.z[k]};
        for (int d = 0; d < 3; ++d) {
            lo[static_cast<std::size_t>(d)] = std::min(lo[static_cast<std::size_t>(d)], p[d]);
            hi[static_cast<std::size_t>(d)] = std::max(hi[static_cast<std::size_t>(d)], p[d]);
        }
    }
}

// Brings a view angle into range by whole steps of `step`: above `step`
// down to (0, step], below 0 up to [0, step).  A remainder, not a loop of
// subtractions, which would never end once a step no longer changes a float
// as large as the angle.
float reduce_angle(float angle, float step) {
    if (angle > step) {
        const float r = std::fmod(angle, step);
        return r == 0.0f ? step : r;
    }
    if (angle < 0.0f) {
        const float r = std::fmod(angle, step);
        return r < 0.0f ? r + step : 0.0f;
    }
    return angle;
}

float reduce_theta(float theta) { return reduce_angle(theta, 180.0f); }
float reduce_phi(float phi) { return reduce_angle(phi, 360.0f); }

// What cfgshow says about a style file that was read only in part: it is
// not written back, so the entries given in this run are not kept in it.
void report_partial_read(run_context& ctx, const char* file, const style_file_read& read, const char* entries) {
    static const record_layout stopped{R"((/'cfgshow> Line ',i0,' of ',a,' ',a,': "',a,'"'))"};
    static const record_layout kept{
        "('cfgshow> ',a,' is left as it is, so that none of its entries is lost: the ',a,' given in this run are not kept in it.')"};
    std::string_view text = trim_right(read.text);
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    ctx.out() << stopped(read.line, file, read.why, text) << kept(file, entries);
}

// A style file that could not be written back ends the run with an error
// there: nothing more is asked, the configuration is not rewritten and no
// viewer is started, as when the configuration itself cannot be rewritten.
[[noreturn]] void stop_on_write_failure(run_context& ctx, const char* file, const std::string& why,
                                        const char* entries) {
    static const record_layout failed{"(/'cfgshow> Could not write ',a,': ',a/'cfgshow> The ',a,' given in this run are not kept.')"};
    ctx.out() << failed(file, why, entries);
    stop_program("");
}

// Step 11.5 to 11.7: bond lines typed at the console merged into the table.
void ask_bonds(run_context& ctx, cfgshow_state& s) {
    const style_file_read read = gnubondsread(s.bonds);
    if (!read.whole) report_partial_read(ctx, gnubonds_name, read, "bond types");
    static const record_layout intro{
        "(/'cfgshow> For each new bond: type two atom symbols,'/' minimum and maximum lengths of bond, and "
        "radius of bond.'/' Type 0 0 0 0 0 to end bond input or ste 0 0 0 0 for stereo pairs.')"};
    ctx.out() << intro();
    static const record_layout prompt{"(/'cfgshow> ? ',$)"};
    bool stereo_asked = false;
    s.typed.clear();
    while (static_cast<int>(s.typed.size()) < cfgshow_max_bondlines) {
        ctx.con.print(prompt());
        bond_type b;
        read_answer(ctx, b.symbol1, b.symbol2, b.rmin, b.rmax, b.radius);
        b.symbol1 = pad(b.symbol1, label_width);
        b.symbol2 = pad(b.symbol2, label_width);
        if (same_text(b.symbol1, "0")) break;
        if (same_text(b.symbol1, "ste")) {
            stereo_asked = true;
            break;
        }
        if (!fits_gnubonds(b)) {
            refuse_answer(ctx, "gnubonds.txt holds lengths and a radius from -999.99999 to 9999.99999");
            continue;
        }
        s.typed.push_back(b);
    }
    s.i.stereo = stereo_asked && s.i.kind == 1;
    if (s.i.stereo) {
        static const record_layout views{"(/'cfgshow> Type theta and phi values for each stereo plot: ',$)"};
        ctx.con.print(views());
        read_answer(ctx, s.r.theta[0], s.r.phi[0], s.r.theta[1], s.r.phi[1]);
        for (int v = 0; v < 2; ++v) {
            s.r.theta[static_cast<std::size_t>(v)] = reduce_theta(s.r.theta[static_cast<std::size_t>(v)]);
            s.r.phi[static_cast<std::size_t>(v)] = reduce_phi(s.r.phi[static_cast<std::size_t>(v)]);
        }
    }
    auto& types = s.bonds.types;
    for (const bond_type& b : s.typed) {
        auto same_pair = [&b](const bond_type& t) {
            return (t.symbol1 == b.symbol1 && t.symbol2 == b.symbol2) ||
                   (t.symbol1 == b.symbol2 && t.symbol2 == b.symbol1);
        };
        const auto it = std::find_if(types.begin(), types.end(), same_pair);
        if (it != types.end()) {
            it->rmin = b.rmin;
            it->rmax = b.rmax;
            it->radius = b.radius;
        } else if (static_cast<int>(types.size()) < cfgshow_max_bondtypes) {
            types.push_back(b);
        }
    }
    std::string why;
    if (read.whole && !gnubondswrite(s.bonds, gnubonds_name, &why))
        stop_on_write_failure(ctx, gnubonds_name, why, "bond types");
    static const record_layout total{"(/'cfgshow> Total number of bonds read in = ',i3)"};
    ctx.out() << total(static_cast<int>(types.size()));
}

// Empty when every shown atom's radius times the size scale fits the
// ball-and-stick atom file, else what does not.
std::string scaled_radius_fault(const run_context& ctx, const cfgshow_state& s) {
    for (int i = 1; i <= ctx.cfg.mi.natoms; ++i) {
        const int c = s.i.flag[static_cast<std::size_t>(i)];
        if (c <= 0) continue;
        const atom_class& a = s.classes.classes[static_cast<std::size_t>(c - 1)];
        if (fits_pgpa(s.r.size_scale * a.radius, a)) continue;
        return "The radius " + free_real_text(a.radius) + " of class " + std::string(trim_right(a.symbol)) +
               " scaled by " + free_real_text(s.r.size_scale) +
               " does not fit the ball-and-stick atom file, which holds radii from -9.999 to 99.999";
    }
    return {};
}

// Step 11: plot styles, plot limits, bonds and view.
void ask_styles(run_context& ctx, cfgshow_state& s) {
    const style_file_read read = gnuatomsread(s.classes);
    static const record_layout nread{"(/'cfgshow> Number of classes read from gnuatoms.txt = ',i5)"};
    ctx.out() << nread(static_cast<int>(s.classes.classes.size()));
    if (!read.whole) report_partial_read(ctx, gnuatoms_name, read, "classes");

    std::array<float, 3> lo{}, hi{};
    assign_classes(ctx, s, lo, hi);

    std::vector<layout_value> v;
    std::vector<std::string> symbols;
    symbols.reserve(s.i.inuse.size());
    for (int c : s.i.inuse) symbols.push_back(pad(s.classes.classes[static_cast<std::size_t>(c - 1)].symbol, 3));
    for (std::size_t k = 0; k < s.i.inuse.size(); ++k) {
        v.emplace_back(static_cast<int>(k) + 1);
        v.emplace_back(symbols[k]);
    }
    static const record_layout plotted{"(/'cfgshow> Following atom classes will be plotted:-',/(1x,i3,1x,a3))"};
    ctx.out() << plotted.write(v);
    std::string why;
    if (read.whole && !gnuatomswrite(s.classes, gnuatoms_name, &why))
        stop_on_write_failure(ctx, gnuatoms_name, why, "classes");

    // Limits rounded outward to whole steps.  The truncation is done in
    // floating point: with no atom shown the limits stay near 1.0E30.
    const float q = s.classes.step;
    const float l = std::min({lo[0], lo[1], lo[2]});
    const float h = std::max({hi[0], hi[1], hi[2]});
    s.r.lo = q * (std::trunc(l / q) - 1.0f);
    s.r.hi = q * (std::trunc(h / q) + 1.0f);
    static const record_layout limits{"(/'cfgshow> Min and max of plot = ',2(1x,e13.6))"};
    ctx.out() << limits(s.r.lo, s.r.hi);

    ask_bonds(ctx, s);

    static const record_layout scale{"(/'cfgshow> Give overall scale factor on atom sizes: ',$)"};
    // The scaled radii go into the ball-and-stick atom file.
    ask_until_fit(ctx, scale(), [&ctx, &s] { return s.i.kind == 2 ? scaled_radius_fault(ctx, s) : ""; },
                  s.r.size_scale);
    if (!s.i.stereo) {
        static const record_layout view{"(/'cfgshow> Give plot rotation about x and y (deg): ',$)"};
        ctx.con.print(view());
        read_answer(ctx, s.r.rotx, s.r.roty);
        s.r.theta[0] = s.r.rotx;
        s.r.phi[0] = s.r.roty;
    }
}

bool has_line_end(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

void run_cfgshow(run_context& ctx) {
    cfgshow_state s;
    const std::string name = configuration_name(ctx);
    const file_name ato = tool_file(ctx, name, ".ato");
    stop_unless_fits(ato, "cfgshow", name);
    const std::string stem = stem_of(ato, ".ato");
    const std::string& fullname = ato.full;
    load_configuration(ctx, fullname);
    ask_chemical_symbols(ctx);

    static const record_layout kind{
        "(/'cfgshow> Decide what kind of output you want:-'//' 1 = GNUplot'/' 2 = PGplot'/' 3 = Jmol'//"
        "'cfgshow> ? ',$)"};
    ctx.con.print(kind());
    read_answer(ctx, s.i.kind);
    // The ball-and-stick parameter file and the .xyz file hold one path a
    // line; a name with a line end would spill into the lines after it.
    if ((s.i.kind == 2 || s.i.kind == 3) && (has_line_end(stem) || has_line_end(ctx.dirs.input))) {
        stop_program("cfgshow> A file or folder name holding a line end cannot be written into the " +
                     std::string(s.i.kind == 2 ? "ballstick parameter file" : ".xyz file"));
    }
    // Every output file is input folder + stem + its extension: each must
    // fit before the configuration is written back.
    check_output_files(ctx, stem, s.i.kind);

    static const record_layout mode{
        "(/'cfgshow> Specify whether to plot all molecules (1)'//,'or several, centred about one particular "
        "molecule (2): ',$)"};
    ctx.con.print(mode());
    read_answer(ctx, s.i.mode);
    s.i.centre = 0;
    s.r.half_size = 0;
    if (s.i.mode >= 2) {
        static const record_layout centre{
            "(/'cfgshow> Specify molecule number at centre and ','maximum distance around it '//' - use zero "
            "radius to show only the central molecule: ',$)"};
        ctx.con.print(centre());
        read_answer(ctx, s.i.centre, s.r.half_size);
    }

    select_molecules(ctx, s);
    choose_components(ctx, s);
    if (s.i.kind != 3) ask_styles(ctx, s);

    // The message names the file and the reason; the file stays as it was.
    if (!moloutc(ctx.cfg, ctx.out(), fullname)) stop_program("");

    switch (s.i.kind) {
    case 1: run_gnucfgshow(ctx, s, stem); break;
    case 2: run_pgcfgshow(ctx, s, stem); break;
    case 3: run_jmol(ctx, s, stem); break;
    default: break;
    }
}

}  // namespace suite
