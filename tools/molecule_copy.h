// One molecule of a configuration kept as a template, and copies of it
// appended to a configuration: how cfgblend fills its mixture and how
// graftmol adds each copy it docks.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"

namespace suite {

struct template_group {
    std::string label;
    int axis1 = 0, axis2 = 0;     // atom numbers within the molecule (1 = its first atom)
    std::vector<int> members;     // the same
};

struct template_atom {
    std::string label;
    float x = 0, y = 0, z = 0;    // relative to the molecule centre
    std::vector<int> partners;    // atom numbers within the molecule
    std::vector<float> distances;
};

struct molecule_template {
    float cx = 0, cy = 0, cz = 0;
    float reject = 0, value1 = 0, value2 = 0;
    float mass = 0, radius = 0;
    int moltype = 0;
    std::vector<template_atom> atoms;
    std::vector<template_group> groups;
};

// Stops the program, before anything is written, when `copies` more
// molecules would take a configuration that holds `held` beyond its
// molecule capacity: "No. of molecules requested .gt. than allowed
// dimension:" with the capacity.
void refuse_copies_beyond_capacity(std::ostream& out, int copies, int held);

// Molecule m of the configuration.
molecule_template take_template(const configuration& cfg, int m);

// Appends a copy of the template as a new last molecule: its atoms after the
// existing ones (typed again from their labels, counted as sites unless they
// are charge-only sites), its groups after the existing groups.  Beyond the
// capacities the program stops with "<program>> Tried to define more ...
// than allowed by dimension".
void append_copy(configuration& cfg, const molecule_template& t, std::string_view program);

}  // namespace suite
