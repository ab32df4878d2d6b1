// The host-command file hostcmds.txt: outside commands, folders, the path
// separator and the quote text of the installation, plus the gnuplot point
// style.
#pragma once

#include <array>
#include <string>

namespace suite {

// Slots of the host-command texts, in file-key order.
enum class host : int {
    ls = 1,       // system_ls: folder listing
    cd,           // system_cd: change of folder
    termination,  // system_termination: path separator
    join,         // system_join: command joiner
    gnu,          // system_gnu: gnuplot
    jmol,         // system_jmol: Jmol
    binaries,     // system_binaries: binaries folder
    plot2d,       // system_plot2d (kept, unused)
    plot3d,       // system_plot3d (kept, unused)
    pgout,        // system_pgout: graphics device of ballstick
    md,           // system_md: make folder
    edit,         // system_edit: editor
    del,          // system_del: delete
    cfgshow,      // system_cfgshow: starts ballstick
    quotes        // system_quotes: quote text around every path
};

inline constexpr int host_slots = 15;

// Texts of the fifteen slots (empty text: nothing configured).
struct hostcmds_c {
    std::array<std::string, host_slots> text;
    const std::string& operator[](host s) const { return text[static_cast<int>(s) - 1]; }
    std::string& operator[](host s) { return text[static_cast<int>(s) - 1]; }
};

struct hostcmds_i {
    int gnu_pointtype = 0;
};

struct hostcmds_r {
    float gnu_pointsize = 0.0f;
};

// Reads hostcmds.txt from the working folder.  A missing file leaves every
// text empty; the point type and size then take their defaults 8 and 0.3.
void get_hostcmds(hostcmds_c& c, hostcmds_i& i, hostcmds_r& r);

}  // namespace suite
