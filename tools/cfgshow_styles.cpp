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

// The records of the style files.  A number that does not fit its field is
// written as asterisks, which no reader takes.
const record_layout class_record{"(1x,a3,1x,i5,1x,f10.5,2(1x,i5),3(1x,f6.3))"};
const record_layout bond_header_record{"(7(1x,f10.5))"};
const record_layout bond_record{"(1x,a3,1x,a3,3(1x,f10.5))"};

// The symbols are left blank: only the numbers are checked.
bool no_asterisks(const std::string& record) { return record.find('*') == std::string::npos; }

std::string header_record(const bond_type_table& t) {
    return bond_header_record(t.bond_rgb[0], t.bond_rgb[1], t.bond_rgb[2], t.box_rgb[0], t.box_rgb[1], t.box_rgb[2],
                              t.edge_radius);
}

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
        last_line_ = line_;
        last_text_ = *first;
        free_reader r(free_reader::views, *first, [this] {
            auto l = in_.next_view();
            if (l) ++line_;
            return l;
        });
        if (r(targets...)) return true;
        refuse(read, "does not read");
        return false;
    }

    // Notes in `read` that the record just read is not taken.
    void refuse(style_file_read& read, const char* why) const { read = {false, last_line_, last_text_, why}; }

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
    int last_line_ = 0;      // where the last record began
    std::string last_text_;  // and its first line
};

constexpr const char* too_large = "holds a number too large for its field";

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
        if (!fits_gnuatoms(c)) {
            in.refuse(read, too_large);
            return read;
        }
        c.symbol = pad(c.symbol, 3);
        t.classes.push_back(c);
    }
    in.check_rest(read, "is past the 120 classes the table holds");
    return read;
}

bool fits_gnuatoms(const atom_class& c) {
    return no_asterisks(class_record("", c.ipt, c.radius, c.ilt, c.icolor, c.red, c.green, c.blue));
}

bool fits_gnubonds(const bond_type& b) { return no_asterisks(bond_record("", "", b.rmin, b.rmax, b.radius)); }

bool gnuatomswrite(const atom_class_table& t, const std::string& path, std::string* why) {
    std::string text = free_line(t.step, t.margin, t.scale) + "\n";
    for (const atom_class& c : t.classes)
        text += class_record(pad(c.symbol, 3), c.ipt, c.radius, c.ilt, c.icolor, c.red, c.green, c.blue);
    return write_whole_file(path, text, why);
}

style_file_read gnubondsread(bond_type_table& t, const std::string& path) {
    t = bond_type_table{};
    style_file_read read;
    style_records in;
    // Taken only when the whole first line reads and fits.
    bond_type_table header;
    rgb3 &b = header.bond_rgb, &x = header.box_rgb;
    if (!in.open(path) || !in.next(read, b[0], b[1], b[2], x[0], x[1], x[2], header.edge_radius)) return read;
    if (!no_asterisks(header_record(header))) {
        in.refuse(read, too_large);
        return read;
    }
    t = header;
    while (static_cast<int>(t.types.size()) < cfgshow_max_bondtypes) {
        bond_type e;
        if (!in.next(read, e.symbol1, e.symbol2, e.rmin, e.rmax, e.radius)) return read;
        if (!fits_gnubonds(e)) {
            in.refuse(read, too_large);
            return read;
        }
        e.symbol1 = pad(e.symbol1, 3);
        e.symbol2 = pad(e.symbol2, 3);
        t.types.push_back(e);
    }
    in.check_rest(read, "is past the 820 bond types the table holds");
    return read;
}

bool gnubondswrite(const bond_type_table& t, const std::string& path, std::string* why) {
    std::string text = header_record(t);
    for (const bond_type& e : t.types)
        text += bond_record(pad(e.symbol1, 3), pad(e.symbol2, 3), e.rmin, e.rmax, e.radius);
    return write_whole_file(path, text, why);
}

}  // namespace suite
