#include "framework/editor.h"

#include "framework/commands.h"
#include "framework/input_files.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// The lines naming what the run could not do, one per file.
std::string unfinished_text(const run_context& ctx) {
    std::string text;
    for (const auto& item : ctx.unfinished.items) text += (text.empty() ? "" : "\n") + item.second;
    return text;
}

// The two texts, the second on lines of its own after the first (either may
// be empty).
std::string one_after_other(const std::string& first, const std::string& then) {
    if (first.empty() || then.empty()) return first + then;
    return first + "\n" + then;
}

// The editing run ends here: with an error status when anything it was
// asked to do is left undone.
void end_editing(const run_context& ctx) {
    if (!ctx.unfinished.items.empty()) stop_program(unfinished_text(ctx));
}

// The editor's dialogue up to its closing save.  False when that save
// failed.
bool edit(run_context& ctx, int& status) {
    auto& t = ctx.symbols;
    command_source in(ctx.con);
    status = 0;
    t.i.saved = 0;
    const std::string_view prompt = t.prompt_text();

    bool input_ended = false;
    for (;;) {
        editor_state st;
        while (st.cmd != "e") {
            if (st.k <= 0 || st.k > t.i.ntotal) {
                static const record_layout bare{"(/a,' ',$)"};
                ctx.con.print(bare(prompt));
            } else {
                const auto idx = static_cast<std::size_t>(st.k - 1);
                const std::string_view full_name = t.c.name[idx];
                const std::string_view name = full_name.substr(0, full_name.find(' '));
                static const record_layout heading{"(/a,' ',a,' - ',a)"};
                static const record_layout current{"(/a,': ',a,' ? ',$)"};
                ctx.out() << heading(prompt, name, upto_double_blank(pad(t.c.description[idx], 80), true));
                ctx.con.print(current(name, trim_blanks(t.value(st.k, clamp_row(t, st.row)))));
            }
            auto line = ctx.con.read_line();
            if (!line) {
                input_ended = true;
                break;
            }
            ctx.set_line(std::move(*line), 11);
            process_commands(ctx, in, st, status, false);
        }
        if (t.i.saved == 1) return true;

        if (!is_class(ctx, "plot")) {
            static const record_layout unsaved{
                "(/a,' Current data have not been saved.'//'Type <CR> to save, or q to exit without saving: ',$)"};
            ctx.con.print(unsaved(prompt));
            const std::string reply = ctx.con.answer();
            word_table w;
            parse(reply, w, 5, line_capacity);
            if (w.nwords > 0 && w.word(reply, 1) == "q") return true;
        }
        const bool saved = save_any_files(ctx, in);
        if (saved || !t.i.save_refused || input_ended) return saved;
        // A name that does not fit was refused before anything was written:
        // the session goes on, so that the name can be shortened or the
        // folder changed back, and saved.
        static const record_layout goes_on{
            "(a,' The editor goes on: shorten the name, or cd to a shorter folder, and save.')"};
        ctx.out() << goes_on(prompt);
    }
}

}  // namespace

int process_symbols(run_context& ctx) {
    int status = 0;
    bool closing_save = true;
    try {
        closing_save = edit(ctx, status);
    } catch (const program_stop& s) {
        // Whatever ends the run inside the editor (the console input ending
        // at a question or in a dialogue among them) names the files whose
        // last save failed, as leaving does.
        if (ctx.unfinished.items.empty()) throw;
        stop_program(one_after_other(s.what(), unfinished_text(ctx)), s.status != 0 ? s.status : error_status);
    }
    // The edits live only in memory: a closing save that fails must not
    // pass for a normal end.
    if (!closing_save) {
        const std::string nothing = std::string(ctx.symbols.prompt_text()) + " Nothing was saved.";
        stop_program(one_after_other(unfinished_text(ctx), nothing));
    }
    end_editing(ctx);
    return status;
}

}  // namespace suite
