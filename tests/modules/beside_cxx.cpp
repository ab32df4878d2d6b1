// C++ code of the linking program that uses the same inline library code as
// the modules (the number-to-text conversions of the C++ library): the
// program links, and each side converts with its own copy.
#include <cstdio>
#include <string>

#include "module_check.h"

extern "C" void beside_cxx_checks(void) {
    // Read at run time, so that the conversions are not done by the compiler.
    volatile long long big = 1234567890123LL;
    volatile unsigned long ul = 4000000000UL;
    volatile int negative = -42;
    volatile unsigned u = 17u;
    CHECK(std::to_string(big) == "1234567890123", "to_string of a long long");
    CHECK(std::to_string(ul) == "4000000000", "to_string of an unsigned long");
    CHECK(std::to_string(negative) == "-42", "to_string of an int");
    CHECK(std::to_string(u) == "17", "to_string of an unsigned");
}
