/*
 * Reads refinement input files written in two older fixed-line layouts into the refinement table.
 * read_old_korv locates the file and takes the run name from its title line. It then reads the
 * data-set count, each data set's lines and finally the version's fixed lines in order, all
 * through get_a_line, which hands a line's words to a run of consecutive table parameters. Along
 * the way it caps nq, forces both reset switches, loads the .ato configuration and settles the
 * .pcof file name, whose pair set is read once the input file is closed. The table must already be
 * defined, since every parameter is found by name.
 */
#include "setup/old_korv.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/commands.h"
#include "framework/file_picker.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/pcof.h"
#include "framework/startup.h"

namespace suite {

namespace {

// Words of an old-version line are split at blanks; a run of more than ten
// blanks ends the line.
constexpr int old_maxblank = 10;
// Upper bound for nq read from a file: a value of 800 is stored as "601", and smaller values stay
// as they are.
constexpr int largest_nq = 601;

// One line of the layout: the parameters its words go to.
struct old_line {
    const char* first;
    const char* last;
};

// Each entry names the first and last table parameter of one line, in file order, and the words
// fill the parameters between them by position. For example, {"ntimes", "nsumt"} covers ntimes,
// niter and nsumt. In this layout potfac, ereq, sizefactor and inter appear on no line, so they
// keep whatever the table held.
const std::vector<old_line> lines_16 = {
    {"feedback", "feedback"}, {"nq", "qstep"},   {"ireset", "ireset"},     {"ntimes", "nsumt"},
    {"intra", "intra"},       {"rho", "rho"},    {"cellst", "cellst"},     {"fwhm", "fwhmq"},
    {"nsmoop", "nsmoop"},     {"fnameato", "fnameato"}, {"qmin", "qmin"},
};

const std::vector<old_line> lines_17 = {
    {"feedback", "sizefactor"}, {"nq", "qstep"},         {"ireset", "iinit"},   {"ntimes", "nsumt"},
    {"intra", "inter"},         {"rho", "rho"},          {"cellst", "cellst"},  {"fwhm", "fwhmq"},
    {"nsmoop", "nsmoop"},       {"fnameato", "fnameato"}, {"fnamepcof", "fnamepcof"}, {"qmin", "qmin"},
};

// Read once per data-set row, before the global lines: datafile, then wtsfile, then nrtype through
// efilereq on one line.
const std::vector<old_line> data_set_lines = {
    {"datafile", "datafile"}, {"wtsfile", "wtsfile"}, {"nrtype", "efilereq"}};

int read_old_korv(run_context& ctx, const std::string& version_word) {
    auto& t = ctx.symbols;
    auto& c = t.c;
    auto& out = ctx.out();
    const std::string who = "read_" + version_word + "> ";

    // The file name: the words after the version word, else the picker.
    std::string name;
    {
        const std::string line = ctx.line();
        word_table w;
        parse(line, w, 5, line_capacity);
        // Takes the first word equal to the version word. If that word is the last one, the name
        // stays empty and the picker is used.
        for (int i = 1; i <= w.nwords; ++i) {
            if (w.word(line, i) != version_word) continue;
            if (i < w.nwords) name = joined_whole(w, line, i + 1, w.nwords);
            break;
        }
    }
    if (name.empty()) {
        search_for_files(ctx, ".inp");
        if (ctx.words().nwords == 0) {
            out << "\ncfgedit> No .inp file specified! - routine will exit\n\n";
            return 1;
        }
        name = picked_name(ctx);
    }
    {
        // Nothing is read under a name cut short.
        file_name f = full_filename(ctx, name, ".inp", extension_rule::if_no_dot);
        if (!f.fits()) {
            out << "\ncfgedit> The input file " << name << ": " << f.fault << " - routine will exit\n\n";
            return 1;
        }
        c.inputfile = std::move(f.name);
        c.fullinputfile = std::move(f.full);
    }
    // Dot searches start at the file part, so a dot in a folder name is not taken for an
    // extension.
    const std::size_t base = file_part_start(ctx, c.inputfile);  // dots count from here

    text_file_reader file;
    // Without the file, the run names are still derived from its name, up to the first dot of the
    // file part, and -1 is returned with a message that defaults will be used.
    if (!file.open(c.fullinputfile)) {
        const auto dot = c.inputfile.find('.', base);
        c.runname = dot == std::string::npos ? c.inputfile : c.inputfile.substr(0, dot);
        c.fullrunname = full_filename(ctx, c.runname).full;
        static const record_layout problems{
            R"((/'setup_input_file> Problems with specified input file: "',a,'"'//'   - will use default values'))"};
        out << problems(c.inputfile);
        return -1;
    }
    static const record_layout reading{R"((/'setup_input_file> Reading input file: "',a,'"'))"};
    out << reading(c.inputfile);

    auto title = file.next_line();
    std::string run;
    // Only the first word of the title line counts. A missing or unreadable line stops reading
    // before any parameter is set.
    if (!title || !free_reader(*title).read(run)) return -1;
    {
        const int dot = indexlastdot(c.inputfile);
        const std::string stem = dot > static_cast<int>(base) ? c.inputfile.substr(0, static_cast<std::size_t>(dot - 1))
                                                              : c.inputfile;
        c.runname = run.substr(0, run.find(' '));
        // The file's name wins: a differing run name is reported and replaced by the name's stem
        // before its last dot.
        if (c.runname != stem) {
            out << "\nsetup_input_file> Run name in input file is different from filename specified\n";
            c.runname = stem;
        }
        c.fullrunname = full_filename(ctx, c.runname).full;
    }

    const auto param = [&t](const char* n) { return t.search_for_symbol(n); };
    // Reports a file that ends too early and yields -1, which the caller either returns or keeps
    // as the status.
    const auto ended = [&]() {
        static const record_layout early{"(/a,'The file ends before its last expected line',' - reading stops')"};
        out << early(who);
        return -1;
    };
    int status = 0;
    const int kpcof = param("fnamepcof");
    bool pcof_named = false;
    command_source terminal(ctx.con);

    // The number of data sets, taken through the table's row-count change.
    {
        // The first line after the title goes to the header parameter nhead alone. A count the
        // table cannot take is put back to its previous value before reading stops, since no
        // data-set rows could follow.
        const int kn = t.i.nhead;
        const std::string before = t.value(kn);
        if (!get_a_line(ctx, file, old_maxblank, kn, kn, 1)) return ended();
        if (!t.change_row_count(ctx.con)) {
            static const record_layout bad{
                "(/a,'The number of data sets \"',a,'\" is not a count the table can hold',' - reading stops')"};
            out << bad(who, trim_blanks(t.value(kn)));
            t.value(kn) = before;
            return -1;
        }
        out << free_line(t.i.nrows) << '\n';
    }
    // Every row needs all three data-set lines, and a short file returns at once without reading
    // the pcof file.
    for (int row = 1; row <= t.i.nrows; ++row) {
        for (const auto& l : data_set_lines) {
            if (!get_a_line(ctx, file, old_maxblank, param(l.first), param(l.last), row)) return ended();
        }
    }

    // Any version word other than korv16 selects the korv17 layout.
    const auto& lines = version_word == "korv16" ? lines_16 : lines_17;
    for (const auto& l : lines) {
        const int first = param(l.first);
        if (!get_a_line(ctx, file, old_maxblank, first, param(l.last), 1)) {
            status = ended();
            break;
        }
        const std::string_view n = l.first;
        if (n == "nq") {
            int nq = 0;
            // A non-integer nq is reset to its default and stops reading, leaving the remaining
            // global lines unread.
            if (!read_free(t.value(first), nq)) {
                static const record_layout bad{"(/a,'nq \"',a,'\" is not an integer - reading stops')"};
                out << bad(who, trim_blanks(t.value(first)));
                t.value(first) = t.c.deflt[static_cast<std::size_t>(first - 1)];
                status = -1;
                break;
            }
            t.value(first) = free_line(std::min(nq, largest_nq));
        } else if (n == "ireset") {
            // Whatever the file held, ireset and iinit both become 1, overwriting the iinit word
            // that the korv17 line supplies.
            t.value(param("ireset")) = free_line(1);
            t.value(param("iinit")) = free_line(1);
        } else if (n == "fnameato") {
            c.oldvalue.clear();
            // read_ato gets a console source rather than the input file, so any question it asks
            // is answered at the console.
            read_ato(ctx, terminal, first, 1);
            if (version_word == "korv16") {
                // The pair file beside the run; checked as it is read.
                t.value(kpcof) = free_line(c.runname + ".pcof");
                pcof_named = true;
            }
        } else if (n == "fnamepcof") {
            out << t.value(first) << '\n';
            pcof_named = true;
        }
        // Recomputed after each of the two lines. In the korv17 layout the fnameato line computes
        // it from the value fnamepcof holds at that point, and the fnamepcof line that follows
        // replaces it with the file's value.
        if (n == "fnameato" || n == "fnamepcof") {
            // A name that does not fit is refused when the pairs are read.
            const file_name f = full_filename(ctx, file_name_in_value(t.value(kpcof)));
            c.pcofname = f.name;
            c.fullpcofname = f.fits() ? f.full : std::string();
        }
    }
    file.close();

    // The pair potential set of the named file, so that a later save writes
    // the user's potential settings back rather than an empty set.
    if (pcof_named) {
        c.oldvalue.clear();
        read_pcof(ctx, terminal, kpcof, 1);
    }
    return status;
}

}  // namespace

bool get_a_line(run_context& ctx, text_file_reader& unit, int maxblank, int first, int last, int row) {
    auto& t = ctx.symbols;
    auto line = unit.next_line();
    if (!line) return false;
    ctx.set_line(std::move(*line), maxblank);
    // Raising first and lowering last keeps out-of-range positions from indexing outside the
    // table.
    first = std::max(first, 1);
    last = std::min(last, t.i.ntotal);
    // For example, the line "20 5" read into ntimes..nsumt sets ntimes to 20 and niter to 5, and
    // nsumt takes its default rather than its previous value. Words past last are ignored.
    for (int k = first; k <= last; ++k) {
        const int i = k - first + 1;
        t.value(k, row) = i <= ctx.words().nwords ? std::string(ctx.word(i))
                                                  : t.c.deflt[static_cast<std::size_t>(k - 1)];
    }
    return true;
}

// The version word decides the line layout and which word on the command line precedes the file
// name.
int read_korv16(run_context& ctx) { return read_old_korv(ctx, "korv16"); }
int read_korv17(run_context& ctx) { return read_old_korv(ctx, "korv17"); }

}  // namespace suite
