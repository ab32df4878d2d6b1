/*
 * Builds the run context from the command line and the working folder, and carries out the folder
 * and file commands: changing, listing and making folders, and editing and deleting files.
 * full_filename joins an extension to a given name by a rule and puts the input folder in front of
 * it. It records a fault when the name is empty, names a folder or is too long. A command is the
 * host's command text, a blank and the path quoted for the command processor, run through
 * std::system while SIGXFSZ has its start-up disposition.
 */
#include "framework/startup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sys/wait.h>

#include "framework/commands.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/pending_files.h"
#include "framework/stop.h"

namespace suite {

void run_context::set_line(std::string text, int maxblank, int maxwords) {
    // The text is cut to line_capacity and stored before parsing, so the word table's positions
    // refer to the line the context keeps.
    if (text.size() > static_cast<std::size_t>(line_capacity)) text.resize(line_capacity);
    cmdc.line = std::move(text);
    parse(cmdc.line, cmdi.words, maxblank, line_capacity, maxwords);
}

namespace {

void check_folder_width(std::string_view folder, std::string_view what) {
    // A folder wider than text_width stops the whole program rather than being refused.
    if (folder.size() > static_cast<std::size_t>(text_width))
        stop_program(std::string(what) + " is longer than 256 characters: " + std::string(folder));
}

bool ends_with(std::string_view s, std::string_view tail) {
    return !tail.empty() && s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Moves a folder up one level: cut just after the separator before the last
// one; unchanged at a root.
void folder_up(std::string& folder, const std::string& sep) {
    if (sep.empty()) return;
    std::string_view f = folder;
    // With separator "/", "/a/b/" loses its trailing "/", the last "/" of "/a/b" is at 2, and the
    // folder becomes "/a/"; "/" and "a/" have no separator left after the trim and stay as they
    // are.
    if (ends_with(f, sep)) f.remove_suffix(sep.size());
    const auto p = f.rfind(sep);
    if (p == std::string_view::npos) return;
    folder.resize(p + sep.size());
}

}  // namespace

void get_directory_name(run_context& ctx) {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    check_folder_width(cwd, "The working folder");
    const word_table w = split_field(cwd, 5);
    std::string folder = concatenate(w, cwd, 1, w.nwords);
    // The separator is added at the end so that a file name can be appended directly, and the
    // width is checked again because this can lengthen it.
    if (!ends_with(folder, ctx.separator())) folder += ctx.separator();
    check_folder_width(folder, "The working folder");
    ctx.dirs.input = folder;
    ctx.out() << "\nHome folder is: " << folder << '\n';
    ctx.dirs.home = ctx.dirs.input;
}

void get_command_from_args(run_context& ctx) {
    get_hostcmds(ctx.hostc, ctx.hosti, ctx.hostr);

    std::string& binaries = ctx.hostc[host::binaries];
    binaries += ctx.separator();
    ctx.out() << "\nBinaries folder: " << binaries << '\n';

    get_directory_name(ctx);

    std::string line;
    // The first argument becomes the input folder, and the second is the class word (fitted to 20
    // characters) and the start of the command line. Each later argument is added after a blank,
    // so with fewer than two arguments the line stays empty.
    for (std::size_t n = 0; n < ctx.args.size(); ++n) {
        const std::string& arg = ctx.args[n];
        if (arg.size() > static_cast<std::size_t>(text_width))
            stop_program("Command-line argument " + std::to_string(n + 1) +
                         " is longer than 256 characters");
        const word_table w = split_field(arg, 5);
        std::string span;
        if (w.nwords > 0) {
            // Word positions are 1-based and inclusive, so for "  ab cd " the words run from 3 to
            // 7 and substr(2, 5) keeps "ab cd": outer blanks go, inner ones stay.
            const auto b = static_cast<std::size_t>(w.start[0] - 1);
            const auto e = static_cast<std::size_t>(w.end[w.nwords - 1]);
            span = arg.substr(b, e - b);
        }
        if (n == 0) {
            ctx.dirs.input = span;
            ctx.out() << "\nCurrent folder for input files is: " << span << '\n';
        } else if (n == 1) {
            line = span;
            ctx.symbols.c.classword = fit(span, 20);
        } else {
            line += ' ';
            line += span;
        }
        if (line.size() > static_cast<std::size_t>(line_capacity))
            stop_program("The command line is longer than 3020 characters");
    }
    ctx.out() << line << '\n';
    ctx.set_line(line, 5);
    ctx.out() << free_line(ctx.words().nwords) << '\n';
}

void set_directory_name(run_context& ctx) {
    const std::string& sep = ctx.separator();
    std::string folder = ctx.dirs.input;
    if (ctx.words().nwords >= 2) {
        const std::string_view w2 = ctx.word(2);
        // When the second word is "home", "." or "..", that word alone decides the folder and any
        // later words are ignored.
        if (w2 == "home" || w2 == ".") {
            folder = ctx.dirs.home;
        } else if (w2 == "..") {
            folder_up(folder, sep);
        } else {
            // Whole: a path cut short would name another folder.
            std::string path = joined_whole(ctx.words(), ctx.line(), 2, ctx.words().nwords);
            std::size_t p = 0;
            // A path starting with the separator starts again from the root; any other path is
            // taken relative to the current input folder.
            if (!sep.empty() && path.compare(0, sep.size(), sep) == 0) {
                folder = sep;
                p = sep.size();
            }
            // Each piece between separators is handled in turn. An empty piece (from a doubled or
            // trailing separator) is skipped, "." returns to home rather than staying put, ".."
            // goes up one level, and any other name is added with a separator. "/u/x/" with "../y"
            // becomes "/u/" and then "/u/y/". With an empty separator the whole path is one piece.
            while (p <= path.size()) {
                std::size_t q = sep.empty() ? std::string::npos : path.find(sep, p);
                if (q == std::string::npos) q = path.size();
                const std::string comp = path.substr(p, q - p);
                if (comp.empty()) {
                    // skipped
                } else if (comp == ".") {
                    folder = ctx.dirs.home;
                } else if (comp == "..") {
                    folder_up(folder, sep);
                } else {
                    folder += comp;
                    folder += sep;
                }
                if (q >= path.size()) break;
                p = q + sep.size();
            }
        }
    }
    if (!ends_with(folder, sep)) folder += sep;
    if (folder.size() > static_cast<std::size_t>(text_width)) {
        // Refused: the folder stays, so a session's edits can still be saved.
        static const record_layout L{
            "(/'The folder ',a,' has ',i0,' characters, more than the ',i0,' a folder may have',"
            "' - the input folder is not changed')"};
        ctx.out() << L(folder, folder.size(), text_width);
        ctx.symbols.i.refused = true;
    } else {
        ctx.dirs.input = folder;
    }
    ctx.out() << "\nCurrent folder for input files: " << ctx.dirs.input << '\n';
}

void list_directory(run_context& ctx) {
    std::string path = ctx.dirs.input;
    // The words after the command are appended to the input folder with no separator between, so
    // the listing is of a path under that folder.
    if (ctx.words().nwords >= 2) path += ctx.joined(2, ctx.words().nwords);
    run_command(ctx, build_command(ctx, host::ls, path));
}

namespace {

// The full name of a file that a command works on; nothing, with the fault
// printed, when the name does not fit, so that no command runs on another
// name.
std::optional<std::string> command_file_name(run_context& ctx, std::string_view who, std::string_view name) {
    file_name f = full_filename(ctx, name);
    if (f.fits()) return std::move(f.full);
    ctx.out() << '\n' << who << "> " << f.fault << " - nothing done\n";
    return std::nullopt;
}

std::string words_from_2(const run_context& ctx) { return joined_whole(ctx.words(), ctx.line(), 2, ctx.words().nwords); }

}  // namespace

void make_directory(run_context& ctx) {
    std::string name;
    // With no name on the line the user is asked for one, and the answer's words are joined whole.
    if (ctx.words().nwords < 2) {
        ctx.con.print("\nmake_directory> Type the directory name to create: ");
        const std::string answer = ctx.con.answer();
        const word_table w = split_field(answer, 5);
        name = joined_whole(w, answer, 1, w.nwords);
    } else {
        name = words_from_2(ctx);
    }
    // A folder's name ends with the separator or not: its full name is
    // checked for length only.
    std::string full = full_filename(ctx, name).full;
    if (const std::string fault = name_length_fault("the folder name " + full, full.size()); !fault.empty()) {
        ctx.out() << "\nmake_directory> " << fault << " - nothing done\n";
        return;
    }
    run_command(ctx, build_command(ctx, host::md, full));
}

void edit_file(run_context& ctx) {
    std::string full;
    std::string command = ctx.hostc[host::edit];
    // Without a file name the host's edit command runs bare, and an empty file name is printed.
    if (ctx.words().nwords >= 2) {
        const auto named = command_file_name(ctx, "edit_file", words_from_2(ctx));
        if (!named) return;
        full = *named;
        command = build_command(ctx, host::edit, full);
    }
    ctx.out() << "\nedit_file> " << full << '\n' << "edit_file> " << command << '\n';
    run_command(ctx, command);
}

void delete_file(run_context& ctx) {
    if (ctx.words().nwords < 2) {
        ctx.out() << "\ndelete_file> No files specified to delete. \n";
        return;
    }
    if (const auto full = command_file_name(ctx, "delete_file", words_from_2(ctx)))
        run_command(ctx, build_command(ctx, host::del, *full));
}

std::size_t file_part_start(const run_context& ctx, std::string_view name) {
    const std::string& sep = ctx.separator();
    // Both the configured separator and "/" end a folder part, and the later one wins: with
    // separator "/", "dir/f.txt" gives 4, and a name with neither gives 0.
    const auto configured = sep.empty() ? std::string_view::npos : name.rfind(sep);
    const auto slash = name.rfind('/');
    return std::max(configured == std::string_view::npos ? 0 : configured + sep.size(),
                    slash == std::string_view::npos ? 0 : slash + 1);
}

namespace {

// Where the stem of the file part `file` ends for an input file of class
// extension `ext`.
std::size_t input_file_stem_end(std::string_view file, std::string_view ext) {
    std::size_t cut = file.find('.');
    // The stem ends at the first dot or, when there is none or the name starts with one, at the
    // first double blank or the end.
    if (cut == std::string_view::npos || cut == 0) cut = std::min(file.find("  "), file.size());
    const auto inner = ext.size() > 1 ? ext.find('.', 1) : std::string_view::npos;
    // An extension with a second dot, such as ".x.y", cuts the stem where its first part ".x"
    // first appears, so "run.x.old" gives "run" and then "run.x.y".
    if (inner != std::string_view::npos) {
        if (const auto at = file.find(ext.substr(0, inner)); at != std::string_view::npos) cut = at;
    }
    return cut;
}

// `given` with `ext` joined by `rule`; `base` is where its file part begins.
std::string with_extension(std::string_view given, std::size_t base, std::string_view ext, extension_rule rule) {
    const std::string_view file = given.substr(base);
    std::size_t cut = file.size();  // where the extension goes in the file part
    switch (rule) {
    case extension_rule::none:
        return std::string(given);
    case extension_rule::appended:
        break;
    case extension_rule::if_no_dot:
        if (file.find('.') != std::string_view::npos) return std::string(given);
        break;
    case extension_rule::unless_ending:
        if (given.ends_with(ext)) return std::string(given);
        break;
    case extension_rule::replaces_last_dot:
        // With no dot, rfind gives npos and min turns it into the end, so the extension is
        // appended: "a.b.c" with ".pcof" gives "a.b.pcof", and "abc" gives "abc.pcof".
        cut = std::min(file.rfind('.'), file.size());
        break;
    case extension_rule::replaces_after_first:
        // A leading dot alone does not count: ".cfg" gives ".cfg.pcof", while "data.txt" gives
        // "data.pcof".
        if (file.size() > 1 && file.find('.', 1) != std::string_view::npos) cut = file.rfind('.');
        break;
    case extension_rule::replaces_first_dot:
        if (file.size() > 1) cut = std::min(file.find('.', 1), file.size());
        break;
    case extension_rule::input_file_stem:
        cut = input_file_stem_end(file, ext);
        break;
    }
    std::string name(given.substr(0, base + cut));
    name += ext;
    return name;
}

std::string in_quotes(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '"';
    q += text;
    q += '"';
    return q;
}

}  // namespace

file_name full_filename(const run_context& ctx, std::string_view given, std::string_view ext,
                        extension_rule rule, folder_rule folder) {
    file_name f;
    const std::size_t base = file_part_start(ctx, given);
    f.name = with_extension(given, base, ext, rule);
    const std::string& sep = ctx.separator();
    // Under unless_separator, a name holding the separator is taken as given, as is any name when
    // no separator or input folder is set; otherwise the input folder goes in front.
    const bool as_given = folder == folder_rule::unless_separator &&
                          (sep.empty() || ctx.dirs.input.empty() || f.name.find(sep) != std::string::npos);
    f.full = as_given ? f.name : ctx.dirs.input + f.name;
    // The rule keeps what comes before the file part, so the made name's
    // file part begins where the given one's does.  (An empty name with an
    // extension is the extension alone.)
    const std::string_view made_file = std::string_view(f.name).substr(std::min(base, f.name.size()));
    // The checks run in order and only the first fault is kept: no name, then a given or made file
    // part that names a folder, then the name's length, then the full name's length.
    if (trim_blanks(f.name).empty()) {
        f.check = name_check::no_name;
        f.fault = "no file name is given";
    } else if (!given.empty() && names_folder_part(given.substr(base))) {
        f.check = name_check::folder;
        f.fault = in_quotes(given) + " names a folder, not a file";
    } else if (names_folder_part(made_file)) {
        f.check = name_check::folder;
        f.fault = in_quotes(given) + " gives the name " + in_quotes(f.name) + ", which names a folder, not a file";
    } else if (f.name.size() > static_cast<std::size_t>(text_width)) {
        f.check = name_check::name_too_long;
        std::string what = "the file name";
        if (f.name != given) {
            what = "the ";
            what += ext;
            what += " file name made from it";
        }
        f.fault = name_length_fault(what, f.name.size());
    } else if (f.full.size() > static_cast<std::size_t>(text_width)) {
        f.check = name_check::full_too_long;
        f.fault = name_length_fault("the full name " + f.full, f.full.size());
    }
    return f;
}

std::string get_full_filename(const run_context& ctx, std::string_view name) {
    file_name f = full_filename(ctx, name);
    if (f.fits()) return std::move(f.full);
    // The fault of a full name names it already.
    stop_program(f.check == name_check::full_too_long ? f.fault : f.fault + ": " + f.full);
}

namespace {

bool plain_word(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.' || c == '/' || c == '-' || c == '+' || c == ',' ||
                        c == ':' || c == '@' || c == '%' || c == '=';
        if (!ok) return false;
    }
    return true;
}

std::string single_quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

}  // namespace

std::string quote_path(const run_context& ctx, std::string_view path) {
    const std::string& q = ctx.hostc[host::quotes];
    // With single quotes, each quote inside becomes '\'' (close, escaped quote, reopen), so "it's"
    // becomes 'it'\''s'.
    if (q == "'") return single_quoted(path);
    if (q == "\"") {
        std::string out = "\"";
        for (char c : path) {
            // Inside double quotes the command processor still treats ", \, $ and ` specially, so
            // each one is escaped with a backslash.
            if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
            out += c;
        }
        out += '"';
        return out;
    }
    // No quote text, or one the command processor does not know as a quote:
    // a name that could split or expand is put in single quotes.
    if (plain_word(path)) return q + std::string(path) + q;
    return single_quoted(path);
}

std::string build_command(const run_context& ctx, host slot, std::string_view path) {
    return ctx.hostc[slot] + " " + quote_path(ctx, path);
}

int run_command(run_context& ctx, const std::string& command) {
    // Console output is flushed first so that it comes before anything the command writes.
    ctx.con.flush();
    int rc = 0;
    {
        const file_size_signal_as_started as_started;
        rc = std::system(command.c_str());
    }
    // -1 means the command could not be run. A normal exit gives its status, and a command ended
    // by a signal gives 128 plus the signal number, as shells report it; anything else gives 128.
    if (rc == -1) return -1;
    if (WIFEXITED(rc)) return WEXITSTATUS(rc);
    return 128 + (WIFSIGNALED(rc) ? WTERMSIG(rc) : 0);
}

std::string command_failure(std::string_view who, std::string_view what, int rc, std::string_view consequence) {
    static const record_layout L{"(a,'> ',a,' ended with return code ',i0,': ',a)"};
    std::string line = L(who, what, rc, consequence);
    line.pop_back();
    return line;
}

}  // namespace suite
