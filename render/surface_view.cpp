/*
 * Asks the relief-surface questions and draws the 3-D axes round the relief. srfcol gathers the
 * colouring and lighting choices, euler turns the unit cube into the base corners, and fmxmn picks
 * the plotted height range, lifting negative data. axes3d draws base edges, corner posts scaled by
 * the data heights and axis labels, and leaves the ticks to axnums and aznums, which take their
 * values from axis_ticks and their text from tick_text.
 */
#include "render/surface_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/layout.h"
#include "render/colour_maps.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/rotations.h"
#include "render/text3d.h"
#include "render/vector_ops.h"

namespace suite {

void srfcol(plot_dialogue& io, vec3& rgb, int& ncband, int& ictab, float& dif, float& shin, float& polish,
            bool& lshin, int ic1, int ic2) {
    static const record_layout table_prompt{"(' Surface> Colour table ?  (',I1,'-',I1,',def=',I1,') : ',$)"};
    static const record_layout rgb_prompt{"(' Surface> RGB colour ?  (def=',F3.1,',',F3.1,',',F3.1,') : ',$)"};
    static const record_layout band_prompt{"(' Surface> No. of colour-bands ?  (def=',I1,') : ',$)"};
    static const record_layout diffuse_prompt{"(' Surface> Diffusiveness ?  (def=',F3.1,') : ',$)"};
    polish = 1.0f;
    do {
        // Reset to the prompt's default of 0 before each try; answers above ic2 are asked again,
        // and any answer below ic1 means a single colour.
        ictab = 0;
        ask(io.con, io.params, table_prompt(ic1, ic2, 0), 80, ictab);
    } while (ictab > ic2);
    if (ictab < ic1) {
        ncband = 1;
        do {
            rgb = {0.0f, 1.0f, 0.0f};
            ask(io.con, io.params, rgb_prompt(0.0f, 1.0f, 0.0f), 80, rgb[0], rgb[1], rgb[2]);
            for (float& c : rgb) c = std::clamp(c, 0.0f, 1.0f);
        } while (rgb[0] + rgb[1] + rgb[2] <= 0.05f);
    } else {
        ncband = 8;
        ask(io.con, io.params, band_prompt(8), 80, ncband);
        ncband = std::clamp(ncband, 1, 64);
    }
    lshin = false;
    logqyn(io.con, io.params, " Surface> A shiny gloss ?", 'N', lshin);
    if (lshin) {
        shin = 1.0f;
        dif = 0.0f;
    } else {
        shin = 0.0f;
        dif = 0.7f;
        ask(io.con, io.params, diffuse_prompt(0.7f), 80, dif);
        dif = std::clamp(dif, 0.1f, 1.0f);
    }
}

void euler(plot_dialogue& io, base_corners& latice) {
    int a = 45, b = 30;
    ask(io.con, io.params, " Surface> Rotation and tilt ?  (def=45,30 deg) : ", 80, a, b);
    // 0.017453292 is pi/180, converting degrees to radians.
    const float ra = static_cast<float>(a) * 0.017453292f, rb = static_cast<float>(b) * 0.017453292f;
    const float sa = std::sin(ra), ca = std::cos(ra), sb = std::sin(rb), cb = std::cos(rb);
    const base_corners cube{vec3{-0.5f, -0.5f, 0.5f}, vec3{0.5f, -0.5f, 0.5f}, vec3{-0.5f, -0.5f, -0.5f}};
    for (std::size_t k = 0; k < 3; ++k) {
        vec3 u, v;
        roty(cube[k][0], cube[k][1], cube[k][2], u[0], u[1], u[2], -sa, ca);
        rotx(u[0], u[1], u[2], v[0], v[1], v[2], -sb, cb);
        // Moving the centre to z = -1 keeps the whole cube behind the picture plane: corners lie
        // within sqrt(0.75), about 0.87, of the centre, so z stays below about -0.13.
        v[2] -= 1.0f;
        latice[k] = v;
    }
}

void fmxmn(plot_dialogue& io, std::span<float> y, float& ymax, float& ymin, float& yofset) {
    static const record_layout range_prompt{
        "(' Surface>  Zmin & Zmax for plot ? (def=',1P,E10.3,',',E10.3,')  : ',$)"};
    float lo = 1.0E20f, hi = -1.0E20f;
    for (const float v : y) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    ask_range(io, range_prompt, lo, hi, [](float l, float h) { return l < h; });
    ymin = lo;
    ymax = hi;
    // E.g. a chosen range of -2..5 gives yofset 2, the range 0..7 and every datum raised by 2; a
    // range starting at or above 0 leaves y alone.
    yofset = std::max(0.0f, -ymin);
    if (yofset > 0.0f) {
        ymin += yofset;
        ymax += yofset;
        for (float& v : y) v += yofset;
    }
}

std::string tick_text(float t) {
    // Truncating the logarithm and going 5 below it leaves mm with six digits: t = 250 gives p =
    // -3 and mm = 250000. Below 1 the truncation runs toward zero, hence one more step down: t =
    // 0.5 gives p = -6 and mm = 500000.
    int p = static_cast<int>(std::log10(std::abs(t) + 1.0E-10f)) - 5;
    if (t < 1.0f) --p;
    const int mm = nint(static_cast<double>(t) / std::pow(10.0, p));
    return pgplot::numb(mm, p, 0);
}

std::vector<float> axis_ticks(float lo, float hi, bool vertical) {
    int nsub;
    const float r = pgplot::rnd(hi - lo, nsub);
    float step = r / static_cast<float>(nsub);
    if (!(step > 1.0E-20f)) return {};
    // For lo >= 0 this is the first multiple of step above lo; for negative lo, truncation toward
    // zero lands one step higher, which the step back below undoes.
    const auto first = [&] { return step * (static_cast<float>(static_cast<long long>(lo / step)) + 1.0f); };
    float t = first();
    // The cap of 64 halvings bounds the loop.
    for (int halvings = 0; t + step >= hi && halvings < 64; ++halvings) {
        step /= 2.0f;
        nsub *= 2;
        t = first();
    }
    // E.g. lo = -3.5 with step 1: first gives -2, and stepping back gives -3. On the vertical
    // axis, lo = 0 starts at 0 rather than at step.
    if (lo < 0.0f || (vertical && lo <= 0.0f)) t -= step;
    std::vector<float> ticks;
    for (int k = 0; k < nsub && t <= hi; ++k) {
        ticks.push_back(t);
        t += step;
    }
    return ticks;
}

void axnums(const sftbuf& b, const vec3& eye, float xmin, float xmax, const vec3& pivx,
            const std::array<vec3, 2>& orx, float scla, float xsign) {
    for (const float t : axis_ticks(xmin, xmax, false)) {
        // f runs from -0.5 to 0.5 along the edge; since f and orx[0] both carry xsign, start lands
        // at t's place on the edge from either side, while scla*orx[1] cancels the pivot's offset
        // from the edge.
        const float f = (t - 0.5f * (xmin + xmax)) * xsign / (xmax - xmin);
        const vec3 start = pivx + f * orx[0] + scla * orx[1];
        // The tick runs 0.02 outward from the edge, and its number sits 0.1 out.
        sbline(b, eye, start, start - 0.02f * orx[1], 1, false);
        sbtext(b, eye, tick_text(t), 1, start - 0.1f * orx[1], 0.5f, orx, 0.15f * scla);
    }
}

void aznums(const sftbuf& b, const vec3& eye, float zmin, float zmax, const std::array<vec3, 2>& latz, float scla) {
    const vec3 axis = latz[1] - latz[0];
    // s flips the text's up direction whenever the axis has a negative y component.
    const float s = axis[1] < 0.0f ? -1.0f : 1.0f;
    const vec3 left{-1.0f, 0.0f, 0.0f};
    const text_orientation orient{vec3{scla, 0.0f, 0.0f}, (scla * s) * axis};
    for (const float t : axis_ticks(zmin, zmax, true)) {
        const float f = (t - zmin) / (zmax - zmin);
        const vec3 base = latz[0] + f * axis;
        sbline(b, eye, base, base + (0.07f * scla) * left, 1, false);
        const vec3 pivot = base + (0.1f * scla) * left + (0.07f * scla * s) * axis;
        sbtext(b, eye, tick_text(t), 1, pivot, 1.0f, orient, 0.12f * scla);
    }
}

void axes3d(const sftbuf& b, const vec3& eye, const base_corners& latice, float xmin, float xmax, float ymin,
            float ymax, std::string_view xlbl, std::string_view ylbl, float size, float dlow, float dhigh,
            float dofset, float /*d00*/, float dx0, float dxy, float /*d0y*/) {
    if (!(xmin < xmax) || !(ymin < ymax)) return;
    const float scla = 0.15f * size;
    const vec3 a = latice[1] - latice[0];
    const vec3 bb = latice[2] - latice[0];
    // c is normal to the base; with euler's corners it is the cube's unit vertical edge, the
    // direction of height.
    const vec3 c = cross(a, bb);

    // x axis: labelled on the edge nearer the viewer, or the far one when the
    // view is from below.
    {
        const bool far = c[1] * bb[2] > 0.0f;
        const float sign = far ? -1.0f : 1.0f;
        const float offset = far ? 1.0f + scla : -scla;
        const std::array<vec3, 2> orient{sign * a, sign * bb};
        const vec3 pivot = 0.5f * (latice[0] + latice[1]) + offset * bb;
        sbtext(b, eye, xlbl, 1, pivot, 0.5f, orient, 0.2f * scla);
        axnums(b, eye, xmin, xmax, pivot, orient, scla, sign);
    }
    {
        const bool far = c[1] * a[2] > 0.0f;
        const float sign = far ? 1.0f : -1.0f;
        const float offset = far ? 1.0f + scla : -scla;
        const std::array<vec3, 2> orient{sign * bb, -sign * a};
        const vec3 pivot = 0.5f * (latice[0] + latice[2]) + offset * a;
        sbtext(b, eye, ylbl, 1, pivot, 0.5f, orient, 0.2f * scla);
        axnums(b, eye, ymin, ymax, pivot, orient, scla, sign);
    }

    const vec3 corner = latice[1] + bb;
    sbline(b, eye, latice[0], latice[1], 1, false);
    sbline(b, eye, latice[1], corner, 1, false);
    // Maps a data value to a fraction of c, never below 0: dhigh gives a full-height post, and
    // dlow or less gives none.
    const auto height = [&](float d) { return std::max(0.0f, (d - dlow) / std::max(dhigh - dlow, 1.0E-20f)); };
    sbline(b, eye, latice[1], latice[1] + height(dx0) * c, 1, false);
    sbline(b, eye, corner, corner + height(dxy) * c, 1, false);
    sbline(b, eye, latice[0], latice[0] + c, 1, false);

    aznums(b, eye, dlow - dofset, dhigh - dofset, {latice[0], latice[0] + c}, scla);
}

}  // namespace suite
