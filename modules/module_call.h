// How the C entry points of the object modules run the suite's routines: a
// routine that stops the program (suite::program_stop) prints its message
// and ends the program with the stop's status, as the suite's programs do;
// no C++ exception crosses into the C or Fortran caller.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "framework/stop.h"

namespace suite {

template <class Routine>
void module_call(Routine&& routine) noexcept {
    try {
        routine();
        return;
    } catch (const program_stop& s) {
        if (*s.what()) std::cout << '\n' << s.what() << '\n';
        std::cout.flush();
        std::exit(s.status);
    } catch (const std::exception& e) {
        std::cout << "\nInternal error: " << e.what() << '\n';
        std::cout.flush();
        std::exit(2);
    }
}

}  // namespace suite
