/*
 * Builds a mixture from single-species .ato files. Each file is read into the one configuration,
 * so its atom and molecule types join the shared type tables, and its first molecule becomes that
 * species' template. After all files are read, the molecule and atom counts are reset and the
 * chosen number of copies of each template is appended. A cubic box is then sized from the total
 * site count and the density asked for. The run's step settings become the largest over the
 * species kept, and the result goes to a file named at the console.
 */
#include "tools/cfgblend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/ato_file.h"
#include "config/molbuild.h"
#include "framework/commands.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"
#include "tools/molecule_copy.h"
#include "tools/tool_files.h"

namespace suite {

namespace {

// The run settings whose largest value over the input files the mixture takes.
struct step_settings {
    float atom = 0, group = 0, rotation = 0, translation = 0, vibtemp = 0;
    // The first species kept replaces the zero starting values, and later species only raise them;
    // atom steps of 0.1 and then 0.3 give 0.3.
    void take_largest(const molecom_r& mr, bool first) {
        auto keep = [first](float& v, float w) { v = first ? w : std::max(v, w); };
        keep(atom, mr.atom_step);
        keep(group, mr.group_step);
        keep(rotation, mr.default_rotation_step);
        keep(translation, mr.default_translation_step);
        keep(vibtemp, mr.vibtemp);
    }
};

struct species {
    molecule_template tmpl;
    int copies = 0;
};

int number_of_files(run_context& ctx) {
    static const record_layout question{"(/'cfgblend> How many .ATO files do you want to mix? ',$)"};
    int n = 0;
    // Command word 2 is used only if it reads as an integer; otherwise the question is repeated
    // until one is read. A count of zero or less adds no species, so the run stops at 560.
    bool have = ctx.words().nwords >= 2 && read_free(ctx.word(2), n);
    while (!have) {
        ctx.con.print(question());
        free_reader r(ctx.con.answer());
        have = r.read(n);
    }
    if (n > cfgblend_max_files) {
        static const record_layout limited{"(/'cfgblend> No. of .ato files that can be mixed is limited to ',i3/)"};
        ctx.out() << limited(cfgblend_max_files);
        n = cfgblend_max_files;
    }
    return n;
}

int number_of_copies(run_context& ctx) {
    static const record_layout question{
        "(/'cfgblend> How many of these molecules do you want in the mixture? ',$)"};
    for (;;) {
        ctx.con.print(question());
        int n = 0;
        free_reader r(ctx.con.answer());
        // Negative counts are asked again; zero is accepted and drops the species.
        if (r.read(n) && n >= 0) return n;
    }
}

// The density, asked until it is a positive number that gives the sites a
// box of finite, positive edge.
float box_for_density(run_context& ctx, int sites) {
    static const record_layout question{
        "(/'cfgblend> Give atomic number density (per A**3) of mixture: ',$)"};
    for (;;) {
        ctx.con.print(question());
        float rho = 0;
        free_reader r(ctx.con.answer());
        if (!r.read(rho) || !(rho > 0.0f) || !std::isfinite(rho)) continue;
        // Edge = (sites/rho)^(1/3); 5 sites at density 0.1 give 50^(1/3), about 3.684.
        const float box = std::pow(static_cast<float>(sites) / rho, 0.33333334f);
        if (box > 0.0f && std::isfinite(box)) return box;
    }
}

}  // namespace

void cfgblend(run_context& ctx) {
    configuration& cfg = ctx.cfg;
    const int nfiles = number_of_files(ctx);

    // Zeroed so the first file's types fill the tables from the start and later files append after
    // them.
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    std::vector<species> mixture;
    step_settings steps;
    int total = 0;
    // k only advances at 541, so a file that fails to read is asked for again under the same
    // number.
    for (int k = 1; k <= nfiles;) {
        static const record_layout search{"(//'cfgblend> Search for .ato file ',i2)"};
        ctx.out() << search(k);
        const std::string name = pick_ato_name(ctx, "cfgblend");
        const file_name ato = tool_file(ctx, name, ".ato");
        stop_unless_fits(ato, "cfgblend", name);
        const std::string stem = stem_of(ato, ".ato");
        const std::string& fullname = ato.full;
        // The type tables are saved so that a failed read or a zero count can be rolled back.
        const type_tables before = save_types(cfg);
        if (!read_configuration(cfg, ctx.out(), fullname)) {
            static const record_layout problems{"(/'Problems with .ato file ',a,' Try again.'/)"};
            ctx.out() << problems(fullname);
            restore_types(cfg, before);
            continue;
        }
        // A file that adds more than one molecule type ends the whole run.
        if (cfg.ci.nmoltypes - before.nmoltypes > 1) {
            static const record_layout several{
                "(/'cfgblend> ',a,'.ato contains more than 1 type of molecule'//"
                "'cfgblend> This is not allowed - start again')"};
            ctx.out() << several(stem);
            stop_program("");
        }
        print_new_types(ctx, before.ntypes, fullname);
        const int copies = number_of_copies(ctx);
        refuse_copies_beyond_capacity(ctx.out(), copies, total);
        ++k;
        if (copies == 0) {
            // A species left out of the mixture leaves no atom type or
            // molecule type behind that no atom of the file would carry.
            restore_types(cfg, before);
            continue;
        }
        total += copies;
        steps.take_largest(cfg.mr, mixture.empty());
        // Molecule 1 of the file just read becomes the species template.
        mixture.push_back({take_template(cfg, 1), copies});
    }

    // Only the per-molecule counts are reset; the merged type tables stay and are shared by all
    // copies.
    cfg.ci.nmol = 0;
    cfg.mi.natoms = 0;
    cfg.mi.nsites = 0;
    cfg.mi.ngroups = 0;
    for (const species& s : mixture) {
        for (int c = 0; c < s.copies; ++c) append_copy(cfg, s.tmpl, "cfgblend");
    }
    // With no sites, the density question could never give a box, so the run stops before asking.
    if (cfg.mi.nsites == 0) {
        static const record_layout empty{"(/'cfgblend> The mixture holds no atoms',"
                                         "' that count for the density - nothing written'/)"};
        ctx.out() << empty();
        stop_program("");
    }

    const float box = box_for_density(ctx, cfg.mi.nsites);
    cfg.cr.box = box;
    cfg.lat.a = cfg.lat.b = cfg.lat.c = box;
    cfg.cr.volume = box * box * box;
    cfg.mr.intra_length = box * cfg.mr.sizefactor;
    // The density is derived from the final edge: 5 sites in an edge of 3.684 give a volume near
    // 50 and a density near 0.1.
    cfg.dist.density = static_cast<float>(cfg.mi.nsites) / cfg.cr.volume;
    if (!mixture.empty()) {
        cfg.mr.atom_step = steps.atom;
        cfg.mr.group_step = steps.group;
        cfg.mr.default_rotation_step = steps.rotation;
        cfg.mr.default_translation_step = steps.translation;
        cfg.mr.vibtemp = steps.vibtemp;
    }

    // The file is written only after every question is answered; a failed write stops with an
    // error status.
    if (!moloutc(cfg, ctx.out(), ask_output_file(ctx, "cfgblend", ""))) stop_program("");
}

}  // namespace suite
