/*
 * Randomises, in place, the configuration named on the command line. The .ato file is loaded from
 * the input folder and moved into normalised coordinates. Each molecule gets a new random centre
 * when translations are enabled, plus a random whole-scale turn, and each rotation group is turned
 * as well. The step settings are then put back, the coordinates are scaled back, and the result is
 * written over the same file. The program stops if no name is given or if the file cannot be
 * written.
 */
#include "tools/boxshuffle.h"

#include "config/ato_file.h"
#include "config/energy.h"
#include "config/geometry.h"
#include "config/molbuild.h"
#include "config/montecarlo.h"
#include "config/randomno.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "tools/tool_config.h"

namespace suite {

void run_boxshuffle(run_context& ctx) {
    configuration& cfg = ctx.cfg;
    const std::string name = file_name_word(ctx, ".ato");
    if (name.empty()) {
        static const record_layout none{"(/'boxshuffle> No .ato file specified! - routine will exit'/)"};
        ctx.out() << none();
        stop_program("");
    }
    const std::string fullname = input_folder_file(ctx, "boxshuffle", name, ".ato");
    static const record_layout problems{"(/'Problems with .ato file ',a/'Routine will exit now'/)"};
    load_tool_configuration(ctx, cfg, fullname, problems);
    ctx.out() << free_line(cfg.cr.box, cfg.mr.intra_length) << '\n';
    normalise_coordinates(cfg);

    // The rotation and group steps are forced to 1.0 so each turn spans the full range; the saved
    // values are restored at 389 before writing, so the file keeps its own steps.
    const float group_step = cfg.mr.group_step;
    const float rotation_step = cfg.mr.default_rotation_step;
    cfg.mr.group_step = 1.0f;
    cfg.mr.default_rotation_step = 1.0f;
    // `e` must outlive every rotatm and rotati call below, since it is their shared save area.
    energy_engine e;  // the save area of the rotations
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        if (cfg.mr.default_translation_step > 0) {
            cfg.cr.cx[m] = ran1(cfg.ran) - 0.5f;
            cfg.cr.cy[m] = ran1(cfg.ran) - 0.5f;
            cfg.cr.cz[m] = ran1(cfg.ran) - 0.5f;
            minimagec(cfg.cr.cx[m], cfg.cr.cy[m], cfg.cr.cz[m]);
        }
        // A whole turn whatever step the molecule's type keeps.
        rotatm(cfg, e, m, 1.0f);
    }
    // group_step was just set to 1.0, so the number of groups decides whether any group is turned.
    if (cfg.mi.ngroups > 0 && cfg.mr.group_step > 0) {
        for (int g = 1; g <= cfg.mi.ngroups; ++g) rotati(cfg, e, g, cfg.mr.group_step);
    }
    static const record_layout done{"(1x,i5,' rotational groups',1x,i5,' molecules ')"};
    ctx.out() << done(cfg.mi.ngroups, cfg.ci.nmol);

    cfg.mr.group_step = group_step;
    cfg.mr.default_rotation_step = rotation_step;
    ctx.out() << free_line(cfg.cr.box, cfg.mr.intra_length) << '\n';
    unnormalise_coordinates(cfg);
    // The shuffled configuration replaces the input file itself; a failed write stops the program.
    if (!moloutc(cfg, ctx.out(), fullname)) stop_program("");
}

}  // namespace suite
