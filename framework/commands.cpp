#include "framework/commands.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <ostream>

#include "framework/free_format.h"
#include "framework/input_files.h"
#include "framework/layout.h"
#include "framework/startup.h"

namespace suite {

std::optional<std::string> command_source::next_line() {
    if (file_) return file_->next_line();
    return con_->answer();
}

int clamp_row(const parameter_table& t, int row) { return std::max(1, std::min(row, t.i.nrows)); }

std::string_view upto_double_blank(std::string_view s, bool including) {
    const auto p = s.find("  ");
    if (p == std::string_view::npos) return s;
    return s.substr(0, including ? p + 2 : p);
}

bool is_class(const run_context& ctx, std::string_view word) {
    return trim_right(ctx.symbols.c.classword) == word;
}

bool save_any_files(run_context& ctx, command_source& in) {
    auto& c = ctx.symbols.c;
    ctx.symbols.i.save_refused = false;
    const bool saved = ctx.hooks.save_plot_files ? ctx.hooks.save_plot_files(ctx, in) : save_files(ctx, in);
    // A save that got as far as a name stands for that file until the next
    // save of it.  (No name is left when the input ended at its question.)
    // A name refused before anything was written changes nothing on disk.
    if (!trim_blanks(c.inputfile).empty() && !ctx.symbols.i.save_refused) {
        const std::string name(trim_right(c.fullinputfile));
        if (saved) {
            ctx.unfinished.done(name);
        } else {
            static const record_layout failed{R"((a,' Not saved: the last save of "',a,'" failed.'))"};
            std::string line = failed(ctx.symbols.prompt_text(), name);
            line.pop_back();
            ctx.unfinished.failed(name, std::move(line));
        }
    }
    return saved;
}

namespace {

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string_view param_name(const parameter_table& t, int k) {
    return trim_right(t.c.name[static_cast<std::size_t>(k - 1)]);
}

void show_row_header(run_context& ctx, command_source& in, int row) {
    if (!in.is_terminal()) return;
    auto& c = ctx.symbols.c;
    c.rowtext = std::to_string(row);
    static const record_layout header{"(//a,' ',a,' - ',a/)"};
    ctx.out() << header(ctx.symbols.rowword_text(), c.rowtext,
                        upto_double_blank(pad(c.rowhelp, 80), false));
}

// The words of a value (largest blank run 5, as parameter values are split).
word_table value_words(std::string_view value) { return split_field(value, 5); }

std::string rejoined(std::string_view value) {
    const word_table w = value_words(value);
    return concatenate(w, value, 1, w.nwords);
}

// The value slot of the header parameter called `name`, or nothing when the
// class has no such parameter.
std::string* header_value(parameter_table& t, std::string_view name) {
    const int p = t.search_for_symbol(name);
    if (p < 1) return nullptr;
    return &t.value(p, 1);
}

// The atom lists of the centre and the second molecule of lobemap and
// ylmfit, the changed one with its words rejoined by single blanks.
struct atom_lists {
    std::string* centre = nullptr;
    std::string* second = nullptr;
    bool equal() const { return same_text(*centre, *second); }
};

std::optional<atom_lists> rejoin_atom_lists(parameter_table& t, std::string_view name) {
    atom_lists lists{header_value(t, "atom-c"), header_value(t, "atom-s")};
    if (!lists.centre || !lists.second) return std::nullopt;
    if (name == "atom-c") *lists.centre = rejoined(*lists.centre);
    if (name == "atom-s") *lists.second = rejoined(*lists.second);
    return lists;
}

// The second molecule's definitions become the centre's.
void copy_values(parameter_table& t, std::initializer_list<std::pair<const char*, const char*>> to_from) {
    for (const auto& [to, from] : to_from) {
        std::string* dst = header_value(t, to);
        const std::string* src = header_value(t, from);
        if (dst && src) *dst = *src;
    }
}

void ylmfit_rules(run_context& ctx, std::string_view name) {
    auto& t = ctx.symbols;
    const auto lists = rejoin_atom_lists(t, name);
    if (!lists) return;
    if ((name == "atom-s" || name == "axiss1" || name == "axiss2") && lists->equal())
        copy_values(t, {{"axiss1", "axisc1"}, {"axiss2", "axisc2"}});
}

void lobemap_rules(run_context& ctx, std::string_view name) {
    auto& t = ctx.symbols;
    const auto lists = rejoin_atom_lists(t, name);
    if (!lists) return;
    const std::string_view prompt = t.prompt_text();
    if (name == "pairdist-c") {
        const std::string* pairs = header_value(t, "pairdist-c");
        const int n = value_words(*lists->centre).nwords;
        const int expected = n * (n - 1) / 2;
        if (pairs && value_words(*pairs).nwords < expected) {
            static const record_layout warning{
                "(/a,1x,'WARNING! Number of bonds specified is smaller ','than expected. Should be: ',i3)"};
            ctx.out() << warning(prompt, expected);
        }
    }
    if ((name == "atom-s" || name == "pairdist-s" || name == "fracdist-s" || name == "axiss1" ||
         name == "axiss2") &&
        value_words(*lists->second).nwords == 1) {
        for (const char* axis : {"axiss1", "axiss2"}) {
            std::string* v = header_value(t, axis);
            if (!v) continue;
            const word_table w = value_words(*v);
            if (w.nwords <= 1) continue;
            static const record_layout warning{"(/a,1x,'WARNING! No need for axis atoms in this case')"};
            ctx.out() << warning(prompt);
            *v = std::string(w.word(*v, 1));
        }
    }
    if (lists->equal())
        copy_values(t, {{"pairdist-s", "pairdist-c"}, {"fracdist-s", "fracdist-c"}, {"axiss1", "axisc1"},
                        {"axiss2", "axisc2"}});
}

// Every word of an atom list must name an atom type of the loaded
// configuration by its label or a label prefix ending in '*'.
bool check_atom_labels(run_context& ctx, std::string& value) {
    const word_table w = value_words(value);
    for (int i = 1; i <= w.nwords; ++i) {
        const std::string_view word = w.word(value, i);
        const std::string_view prefix = word.substr(0, word.find('*'));
        if (atom_type_known(ctx, prefix)) continue;
        static const record_layout warning{"(/a,1x,'WARNING! Atom type ',a,' not found in .ato file ',a)"};
        ctx.out() << warning(ctx.symbols.prompt_text(), word, trim_right(ctx.symbols.c.atoname));
        return false;
    }
    return true;
}

// A refused value gives way to the old one.  When that differs from what was
// given, the value in effect is not the one the user (or the file) gave: the
// table notes the refusal.
void put_back_old_value(parameter_table& t, int k, int row) {
    if (!same_text(t.value(k, row), t.c.oldvalue)) t.i.refused = true;
    t.value(k, row) = t.c.oldvalue;
}

}  // namespace

std::optional<int> check_symbol_basics(run_context& ctx, int k, int row, bool fileflag) {
    auto& t = ctx.symbols;
    if (t.i.ntotal < 1) return 0;
    k = std::clamp(k, 1, t.i.ntotal);
    row = clamp_row(t, row);
    const std::string_view prompt = t.prompt_text();
    const auto idx = static_cast<std::size_t>(k - 1);

    if (!fileflag && t.i.lock[idx] > 0 && !same_text(t.value(k, row), t.c.oldvalue)) {
        static const record_layout refused{"(/a,1x,'Cannot change this value!')"};
        ctx.out() << refused(prompt);
        put_back_old_value(t, k, row);
        return 0;
    }

    if (!is_text_type(t.c.type[idx])) {
        const bool integers = t.c.type[idx] == 'i';
        const std::string value = t.value(k, row);
        const word_table w = split_field(value, 11);
        for (int i = 1; i <= w.nwords; ++i) {
            const std::string_view word = w.word(value, i);
            int iv = 0;
            float rv = 0;
            const bool ok = integers ? read_free(word, iv) : read_free(word, rv);
            if (ok) continue;
            report_not_a_number(ctx, word, integers);
            put_back_old_value(t, k, row);
            return 0;
        }
    }

    if (k == t.i.nhead && !t.change_row_count(ctx.con)) {
        // The caller puts the old value back.
        if (!same_text(t.value(k, row), t.c.oldvalue)) t.i.refused = true;
        return 1;
    }
    return std::nullopt;
}

void report_not_a_number(run_context& ctx, std::string_view word, bool integer) {
    static const record_layout not_integer{"(/a,1x,'Value ',a,' is not an integer - try again!')"};
    static const record_layout not_real{"(/a,1x,'Value ',a,' is not a real number - try again!')"};
    ctx.out() << (integer ? not_integer : not_real)(ctx.symbols.prompt_text(), word);
}

std::string file_name_in_value(std::string_view value) {
    const word_table w = split_field(value, 5);
    return joined_whole(w, value, 1, w.nwords);
}

void refuse_file_name(run_context& ctx, int k, std::string_view fault) {
    auto& t = ctx.symbols;
    static const record_layout refused{"(/a,1x,a,': ',a,' - the old value is kept')"};
    ctx.out() << refused(t.prompt_text(), param_name(t, k), fault);
    t.i.refused = true;
}

bool file_name_value_fits(run_context& ctx, int k, std::string_view name) {
    // The file the value names is checked, with its extension and folder,
    // when it is opened.
    const file_name f = full_filename(ctx, name);
    const bool taken = f.check == name_check::fits || f.check == name_check::no_name ||
                       f.check == name_check::full_too_long;
    if (!taken) refuse_file_name(ctx, k, f.fault);
    return taken;
}

int check_symbol(run_context& ctx, command_source& in, int k, int row, bool fileflag) {
    if (const auto done = check_symbol_basics(ctx, k, row, fileflag)) return *done;
    auto& t = ctx.symbols;
    k = std::clamp(k, 1, t.i.ntotal);
    row = clamp_row(t, row);

    const std::string name(param_name(t, k));
    if (name == "fnameato") {
        // The name stays, but nothing was loaded from it.
        if (read_ato(ctx, in, k, row) != 0) t.i.refused = true;
    } else if (name == "fnamepcof") {
        if (ctx.hooks.read_pcof) ctx.hooks.read_pcof(ctx, in, k, row);
    }
    if (name.compare(0, 4, "atom") == 0 && !check_atom_labels(ctx, t.value(k, row))) {
        put_back_old_value(t, k, row);
        return 0;
    }

    if (is_class(ctx, "ylmfit")) ylmfit_rules(ctx, name);
    if (is_class(ctx, "lobemap")) lobemap_rules(ctx, name);
    if (is_class(ctx, "korv") && ctx.hooks.check_symbol_korv)
        ctx.hooks.check_symbol_korv(ctx, in, k, row, fileflag);
    if (is_class(ctx, "cfgedit") && ctx.hooks.change_symbol_cfgedit)
        ctx.hooks.change_symbol_cfgedit(ctx, k, row);
    return 0;
}

void print_help(run_context& ctx) {
    const auto& t = ctx.symbols;
    auto& out = ctx.out();
    static const record_layout title{"(/'List of parameters:-'//)"};
    static const record_layout entry{"(a10,' - ',a65)"};
    static const record_layout others{"(/'Other commands:-'/)"};
    static const record_layout row_entry{"(a20,'-',1x,a45)"};
    out << title();
    for (int k = 1; k <= t.i.ntotal; ++k) {
        const auto idx = static_cast<std::size_t>(k - 1);
        out << entry(pad(t.c.name[idx], 10), pad(t.c.description[idx], 65));
    }
    out << others();
    if (!t.rowword_text().empty())
        out << row_entry(pad(std::string(t.rowword_text()) + " <number>", 20), pad(t.c.rowhelp, 45));
    out << "ls or dir <filename> - Lists files in the current directory\n"
           "cd <directory name>  - Changes the current directory\n"
           "pwd                  - Show the current directory\n"
           "save                 - Saves the current values to file\n"
           "default              - Sets numerical values to their defaults\n"
           "help or ?            - Show this list\n"
           "<value>              - New value for the listed parameter\n"
           "<parameter> <value>  - Specified parameter and its new value\n"
           "n                    - Revert to the previous value\n"
           "<CR> or d            - Accept current parameter and go forwards\n"
           "u                    - Accept current parameter and go backwards\n"
           "q                    - Return to KORV shell without saving\n"
           "bye or e             - Return to KORV shell\n"
           "\n";
}

void process_commands(run_context& ctx, command_source& in, editor_state& st, int& status,
                      bool fileflag) {
    auto& t = ctx.symbols;
    auto& c = t.c;
    status = 0;
    st.row = clamp_row(t, st.row);
    const int nwords = ctx.words().nwords;
    const std::string w = nwords > 0 ? std::string(ctx.word(1).substr(0, 20)) : std::string("d");
    // A parameter that may be shown and changed: defined, with a value slot.
    // A table with no rows has no slots for its table columns.
    const auto in_rows = [&](int k) { return k > t.i.nhead && k <= t.i.tabend; };
    const bool no_rows = t.i.nrows < 1;
    const auto shown = [&](int k) { return k >= 1 && k <= t.i.ntotal && !(no_rows && in_rows(k)); };
    const bool plot_check = is_class(ctx, "plot") && !fileflag;
    std::string next = "next";
    // The old value belongs to the value shown: once another parameter or
    // row is shown, "n" has nothing of its own to put back.
    const int k_before = st.k;
    const int row_before = st.row;
    const auto forget_if_moved = [&] {
        if (st.k != k_before || st.row != row_before) c.oldvalue.clear();
    };
    // The value that words `from` onward give parameter p: joined with
    // single blanks and cut to the 256 characters of a value, except that a
    // file name is never cut: a longer one is refused (nothing), and the
    // parameter keeps its value.
    const auto new_value = [&](int p, int from) -> std::optional<std::string> {
        if (!t.is_file_name(p)) return ctx.joined(from, nwords);
        std::string whole = joined_whole(ctx.words(), ctx.line(), from, nwords);
        if (!file_name_value_fits(ctx, p, whole)) return std::nullopt;
        return whole;
    };

    if (w == "d") {
        c.oldvalue.clear();
        ++st.k;
        if (st.k > t.i.tabend && st.row < t.i.nrows) {
            ++st.row;
            st.k = t.i.nhead + 1;
        } else if (no_rows && in_rows(st.k)) {
            st.k = t.i.tabend + 1;
        }
        if (st.k > t.i.ntotal) {
            st.k = 0;
            st.row = 1;
        }
        if (st.k == t.i.nhead + 1 && !no_rows) show_row_header(ctx, in, st.row);
    } else if (w == "u") {
        c.oldvalue.clear();
        --st.k;
        if (st.k < 0) {
            st.k = t.i.ntotal;
            st.row = t.i.nrows;
        } else if (st.k >= 1 && st.k <= t.i.nhead && st.row > 1) {
            st.k = t.i.tabend;
            --st.row;
        }
        if (no_rows && in_rows(st.k)) st.k = t.i.nhead;
        if (st.k == t.i.tabend && !no_rows) show_row_header(ctx, in, clamp_row(t, st.row));
    } else if (w == "bye") {
        next = "e";
    } else if (w == "default") {
        for (int k = 1; k <= std::min(t.i.nhead, t.i.ntotal); ++k)
            t.value(k) = c.deflt[static_cast<std::size_t>(k - 1)];
        for (int r = 1; r <= t.i.nrows; ++r) {
            for (int k = t.i.nhead + 1; k <= std::min(t.i.tabend, t.i.ntotal); ++k)
                t.value(k, r) = c.deflt[static_cast<std::size_t>(k - 1)];
        }
        st.row = 1;
        c.oldvalue.clear();
    } else if (w == "ls" || w == "dir") {
        list_directory(ctx);
    } else if (w == "cd" || w == "pwd") {
        set_directory_name(ctx);
    } else if (!t.rowword_text().empty() && w == t.rowword_text()) {
        int r = 1;
        if (nwords < 2 || !read_free(ctx.word(2), r)) r = 1;
        st.row = clamp_row(t, r);
        st.k = t.i.nhead + 1;
        if (no_rows) {
            // No row to go to: the count parameter is shown instead.
            st.k = t.i.nhead;
        } else {
            show_row_header(ctx, in, st.row);
        }
        forget_if_moved();
        if (plot_check && shown(st.k) && !no_rows) {
            c.oldvalue = t.value(st.k, st.row);
            next = "store";
        }
    } else if (w == "help" || w == "?") {
        print_help(ctx);
    } else if (w == "save") {
        if (save_any_files(ctx, in)) t.i.saved = 1;
    } else if (w == "q") {
        t.i.saved = 1;
        next = "e";
    } else if (w == "e" || w == "next") {
        next = w;
    } else if (w == "n") {
        next = "n";
    } else if (const int p = t.search_for_symbol(w, st.k); p > 0 && no_rows && in_rows(p)) {
        // A table column while the table has no rows: nothing to set; the
        // count parameter is shown instead.
        st.k = t.i.nhead;
        forget_if_moved();
    } else if (p > 0) {
        if (p > t.i.tabend) st.row = clamp_row(t, t.i.nrows);
        st.k = p;
        forget_if_moved();
        if (nwords >= 2) {
            if (auto v = new_value(p, 2)) {
                c.oldvalue = t.value(p, st.row);
                t.value(p, st.row) = std::move(*v);
                next = "store";
            }
        } else if (plot_check) {
            c.oldvalue = t.value(p, st.row);
            next = "store";
        }
    } else if (in.is_terminal() && shown(st.k)) {
        if (auto v = new_value(st.k, 1)) {
            c.oldvalue = t.value(st.k, st.row);
            t.value(st.k, st.row) = std::move(*v);
            next = "store";
        }
    } else {
        static const record_layout unknown{"(/'process_commands> Command not recognised: ',a20,': ',a40)"};
        ctx.out() << unknown(pad(w, 20), pad(ctx.line(), 40));
        status = 1;
    }

    if (next == "store") {
        t.i.saved = 0;
        const int err = ctx.hooks.check_plot_symbol
                            ? ctx.hooks.check_plot_symbol(ctx, in, st.k, st.row, fileflag)
                            : check_symbol(ctx, in, st.k, st.row, fileflag);
        next = err != 0 ? "n" : "next";
    }
    if (next == "n") {
        if (is_blank(c.oldvalue) || !shown(st.k)) {
            ++st.k;
        } else {
            t.value(st.k, st.row) = c.oldvalue;
            if (is_class(ctx, "cfgedit")) check_symbol(ctx, in, st.k, st.row, fileflag);
        }
        next = "next";
    }
    st.cmd = next;
    // A smaller table may have dropped the current row.
    st.row = clamp_row(t, st.row);
}

}  // namespace suite
