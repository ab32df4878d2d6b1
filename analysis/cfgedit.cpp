// cfgedit: the program, its parameter table and the bridge between the
// parameter values and the loaded configuration.
#include "analysis/cfgedit.h"

#include <algorithm>
#include <cmath>

#include "analysis/cfgedit_edits.h"
#include "config/ato_file.h"
#include "config/atom_types.h"
#include "framework/commands.h"
#include "framework/editor.h"
#include "framework/free_format.h"
#include "framework/input_files.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// The parameters of the table, by number.
enum parameter : int {
    // Numbered from 1 in the order of the table in setup_symbols_cfgedit: p_bond to p_natomtypes
    // are the twelve header parameters, and p_atlabel to p_iexchange are the seven columns with
    // one row per atom type.
    p_bond = 1,
    p_label,
    p_density,
    p_temp,
    p_stepmi,
    p_stepri,
    p_stepr,
    p_stepm,
    p_vtemp,
    p_addbond,
    p_removebond,
    p_natomtypes,
    p_atlabel,
    p_epsilon,
    p_sigma,
    p_atmass,
    p_charge,
    p_atsymbol,
    p_iexchange,
    p_last = p_iexchange,
};

// The dialogue behind a trigger parameter, or nothing.
void (*dialogue(int k))(run_context&) {
    // Only the four triggers return a function. member_text and change_symbol_cfgedit test this
    // before anything else, so a trigger's text is never read as a number.
    switch (k) {
    case p_bond: return change_bond;
    case p_label: return change_label;
    case p_addbond: return add_bond;
    case p_removebond: return remove_bond;
    default: return nullptr;
    }
}

// The configuration's real behind a header parameter (the density is
// changed apart, since it moves the box).
float* header_real(configuration& cfg, int k) {
    // The pointer lets change_symbol_cfgedit store a read value straight into the configuration
    // and lets member_text show it. The density is here only for showing, because a change to it
    // goes to change_density before this pointer is used.
    switch (k) {
    case p_density: return &cfg.dist.density;
    case p_temp: return &cfg.mr.temperature;
    case p_stepmi: return &cfg.mr.atom_step;
    case p_stepri: return &cfg.mr.group_step;
    case p_stepr: return &cfg.mr.default_rotation_step;
    case p_stepm: return &cfg.mr.default_translation_step;
    case p_vtemp: return &cfg.mr.vibtemp;
    default: return nullptr;
    }
}

// The potential value of atom type `type` behind a table column.
float* type_real(configuration& cfg, int k, int type) {
    // type is used as an index as it stands; callers pass rows within 1..ntypes.
    const auto t = static_cast<std::size_t>(type);
    switch (k) {
    case p_epsilon: return &cfg.mr.type_epsilon[t];
    case p_sigma: return &cfg.mr.type_sigma[t];
    case p_atmass: return &cfg.mr.type_mass[t];
    case p_charge: return &cfg.mr.type_charge[t];
    default: return nullptr;
    }
}

std::string text_of_label(const std::string& label) { return free_line(std::string(trim_right(label))); }

// The value text of parameter k from the configuration (row = atom type).
std::string member_text(configuration& cfg, int k, int type) {
    // The order matters: triggers always show "n", header reals are tried before the type columns,
    // and a number with no member gives an empty text.
    if (dialogue(k)) return "n";
    if (float* v = header_real(cfg, k)) return free_line(*v);
    if (k == p_natomtypes) return free_line(cfg.mi.ntypes);
    if (k == p_atlabel) return text_of_label(cfg.mc.typelabel[type]);
    if (float* v = type_real(cfg, k, type)) return free_line(*v);
    if (k == p_atsymbol) return text_of_label(cfg.mc.element[type]);
    if (k == p_iexchange) return free_line(cfg.mi.isotope[type]);
    return {};
}

// A value that cannot be used: the previous value comes back and the editor
// has nothing to undo.
void refuse(run_context& ctx, int k, int row) {
    auto& t = ctx.symbols;
    t.value(k, row) = t.c.oldvalue;
    t.c.oldvalue.clear();
}

// The box for a new atomic number density x > 0: the edge that holds the
// sites at that density.  Molecule centres keep their place in box units.
void change_density(run_context& ctx, float x) {
    configuration& cfg = ctx.cfg;
    const float old_box = cfg.cr.box;
    // The edge is the cube root of sites over density: 1000 sites at 0.1 give (1000/0.1)^(1/3),
    // about 21.54.
    const float box = std::pow(static_cast<float>(cfg.mi.nsites) / x, 0.33333334f);
    // The negated tests also catch NaN, and an old edge of 0 would make the scale below infinite;
    // in these cases the configuration is left as it was.
    if (!(box > 0.0f) || !std::isfinite(box) || !(old_box > 0.0f)) {
        cfgedit_message(ctx, "A density of " + free_real_text(x) + " gives no usable box - nothing changed");
        return;
    }
    // One factor s scales the centres, the lattice components and rmax alike, so doubling the edge
    // doubles each of them.
    const float s = box / old_box;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        cfg.cr.cx[m] *= s;
        cfg.cr.cy[m] *= s;
        cfg.cr.cz[m] *= s;
    }
    auto& lat = cfg.lat;
    lat.a = lat.b = lat.c = box;
    for (float* v : {&lat.ax, &lat.bx, &lat.by, &lat.cx, &lat.cy, &lat.cz}) *v *= s;
    // The cell vectors are rebuilt from the scaled components, and the volume is the product of
    // the diagonal components ax, by and cz.
    lat.avec = {lat.ax, 0.0f, 0.0f};
    lat.bvec = {lat.bx, lat.by, 0.0f};
    lat.cvec = {lat.cx, lat.cy, lat.cz};
    cfg.cr.box = box;
    cfg.cr.volume = lat.by * lat.ax * lat.cz;
    // The intramolecular length follows the new edge through sizefactor, and the density is stored
    // last, once everything has been scaled.
    cfg.mr.intra_length = cfg.mr.sizefactor * box;
    cfg.dist.box = box;
    cfg.dist.rmax *= s;
    cfg.dist.density = x;
}

}  // namespace

void setup_symbols_cfgedit(run_context& ctx) {
    define_parameters(ctx.symbols, ctx.con,
                      {
                          {"bond", 'c', "Intra-molecular bond lengths. Type y to change.", 0, "n"},
                          {"label", 'c', "Atom labels. Type y to change.", 0, "n"},
                          {"density", 'r', "Density of this .ato file.", 0, "0.1"},
                          {"temp", 'r', "Temperature of this .ato file.", 0, "300"},
                          {"stepmi", 'r', "Intramolecular translation step.", 0, "0.1"},
                          {"stepri", 'r', "Intramolecular rotation step.", 0, "1.0"},
                          {"stepr", 'r', "Intermolecular rotation step.", 0, "1.0"},
                          {"stepm", 'r', "Intermolecular translation step.", 0, "0.2"},
                          {"vtemp", 'r', "Vibrational temperature [65].", 0, "65"},
                          {"addbond", 'c', "Create a new intra-molecular bond. Type y.", 0, "n"},
                          {"removebond", 'c', "Remove an intra-molecular bond. Type y.", 0, "n"},
                          {"natomtypes", 'i', "Number of atom types in this file - set by .ato file", 1, "1"},
                          {"atlabel", 'c', "Atom label in .ato file", 0, " "},
                          {"epsilon", 'r', "Lennard-Jones epsilon [kJ/mol].", 0, "0.65"},
                          {"sigma", 'r', "Lennard-Jones sigma [A].", 0, "3.0"},
                          {"atmass", 'r', "Atomic mass [amu].", 0, "12"},
                          {"charge", 'r', "Coulomb charge [e].", 0, "0.0"},
                          {"atsymbol", 'c', "Chemical symbol for this component.", 0, "XXX"},
                          {"iexchange", 'i', "= 1 if atom exchanges with other atoms, else 0.", 0, "-1"},
                      },
                      p_natomtypes, p_last);
    set_class_texts(ctx.symbols, "cfgedit>", "atom", "jumps to the specified atom type number", ".ato");
    // The framework calls back into cfgedit through these two hooks when a value changes and when
    // the file is saved.
    ctx.hooks.change_symbol_cfgedit = change_symbol_cfgedit;
    ctx.hooks.save_files_cfgedit = save_files_cfgedit;
}

void write_symbols_cfgedit(run_context& ctx, int first, int last) {
    auto& t = ctx.symbols;
    configuration& cfg = ctx.cfg;
    // The range is clamped to 1..p_last. The header loop stops at nhead and the row loop starts
    // after it, so a range inside the header touches no rows.
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(p_last));
    for (int k = first; k <= std::min(last, t.i.nhead); ++k) {
        t.value(k) = member_text(cfg, k, 0);
        // The type count sets the number of rows before the row loop below runs, so the rows
        // follow the configuration's current types.
        if (k == p_natomtypes) t.i.nrows = cfg.mi.ntypes;
    }
    for (int row = 1; row <= t.i.nrows; ++row) {
        for (int k = std::max(first, t.i.nhead + 1); k <= last; ++k) t.value(k, row) = member_text(cfg, k, row);
    }
}

void change_symbol_cfgedit(run_context& ctx, int k, int row) {
    auto& t = ctx.symbols;
    configuration& cfg = ctx.cfg;
    if (k < 1 || k > p_last) return;
    const std::string value = t.value(k, row);

    if (const auto run = dialogue(k)) {
        // A trigger runs its dialogue only on the answer y and then shows its previous text again,
        // so it never stays at y.
        if (trim_blanks(value) == "y") run(ctx);
        t.value(k, row) = t.c.oldvalue;
        return;
    }
    // The type count changes only through the labels, so a value typed here does not reach the
    // configuration.
    if (k == p_natomtypes) return;

    const int type = row;
    // Every column names an atom type by its row, so a row outside 1..ntypes is refused before it
    // is used as an index.
    if (k > t.i.nhead && (type < 1 || type > cfg.mi.ntypes)) return refuse(ctx, k, row);

    if (k == p_atlabel) {
        const std::string label = label_word(value);
        if (label.empty()) {
            cfgedit_message(ctx, "An atom label needs at least one character - nothing changed");
            return refuse(ctx, k, row);
        }
        std::vector<int> atoms;
        // All atoms of the type are relabelled together. Every value is rewritten afterwards,
        // because types may have been added, renumbered or merged.
        for (int i = 1; i <= cfg.mi.natoms; ++i) {
            if (cfg.mi.atom_type[i] == type) atoms.push_back(i);
        }
        const int ntypes = cfg.mi.ntypes;
        if (!relabel_atoms(ctx, type, atoms, label)) return refuse(ctx, k, row);
        write_symbols_cfgedit(ctx, 1, p_last);
        // A merge of two types cannot be undone by relabelling again.
        if (cfg.mi.ntypes != ntypes) t.c.oldvalue.clear();
        return;
    }
    if (k == p_atsymbol) {
        const std::string symbol = label_word(value);
        int found = 0;
        // found stays 0 when scatt_len does not know the symbol; the refusal names both the symbol
        // and the type's label.
        scatt_len(symbol, 0, found);
        if (found == 0) {
            static const record_layout unknown{
                "(/'cfgedit> Did not recognise chemical symbol ',a3,' for atom type ',a3)"};
            ctx.out() << unknown(pad(symbol, label_width), pad(cfg.mc.typelabel[type], label_width));
            return refuse(ctx, k, row);
        }
        cfg.mc.element[type] = pad(symbol, label_width);
        return;
    }
    if (k == p_iexchange) {
        int iso = 0;
        if (!read_free(value, iso)) return refuse(ctx, k, row);
        cfg.mi.isotope[type] = iso;
        return;
    }

    float x = 0;
    if (!read_free(value, x)) return refuse(ctx, k, row);
    if (k == p_density) {
        if (!(x > 0.0f)) {
            cfgedit_message(ctx, "The density must be above 0 - nothing changed");
            return refuse(ctx, k, row);
        }
        change_density(ctx, x);
        // The text is rebuilt from the configuration, so after a box that change_density refuses,
        // the old density shows again.
        t.value(k, row) = member_text(cfg, k, row);
        return;
    }
    if (float* v = k <= t.i.nhead ? header_real(cfg, k) : type_real(cfg, k, type)) *v = x;
    // rt is the gas constant in kJ/mol/K times the temperature: 300 K gives 2.4942.
    if (k == p_temp) cfg.mr.rt = 0.008314f * x;
}

bool save_files_cfgedit(run_context& ctx) { return moloutc(ctx.cfg, ctx.out(), ctx.symbols.c.fullinputfile); }

void run_cfgedit(run_context& ctx) {
    // The framework reads and saves the file by the class word: under any
    // other word the save would write a parameter script over the .ato file.
    if (!is_class(ctx, "cfgedit")) {
        const std::string word(trim_right(ctx.symbols.c.classword));
        stop_program("cfgedit> Start cfgedit with the class word cfgedit (cfgedit <folder> cfgedit <file>), not \"" +
                     word + "\" - nothing was read or written");
    }
    // The table and hooks are set up first, so the editor that process_symbols starts has them.
    setup_symbols_cfgedit(ctx);
    {
        text_file_reader unit;
        const int status = setup_input_file(ctx, unit);
        // The reader only finds and checks the file; the configuration is loaded by name below.
        unit.close();
        // The messages have been printed; there is nothing to edit.
        if (status != 0) stop_program("");
    }
    const std::string& fullname = ctx.symbols.c.fullinputfile;
    ctx.out() << free_line(fullname) << '\n';
    load_configuration(ctx, fullname);

    configuration& cfg = ctx.cfg;
    static const record_layout count{"(/'cfgedit> There are ',i2,' types of atom in this file'/)"};
    static const record_layout label{"(1x,'Atom type ',i2,' has label ',a3)"};
    ctx.out() << count(cfg.mi.ntypes);
    for (int type = 1; type <= cfg.mi.ntypes; ++type) ctx.out() << label(type, pad(cfg.mc.typelabel[type], label_width));

    // The values are filled from the loaded configuration before process_symbols starts the editor
    // over them.
    write_symbols_cfgedit(ctx, 1, p_last);
    process_symbols(ctx);
}

}  // namespace suite
