/*
 * Looks up Hershey glyphs in the generated tables. A lazily built vector turns each data record
 * into a glyph whose span points into data::points. The lookups map a font and character, a Greek
 * letter or a Hershey number to an index in that vector. A negative index gives nullptr.
 */
#include "render/hershey_font.h"

#include <algorithm>
#include <vector>

#include "render/hershey_data.h"

namespace suite::hershey {

namespace {

const std::vector<glyph>& all() {
    // The vector is built once, on the first call, with one glyph per record, in record order.
    static const std::vector<glyph> glyphs = [] {
        std::vector<glyph> g;
        g.reserve(static_cast<std::size_t>(data::record_count));
        for (int k = 0; k < data::record_count; ++k) {
            const auto& r = data::records[k];
            g.push_back({r.number, r.left, r.right,
                         std::span<const point>(data::points + r.offset, static_cast<std::size_t>(r.count))});
        }
        return g;
    }();
    return glyphs;
}

// Negative entries mark characters with no glyph.
const glyph* at(int index) { return index >= 0 ? &all()[static_cast<std::size_t>(index)] : nullptr; }

bool font_ok(int font) { return font >= 1 && font <= font_count; }

}  // namespace

const glyph* character(int font, int c) {
    if (!font_ok(font) || c < 32 || c > 127) return nullptr;
    return at(data::ascii[font - 1][c - 32]);
}

const glyph* greek(int font, int latin) {
    if (!font_ok(font)) return nullptr;
    if (latin >= 'A' && latin <= 'Z') return at(data::greek[font - 1][latin - 'A']);
    if (latin >= 'a' && latin <= 'z') return at(data::greek[font - 1][26 + latin - 'a']);
    return nullptr;
}

const glyph* numbered(int number) {
    if (number <= 0) return nullptr;
    // The scan is linear, and the first glyph with the number wins; the check above keeps number
    // 0, which unnumbered glyphs carry, from matching.
    for (const auto& g : all())
        if (g.number == number) return &g;
    return nullptr;
}

const glyph& multiply() { return all()[static_cast<std::size_t>(data::multiply_index)]; }
const glyph& angstrom() { return all()[static_cast<std::size_t>(data::angstrom_index)]; }

}  // namespace suite::hershey
