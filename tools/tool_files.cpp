/*
 * Dialogue and bookkeeping helpers shared by the configuration tools: choosing an .ato file,
 * reporting the atom types a load added, asking for an output file name, and keeping type tables
 * aside. save_types and restore_types copy the same set of fields in opposite directions, so a
 * restore after a save puts back the configuration's atom-type and molecule-type tables as they
 * were. refill_type_values then lets types created again match saved ones by label.
 */
#include "tools/tool_files.h"

#include <algorithm>

#include "config/molbuild.h"
#include "framework/file_picker.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

std::string pick_ato_name(run_context& ctx, std::string_view program) {
    const std::string p(program);
    for (;;) {
        // Any answer other than 'y' from the search ends the run, so the loop only repeats after a
        // search that found files.
        if (search_for_files(ctx, ".ato") != 'y') {
            const record_layout none{"(/'" + p +
                                     "> No .ato files found in the current directory - try another directory.'/)"};
            ctx.out() << none();
            stop_program("");
        }
        // The picked text sits in the context's line; it is split into words here so that word 1
        // can serve as the name.
        ctx.set_line(ctx.line(), 5);
        if (ctx.words().nwords > 0) {
            std::string name(ctx.word(1));
            // The line is cleared so that later readers of the context do not see the picked text
            // again.
            ctx.set_line(std::string(), 5);
            return name;
        }
        const record_layout again{"(/'" + p + "> No .ato file specified - try again!'/)"};
        ctx.out() << again();
    }
}

void print_new_types(run_context& ctx, int before, const std::string& fullname) {
    static const record_layout added{"(/1x,i3,' new atom types in file ',a/)"};
    static const record_layout type_line{"(1x,'Atom type ',i2,' has label ',a3)"};
    const configuration& cfg = ctx.cfg;
    ctx.out() << added(cfg.mi.ntypes - before, fullname);
    // With no atoms there is no first or last atom to read types from, so only the count is
    // printed.
    if (cfg.mi.natoms < 1) return;
    // This assumes the types of the first and last atoms bound the new types. For example, a first
    // atom of type 3 and a last of type 5 prints types 3, 4 and 5. A last type below the first
    // prints nothing.
    for (int t = cfg.mi.atom_type[1]; t <= cfg.mi.atom_type[cfg.mi.natoms]; ++t)
        ctx.out() << type_line(t, pad(cfg.mc.typelabel[t], label_width));
}

std::string ask_output_file(run_context& ctx, std::string_view program, std::string given) {
    const std::string p(program);
    const record_layout question{"(/'" + p + "> Type name of file to put mixture in: ',$)"};
    const record_layout none{"(/'" + p + "> No .ato file specified - try again!'/)"};
    const record_layout elsewhere{"(/'" + p + "> ',a,' would name a file outside the input folder',"
                                  "' - give a plain name'/)"};
    const record_layout unfit{"(/a,' - give a shorter name'/)"};
    const record_layout folder{"(/a,' - give the name of a file'/)"};
    for (;;) {
        if (given.empty()) {
            ctx.con.print(question());
            const std::string answer = ctx.con.answer();
            word_table w;
            parse(answer, w, 5, line_capacity);
            if (w.nwords == 0) {
                ctx.out() << none();
                continue;
            }
            given = std::string(w.word(answer, 1));
        }
        const tool_file_name named = tool_file_in_folder(ctx, given, ".ato");
        const file_name& f = named.file;
        if (named.elsewhere) {
            ctx.out() << elsewhere(given);
        } else if (!f.fits()) {
            // A name that is a folder and a name that is too long share the fault text but get
            // different hints.
            ctx.out() << (f.names_folder() ? folder : unfit)(unfit_name_message(p, given, f.fault));
        } else {
            return f.full;
        }
        // Clearing `given` makes the next pass ask the console, so a bad command word is not tried
        // again without end.
        given.clear();
    }
}

type_tables save_types(const configuration& cfg) {
    type_tables t;
    t.ntypes = cfg.mi.ntypes;
    t.label = cfg.mc.typelabel;
    t.element = cfg.mc.element;
    t.isotope = cfg.mi.isotope;
    t.chargeonly = cfg.mi.type_chargeonly;
    t.mass = cfg.mr.type_mass;
    t.charge = cfg.mr.type_charge;
    t.qradius = cfg.mr.type_qradius;
    t.sigma = cfg.mr.type_sigma;
    t.epsilon = cfg.mr.type_epsilon;
    t.fraction = cfg.mr.atomic_fraction;
    t.nmoltypes = cfg.ci.nmoltypes;
    t.moltype_label = cfg.cc.moltype_label;
    t.moltype_name = cfg.cc.moltype_name;
    t.rotstep = cfg.cr.moltype_rotstep;
    t.transstep = cfg.cr.moltype_transstep;
    return t;
}

void restore_types(configuration& cfg, const type_tables& t) {
    cfg.mi.ntypes = t.ntypes;
    cfg.mc.typelabel = t.label;
    cfg.mc.element = t.element;
    cfg.mi.isotope = t.isotope;
    cfg.mi.type_chargeonly = t.chargeonly;
    cfg.mr.type_mass = t.mass;
    cfg.mr.type_charge = t.charge;
    cfg.mr.type_qradius = t.qradius;
    cfg.mr.type_sigma = t.sigma;
    cfg.mr.type_epsilon = t.epsilon;
    cfg.mr.atomic_fraction = t.fraction;
    cfg.ci.nmoltypes = t.nmoltypes;
    cfg.cc.moltype_label = t.moltype_label;
    cfg.cc.moltype_name = t.moltype_name;
    cfg.cr.moltype_rotstep = t.rotstep;
    cfg.cr.moltype_transstep = t.transstep;
}

void refill_type_values(configuration& cfg, const type_tables& t, int first) {
    // Type arrays are used from index 1, so a `first` of 0 or below starts at type 1.
    for (int k = std::max(first, 1); k <= cfg.mi.ntypes; ++k) {
        const std::string label = pad(cfg.mc.typelabel[k], label_width);
        for (int s = 1; s <= t.ntypes; ++s) {
            // Both labels are padded to label_width, so labels that differ only in trailing
            // padding still match.
            if (pad(t.label[s], label_width) != label) continue;
            cfg.mc.element[k] = t.element[s];
            cfg.mi.isotope[k] = t.isotope[s];
            cfg.mr.type_mass[k] = t.mass[s];
            cfg.mr.type_charge[k] = t.charge[s];
            cfg.mr.type_qradius[k] = t.qradius[s];
            cfg.mr.type_sigma[k] = t.sigma[s];
            cfg.mr.type_epsilon[k] = t.epsilon[s];
            // The first saved type with the label wins. Atomic fraction and the charge-only flag
            // are left as they are.
            break;
        }
    }
}

}  // namespace suite
