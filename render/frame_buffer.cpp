/*
 * Sets up, saves and flushes the software frame buffer. sbfint maps the current viewport to pixels
 * through sbfin0 and sizes the frame for PostScript or a pixel device. It allocates the shared
 * buffer, clears the depth and picture or restores them from sbfsav's copies, and sets the
 * background colour. sbfsav copies depth and frame f into the last two slots so that a later
 * mode-3 sbfint restores them. sbfcls sends frame ibuf as dithered pixel lines or as one palette
 * image, then draws that frame's pending outlines. sbfint must run first; the dither table is
 * filled on the first flush.
 */
#include <algorithm>
#include <cmath>
#include <cpgplot.h>
#include <cstdint>
#include <string>
#include <vector>

#include "config/randomno.h"
#include "framework/stop.h"
#include "render/colour_ramps.h"
#include "render/flush_rows.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/sftbuf.h"

namespace suite {

namespace {

// Standard colours of indices 0-15 in the PostScript table: white paper,
// black ink, then PGPLOT's standard hues.
constexpr float standard_colours[16][3] = {
    {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f},
    {1.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 1.0f},
    {0.5f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.5f}, {0.33f, 0.33f, 0.33f}, {0.67f, 0.67f, 0.67f}};

long frames_for(long ntot, int mode) {
    // With capacity/ntot = 10, modes 0 and 1 get 9 frames and modes 2 and 3 get 7, the last two
    // slots holding sbfsav's copies.
    return sftbuf::capacity / ntot - 1 - ((mode == 2 || mode == 3) ? 2 : 0);
}

// Pixels of a frame side: nint(pixels) + extra.  A side the buffer could
// never hold comes back larger than the buffer, and a side of less than two
// pixels (a viewport thinner than one device unit) is widened to two, so
// that the pixel spacing stays finite.
long frame_side(double pixels, long extra) {
    // A non-finite or oversized side returns capacity+1, so the size check stops the program
    // before any conversion overflows.
    if (!std::isfinite(pixels) || pixels > static_cast<double>(sftbuf::capacity)) return sftbuf::capacity + 1;
    return std::max(2L, std::lround(pixels) + extra);
}

void fill_dither(sftbuf& b, ran1com& rng) {
    // For ran1 values in 0..1 the offsets stay within ±0.48, so rounding shifts a value by at most
    // one index.
    for (std::size_t p = 0; p < 3000; ++p) b.dither[p] = (ran1(rng) - 0.5f) * 0.96f;
    b.dither_filled = true;
}

void flush_pixel_lines(sftbuf& b, const float* values) {
    const int x = nint(b.xoff);
    const int y = nint(b.yoff);
    std::vector<int> row(static_cast<std::size_t>(b.nxp));
    // Row offsets reach position 882 and pixels run on nxp positions from there.
    std::vector<float> dither(static_cast<std::size_t>(883 + b.nxp));
    for (std::size_t p = 0; p < dither.size(); ++p) dither[p] = dither_at(b, static_cast<long>(p));
    pgplot::begin_batch();
    for (int j = 1; j <= b.nyp; ++j) {
        // Each line starts reading the dither at its own offset of 1..883, taken from the dither
        // value at position j.
        const int k = static_cast<int>((dither_at(b, j) + 0.5f) * 900.0f) + 1;
        sbcls0(row, std::span<const float>(values + static_cast<long>(j - 1) * b.nxp, row.size()),
               std::span<const float>(dither.data() + k, row.size()));
        pgplot::image_line(x, y + j - 1, row);
    }
    pgplot::end_batch();
}

void flush_postscript(sftbuf& b, const float* values, long first_element) {
    // One byte per pixel of the whole frame.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(b.ntot()));
    // The element number counts from 1 across the whole buffer, so the dither follows the frame's
    // place in it.
    postscript_indices(pixels, std::span<const float>(values, pixels.size()), first_element, b.dither);
    std::array<pgplot::rgb_bytes, 256> palette;
    for (std::size_t k = 0; k < 256; ++k) {
        // In grey mode all three palette components take the single ir level.
        const auto level = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
        palette[k] = b.lcolor ? pgplot::rgb_bytes{level(b.ir[k]), level(b.ig[k]), level(b.ib[k])}
                              : pgplot::rgb_bytes{level(b.ir[k]), level(b.ir[k]), level(b.ir[k])};
    }
    pgplot::palette_image(b.xoff, b.xoff + b.xlen, b.yoff, b.yoff + b.ylen, b.nxp, b.nyp, pixels, palette);
}

// The outlines drawn into frame f, over the picture just sent, each in its
// colour; the device's colour index is put back afterwards.
void draw_outlines(sftbuf& b, long f) {
    int colour = 1;
    cpgqci(&colour);
    for (const auto& l : b.outlines) {
        if (l.frame != f) continue;
        cpgsci(l.colour);
        sbline(b, l.eye, l.end1, l.end2, l.colour, false);
    }
    cpgsci(colour);
    // Outlines of frame f are dropped once drawn, so a later flush does not draw them again.
    std::erase_if(b.outlines, [f](const pending_line& l) { return l.frame == f; });
}

}  // namespace

long sftbuf::frames_available() const {
    // Zero before sbfint has sized a frame.
    return ntot() > 0 ? frames_for(ntot(), ibfmod) : 0;
}

picture_mapping sbfin0() {
    picture_mapping m;
    cpgqwin(&m.xblc, &m.xtrc, &m.yblc, &m.ytrc);
    float xi1, xi2, yi1, yi2, xp2, yp2;
    pgplot::viewport(1, xi1, xi2, yi1, yi2);
    pgplot::viewport(3, m.xoff, xp2, m.yoff, yp2);
    m.xlen = std::abs(xp2 - m.xoff);
    m.ylen = std::abs(yp2 - m.yoff);
    // The 1.0E-20 terms keep a zero-size viewport or window from dividing by zero.
    m.xperin = m.xlen / (std::abs(xi2 - xi1) + 1.0E-20f);
    m.yperin = m.ylen / (std::abs(yi2 - yi1) + 1.0E-20f);
    const float wx = std::abs(m.xtrc - m.xblc) <= 1.0E-20f ? 1.0E20f : 1.0f / (m.xtrc - m.xblc);
    const float wy = std::abs(m.ytrc - m.yblc) <= 1.0E-20f ? 1.0E20f : 1.0f / (m.ytrc - m.yblc);
    m.xscale = m.xlen * wx;
    m.yscale = m.ylen * wy;
    // The origin is chosen so world xblc maps to xoff and xtrc maps to xoff+xlen.
    m.xorg = wx * (m.xoff * m.xtrc - m.xblc * xp2);
    m.yorg = wy * (m.yoff * m.ytrc - m.yblc * yp2);
    return m;
}

void sbfint(sftbuf& b, const vec3& rgb, int ic, int ibmode, int ibuf, int& maxbuf) {
    // A true result from pgnoto ends the call before the buffer is touched.
    if (pgplot::pgnoto("SBFINT")) return;
    // The library begins a device's first page when it opens it, so the
    // viewport already has device coordinates here.
    static_cast<picture_mapping&>(b) = sbfin0();
    b.lps = true;
    const std::string type = pgplot::device_type();
    long nx, ny;
    if (pgplot::is_postscript(type)) {
        // Only these two types keep RGB; other PostScript types store grey.
        b.lcolor = type == "CPS" || type == "VCPS";
        // PostScript uses 100 pixels per inch: a 6-inch viewport gives 600 pixels.
        nx = frame_side(100.0f * b.xlen / b.xperin, 0);
        ny = frame_side(100.0f * b.ylen / b.yperin, 0);
    } else {
        b.lps = false;
        if (!pgplot::has_pixel_lines()) stop_program(" Sorry, SBFINT does not support this device !");
        // Pixel devices use one pixel per device unit, plus one so that both edges are covered.
        nx = frame_side(b.xlen, 1);
        ny = frame_side(b.ylen, 1);
    }
    if (nx * ny > sftbuf::capacity) stop_program(" Sorry, the software buffer is too small !");
    b.nxp = static_cast<int>(nx);
    b.nyp = static_cast<int>(ny);

    b.ibfmod = ibmode;
    const long ntot = b.ntot();
    maxbuf = static_cast<int>(frames_for(ntot, ibmode));
    // ibuf is limited to 1..maxbuf, so ibuf 0 selects frame 1.
    b.kstart = std::max(1L, std::min(static_cast<long>(ibuf), static_cast<long>(maxbuf))) * ntot;
    if (ntot + b.kstart > sftbuf::capacity || maxbuf <= 0) {
        stop_program(" Sorry, the software buffer is too small !");
    }
    // The buffer is allocated once at full capacity, zeroed by calloc, and kept for later calls.
    if (!b.sbbuff) {
        b.sbbuff.reset(static_cast<float*>(std::calloc(sftbuf::capacity, sizeof(float))));
        if (!b.sbbuff) stop_program(" Sorry, the software buffer is too small !");
    }

    // Outlines queued earlier for this frame are dropped before it is reused.
    std::erase_if(b.outlines, [&b](const pending_line& l) { return l.frame == b.frame_number(); });
    // Mode 3 restores sbfsav's depth and picture; other modes clear the depth and paint the
    // background index ic.
    if (ibmode == 3) {
        std::copy_n(b.slot(maxbuf + 1), ntot, b.depth());
        std::copy_n(b.slot(maxbuf + 2), ntot, b.frame());
    } else {
        std::fill_n(b.depth(), ntot, sftbuf::cleared_depth);
        std::fill_n(b.frame(), ntot, static_cast<float>(ic));
    }

    // ic1 equals ic2, so the background index takes rgb unshaded; difuse and shine only pass the
    // range check.
    colint(b, rgb, ic, ic, 0.5f, 0.0f, 1.0f);

    // The standard colours of indices 0-15 are loaded once per buffer.
    if (b.lps && !b.standard_colours_loaded) {
        for (std::size_t k = 0; k < 16; ++k) {
            const float* c = standard_colours[k];
            if (b.lcolor) {
                b.ir[k] = nint(255.0f * c[0]);
                b.ig[k] = nint(255.0f * c[1]);
                b.ib[k] = nint(255.0f * c[2]);
            } else {
                b.ir[k] = nint(85.0f * (c[0] + c[1] + c[2]));
            }
        }
        b.standard_colours_loaded = true;
    }
}

void sbfsav(sftbuf& b, int ibuf) {
    const long ntot = b.ntot();
    if (!b.sbbuff || ntot <= 0) return;
    // m equals frames_for in modes 2 and 3, so slots m+1 and m+2 are the ones mode-3 sbfint reads;
    // an ibuf past m saves nothing.
    const long m = sftbuf::capacity / ntot - 3;
    const long f = std::max(static_cast<long>(ibuf), 1L);
    if (m < f) return;
    b.kstart = f * ntot;
    std::copy_n(b.slot(0), ntot, b.slot(m + 1));
    std::copy_n(b.slot(f), ntot, b.slot(m + 2));
}

void sbfcls(sftbuf& b, ran1com& rng, int ibuf) {
    if (!b.sbbuff || b.ntot() <= 0) return;
    // An ibuf past the available frames sends nothing, and ibuf 0 or below flushes frame 1.
    if (ibuf > b.frames_available()) return;
    // The dither is filled even when the device check below then returns.
    if (!b.dither_filled) fill_dither(b, rng);
    if (pgplot::pgnoto("SBFCLS")) return;
    const long f = std::max(static_cast<long>(ibuf), 1L);
    const float* values = b.slot(f);
    if (b.lps) {
        flush_postscript(b, values, f * b.ntot() + 1);
    } else {
        flush_pixel_lines(b, values);
    }
    draw_outlines(b, f);
}

}  // namespace suite
