#include "framework/file_picker.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <vector>

#include "framework/files.h"
#include "framework/layout.h"

namespace suite {

namespace {

constexpr const char* listing_name = "dirlist.txt";

// Lists the input folder as the list command would list the pattern
// "<folder>*<ext>": the entries whose names match, sorted, one full name a
// line in dirlist.txt.  The folder is read directly and the extension only
// ever reaches fnmatch, never a command processor, so a typed or stored
// extension cannot run anything.  False when the folder cannot be read or
// the listing cannot be written: then no names are offered.
bool write_listing(const run_context& ctx, std::string_view ext) {
    std::string folder = ctx.dirs.input.empty() ? std::string("./") : ctx.dirs.input;
    if (folder.back() != '/') folder.push_back('/');
    std::string pattern(1, '*');
    pattern.append(ext);

    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return false;
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        const std::string name = it->path().filename().string();
        // A name with a line end cannot be one line of the listing.
        if (name.find_first_of("\r\n") != std::string::npos) continue;
        std::error_code dir_ec;
        if (it->is_directory(dir_ec)) continue;
        // As a shell pattern: '*' does not match a leading dot.
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    std::string listing;
    for (const auto& n : names) listing += folder + n + '\n';
    return write_whole_file(listing_name, listing);
}

// The names of the listing: each line's words joined with single blanks,
// without everything up to and including its last separator.
std::vector<std::string> read_listing(const run_context& ctx) {
    std::vector<std::string> names;
    text_file_reader list;
    if (!list.open(listing_name)) return names;
    const std::string& sep = ctx.separator();
    while (auto line = list.next_line()) {
        word_table w;
        parse(*line, w, 5, line_capacity);
        if (w.nwords == 0) continue;
        std::string name = joined_whole(w, *line, 1, w.nwords);
        if (!sep.empty()) {
            const auto p = name.rfind(sep);
            if (p != std::string::npos) name.erase(0, p + sep.size());
        }
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

char search_for_files(run_context& ctx, std::string_view ext) {
    ctx.set_line("", 5);
    ctx.out() << '\n';

    std::vector<std::string> names;
    if (write_listing(ctx, ext)) names = read_listing(ctx);

    char answer = ' ';
    if (!names.empty()) {
        static const record_layout offer{
            "(/'Filename: ',a,'? (Type y to accept, u to go back, e to exit) ',$)"};
        std::size_t i = 0;
        for (;;) {
            ctx.con.print(offer(names[i]));
            ctx.set_line(names[i], 5);
            const std::string reply = ctx.con.answer();
            answer = reply.empty() ? ' ' : reply[0];
            if (answer == 'y' || answer == 'e') break;
            if (answer == 'u') {
                i = i == 0 ? names.size() - 1 : i - 1;
            } else {
                i = (i + 1) % names.size();
            }
        }
    } else {
        static const record_layout none{
            R"((/1x,'No files of extension "',a,'" found in directory "',a,'"'/))"};
        ctx.out() << none(ext, ctx.dirs.input);
        answer = 'n';
    }
    if (answer == 'y') return 'y';

    static const record_layout typed{
        "(/1x,'No files selected...'//1x,'Type the required filename (without extension): ',$)"};
    ctx.con.print(typed());
    const std::string reply = ctx.con.answer();
    word_table w;
    parse(reply, w, 5, line_capacity);
    if (w.nwords == 0) {
        ctx.set_line("", 5);
        return 'n';
    }
    ctx.set_line(joined_whole(w, reply, 1, w.nwords), 5);
    return 'y';
}

std::string picked_name(const run_context& ctx) { return joined_whole(ctx.words(), ctx.line(), 1, ctx.words().nwords); }

}  // namespace suite
