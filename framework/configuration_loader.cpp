// The configuration loader behind the parameter fnameato: loads the named
// .ato file into the run's configuration and keeps its summary.
#include <cmath>
#include <ostream>

#include "config/ato_file.h"
#include "framework/commands.h"
#include "framework/file_picker.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"

namespace suite {

namespace {

// The reader's summary as the configuration keeps it, and back.
config_summary kept_summary(const configuration& cfg) {
    config_summary s;
    s.rmax = cfg.dist.rmax;
    s.box = cfg.dist.box;
    s.polarisation = cfg.dist.polarisation;
    s.density = cfg.dist.density;
    s.dipole_mean = cfg.dist.dipole_mean;
    s.dipole_spread = cfg.dist.dipole_spread;
    s.npairs = cfg.idist.npairs;
    return s;
}

void keep_summary(configuration& cfg, const config_summary& s) {
    cfg.dist = {s.rmax, s.box, s.polarisation, s.density, s.dipole_mean, s.dipole_spread};
    cfg.idist.npairs = s.npairs;
}

}  // namespace

bool usable_configuration(const configuration& cfg, const config_summary& summary, std::ostream& out,
                          const std::string& fullname) {
    const auto positive = [](float v) { return v > 0.0f && std::isfinite(v); };
    const bool box = positive(cfg.cr.box) && positive(cfg.cr.volume);
    if (box && positive(summary.density)) return true;
    if (box && cfg.mi.nsites == 0) {
        // A density of 0 for want of atoms, not for the box: no atoms at all,
        // or charge-only sites alone.
        static const record_layout nothing_counted{
            "(/'The configuration ',a,' cannot be used: it has no atoms to count (charge-only sites',"
            "' are not counted), atomic number density ',a,' per A**3')"};
        out << nothing_counted(fullname, free_real_text(summary.density));
    } else {
        static const record_layout unusable{
            "(/'The box of ',a,' cannot be used: box edge ',a,' A, volume ',a,' A**3,',"
            "' atomic number density ',a,' per A**3')"};
        out << unusable(fullname, free_real_text(cfg.cr.box), free_real_text(cfg.cr.volume),
                        free_real_text(summary.density));
    }
    return false;
}

bool read_configuration(configuration& cfg, std::ostream& out, const std::string& fullname) {
    cfg.mr.sizefactor = 1.0f;
    config_summary summary;
    if (minitc(cfg, out, fullname, summary) != 0) return false;
    keep_summary(cfg, summary);
    return usable_configuration(cfg, summary, out, fullname);
}

void load_configuration(run_context& ctx, const std::string& fullname) {
    configuration& cfg = ctx.cfg;
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    if (!read_configuration(cfg, ctx.out(), fullname)) {
        static const record_layout problems{"(/'Problems with .ato file ',a/'Routine will exit now'/)"};
        ctx.out() << problems(fullname);
        stop_program("");
    }
}

void forget_atom_types(run_context& ctx) { ctx.cfg.mi.ntypes = 0; }

bool atom_type_known(const run_context& ctx, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (prefix.size() > 3) return false;
    for (int t = 1; t <= ctx.cfg.mi.ntypes; ++t) {
        if (pad(ctx.cfg.mc.typelabel[static_cast<std::size_t>(t)], 3).compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

file_name ato_file_name(const run_context& ctx, std::string_view value) {
    // Whatever extension the name has becomes .ato.
    return full_filename(ctx, file_name_in_value(value), ".ato", extension_rule::replaces_last_dot);
}

int read_ato(run_context& ctx, command_source& /*in*/, int k, int row) {
    auto& t = ctx.symbols;
    auto& c = t.c;
    auto& cfg = ctx.cfg;
    auto& out = ctx.out();

    float sizefactor = 1.0f;
    if (const int p = t.search_for_symbol("sizefactor"); p > 0) read_free(t.value(p, 1), sizefactor);
    cfg.mr.sizefactor = sizefactor;

    // Without a name to load, the value goes back to the old one.
    const auto keep_old_value = [&] {
        t.restore_old_value(k, row);
        return 1;
    };
    std::string value(trim_blanks(t.value(k, row)));
    if (value == "search" || value == "<undefined>") {
        if (search_for_files(ctx, ".ato") != 'y' || ctx.words().nwords == 0) {
            static const record_layout none{"(/a,1x,'No .ato file specified! - routine will exit'/)"};
            out << none(t.prompt_text());
            return keep_old_value();
        }
        value = picked_name(ctx);
    }
    // The extension .ato, or the input folder, may make the name longer
    // than a file name may be.
    const file_name name = ato_file_name(ctx, value);
    if (!name.fits()) {
        refuse_file_name(ctx, k, name.fault);
        return keep_old_value();
    }
    c.atoname = name.name;
    c.fullatoname = name.full;
    static const record_layout attempt{"(/'Attempting to read file: ',a/)"};
    out << attempt(c.fullatoname);

    // A fresh load: the reader adds to both type counts.
    const int ntypes = cfg.mi.ntypes;
    const int nmoltypes = cfg.ci.nmoltypes;
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    // The file is read into a scratch configuration that replaces the
    // loaded one, with its summary, only when it can be used: a file that
    // does not read, or whose box cannot be used, leaves the previous
    // configuration and summary.
    configuration w = copy_without_items(cfg);
    config_summary summary = kept_summary(cfg);
    int status = minitc(w, out, c.fullatoname, summary);
    if (status != 0) {
        out << "No atoms were read from this file\n";
    } else if (!usable_configuration(w, summary, out, c.fullatoname)) {
        status = 1;
    } else {
        cfg = std::move(w);
        keep_summary(cfg, summary);
    }
    if (status != 0) {
        cfg.mi.ntypes = ntypes;
        cfg.ci.nmoltypes = nmoltypes;
        ctx.cfg_failed = c.fullatoname;
    } else {
        ctx.cfg_source = c.fullatoname;
        ctx.cfg_failed.clear();
        static const record_layout count{"(/'There are ',i2,' types of atom in this file'/)"};
        static const record_layout label{"(' Atom type ',i2,' has label ',a3)"};
        out << count(cfg.mi.ntypes);
        for (int type = 1; type <= cfg.mi.ntypes; ++type)
            out << label(type, pad(cfg.mc.typelabel[static_cast<std::size_t>(type)], 3));
    }

    t.value(k, row) = c.atoname;
    if (const int p = t.search_for_symbol("rho"); p > 0) t.value(p, 1) = free_line(cfg.dist.density);
    return status != 0 ? 1 : 0;
}

}  // namespace suite
