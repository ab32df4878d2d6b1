// Turns of a point about a coordinate axis, given the sine s and cosine c of
// the angle.  Views are built as a turn about y followed by one about x.
#pragma once

namespace suite {

// About x: (u, v, w) = (x, y*c + z*s, z*c - y*s).
inline void rotx(float x, float y, float z, float& u, float& v, float& w, float s, float c) {
    u = x;
    v = y * c + z * s;
    w = z * c - y * s;
}

// About y: (u, v, w) = (x*c - z*s, y, x*s + z*c).
inline void roty(float x, float y, float z, float& u, float& v, float& w, float s, float c) {
    u = x * c - z * s;
    v = y;
    w = x * s + z * c;
}

}  // namespace suite
