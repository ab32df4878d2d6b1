// The pair potential set of the refinement class: per pair of atom labels a
// minimum separation, a carried second value, up to five Gaussians and the
// refined potential coefficients.  Filled from the .pcof file, edited through
// one parameter per pair, written back beside the input file.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace suite {

inline constexpr int max_pcof_pairs = 820;
inline constexpr int max_pcof_coefficients = 200;
inline constexpr int max_gaussians = 5;

struct pcof_pair {
    std::string label1, label2;  // 3 characters each
    float rmin = 0;              // minimum separation, angstrom
    float second = 0;            // carried from file to file
    int ngauss = 0;
    std::array<std::array<float, 3>, max_gaussians> gauss{};  // P, W, H of each Gaussian
    std::vector<float> coeff;    // the pair's coefficients (missing ones count as 0)
};

struct pair_potential_set {
    int ncoeffp = 0;                // coefficients per pair
    std::vector<pcof_pair> pairs;   // pair j is pairs[j - 1]
    std::vector<int> typepair;      // [type pair of the configuration]: its pair (index 0 unused)
    // The configuration in memory when the set was built, whose atom-type
    // pairs it holds: the full name of its file (empty: none was loaded) and
    // its atom-type labels in label order.
    std::string built_from;
    std::vector<std::string> built_types;

    int npairs() const { return static_cast<int>(pairs.size()); }
};

}  // namespace suite
