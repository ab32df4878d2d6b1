/*
 * Renders one panel's iso-surface scene into the software buffer b. plotiso reads the lighting and
 * colour answers and gets the view from euler3 and make_view. It then lays the background ramp and
 * one colour ramp per sphere into consecutive colour indices, and gives the surface the indices
 * left up to the device's maximum. Points reach the renderer through to_renderer and then
 * iso_view's turn and shift. sbfcls sends the buffer to the device before the title is written, so
 * the title lands on top of the picture.
 */
#include "plotting/plotiso.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>

#include "framework/free_format.h"
#include "framework/layout.h"
#include "render/background.h"
#include "render/colour_ramps.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/questions.h"
#include "render/rotations.h"

namespace suite {

namespace {

// Radians per degree.
constexpr float degree = 0.017453292f;
// The viewer sits on the z axis, far in front of the box centred at z = -2 radmax.
constexpr vec3 eye{0.0f, 0.0f, 1000.0f};
// The background colour index; the shading and object ramps start at 17.
constexpr int background_index = 16;

}  // namespace

vec3 iso_view::operator()(const vec3& p) const {
    float u, v, w, x, y, z;
    // Rotation about y comes first, then tilt about x; the shift then places the box in front of
    // the eye.
    roty(p[0], p[1], p[2], u, v, w, s1, c1);
    rotx(u, v, w, x, y, z, s2, c2);
    return {x, y, z - shift};
}

iso_view make_view(int rotation, int tilt, float radmax) {
    iso_view v;
    const float a = static_cast<float>(rotation) * degree, b = static_cast<float>(tilt) * degree;
    // The sines are stored negated.
    v.s1 = -std::sin(a);
    v.c1 = std::cos(a);
    v.s2 = -std::sin(b);
    v.c2 = std::cos(b);
    v.shift = 2.0f * radmax;
    const float r = radmax;
    // These are the common corner and the ends of its edges along z, x and y; axes3dlab takes
    // latice[k] minus latice[0] as edge k.
    const vec3 corners[4] = {{-r, -r, -r}, {-r, -r, r}, {r, -r, -r}, {-r, r, -r}};
    for (std::size_t k = 0; k < 4; ++k) v.latice[k] = v(corners[k]);
    return v;
}

iso_view euler3(run_context& ctx, parameter_file& params, float radmax) {
    static constexpr const char* prompt = " Surface> Rotation and tilt ?  (def=0,0 deg) : ";
    ctx.con.print(prompt);
    std::string answer;
    // A blank answer gives the default view with no rotation or tilt.
    if (formtq(params.reader(), answer, 32, 32) == 0) return make_view(0, 0, radmax);
    // The file holds the angles as numbers of any kind; whole degrees count.
    free_reader r{answer};
    float a = 0, b = 0;
    // Values beyond ±1e6 are refused, which keeps the int conversion below in range.
    if (!r(a, b) || std::abs(a) > 1.0e6f || std::abs(b) > 1.0e6f)
        stop_program("plotiso> Cannot read the rotation and tilt from the parameter file " + params.name() +
                     ": \"" + std::string(trim_blanks(answer)) + "\"");
    // The conversion truncates toward zero: 30.9 becomes 30 and -30.9 becomes -30.
    return make_view(static_cast<int>(a), static_cast<int>(b), radmax);
}

void plotiso(run_context& ctx, parameter_file& params, sftbuf& b, ran1com& rng, std::span<const float> cube, int n,
             const iso_scene& scene) {
    auto ask = [&](const char* prompt, auto&... values) {
        // Each prompt is echoed to the output before its answer is read from the file.
        ctx.out() << free_line(prompt) << '\n';
        params.values(prompt, values...);
    };
    vec3 rgbbak{}, rgbobj{};
    int ishade = 0, itrans = 0;
    float la = 0, lb = 0, lc = 0, fade = 0, difuse = 0, shine = 0, polish = 0, contrast = 0;
    ask("Type 3 RGB Colour indices for background", rgbbak[0], rgbbak[1], rgbbak[2]);
    ask("Type ishade (1-8): 0 means no shading", ishade);
    ask("Type 3 RGB Colour indices for object", rgbobj[0], rgbobj[1], rgbobj[2]);
    ask("Type 3 (x,y,z) coordinates for light source", la, lb, lc);
    // The light takes the to_renderer reorder and is negated, but it is not turned by the view.
    const vec3 light{-lb, -lc, -la};
    ask("Type fade factor (0 = no fading, 1=full fading)", fade);
    ask("Type transparency of object (0=0%,1=25%,2=50%,3=75%)", itrans);
    ask("Type difuse, shine, polish and contrast", difuse, shine, polish, contrast);
    const float radmax = scene.radmax;
    const iso_view view = euler3(ctx, params, radmax);

    static const record_layout corner{"(3(1X,E13.6))"};
    // The four view corners are written, one line of three numbers each.
    for (const vec3& c : view.latice) ctx.out() << corner(c[0], c[1], c[2]);
    int mincol = 0, maxci = 0;
    pgplot::colour_index_range(mincol, maxci);
    cpgsch(scene.size);
    cpgslw(scene.lw);
    cpgswin(-radmax, radmax, -radmax, radmax);
    cpgsci(scene.icol);

    int maxbuf = 0;
    // Fills the buffer with the background colour at index 16.
    sbfint(b, rgbbak, background_index, 1, 1, maxbuf);
    const int nsph = static_cast<int>(scene.spheres.size());
    // A device with too few colours for a ramp each still gets one index.
    const int nci = std::max(1, std::min(16, (maxci - 16) / (nsph + 2)));
    // last tracks the highest colour index used so far.
    int last = background_index;
    if (ishade != 0) {
        colint(b, rgbbak, 17, 16 + nci, difuse, shine, polish);
        // The styles are 1-8, reversed when negative; any other draws no
        // ramp (and the most negative int has no negation).
        if (ishade > 0) sbfbkg(b, 17, 16 + nci, ishade);
        else sbfbkg(b, 16 + nci, 17, ishade < -8 ? 0 : -ishade);
        last = 16 + nci;
    }
    for (const scene_sphere& s : scene.spheres) {
        // Converts spherical to Cartesian coordinates in the molecular frame, which then pass
        // through to_renderer and the view turn.
        const vec3 at{s.r * std::sin(s.theta) * std::cos(s.phi), s.r * std::sin(s.theta) * std::sin(s.phi),
                      s.r * std::cos(s.theta)};
        colint(b, s.rgb, last + 1, last + nci, difuse, shine, polish);
        float x0, y0, r0;
        sbball(b, eye, view(to_renderer(at)), s.radius, last + 1, last + nci, light, false, x0, y0, r0);
        last += nci;
    }
    // Once the spheres have used the indices up, the surface ramp shrinks to maxci alone.
    const int ic1 = std::min(last + 1, maxci);
    colint(b, rgbobj, ic1, maxci, difuse, shine, polish);
    if (itrans >= 1 && itrans <= 3) {
        // The cube's indices run 0..2n along each axis. itrans 1..3 picks the transparent surface,
        // and any other value the opaque one.
        sbtsur(b, eye, view.latice, cube, 2 * n, 2 * n, 2 * n, scene.level, ic1, maxci, light, false, itrans, fade);
    } else {
        sbsurf(b, eye, view.latice, cube, 2 * n, 2 * n, 2 * n, scene.level, ic1, maxci, light, false, fade);
    }
    // Sends the buffered picture; the title drawn after it goes straight to the device.
    sbfcls(b, rng, 1);
    cpgsch(scene.tsize);
    pgplot::mtxt("T", scene.yt, scene.xt, 0.0f, scene.title);
}

}  // namespace suite
