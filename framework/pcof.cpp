#include "framework/pcof.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "config/ato_file.h"
#include "framework/commands.h"
#include "framework/file_picker.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/input_files.h"
#include "framework/layout.h"
#include "framework/startup.h"

namespace suite {

namespace {

const char* const pair_description = "Minimum separation and P,W,H of Gaussians for this atom pair";

// Pair values, stored lines and header lines of the file are split with
// this largest blank run.
constexpr int pair_maxblank = 11;

bool charge_only_label(std::string_view label) { return !label.empty() && (label[0] == 'q' || label[0] == 'Q'); }

// Parameter number of pair j: the pairs are always the last parameters.
int pair_parameter(const run_context& ctx, int j) { return ctx.symbols.i.ntotal - ctx.pcof.npairs() + j; }

// A fixed field, or the free-format text of a number that does not fit it.
std::string fitted(float v, int width, int decimals) {
    std::string f = format_fixed(v, width, decimals);
    if (f.find('*') != std::string::npos) return free_real_text(v);
    return std::string(trim_blanks(f));
}

// P, W, H of each complete group of three numbers from word `from` on, at
// most five groups; reading stops at a word that is not a number (an
// incomplete last group is left out).  False when a word did not read.
bool read_gaussians(const word_table& w, std::string_view text, int from, pcof_pair& p) {
    p.ngauss = 0;
    for (int i = from; i + 2 <= w.nwords && p.ngauss < max_gaussians; i += 3) {
        std::array<float, 3> g{};
        for (int m = 0; m < 3; ++m) {
            if (!read_free(w.word(text, i + m), g[static_cast<std::size_t>(m)])) return false;
        }
        p.gauss[static_cast<std::size_t>(p.ngauss++)] = g;
    }
    return true;
}

// The values of one pair as its editable value holds them: the minimum
// separation, then the Gaussians.  False when the minimum separation does
// not read.
bool parse_pair_value(std::string_view value, pcof_pair& p) {
    const word_table w = split_field(value, pair_maxblank);
    float rmin = 0;
    if (w.nwords < 1 || !read_free(w.word(value, 1), rmin)) return false;
    p.rmin = rmin;
    read_gaussians(w, value, 2, p);
    return true;
}

void print_pair(run_context& ctx, int j) {
    const auto& t = ctx.symbols;
    const int k = pair_parameter(ctx, j);
    ctx.out() << ' ' << pad(t.c.name[static_cast<std::size_t>(k - 1)], 10) << trim_blanks(t.value(k)) << '\n';
}

void print_list_header(run_context& ctx, std::string_view name) {
    static const record_layout header{
        R"((/'List of atom pairs in .pcof file "',a,'"'//' - Minimum separation and P,W,H of Gaussians for each pair'/))"};
    ctx.out() << header(name);
}

// Appends a pair and its parameter (named after the two words of the file,
// or the labels).  Refused with a message when the set or the parameter
// table is full.
bool append_pair(run_context& ctx, pcof_pair p, std::string_view name) {
    auto& t = ctx.symbols;
    auto& set = ctx.pcof;
    const int k = t.i.ntotal + 1;
    const int slot = k + (t.i.nrows - 1) * t.i.ncol;
    if (set.npairs() >= max_pcof_pairs || k > symbol_capacity || slot > symbol_capacity) {
        static const record_layout full{"(/a,1x,'Atom pair ',a,' not added: ',a)"};
        ctx.out() << full(t.prompt_text(), name,
                          set.npairs() >= max_pcof_pairs ? "the set holds at most 820 pairs"
                                                         : "the parameter table holds at most 1146 values");
        return false;
    }
    t.c.name.push_back(fit(name, 11));
    t.c.type.push_back(' ');
    t.c.description.push_back(pad(pair_description, 80));
    t.c.deflt.push_back(" ");
    t.i.lock.push_back(0);
    t.i.ntotal = k;
    t.c.value[static_cast<std::size_t>(slot - 1)] = pair_value_text(p);
    set.pairs.push_back(std::move(p));
    return true;
}

// A pair for type pair tp of the loaded configuration: no coefficients, no
// Gaussians, the minimum separation from the combined sigma.
pcof_pair default_pair(const configuration& cfg, int tp, double rminfac, double roverlap) {
    pcof_pair p;
    p.label1 = pad(cfg.mc.typelabel[static_cast<std::size_t>(cfg.mi.pair_type1[static_cast<std::size_t>(tp)])], 3);
    p.label2 = pad(cfg.mc.typelabel[static_cast<std::size_t>(cfg.mi.pair_type2[static_cast<std::size_t>(tp)])], 3);
    if (!charge_only_label(p.label1) && !charge_only_label(p.label2)) {
        const double sigma = cfg.mr.pair_sigma[static_cast<std::size_t>(tp)];
        p.rmin = static_cast<float>(std::max(rminfac * sigma, roverlap));
    }
    return p;
}

std::string pair_name(const pcof_pair& p) {
    return std::string(trim_right(p.label1)) + "-" + std::string(trim_right(p.label2));
}

// Whether the value of fnameato names a configuration file.
bool names_configuration(const run_context& ctx) {
    const auto& t = ctx.symbols;
    const int k = t.search_for_symbol("fnameato");
    if (k < 1) return false;
    const std::string_view v = trim_blanks(t.value(k));
    return !v.empty() && v != "<undefined>" && v != "search";
}

// The .ato file that the value of fnameato names now, by its full name
// (nothing when that is too long to be a file name of the suite).  The same
// value names another file once cd has changed the input folder.
std::optional<std::string> named_configuration_file(const run_context& ctx) {
    const auto& t = ctx.symbols;
    const int k = t.search_for_symbol("fnameato");
    if (k < 1) return std::nullopt;
    file_name f = ato_file_name(ctx, trim_blanks(t.value(k)));
    if (!f.fits()) return std::nullopt;
    return std::move(f.full);
}

// Whether fnameato names the configuration that is loaded: a name whose
// file could not be loaded, a value put back without loading it, or a name
// that now resolves in another folder leaves another configuration (or
// none) in memory.
bool names_loaded_configuration(const run_context& ctx) {
    return !ctx.cfg_source.empty() && named_configuration_file(ctx) == ctx.cfg_source;
}

// The atom-type pairs of the loaded configuration (none without atom types).
int config_type_pairs(const configuration& cfg) { return cfg.mi.ntypes > 0 ? cfg.mi.npairs : 0; }

// The labels of the atom types in memory, in label order (none without a
// configuration).
std::vector<std::string> atom_type_labels(const configuration& cfg) {
    std::vector<std::string> labels;
    for (int type = 1; type <= cfg.mi.ntypes; ++type)
        labels.push_back(pad(cfg.mc.typelabel[static_cast<std::size_t>(type)], 3));
    std::sort(labels.begin(), labels.end());
    return labels;
}

// The set now holds the pairs of the configuration in memory.
void built_for_configuration(run_context& ctx) {
    ctx.pcof.built_from = ctx.cfg_source;
    ctx.pcof.built_types = atom_type_labels(ctx.cfg);
}

// The default set: one pair per atom-type pair of the configuration, in order.
void build_default_set(run_context& ctx, std::string_view name, double rminfac, double roverlap) {
    clear_pcof_pairs(ctx);
    print_list_header(ctx, name);
    const int n = config_type_pairs(ctx.cfg);
    ctx.pcof.typepair.assign(static_cast<std::size_t>(n + 1), 0);
    for (int tp = 1; tp <= n; ++tp) {
        pcof_pair p = default_pair(ctx.cfg, tp, rminfac, roverlap);
        const std::string pname = pair_name(p);
        if (!append_pair(ctx, std::move(p), pname)) break;
        ctx.pcof.typepair[static_cast<std::size_t>(tp)] = tp;
        print_pair(ctx, tp);
    }
    built_for_configuration(ctx);
}

template <class T>
bool value_number(const parameter_table& t, int k, T& v) {
    return k >= 1 && k <= t.i.ntotal && read_free(t.value(k), v);
}

// The coefficient count from the value of ncoeffp, kept within 0 to 200.
bool coefficient_count(const run_context& ctx, int& n) {
    int v = 0;
    if (!value_number(ctx.symbols, ctx.resetnumbers.ncoeffp, v)) return false;
    n = std::clamp(v, 0, max_pcof_coefficients);
    return true;
}

// Reads the pairs of an open file after its header; the number of failed
// reads.
int read_pairs(run_context& ctx, text_file_reader& file, double roverlap) {
    auto& out = ctx.out();
    auto& set = ctx.pcof;
    const auto more = [&file] { return file.next_line(); };

    int npairs = 0;
    {
        auto first = file.next_line();
        if (!first) return 1;
        free_reader r(*first, more);
        if (!r.read(npairs)) return 1;
    }
    if (npairs < 0 || npairs > max_pcof_pairs) {
        static const record_layout too_many{"(/a,1x,'The .pcof file lists ',i0,' atom pairs: at most 820 can be held')"};
        out << too_many(ctx.symbols.prompt_text(), npairs);
        return 1;
    }
    for (int j = 1; j <= npairs; ++j) {
        auto labels = file.next_line();
        if (!labels) return 1;
        word_table lw;
        parse(*labels, lw, pair_maxblank, line_capacity);
        if (lw.nwords < 2) return 1;
        pcof_pair p;
        p.label1 = pad(lw.word(*labels, 1).substr(0, 3), 3);
        p.label2 = pad(lw.word(*labels, 2).substr(0, 3), 3);
        const std::string name = std::string(lw.word(*labels, 1)) + "-" + std::string(lw.word(*labels, 2));

        // The values line: minimum separation, second value, Gaussians.
        auto values = file.next_line();
        if (!values) return 1;
        word_table vw;
        parse(*values, vw, pair_maxblank, line_capacity);
        if (vw.nwords < 2 || !read_free(vw.word(*values, 1), p.rmin) || !read_free(vw.word(*values, 2), p.second))
            return 1;
        if (!read_gaussians(vw, *values, 3, p)) return 1;
        if (p.second < 1e-10f) p.second = 0;
        if (p.rmin < static_cast<float>(roverlap) && !charge_only_label(p.label1) && !charge_only_label(p.label2))
            p.rmin = static_cast<float>(roverlap);

        const int n = set.ncoeffp;
        p.coeff.assign(static_cast<std::size_t>(n), 0.0f);
        auto first = file.next_line();
        if (n > 0) {
            if (!first) return 1;
            free_reader r(*first, more);
            for (float& c : p.coeff) {
                if (!r.read(c)) return 1;
            }
        }
        if (!append_pair(ctx, std::move(p), name)) return 1;
        print_pair(ctx, j);
    }
    return 0;
}

}  // namespace

file_name pcof_file_name(const run_context& ctx, std::string_view name) {
    return full_filename(ctx, name, ".pcof", extension_rule::replaces_after_first);
}

std::string pair_value_text(const pcof_pair& p) {
    std::string s = fitted(p.rmin, 6, 3);
    for (int g = 0; g < p.ngauss; ++g) {
        const auto& v = p.gauss[static_cast<std::size_t>(g)];
        s += ' ' + fitted(v[0], 6, 3) + ' ' + fitted(v[1], 6, 3) + ' ' + fitted(v[2], 7, 1);
    }
    return s;
}

void clear_pcof_pairs(run_context& ctx) {
    auto& t = ctx.symbols;
    auto& set = ctx.pcof;
    const int base = t.i.ntotal - set.npairs();
    for (int k = t.i.ntotal; k > base; --k) t.value(k).clear();
    const auto n = static_cast<std::size_t>(base);
    t.c.name.resize(n);
    t.c.type.resize(n);
    t.c.description.resize(n);
    t.c.deflt.resize(n);
    t.i.lock.resize(n);
    t.i.ntotal = base;
    set.pairs.clear();
    set.typepair.clear();
    set.built_from.clear();
    set.built_types.clear();
}

void read_pcof(run_context& ctx, command_source& /*in*/, int k, int row) {
    auto& t = ctx.symbols;
    auto& c = t.c;
    auto& rn = ctx.resetnumbers;
    auto& set = ctx.pcof;
    auto& out = ctx.out();
    const std::string_view prompt = t.prompt_text();

    int ireset = 1;
    int iinit = 1;
    if (rn.ireset >= 1 && rn.ireset <= t.i.ntotal) {
        if (!value_number(t, rn.ireset, ireset)) ireset = 1;
        if (!value_number(t, rn.iinit, iinit)) iinit = 1;
    }

    // Without a name to read, the value goes back to the old one and
    // nothing else changes.
    std::string name;
    std::string full;
    {
        const std::string value(trim_blanks(t.value(k, row)));
        if (!value.empty() && value != "search" && value != "<undefined>") {
            name = file_name_in_value(value);
        } else if (search_for_files(ctx, ".pcof") == 'y' && ctx.words().nwords > 0) {
            name = picked_name(ctx);
        } else {
            static const record_layout none{"(/a,1x,'No .pcof file specified! - routine will exit'/)"};
            out << none(prompt);
            t.restore_old_value(k, row);
            return;
        }
    }
    // The extension .pcof, or the input folder, may make the name longer
    // than a file name may be; a folder names no file.
    {
        file_name f = pcof_file_name(ctx, name);
        if (!f.fits()) {
            refuse_file_name(ctx, k, f.fault);
            t.restore_old_value(k, row);
            return;
        }
        name = std::move(f.name);
        full = std::move(f.full);
    }

    double roverlap = 0;
    double rminfac = 0;
    text_file_reader file;
    if (!file.open(full)) {
        static const record_layout problems{
            "(/a,1x,'Problems with specified .pcof file: ',a/' - will use defaults or existing values')"};
        out << problems(prompt, name) << free_line(set.npairs()) << '\n';
        if (int n = 0; coefficient_count(ctx, n)) set.ncoeffp = n;
        value_number(t, rn.roverlap, roverlap);
        value_number(t, rn.rminfac, rminfac);
        if (set.npairs() == 0) {
            ireset = 1;
            iinit = 1;
        } else {
            for (int j = 1; j <= set.npairs(); ++j) {
                const std::string& v = t.value(pair_parameter(ctx, j));
                out << free_line(set.pairs[static_cast<std::size_t>(j - 1)].rmin) << ' '
                    << std::string_view(v).substr(0, 20) << '\n';
            }
        }
    } else {
        clear_pcof_pairs(ctx);
        int errors = 0;
        // The potential settings, up to "q".  Only the file's own
        // parameters (after qmin, before the count parameter) are taken.
        while (auto line = file.next_line()) {
            word_table w;
            parse(*line, w, pair_maxblank, line_capacity);
            if (w.nwords == 0) continue;
            const std::string_view first = w.word(*line, 1);
            if (first == "q") break;
            if (w.nwords < 2) continue;
            const int p = t.search_for_symbol(first);
            if (p == 0) continue;
            if (p <= rn.qmin || p >= t.i.nhead) {
                static const record_layout foreign{
                    "(/a,1x,'Parameter ',a,' does not belong in a .pcof file - line passed over')"};
                out << foreign(prompt, first);
                continue;
            }
            t.value(p, 1) = concatenate(w, *line, 2, w.nwords);
            if (first == "ncoeffp") rn.ncoeffp = p;
            if (first == "roverlap") rn.roverlap = p;
            if (first == "rminfac") rn.rminfac = p;
        }
        int n = std::clamp(set.ncoeffp, 0, max_pcof_coefficients);
        if (!coefficient_count(ctx, n)) ++errors;
        set.ncoeffp = n;
        if (rn.ncoeffp >= 1) t.value(rn.ncoeffp) = free_line(n);
        if (!value_number(t, rn.roverlap, roverlap)) ++errors;
        if (!value_number(t, rn.rminfac, rminfac)) ++errors;

        print_list_header(ctx, name);
        errors += read_pairs(ctx, file, roverlap);

        // Atom-type pairs of the configuration that the file lacks.
        const int ntp = config_type_pairs(ctx.cfg);
        set.typepair.assign(static_cast<std::size_t>(ntp + 1), 0);
        for (int tp = 1; tp <= ntp && errors == 0; ++tp) {
            const pcof_pair d = default_pair(ctx.cfg, tp, rminfac, roverlap);
            const auto found = std::find_if(set.pairs.begin(), set.pairs.end(), [&d](const pcof_pair& p) {
                return (p.label1 == d.label1 && p.label2 == d.label2) || (p.label1 == d.label2 && p.label2 == d.label1);
            });
            if (found != set.pairs.end()) {
                set.typepair[static_cast<std::size_t>(tp)] = static_cast<int>(found - set.pairs.begin()) + 1;
                continue;
            }
            if (!append_pair(ctx, d, pair_name(d))) {
                ++errors;
                break;
            }
            set.typepair[static_cast<std::size_t>(tp)] = set.npairs();
            print_pair(ctx, set.npairs());
        }
        built_for_configuration(ctx);
        file.close();
        if (errors != 0) {
            ireset = 1;
            iinit = 1;
        }
    }

    if (ireset == 1) build_default_set(ctx, name, rminfac, roverlap);

    t.value(k, row) = name;
    c.pcofname = name;
    c.fullpcofname = full;
    if (rn.ireset != 0) t.value(rn.ireset) = free_line(ireset);
    if (rn.iinit != 0) t.value(rn.iinit) = free_line(iinit);
}

void write_pcof(run_context& ctx, std::ostream& s) {
    auto& t = ctx.symbols;
    auto& set = ctx.pcof;
    for (int j = 1; j <= set.npairs(); ++j) {
        pcof_pair& p = set.pairs[static_cast<std::size_t>(j - 1)];
        pcof_pair edited = p;
        if (parse_pair_value(t.value(pair_parameter(ctx, j)), edited)) {
            p.rmin = edited.rmin;
            p.ngauss = edited.ngauss;
            p.gauss = edited.gauss;
        }
    }

    for (int k = ctx.resetnumbers.qmin + 1; k < t.i.nhead; ++k) s << parameter_line(t, k, 1);
    s << "q\n" << free_line(set.npairs()) << '\n';
    static const record_layout labels{"(1x,a3,1x,a3)"};
    const auto n = static_cast<std::size_t>(std::max(set.ncoeffp, 0));
    for (const pcof_pair& p : set.pairs) {
        s << labels(pad(p.label1, 3), pad(p.label2, 3));
        free_record values;
        values << p.rmin << p.second;
        for (int g = 0; g < p.ngauss; ++g) {
            for (float v : p.gauss[static_cast<std::size_t>(g)]) values << v;
        }
        s << values.str() << '\n';
        free_record coeff;
        for (std::size_t i = 0; i < n; ++i) coeff << (i < p.coeff.size() ? p.coeff[i] : 0.0f);
        s << coeff.str() << '\n';
    }
}

namespace {

// Why the set may not be saved now, as "Nothing saved: " names it; nothing
// when it may.  `value` is the value of fnamepcof.
std::optional<std::string> cause_not_to_save(const run_context& ctx, std::string_view value) {
    if (value.empty() || value == "<undefined>" || value == "search")
        return "no .pcof file is named (set fnamepcof)";
    // The density and the default pairs come from the configuration the
    // file names: when none could be loaded they would be saved as a density
    // of 0 and, with the potential reset, no pairs at all, and when another
    // one is in memory, as that one's beside the name of a file that does
    // not hold them.  (A file that names no configuration keeps its density
    // and has no atom-type pairs.)
    if (names_configuration(ctx) && !names_loaded_configuration(ctx)) {
        const auto& t = ctx.symbols;
        const std::string named(trim_blanks(t.value(t.search_for_symbol("fnameato"))));
        const std::optional<std::string> file = named_configuration_file(ctx);
        if (ctx.cfg_source.empty() || file == ctx.cfg_failed)
            return "no configuration could be loaded from " + named + " (set fnameato, then fnamepcof)";
        return "the configuration in memory came from " + ctx.cfg_source + ", not from " + file.value_or(named) +
               " (set fnameato, then fnamepcof)";
    }
    // The pairs are those of the configuration in memory when they were
    // read: a set read while none was loaded, or built for other atom types,
    // lacks the pairs of the one in memory now.
    if (ctx.pcof.built_types != atom_type_labels(ctx.cfg)) {
        if (ctx.pcof.built_from.empty())
            return std::string("the atom pairs were read while no configuration was loaded (set fnamepcof again)");
        return "the atom pairs were built for the atom types of " + ctx.pcof.built_from + ", not for those of " +
               ctx.cfg_source + " (set fnamepcof again)";
    }
    return std::nullopt;
}

// The value of fnamepcof.
std::string pcof_value(const run_context& ctx) {
    const auto& t = ctx.symbols;
    const int k = t.search_for_symbol("fnamepcof");
    return k > 0 ? std::string(trim_blanks(t.value(k))) : std::string();
}

// The .pcof file a save writes to: the very file that the input file,
// written from the same value of fnamepcof, names (the value as the reader
// of the .pcof file left it, with its extension).
file_name pcof_file(const run_context& ctx) { return full_filename(ctx, pcof_value(ctx)); }

}  // namespace

bool korv_save_may_write(const run_context& ctx) {
    return !cause_not_to_save(ctx, pcof_value(ctx)) && pcof_file(ctx).fits();
}

bool save_files_korv(run_context& ctx, safe_file_writer& input) {
    auto& t = ctx.symbols;
    auto& out = ctx.out();
    const std::string_view prompt = t.prompt_text();
    static const record_layout nothing_saved{"(/a,1x,'Nothing saved: ',a,' - ',a,'.')"};
    static constexpr std::string_view unchanged = "the files on disk have not been changed";
    const auto nothing = [](std::string_view before, const std::string& why) {
        return nothing_saved(before, why, unchanged);
    };

    if (const auto why = cause_not_to_save(ctx, pcof_value(ctx))) {
        input.abandon();
        out << nothing(prompt, *why);
        return false;
    }
    // After a cd the input folder may make the .pcof file's full name too
    // long: refused, with nothing written, and the session goes on.
    const file_name named = pcof_file(ctx);
    if (!named.fits()) {
        input.abandon();
        out << nothing(prompt, named.fault);
        t.i.save_refused = true;
        return false;
    }
    const std::string& name = named.name;
    const std::string& full = named.full;

    safe_file_writer pcof(full);
    if (!pcof.is_open()) {
        input.abandon();
        out << nothing(prompt, "cannot write " + full);
        return false;
    }
    write_pcof(ctx, pcof.stream());

    std::vector<safe_file_writer*> files = {&input, &pcof};
    std::unique_ptr<safe_file_writer> ato;
    if (ctx.cfg.ci.nmol > 0 && !ctx.cfg_source.empty()) {
        ato = std::make_unique<safe_file_writer>(ctx.cfg_source);
        if (!moloutc_staged(ctx.cfg, out, *ato)) {
            input.abandon();
            pcof.abandon();
            out << nothing(prompt, "cannot write " + ctx.cfg_source);
            return false;
        }
        files.push_back(ato.get());
    }
    const safe_file_writer* failed = nullptr;
    if (!commit_together(files, &failed)) {
        // A file already put in place whose old one could not be put back is
        // named with where that old one is kept.
        const std::string why = failed->target() + ": " + failed->error();
        out << nothing_saved(prompt, "cannot write " + why, left_on_disk(*failed, unchanged));
        return false;
    }
    t.c.pcofname = name;
    t.c.fullpcofname = full;
    return true;
}

}  // namespace suite
