// The C entry point of the hostcmds object: reads hostcmds.txt with the
// suite's reader and hands the result over in the C blocks.  The word parser
// the reader uses comes from the linking program.
#include "modules/hostcmds.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/hostcmds.h"
#include "framework/words.h"
#include "modules/module_call.h"

namespace suite {

// The word routines the linking program supplies, for the code of this
// object.  Positions past the end of a line count as blanks, so the line is
// handed over blank-padded to the length to be parsed.
void parse(std::string_view line, int& nwords, int* start, int* end, int maxblank, int linelen, int maxwords) {
    std::string text(line);
    if (linelen > 0 && text.size() < static_cast<std::size_t>(linelen))
        text.resize(static_cast<std::size_t>(linelen), ' ');
    ::parse(text.data(), &nwords, start, end, &maxblank, &linelen, &maxwords, text.size());
}

void concatenate(int& i, int& j, std::string& out, int& outlen, int nwords, const int* start, const int* end,
                 std::string_view line) {
    std::string joined = pad(out, text_width);
    ::concatenate(&i, &j, joined.data(), &outlen, &nwords, start, end, line.data(), joined.size(), line.size());
    if (outlen > 0) out = joined.substr(0, static_cast<std::size_t>(std::min(outlen, text_width)));
}

}  // namespace suite

extern "C" {

hostcmds_c_t hostcmds_c;
hostcmds_i_t hostcmds_i;
hostcmds_r_t hostcmds_r;

void get_hostcmds(void) {
    suite::module_call([] {
        suite::hostcmds_c c;
        suite::hostcmds_i i;
        suite::hostcmds_r r;
        suite::get_hostcmds(c, i, r);
        for (std::size_t k = 0; k < HOSTCMDS_SLOTS; ++k) {
            const std::string& t = c.text[k];
            const std::size_t n = std::min<std::size_t>(t.size(), HOSTCMDS_TEXT);
            std::memcpy(hostcmds_c.text[k], t.data(), n);
            std::memset(hostcmds_c.text[k] + n, ' ', HOSTCMDS_TEXT - n);
            hostcmds_i.len[k] = static_cast<int>(n);
        }
        hostcmds_i.gnu_pointtype = i.gnu_pointtype;
        hostcmds_r.gnu_pointsize = r.gnu_pointsize;
    });
}

}  // extern "C"
