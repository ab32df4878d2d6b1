// Links the host-command object on its own; parse and concatenate come from
// the word parser source compiled into this program.
#include <iostream>

#include "framework/hostcmds.h"

int main() {
    suite::hostcmds_c c;
    suite::hostcmds_i i;
    suite::hostcmds_r r;
    suite::get_hostcmds(c, i, r);
    for (int k = 1; k <= suite::host_slots; ++k) std::cout << k << '[' << c[static_cast<suite::host>(k)] << "]\n";
    std::cout << "pointtype " << i.gnu_pointtype << " pointsize " << r.gnu_pointsize << '\n';
}
