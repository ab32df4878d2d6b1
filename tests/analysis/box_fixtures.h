// Configurations for the tests of the analysis workers, built directly in
// box units: molecules with a centre, atoms with a type and an offset, and
// random boxes for comparing fast searches with their reference loops.
#pragma once

#include <random>
#include <vector>

#include "analysis/analysis_run.h"

namespace suite::testing {

class box_builder {
public:
    box_builder(float box, int ntypes) {
        atoms_.box = box;
        atoms_.ntypes = ntypes;
        atoms_.partner_start.push_back(0);
    }

    // A new molecule centred at (cx, cy, cz).
    box_builder& molecule(float cx, float cy, float cz) {
        atoms_.cx.push_back(cx);
        atoms_.cy.push_back(cy);
        atoms_.cz.push_back(cz);
        atoms_.first.push_back(atoms_.natoms());
        atoms_.count.push_back(0);
        return *this;
    }

    // An atom of the last molecule at offset (ox, oy, oz), with partners
    // numbered within the molecule from 1.
    box_builder& atom(int type, float ox, float oy, float oz, std::vector<int> partners = {}) {
        const int m = atoms_.nmol() - 1;
        const auto mm = static_cast<std::size_t>(m);
        atoms_.type.push_back(type);
        atoms_.molecule.push_back(m);
        atoms_.ox.push_back(ox);
        atoms_.oy.push_back(oy);
        atoms_.oz.push_back(oz);
        atoms_.x.push_back(atoms_.cx[mm] + ox);
        atoms_.y.push_back(atoms_.cy[mm] + oy);
        atoms_.z.push_back(atoms_.cz[mm] + oz);
        for (const int p : partners) atoms_.partner.push_back(atoms_.first[mm] + p - 1);
        atoms_.partner_start.push_back(static_cast<int>(atoms_.partner.size()));
        ++atoms_.count[mm];
        return *this;
    }

    const box_atoms& atoms() const { return atoms_; }

private:
    box_atoms atoms_;
};

// A box of `nmol` molecules of 1 to 4 atoms of types 1..ntypes, centres
// anywhere from -1 to 2 box edges (so that positions need wrapping), offsets
// up to `spread`; every atom after the first is a partner of the first and
// the first of it.
inline box_atoms random_box(unsigned seed, int nmol, int ntypes, float box, float spread) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> centre(-1.0f, 2.0f), offset(-spread, spread);
    std::uniform_int_distribution<int> size(1, 4), type(1, ntypes);
    box_builder b(box, ntypes);
    for (int m = 0; m < nmol; ++m) {
        b.molecule(centre(gen), centre(gen), centre(gen));
        const int n = size(gen);
        std::vector<int> others;
        for (int a = 2; a <= n; ++a) others.push_back(a);
        b.atom(type(gen), offset(gen), offset(gen), offset(gen), others);
        for (int a = 2; a <= n; ++a) b.atom(type(gen), offset(gen), offset(gen), offset(gen), {1});
    }
    return b.atoms();
}

}  // namespace suite::testing
