/*
 * Reads two molecule definitions, a centre molecule and a second molecule, then runs the
 * orientational coefficient program with a worker that assembles those molecules from atoms in
 * each configuration. Each definition lists atom types by label (slot 1 is the origin), the pair
 * distances between slots, an acceptance fraction, and two axes given as slot numbers. For each
 * configuration, the worker converts the distances to coordinate units, lets assemble_molecules
 * find every molecule, builds each molecule's orientation from its slot offsets, and passes the
 * oriented molecules to finish_coefficient_worker. When the second molecule's types equal the
 * centre's, its shape is copied rather than read, only one definition is searched, and
 * yi.identical tells the coefficient code so.
 */
#include "analysis/lobemap.h"

#include <ostream>

#include "analysis/lobemap_assembly.h"
#include "analysis/orientational_run.h"
#include "framework/class_tables.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// A molecule definition of lobemap: slot types (slot 1 the origin), pair
// distances in angstrom, the acceptance half-width and two axis definitions
// whose numbers are slots.
struct lobemap_definition {
    std::vector<int> types;
    std::vector<float> pairdist;
    float frac = 0;
    axis_definition axis1, axis2;
};

// Prints the label that was not found together with the type file name taken from the symbols.
void unknown_type(run_context& ctx, const std::string& word) {
    static const record_layout unknown{"(/'lobemap> Atom type ',a,' does not exist in .ato file ',a)"};
    ctx.out() << unknown(word, trim_right(ctx.symbols.c.atoname));
}

// The centre's types: unknown words are skipped, words after the 20th type
// ignored; no type at all ends the run.
std::vector<int> centre_types(run_context& ctx) {
    std::vector<int> types;
    for (const std::string& word : value_words(ctx, "atom-c", 5)) {
        // Types beyond ylmfit_max_values are dropped without a message; type_with_label returns 0
        // for a label with no type.
        if (types.size() == static_cast<std::size_t>(ylmfit_max_values)) break;
        const int t = type_with_label(ctx.cfg, word);
        if (t == 0) {
            unknown_type(ctx, word);
            continue;
        }
        types.push_back(t);
    }
    if (types.empty()) {
        static const record_layout none{
            "(/'lobemap> None of the specified atom types were recognised. '/' - returning to main program')"};
        ctx.out() << none();
        // Ends the whole run with error_status.
        stop_program("", error_status);
    }
    return types;
}

// The second molecule's types: an unknown word, or a word beyond the 20th
// type, ends the run.
std::vector<int> second_types(run_context& ctx) {
    std::vector<int> types;
    for (const std::string& word : value_words(ctx, "atom-s", 5)) {
        const int t = type_with_label(ctx.cfg, word);
        // An unknown label and a type beyond ylmfit_max_values both print the type message and end
        // the run.
        if (t == 0 || types.size() == static_cast<std::size_t>(ylmfit_max_values)) {
            unknown_type(ctx, word);
            stop_program("", error_status);
        }
        types.push_back(t);
    }
    return types;
}

// Pair distances, half-width and axes of a definition whose types are known.
void read_shape(run_context& ctx, lobemap_definition& def, bool centre) {
    const char* pairs = centre ? "pairdist-c" : "pairdist-s";
    const int nt = static_cast<int>(def.types.size());
    // nt types need nt(nt-1)/2 distances; nt 4 needs six. The first nt-1 run from the origin to
    // slots 2..nt, and the rest are the pairs (2,3), (2,4), (3,4), split this way by
    // definition_search in the assembly. Words beyond need are ignored.
    const int need = nt * (nt - 1) / 2;
    const std::vector<std::string> words = value_words(ctx, pairs, 5);
    if (static_cast<int>(words.size()) < need) {
        static const record_layout centre_short{
            "(/'lobemap> Not enough pair distances defined ','for central molecule. Need: ',i5)"};
        static const record_layout second_short{
            "(/'lobemap> Not enough pair distances defined ','for second molecule. Need: ',i5)"};
        ctx.out() << (centre ? centre_short : second_short)(need);
        stop_program("", error_status);
    }
    for (int k = 0; k < need; ++k) {
        float d = 0;
        if (!read_free(words[at(k)], d))
            stop_program("lobemap> The pair distance \"" + words[at(k)] + "\" of " + pairs +
                         " is not a number: nothing written");
        def.pairdist.push_back(d);
    }
    // With fraction frac, a distance d accepts separations from d(1-frac) to d(1+frac).
    def.frac = real_value(ctx, centre ? "fracdist-c" : "fracdist-s");
    const char* names[2] = {centre ? "axisc1" : "axiss1", centre ? "axisc2" : "axiss2"};
    def.axis1 = read_axis(ctx, names[0], "lobemap");
    def.axis2 = read_axis(ctx, names[1], "lobemap");
    // Every axis slot must name a slot of this molecule, because slot_direction reads
    // offsets[slot-1].
    for (const axis_definition* axis : {&def.axis1, &def.axis2}) {
        for (const int s : axis->numbers) {
            if (s < 1 || s > nt)
                stop_program("lobemap> Slot " + std::to_string(s) + " of " + names[axis == &def.axis1 ? 0 : 1] +
                             " is not one of the " + std::to_string(nt) +
                             " atom types of the molecule: nothing written");
        }
    }
}

// The mean offset of the listed slots, or `none` without any.
dvec3 slot_direction(const assembled_molecule& m, const axis_definition& axis, dvec3 none) {
    // Slot 1 is the origin, and its offset is always 0. Example: slots 2 and 3 at (1,0,0) and
    // (0,1,0) give (0.5, 0.5, 0).
    if (axis.numbers.empty()) return none;
    float s[3] = {0, 0, 0};
    for (const int slot : axis.numbers) {
        for (int c = 0; c < 3; ++c) s[c] += m.offsets[at(slot - 1)][at(c)];
    }
    const float k = static_cast<float>(axis.numbers.size());
    return {s[0] / k, s[1] / k, s[2] / k};
}

}  // namespace

void run_lobemap(run_context& ctx) {
    coefficient_start start = start_coefficient_program(ctx, setup_symbols_lobemap, "lobemap");
    const lgamma_table& table = *start.table;
    ylmfit_i& yi = start.settings;
    lobemap_definition defs[2];
    // The centre's types and shape are read before the second molecule's types, which decide
    // whether a second shape is read at all.
    defs[0].types = centre_types(ctx);
    static const record_layout centre_count{"(/'lobemap> No. of atoms used to define centre molecule = ',i2)"};
    ctx.out() << centre_count(static_cast<int>(defs[0].types.size()));
    read_shape(ctx, defs[0], true);
    defs[1].types = second_types(ctx);
    static const record_layout second_count{"(/'lobemap> No. of atoms used to define second molecule = ',i2)"};
    ctx.out() << second_count(static_cast<int>(defs[1].types.size()));
    // Identical type lists make the second definition a copy of the centre, so its distances,
    // fraction and axes are never read.
    yi.identical = defs[0].types == defs[1].types;
    if (yi.identical)
        defs[1] = defs[0];
    else
        read_shape(ctx, defs[1], false);

    run_coefficients(ctx, yi, "lobemap", [&](const box_atoms& atoms, const lmn& list, ylmfit_r& yr) {
        std::ostream& out = ctx.out();
        const cg_cache cg = start_coefficient_worker(out, table, list, "LOBEMAP", "lobemap");
        // With identical molecules only one definition is searched, so every found molecule has
        // kind 1 and uses defs[0].
        const int ndefs = yi.identical ? 1 : 2;
        std::vector<assembly_definition> search(at(ndefs));
        for (int d = 0; d < ndefs; ++d) {
            search[at(d)].types = defs[d].types;
            // Pair distances in angstrom are divided by atoms.box to match the coordinates that
            // the search measures.
            for (const float pd : defs[d].pairdist) search[at(d)].pairdist.push_back(pd / atoms.box);
            search[at(d)].frac = defs[d].frac;
        }
        // Molecules come in origin-atom order, each tagged with the 1-based kind of its
        // definition.
        const std::vector<assembled_molecule> found = assemble_molecules(atoms, search, assembly_search::cells);

        worker_molecules wm;
        static const record_layout molecule_line{"(1x,3(i5,1x),4(1x,e12.5))"};
        for (const assembled_molecule& m : found) {
            const lobemap_definition& def = defs[m.kind - 1];
            // An axis without slots falls back to (0,0,1) for the first axis and to the zero
            // vector for the second.
            const dvec3 a1 = slot_direction(m, def.axis1, {0.0, 0.0, 1.0});
            const dvec3 a2 = slot_direction(m, def.axis2, {0.0, 0.0, 0.0});
            oriented_molecule om;
            // A molecule whose axes give no frame is counted in left_out and contributes no
            // coefficients.
            if (molecule_frame(a1, a2, def.axis1.word, def.axis2.word, om.angles) == frame_kind::undefined) {
                ++wm.left_out;
                continue;
            }
            // Each molecule sits at the coordinates of its origin atom.
            const std::size_t origin = at(m.atoms[0]);
            om.kind = m.kind;
            om.x = atoms.x[origin];
            om.y = atoms.y[origin];
            om.z = atoms.z[origin];
            wm.molecules.push_back(om);
            // One line per kept molecule: its running number, its kind, its 1-based origin atom,
            // and the angles phi, costh and chi.
            out << molecule_line(static_cast<int>(wm.molecules.size()), m.kind, m.atoms[0] + 1, om.angles.phi,
                                 om.angles.costh, om.angles.chi);
        }
        finish_coefficient_worker(out, "lobemap", table, list, cg, wm, yi.identical, yr);
    });
}

}  // namespace suite
