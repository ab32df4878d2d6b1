// cfgshow's style files gnuatoms.txt and gnubonds.txt.
#include <optional>
#include <string>

#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "tools/cfgshow.h"
#include "tools/cfgshow_io.h"

namespace suite {

namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// The records of a style file, one after another, with the number of the
// line each begins on.
class style_records {
public:
    bool open(const std::string& path) { return in_.open(path); }

    // Reads the next record into the targets.  False at the end of the file
    // (no line with words left) and when a record does not read; `read` then
    // tells where reading stopped.
    template <class... T>
    bool next(style_file_read& read, T&... targets) {
        const auto first = next_with_words();
        if (!first) return false;
        const int start = line_;
        free_reader r(free_reader::views, *first, [this] {
            auto l = in_.next_view();
            if (l) ++line_;
            return l;
        });
        if (r(targets...)) return true;
        read = {false, start, std::string(*first), "does not read"};
        return false;
    }

    // Notes in `read` a line with words that is left after the last entry
    // the table holds.
    void check_rest(style_file_read& read, const char* why) {
        if (const auto rest = next_with_words()) read = {false, line_, std::string(*rest), why};
    }

private:
    std::optional<std::string_view> next_with_words() {
        while (auto l = in_.next_view()) {
            ++line_;
            if (!blank(*l)) return l;
        }
        return std::nullopt;
    }

    text_file_reader in_;
    int line_ = 0;
};

}  // namespace

style_file_read gnuatomsread(atom_class_table& t, const std::string& path) {
    t = atom_class_table{};
    style_file_read read;
    style_records in;
    float step = t.step, margin = t.margin, scale = t.scale;
    if (!in.open(path) || !in.next(read, step, margin, scale)) return read;
    t.step = step;
    t.margin = margin;
    t.scale = scale;
    while (static_cast<int>(t.classes.size()) < cfgshow_max_classes) {
        atom_class c;
        if (!in.next(read, c.symbol, c.ipt, c.radius, c.ilt, c.icolor, c.red, c.green, c.blue)) return read;
        c.symbol = pad(c.symbol, 3);
        t.classes.push_back(c);
    }
    in.check_rest(read, "is past the 120 classes the table holds");
    return read;
}

bool gnuatomswrite(const atom_class_table& t, const std::string& path, std::string* why) {
    static const record_layout line{"(1x,a3,1x,i5,1x,f10.5,2(1x,i5),3(1x,f6.3))"};
    std::string text = free_line(t.step, t.margin, t.scale) + "\n";
    for (const atom_class& c : t.classes)
        text += line(pad(c.symbol, 3), c.ipt, c.radius, c.ilt, c.icolor, c.red, c.green, c.blue);
    return write_whole_file(path, text, why);
}

style_file_read gnubondsread(bond_type_table& t, const std::string& path) {
    t = bond_type_table{};
    style_file_read read;
    style_records in;
    rgb3 b = t.bond_rgb, x = t.box_rgb;
    float r3 = t.edge_radius;
    if (!in.open(path) || !in.next(read, b[0], b[1], b[2], x[0], x[1], x[2], r3)) return read;
    t.bond_rgb = b;
    t.box_rgb = x;
    t.edge_radius = r3;
    while (static_cast<int>(t.types.size()) < cfgshow_max_bondtypes) {
        bond_type e;
        if (!in.next(read, e.symbol1, e.symbol2, e.rmin, e.rmax, e.radius)) return read;
        e.symbol1 = pad(e.symbol1, 3);
        e.symbol2 = pad(e.symbol2, 3);
        t.types.push_back(e);
    }
    in.check_rest(read, "is past the 820 bond types the table holds");
    return read;
}

bool gnubondswrite(const bond_type_table& t, const std::string& path, std::string* why) {
    static const record_layout header{"(7(1x,f10.5))"};
    static const record_layout line{"(1x,a3,1x,a3,3(1x,f10.5))"};
    std::string text = header(t.bond_rgb[0], t.bond_rgb[1], t.bond_rgb[2], t.box_rgb[0], t.box_rgb[1],
                              t.box_rgb[2], t.edge_radius);
    for (const bond_type& e : t.types) text += line(pad(e.symbol1, 3), pad(e.symbol2, 3), e.rmin, e.rmax, e.radius);
    return write_whole_file(path, text, why);
}

}  // namespace suite
