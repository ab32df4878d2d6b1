// Build-time converter: reads Hershey font files (.jhf) and writes the C++
// stroke tables of the 3-D text, with the fonts' acknowledgement.
//
//   make_hershey_table <fonts folder> <acknowledgement file> <output .cpp>
//
// A .jhf file holds one glyph per ASCII character 32-127, in order: columns
// 1-5 the Hershey number (or "12345" where the file gives none), 6-8 the
// number of coordinate pairs, then the pairs, each two characters whose
// codes less that of 'R' are x and y (y downwards); the first pair is the
// left and right edge, and " R" lifts the pen.  A glyph too long for one
// line goes on over the following lines.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct glyph {
    int number = 0;
    int left = 0, right = 0;
    std::vector<std::pair<int, int>> points;  // y upwards; (-64, -64) lifts the pen
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "make_hershey_table: " << message << '\n';
    std::exit(1);
}

std::vector<glyph> read_jhf(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<glyph> glyphs;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].find_first_not_of(' ') == std::string::npos) continue;
        std::string text = lines[k];
        if (text.size() < 10) fail(path + ": short line " + std::to_string(k + 1));
        glyph g;
        const int number = std::stoi(text.substr(0, 5));
        g.number = number == 12345 ? 0 : number;
        const int pairs = std::stoi(text.substr(5, 3));
        std::string data = text.substr(8);
        while (static_cast<int>(data.size()) < 2 * pairs && k + 1 < lines.size()) data += lines[++k];
        if (static_cast<int>(data.size()) < 2 * pairs) fail(path + ": glyph cut short at line " + std::to_string(k + 1));
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        for (int p = 1; p < pairs; ++p) {
            const char cx = data[static_cast<std::size_t>(2 * p)], cy = data[static_cast<std::size_t>(2 * p + 1)];
            if (cx == ' ' && cy == 'R') g.points.push_back({-64, -64});
            else g.points.push_back({cx - 'R', 'R' - cy});
        }
        glyphs.push_back(g);
    }
    if (glyphs.size() != 96) fail(path + ": " + std::to_string(glyphs.size()) + " glyphs, not 96");
    return glyphs;
}

std::string c_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n\"\n    \"";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: make_hershey_table <fonts folder> <acknowledgement file> <output .cpp>");
    const std::string dir = std::string(argv[1]) + "/";
    std::ifstream ack_in(argv[2]);
    if (!ack_in) fail(std::string("cannot read ") + argv[2]);
    std::stringstream ack;
    ack << ack_in.rdbuf();

    std::vector<glyph> all;
    const auto add = [&](const glyph& g) {
        all.push_back(g);
        return static_cast<int>(all.size()) - 1;
    };
    // Fonts 1-4: their ASCII file and their Greek file.
    const char* ascii_files[4] = {"rowmans.jhf", "timesr.jhf", "timesi.jhf", "scriptc.jhf"};
    const char* greek_files[4] = {"greeks.jhf", "greekc.jhf", "greekc.jhf", "greekc.jhf"};
    std::map<std::string, std::vector<int>> loaded;  // file -> glyph indices by character
    const auto load = [&](const std::string& file) -> const std::vector<int>& {
        auto it = loaded.find(file);
        if (it != loaded.end()) return it->second;
        std::vector<int> idx;
        for (const auto& g : read_jhf(dir + file)) idx.push_back(add(g));
        return loaded[file] = idx;
    };
    int ascii[4][96];
    // The Greek files hold alpha to omega where the Latin capitals A to X
    // and small letters a to x stand; these are the Latin letters that
    // name them.  The table is laid out by Latin letter: 26 capitals, then
    // 26 small letters, -1 for J and V.
    const std::string latin_of_greek = "ABGDEZYHIKLMNCOPRSTUFXQW";
    int greek_by_latin[4][52];
    for (int f = 0; f < 4; ++f) {
        const auto& a = load(ascii_files[f]);
        for (int c = 0; c < 96; ++c) ascii[f][c] = a[static_cast<std::size_t>(c)];
        const auto& g = load(greek_files[f]);
        for (int k = 0; k < 52; ++k) greek_by_latin[f][k] = -1;
        for (int k = 0; k < 24; ++k) {
            const int letter = latin_of_greek[static_cast<std::size_t>(k)] - 'A';
            greek_by_latin[f][letter] = g[static_cast<std::size_t>('A' - 32 + k)];
            greek_by_latin[f][26 + letter] = g[static_cast<std::size_t>('a' - 32 + k)];
        }
    }
    // The plus-minus and multiplication signs of the mathematical symbols.
    const auto& math = load("mathlow.jhf");
    const int plus_minus = math[static_cast<std::size_t>('!' - 32)];
    const int multiply = math[static_cast<std::size_t>('#' - 32)];
    all[static_cast<std::size_t>(plus_minus)].number = 2233;
    all[static_cast<std::size_t>(multiply)].number = 2235;
    // The Angstrom sign: font 1's A with the ring of its degree sign (the
    // glyph of character 127) set on top of it.
    glyph angstrom = all[static_cast<std::size_t>(ascii[0]['A' - 32])];
    const glyph& ring = all[static_cast<std::size_t>(ascii[0][127 - 32])];
    int ring_bottom = 1000, ring_top = -1000;
    for (const auto& p : ring.points)
        if (p.first != -64) ring_bottom = std::min(ring_bottom, p.second), ring_top = std::max(ring_top, p.second);
    angstrom.number = 2078;
    angstrom.points.push_back({-64, -64});
    for (const auto& p : ring.points)
        angstrom.points.push_back(p.first == -64 ? p : std::make_pair(p.first, p.second - ring_bottom + 14));
    const int angstrom_index = add(angstrom);

    std::ostringstream out;
    out << "// Generated by make_hershey_table from the Hershey font files; do not edit.\n//\n";
    std::istringstream ack_lines(ack.str());
    for (std::string line; std::getline(ack_lines, line);) out << (line.empty() ? "//" : "// ") << line << '\n';
    out << "\n#include \"render/hershey_font.h\"\n#include \"render/hershey_data.h\"\n\n"
           "namespace suite::hershey {\n\nconst char acknowledgement[] =\n    "
        << c_string(ack.str()) << ";\n\n}  // namespace suite::hershey\n\nnamespace suite::hershey::data {\n\n";
    out << "const point points[] = {\n";
    std::vector<int> offset;
    int total = 0;
    for (const auto& g : all) {
        offset.push_back(total);
        out << "   ";
        for (const auto& p : g.points) out << " {" << p.first << ", " << p.second << "},";
        out << '\n';
        total += static_cast<int>(g.points.size());
    }
    out << "};\n\nconst record records[] = {\n";
    for (std::size_t k = 0; k < all.size(); ++k)
        out << "    {" << all[k].number << ", " << all[k].left << ", " << all[k].right << ", " << offset[k] << ", "
            << all[k].points.size() << "},\n";
    out << "};\n\nconst int record_count = " << all.size() << ";\n\nconst short ascii[4][96] = {\n";
    for (int f = 0; f < 4; ++f) {
        out << "   ";
        for (int c = 0; c < 96; ++c) out << ' ' << ascii[f][c] << ',';
        out << '\n';
    }
    out << "};\n\nconst short greek[4][52] = {\n";
    for (int f = 0; f < 4; ++f) {
        out << "   ";
        for (int c = 0; c < 52; ++c) out << ' ' << greek_by_latin[f][c] << ',';
        out << '\n';
    }
    out << "};\n\nconst int multiply_index = " << multiply << ";\nconst int angstrom_index = " << angstrom_index
        << ";\n\n}  // namespace suite::hershey::data\n";

    std::ofstream file(argv[3]);
    file << out.str();
    if (!file) fail(std::string("cannot write ") + argv[3]);
    return 0;
}
