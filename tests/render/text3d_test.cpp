// 3-D text against the Hershey font files themselves: the files are read
// here, independently of the build's converter, and each stroke of a laid
// out text is placed by hand from them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "render/hershey_font.h"
#include "render/text3d.h"

namespace suite {
namespace {

// One glyph of a .jhf file: edges and strokes in the file's own units
// (y downwards), each stroke a list of points.
struct jhf_glyph {
    int left = 0, right = 0;
    std::vector<std::vector<std::pair<int, int>>> strokes;
};

std::vector<jhf_glyph> read_font(const std::string& name) {
    std::ifstream in(std::string(HERSHEY_FONTS_DIR) + "/" + name + ".jhf");
    std::vector<jhf_glyph> font;
    std::string line, pending;
    while (std::getline(in, line)) {
        pending += line;
        const int pairs = std::stoi(pending.substr(5, 3));
        if (static_cast<int>(pending.size()) < 8 + 2 * pairs) continue;  // goes on over the next line
        jhf_glyph g;
        g.left = pending[8] - 'R';
        g.right = pending[9] - 'R';
        g.strokes.emplace_back();
        for (int p = 1; p < pairs; ++p) {
            const char x = pending[static_cast<std::size_t>(8 + 2 * p)], y = pending[static_cast<std::size_t>(9 + 2 * p)];
            if (x == ' ' && y == 'R') g.strokes.emplace_back();
            else g.strokes.back().push_back({x - 'R', y - 'R'});
        }
        font.push_back(g);
        pending.clear();
    }
    return font;
}

// The strokes of a glyph of the built-in table in the same form.
std::vector<std::vector<std::pair<int, int>>> strokes_of(const hershey::glyph& g) {
    std::vector<std::vector<std::pair<int, int>>> s(1);
    for (const auto& p : g.points) {
        if (p.x == hershey::pen_up) s.emplace_back();
        else s.back().push_back({p.x, -p.y});
    }
    return s;
}

TEST(HersheyTable, HoldsTheFontFilesGlyphs) {
    const auto roman = read_font("rowmans");
    const auto greek = read_font("greeks");
    ASSERT_EQ(roman.size(), 96u);
    ASSERT_EQ(greek.size(), 96u);
    for (int c = 32; c < 128; ++c) {
        const hershey::glyph* g = hershey::character(1, c);
        ASSERT_NE(g, nullptr) << c;
        const jhf_glyph& want = roman[static_cast<std::size_t>(c - 32)];
        EXPECT_EQ(g->left, want.left) << c;
        EXPECT_EQ(g->right, want.right) << c;
        EXPECT_EQ(strokes_of(*g), want.strokes) << "character " << c;
    }
    // Greek letters by the Latin letters that name them: the files hold
    // alpha to omega where A to X stand.
    const std::string names = "ABGDEZYHIKLMNCOPRSTUFXQW";
    for (std::size_t k = 0; k < names.size(); ++k) {
        for (const int latin : {names[k] + 0, names[k] + 'a' - 'A'}) {
            const hershey::glyph* g = hershey::greek(1, latin);
            ASSERT_NE(g, nullptr) << static_cast<char>(latin);
            const int at = (latin >= 'a' ? 'a' : 'A') + static_cast<int>(k) - 32;
            EXPECT_EQ(strokes_of(*g), greek[static_cast<std::size_t>(at)].strokes) << static_cast<char>(latin);
        }
    }
    EXPECT_EQ(hershey::greek(1, 'J'), nullptr);
    EXPECT_EQ(hershey::greek(1, 'v'), nullptr);
    // The multiplication sign: two diagonals crossing at the middle.
    const auto times = strokes_of(hershey::multiply());
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(std::abs(times[0].front().first), std::abs(times[0].front().second));
    EXPECT_EQ(hershey::numbered(718), hershey::character(1, 127)) << "the degree sign";
    EXPECT_NE(std::string(hershey::acknowledgement).find("Dr. A. V. Hershey"), std::string::npos);
}

const vec3 eye{0.0f, 0.0f, 100.0f};

struct segment {
    vec3 a, b;
};

std::vector<segment> laid_out(const std::string& text, const vec3& pivot, float fjust, const text_orientation& orient,
                              float size, bool* drawn = nullptr) {
    std::vector<segment> s;
    const bool ok = text_strokes(eye, text, pivot, fjust, orient, size, [&](const vec3& a, const vec3& b) { s.push_back({a, b}); });
    if (drawn) *drawn = ok;
    return s;
}

// The same text laid out by hand from the font file: characters side by
// side, each `scale` times as large and lifted by `lift` Hershey units.
struct placed {
    char c;
    double scale, lift;
};
std::vector<segment> by_hand(const std::vector<placed>& text, const std::vector<double>& pens, const vec3& origin,
                             const std::array<double, 3>& x, const std::array<double, 3>& y) {
    static const auto roman = read_font("rowmans");
    std::vector<segment> s;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const jhf_glyph& g = roman[static_cast<std::size_t>(text[k].c - 32)];
        for (const auto& stroke : g.strokes)
            for (std::size_t m = 1; m < stroke.size(); ++m) {
                const auto at = [&](const std::pair<int, int>& p) {
                    const double u = pens[k] + (p.first - g.left) * text[k].scale;
                    const double v = (9 - p.second) * text[k].scale + text[k].lift;
                    return vec3{static_cast<float>(origin[0] + u * x[0] + v * y[0]),
                                static_cast<float>(origin[1] + u * x[1] + v * y[1]),
                                static_cast<float>(origin[2] + u * x[2] + v * y[2])};
                };
                s.push_back({at(stroke[m - 1]), at(stroke[m])});
            }
    }
    return s;
}

void expect_same(const std::vector<segment>& got, const std::vector<segment>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k)
        for (std::size_t m = 0; m < 3; ++m) {
            ASSERT_NEAR(got[k].a[m], want[k].a[m], 1e-4) << what << " segment " << k;
            ASSERT_NEAR(got[k].b[m], want[k].b[m], 1e-4) << what << " segment " << k;
        }
}

int width(char c) {
    static const auto roman = read_font("rowmans");
    const auto& g = roman[static_cast<std::size_t>(c - 32)];
    return g.right - g.left;
}

TEST(Text3d, CapitalsAreAsHighAsAskedAndTheTextSitsWhereItsJustificationSays) {
    // A capital A reaches from the baseline (9 in the file) to the cap
    // height (-12): 21 Hershey units make `size`.
    const double pen_end = width('A') + width('B');
    struct case_ {
        float fjust;
        text_orientation orient;
        float size;
    };
    for (const auto& c : {case_{0.0f, {{{1, 0, 0}, {0, 1, 0}}}, 2.1f}, case_{0.5f, {{{2, 0, 0}, {0, 3, 0}}}, 4.2f},
                          case_{1.0f, {{{0.6f, 0, -0.8f}, {0, 1, 0}}}, 1.0f},
                          case_{0.25f, {{{0, 1, 0}, {-1, 0, 0}}}, 3.0f}}) {
        const vec3 pivot{1.5f, -2.0f, -30.0f};
        const double unit = c.size / 21.0;
        std::array<double, 3> x, y;
        const auto unit_vector = [&](const vec3& v, std::array<double, 3>& out) {
            const double len = std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                                         static_cast<double>(v[2]) * v[2]);
            for (std::size_t m = 0; m < 3; ++m) out[m] = v[m] / len * unit;
        };
        unit_vector(c.orient[0], x);
        unit_vector(c.orient[1], y);
        const vec3 origin{static_cast<float>(pivot[0] - c.fjust * pen_end * x[0]),
                          static_cast<float>(pivot[1] - c.fjust * pen_end * x[1]),
                          static_cast<float>(pivot[2] - c.fjust * pen_end * x[2])};
        expect_same(laid_out("  AB ", pivot, c.fjust, c.orient, c.size),
                    by_hand({{'A', 1, 0}, {'B', 1, 0}}, {0.0, static_cast<double>(width('A'))}, origin, x, y),
                    "fjust " + std::to_string(c.fjust));
        // The A alone: as high as the size along the up direction (world
        // distances along y, whose length is one Hershey unit).
        double lo = 1e9, hi = -1e9;
        for (const auto& s : laid_out("A", pivot, c.fjust, c.orient, c.size))
            for (const vec3& p : {s.a, s.b}) {
                const double up = ((p[0] - pivot[0]) * y[0] + (p[1] - pivot[1]) * y[1] + (p[2] - pivot[2]) * y[2]) / unit;
                lo = std::min(lo, up);
                hi = std::max(hi, up);
            }
        EXPECT_NEAR(hi - lo, c.size, 1e-5);
        EXPECT_NEAR(hershey_length("AB"), pen_end, 1e-9);
    }
}

TEST(Text3d, RaiseLowerAndBackspace) {
    const text_orientation flat{{{1, 0, 0}, {0, 1, 0}}};
    const vec3 pivot{0, 0, -30};
    const std::array<double, 3> x{1 / 21.0, 0, 0}, y{0, 1 / 21.0, 0};
    const double a = width('A'), b = width('B');
    // A, then B raised (0.75 as large, 16 units up), then C back on the
    // baseline at full size.
    expect_same(laid_out("A\\uB\\dC", pivot, 0, flat, 1), by_hand({{'A', 1, 0}, {'B', 0.75, 16}, {'C', 1, 0}}, {0, a, a + 0.75 * b}, pivot, x, y),
                "raise");
    // Lowered: 0.75 as large, 12 units down.
    expect_same(laid_out("A\\dB", pivot, 0, flat, 1), by_hand({{'A', 1, 0}, {'B', 0.75, -12}}, {0, a}, pivot, x, y), "lower");
    // Backspace: B over A.
    expect_same(laid_out("A\\bB", pivot, 0, flat, 1), by_hand({{'A', 1, 0}, {'B', 1, 0}}, {0, 0}, pivot, x, y), "backspace");
    EXPECT_NEAR(hershey_length("A\\uB\\dC"), a + 0.75 * b + width('C'), 1e-9);
    EXPECT_NEAR(hershey_length("A\\bB"), b, 1e-9);
}

TEST(Text3d, GreekAndSignsAsEscapesOrAsThemselves) {
    const text_orientation flat{{{1, 0, 0}, {0, 1, 0}}};
    const vec3 pivot{0, 0, -30};
    const auto same = [&](const std::string& a, const std::string& b) {
        const auto sa = laid_out(a, pivot, 0, flat, 1), sb = laid_out(b, pivot, 0, flat, 1);
        expect_same(sa, sb, a + " and " + b);
        return !sa.empty();
    };
    EXPECT_TRUE(same("\xCE\xB1\xCE\xA9", "\\ga\\gW"));  // alpha, capital omega
    EXPECT_TRUE(same("\xC3\x85", "\\A"));
    EXPECT_TRUE(same("\xC2\xB0", "\\(0718)"));
    EXPECT_TRUE(same("\xC3\x97", "\\x"));
    EXPECT_TRUE(same("\\\\", "\\\\"));
    // An Angstrom is an A with a ring above it.
    EXPECT_GT(laid_out("\\A", pivot, 0, flat, 1).size(), laid_out("A", pivot, 0, flat, 1).size());
    // The font escapes change the strokes but not what follows them.
    EXPECT_NE(laid_out("\\fiA", pivot, 0, flat, 1).size(), laid_out("A", pivot, 0, flat, 1).size());
    EXPECT_EQ(laid_out("\\fi\\fnA", pivot, 0, flat, 1).size(), laid_out("A", pivot, 0, flat, 1).size());
}

TEST(Text3d, DrawsNothingWhenItCannot) {
    const text_orientation flat{{{1, 0, 0}, {0, 1, 0}}};
    const double angle = 89.0 * M_PI / 180.0;
    const text_orientation skew{{{1, 0, 0}, {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0}}};
    const text_orientation none{{{0, 0, 0}, {0, 1, 0}}};
    struct case_ {
        const char* what;
        std::string text;
        vec3 pivot;
        float fjust;
        text_orientation orient;
        float size;
    };
    for (const auto& c : {case_{"fjust 1.5", "AB", {0, 0, -30}, 1.5f, flat, 1}, case_{"at 89 degrees", "AB", {0, 0, -30}, 0, skew, 1},
                          case_{"no baseline", "AB", {0, 0, -30}, 0, none, 1}, case_{"all blank", "   ", {0, 0, -30}, 0, flat, 1},
                          case_{"no size", "AB", {0, 0, -30}, 0, flat, 0},
                          case_{"reaching the picture plane", "AB", {0, 0, -0.5f}, 0, {{{0, 0, 1}, {0, 1, 0}}}, 21}}) {
        bool drawn = true;
        EXPECT_TRUE(laid_out(c.text, c.pivot, c.fjust, c.orient, c.size, &drawn).empty()) << c.what;
        EXPECT_FALSE(drawn) << c.what;
    }
}

}  // namespace
}  // namespace suite
