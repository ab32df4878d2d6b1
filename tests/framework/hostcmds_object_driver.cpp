// Links the hostcmds object module (build/modules/hostcmds.o) into a program
// that supplies parse and concatenate as the C routines the module asks for,
// over the suite's word parser compiled into this program, and prints what
// get_hostcmds left in the blocks.
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#include "framework/words.h"
#include "modules/hostcmds.h"

extern "C" {

void parse(const char* line, int* nwords, int* start, int* end, const int* maxblank, const int* linelen,
           const int* maxwords, size_t line_len) {
    suite::parse(std::string_view(line, line_len), *nwords, start, end, *maxblank, *linelen, *maxwords);
}

void concatenate(int* i, int* j, char* out, int* outlen, const int* nwords, const int* start, const int* end,
                 const char* line, size_t out_len, size_t line_len) {
    std::string joined;
    suite::concatenate(*i, *j, joined, *outlen, *nwords, start, end, std::string_view(line, line_len));
    if (*outlen <= 0) return;
    joined.resize(out_len, ' ');
    std::copy(joined.begin(), joined.end(), out);
}

}  // extern "C"

int main() {
    get_hostcmds();
    for (int k = 0; k < HOSTCMDS_SLOTS; ++k)
        std::cout << k + 1 << '[' << std::string_view(hostcmds_c.text[k], static_cast<std::size_t>(hostcmds_i.len[k]))
                  << "]\n";
    std::cout << "pointtype " << hostcmds_i.gnu_pointtype << " pointsize " << hostcmds_r.gnu_pointsize << '\n';
}
