/*
 * Turns a name typed for a configuration tool into a full file name in the input folder, and loads
 * a configuration from a file. Either step stops the program with a message from the tool when it
 * fails.
 */
#include "tools/tool_config.h"

#include "config/molbuild.h"
#include "framework/commands.h"
#include "framework/stop.h"
#include "framework/symbols.h"

namespace suite {

std::string input_folder_file(run_context& ctx, std::string_view program, const std::string& name,
                              std::string_view ext, std::string* stem) {
    const tool_file_name named = tool_file_in_folder(ctx, name, ext);
    const file_name& f = named.file;
    if (named.elsewhere) {
        static const record_layout L{"(a,'> File name ',a,' names another folder',' - give a name in the input folder')"};
        std::string text = L(program, name);
        // Drops the last character of the formatted record before the text becomes the stop
        // message.
        text.pop_back();
        stop_program(text);
    }
    stop_unless_fits(f, program, name);
    if (stem) *stem = named.stem;
    return f.full;
}

void load_tool_configuration(run_context& ctx, configuration& cfg, const std::string& fullname,
                             const record_layout& problems) {
    // Zeroing both type counts makes the reader build every atom and molecule type from the file
    // instead of adding to those of an earlier load.
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    if (!read_configuration(cfg, ctx.out(), fullname)) {
        ctx.out() << problems(fullname);
        // The problem message is already printed, so the stop itself carries no text.
        stop_program("");
    }
}

}  // namespace suite
