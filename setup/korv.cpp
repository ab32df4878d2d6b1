/*
 * Defines the parameter table of the refinement class and enforces the rules that link its
 * parameters. setup_symbols_korv builds the table, stores in ctx.resetnumbers the positions that
 * check_symbol_korv relies on, and installs the class's handlers in ctx.hooks, so it must run
 * before any check. check_symbol_korv then runs for each changed parameter. A console change to a
 * locked parameter marks the accumulators, and for some parameters also the refined potential, for
 * reset. ncoeffp is clamped into the coefficient range, and the value "search" on a data or
 * weights file opens the file picker.
 */
#include "setup/korv.h"

#include <algorithm>

#include "framework/commands.h"
#include "framework/file_picker.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/pcof.h"

namespace suite {

// The fourth field of each entry is the lock that check_symbol_korv reads. Below 0, a console
// change sets iinit to 1, and at -2 or lower it also sets ireset. 36 is the position of ndata in
// this list and korv_parameters (43) is its length. The seven entries after ndata, datafile to
// efilereq, are the ones filled per data-set row.
void setup_symbols_korv(run_context& ctx) {
    auto& t = ctx.symbols;
    define_parameters(
        t, ctx.con,
        {
            {"feedback", 'r', "Confidence factor - should be < 1. [0.8]", -1, "0.9"},
            {"potfac", 'r', "1.0 to enable potential refinement, 0.0 to inhibit", 0, "1.0"},
            {"ereq", 'r', "Overall requested energy amplitude - overrules efilereq", 0, "0.0"},
            {"sizefactor", 'r', "Multiplying factor for box dimension. [1.0]", 0, "1.0"},
            {"nq", 'i', "Number of Q values. [400]", -2, "400"},
            {"qstep", 'r', "Size of Q step [1/A]. [0.05]", -2, "0.05"},
            {"ireset", 'i', "Sets the Refined Potential to zero", 0, "1"},
            {"iinit", 'i', "Sets accumulators to zero. Recalculates r and Q. [1]", 0, "1"},
            {"ntimes", 'i', "Number of MC cycles between potential refinements. [5]", 0, "5"},
            {"niter", 'i', "Number of potential refinements before exitting. [1]", 0, "1"},
            {"nsumt", 'i', "Number of iterations already accumulated. [-1 with reset]", 0, "-1"},
            {"intra", 'i', "Number of molecule moves between molecule shakes. [100]", 0, "100"},
            {"inter", 'i', "Number of iterations in running averages. [5]", 0, "5"},
            {"rho", 'r', "Atomic number density - will be derived from .ato file", 1, "0.1"},
            {"cellst", 'r', "Size of r step [A]. [0.03]", -2, "0.03"},
            {"fwhm", 'r', "Resolution width - Q independent term. [0.0]", 0, "0.0"},
            {"fwhmq", 'r', "Resolution width - Q dependent term. [0.02 for SLS]", 0, "0.02"},
            {"nsmoop", 'i', "1 means background subtraction is ON, 0 means OFF", 0, "1"},
            {"fnameato", 'f', "Name of .ato file", 0, "<undefined>"},
            {"fnamepcof", 'f', "Name of potential coefficients file.", 0, "<undefined>"},
            {"qmin", 'r', "Minimum value of Q used for potential fits. [0.05]", 0, "0.05"},
            {"roverlap", 'r', "Minimum allowed intermolecular separation between two atoms", -2, "0.9"},
            {"rminfac", 'r', "Factor to set the minimum separation between pairs. [0.6]", -2, "0.6"},
            {"rminpt", 'r', "Radius at which potential truncation gets to 0.5", -2, "9"},
            {"rmaxpt", 'r', "Radius at which potential truncation goes to 0.0", -2, "12"},
            {"rbroad", 'r', "Controls potential decay. [0.0]", -2, "0.0"},
            {"expecf", 'r', "Potential decay for short distance repulsive term. [0.3]", -2, "0.3"},
            {"rcharge", 'r', "Calculates energy due to molecular polarisation. [0.0]", -2, "0.0"},
            {"power", 'r', "Repulsive power in Lennard-Jones potential. [12]", -2, "12"},
            {"ncoeffp", 'i', "Number of coefficients used to define the EP. [100]", -2, "100"},
            {"pdmax", 'r', "Maximum distance of Refined Potential", 1, "12.0"},
            {"pdstep", 'r', "Spacing between coefficients in r. Set by program", 1, "0.12"},
            {"npitss", 'i', "Number of steps for refining the potential. [1000]", 0, "1000"},
            {"paccept", 'r', "Acceptance factor for potential refinement. [0.0005]", 0, "0.0005"},
            {"psigma2", 'r', "Width of Poisson curves. [0.003]", 1, "0.003"},
            {"ndata", 'i', "Number of data files to be fit by KORV", -1, "1"},
            {"datafile", 'f', "Name of data file to be fit", 0, "<undefined>"},
            {"wtsfile", 'f', "Name of weights file for this data set", -1, "<undefined>"},
            {"nrtype", 'i', "Data type - see User Manual for more details", 0, "5"},
            {"rshmin", 'r', "Minimum radius [A] - used for background subtraction", 0, "0.7"},
            {"szeros", 'r', "Zero limit - 0 means use first data point for Q=0", 0, "0.0"},
            {"tweak", 'r', "Scaling factor for this data set. [1.0]", 0, "1.0"},
            {"efilereq", 'r', "Requested energy amplitude for this data set [1.0]", 0, "1.0"},
        },
        36, korv_parameters, true);
    set_class_texts(t, "Setup korv>", "data", "jumps to the specified dataset", ".KORV.inp");

    // These are list positions in the table above: 7 ireset, 8 iinit, 21 qmin, 22 roverlap, 23
    // rminfac, 30 ncoeffp. They must follow any reordering of the list, because check_symbol_korv
    // reaches ireset, iinit and ncoeffp only through them.
    ctx.resetnumbers = {7, 8, 21, 22, 23, 30};
    // Starts from an empty pair potential set, so no earlier pair settings remain until read_pcof
    // loads a file.
    ctx.pcof = {};
    ctx.hooks.read_pcof = read_pcof;
    ctx.hooks.clear_pcof_pairs = clear_pcof_pairs;
    ctx.hooks.check_symbol_korv = check_symbol_korv;
    ctx.hooks.save_files_korv = save_files_korv;
    ctx.hooks.korv_save_may_write = korv_save_may_write;
}

namespace {

// The extension to search data files on, asked at the console (also while
// an input file is read: its next line is a parameter, not the answer).
std::string ask_extension(run_context& ctx) {
    word_table w;
    std::string reply;
    // Asks again until the reply has at least one word. Only the first word is used, and a word
    // longer than 20 characters is replaced by a single blank.
    do {
        ctx.con.print("\nSpecify the extension to search on: ");
        reply = ctx.con.answer();
        parse(reply, w, 5, line_capacity);
    } while (w.nwords == 0);
    const std::string_view ext = w.word(reply, 1);
    return ext.size() > 20 ? std::string(" ") : std::string(ext);
}

}  // namespace

void check_symbol_korv(run_context& ctx, command_source& /*in*/, int k, int row, bool fileflag) {
    auto& t = ctx.symbols;
    const auto& rn = ctx.resetnumbers;
    // Positions outside the table are ignored, which also keeps the lock lookup below in range.
    if (k < 1 || k > t.i.ntotal) return;
    const int lock = t.i.lock[static_cast<std::size_t>(k - 1)];
    // A position of 0 or less means the parameter is absent, so nothing is written.
    const auto set_one = [&t](int p) {
        if (p > 0) t.value(p).assign(1, '1');
    };
    // Only console edits trigger resets. For example, a typed change to nq (lock -2) sets both
    // iinit and ireset to 1, while a change to feedback (lock -1) sets only iinit.
    if (!fileflag && lock < 0) {
        set_one(rn.iinit);
        if (lock <= -2) set_one(rn.ireset);
    }
    // Runs for every parameter and every source, files included, so an ireset of "1" always
    // carries iinit "1" with it.
    if (rn.ireset > 0 && same_text(t.value(rn.ireset), "1")) set_one(rn.iinit);

    // For example, n above max_pcof_coefficients prints a message and the value is rewritten to
    // the maximum, while a negative n silently becomes 0. A value that does not read as an integer
    // leaves both the table and ctx.pcof unchanged.
    if (k == rn.ncoeffp) {
        int n = 0;
        if (read_free(t.value(k, row), n)) {
            if (n > max_pcof_coefficients) {
                static const record_layout reduced{
                    "(/'check_symbol> Too many potential coefficients defined.',' Will reduce to maximum allowed (',i3,')')"};
                ctx.out() << reduced(max_pcof_coefficients);
            }
            const int count = std::clamp(n, 0, max_pcof_coefficients);
            ctx.pcof.ncoeffp = count;
            // The typed text is kept unless clamping changed the number, so its spelling stays as
            // entered.
            if (count != n) t.value(k, row) = free_line(count);
        }
    }

    const std::string_view name = trim_right(t.c.name[static_cast<std::size_t>(k - 1)]);
    // trim_right on the name and trim_blanks on the value let padded text still match.
    if ((name == "datafile" || name == "wtsfile") && trim_blanks(t.value(k, row)) == "search") {
        // Weights files are always searched on .wts, while data files need an extension from the
        // user.
        const std::string ext = name == "wtsfile" ? std::string(".wts") : ask_extension(ctx);
        if (search_for_files(ctx, ext) == 'y' && ctx.words().nwords > 0) {
            // Kept whole, or refused when too long to be a value.
            std::string picked = picked_name(ctx);
            // A picked name that does not fit is refused, and t.c.oldvalue is put back here, as it
            // is on a picker failure, so "search" never stays as a file name.
            t.value(k, row) = file_name_value_fits(ctx, k, picked) ? std::move(picked) : t.c.oldvalue;
        } else {
            static const record_layout none{"(/a,1x,'No file specified - value will not be changed'/)"};
            ctx.out() << none(t.prompt_text());
            t.value(k, row) = t.c.oldvalue;
        }
    }
}

}  // namespace suite
