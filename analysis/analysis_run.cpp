/*
 * Reads a run's settings from the values of the class's parameters and ends the program with a
 * message whenever a value cannot be used, before any output is made. open_and_read_input comes
 * first, because every value reader looks its parameter up by name in the table that the replay
 * fills. fold_into_averages and set_value then change values, and rewrite_input_file writes them
 * back together with the prepared column files. atoms_in_box_units copies the configuration's
 * arrays, numbered from 1, into vectors numbered from 0, and checks each type, molecule and
 * partner index as it goes.
 */
#include "analysis/analysis_run.h"

#include <cmath>

#include "framework/averages.h"
#include "framework/colio.h"
#include "framework/startup.h"
#include "framework/free_format.h"
#include "framework/stop.h"

namespace suite {

void open_and_read_input(run_context& ctx, char letter) {
    text_file_reader unit;
    const int status = setup_input_file(ctx, unit);
    // The result files are named after the input file, with the class letter
    // and a file number after its last dot: a name that this makes too long
    // to be a file's ends the run before anything is read or written.
    const std::string& input = ctx.symbols.c.fullinputfile;
    if (status == 0) {
        const std::string base = input.substr(0, static_cast<std::size_t>(indexlastdot(input))) + letter;
        const file_name results = full_filename(ctx, column_file_name(base, 1));
        // The reader is closed before stopping, so the input file is not left open when the run
        // ends.
        if (!results.fits()) {
            unit.close();
            stop_program(std::string(trim_right(ctx.symbols.c.classword)) + "> The result files of " + input + ": " +
                         results.fault + " - the run ends here: nothing written.");
        }
    }
    // read_input_file runs only when setup returned 0. The message is empty because the failing
    // step has printed its own, and end_run makes a refused line end the reading.
    if (status != 0 || read_input_file(ctx, unit, status, refused_lines::end_run) != 0)
        stop_program("", error_status);
}

namespace {

// Every accessor goes through this lookup. A 0 from search_for_symbol means the name is not in the
// class's table, and that stops the program, so callers get a nonzero parameter number.
int parameter(run_context& ctx, std::string_view name) {
    const int k = ctx.symbols.search_for_symbol(name);
    if (k == 0) stop_program("The class has no parameter " + std::string(name));
    return k;
}

// Reads the whole value text into a value-initialised T; the message names the parameter, its
// trimmed text and `what` the value should have been.
template <class T>
T number_value(run_context& ctx, std::string_view name, int row, const char* what) {
    const std::string& text = ctx.symbols.value(parameter(ctx, name), row);
    T v{};
    if (!read_free(text, v))
        stop_program(std::string(trim_right(ctx.symbols.prompt_text())) + " The value of " +
                     std::string(name) + " (\"" + std::string(trim_right(text)) + "\") is not " + what +
                     " - nothing was written.");
    return v;
}

}  // namespace

const std::string& value_text(run_context& ctx, std::string_view name, int row) {
    return ctx.symbols.value(parameter(ctx, name), row);
}

int integer_value(run_context& ctx, std::string_view name, int row) {
    return number_value<int>(ctx, name, row, "an integer");
}

float real_value(run_context& ctx, std::string_view name, int row) {
    return number_value<float>(ctx, name, row, "a real number");
}

// Both limits are allowed: with lo 1 and hi 50, the values 1 and 50 pass, while 0 or 51 stop the
// program.
int bounded_integer_value(run_context& ctx, std::string_view name, int lo, int hi, std::string_view who,
                          int row) {
    const int v = integer_value(ctx, name, row);
    if (v < lo || v > hi)
        stop_program(std::string(who) + "> " + std::string(name) + " = " + std::to_string(v) + " must lie within " +
                     std::to_string(lo) + " to " + std::to_string(hi) + ": nothing written");
    return v;
}

std::vector<int> integer_values(run_context& ctx, std::string_view name, int n, int row) {
    const std::string& text = value_text(ctx, name, row);
    free_reader r{text};
    // The vector is sized first and filled in order, so items after the n-th are never read: "3 3
    // 7" with n = 2 gives {3, 3}, while "3" stops on the second item.
    std::vector<int> v(static_cast<std::size_t>(n), 0);
    for (int& item : v) {
        if (!r.read(item))
            stop_program(std::string(trim_right(ctx.symbols.prompt_text())) + " The value of " +
                         std::string(name) + " (\"" + std::string(trim_right(text)) + "\") is not " +
                         std::to_string(n) + " integers - nothing was written.");
    }
    return v;
}

int table_rows(run_context& ctx, int capacity, std::string_view who) {
    const int rows = ctx.symbols.i.nrows;
    if (rows > capacity)
        stop_program(std::string(who) + "> The input file holds " + std::to_string(rows) + " rows; at most " +
                     std::to_string(capacity) + " are taken: nothing written.  Remove the rows after row " +
                     std::to_string(capacity) + " or move them to a second input file.");
    return rows;
}

distribution_settings read_distribution_settings(run_context& ctx, int max_bins, int max_rows, std::string_view who) {
    distribution_settings s;
    // nsize is checked before nsumt is read and the row count comes last, so the first bad setting
    // in that order is the one reported; nsumt has no limits here.
    s.nsize = bounded_integer_value(ctx, "nsize", 1, max_bins, who);
    s.nsumt = integer_value(ctx, "nsumt");
    s.ndist = table_rows(ctx, max_rows, who);
    return s;
}

void fold_into_averages(run_context& ctx, char letter, int npoints, int ncols, int& nsumt, std::span<float> x,
                        std::span<const float> cur, std::span<float> avg, std::span<float> err,
                        std::string_view xtitle, std::span<const std::string> titles, int ld) {
    wrcom wr;
    wrcomc wc;
    outgofz(ctx.out(), wr, wc, ctx.symbols.c.fullinputfile, letter, npoints, ncols, nsumt, x, cur, avg, err, xtitle,
            titles, ld, ctx.pending_files);
    // Runs after outgofz, so the run count it has just updated is the one written back; ndist
    // takes the column count.
    set_value(ctx, "nsumt", free_line(nsumt));
    set_value(ctx, "ndist", free_line(ncols));
}

int type_with_label(const configuration& cfg, std::string_view label) {
    for (int t = 1; t <= cfg.mi.ntypes; ++t) {
        if (same_text(cfg.mc.typelabel[static_cast<std::size_t>(t)], label)) return t;
    }
    return 0;
}

// find gives npos when there is no blank, and substr then keeps the whole text: "C1 x" gives "C1",
// and "C1" stays "C1".
std::string up_to_blank(std::string_view s) { return std::string(s.substr(0, s.find(' '))); }

box_atoms atoms_in_box_units(const configuration& cfg, std::string_view who) {
    const std::string me = std::string(who) + "> ";
    box_atoms a;
    a.ntypes = cfg.mi.ntypes;
    a.box = cfg.cr.box;
    const int natoms = cfg.mi.natoms;
    const int nmol = cfg.ci.nmol;
    // Written as !(box > 0) so that a NaN edge is refused along with a zero or negative one.
    if (natoms < 1 || nmol < 1 || !(a.box > 0.0f) || !std::isfinite(a.box))
        stop_program(me + "No configuration to measure (" + std::to_string(natoms) + " atoms, box edge " +
                     free_real_text(a.box) + "): check fnameato; nothing written");
    const auto n = static_cast<std::size_t>(natoms);
    for (auto* v : {&a.ox, &a.oy, &a.oz, &a.x, &a.y, &a.z}) v->resize(n);
    a.type.resize(n);
    a.molecule.resize(n);
    // One more start than there are atoms, all 0. The end of atom k's partners goes into entry k+1
    // as they are read, so the entries become running totals: atom 0 with 2 partners and atom 1
    // with 1 gives {0, 2, 3}.
    a.partner_start.assign(n + 1, 0);
    for (int m = 1; m <= nmol; ++m) {
        a.cx.push_back(cfg.cr.cx[m]);
        a.cy.push_back(cfg.cr.cy[m]);
        a.cz.push_back(cfg.cr.cz[m]);
        // first becomes a 0-based atom index and count the inclusive span: mol_first 4 and
        // mol_last 6 give first 3 and count 3.
        a.first.push_back(cfg.ci.mol_first[m] - 1);
        a.count.push_back(cfg.ci.mol_last[m] - cfg.ci.mol_first[m] + 1);
    }
    for (int i = 1; i <= natoms; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const int t = cfg.mi.atom_type[i];
        const int m = cfg.mi.atom_molecule[i];
        if (t < 1 || t > a.ntypes || m < 1 || m > nmol)
            stop_program(me + "Atom " + std::to_string(i) + " has type " + std::to_string(t) + " and molecule " +
                         std::to_string(m) + ", beyond the configuration's " + std::to_string(a.ntypes) +
                         " types and " + std::to_string(nmol) + " molecules");
        const auto mm = static_cast<std::size_t>(m - 1);
        a.type[k] = t;
        a.molecule[k] = m - 1;
        a.ox[k] = cfg.mr.x[i];
        a.oy[k] = cfg.mr.y[i];
        a.oz[k] = cfg.mr.z[i];
        // Positions are rebuilt as the molecule's centre plus the atom's offset, which is why the
        // molecule number is checked above before cx is read at it.
        a.x[k] = a.cx[mm] + a.ox[k];
        a.y[k] = a.cy[mm] + a.oy[k];
        a.z[k] = a.cz[mm] + a.oz[k];
        if (!std::isfinite(a.x[k]) || !std::isfinite(a.y[k]) || !std::isfinite(a.z[k]))
            stop_program(me + "Atom " + std::to_string(i) + " has a position that is not a finite number");
        const int np = cfg.mi.npartners[i];
        for (int p = 1; p <= np; ++p) {
            const int j = cfg.mi.partner(i, p);
            if (j < 1 || j > natoms)
                stop_program(me + "Atom " + std::to_string(i) + " has partner " + std::to_string(j) +
                             ", beyond the configuration's " + std::to_string(natoms) + " atoms");
            a.partner.push_back(j - 1);
        }
        a.partner_start[k + 1] = static_cast<int>(a.partner.size());
    }
    // Spans are checked once every atom is in: with 10 atoms, first 8 and count 3 reach 11 and
    // stop the program.
    for (int m = 0; m < nmol; ++m) {
        const auto mm = static_cast<std::size_t>(m);
        if (a.first[mm] < 0 || a.count[mm] < 0 || a.first[mm] + a.count[mm] > natoms)
            stop_program(me + "Molecule " + std::to_string(m + 1) + " has atoms beyond the configuration's " +
                         std::to_string(natoms));
    }
    return a;
}

void set_value(run_context& ctx, std::string_view name, const std::string& text, int row) {
    ctx.symbols.value(parameter(ctx, name), row) = text;
}

void rewrite_input_file(run_context& ctx, const std::string& appended) {
    input_file_output file = save_files_others(ctx);
    file.stream() << appended;
    // A failed close stops with the error status and no further message, because the file's own
    // report has already been given.
    if (!file.close(ctx)) stop_program("", error_status);
}

}  // namespace suite
