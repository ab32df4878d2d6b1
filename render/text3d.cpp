#include "render/text3d.h"

#include <cmath>
#include <cpgplot.h>
#include <string>

#include "render/colour_ramps.h"
#include "render/hershey_font.h"
#include "render/pgplot_layer.h"
#include "render/primitives.h"
#include "render/vector_ops.h"

namespace suite {

namespace {

constexpr std::size_t max_characters = 256;

// The text as the walk reads it: at most 256 characters, blanks stripped
// at both ends, and characters outside ASCII turned into escapes.
std::string prepared(std::string_view text) {
    text = text.substr(0, std::min(text.size(), max_characters));
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // The Angstrom sign has an escape of its own here.
    std::string s;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text.compare(k, 2, "\xC3\x85") == 0) {
            s += "\\A";
            ++k;
        } else if (text.compare(k, 3, "\xE2\x84\xAB") == 0) {
            s += "\\A";
            k += 2;
        } else {
            s += text[k];
        }
    }
    return pgplot::library_text(s);
}

enum class step { glyph, raise, lower, back };

int font_of(char c) {
    switch (c) {
        case 'n': case 'N': return 1;
        case 'r': case 'R': return 2;
        case 'i': case 'I': return 3;
        case 's': case 'S': return 4;
        default: return 0;
    }
}

// Calls item(step, glyph) for each step of the text: a glyph (nullptr
// where the font has none), a raise, a lower or a backspace.
template <class Item>
void read_escapes(std::string_view s, Item&& item) {
    int font = 1;
    const auto plain = [&](char c) { item(step::glyph, hershey::character(font, static_cast<unsigned char>(c))); };
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] != '\\' || k + 1 == s.size()) {
            plain(s[k]);
            continue;
        }
        const char e = s[k + 1];
        const bool has_argument = k + 2 < s.size();
        if (e == 'u' || e == 'U') {
            item(step::raise, nullptr);
        } else if (e == 'd' || e == 'D') {
            item(step::lower, nullptr);
        } else if (e == 'b' || e == 'B') {
            item(step::back, nullptr);
        } else if ((e == 'g' || e == 'G') && has_argument) {
            item(step::glyph, hershey::greek(font, static_cast<unsigned char>(s[k + 2])));
            ++k;
        } else if ((e == 'f' || e == 'F') && has_argument && font_of(s[k + 2]) != 0) {
            font = font_of(s[k + 2]);
            ++k;
        } else if (e == 'x') {
            item(step::glyph, &hershey::multiply());
        } else if (e == 'A') {
            item(step::glyph, &hershey::angstrom());
        } else if (e == '(' && s.find(')', k + 2) != std::string_view::npos) {
            const std::size_t close = s.find(')', k + 2);
            int number = 0;
            bool digits = close > k + 2 && close - (k + 2) <= 5;
            for (std::size_t m = k + 2; digits && m < close; ++m) {
                digits = s[m] >= '0' && s[m] <= '9';
                number = number * 10 + (s[m] - '0');
            }
            if (!digits) {
                plain('\\');
                continue;
            }
            item(step::glyph, hershey::numbered(number));
            k = close - 1;
        } else if (e == '\\') {
            plain('\\');
        } else {
            plain('\\');  // not an escape: the backslash stands for itself
            continue;
        }
        ++k;
    }
}

// A point of the text in Hershey units: along the baseline from the pen's
// start, and up from the baseline.
struct text_point {
    double x, y;
};

// Walks the text as it is drawn: calls segment(a, b) for every stroke
// segment and returns where the pen ends, which is the text's length.
template <class Segment>
double walk(std::string_view s, Segment&& segment) {
    double pen = 0.0, last = 0.0, scale = 1.0, raise = 0.0;
    int level = 0, left = 0, right = 0;
    read_escapes(s, [&](step kind, const hershey::glyph* g) {
        switch (kind) {
            case step::raise:
                ++level;
                raise += 16.0 * scale;
                scale = std::pow(0.75, std::abs(level));
                return;
            case step::lower:
                --level;
                scale = std::pow(0.75, std::abs(level));
                raise -= 16.0 * scale;
                return;
            case step::back:
                pen -= last;
                return;
            case step::glyph:
                break;
        }
        // A character the font lacks moves the pen as the one before it did.
        if (g) {
            left = g->left;
            right = g->right;
            bool down = false;
            text_point previous{};
            for (const auto& p : g->points) {
                if (p.x == hershey::pen_up) {
                    down = false;
                    continue;
                }
                const text_point q{pen + (p.x - left) * scale, (p.y - hershey::baseline) * scale + raise};
                if (down) segment(previous, q);
                previous = q;
                down = true;
            }
        }
        last = (right - left) * scale;
        pen += last;
    });
    return pen;
}

}  // namespace

double hershey_length(std::string_view text) {
    return walk(prepared(text), [](const text_point&, const text_point&) {});
}

bool text_strokes(const vec3& eye, std::string_view text, const vec3& pivot, float fjust,
                  const text_orientation& orient, float size,
                  const std::function<void(const vec3&, const vec3&)>& line) {
    const dvec3 along = widen(orient[0]), up = widen(orient[1]);
    const double la = norm(along), lu = norm(up);
    if (!(eye[2] > 1.0E-10f) || !(fjust >= 0.0f && fjust <= 1.0f) || !(size >= 1.0E-10f) || !(la >= 1.0E-10) ||
        !(lu >= 1.0E-10) || !(std::abs(dot(along, up)) <= 0.001 * la * lu))
        return false;
    const std::string s = prepared(text);
    if (s.empty()) return false;
    const double d = walk(s, [](const text_point&, const text_point&) {});

    // One Hershey unit along and across the baseline: a capital letter is
    // `size` high.
    const double unit = size / (hershey::cap_height - hershey::baseline);
    const dvec3 x = (unit / la) * along, y = (unit / lu) * up;
    const dvec3 start = widen(pivot) - (fjust * d) * x;
    const dvec3 end = widen(pivot) + ((1.0 - fjust) * d) * x;
    if (!(start[2] <= -1.0E-10) || !(end[2] <= -1.0E-10)) return false;
    walk(s, [&](const text_point& a, const text_point& c) {
        line(narrow(start + a.x * x + a.y * y), narrow(start + c.x * x + c.y * y));
    });
    return true;
}

void sbtext(const sftbuf& b, const vec3& eye, std::string_view text, int icol, const vec3& pivot, float fjust,
            const text_orientation& orient, float size) {
    int colour = 1;
    cpgqci(&colour);
    if (icol >= 0) cpgsci(icol);
    text_strokes(eye, text, pivot, fjust, orient, size,
                 [&](const vec3& a, const vec3& c) { sbline(b, eye, a, c, icol, false); });
    cpgsci(colour);
}

}  // namespace suite
