/*
 * Reads the ylmfit molecule definitions, checks them, and gives each coefficient worker the
 * configuration's molecules with their kind, origin and orientation. run_ylmfit first takes the
 * factorial table and settings, then reads the atom-c list and centre axes, then the atom-s list.
 * The second axes are read only when the two lists differ; otherwise the centre axes are copied.
 * Each worker builds its coefficient cache, then its molecules, and then passes both to
 * finish_coefficient_worker with its result record.
 */
#include "analysis/ylmfit.h"

#include <algorithm>
#include <ostream>

#include "framework/class_tables.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// The atom types of atom-c or atom-s: every word must be a label of the
// configuration; words after the 20th type are ignored.
std::vector<int> ylmfit_types(run_context& ctx, std::string_view name) {
    std::vector<int> types;
    for (const std::string& word : value_words(ctx, name, 5)) {
        const int t = type_with_label(ctx.cfg, word);
        // type_with_label gives 0 for a label the configuration lacks, and the run then stops with
        // the error status.
        if (t == 0) {
            static const record_layout unknown{"(/'ylmfit> Atom type ',a,' does not exist in .ato file ',a)"};
            ctx.out() << unknown(word, trim_right(ctx.symbols.c.atoname));
            stop_program("", error_status);
        }
        // Words past the limit are still checked above, so an unknown label among them still stops
        // the run.
        if (types.size() < static_cast<std::size_t>(ylmfit_max_values)) types.push_back(t);
    }
    return types;
}

void check_positive(const axis_definition& axis, std::string_view name) {
    for (const int n : axis.numbers) {
        // A number below 1 would index before the molecule's first atom (first + n - 1), so it
        // stops the program before any worker starts.
        if (n < 1)
            stop_program("ylmfit> Atom number " + std::to_string(n) + " of " + std::string(name) +
                         " does not name an atom of a molecule (they count from 1): nothing written");
    }
}

struct vec3f {
    float x = 0, y = 0, z = 0;
};

}  // namespace

worker_molecules ylmfit_molecules(const box_atoms& atoms, const ylmfit_definition& centre,
                                  const ylmfit_definition& second, bool identical) {
    worker_molecules wm;
    const int nmol = atoms.nmol();
    wm.molecules.assign(at(nmol), {});
    // Counts entries, not just presence: with types {3, 3, 5} an atom of type 3 weighs 2.
    auto listed = [](const std::vector<int>& types, int t) {
        return static_cast<int>(std::count(types.begin(), types.end(), t));
    };
    for (int i = 0; i < nmol; ++i) {
        const int first = atoms.first[at(i)], count = atoms.count[at(i)];
        int kind = 0;
        // Stops at the first atom of a centre type; an earlier second-list atom does not hold, so
        // atom types (second, centre) give kind 1.
        for (int a = first; a < first + count && kind != 1; ++a) {
            if (listed(centre.types, atoms.type[at(a)]) > 0) kind = 1;
            else if (!identical && listed(second.types, atoms.type[at(a)]) > 0) kind = 2;
        }
        if (kind == 0) continue;
        const ylmfit_definition& def = kind == 1 ? centre : second;
        // The origin: the mean offset of the atoms of listed types.
        vec3f c;
        int weight = 0;
        for (int a = first; a < first + count; ++a) {
            const int w = listed(def.types, atoms.type[at(a)]);
            // E.g. with list {3, 3} and two type-3 atoms at offsets (1,0,0) and (0,1,0), each is
            // added twice, the weight is 4 and the origin is (0.5, 0.5, 0).
            for (int k = 0; k < w; ++k) {
                c.x += atoms.ox[at(a)];
                c.y += atoms.oy[at(a)];
                c.z += atoms.oz[at(a)];
            }
            weight += w;
        }
        if (weight == 0) continue;
        c = {c.x / static_cast<float>(weight), c.y / static_cast<float>(weight), c.z / static_cast<float>(weight)};
        // The directions: the mean offset of the axis atoms, from the origin.
        auto direction = [&](const axis_definition& axis, const char* name, dvec3 none) {
            if (axis.numbers.empty()) return none;
            vec3f s;
            for (const int n : axis.numbers) {
                // Only the upper bound is tested here, because check_positive has already stopped
                // numbers below 1.
                if (n > count)
                    stop_program("ylmfit> Atom " + std::to_string(n) + " of " + name + " is beyond the " +
                                 std::to_string(count) + " atoms of molecule " + std::to_string(i + 1) +
                                 ": nothing written");
                const std::size_t a = at(first + n - 1);
                s.x += atoms.ox[a];
                s.y += atoms.oy[a];
                s.z += atoms.oz[a];
            }
            // A number listed twice counts twice in this mean.
            const float k = static_cast<float>(axis.numbers.size());
            // Both means are offsets from the molecule centre, so their difference is the
            // direction from the origin.
            return dvec3{s.x / k - c.x, s.y / k - c.y, s.z / k - c.z};
        };
        const bool centre_kind = kind == 1;
        const dvec3 a1 = direction(def.axis1, centre_kind ? "axisc1" : "axiss1", dvec3{0.0, 0.0, 1.0});
        const dvec3 a2 = direction(def.axis2, centre_kind ? "axisc2" : "axiss2", dvec3{0.0, 0.0, 0.0});
        oriented_molecule& m = wm.molecules[at(i)];
        if (molecule_frame(a1, a2, def.axis1.word, def.axis2.word, m.angles) == frame_kind::undefined) {
            ++wm.left_out;
            continue;
        }
        m.kind = kind;
        // The stored position is the molecule centre moved by the origin offset.
        m.x = atoms.cx[at(i)] + c.x;
        m.y = atoms.cy[at(i)] + c.y;
        m.z = atoms.cz[at(i)] + c.z;
    }
    return wm;
}

void run_ylmfit(run_context& ctx) {
    coefficient_start start = start_coefficient_program(ctx, setup_symbols_ylmfit, "ylmfit");
    const lgamma_table& table = *start.table;
    ylmfit_i& yi = start.settings;
    ylmfit_definition centre, second;
    centre.types = ylmfit_types(ctx, "atom-c");
    centre.axis1 = read_axis(ctx, "axisc1", "ylmfit");
    centre.axis2 = read_axis(ctx, "axisc2", "ylmfit");
    second.types = ylmfit_types(ctx, "atom-s");
    // The lists are equal only in the same order: {1, 2} and {2, 1} count as different, so the
    // second axes are read.
    yi.identical = centre.types == second.types;
    ctx.out() << free_line(static_cast<int>(centre.types.size()), static_cast<int>(second.types.size()),
                           yi.identical ? 0 : 1)
              << '\n';
    if (yi.identical) {
        second.axis1 = centre.axis1;
        second.axis2 = centre.axis2;
    } else {
        second.axis1 = read_axis(ctx, "axiss1", "ylmfit");
        second.axis2 = read_axis(ctx, "axiss2", "ylmfit");
    }
    // Runs after both axis pairs are settled, copied ones included, and before any worker.
    check_positive(centre.axis1, "axisc1");
    check_positive(centre.axis2, "axisc2");
    check_positive(second.axis1, "axiss1");
    check_positive(second.axis2, "axiss2");

    // centre and second are captured by reference and stay alive until run_coefficients returns.
    run_coefficients(ctx, yi, "ylmfit", [&](const box_atoms& atoms, const lmn& list, ylmfit_r& yr) {
        const cg_cache cg = start_coefficient_worker(ctx.out(), table, list, "BANG", "ylmfit");
        const worker_molecules wm = ylmfit_molecules(atoms, centre, second, yi.identical);
        finish_coefficient_worker(ctx.out(), "ylmfit", table, list, cg, wm, yi.identical, yr);
    });
}

}  // namespace suite
