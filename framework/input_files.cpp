#include "framework/input_files.h"

#include <algorithm>

#include "framework/commands.h"
#include "framework/file_picker.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"

namespace suite {

namespace {

// The name without its last dot and what follows (the whole name without a dot).
std::string upto_last_dot(std::string_view name) {
    const int dot = indexlastdot(name);
    return std::string(dot > 0 ? name.substr(0, static_cast<std::size_t>(dot - 1)) : name);
}

}  // namespace

std::string value_to_write(const parameter_table& t, int k, int row) {
    std::string value(trim_blanks(t.value(k, row)));
    // The count line always tells how many rows follow, also after "default"
    // or "n" put back a count text without changing the rows.
    int n = 0;
    if (k == t.i.nhead && t.has_table() && (!read_free(value, n) || n != t.i.nrows))
        value = std::to_string(t.i.nrows);
    return value;
}

std::string parameter_line(const parameter_table& t, int k, int row) {
    static const record_layout line{"(a11,1x,a,15x,a)"};
    const auto idx = static_cast<std::size_t>(k - 1);
    return line(pad(t.c.name[idx], 11), value_to_write(t, k, row), pad(t.c.description[idx], 80));
}

namespace {

// Stops the program at line `number` of the input file, whose value for
// parameter k was refused, before anything is written.
[[noreturn]] void end_run_at_refused_line(run_context& ctx, int k, int number) {
    const auto& t = ctx.symbols;
    const std::string who(trim_right(t.c.classword));
    const std::string file(trim_right(t.c.fullinputfile));
    const std::string line(trim_blanks(ctx.line()));
    const bool configuration = k >= 1 && k <= t.i.ntotal &&
                               trim_right(t.c.name[static_cast<std::size_t>(k - 1)]) == "fnameato";
    if (configuration) {
        static const record_layout L{
            R"((a,'> No configuration to measure: the configuration named on line ',i0,' of ',a,' ("',a,'") could not be read; nothing written.'))"};
        std::string text = L(who, number, file, line);
        text.pop_back();
        stop_program(text);
    }
    static const record_layout L{
        R"((a,'> Line ',i0,' of ',a,' was refused: "',a,'"'/a,'> The run ends here: nothing written.'))"};
    std::string text = L(who, number, file, line, who);
    text.pop_back();
    stop_program(text);
}

}  // namespace

int setup_input_file(run_context& ctx, text_file_reader& unit) {
    auto& t = ctx.symbols;
    auto& c = t.c;
    const std::string ext(t.extension_text());
    t.i.extlastdot = indexlastdot(ext);
    c.suffix = t.i.extlastdot > 0 ? ext.substr(static_cast<std::size_t>(t.i.extlastdot - 1)) : "";
    const std::string classword(trim_right(c.classword));
    static const record_layout banner{
        R"((/'setup_input_file> File class: "',a,'"; file extension: "',a,'"'))"};
    ctx.out() << banner(classword, ext);

    // The words after the class word on the start-up line name the file.
    const std::string startup_line = ctx.line();
    word_table w;
    parse(startup_line, w, 5, line_capacity);
    std::string name;
    for (int i = 1; i <= w.nwords; ++i) {
        if (w.word(startup_line, i) != classword) continue;
        if (i < w.nwords) name = joined_whole(w, startup_line, i + 1, w.nwords);
        break;
    }
    if (name.empty()) {
        search_for_files(ctx, ext);
        if (ctx.words().nwords == 0) {
            static const record_layout none{
                "(/'setup input file> No input file specified - routine will exit'/)"};
            ctx.out() << none();
            return 1;
        }
        name = picked_name(ctx);
    }

    // A name that does not fit ends the run here, before anything is read
    // or written: a name cut short would name another file.
    file_name f = full_filename(ctx, name, ext, extension_rule::if_no_dot);
    if (!f.fits()) {
        static const record_layout refused{
            "(a,'> The input file ',a,': ',a,' - the run ends here: nothing read or written.')"};
        std::string text = refused(classword, name, f.fault);
        text.pop_back();
        stop_program(text);
    }
    c.inputfile = std::move(f.name);
    c.fullinputfile = std::move(f.full);
    static const record_layout full{"(/'setup_input_file> Full filename = ',a)"};
    ctx.out() << full(c.fullinputfile);

    static const record_layout what_is_wrong{"('setup_input_file> ',a,': ',a)"};
    if (!unit.open(c.fullinputfile)) {
        const std::size_t base = file_part_start(ctx, c.inputfile);
        const auto dot = c.inputfile.find('.', base);
        c.runname = dot == std::string::npos ? c.inputfile : c.inputfile.substr(0, dot);
        static const record_layout problems{
            "(/'setup_input_file> Problems with specified input file: ',a/'   - will use default values')"};
        ctx.out() << problems(c.inputfile);
        // Why: a missing file, a folder, a file that may not be read.
        ctx.out() << what_is_wrong(c.fullinputfile, unit.error());
        c.fullrunname = full_filename(ctx, c.runname).full;
        return -1;
    }

    static const record_layout reading{R"((/'setup_input_file> Reading input file: "',a,'"'))"};
    ctx.out() << reading(c.inputfile);
    bool title_read = false;
    c.runname.clear();
    if (auto title = unit.next_line()) {
        free_reader r(*title, [&unit] { return unit.next_line(); });
        std::string item;
        title_read = r.read(item);
        c.runname = item.substr(0, item.find(' '));
    }
    if (!title_read) {
        // Nothing to compare a run name with: say what is wrong instead.
        ctx.out() << what_is_wrong(c.fullinputfile, "the file is empty - it has no title line");
        c.runname = upto_last_dot(c.inputfile);
        c.fullrunname = full_filename(ctx, c.runname).full;
        return -1;
    }
    if (classword.compare(0, 4, "plot") != 0) {
        const std::string base = upto_last_dot(c.inputfile);
        if (c.runname != base) {
            static const record_layout differs{
                "(/'setup_input_file> Run name in input file is different from ','filename specified')"};
            ctx.out() << differs();
            c.runname = base;
        }
    }
    c.fullrunname = full_filename(ctx, c.runname).full;
    return 0;
}

int read_input_file(run_context& ctx, text_file_reader& unit, int status, refused_lines on_refusal) {
    if (status == 0) {
        if (ctx.hooks.clear_pcof_pairs) ctx.hooks.clear_pcof_pairs(ctx);
        forget_atom_types(ctx);
        command_source in(unit);
        editor_state st;
        st.k = 1;
        int number = 1;  // the title line was line 1
        while (auto line = unit.next_line()) {
            ++number;
            ctx.set_line(std::move(*line), 12);
            if (ctx.words().nwords == 0) continue;
            ctx.symbols.i.refused = false;
            process_commands(ctx, in, st, status, true);
            if (ctx.symbols.i.refused && on_refusal == refused_lines::end_run) {
                unit.close();
                end_run_at_refused_line(ctx, st.k, number);
            }
            if (st.cmd == "e") break;
        }
    }
    unit.close();
    return status;
}

input_file_output::input_file_output(const std::string& target)
    : file_(std::make_unique<safe_file_writer>(target)) {}

bool input_file_output::close(run_context& ctx) {
    if (closed_) return ok_;
    closed_ = true;
    file_set& others = ctx.pending_files;
    static const record_layout failed{
        R"((/'save_files> Could not write file "',a,'" - the file on disk has not been changed.'))"};
    static const record_layout failed_run{R"((/'save_files> Could not write file "',a,'" - ',a,'.'))"};
    static const record_layout reason{"('save_files> ',a,': ',a)"};
    // A file that could not be opened was reported when it was opened; the
    // run's other files stay out with it.
    if (!file_->is_open()) {
        others.abandon();
        return ok_ = false;
    }
    // All or none: every file of the run is written and synced before any of
    // them replaces its target, and a rename that fails puts back the files
    // already replaced.
    const bool alone = others.empty();
    const safe_file_writer* bad = nullptr;
    ok_ = others.commit(bad, file_.get());
    if (!ok_) {
        ctx.out() << (alone ? failed(bad->target())
                            : failed_run(bad->target(), left_on_disk(*bad, "no file of this run has been changed")))
                  << reason(bad->target(), bad->error());
    }
    return ok_;
}

input_file_output save_files_others(run_context& ctx, std::string_view who) {
    auto& t = ctx.symbols;
    auto& c = t.c;
    input_file_output file(c.fullinputfile);
    if (!file.file_->is_open()) {
        static const record_layout reason{"(a,'> ',a,': ',a)"};
        ctx.out() << '\n' << who << "> Could not open specified file for writing.\n"
                  << reason(who, trim_right(c.fullinputfile), file.file_->error());
        return file;
    }
    c.runname = upto_last_dot(c.inputfile);
    c.fullrunname = full_filename(ctx, c.runname).full;
    std::ostream& s = file.stream();
    static const record_layout title{"(a,15x,'Title of this file')"};
    s << title(c.runname);

    // The refinement class keeps the parameters after qmin (up to the count
    // parameter) in its .pcof file instead.
    const bool korv = is_class(ctx, "korv");
    const int qmin = ctx.resetnumbers.qmin;
    for (int k = 1; k <= std::min(t.i.nhead, t.i.ntotal); ++k) {
        if (korv && qmin > 0 && k > qmin && k < t.i.nhead) continue;
        s << parameter_line(t, k, 1);
    }
    if (t.has_table()) {
        static const record_layout row_header{"(/a,1x,i3/)"};
        for (int row = 1; row <= t.i.nrows; ++row) {
            s << row_header(t.rowword_text(), row);
            for (int k = t.i.nhead + 1; k <= std::min(t.i.tabend, t.i.ntotal); ++k)
                s << parameter_line(t, k, row);
        }
    }
    s << "q\n";

    if (korv && ctx.hooks.save_files_korv) {
        file.closed_ = true;
        file.ok_ = ctx.hooks.save_files_korv(ctx, *file.file_);
    } else if (korv) {
        file.close(ctx);
    }
    return file;
}

bool save_files_name(run_context& ctx, command_source& in) {
    auto& t = ctx.symbols;
    auto& c = t.c;
    const std::string_view prompt = t.prompt_text();
    const std::string classword(trim_right(c.classword));
    const bool keeps_name = classword == "cfgedit";
    for (;;) {
        bool typed = false;
        if (trim_blanks(c.inputfile).empty()) {
            static const record_layout ask{"(/a,1x,' Specify the name of the ',a,' input file: ',$)"};
            ctx.con.print(ask(prompt, classword));
            std::string name;
            while (name.empty()) {
                auto line = in.next_line();
                if (!line) return false;
                word_table w;
                parse(*line, w, 5, line_capacity);
                name = joined_whole(w, *line, 1, w.nwords);
            }
            c.inputfile = name;
            typed = true;
        } else {
            static const record_layout current{R"((/a,1x,'Current name of file is "',a,'"'))"};
            ctx.out() << current(prompt, c.inputfile);
        }
        // The stem with the class extension is the name saved: a stem with
        // no file part ("sub/" of "sub/.PARTIALS.dat") gives the extension
        // alone, which reads back to the same name.  A configuration is saved
        // under the very name it was loaded from; only a typed name is given
        // the extension (when it does not end with it).
        const extension_rule rule = !keeps_name ? extension_rule::input_file_stem
                                    : typed     ? extension_rule::unless_ending
                                                : extension_rule::none;
        file_name f = full_filename(ctx, c.inputfile, t.extension_text(), rule);
        if (!f.fits()) {
            // Nothing is written under another name: the name stays as it
            // was (a typed one is asked for again), and so do the edits.
            static const record_layout refused{"(/a,1x,'Nothing saved: ',a,' - the files on disk have not been changed.')"};
            ctx.out() << refused(prompt, f.fault);
            if (typed) c.inputfile.clear();
            t.i.save_refused = true;
            return false;
        }
        c.inputfile = std::move(f.name);
        // A save that will write nothing does not say it is writing: the
        // refinement class's save can refuse before it writes (and then
        // says why).
        const bool writes = !(is_class(ctx, "korv") && ctx.hooks.korv_save_may_write) ||
                            ctx.hooks.korv_save_may_write(ctx);
        static const record_layout writing{R"((/a,1x,'Writing to input file "',a,'"'))"};
        if (writes) ctx.out() << writing(prompt, c.inputfile);
        c.fullinputfile = std::move(f.full);

        if (classword == "plot" || !file_exists(c.fullinputfile)) break;
        static const record_layout exists{
            R"((/a,1x,'File "',a,'" already exists.'//' Do you want to overwrite it (y or n)? ',$))"};
        word_table w;
        std::string reply;
        do {
            ctx.con.print(exists(prompt, c.inputfile));
            reply = ctx.con.answer();
            parse(reply, w, 5, line_capacity);
        } while (w.nwords == 0);
        if (w.word(reply, 1) == "y") break;
        c.inputfile.clear();
    }
    return true;
}

bool save_files(run_context& ctx, command_source& in) {
    if (!save_files_name(ctx, in)) return false;
    if (is_class(ctx, "cfgedit"))
        return ctx.hooks.save_files_cfgedit ? ctx.hooks.save_files_cfgedit(ctx) : false;
    input_file_output file = save_files_others(ctx);
    return file.close(ctx);
}

}  // namespace suite
