// graftmol: where a copy can go, how it is put in place, and whether it fits.
// Geometry is worked in double precision from the single-precision positions.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "config/cell_list.h"
#include "config/randomno.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/words.h"
#include "tools/graftmol_steps.h"

namespace suite {

namespace {

// Separation of the docking atom from the target atom, beyond the charge
// radii, that still counts as lying on it: what is left of a translation
// by single-precision rounding.
constexpr double align_tolerance = 1.0e-3;  // angstrom
// A reference atom closer than this to the bond axis gives no direction.
constexpr double axis_tolerance = 1.0e-4;   // angstrom

dvec3 sub(const dvec3& a, const dvec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const dvec3& a, const dvec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
dvec3 cross(const dvec3& a, const dvec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const dvec3& a) { return std::sqrt(dot(a, a)); }
dvec3 scaled(const dvec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

dvec3 relative(const configuration& cfg, int i) { return {cfg.mr.x[i], cfg.mr.y[i], cfg.mr.z[i]}; }
void set_relative(configuration& cfg, int i, const dvec3& p) {
    cfg.mr.x[i] = static_cast<float>(p[0]);
    cfg.mr.y[i] = static_cast<float>(p[1]);
    cfg.mr.z[i] = static_cast<float>(p[2]);
}

// Turns every atom of molecule m except `keep1` and `keep2` about the axis
// through atom `pivot` along the unit vector n by the angle of cosine c and
// sine s (right-handed): p = (n.v)n stays, q = v - p becomes c q + s (n x q).
void turn_molecule(configuration& cfg, int m, int pivot, const dvec3& n, double c, double s, int keep1,
                   int keep2) {
    const dvec3 o = relative(cfg, pivot);
    for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
        if (i == keep1 || i == keep2) continue;
        const dvec3 v = sub(relative(cfg, i), o);
        const dvec3 along = scaled(n, dot(n, v));
        const dvec3 q = sub(v, along);
        const dvec3 nq = cross(n, q);
        set_relative(cfg, i, {o[0] + along[0] + c * q[0] + s * nq[0], o[1] + along[1] + c * q[1] + s * nq[1],
                              o[2] + along[2] + c * q[2] + s * nq[2]});
    }
}

bool has_label(const configuration& cfg, int i, const std::string& label) {
    return cfg.mc.atom_label[i] == label;
}

// The atom of molecule m, other than `skip1` and `skip2`, labelled `label`,
// nearest to atom `from` and off the axis g through it (0 when none).
int nearest_reference(const configuration& cfg, int m, const std::string& label, int from, int skip1, int skip2,
                      const dvec3& g) {
    if (label == pad("0", label_width)) return 0;
    const dvec3 o = absolute_position(cfg, from);
    double best = 1.0e30;
    int found = 0;
    for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
        if (i == skip1 || i == skip2 || !has_label(cfg, i, label)) continue;
        const dvec3 v = sub(absolute_position(cfg, i), o);
        const double d2 = dot(v, v);
        if (d2 < best && norm(cross(g, v)) > axis_tolerance) {
            best = d2;
            found = i;
        }
    }
    return found;
}

// Unit vector of g x (position of `ref` - position of `from`).
dvec3 reference_direction(const configuration& cfg, const dvec3& g, int ref, int from) {
    const dvec3 c = cross(g, sub(absolute_position(cfg, ref), absolute_position(cfg, from)));
    return scaled(c, 1.0 / norm(c));
}

// The angle from a to b about the unit vector g: cosine and sine.
std::pair<double, double> angle_about(const dvec3& a, const dvec3& b, const dvec3& g) {
    return {std::clamp(dot(a, b), -1.0, 1.0), dot(cross(a, b), g)};
}

}  // namespace

dvec3 absolute_position(const configuration& cfg, int atom) {
    const int m = cfg.mi.atom_molecule[atom];
    return {static_cast<double>(cfg.cr.cx[m]) + cfg.mr.x[atom], static_cast<double>(cfg.cr.cy[m]) + cfg.mr.y[atom],
            static_cast<double>(cfg.cr.cz[m]) + cfg.mr.z[atom]};
}

valence find_valence(const configuration& cfg, int atom, const std::string& partner_label) {
    valence v;
    for (int k = 1; k <= cfg.mi.npartners[atom]; ++k) {
        const int p = cfg.mi.partner(atom, k);
        if (!has_label(cfg, p, partner_label)) continue;
        const float d = cfg.mr.partner_distance(atom, k);
        if (d < v.distance) {
            v.distance = d;
            v.count = 1;
        } else if (d == v.distance && v.distance < 1000.0f) {
            ++v.count;
        }
    }
    return v;
}

site_search::site_search(const configuration& cfg, int start, int limit, const std::string& label,
                         const std::string& partner_label, std::ostream& out)
    : start_(start), limit_(limit), current_(start), out_(out) {
    const auto n = static_cast<std::size_t>(std::max(0, limit - start));
    distance_.assign(n, 1000.0f);
    best_from_.assign(n + 1, 0);
    for (int i = start + 1; i <= limit; ++i) {
        if (!has_label(cfg, i, label)) continue;
        const valence v = find_valence(cfg, i, partner_label);
        if (v.count > 0) distance_[static_cast<std::size_t>(i - start - 1)] = v.distance;
    }
    // From the end: the best of the atoms from k on, the first on ties.
    float best = 1000.0f;
    for (std::size_t k = n; k-- > 0;) {
        best_from_[k] = best_from_[k + 1];
        if (distance_[k] <= best && distance_[k] < 1000.0f) {
            best = distance_[k];
            best_from_[k] = start + static_cast<int>(k) + 1;
        }
    }
}

int site_search::next() {
    static const record_layout head{"(/'search_unsaturated> ',$)"};
    const int from = current_;
    const int found = current_ >= limit_ ? 0 : best_from_[static_cast<std::size_t>(current_ - start_)];
    const float d = found > 0 ? distance_[static_cast<std::size_t>(found - start_ - 1)] : 1000.0f;
    out_ << head() << free_line(from, limit_, found, d) << '\n';
    current_ = found > 0 ? found : limit_;
    return found;
}

int rotatem(configuration& cfg, int m2, int d, int r, int t, int lp, std::ostream& out) {
    const dvec3 pd = absolute_position(cfg, d);
    const double separation = norm(sub(pd, absolute_position(cfg, t)));
    const double reach = 6.0 * (static_cast<double>(cfg.mr.type_qradius[cfg.mi.atom_type[d]]) +
                                cfg.mr.type_qradius[cfg.mi.atom_type[t]]);
    if (!(separation <= reach + align_tolerance)) {
        out << "rotatem> Molecules do not overlap - cannot rotate\n";
        return 1;
    }
    if (r == 0 || lp == 0) {
        out << "rotatem> No rotation is requested\n";
        return 1;
    }
    const dvec3 gv = sub(absolute_position(cfg, lp), pd);
    const dvec3 hv = sub(absolute_position(cfg, r), pd);
    const double gn = norm(gv), hn = norm(hv);
    if (!(gn > 0.0) || !(hn > 0.0)) return 1;
    const dvec3 g = scaled(gv, 1.0 / gn), h = scaled(hv, 1.0 / hn);
    const double c = std::clamp(dot(g, h), -1.0, 1.0);
    const double s = std::sqrt(1.0 - c * c);
    if (s > 0.001) {
        const dvec3 axis = cross(h, g);
        turn_molecule(cfg, m2, d, scaled(axis, 1.0 / norm(axis)), c, s, d, d);
    } else if (c < 0.0) {
        // The bonds point in opposite directions: the copy is reflected
        // through its docking atom.
        const dvec3 o = relative(cfg, d);
        for (int i = cfg.ci.mol_first[m2]; i <= cfg.ci.mol_last[m2]; ++i) {
            const dvec3 p = relative(cfg, i);
            set_relative(cfg, i, {2.0 * o[0] - p[0], 2.0 * o[1] - p[1], 2.0 * o[2] - p[2]});
        }
    }
    return 0;
}

std::pair<int, int> random_rotatem(configuration& cfg, const std::string& dock_ref_label, int d, int r,
                                   const std::string& site_ref_label, int t, int lp, float min_angle,
                                   float max_angle, std::ostream& out) {
    static const record_layout begin{"(/'random_rotatem> Beginning...',2(1x,i5,1x,i5,1x,a3)/)"};
    static const record_layout selected{"(/'random_rotatem> Atoms selected: ',6(1x,i5))"};
    static const record_layout rotated{"(/'random_rotatem> Angle rotated (cosine and sine) ',1x,e13.6,1x,e13.6)"};
    static const record_layout old_angle{"(/'random_rotatem> Angle old (cosine and sine) ',1x,e13.6,1x,e13.6)"};
    static const record_layout check{"(/'random_rotatem> Angle check (cosine and sine) ',1x,e13.6,1x,e13.6/)"};
    out << begin(d, r, pad(dock_ref_label, label_width), t, lp, pad(site_ref_label, label_width));

    const dvec3 gv = sub(absolute_position(cfg, r), absolute_position(cfg, d));
    const dvec3 g = scaled(gv, 1.0 / norm(gv));
    const float u = ran1(cfg.ran);
    const double theta = (static_cast<double>(min_angle) + u * (static_cast<double>(max_angle) - min_angle)) *
                         6.283185307179586 / 360.0;
    const int m2 = cfg.mi.atom_molecule[d];
    const int m1 = cfg.mi.atom_molecule[t];
    const int cref = nearest_reference(cfg, m2, dock_ref_label, d, d, r, g);
    const int tref = nearest_reference(cfg, m1, site_ref_label, t, t, lp, g);
    out << selected(d, r, cref, t, lp, tref);
    if (cref == 0) return {0, tref};

    double turn = theta;
    dvec3 hdir{};
    std::pair<double, double> before{};
    if (tref > 0) {
        hdir = reference_direction(cfg, g, tref, t);
        before = angle_about(reference_direction(cfg, g, cref, d), hdir, g);
        turn = std::atan2(before.second, before.first) - theta;
    }
    out << rotated(std::cos(turn), std::sin(turn));
    if (tref > 0) out << old_angle(before.first, before.second);
    turn_molecule(cfg, m2, d, g, std::cos(turn), std::sin(turn), d, r);
    if (tref > 0) {
        const auto [c, s] = angle_about(reference_direction(cfg, g, cref, d), hdir, g);
        out << check(c, s);
    }
    return {cref, tref};
}

namespace {

// True when an atom type's epsilon makes the product with any other epsilon
// not positive (0 or not a number): its atoms never overlap.
bool never_overlaps(float epsilon) { return !(epsilon < 0.0f || epsilon > 0.0f); }

}  // namespace

struct overlap_test::frame {
    bool plain = true;
    int last = 0;
    float box = 0;
    std::vector<float> x, y, z;  // atoms 1 .. last in box units within [0, 1); index 0 unused
    // The atoms that can overlap, in cells as narrow as the largest sigma:
    // a grown molecule fills only a small part of its box.
    std::unique_ptr<sparse_cell_list> cells;
};

overlap_test::overlap_test(const configuration& cfg, int last, bool plain) : f_(std::make_unique<frame>()) {
    frame& f = *f_;
    f.plain = plain;
    f.last = last;
    f.box = cfg.cr.box;
    const auto n = static_cast<std::size_t>(last) + 1;
    f.x.assign(n, 0.0f);
    f.y.assign(n, 0.0f);
    f.z.assign(n, 0.0f);
    for (int j = 1; j <= last; ++j) {
        const dvec3 p = absolute_position(cfg, j);
        const auto k = static_cast<std::size_t>(j);
        auto wrap = [&f](double v) {
            const float u = static_cast<float>(v / f.box);
            return u - std::floor(u);
        };
        f.x[k] = wrap(p[0]);
        f.y[k] = wrap(p[1]);
        f.z[k] = wrap(p[2]);
    }
    if (plain) return;
    float reach = 0.0f;
    for (int k = 1; k <= cfg.mi.ntypes; ++k) reach = std::max(reach, cfg.mr.type_sigma[k]);
    std::vector<int> members;
    for (int j = 1; j <= last; ++j)
        if (!never_overlaps(cfg.mr.type_epsilon[cfg.mi.atom_type[j]])) members.push_back(j);
    f.cells = std::make_unique<sparse_cell_list>(f.x, f.y, f.z, members, reach / f.box);
}

overlap_test::~overlap_test() = default;

int overlap_test::test(const configuration& cfg, int m2, int t, int lp, int d, int r, std::ostream& out) const {
    static const record_layout head{"(/'test_overlap> ',$)"};
    const frame& f = *f_;
    auto neighbour = [&cfg](int atom, int other) {
        if (other == atom) return true;
        if (atom <= 0) return false;
        for (int k = 1; k <= cfg.mi.npartners[atom]; ++k)
            if (cfg.mi.partner(atom, k) == other) return true;
        return false;
    };
    for (int i = cfg.ci.mol_first[m2]; i <= cfg.ci.mol_last[m2]; ++i) {
        const int ti = cfg.mi.atom_type[i];
        const float ei = cfg.mr.type_epsilon[ti], si = cfg.mr.type_sigma[ti];
        if (!f.plain && never_overlaps(ei)) continue;
        const bool at_bond_i = neighbour(r, i) && neighbour(d, i);
        const dvec3 p = absolute_position(cfg, i);
        auto wrap = [&f](double v) {
            const float u = static_cast<float>(v / f.box);
            return u - std::floor(u);
        };
        const float px = wrap(p[0]), py = wrap(p[1]), pz = wrap(p[2]);
        int hit = 0;
        float hit_distance = 0, hit_limit = 0;
        auto try_atom = [&](int j) {
            if (hit != 0 && j > hit) return;
            const int tj = cfg.mi.atom_type[j];
            if (!(std::sqrt(ei * cfg.mr.type_epsilon[tj]) > 0.0f)) return;
            const auto k = static_cast<std::size_t>(j);
            const float dist = minimum_image_distance(px, py, pz, f.x[k], f.y[k], f.z[k]) * f.box;
            const float limit = 0.5f * (si + cfg.mr.type_sigma[tj]);
            if (!(dist < limit) || (at_bond_i && neighbour(t, j) && neighbour(lp, j))) return;
            hit = j;
            hit_distance = dist;
            hit_limit = limit;
        };
        if (f.plain) {
            for (int j = 1; j <= f.last && hit == 0; ++j) try_atom(j);
        } else {
            f.cells->for_each_candidate(px, py, pz, try_atom);
        }
        if (hit != 0) {
            out << head() << free_line(i, hit, hit_distance, hit_limit) << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace suite
