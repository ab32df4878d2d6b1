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

// Reads the first record of a style file; false (and nothing read) when the
// file is missing or its first record does not read.
template <class... T>
bool read_header(text_file_reader& in, const std::string& path, T&... targets) {
    return in.open(path) && read_free_record(in, targets...);
}

}  // namespace

void gnuatomsread(atom_class_table& t, const std::string& path) {
    t = atom_class_table{};
    text_file_reader in;
    float step = t.step, margin = t.margin, scale = t.scale;
    if (!read_header(in, path, step, margin, scale)) return;
    t.step = step;
    t.margin = margin;
    t.scale = scale;
    while (static_cast<int>(t.classes.size()) < cfgshow_max_classes) {
        atom_class c;
        if (!read_free_record(in, c.symbol, c.ipt, c.radius, c.ilt, c.icolor, c.red, c.green, c.blue)) break;
        c.symbol = pad(c.symbol, 3);
        t.classes.push_back(c);
    }
}

bool gnuatomswrite(const atom_class_table& t, const std::string& path) {
    static const record_layout line{"(1x,a3,1x,i5,1x,f10.5,2(1x,i5),3(1x,f6.3))"};
    std::string text = free_line(t.step, t.margin, t.scale) + "\n";
    for (const atom_class& c : t.classes)
        text += line(pad(c.symbol, 3), c.ipt, c.radius, c.ilt, c.icolor, c.red, c.green, c.blue);
    return write_whole(path, text);
}

void gnubondsread(bond_type_table& t, const std::string& path) {
    t = bond_type_table{};
    text_file_reader in;
    rgb3 b = t.bond_rgb, x = t.box_rgb;
    float r3 = t.edge_radius;
    if (!read_header(in, path, b[0], b[1], b[2], x[0], x[1], x[2], r3)) return;
    t.bond_rgb = b;
    t.box_rgb = x;
    t.edge_radius = r3;
    while (static_cast<int>(t.types.size()) < cfgshow_max_bondtypes) {
        bond_type e;
        if (!read_free_record(in, e.symbol1, e.symbol2, e.rmin, e.rmax, e.radius)) break;
        e.symbol1 = pad(e.symbol1, 3);
        e.symbol2 = pad(e.symbol2, 3);
        t.types.push_back(e);
    }
}

bool gnubondswrite(const bond_type_table& t, const std::string& path) {
    static const record_layout header{"(7(1x,f10.5))"};
    static const record_layout line{"(1x,a3,1x,a3,3(1x,f10.5))"};
    std::string text = header(t.bond_rgb[0], t.bond_rgb[1], t.bond_rgb[2], t.box_rgb[0], t.box_rgb[1],
                              t.box_rgb[2], t.edge_radius);
    for (const bond_type& e : t.types) text += line(pad(e.symbol1, 3), pad(e.symbol2, 3), e.rmin, e.rmax, e.radius);
    return write_whole(path, text);
}

}  // namespace suite
