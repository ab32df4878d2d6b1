// Also built into the object module `hostcmds` (modules/), which needs only
// parse and concatenate from whoever links it.
#include "framework/hostcmds.h"

#include <fstream>
#include <string_view>

#include "framework/free_format.h"
#include "framework/words.h"

namespace suite {

namespace {
// The keys follow the order of the host enum, so keys[k] fills text[k], which is slot k+1 and is
// reached through hostcmds_c::operator[] by subtracting one.
constexpr std::array<std::string_view, host_slots> keys = {
    "system_ls",     "system_cd",   "system_termination", "system_join",   "system_gnu",
    "system_jmol",   "system_binaries", "system_plot2d",  "system_plot3d", "system_pgout",
    "system_md",     "system_edit", "system_del",         "system_cfgshow", "system_quotes"};
}

// Every output is reset first, so a missing file or missing keys leave empty texts and zero point
// values, which the defaults at the end then replace.
void get_hostcmds(hostcmds_c& c, hostcmds_i& i, hostcmds_r& r) {
    for (auto& t : c.text) t.clear();
    i.gnu_pointtype = 0;
    r.gnu_pointsize = 0.0f;

    std::ifstream in("hostcmds.txt", std::ios::in | std::ios::binary);
    std::string line;
    int nwords = 0;
    std::array<int, 201> start{}, end{};
    while (in.is_open() && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 3020) line.resize(3020);
        // parse fills 1-based start and end columns for up to 201 words, so word 1, the key,
        // begins at data() + start[0] - 1.
        parse(line, nwords, start.data(), end.data(), 11, 3020, 201);
        if (nwords < 2) continue;
        const std::string_view key(line.data() + start[0] - 1,
                                   static_cast<std::size_t>(end[0] - start[0] + 1));
        // The value is words 2 through the last joined back together, so a command keeps the
        // blanks between its words; len gives its length.
        int first = 2, last = nwords, len = 0;
        std::string value;
        concatenate(first, last, value, len, nwords, start.data(), end.data(), line);
        value.resize(static_cast<std::size_t>(len));
        if (key == "gnu_pointtype") {
            free_reader rd(value);
            int v = 0;
            // A point type that does not read as an integer ends the loop, so the lines after it
            // are not read.
            if (!rd.read(v)) break;
            i.gnu_pointtype = v;
            continue;
        }
        if (key == "gnu_pointsize") {
            free_reader rd(value);
            float v = 0;
            if (!rd.read(v)) break;
            r.gnu_pointsize = v;
            continue;
        }
        // A key that matches no slot is skipped; a key given twice keeps its last value.
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (key == keys[k]) c.text[k] = value;
        }
    }
    // A value of 0 from the file counts as unset as well and gets the default.
    if (i.gnu_pointtype == 0) i.gnu_pointtype = 8;
    if (r.gnu_pointsize == 0.0f) r.gnu_pointsize = 0.3f;
}

}  // namespace suite
