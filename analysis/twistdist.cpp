/*
 * Runs twistdist: for each distribution reads one atom label, whose type must begin a molecule,
 * two axis atom numbers and two pairs of arm atom numbers, all counted from 1 within a molecule.
 * Every label is checked to match a type and to begin some molecule before the histograms are
 * counted; titles then name the axis atoms of the first molecule of that type. The counts are
 * folded into running averages and the input file is rewritten.
 */
#include "analysis/twistdist.h"

#include "analysis/analysis_run.h"
#include "analysis/find_twistdist.h"
#include "config/geometry.h"
#include "framework/class_tables.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// An atom number within a molecule: 1 up to the largest molecule there can be.
int atom_number(run_context& ctx, std::string_view name, int k) {
    // Value k of name, bounded to 1 .. max_atoms.
    return bounded_integer_value(ctx, name, 1, max_atoms, "twistdist", k);
}

// Exactly two values are read; either one outside 1 .. max_atoms stops the run, quoting the whole
// value text.
void two_atom_numbers(run_context& ctx, std::string_view name, int k, int (&numbers)[2]) {
    const std::vector<int> v = integer_values(ctx, name, 2, k);
    for (int i = 0; i < 2; ++i) {
        if (v[static_cast<std::size_t>(i)] < 1 || v[static_cast<std::size_t>(i)] > max_atoms)
            stop_program("twistdist> " + std::string(name) + " = " + value_text(ctx, name, k) +
                         ": atom numbers must lie within 1 to " + std::to_string(max_atoms) + ": nothing written");
        numbers[i] = v[static_cast<std::size_t>(i)];
    }
}

// The edit descriptor of an atom number in a title: iN with N its digits.
std::string number_field(int n) {
    std::string field(1, 'i');  // (a literal first trips a false -Wrestrict of g++ 12)
    // The width is the digit count of n: 7 gives "i1", 12 gives "i2", so the number prints with no
    // padding.
    field += std::to_string(std::to_string(n).size());
    return field;
}

std::string without_line_end(std::string s) {
    // Only a single trailing newline is dropped, so the text can serve as a layout or as a title
    // line.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// Titles: for each distribution the layout of its title, built from a
// template that fits the widths of the two axis atom numbers, and the title
// written with it; both are printed.
void twistdist_titles(std::ostream& out, const configuration& cfg, const box_atoms& atoms, const twistdist_i& ti,
                      twistdist_c& tc) {
    // A layout that writes a layout: axis numbers 3 and 12 give the title layout
    // (3x,a,2h:[,a,i1,1h-,a,i2,1h]), that is label, ":[", axis1 label and number, "-", axis2 label
    // and number, "]".
    static const record_layout title_template{"('(3x,a,2h:[,a,',a2,',1h-,a,',a2,',1h])')"};
    tc.xtitle = "Phi[deg]";
    tc.titles.clear();
    for (int k = 0; k < ti.ndist; ++k) {
        const twist_definition& d = ti.defs[static_cast<std::size_t>(k)];
        std::string axis1, axis2;
        // A negative result leaves both axis labels blank.
        if (const int m = first_molecule_of_type(atoms, d.moltype); m >= 0) {
            const int first = atoms.first[static_cast<std::size_t>(m)];
            // Axis numbers count from 1 within the molecule, so first + axis1 - 1 is that atom's
            // index in the box.
            axis1 = cfg.mc.typelabel[atoms.type[static_cast<std::size_t>(first + d.axis1 - 1)]];
            axis2 = cfg.mc.typelabel[atoms.type[static_cast<std::size_t>(first + d.axis2 - 1)]];
        }
        tc.axis1.push_back(pad(axis1, label_width));
        tc.axis2.push_back(pad(axis2, label_width));
        const std::string layout =
            without_line_end(title_template(number_field(d.axis1), number_field(d.axis2)));
        out << free_line(layout) << '\n';
        // Built anew for each distribution, as the number widths differ.
        const record_layout title_layout{layout};
        tc.titles.push_back(without_line_end(title_layout(up_to_blank(tc.label[static_cast<std::size_t>(k)]),
                                                          up_to_blank(tc.axis1.back()), d.axis1,
                                                          up_to_blank(tc.axis2.back()), d.axis2)));
        out << free_line(tc.titles.back()) << '\n';
    }
}

// A distribution whose label begins no molecule measures nothing: the run
// ends before anything is written, naming the labels that begin molecules.
void check_molecules_begin(run_context& ctx, const configuration& cfg, const box_atoms& atoms,
                           const twistdist_i& ti, const twistdist_c& tc) {
    // Sized ntypes + 1 so it is indexed by type number from 1; index 0 stays false.
    std::vector<bool> begins(static_cast<std::size_t>(atoms.ntypes) + 1, false);
    for (int m = 0; m < atoms.nmol(); ++m) {
        const auto mm = static_cast<std::size_t>(m);
        // A molecule with no atoms has no first atom to look at.
        if (atoms.count[mm] < 1) continue;
        begins[static_cast<std::size_t>(atoms.type[static_cast<std::size_t>(atoms.first[mm])])] = true;
    }
    // The first distribution whose type begins no molecule is reported, with every label that does
    // begin one, before stop_program is called.
    for (int k = 0; k < ti.ndist; ++k) {
        if (begins[static_cast<std::size_t>(ti.defs[static_cast<std::size_t>(k)].moltype)]) continue;
        std::string firsts;
        for (int t = 1; t <= atoms.ntypes; ++t) {
            if (!begins[static_cast<std::size_t>(t)]) continue;
            firsts += ' ';
            firsts += up_to_blank(cfg.mc.typelabel[t]);
        }
        static const record_layout begins_none{
            "(/'twistdist> atom ',a,' begins no molecule of the ','.ato file for distribution ',i3/"
            "'twistdist> molecules begin with',a)"};
        ctx.out() << begins_none(up_to_blank(tc.label[static_cast<std::size_t>(k)]), k + 1, firsts);
        stop_program("", error_status);
    }
}

}  // namespace

void run_twistdist(run_context& ctx) {
    setup_symbols_twistdist(ctx);
    open_and_read_input(ctx, 'c');

    configuration& cfg = ctx.cfg;
    twistdist_i ti;
    twistdist_r tr;
    twistdist_c tc;
    const distribution_settings settings =
        read_distribution_settings(ctx, twistdist_max_bins, twistdist_max_definitions, "twistdist");
    ti.nsize = settings.nsize;
    ti.nsumt = settings.nsumt;
    ti.ndist = settings.ndist;
    for (int k = 1; k <= ti.ndist; ++k) {
        const std::string& label = value_text(ctx, "atom1", k);
        twist_definition d;
        d.moltype = type_with_label(cfg, label);
        // A type of 0 marks a label that matches no type in the configuration.
        if (d.moltype == 0) {
            static const record_layout unmatched{"(/'twistdist> atom not matched to ','.ato file for distribution ',i3)"};
            ctx.out() << unmatched(k);
            stop_program("", error_status);
        }
        tc.label.push_back(pad(label, label_width));
        d.axis1 = atom_number(ctx, "ltyp1", k);
        d.axis2 = atom_number(ctx, "ltyp2", k);
        // Each arm is a pair of atom numbers, each within 1 .. max_atoms.
        two_atom_numbers(ctx, "ltyp3", k, d.arm1);
        two_atom_numbers(ctx, "ltyp4", k, d.arm2);
        ti.defs.push_back(d);
    }

    twistdist_grid(ti, tr);
    normalise_coordinates(cfg);
    const box_atoms atoms = atoms_in_box_units(cfg, "twistdist");
    // Run before counting and titles, which both work from the first molecule of each
    // distribution's type.
    check_molecules_begin(ctx, cfg, atoms, ti, tc);
    find_twistdist(ctx.out(), ti, tr, atoms);
    twistdist_titles(ctx.out(), cfg, atoms, ti, tc);

    fold_into_averages(ctx, 'c', ti.nsize, ti.ndist, ti.nsumt, tr.phi, tr.hist, tr.avg, tr.err, tc.xtitle,
                       tc.titles, twistdist_max_bins);
    rewrite_input_file(ctx);
    ctx.out() << free_line("Twistdist completed successfully") << '\n';
}

}  // namespace suite
