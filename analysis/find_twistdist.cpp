/*
 * Measures, for each molecule whose first atom has a distribution's type, the torsion angle about
 * an axis through two of its atoms, and adds it to that distribution's histogram over -180 to 180
 * degrees. twistdist_grid must run first: it sets the bin centres and zeroes hist, which
 * find_twistdist only adds to. find_twistdist checks every distribution's atom numbers against
 * every matching molecule before counting anything. It then gets each angle from the molecule's
 * atom offsets through torsion, bins it, and scales each histogram so that its bins average 1. All
 * histograms share one flat array whose columns are twistdist_max_bins long.
 */
#include "analysis/find_twistdist.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

#include "config/geometry.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// Column k starts at k*twistdist_max_bins; at(0, ndist) is the size that ndist columns need.
std::size_t at(int point, int column) {
    return static_cast<std::size_t>(column) * twistdist_max_bins + static_cast<std::size_t>(point);
}

// Atom numbers count from 1 within the molecule, so number 1 is atom `first` itself. Only the
// ox/oy/oz offsets are read, so every vector below is a difference of offsets.
vec3 offset(const box_atoms& a, int first, int number) {
    const auto k = static_cast<std::size_t>(first + number - 1);
    return {a.ox[k], a.oy[k], a.oz[k]};
}

vec3 minus(const vec3& a, const vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

vec3 midpoint(const vec3& a, const vec3& b) {
    return {(a[0] + b[0]) / 2.0f, (a[1] + b[1]) / 2.0f, (a[2] + b[2]) / 2.0f};
}

// What counts as no length, two orders above the rounding of single
// precision.  The axis has none (its atoms on one another) at 1e-5 box
// edges or less; an arm lies along the axis when its part across the axis is
// at most 1e-5 of its length (0.0006 degrees off the axis; the rounding of
// the cross product stays below 1e-7 of the arm), so that an arm on the axis
// is never given the direction of that rounding.
constexpr float zero = 1.0e-5f;

float length(const vec3& v) { return std::sqrt(scapro(v, v)); }

// The vector scaled to length 1; none when its length is at most `least`.
std::optional<vec3> unit(const vec3& v, float least) {
    // !(n > least) also rejects a NaN length; the isfinite test rejects components that the
    // division makes infinite or NaN.
    const float n = length(v);
    if (!(n > least)) return std::nullopt;
    const vec3 u{v[0] / n, v[1] / n, v[2] / n};
    if (!std::isfinite(u[0]) || !std::isfinite(u[1]) || !std::isfinite(u[2])) return std::nullopt;
    return u;
}

// The torsion angle in degrees of the molecule whose first atom is `first`;
// none when it is undefined.
std::optional<float> torsion(const box_atoms& atoms, int first, const twist_definition& d) {
    // v is the unit axis from axis atom 1 (a) to axis atom 2 (b); m3 and m4 are the arms, each
    // running from its axis atom to the midpoint of its two atoms.
    const vec3 a = offset(atoms, first, d.axis1);
    const vec3 b = offset(atoms, first, d.axis2);
    const std::optional<vec3> v = unit(minus(b, a), zero);
    if (!v) return std::nullopt;
    const vec3 m3 = minus(midpoint(offset(atoms, first, d.arm1[0]), offset(atoms, first, d.arm1[1])), a);
    const vec3 m4 = minus(midpoint(offset(atoms, first, d.arm2[0]), offset(atoms, first, d.arm2[1])), b);
    vec3 n3, n4;
    // n3 and n4 come from vecpro of each arm with the axis. Each tolerance scales with its arm's
    // length, so an arm of length 2 needs a result longer than 2e-5.
    vecpro(m3, *v, n3);
    vecpro(m4, *v, n4);
    const std::optional<vec3> w1 = unit(n3, zero * length(m3));
    const std::optional<vec3> w2 = unit(n4, zero * length(m4));
    if (!w1 || !w2) return std::nullopt;
    // c is the clamped cosine between w1 and w2, and s is the part of their vecpro along the axis,
    // which gives the angle its sign. atan2 yields -180 to 180 degrees; for example, s 1 and c 0
    // give 90.
    const float c = std::clamp(scapro(*w1, *w2), -1.0f, 1.0f);
    vec3 w12;
    vecpro(*w1, *w2, w12);
    const float s = scapro(w12, *v);
    const float phi = std::atan2(s, c) * 180.0f / 3.1415927f;
    if (!std::isfinite(phi)) return std::nullopt;
    return phi;
}

// Checks only molecules of d.moltype that have at least one atom. A number below 1 or above the
// molecule's atom count stops the program.
void check_atom_numbers(const box_atoms& atoms, const twist_definition& d, int k) {
    const int numbers[6] = {d.axis1, d.axis2, d.arm1[0], d.arm1[1], d.arm2[0], d.arm2[1]};
    for (int m = 0; m < atoms.nmol(); ++m) {
        const auto mm = static_cast<std::size_t>(m);
        const int count = atoms.count[mm];
        if (count < 1 || atoms.type[static_cast<std::size_t>(atoms.first[mm])] != d.moltype) continue;
        for (const int n : numbers) {
            if (n < 1 || n > count)
                stop_program("twistdist> Atom number " + std::to_string(n) + " of distribution " +
                             std::to_string(k + 1) + " is not an atom of molecule " + std::to_string(m + 1) +
                             ", which has " + std::to_string(count) + " atoms: nothing written");
        }
    }
}

}  // namespace

// Molecules without atoms are passed over, since they have no first atom to give a type.
int first_molecule_of_type(const box_atoms& atoms, int moltype) {
    for (int m = 0; m < atoms.nmol(); ++m) {
        const auto mm = static_cast<std::size_t>(m);
        if (atoms.count[mm] > 0 && atoms.type[static_cast<std::size_t>(atoms.first[mm])] == moltype) return m;
    }
    return -1;
}

void twistdist_grid(const twistdist_i& ti, twistdist_r& tr) {
    if (ti.nsize < 1 || ti.nsize > twistdist_max_bins)
        stop_program("twistdist> " + std::to_string(ti.nsize) + " angle bins; the distributions hold 1 to " +
                     std::to_string(twistdist_max_bins));
    // nsize 36 gives dtheta 10 and centres -175, -165, ..., 175; entries of phi beyond nsize stay
    // 0.
    tr.dtheta = 360.0f / static_cast<float>(ti.nsize);
    tr.phi.assign(twistdist_max_bins, 0.0f);
    for (int k = 1; k <= ti.nsize; ++k)
        tr.phi[static_cast<std::size_t>(k - 1)] = static_cast<float>(k) * tr.dtheta - tr.dtheta / 2.0f - 180.0f;
    const std::size_t size = at(0, ti.ndist);
    tr.hist.assign(size, 0.0f);
    tr.avg.assign(size, 0.0f);
    tr.err.assign(size, 0.0f);
}

void find_twistdist(std::ostream& out, const twistdist_i& ti, twistdist_r& tr, const box_atoms& atoms) {
    static const record_layout found{"(1x,'No of molecules found = ',i5)"};
    static const record_layout left_out{
        "(/'twistdist> Distribution ',i3,': ',i5,' molecules left out (an axis or arm of zero ','length, or an "
        "arm along the axis: no angle)')"};
    // Stops unless the bin count is in range and defs and hist are large enough for ndist
    // distributions, because hist is written through at() and raw pointers.
    if (ti.nsize < 1 || ti.nsize > twistdist_max_bins || ti.defs.size() < static_cast<std::size_t>(ti.ndist) ||
        tr.hist.size() < at(0, ti.ndist))
        stop_program("find_twistdist> The distributions and histograms are not set up for " +
                     std::to_string(ti.ndist) + " distributions of " + std::to_string(ti.nsize) + " bins");
    // All definitions are checked before any counting, so a bad atom number stops the run with no
    // histogram changed.
    for (int k = 0; k < ti.ndist; ++k) check_atom_numbers(atoms, ti.defs[static_cast<std::size_t>(k)], k);

    const float dtheta = 360.0f / static_cast<float>(ti.nsize);
    std::vector<int> skipped(static_cast<std::size_t>(ti.ndist), 0);
    int molecules = 0;
    for (int m = 0; m < atoms.nmol(); ++m) {
        const auto mm = static_cast<std::size_t>(m);
        if (atoms.count[mm] < 1) continue;
        const int first = atoms.first[mm];
        const int type = atoms.type[static_cast<std::size_t>(first)];
        // A molecule counts once toward `molecules` however many distributions share its type.
        bool counted = false;
        for (int k = 0; k < ti.ndist; ++k) {
            const twist_definition& d = ti.defs[static_cast<std::size_t>(k)];
            if (d.moltype != type) continue;
            counted = true;
            const std::optional<float> phi = torsion(atoms, first, d);
            if (!phi) {
                ++skipped[static_cast<std::size_t>(k)];
                continue;
            }
            // +180 degrees (and what rounding puts beyond it) is the last bin.
            const int bin = std::clamp(static_cast<int>((*phi + 180.0f) / dtheta), 0, ti.nsize - 1);
            tr.hist[at(bin, k)] += 1.0f;
        }
        molecules += counted;
    }
    for (int k = 0; k < ti.ndist; ++k) {
        float* h = tr.hist.data() + at(0, k);
        float sum = 0.0f;
        for (int b = 0; b < ti.nsize; ++b) sum += h[b];
        // Dividing by the mean bin makes a uniform histogram 1 everywhere: counts 4, 0, 2, 2 over
        // 4 bins have mean 2 and become 2, 0, 1, 1. A histogram with no molecules stays 0.
        const float mean = sum / static_cast<float>(ti.nsize);
        if (mean != 0.0f) {
            for (int b = 0; b < ti.nsize; ++b) h[b] /= mean;
        }
        if (skipped[static_cast<std::size_t>(k)] > 0) out << left_out(k + 1, skipped[static_cast<std::size_t>(k)]);
    }
    out << found(molecules);
}

}  // namespace suite
