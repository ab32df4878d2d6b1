// Links the pair bit list object on its own.  Argument 1 is the atom count;
// standard input holds one request a line:
//   s i j        set the pair
//   f            form the prefix sums
//   t i j        print the bit and the ordinal of the pair
//   w a j1 j2    print the walk of atom a over j1 .. j2 as "j:ordinal" words
// and the program prints the word count first.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/pairbit.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int n = std::stoi(argv[1]);
    suite::pairbit_list p;
    if (!suite::init_pairbit_list(p, n)) {
        std::cout << "refused\n";
        return 1;
    }
    std::cout << "words " << p.i4.nwords << '\n';
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        char what = 0;
        in >> what;
        if (what == 's') {
            int i = 0, j = 0;
            in >> i >> j;
            suite::set_pairbit_list(p, i, j, n);
        } else if (what == 'f') {
            suite::form_cummulative_sums(p);
        } else if (what == 't') {
            int i = 0, j = 0;
            in >> i >> j;
            suite::get_bit_ref(p, i, j, n);
            std::int64_t ordinal = -1;
            const int bit = suite::test_pairbit_list(p, ordinal);
            std::cout << bit << ' ' << ordinal << '\n';
        } else if (what == 'w') {
            int a = 0, j1 = 0, j2 = 0, count = -1;
            in >> a >> j1 >> j2;
            std::vector<int> atoms;
            std::vector<std::int64_t> ordinals;
            suite::make_neighbour_list(p, a, j1, j2, n, count, atoms, ordinals);
            std::cout << count;
            for (int k = 0; k < count; ++k) std::cout << ' ' << atoms[k] << ':' << ordinals[k];
            std::cout << '\n';
        }
    }
}
