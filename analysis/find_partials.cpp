/*
 * Builds the partials type-pair list and r grid, histograms intermolecular atom distances per type
 * pair through pair_histogram, and divides each bin by its ideal-gas count. partials_pairs must
 * come first: it sets ndist, which partials_grid uses to size the arrays. partials_titles reads
 * the padded labels that partials_pairs stored. hist, avg and err share one column-major layout
 * with leading dimension partials_max_points.
 */
#include "analysis/find_partials.h"

#include <cmath>
#include <ostream>

#include "analysis/pair_histogram.h"
#include "analysis/shell_volume.h"
#include "framework/averages.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

// Gives the column-major index with leading dimension partials_max_points. For example, point 3 of
// pair 1 is at 1003.
std::size_t at(int point, int column) {
    return static_cast<std::size_t>(column) * partials_max_points + static_cast<std::size_t>(point);
}

// Returns the whole string when it has no blank, because find then gives npos.
std::string up_to_blank(const std::string& s) { return s.substr(0, s.find(' ')); }

}  // namespace

void partials_pairs(partials_i& pi, partials_c& pc, int ntypes, std::span<const std::string> labels) {
    pi.type1.clear();
    pi.type2.clear();
    pc.label1.clear();
    pc.label2.clear();
    for (int i = 1; i <= ntypes; ++i) {
        // n types give n(n+1)/2 pairs, and 40 types give exactly 820. With more types, the pairs
        // past the cap are left out.
        for (int j = i; j <= ntypes && static_cast<int>(pi.type1.size()) < partials_max_pairs; ++j) {
            pi.type1.push_back(i);
            pi.type2.push_back(j);
            pc.label1.push_back(pad(labels[static_cast<std::size_t>(i - 1)], 3));
            pc.label2.push_back(pad(labels[static_cast<std::size_t>(j - 1)], 3));
        }
    }
    pi.ndist = static_cast<int>(pi.type1.size());
}

void partials_grid(const partials_i& pi, partials_r& pr, float box) {
    if (pi.nz < 1 || pi.nz > partials_max_points)
        stop_program("partials> nz = " + std::to_string(pi.nz) + ": the number of r values must be 1 to " +
                     std::to_string(partials_max_points) + "; nothing written");
    // The grid covers half the box in box units. For example, nz 100 and box 20 give dr = 0.005
    // and a first centre at 0.0025*20 = 0.05 Å.
    pr.dr = 0.5f / static_cast<float>(pi.nz);
    pr.r.assign(partials_max_points, 0.0f);
    for (int k = 1; k <= pi.nz; ++k)
        pr.r[static_cast<std::size_t>(k - 1)] = (static_cast<float>(k) * pr.dr - pr.dr / 2.0f) * box;
    const std::size_t size = at(0, pi.ndist);
    pr.hist.assign(size, 0.0f);
    pr.avg.assign(size, 0.0f);
    pr.err.assign(size, 0.0f);
    initgofz(pi.nz, pi.ndist, pr.hist, partials_max_points);
}

void find_partials(std::ostream& out, const partials_i& pi, partials_r& pr, const box_atoms& atoms,
                   int threads) {
    static const record_layout pair_line{"(1x,i5,5(1x,e13.6))"};
    const float box = atoms.box;
    if (!(box > 0.0f) || !std::isfinite(box))
        stop_program("find_partials> The box edge " + free_real_text(box) + " is not a positive length");
    if (pi.nz < 1 || pi.nz > partials_max_points || pr.r.size() < static_cast<std::size_t>(pi.nz) ||
        pr.hist.size() < at(0, pi.ndist) || pi.type1.size() < static_cast<std::size_t>(pi.ndist) ||
        pi.type2.size() < static_cast<std::size_t>(pi.ndist))
        stop_program("find_partials> The pair list and r grid are not set up for nz = " +
                     std::to_string(pi.nz));
    const std::size_t natoms = atoms.type.size();
    if (atoms.molecule.size() != natoms || atoms.x.size() != natoms || atoms.y.size() != natoms ||
        atoms.z.size() != natoms)
        stop_program("find_partials> The atom arrays differ in length");

    // Types from 0 for the histogram.
    std::vector<int> type(natoms);
    // Counts the atoms of each type; these counts give the printed numbers and the ideal-gas
    // normalisation.
    std::vector<long long> count(static_cast<std::size_t>(atoms.ntypes), 0);
    for (std::size_t i = 0; i < natoms; ++i) {
        const int t = atoms.type[i];
        if (t < 1 || t > atoms.ntypes)
            stop_program("find_partials> Atom " + std::to_string(i + 1) + " has type " + std::to_string(t) +
                         ", beyond the configuration's " + std::to_string(atoms.ntypes) + " types");
        // Types are shifted to count from 0, which is the form pair_histogram takes.
        type[i] = t - 1;
        ++count[static_cast<std::size_t>(t - 1)];
    }
    if (natoms > static_cast<std::size_t>(pair_histogram_max_atoms))
        stop_program("find_partials> More than " + std::to_string(pair_histogram_max_atoms) + " atoms");

    const pair_atoms pa{atoms.x, atoms.y, atoms.z, type, atoms.molecule, atoms.ntypes};
    const std::vector<std::int64_t> counts = pair_histogram(pa, pi.nz, pr.dr, threads);

    const float volume = box * box * box;
    for (int k = 0; k < pi.ndist; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const int t1 = pi.type1[kk];
        const int t2 = pi.type2[kk];
        const long long n1 = count[static_cast<std::size_t>(t1 - 1)];
        const long long n2 = count[static_cast<std::size_t>(t2 - 1)];
        // The product of the two counts is divided by the box volume in ångström cubed. For a pair
        // of one type, that is the square of its count, not n(n-1).
        const float rho = static_cast<float>(n1 * n2) / volume;
        out << pair_line(k + 1, static_cast<float>(n1), static_cast<float>(n2), rho);
        // pair_histogram returns nz counts per type pair. The block of this pair starts at its
        // type_pair_index times nz.
        const std::int64_t* c =
            counts.data() + static_cast<std::size_t>(type_pair_index(t1 - 1, t2 - 1, atoms.ntypes)) *
                                static_cast<std::size_t>(pi.nz);
        // In box units (the box volume 1): the ideal-gas count of a shell is
        // its volume times n1 n2.  A pair of types without atoms has no pairs
        // to count: its bins stay 0.
        const double pairs = static_cast<double>(n1) * static_cast<double>(n2);
        for (int b = 0; b < pi.nz; ++b)
            pr.hist[at(b, k)] =
                pairs > 0.0 ? static_cast<float>(static_cast<double>(c[b]) / (shell_volume(b + 1, pr.dr) * pairs))
                            : 0.0f;
    }
}

void partials_titles(const partials_i& pi, partials_c& pc) {
    pc.xtitle.assign(1, 'r');  // (assigning a literal trips a false -Wrestrict of g++ 12)
    pc.titles.assign(static_cast<std::size_t>(pi.ndist), std::string());
    for (std::size_t k = 0; k < pc.titles.size(); ++k) {
        std::string& t = pc.titles[k];
        t.assign(3, ' ');
        t += up_to_blank(pc.label1[k]);
        t += '-';
        t += up_to_blank(pc.label2[k]);
    }
}

}  // namespace suite
