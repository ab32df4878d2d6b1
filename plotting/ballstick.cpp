/*
 * Draws a ball-and-stick picture of one atom file and one bond file. run_ballstick reads the
 * parameter file line by line, loads the atoms before the bonds, derives the cube size from the
 * largest coordinate, opens the device and hands everything to plotballs. plotballs builds the
 * view with eulerset and gives each atom type, the bonds and the box their own shade range of
 * colour indices. It then renders spheres, rods and box edges into the software buffer and closes
 * the buffer with sbfcls.
 */
#include "plotting/ballstick.h"

#include <algorithm>
#include <cmath>
#include <cpgplot.h>

#include "config/randomno.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"
#include "plotting/parameter_file.h"
#include "render/colour_ramps.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/rotations.h"

namespace suite {

namespace {

constexpr float degree = 0.017453292f;
constexpr vec3 eye{0.0f, 0.0f, 1000.0f};
constexpr vec3 light{-2.0f, -0.0f, -2.0f};
constexpr vec3 background{1.0f, 1.0f, 1.0f};
// The ramps start just above this index, at 17, so the background colour is never overwritten by a
// shade.
constexpr int background_index = 16;
constexpr float difuse = 1.0f, shine = 0.1f, polish = 1.0f;
constexpr int rod_sides = 36;

}  // namespace

void read_ballstick_atoms(const std::string& path, ballstick_model& m) {
    text_file_reader in;
    if (!in.open(path)) return;
    ballstick_types& t = m.types;
    for (;;) {
        std::string name;
        float x = 0, y = 0, z = 0, radius = 0, red = 0, green = 0, blue = 0;
        // The loop stops at the end of the file or at the first line that does not read as a name
        // and seven reals.
        if (!read_free_record(in, name, x, y, z, radius, red, green, blue)) break;
        // A picture of only the first atoms would pass for the whole box.
        if (static_cast<int>(m.atom.size()) >= ballstick_max_atoms)
            stop_program("ballstick> The atom file " + path + " holds more than " +
                         std::to_string(ballstick_max_atoms) + " atoms, the most ballstick can draw\n" +
                         "ballstick> Show fewer with cfgshow's selection mode 2 (a cube around one molecule)");
        // Padding to 3 characters makes "C" and "C  " the same type.
        name = pad(name, 3);
        m.largest = std::max({m.largest, std::abs(x), std::abs(y), std::abs(z)});
        auto it = std::find(t.name.begin(), t.name.end(), name);
        if (it == t.name.end()) {
            t.name.push_back(name);
            t.radius.push_back(radius);
            t.rgb.push_back({red, green, blue});
            // The first type never sets the cap. For example, types with radii 1.5, 0.8 and 1.0
            // give a cap of 0.8 at the second type, and the third type leaves it there.
            if (t.name.size() == 2 || (t.name.size() > 2 && radius < t.smallest_radius)) t.smallest_radius = radius;
            it = t.name.end() - 1;
        }
        m.atom.push_back({x, y, z});
        // The type number is the 1-based position of the name in the type list.
        m.atom_type.push_back(static_cast<int>(it - t.name.begin()) + 1);
    }
}

void read_ballstick_bonds(const std::string& path, ballstick_model& m) {
    text_file_reader in;
    if (!in.open(path)) return;
    // The cap is read once, so it depends on every atom type already being known; run_ballstick
    // therefore reads the atom file first.
    const float cap = m.types.smallest_radius;
    for (;;) {
        float radius = 0;
        int a = 0, b = 0;
        if (!read_free_record(in, radius, a, b)) break;
        if (static_cast<int>(m.bond_radius.size()) >= ballstick_max_bonds)
            stop_program("ballstick> More than 300000 bonds in file " + path);
        // A cap of 0, as with fewer than two atom types, leaves every radius as read. For example,
        // a radius of 0.5 with a cap of 0.3 becomes 0.3.
        if (cap > 0.0f && radius > cap) radius = cap;
        m.bond_radius.push_back(radius);
        m.bond_a.push_back(a);
        m.bond_b.push_back(b);
    }
}

vec3 ballstick_view::operator()(const vec3& p) const {
    float u, v, w, x, y, z;
    roty(p[0], p[1], p[2], u, v, w, sa, ca);
    rotx(u, v, w, x, y, z, sb, cb);
    return {x, y, z - shift};
}

ballstick_view eulerset(run_context& ctx, const ballstick_scene& scene) {
    static const record_layout angles{"(' Surface> Rotation and tilt : ',2(1x,f10.5))"};
    static const record_layout corner{"(3(1x,e13.6))"};
    ctx.out() << angles(scene.rotation, scene.tilt);
    ballstick_view v;
    const float a = scene.rotation * degree, b = scene.tilt * degree;
    v.sa = -std::sin(a);
    v.ca = std::cos(a);
    v.sb = -std::sin(b);
    v.cb = std::cos(b);
    const float s = scene.size;
    // After the move, the cube's centre lies at -2s in z. No turned point is further than
    // s*sqrt(3) from that centre, so for s = 5 every z stays between about -18.7 and -1.3.
    v.shift = 2.0f * s;
    ctx.out() << '\n';
    // One corner and its three neighbours along the edges; their turned images show how the cube
    // sits.
    for (const vec3& c : {vec3{-s, -s, -s}, vec3{-s, -s, s}, vec3{s, -s, -s}, vec3{-s, s, -s}}) {
        const vec3 t = v(c);
        ctx.out() << corner(t[0], t[1], t[2]);
    }
    return v;
}

void plotballs(run_context& ctx, sftbuf& b, const ballstick_model& m, const ballstick_scene& scene) {
    // The prompts are echoed for the log only; every answer comes from the parameter file.
    for (const char* label :
         {" Type 3 RGB Colour indices for background", " Type ishade (1-8): 0 means no shading",
          " Type 3 (x,y,z) coordinates for light source", " Type fade factor (0 = no fading, 1=full fading)",
          " Type transparency of object (0=0%,1=25%,2=50%,3=75%)", " Type difuse, shine, polish and contrast"})
        ctx.out() << free_line(label) << '\n';
    const ballstick_view view = eulerset(ctx, scene);

    int icmin = 0, icmax = 0;
    pgplot::colour_index_range(icmin, icmax);
    ctx.out() << free_line(icmin, icmax) << '\n';
    cpgsch(0.1f);
    cpgslw(1);
    // The window's half-width is half the cube's diagonal, s*sqrt(3), so no turn pushes a corner
    // out of it. For s = 5 this gives w of about 8.66.
    const float w = scene.size * 1.7320508f;
    cpgswin(-w, w, -w, w);
    cpgsci(1);

    int maxbuf = 0;
    sbfint(b, background, background_index, 1, 1, maxbuf);

    const int ntypes = static_cast<int>(m.types.name.size());
    // The indices above 16 are split into ntypes+2 ranges of at most 16 shades each. For example,
    // icmax 255 and 3 types give min(16, 239/5 = 47) = 16, so type 1 uses indices 17..32, the
    // bonds use 65..80 and the box uses 81..96.
    const int nshade = std::min(16, (icmax - 16) / (ntypes + 2));
    auto first_index = [nshade](int t) { return 17 + (t - 1) * nshade; };
    auto last_index = [nshade](int t) { return 16 + t * nshade; };

    float x0 = 0, y0 = 0, r0 = 0;
    // Starting at 0, which is never a type, forces a ramp to be defined for the first atom.
    int ramp_of = 0;  // the type whose ramp was defined last
    for (std::size_t k = 0; k < m.atom.size(); ++k) {
        const int t = m.atom_type[k];
        const auto ut = static_cast<std::size_t>(t - 1);
        // Ranges of different types are apart unless the device has too few
        // colours; defining a ramp again only when the type changes leaves
        // the same colours either way.
        if (t != ramp_of) {
            colint(b, m.types.rgb[ut], first_index(t), last_index(t), difuse, shine, polish);
            ramp_of = t;
        }
        sbball(b, eye, view(m.atom[k]), m.types.radius[ut], first_index(t), last_index(t), light, false, x0, y0, r0);
    }

    const int natoms = static_cast<int>(m.atom.size());
    if (!m.bond_radius.empty()) {
        // The bonds take the range just after the last atom type.
        const int t = ntypes + 1;
        colint(b, scene.bond_rgb, first_index(t), last_index(t), difuse, shine, polish);
        for (std::size_t k = 0; k < m.bond_radius.size(); ++k) {
            const int i = m.bond_a[k], j = m.bond_b[k];
            if (i < 1 || i > natoms || j < 1 || j > natoms) continue;  // names no atom of the file
            sbrod(b, eye, view(m.atom[static_cast<std::size_t>(i - 1)]), view(m.atom[static_cast<std::size_t>(j - 1)]),
                  m.bond_radius[k], first_index(t), last_index(t), light, rod_sides, true);
        }
    }

    const std::string box(trim_blanks(scene.box));
    ctx.out() << free_line(box) << '\n';
    // The answer is trimmed first, so "y" and "yes" work with or without trailing blanks; any
    // other answer draws no box.
    if (box == "yes" || box == "y") {
        const int t = ntypes + 2;
        colint(b, scene.box_rgb, first_index(t), last_index(t), difuse, shine, polish);
        const float s = scene.size;
        // For each axis there are four edges parallel to it, one for each sign pair (p, q) of the
        // other two coordinates, which gives the cube's twelve edges.
        for (int axis = 0; axis < 3; ++axis) {
            for (float p : {-s, s}) {
                for (float q : {-s, s}) {
                    vec3 e1{}, e2{};
                    const auto ua = static_cast<std::size_t>(axis);
                    const auto u1 = static_cast<std::size_t>((axis + 1) % 3), u2 = static_cast<std::size_t>((axis + 2) % 3);
                    e1[ua] = -s;
                    e2[ua] = s;
                    e1[u1] = e2[u1] = p;
                    e1[u2] = e2[u2] = q;
                    sbrod(b, eye, view(e1), view(e2), scene.edge_radius, first_index(t), last_index(t), light,
                          rod_sides, true);
                }
            }
        }
    }

    ran1com rng;
    sbfcls(b, rng, 1);
}

void run_ballstick(run_context& ctx) {
    parameter_file params("ballstick");
    params.open_from_console(ctx);

    // An atom or bond file that cannot be opened gives no atoms or bonds;
    // a name too long to be a file's (a name cut short would be another
    // file's), or one that names a folder, ends the run.
    const auto file_line = [&](std::string_view answer, std::string_view what) {
        // A name longer than text_width, or one that names a folder, is refused before anything is
        // read from it.
        std::string name(trim_right(params.line(answer)));
        if (name.size() > static_cast<std::size_t>(text_width) || full_filename(ctx, name).names_folder())
            refuse_unfit_name(ctx, "ballstick", what, name);
        return name;
    };
    ballstick_model m;
    ctx.out() << free_line("Type name of file containing atom coordinates") << '\n';
    read_ballstick_atoms(file_line("atom file", "The atom file"), m);
    static const record_layout atoms{"(1x,'Number of atoms in file = ',i5)"};
    ctx.out() << atoms(static_cast<int>(m.atom.size()));
    ballstick_scene scene;
    // The cube's half-width is the whole part of the largest coordinate plus one. For example, a
    // largest coordinate of 7.6 gives 8, and the printed plot size is 16.
    scene.size = std::trunc(m.largest) + 1.0f;
    static const record_layout size{"(' Size of plot: ',f10.5)"};
    ctx.out() << size(2.0f * scene.size);

    // The bond file is read after the atom file because the bond radius cap comes from the atom
    // types.
    read_ballstick_bonds(file_line("bond file", "The bond file"), m);
    static const record_layout bonds{"(1x,'Number of bonds in file = ',i5)"};
    ctx.out() << bonds(static_cast<int>(m.bond_radius.size()));

    // Whole: the picture's name is refused, not cut, when it does not fit.
    scene.device = params.line("graphics device");
    ctx.out() << free_line(std::string(trim_right(scene.device))) << '\n';
    params.values("rotation and tilt", scene.rotation, scene.tilt);
    // Only the first 3 characters of the box answer are kept, which matches the check in
    // plotballs.
    scene.box = fit(params.line("box"), 3);
    params.values("bond colour, box colour and edge radius", scene.bond_rgb[0], scene.bond_rgb[1], scene.bond_rgb[2],
                  scene.box_rgb[0], scene.box_rgb[1], scene.box_rgb[2], scene.edge_radius);

    ctx.out() << free_line("Type aspect ratio (1.4=Portrait, 0.7=Landscape)") << '\n'
              << free_line("Type number of plots in x and y directions on one page") << '\n';

    device_session device;
    device.open(ctx, scene.device);
    pgplot::paper(0.0f, 1.0f);
    pgplot::page();
    set_panel_viewport(ctx, {0.0f, 1.0f, 0.0f, 1.0f});

    sftbuf b(ctx.con);
    plotballs(ctx, b, m, scene);
    // After drawing, the window goes back to the unit square that the viewport was set to.
    cpgswin(0.0f, 1.0f, 0.0f, 1.0f);
    params.close();
    device.finish("ballstick");
}

}  // namespace suite
