/*
 * Fills colour indices with shading ramps, through the device's colour representations on pixel
 * devices or the ir, ig, ib entries of the buffer block on PostScript. colint builds a one-hue
 * ramp from dark to highlighted. colsrf splits an index range into bands and gives each band a
 * colint ramp of a colour interpolated from a table. coltab spreads the table over the range
 * without shading. sbglos computes the shade of one sphere point from the light and eye positions.
 */
#include "render/colour_ramps.h"

#include <algorithm>
#include <cmath>

#include "framework/console.h"
#include "render/pgplot_layer.h"

namespace suite {

namespace {

bool in_unit(float v) { return v >= 0.0f && v <= 1.0f; }

// The indices a ramp may use: the device's on pixel devices, 0-255 (or from
// `postscript_low`) on PostScript.  Prints the message when ic1..ic2 leaves
// them.
bool usable(sftbuf& b, int ic1, int ic2, int postscript_low) {
    // colsrf passes 16 as the PostScript low end, which keeps indices 0-15 with the standard
    // colours sbfint loads.
    int lo = postscript_low, hi = 255;
    if (!b.lps) pgplot::colour_index_range(lo, hi);
    if (ic1 < lo || ic1 > hi || ic2 < lo || ic2 > hi) {
        b.con.print(" Invalid colour-indicies for the chosen device !\n");
        return false;
    }
    return true;
}

void define_index(sftbuf& b, int ci, float red, float green, float blue) {
    if (!b.lps) {
        pgplot::set_colour(ci, red, green, blue);
        return;
    }
    const auto k = static_cast<std::size_t>(ci);
    if (b.lcolor) {
        b.ir[k] = nint(255.0f * red);
        b.ig[k] = nint(255.0f * green);
        b.ib[k] = nint(255.0f * blue);
    } else {
        // Grey PostScript stores one level; 85 is 255/3, so (1,1,1) gives 255 and pure red gives
        // 85.
        b.ir[k] = nint(85.0f * (red + green + blue));
    }
}

// The table's colour at fraction u (below 1): linear between neighbouring
// entries, each component limited to [0, 1].
vec3 table_colour(std::span<const vec3> table, float u) {
    // Example: a 5-entry table at u=0.6 gives q=2.4, e=2, f=0.4, which is 60% of entry 2 and 40%
    // of entry 3; with one entry, the min keeps c1 at entry 0.
    const float q = static_cast<float>(table.size() - 1) * u;
    const auto e = static_cast<std::size_t>(q);
    const float f = q - static_cast<float>(e);
    const vec3& c0 = table[e];
    const vec3& c1 = table[std::min(e + 1, table.size() - 1)];
    vec3 c;
    for (std::size_t m = 0; m < 3; ++m) c[m] = std::clamp(c0[m] + f * (c1[m] - c0[m]), 0.0f, 1.0f);
    return c;
}

float table_fraction(float t, float alfa) {
    // A zero t with a negative alfa gives infinity, which the cap turns into the last entry; the
    // 0.99999 cap keeps e below the last index.
    const float u = std::pow(t, alfa);
    return u >= 0.0f ? std::min(u, 0.99999f) : 0.0f;  // (a NaN exponent takes the first entry)
}

}  // namespace

void colint(sftbuf& b, const vec3& rgb, int ic1, int ic2, float difuse, float shine, float polish) {
    // Out-of-range colour, difuse or shine, or a reversed range, leaves every index untouched
    // without a message; polish is not checked here but is floored by p.
    if (!in_unit(rgb[0]) || !in_unit(rgb[1]) || !in_unit(rgb[2]) || !in_unit(difuse) || !in_unit(shine) ||
        ic2 < ic1)
        return;
    if (!usable(b, ic1, ic2, 0)) return;
    // p is at least 0.5: polish 1 gives 0.5, polish 10 gives 5.
    const float p = std::max(polish / 2.0f, 0.5f);
    const int nc = ic2 - ic1;
    if (nc == 0) {
        define_index(b, ic1, rgb[0], rgb[1], rgb[2]);
        return;
    }
    vec3 base, step;
    for (std::size_t m = 0; m < 3; ++m) {
        // base climbs from (1-difuse)*rgb to rgb in nc steps. Example: red 0.8, difuse 0.5, nc 4
        // gives 0.4, 0.5, 0.6, 0.7, 0.8 before the highlight.
        base[m] = std::max(0.0f, (1.0f - difuse) * rgb[m]);
        step[m] = difuse * rgb[m] / static_cast<float>(nc);
    }
    const float dfrac = 1.0f / static_cast<float>(nc);
    float frac = 0.0f;
    for (int k = 0; k <= nc; ++k) {
        // The highlight is added equally to all three components, so it pulls toward white; frac
        // runs 0..1, so the last index gets the full shine.
        const float highlight = shine * std::pow(frac, p);
        define_index(b, ic1 + k, std::min(1.0f, base[0] + highlight), std::min(1.0f, base[1] + highlight),
                     std::min(1.0f, base[2] + highlight));
        for (std::size_t m = 0; m < 3; ++m) base[m] += step[m];
        frac += dfrac;
    }
}

void colsrf(sftbuf& b, std::span<const vec3> rgb, float alfa, int ic1, int ic2, int ncband, float difuse,
            float shine, float polish) {
    if (ic2 <= ic1) return;
    if (!usable(b, ic1, ic2, 16)) return;
    if (rgb.empty()) return;
    // Indices per band. Example: ic1=16, ic2=115, ncband=4 gives 25 each (16-40, 41-65, ...);
    // indices past ncband*nshads keep their colours.
    const int nshads = std::max(1, (ic2 - ic1 + 1) / std::max(ncband, 1));
    // The step lets t reach 1 on the last band; a single band uses only t=0.
    const float step = 1.0f / static_cast<float>(std::max(ncband - 1, 1));
    float t = 0.0f;
    int first = ic1;
    for (int band = 0; band < ncband; ++band) {
        const vec3 colour = table_colour(rgb, table_fraction(t, alfa));
        colint(b, colour, first, first + nshads - 1, difuse, shine, polish);
        first += nshads;
        t += step;
    }
}

void coltab(sftbuf& b, std::span<const vec3> rgb, float alfa, int ic1, int ic2) {
    if (ic2 <= ic1) return;
    if (!usable(b, ic1, ic2, 0)) return;
    if (rgb.empty()) return;
    // Example: ic1=0, ic2=4 gives t = 0, 0.25, ..., 1, and the last t is capped to the table's
    // final entry.
    const float dt = 1.0f / static_cast<float>(ic2 - ic1);
    float t = 0.0f;
    for (int k = 0; k <= ic2 - ic1; ++k) {
        const vec3 c = table_colour(rgb, table_fraction(t, alfa));
        define_index(b, ic1 + k, c[0], c[1], c[2]);
        t += dt;
    }
}

double sbglos(const dvec3& eye, const dvec3& centre, const dvec3& light, const dvec3& surf, double xnl2,
              double xn3, double small, bool lshine) {
    // The normal is not unit length; xnl2 and xn3 carry the 1/R^2 and |light| normalisation.
    const dvec3 normal{surf[0] - centre[0], surf[1] - centre[1], surf[2] - centre[2]};
    const double xnl = normal[0] * light[0] + normal[1] * light[1] + normal[2] * light[2];
    // A non-negative dot product means the light falls on the far side, so the point is unlit.
    if (xnl >= 0.0) return 0.0;
    if (!lshine) return std::min(1.0, -xnl * xnl2);
    double mv = 0.0, mm = 0.0, vv = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
        // Reflection of the light about the normal: light - 2(n·l)n/R^2, with xn3 supplying 1/R^2.
        const double m = light[k] - normal[k] * (2.0 * xnl * xn3);
        const double view = eye[k] - surf[k];
        mv += m * view;
        mm += m * m;
        vv += view * view;
    }
    // The reflected ray points away from the eye, so there is no highlight.
    if (mv < 0.0) return 0.0;
    // small keeps the quotient finite when either vector is zero.
    return std::min(1.0, mv * mv / (mm * vv + small));
}

}  // namespace suite
