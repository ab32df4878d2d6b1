#include "config/geometry.h"

#include <cmath>

namespace suite {

namespace {
constexpr float degree = 0.017453292f;  // radians per degree
}

void fractcoord(float& v, float s) { v = v / s; }
void wholecoord(float& v, float s) { v = v * s; }

namespace {

// Applies f(value, box edge) to the molecule centres and f(value, L) to the
// radii, atom positions and partner distances.
template <class F>
void each_length(configuration& cfg, F f) {
    const float box = cfg.cr.box;
    const float len = cfg.mr.intra_length;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        f(cfg.cr.cx[m], box);
        f(cfg.cr.cy[m], box);
        f(cfg.cr.cz[m], box);
        f(cfg.cr.mol_radius[m], len);
        for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
            f(cfg.mr.x[i], len);
            f(cfg.mr.y[i], len);
            f(cfg.mr.z[i], len);
            for (int k = 1; k <= cfg.mi.npartners[i]; ++k) f(cfg.mr.partner_distance(i, k), len);
        }
    }
}

// The default translation step never exceeds a quarter box edge in box units.
void cap_translation_step(configuration& cfg) {
    if (cfg.mr.default_translation_step > 0.25f) cfg.mr.default_translation_step = 0.25f;
}

}  // namespace

void normalise_coordinates(configuration& cfg) {
    const float len = cfg.mr.intra_length;
    fractcoord(cfg.mr.atom_step, len);
    fractcoord(cfg.mr.default_translation_step, cfg.cr.box);
    cap_translation_step(cfg);
    for (int p = 1; p <= cfg.mi.npairs; ++p) wholecoord(cfg.mr.bond_force[p], len);
    each_length(cfg, fractcoord);
}

void unnormalise_coordinates(configuration& cfg) {
    const float len = cfg.mr.intra_length;
    wholecoord(cfg.mr.atom_step, len);
    cap_translation_step(cfg);
    wholecoord(cfg.mr.default_translation_step, cfg.cr.box);
    for (int p = 1; p <= cfg.mi.npairs; ++p) fractcoord(cfg.mr.bond_force[p], len);
    each_length(cfg, wholecoord);
}

void vecpro(const vec3& a, const vec3& b, vec3& out) {
    const vec3 r{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    out = r;
}

float scapro(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float perpd(const vec3& a, const vec3& b, const vec3& c) {
    vec3 n;
    vecpro(a, b, n);
    return scapro(c, n) / std::sqrt(scapro(n, n));
}

void minimagec(float& x, float& y, float& z) {
    // std::round takes halves away from zero, as the nearest-integer rule wants.
    x -= std::round(x);
    y -= std::round(y);
    z -= std::round(z);
}

namespace {

// Mass-weighted mean offset of the non-charge-only atoms of molecule m.
vec3 mass_centre_offset(const configuration& cfg, int m) {
    float sx = 0, sy = 0, sz = 0;
    for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
        if (cfg.mi.chargeonly[i] != 0) continue;
        const float w = cfg.mr.type_mass[cfg.mi.atom_type[i]];
        sx += w * cfg.mr.x[i];
        sy += w * cfg.mr.y[i];
        sz += w * cfg.mr.z[i];
    }
    // A molecule without mass (charge-only sites alone, or massless types)
    // has no mass centre: its atoms and centre stay where they are.
    const float mass = cfg.cr.mol_mass[m];
    if (!(mass > 0) || !std::isfinite(mass)) return {0.0f, 0.0f, 0.0f};
    return {sx / mass, sy / mass, sz / mass};
}

void shift_atoms(configuration& cfg, int m, const vec3& o) {
    for (int i = cfg.ci.mol_first[m]; i <= cfg.ci.mol_last[m]; ++i) {
        cfg.mr.x[i] -= o[0];
        cfg.mr.y[i] -= o[1];
        cfg.mr.z[i] -= o[2];
    }
}

}  // namespace

void centreofmassi(configuration& cfg, int m) { shift_atoms(cfg, m, mass_centre_offset(cfg, m)); }

void centreofmass(configuration& cfg, int m) {
    const vec3 o = mass_centre_offset(cfg, m);
    shift_atoms(cfg, m, o);
    cfg.cr.cx[m] += o[0];
    cfg.cr.cy[m] += o[1];
    cfg.cr.cz[m] += o[2];
}

float cosd(float degrees) { return std::cos(degrees * degree); }
float sind(float degrees) { return std::sin(degrees * degree); }
float acosd(float v) { return std::acos(v) / degree; }
float asind(float v) { return std::asin(v) / degree; }
float within_one_turn(float degrees) { return std::fabs(degrees) >= 360.0f ? std::fmod(degrees, 360.0f) : degrees; }
float atan2d(float y, float x) { return std::atan2(y, x) / degree; }

}  // namespace suite
