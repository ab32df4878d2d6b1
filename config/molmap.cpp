/*
 * Turns map-drawing rows into atoms and true bonds, and redraws them for the rewritten file and
 * the numbered drawing. read_row places each word of a row in a column. It makes a bond mark of
 * "*", a reference of a word beginning "map" that shares an earlier cell's atoms, or else a cell
 * of new atoms; add_cell then bonds the new cell through nearby marks to cells already read. Cell
 * and mark lists and the place indexes are only appended to, so references and bonds reach only
 * earlier entries. regenerated_map_rows rebuilds the rows, check_map_redraw confirms they read
 * back the same, and numbered_drawing_text writes atom numbers over them.
 */
#include "config/molmap.h"

#include <algorithm>

#include "framework/free_format.h"
#include "framework/layout.h"

namespace suite {

namespace {

constexpr std::size_t reference_width = 20;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void unrecognised(std::string_view text, int row, int col) {
    static const record_layout L{
        "(/'molbuild> Unrecognised format for mapped atom ',a,' at row ',i3,' and column ',i3//"
        "' - check the .mol file')"};
    throw molbuild_failure(L(text, row, col));
}

// A reference names its target either absolutely, map(row,col), or relative
// to its own place, map-1+0 (row offset, then column offset, each signed).
// The place is worked out in 64 bits: an offset may be any integer.
bool read_reference(std::string_view ref, int row, int col, long long& trow, long long& tcol) {
    auto where = [&](char ch) {
        const auto p = ref.find(ch);
        return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
    };
    const int open = where('('), comma = where(','), close = where(')');
    // The absolute form is chosen when the 1-based places of '(', ',' and ')' sum past 8, as any
    // (r,c) does (at least 1 + 3 + 5). The three must then stand in that order, and both numbers
    // must be at least 1.
    if (open + comma + close > 8) {
        if (!(open > 0 && comma > open && close > comma)) return false;
        const auto r = ref.substr(static_cast<std::size_t>(open), static_cast<std::size_t>(comma - open - 1));
        const auto c = ref.substr(static_cast<std::size_t>(comma), static_cast<std::size_t>(close - comma - 1));
        if (!free_detail::parse_integer(r, trow) || !free_detail::parse_integer(c, tcol)) return false;
        return trow >= 1 && tcol >= 1;
    }
    // Relative form: the column offset starts at the first sign after the first character, so -1+0
    // gives row offset -1 and column offset +0, which is one row up in the same column.
    const auto sign = ref.find_first_of("+-", 1);
    if (sign == std::string_view::npos || sign == 1) return false;
    int dr = 0, dc = 0;
    if (!free_detail::parse_integer(ref.substr(0, sign), dr) ||
        !free_detail::parse_integer(ref.substr(sign), dc))
        return false;
    trow = static_cast<long long>(row) + dr;
    tcol = static_cast<long long>(col) + dc;
    return true;
}

// A count digit is written when the count is not 1, and also before a label
// that itself begins with a digit, so that the redrawn entry reads back the
// same.
bool needs_count_digit(const map_cell& cell) {
    return cell.count != 1 || (!cell.label.empty() && is_digit(cell.label[0]));
}

// Writes `text` into `line` from 1-based position `pos`, widening it with
// blanks as needed.
void put(std::string& line, int pos, std::string_view text) {
    const auto at = static_cast<std::size_t>(pos - 1);
    // Text already there is overwritten, so where entries overlap the later put wins.
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
}

// Column of a word beginning at position s for column width n.
int column_of(int s, int n) { return static_cast<int>((static_cast<long long>(s) + n - 5) / n); }

}  // namespace

int map_reader::find_cell(int row, int col) const {
    const auto it = cells_at_.find({row, col});
    return it == cells_at_.end() ? -1 : it->second.front();
}

// Partner lists are kept symmetric, so finding b among a's partners is enough to skip a repeat;
// both lists are checked against the capacity before either changes.
void map_reader::bond(int a, int b) {
    if (a == b) return;  // a reference next to its own cell names the same atoms
    auto& pa = d_.atoms[static_cast<std::size_t>(a - 1)].partners;
    if (std::find(pa.begin(), pa.end(), b) != pa.end()) return;
    auto& pb = d_.atoms[static_cast<std::size_t>(b - 1)].partners;
    for (int k : {a, b}) {
        const auto& p = k == a ? pa : pb;
        if (static_cast<int>(p.size()) >= moldef_partner_capacity) {
            static const record_layout L{
                "(/'molbuild> Atom ',i5,' would get more than ',i3,' bonded partners'//"
                "' - check the .mol file')"};
            throw molbuild_failure(L(k, moldef_partner_capacity));
        }
    }
    pa.push_back(b);
    pb.push_back(a);
}

// The new cell is indexed only at the end, so the searches below find cells read before it and
// never the cell itself.
void map_reader::add_cell(map_cell cell) {
    if (static_cast<int>(d_.map.cells.size()) >= map_cell_capacity) {
        static const record_layout L{
            "(/'molbuild> Map drawing has more than ',i5,' cells at row ',i3//"
            "' - check the .mol file')"};
        throw molbuild_failure(L(map_cell_capacity, cell.row));
    }
    const int R = cell.row, C = cell.col;
    if (!d_.map.cells.empty()) {
        // Marks in the row above within one column, or directly to the left.
        std::vector<int> marks;
        for (const position& p : {position{R - 1, C - 1}, position{R - 1, C}, position{R - 1, C + 1},
                                 position{R, C - 1}}) {
            const auto it = marks_at_.find(p);
            if (it != marks_at_.end()) marks.insert(marks.end(), it->second.begin(), it->second.end());
        }
        // Sorting the indices here and below makes bonds get added in reading order, which sets
        // the order of each atom's partner list.
        std::sort(marks.begin(), marks.end());
        std::vector<int> around;
        for (int mk : marks) {
            const auto& b = d_.map.marks[static_cast<std::size_t>(mk)];
            around.clear();
            // Every earlier cell in the 3×3 block around each mark is bonded to. Example: 2C at
            // row 3, column 4 under a mark at row 2, column 4, below O at row 1, column 4, bonds
            // both C atoms to O; reaching O again through a second mark adds nothing.
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const auto it = cells_at_.find({b.row + dr, b.col + dc});
                    if (it != cells_at_.end()) around.insert(around.end(), it->second.begin(), it->second.end());
                }
            }
            std::sort(around.begin(), around.end());
            for (int pc : around) {
                const auto& p = d_.map.cells[static_cast<std::size_t>(pc)];
                for (int a : cell.atoms) {
                    for (int b2 : p.atoms) bond(a, b2);
                }
            }
        }
    }
    cells_at_[{R, C}].push_back(static_cast<int>(d_.map.cells.size()));
    d_.map.cells.push_back(std::move(cell));
}

// Word 1 is passed over: the row takes the next row number, so rows are numbered by their order
// among map lines.
void map_reader::read_row(std::string_view line, const word_table& w) {
    molecule_map& m = d_.map;
    const int n = m.width;
    const int row = ++m.nrows;
    for (int k = 2; k <= w.nwords; ++k) {
        const std::string_view word = w.word(line, k);
        const int col = column_of(w.start[static_cast<std::size_t>(k - 1)], n);
        int count = 1;
        std::string_view text = word;
        // A leading digit is the atom count, 0 to 9; a count of 0 makes a cell with no atoms.
        if (is_digit(word[0])) {
            count = word[0] - '0';
            text = word.substr(1);
        }
        if (col < 1) {
            static const record_layout L{
                "(/'molbuild> Mapped atom ',a,' at row ',i3,' stands left of column 1'//"
                "' - check the .mol file')"};
            throw molbuild_failure(L(word, row));
        }
        // maxcol grows before any reference in this word is checked, so a reference may name up to
        // the rightmost column reached so far.
        m.maxcol = std::max(m.maxcol, col);
        if (text == "*") {
            if (static_cast<int>(m.marks.size()) >= map_mark_capacity) {
                static const record_layout L{
                    "(/'molbuild> Map drawing has more than ',i5,' bond marks at row ',i3//"
                    "' - check the .mol file')"};
                throw molbuild_failure(L(map_mark_capacity, row));
            }
            marks_at_[{row, col}].push_back(static_cast<int>(m.marks.size()));
            m.marks.push_back({row, col});
            continue;
        }
        map_cell cell;
        cell.row = row;
        cell.col = col;
        cell.count = count;
        // A reference adds no atoms: it takes its target's count and atoms, and a count digit
        // written before map is discarded.
        if (text.substr(0, 3) == "map") {
            cell.label = "map";
            cell.ref = std::string(text.substr(3, reference_width));
            long long trow = 0, tcol = 0;
            if (!read_reference(cell.ref, row, col, trow, tcol)) unrecognised(text, row, col);
            // A place outside the rows and columns numbers can name holds no cell.
            const bool named = trow >= 1 && trow <= row && tcol >= 1 && tcol <= m.maxcol;
            // The bounds keep the 64-bit place within int before it is narrowed; a target earlier
            // in the same row is allowed.
            const int target = named ? find_cell(static_cast<int>(trow), static_cast<int>(tcol)) : -1;
            if (target < 0) {
                static const record_layout L{
                    "(/'molbuild> Label referred to by mapped atom',a,' not found at row ',i3,"
                    "' and column ',i3//' - check the .mol file')"};
                throw molbuild_failure(L(text, trow, tcol));
            }
            const map_cell& t = m.cells[static_cast<std::size_t>(target)];
            cell.count = t.count;
            cell.atoms = t.atoms;
        } else {
            // A bare count digit names no atom label.
            if (text.empty()) unrecognised(word, row, col);
            cell.label = moldef_label(text);
            // Atoms are appended one by one, so their numbers follow the drawing left to right and
            // row by row.
            for (int j = 0; j < count; ++j) cell.atoms.push_back(add_atom(d_, cell.label));
        }
        add_cell(std::move(cell));
    }
}

// Each row gets its number in positions 1 to 3 and a blank, and each mark goes at base + 6. Each
// cell gets its count digit at base + 5, its label padded to three at base + 6 and any reference
// text from base + 9, base being (col - 1) × width. Example: width 6, 2C in column 2 puts 2 at 11
// and C at 12.
std::vector<std::string> regenerated_map_rows(const molecule_definition& d) {
    const molecule_map& m = d.map;
    const int n = m.width;
    std::vector<std::string> rows(static_cast<std::size_t>(m.nrows));
    std::vector<int> end(rows.size(), 4);
    for (std::size_t h = 0; h < rows.size(); ++h) {
        rows[h] = format_integer(static_cast<long long>(h + 1), 3) + " ";
    }
    for (const map_mark& b : m.marks) {
        const auto h = static_cast<std::size_t>(b.row - 1);
        const int p = (b.col - 1) * n + 6;
        put(rows[h], p, "*");
        end[h] = std::max(end[h], p);
    }
    for (const map_cell& c : m.cells) {
        const auto h = static_cast<std::size_t>(c.row - 1);
        const int base = (c.col - 1) * n;
        if (needs_count_digit(c)) put(rows[h], base + 5, std::string(1, static_cast<char>('0' + c.count)));
        put(rows[h], base + 6, pad(c.label, 3));
        end[h] = std::max(end[h], base + 8);
        if (c.label == "map") {
            put(rows[h], base + 9, c.ref);
            end[h] = std::max(end[h], base + 8 + static_cast<int>(c.ref.size()));
        }
    }
    for (std::size_t h = 0; h < rows.size(); ++h) rows[h].resize(static_cast<std::size_t>(end[h]), ' ');
    return rows;
}

// Parses each redrawn row as read_row would and stops the run unless every word is the expected
// entry in the expected column; label cells also compare their count. Example: at width 2, CA in
// column 1 fills 6 and 7 and O in column 2 lands at 8, making one word CAO and failing the row.
void check_map_redraw(const molecule_definition& d, const std::vector<std::string>& rows) {
    const molecule_map& m = d.map;
    // Expected entries per row, in column order: (column, text, count or -1).
    struct entry {
        int col;
        std::string text;
        int count;  // -1: not compared (marks, references)
    };
    std::vector<std::vector<entry>> expected(rows.size());
    for (const map_mark& b : m.marks) expected[static_cast<std::size_t>(b.row - 1)].push_back({b.col, "*", -1});
    for (const map_cell& c : m.cells) {
        auto& e = expected[static_cast<std::size_t>(c.row - 1)];
        if (c.label == "map") {
            e.push_back({c.col, "map" + c.ref, -1});
        } else {
            e.push_back({c.col, c.label, c.count});
        }
    }
    for (std::size_t h = 0; h < rows.size(); ++h) {
        auto& e = expected[h];
        std::stable_sort(e.begin(), e.end(), [](const entry& a, const entry& b) { return a.col < b.col; });
        word_table w;
        parse(rows[h], w, 200, line_capacity);
        bool same = w.nwords - 1 == static_cast<int>(e.size());
        for (int k = 2; same && k <= w.nwords; ++k) {
            const std::string_view word = w.word(rows[h], k);
            std::string_view text = word;
            int count = 1;
            if (is_digit(word[0])) {
                count = word[0] - '0';
                text = word.substr(1);
            }
            const entry& x = e[static_cast<std::size_t>(k - 2)];
            same = column_of(w.start[static_cast<std::size_t>(k - 1)], m.width) == x.col &&
                   text == x.text && (x.count < 0 || count == x.count);
        }
        if (!same) {
            static const record_layout L{
                "(/'molbuild> Map row ',i3,' cannot be redrawn at column width ',i3//"
                "' - check the .mol file')"};
            throw molbuild_failure(L(static_cast<int>(h + 1), m.width));
        }
    }
}

// Writes the first atom number of each cell over its label: one or two digits go at base + 6, with
// blanks clearing the rest of the label, and three or more start at base + 5, over the count
// digit. A reference shows its target's first atom; a cell with no atoms keeps its label.
std::string numbered_drawing_text(const molecule_definition& d, const std::vector<std::string>& rows) {
    const molecule_map& m = d.map;
    const int n = m.width;
    std::string out = free_line(n) + "\n";
    const auto tw = static_cast<std::size_t>(title_width(d));
    out += (d.title.size() > tw ? d.title : pad(d.title, tw)) + "\n";
    std::vector<std::string> lines = rows;
    std::vector<std::size_t> end(lines.size());
    for (std::size_t h = 0; h < lines.size(); ++h) end[h] = lines[h].size();
    for (const map_cell& c : m.cells) {
        if (c.atoms.empty()) continue;
        const auto h = static_cast<std::size_t>(c.row - 1);
        const int base = (c.col - 1) * n;
        const int a = c.atoms.front();
        const std::string num = std::to_string(a);
        if (a < 10) {
            put(lines[h], base + 6, num + "  ");
        } else if (a < 100) {
            put(lines[h], base + 6, num + " ");
        } else {
            put(lines[h], base + 5, num);
        }
        end[h] = std::max(end[h], static_cast<std::size_t>(base + 8));
    }
    for (std::size_t h = 0; h < lines.size(); ++h) {
        lines[h].resize(end[h], ' ');
        out += lines[h] + "\n";
    }
    return out;
}

}  // namespace suite
