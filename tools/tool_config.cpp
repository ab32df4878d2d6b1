#include "tools/tool_config.h"

#include "framework/commands.h"
#include "framework/stop.h"
#include "framework/symbols.h"

namespace suite {

std::string input_folder_file(run_context& ctx, std::string_view program, const std::string& name,
                              std::string_view ext, std::string* stem) {
    const std::string cut = cut_at_first_dot(name);
    if (!plain_file_stem(cut, ctx.separator())) {
        static const record_layout L{"(a,'> File name ',a,' names another folder',' - give a name in the input folder')"};
        std::string text = L(program, cut);
        text.pop_back();
        stop_program(text);
    }
    const std::string full = ctx.dirs.input + cut + std::string(ext);
    if (full.size() > static_cast<std::size_t>(text_width)) {
        static const record_layout L{"(a,'> File name longer than ',i3,' characters: ',a)"};
        std::string text = L(program, text_width, full);
        text.pop_back();
        stop_program(text);
    }
    if (stem) *stem = cut;
    return full;
}

void load_tool_configuration(run_context& ctx, configuration& cfg, const std::string& fullname,
                             const record_layout& problems) {
    cfg.mi.ntypes = 0;
    cfg.ci.nmoltypes = 0;
    if (!read_configuration(cfg, ctx.out(), fullname)) {
        ctx.out() << problems(fullname);
        stop_program("");
    }
}

}  // namespace suite
