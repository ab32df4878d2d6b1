#include "setup/plot_routines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "framework/class_tables.h"
#include "framework/colio.h"
#include "framework/commands.h"
#include "framework/editor.h"
#include "framework/file_picker.h"
#include "framework/free_format.h"
#include "framework/input_files.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"

namespace suite {

word_table words_of(std::string_view text) {
    word_table w;
    parse(text, w, 5, static_cast<int>(text.size()) + 1);
    return w;
}

namespace {

bool is_plot2d(const run_context& ctx) { return is_class(ctx, "plot2d"); }

std::string_view param_name(const parameter_table& t, int k) {
    return trim_right(t.c.name[static_cast<std::size_t>(k - 1)]);
}

std::string joined_words(std::string_view text) {
    const word_table w = words_of(text);
    return concatenate(w, text, 1, w.nwords);
}

// ------------------------------------------------------------- answer forms

// What the plotting programs read from each numeric line: how many numbers
// of which kind ('i' integer, 'r' real).  A line with fewer numbers makes
// their free-format read go on into the next line, so every later answer
// comes from the wrong line; a word that is not a number of its kind stops
// them.  The numbers of a circle or sphere line share one read for all
// rows, and setup reads them back by position, so their parameters need
// exactly their count.
struct answer_form {
    std::string_view name;
    std::string_view kinds;
    bool exact = false;
};

constexpr std::array plot2d_forms = {
    answer_form{"bakcolour", "i"},  answer_form{"ncoeffs", "i"},    answer_form{"ident", "i"},
    answer_form{"setone", "i"},     answer_form{"nsmoo", "i"},      answer_form{"xdim", "r"},
    answer_form{"ydim", "r"},       answer_form{"rmin", "r"},       answer_form{"ncircles", "i"},
    answer_form{"xyzcircle", "rrr", true}, answer_form{"radcircle", "r", true},
    answer_form{"nplotxy", "ii"},   answer_form{"aspect", "r"},     answer_form{"use_l1_l2", "ii"},
    answer_form{"use_n1_n2", "ii"}, answer_form{"use_m", "i"},      answer_form{"nvary", "i"},
    answer_form{"ph_th_ch", "rrrr"}, answer_form{"axespar", "rii"}, answer_form{"titlecoord", "rrr"},
    answer_form{"colour", "i"},     answer_form{"zmin_zmax", "rr"}, answer_form{"contrast", "r"},
    answer_form{"extraline", "i"},  answer_form{"extratext", "i"},
};

constexpr std::array plot3d_forms = {
    answer_form{"ncoeffs", "i"},    answer_form{"ident", "i"},      answer_form{"setone", "i"},
    answer_form{"nsmoo", "i"},      answer_form{"radmax", "r"},     answer_form{"nplotxy", "ii"},
    answer_form{"aspect", "r"},     answer_form{"rmin_rmax", "rr"}, answer_form{"surfra", "r"},
    answer_form{"use_l1_l2", "ii"}, answer_form{"use_n1_n2", "ii"}, answer_form{"use_m", "i"},
    answer_form{"nvary", "i"},      answer_form{"ph_th_ch", "rrr"}, answer_form{"nsphere", "i"},
    answer_form{"radsphere", "r", true}, answer_form{"rthetaphi", "rrr", true},
    answer_form{"rgbsph", "rrr", true},
    answer_form{"axespar", "rii"},  answer_form{"titlecoord", "rrr"}, answer_form{"rgbbak", "rrr"},
    answer_form{"ishade", "i"},     answer_form{"rgbobj", "rrr"},   answer_form{"lightcoord", "rrr"},
    answer_form{"fadefc", "r"},     answer_form{"itrans", "i"},     answer_form{"appearance", "rrrr"},
    // Asked through the plotting library's answer reader as two integers.
    answer_form{"rotelev", "ii"},   answer_form{"extraline", "i"},  answer_form{"extratext", "i"},
};

const answer_form* form_of(const run_context& ctx, std::string_view name) {
    auto find = [name](const auto& forms) -> const answer_form* {
        for (const auto& f : forms) {
            if (f.name == name) return &f;
        }
        return nullptr;
    };
    return is_plot2d(ctx) ? find(plot2d_forms) : find(plot3d_forms);
}

// True when the value holds the numbers its form asks for; otherwise the
// user is told why.
bool answer_fits(run_context& ctx, const answer_form& form, std::string_view value) {
    const word_table w = words_of(value);
    const int need = static_cast<int>(form.kinds.size());
    if (w.nwords < need || (form.exact && w.nwords != need)) {
        const std::string count = need == 1 ? std::string("one number") : std::to_string(need) + " numbers";
        ctx.out() << '\n'
                  << ctx.symbols.prompt_text() << ' ' << form.name << " needs "
                  << (form.exact ? "exactly " : "at least ") << count << " - try again!\n";
        return false;
    }
    for (int i = 1; i <= need; ++i) {
        const std::string_view word = w.word(value, i);
        const bool integer = form.kinds[static_cast<std::size_t>(i - 1)] == 'i';
        int iv = 0;
        float rv = 0;
        if (integer ? read_free(word, iv) : read_free(word, rv)) continue;
        report_not_a_number(ctx, word, integer);
        return false;
    }
    return true;
}

// ------------------------------------------------------------- varied angles

// The fixed angles to give in ph_th_ch for each varied angle; empty when the
// number has none.
std::string_view varied_angle_text(const run_context& ctx, int nvary) {
    static constexpr std::array<std::string_view, 5> plot2d_texts = {
        "phil, phim, thetam, chim (degrees - separated by spaces)",
        "thetal, phim, thetam, chim (degrees - separated by spaces)",
        "thetal, phil, thetam, chim (degrees - separated by spaces)",
        "thetal, phil, phim, chim (degrees - separated by spaces)",
        "thetal, phil, phim, thetam (degrees - separated by spaces)",
    };
    static constexpr std::array<std::string_view, 3> plot3d_texts = {
        "phim, thetam, chim (degrees - separated by spaces)",
        "thetal, phil, chim (degrees - separated by spaces)",
        "thetal, phil, phim (degrees - separated by spaces)",
    };
    if (nvary < 1) return {};
    const auto n = static_cast<std::size_t>(nvary - 1);
    if (is_plot2d(ctx)) return n < plot2d_texts.size() ? plot2d_texts[n] : std::string_view{};
    return n < plot3d_texts.size() ? plot3d_texts[n] : std::string_view{};
}

// The help of the parameter after nvary (ph_th_ch) follows the varied angle.
void describe_fixed_angles(run_context& ctx, int knvary, int nvary) {
    auto& t = ctx.symbols;
    const std::string_view text = varied_angle_text(ctx, nvary);
    if (text.empty() || knvary >= t.i.ntotal) return;
    t.c.description[static_cast<std::size_t>(knvary)] = fit(text, 80);
}

// ------------------------------------------------------------- reading

// The row-block parameters of one circle or sphere line and the words each
// takes: plot2d x y z and the radius; plot3d the radius, r theta phi and the
// three colour fractions.
struct row_part {
    int first_word;
    int words;
};

std::array<row_part, 3> row_parts(const run_context& ctx) {
    if (is_plot2d(ctx)) return {row_part{1, 3}, row_part{4, 1}, row_part{0, 0}};
    return {row_part{1, 1}, row_part{2, 3}, row_part{5, 3}};
}

// The row count from the count line, applied through the table.  False
// (with the reason printed and the old value back) when it cannot be used.
bool apply_row_count(run_context& ctx, int kcount, const std::string& old, int line) {
    auto& t = ctx.symbols;
    int n = 0;
    const bool integer = read_free(t.value(kcount), n);
    if (integer && t.change_row_count(ctx.con)) return true;
    if (!integer) report_not_a_number(ctx, trim_blanks(t.value(kcount)), true);
    ctx.out() << '\n'
              << t.prompt_text() << " Count on line " << line
              << " refused - the rest of the file is not read and keeps its default values\n";
    t.value(kcount) = old;
    return false;
}

int read_plot_file(run_context& ctx, text_file_reader& unit, int status) {
    if (status != 0) {
        unit.close();
        return status;
    }
    auto& t = ctx.symbols;
    ctx.out() << free_line(trim_right(t.c.runname)) << '\n';
    t.value(1) = t.c.runname;
    int lineno = 1;

    // Reads the next line; false at the end of the file.
    std::string line;
    word_table w;
    auto next = [&]() {
        auto l = unit.next_line();
        if (!l) return false;
        line = std::move(*l);
        w = words_of(line);
        ++lineno;
        return true;
    };
    auto words = [&](int first, int count) {
        if (count <= 0 || first > w.nwords) return std::string(" ");
        return concatenate(w, line, first, std::min(first + count - 1, w.nwords));
    };
    // One parameter line; false when the reading must stop.
    auto read_parameter = [&](int k, int row) {
        if (!next()) return false;
        std::string& value = t.value(k, row);
        const std::string old = value;
        if (t.is_file_name(k)) {
            // A file name is taken whole, or refused with its default kept.
            std::string whole = w.nwords > 0 ? joined_whole(w, line, 1, w.nwords) : std::string(" ");
            if (!file_name_value_fits(ctx, k, whole)) return true;
            value = std::move(whole);
        } else {
            value = words(1, w.nwords);
        }
        if (k == t.i.nhead && t.has_table() && !apply_row_count(ctx, k, old, lineno)) return false;
        if (param_name(t, k) == "nvary") {
            int nvary = 0;
            if (read_free(value, nvary)) describe_fixed_angles(ctx, k, nvary);
        }
        return true;
    };

    bool more = true;
    for (int k = 2; more && k <= std::min(t.i.nhead, t.i.ntotal); ++k) more = read_parameter(k, 1);
    const auto parts = row_parts(ctx);
    for (int row = 1; more && t.has_table() && row <= t.i.nrows; ++row) {
        more = next();
        if (!more) break;
        for (int p = 0; p < t.i.ncol && p < static_cast<int>(parts.size()); ++p)
            t.value(t.i.nhead + 1 + p, row) = words(parts[static_cast<std::size_t>(p)].first_word,
                                                    parts[static_cast<std::size_t>(p)].words);
    }
    for (int k = t.i.tabend + 1; more && k <= t.i.ntotal; ++k) more = read_parameter(k, t.i.nrows);

    unit.close();
    find_plot_par(ctx);
    return 0;
}

// ------------------------------------------------------------- writing

bool save_plot_file(run_context& ctx) {
    auto& t = ctx.symbols;
    input_file_output file(t.c.fullinputfile);
    if (!file.is_open()) {
        ctx.out() << "\nsave_files> Could not open specified file for writing.\n";
        return false;
    }
    std::ostream& s = file.stream();
    static const record_layout numbers{"(a,15x,a)"};
    auto write = [&](int k, int row) {
        const auto idx = static_cast<std::size_t>(k - 1);
        const std::string value = value_to_write(t, k, row);
        if (is_text_type(t.c.type[idx])) {
            s << value << '\n';
        } else {
            s << numbers(value, pad(t.c.description[idx], 80));
        }
    };
    auto row_line = [&](int row) {
        std::string text;
        for (int k = t.i.nhead + 1; k <= t.i.tabend; ++k) {
            if (k > t.i.nhead + 1) text += ' ';
            text += joined_words(t.value(k, row));
        }
        text += std::string(11, ' ');
        if (!is_plot2d(ctx)) text += "sphere radius, (r,theta,phi), (r,g,b colour indices)";
        s << text << '\n';
    };
    for (int k = 1; k <= std::min(t.i.nhead, t.i.ntotal); ++k) write(k, 1);
    for (int row = 1; t.has_table() && row <= t.i.nrows; ++row) row_line(row);
    for (int k = t.i.tabend + 1; k <= t.i.ntotal; ++k) write(k, t.i.nrows);
    return file.close(ctx);
}

// ------------------------------------------------------------- value rules

// shcoeffs: the coefficients file, with the extension of extcoeff added to a
// name without one, or picked from the input folder.
int check_shcoeffs(run_context& ctx, int k, int row) {
    auto& t = ctx.symbols;
    const std::string& ext_value = t.value(t.i.ntotal, t.i.nrows);
    const word_table ew = words_of(ext_value);
    const std::string ext(ew.word(ext_value, 1));

    const std::string value(trim_blanks(t.value(k, row)));
    std::string name;
    // A name of the user's own gets the extension when it has none; a picked
    // one is taken as it stands.
    extension_rule rule = extension_rule::if_no_dot;
    if (value == "search" || value == "<undefined>") {
        if (search_for_files(ctx, ext) == 'y') name = std::string(ctx.word(1));
        rule = extension_rule::none;
    } else {
        const word_table w = words_of(value);
        name = std::string(w.word(value, 1));
    }
    if (name.empty()) {
        ctx.out() << '\n' << t.prompt_text() << " No coefficients file specified! - routine will exit\n\n";
        t.value(k, row) = t.c.oldvalue;
        return 0;
    }
    // The extension, or the input folder, may make the name longer than a
    // file name may be.
    file_name f = full_filename(ctx, name, ext, rule);
    if (!f.fits()) {
        refuse_file_name(ctx, k, f.fault);
        t.value(k, row) = t.c.oldvalue;
        return 0;
    }
    t.value(k, row) = std::move(f.name);
    find_plot_par(ctx);
    return 0;
}

int check_nvary(run_context& ctx, int k, int row) {
    auto& t = ctx.symbols;
    int now = 0;
    read_free(t.value(k, row), now);
    if (!is_plot2d(ctx) && (now < 1 || now > 3)) {
        // The 3-D programs ask for no fixed angles then, and read every
        // later answer one line early.
        ctx.out() << '\n' << t.prompt_text() << " nvary must be 1, 2 or 3!\n";
        t.value(k, row) = t.c.oldvalue;
        return 0;
    }
    int before = 0;
    // An old value that no longer reads (from a damaged file) is replaced.
    if (read_free(t.c.oldvalue, before) && before == now) return 1;
    describe_fixed_angles(ctx, k, now);
    if (k < t.i.ntotal) t.value(k + 1, row) = t.c.deflt[static_cast<std::size_t>(k)];
    return 0;
}

}  // namespace

int read_plot2d(run_context& ctx, text_file_reader& unit, int status) {
    return read_plot_file(ctx, unit, status);
}

int read_plot3d(run_context& ctx, text_file_reader& unit, int status) {
    return read_plot_file(ctx, unit, status);
}

int find_plot_par(run_context& ctx) {
    auto& t = ctx.symbols;
    const std::string_view prompt = t.prompt_text();
    const int ks = t.search_for_symbol("shcoeffs");
    const int kn = t.search_for_symbol("ncoeffs");
    const int ki = t.search_for_symbol("ident");
    if (ks < 1 || kn < 1 || ki < 1) return 0;

    // The coefficient program's input file: the coefficients file's name up
    // to its last dot, then ".dat".
    const std::string& value = t.value(ks);
    const word_table vw = words_of(value);
    const std::string first(vw.word(value, 1));
    // A dot that begins the file part does not start an extension.
    const file_name dat = full_filename(ctx, first, ".dat", extension_rule::replaces_after_first);
    const std::string& name = dat.name;
    ctx.out() << free_line(dat.full) << '\n';
    // A name too long to be a file's is no file: nothing is read under a
    // shorter name.
    const auto unusable = [&](const file_name& f) {
        if (!f.fits()) ctx.out() << '\n' << t.prompt_text() << ' ' << f.fault << '\n';
        return !f.fits();
    };

    auto count_from_coefficients = [&] {
        ctx.out() << "\nWill try to get number of coefficients directly from coefficients file\n";
        int nterms = 0;
        const file_name h01 = full_filename(ctx, first, ".h01", extension_rule::replaces_after_first);
        if (!unusable(h01)) get_nterms(ctx.out(), h01.full, ".h01", nterms);
        t.value(kn) = free_line(nterms);
    };

    text_file_reader in;
    if (unusable(dat) || !in.open(dat.full)) {
        ctx.out() << '\n' << prompt << " YLMFIT input file " << name << " does not exist\n";
        count_from_coefficients();
        return 0;
    }
    std::string centre, second;
    bool have_centre = false, have_second = false;
    while (!(have_centre && have_second)) {
        auto line = in.next_line();
        if (!line) break;
        word_table w;
        parse(*line, w, 11, static_cast<int>(line->size()) + 1);
        if (w.nwords == 0) continue;
        const std::string_view key = w.word(*line, 1);
        if (key == "ncoeffs" && w.nwords >= 2) {
            t.value(kn) = std::string(w.word(*line, 2));
        } else if (key == "atom-c") {
            centre = concatenate(w, *line, 2, w.nwords);
            have_centre = true;
        } else if (key == "atom-s") {
            second = concatenate(w, *line, 2, w.nwords);
            have_second = true;
        }
    }
    in.close();
    if (!have_centre || !have_second) {
        ctx.out() << '\n' << prompt << " Problems with file " << name << '\n';
        count_from_coefficients();
    }
    t.value(ki).assign(1, same_text(centre, second) ? '0' : '1');
    return 0;
}

int check_plot_symbol(run_context& ctx, command_source&, int& k, int& row, bool fileflag) {
    if (const auto done = check_symbol_basics(ctx, k, row, fileflag)) return *done;
    if (!is_class(ctx, "plot2d") && !is_class(ctx, "plot3d")) return 0;
    auto& t = ctx.symbols;
    k = std::clamp(k, 1, t.i.ntotal);
    row = clamp_row(t, row);
    const std::string_view name = param_name(t, k);

    if (const answer_form* form = form_of(ctx, name); form && !answer_fits(ctx, *form, t.value(k, row))) {
        t.value(k, row) = t.c.oldvalue;
        return 0;
    }
    if (name == "shcoeffs") return check_shcoeffs(ctx, k, row);
    if (name == "setone") {
        int v = -1;
        read_free(t.value(k, row), v);
        if (v != 0 && v != 1) {
            ctx.out() << '\n' << t.prompt_text() << " setone must be 0 or 1!\n";
            t.value(k, row) = t.c.oldvalue;
        }
        return 0;
    }
    if (name == "nvary") return check_nvary(ctx, k, row);
    if (is_plot2d(ctx) && (name == "colour" || name == "zmin_zmax")) {
        // The lines after the colour scale answer the questions of a colour
        // map; the map program asks a colour scale outside 2 to 8, or a
        // range of no width, again from the next line.
        const std::string& value = t.value(k, row);
        int colour = 0;
        float zmin = 0, zmax = 0;
        free_reader rd(value);
        const bool fits = name == "colour" ? read_free(value, colour) && colour >= 2 && colour <= 8
                                           : rd(zmin, zmax) && std::fabs(zmax - zmin) >= 1.0e-20f;
        if (!fits) {
            ctx.out() << '\n'
                      << t.prompt_text() << ' '
                      << (name == "colour" ? "colour must be between 2 and 8!" : "zmin and zmax must differ!")
                      << '\n';
            t.value(k, row) = t.c.oldvalue;
        }
    }
    return 0;
}

bool save_files_plot2d(run_context& ctx) { return save_plot_file(ctx); }

bool save_files_plot3d(run_context& ctx) { return save_plot_file(ctx); }

bool save_plot_files(run_context& ctx, command_source& in) {
    if (!save_files_name(ctx, in)) return false;
    if (is_class(ctx, "plot2d")) return save_files_plot2d(ctx);
    if (is_class(ctx, "plot3d")) return save_files_plot3d(ctx);
    // The plot types file of the gnuplot front end: an input file.
    input_file_output file = save_files_others(ctx, "save_files_plots");
    return file.close(ctx);
}

void use_plot_editor(run_context& ctx) {
    ctx.hooks.check_plot_symbol = check_plot_symbol;
    ctx.hooks.save_plot_files = save_plot_files;
}

int process_plot_symbols(run_context& ctx) {
    if (!ctx.hooks.check_plot_symbol || !ctx.hooks.save_plot_files) use_plot_editor(ctx);
    return process_symbols(ctx);
}

void edit_plot_file(run_context& ctx) {
    const bool plot2d = is_class(ctx, "plot2d");
    if (plot2d) {
        setup_symbols_plot2d(ctx);
    } else if (is_class(ctx, "plot3d")) {
        setup_symbols_plot3d(ctx);
    } else {
        return;
    }
    use_plot_editor(ctx);
    text_file_reader unit;
    int status = setup_input_file(ctx, unit);
    status = plot2d ? read_plot2d(ctx, unit, status) : read_plot3d(ctx, unit, status);
    // No file named: the message has been printed and the run ends, as it
    // does for every other class.
    if (status == 1) stop_program("", error_status);
    process_plot_symbols(ctx);
}

}  // namespace suite
