// The software renderer's frame buffer and its output.
//
// Scenes are drawn into a picture with a depth buffer and then sent to the
// current graphics device in one piece.  Conventions every primitive follows:
// world x and y are the window coordinates of the current viewport; the
// picture plane is z = 0 and the scene lies behind it (z < 0); the eye is a
// point with positive z; the light is the direction in which light travels;
// depth values are z (larger is nearer, a cleared buffer holds -1.0E20);
// colour values are reals on the scale of colour indices, rounded with a
// dither only when the picture is sent.
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace suite {

class console;
struct ran1com;

using vec3 = std::array<float, 3>;

// Nearest integer, halves away from zero.
inline int nint(float x) { return static_cast<int>(std::lround(x)); }
inline int nint(double x) { return static_cast<int>(std::lround(x)); }

// How the current viewport and window sit on the device.  x: viewport left
// edge and width in device units, device x of world x = 0, device units per
// world unit, device units per inch, world x of the left and right window
// edges; y likewise (bottom edge, height, ..., bottom and top edges).
struct picture_mapping {
    float xoff = 0, xlen = 0, xorg = 0, xscale = 0, xperin = 0, xblc = 0, xtrc = 0;
    float yoff = 0, ylen = 0, yorg = 0, yscale = 0, yperin = 0, yblc = 0, ytrc = 0;
};

// Ring of a rod or cone: sines and cosines of nrot angles round the circle
// (the last closes it) and the scale that makes a facet normal as long as
// the radius.  Each routine keeps its own and refills it only when nrot
// changes.
struct ring_table {
    static constexpr int capacity = 361;
    int nrot = 0;  // 0: not filled yet
    std::array<float, capacity> sinrot{};
    std::array<float, capacity> cosrot{};
    float sclnrm = 0;
};

// A 3-D line that waits for its frame to be sent, to be drawn over it:
// the outline of a slice or a section.
struct pending_line {
    vec3 eye, end1, end2;
    int colour;  // colour index
    long frame;  // the frame it outlines
};

// The frame buffer block, one per program.
struct sftbuf : picture_mapping {
    // Reals in sbbuff: slot 0 the depth buffer, slots 1.. colour frames, each
    // nxp*nyp values; pixel (i, j), i from the left and j from the bottom,
    // both from 1, is element (j-1)*nxp + i-1 of a slot.
    static constexpr long capacity = 6000000;
    static constexpr float cleared_depth = -1.0E20f;

    explicit sftbuf(console& con_) : con(con_) {}

    struct free_deleter {
        void operator()(float* p) const { std::free(p); }
    };
    // Allocated (zero-filled) by the first sbfint.
    std::unique_ptr<float[], free_deleter> sbbuff;

    int nxp = 0;     // frame width in pixels
    int nyp = 0;     // frame height in pixels
    int ibfmod = 1;  // 1 normal; 2 and 3 keep two save slots; 3 also restores them
    long kstart = 0; // offset of the current colour frame: frame number * nxp*nyp
    // PostScript colour table by colour index; grey PostScript keeps the
    // grey level in ir alone.
    std::array<int, 256> ir{}, ig{}, ib{};
    bool lps = false;     // the device is one of the PostScript types
    bool lcolor = false;  // colour PostScript

    // Where the renderer's messages go.
    console& con;

    // Kept for the whole run.
    bool standard_colours_loaded = false;  // PostScript table entries 0-15
    bool dither_filled = false;
    std::array<float, 3051> dither{};  // positions 0-2999 filled, 3000-3050 stay 0
    ring_table rod_ring;
    ring_table cone_ring;
    // Outlines drawn into a frame, drawn on the device after that frame.
    std::vector<pending_line> outlines;

    long ntot() const { return static_cast<long>(nxp) * nyp; }
    // A frame has been set up that primitives can draw into.
    bool has_frame() const { return sbbuff && nxp >= 2 && nyp >= 2; }
    float* slot(long b) { return sbbuff.get() + b * ntot(); }
    float* depth() { return sbbuff.get(); }
    float* frame() { return sbbuff.get() + kstart; }
    // Number of the current frame.
    long frame_number() const { return ntot() > 0 ? kstart / ntot() : 0; }
    const float* depth() const { return sbbuff.get(); }
    const float* frame() const { return sbbuff.get() + kstart; }
    // Number of colour frames the buffer holds at the current size and mode.
    long frames_available() const;
};

// Sets up the buffer for the current device and viewport and makes frame
// ibuf current (forgetting the outlines drawn into it): background colour rgb at colour index ic, buffer mode ibmode;
// maxbuf returns the number of frames available.  Without an open device it
// does nothing.  Stops the program when the device can show no picture or
// the frame does not fit.
void sbfint(sftbuf& b, const vec3& rgb, int ic, int ibmode, int ibuf, int& maxbuf);

// The picture mapping of the current viewport and window.
picture_mapping sbfin0();

// Copies the depth buffer and frame ibuf into the two save slots.
void sbfsav(sftbuf& b, int ibuf);

// Sends frame ibuf to the device: image lines on pixel devices, one image on
// PostScript; then the outlines drawn into that frame, over it.  The first
// call in a run fills the dither table from ran1.
void sbfcls(sftbuf& b, ran1com& rng, int ibuf);

// a(k) = nint(b(k) + c(k)): colour values with their dither, rounded to
// colour indices.
void sbcls0(std::span<int> a, std::span<const float> b, std::span<const float> c);

}  // namespace suite
