/*
 * Reads a molecule-definition file into a molecule_definition and writes one back as text.
 * read_molecule_definition decides the form from the first line. It then sends each keyword line
 * to read_keyword_line, and every other line of two or more words to a map_reader that makes atoms
 * and bonds from drawing rows. check_atom_numbers runs only after the last line, since a partner,
 * extra, rot or dihedral line may name an atom defined further down. molecule_definition_text
 * rebuilds the head and every table, taking the offset off atom numbers and widening any field
 * that a value would overflow.
 */
#include "config/moldef.h"

#include <algorithm>
#include <ostream>

#include "config/molmap.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

// Blank-run limit passed to parse for every line; take also uses it to decide whether text past a
// full word table is one more word.
constexpr int moldef_maxblank = 200;

// An atom number of the file: the offset is added.
int atom_word(const numbered_line& l, int k, int offset) {
    // Summed in 64 bits so that no offset can overflow it; a sum outside ±2147483647 is reported
    // as a read error of word k. Example: word 12 with offset 100 gives atom 112.
    const long long v = static_cast<long long>(l.integer(k)) + offset;
    if (v < -2147483647LL || v > 2147483647LL) l.read_error(k);
    return static_cast<int>(v);
}

std::string label_word(const numbered_line& l, int k) { return moldef_label(l.word(k)); }

template <class T>
bool room(const std::vector<T>& table, int capacity) {
    // read_keyword_line drops a line without a message once its table is full, so a 2001st bond
    // line is lost.
    return static_cast<int>(table.size()) < capacity;
}

// The keyword lines, with the words each needs.
enum class keyword { none, atom, bond, angle, extra, rot, dihedral, changelabel, potential,
                     qradius, temperature, vibtemp, density, ecoredcore };

// Gives the keyword and the least word count its line needs, keyword included: a bond line needs
// 4, which are the keyword, two labels and a length. Any other word gives none with needed 0.
keyword keyword_of(std::string_view w, int& needed) {
    struct entry { const char* name; keyword k; int needed; };
    static const entry table[] = {
        {"atom", keyword::atom, 7},           {"bond", keyword::bond, 4},
        {"angle", keyword::angle, 5},         {"extra", keyword::extra, 4},
        {"rot", keyword::rot, 3},             {"dihedral", keyword::dihedral, 6},
        {"changelabel", keyword::changelabel, 3}, {"potential", keyword::potential, 7},
        {"qradius", keyword::qradius, 3},     {"temperature", keyword::temperature, 2},
        {"vibtemp", keyword::vibtemp, 2},     {"density", keyword::density, 2},
        {"ecoredcore", keyword::ecoredcore, 2},
    };
    for (const entry& e : table) {
        if (w == e.name) {
            needed = e.needed;
            return e.k;
        }
    }
    needed = 0;
    return keyword::none;
}

// Word 2, the atom's own number, is never read: atoms are numbered by the order of their lines, so
// the third atom line is atom 3 whatever it says.
void read_atom_line(molecule_definition& d, const numbered_line& l) {
    if (d.map_form()) {
        static const record_layout L{
            "(/'molbuild> atom lines belong in a .gmol file, not in a map drawing: line ',i5//"
            "' - check the .mol file')"};
        throw molbuild_failure(L(l.lineno));
    }
    const float x = l.real(4), y = l.real(5), z = l.real(6);
    const int n = l.integer(7);
    // A line cut at what a line holds loses the partners past the cut.
    if (l.cut && n > l.w.nwords - 7) {
        // Checked before the count test, so a line that lost partners to the cut gets the capacity
        // message rather than a plain mismatch.
        static const record_layout L{
            "(/'molbuild> Atom line ',i0,' is longer than a line can hold (',i0,' characters, ',i0,"
            "' words): at most ',i0,' partners fit an atom line'//' - check the .mol file')"};
        throw molbuild_failure(L(l.lineno, line_capacity, word_table::capacity, moldef_line_partner_capacity));
    }
    // A count that its line does not carry would leave partners undefined.
    if (n < 0 || n > moldef_partner_capacity || n > l.w.nwords - 7) {
        static const record_layout L{
            "(/'molbuild> Partner count ',i5,' does not match the atom line ',i5//"
            "' - check the .mol file')"};
        throw molbuild_failure(L(n, l.lineno));
    }
    std::vector<int> partners;
    partners.reserve(static_cast<std::size_t>(n));
    // Partners may name atoms whose lines come later; they are tested against the atom count only
    // after the whole file is read.
    for (int k = 8; k < 8 + n; ++k) partners.push_back(atom_word(l, k, d.offset));
    const int a = add_atom(d, label_word(l, 3), x, y, z);
    d.atoms[static_cast<std::size_t>(a - 1)].partners = std::move(partners);
}

// Extra, rot and dihedral atom numbers get the offset added as they are read; labels are cut to
// three characters.
void read_keyword_line(molecule_definition& d, keyword k, const numbered_line& l) {
    const int off = d.offset;
    switch (k) {
        case keyword::atom:
            read_atom_line(d, l);
            break;
        case keyword::bond:
            if (room(d.bonds, moldef_table_capacity))
                d.bonds.push_back({label_word(l, 2), label_word(l, 3), l.real(4)});
            break;
        case keyword::angle:
            if (room(d.angles, moldef_table_capacity))
                d.angles.push_back({label_word(l, 2), label_word(l, 3), label_word(l, 4), l.real(5)});
            break;
        case keyword::extra:
            if (room(d.extras, moldef_table_capacity))
                d.extras.push_back({atom_word(l, 2, off), atom_word(l, 3, off), l.real(4)});
            break;
        case keyword::rot:
            if (room(d.rots, moldef_table_capacity)) d.rots.push_back({atom_word(l, 2, off), atom_word(l, 3, off)});
            break;
        case keyword::dihedral:
            if (room(d.dihedrals, moldef_table_capacity)) {
                mol_dihedral e;
                for (int j = 0; j < 4; ++j) e.atoms[j] = atom_word(l, j + 2, off);
                e.angle = l.real(6);
                d.dihedrals.push_back(e);
            }
            break;
        case keyword::changelabel:
            if (room(d.changelabels, moldef_table_capacity))
                d.changelabels.push_back({label_word(l, 2), label_word(l, 3)});
            break;
        case keyword::potential:
            if (room(d.potentials, moldef_type_capacity))
                d.potentials.push_back({label_word(l, 2), l.real(3), l.real(4), l.real(5),
                                        l.real(6), label_word(l, 7)});
            break;
        case keyword::qradius:
            if (room(d.qradii, moldef_type_capacity)) d.qradii.push_back({label_word(l, 2), l.real(3)});
            break;
        case keyword::temperature:
            d.temperature = l.real(2);
            break;
        case keyword::vibtemp:
            d.vibtemp = l.real(2);
            break;
        case keyword::density:
            d.density = l.real(2);
            break;
        case keyword::ecoredcore:
            d.ecore = l.real(2);
            // A two-word ecoredcore line sets only ecore and leaves dcore as it was, 3.0 unless
            // set earlier.
            if (l.w.nwords >= 3) d.dcore = l.real(3);
            break;
        case keyword::none:
            break;
    }
}

// Every atom number the file gives must name an atom of the molecule.
void check_atom_numbers(const molecule_definition& d) {
    const int n = static_cast<int>(d.atoms.size());
    auto check = [&](int a, const char* what) {
        if (a >= 1 && a <= n) return;
        static const record_layout L{
            "(/'molbuild> ',a,' line names atom ',i5,', which the molecule does not have'//"
            "' - check the .mol file')"};
        // The number is shown as the file wrote it: with offset 10, a file's 5 is held as 15 and
        // reported as 5, the subtraction done in 64 bits.
        throw molbuild_failure(L(what, static_cast<long long>(a) - d.offset));
    };
    for (const mol_atom& a : d.atoms) {
        for (int p : a.partners) check(p, "atom");
    }
    for (const mol_extra& e : d.extras) {
        check(e.i, "extra");
        check(e.k, "extra");
    }
    for (const mol_rot& r : d.rots) {
        check(r.a, "rot");
        check(r.b, "rot");
    }
    for (const mol_dihedral& e : d.dihedrals) {
        for (int a : e.atoms) check(a, "dihedral");
    }
}

}  // namespace

// A line longer than line_capacity is truncated and marked cut. A line that fills the word table
// is marked cut only when a further word follows the last kept one within the blank-run limit, so
// a line of exactly capacity words is not.
bool numbered_line::take(const line_supplier& next) {
    auto line = next();
    if (!line) return false;
    ++lineno;
    text = std::move(*line);
    cut = text.size() > static_cast<std::size_t>(line_capacity);
    if (cut) text.resize(line_capacity);
    parse(text, w, moldef_maxblank, line_capacity);
    // Words past the last the table holds (within the blank-run limit) are lost.
    if (!cut && w.nwords == word_table::capacity) {
        // w.end marks where the last kept word ends; the next non-blank after it is a further
        // word.
        const auto end = static_cast<std::size_t>(w.end[word_table::capacity - 1]);
        const auto more = text.find_first_not_of(' ', end);
        cut = more != std::string::npos && more - end <= static_cast<std::size_t>(moldef_maxblank);
    }
    return true;
}

void numbered_line::read_error(int k) const {
    stop_program(std::string(reader) + "> Read error: word " + std::to_string(k) + " of line " +
                 std::to_string(lineno) + " is not a number: " + std::string(trim_right(text)));
}

// read_error never returns, so the 0 is never handed back for a word that is no number.
int numbered_line::integer(int k) const {
    int v = 0;
    if (!free_detail::parse_integer(word(k), v)) read_error(k);
    return v;
}

float numbered_line::real(int k) const {
    float v = 0;
    if (!free_detail::parse_real(word(k), v)) read_error(k);
    return v;
}

// Atoms of atom lines and of the map drawing share this capacity and one numbering; the number
// returned is the new list length, so the atom sits at index a - 1.
int add_atom(molecule_definition& d, std::string label, float x, float y, float z) {
    if (static_cast<int>(d.atoms.size()) >= moldef_atom_capacity) {
        static const record_layout L{"(/'molbuild> Attempted to create more than ',i5,' atoms')"};
        throw molbuild_failure(L(moldef_atom_capacity));
    }
    mol_atom a;
    a.label = std::move(label);
    a.x = x;
    a.y = y;
    a.z = z;
    d.atoms.push_back(std::move(a));
    return static_cast<int>(d.atoms.size());
}

molecule_definition read_molecule_definition(const line_supplier& next, std::ostream& out) {
    molecule_definition d;
    numbered_line l("molbuild");
    // An empty file or a blank first line stops the program, because the first word decides the
    // form.
    if (!l.take(next) || l.w.nwords == 0) {
        stop_program("molbuild> Read error: the first line of the file holds no column width or file type");
    }
    const std::string_view first = l.word(1);
    // A first word beginning with a dot is a form word with the offset as word 2; any other first
    // word is the drawing's column width, and the offset stays 0.
    if (first[0] == '.') {
        d.form = std::string(first);
        if (l.w.nwords < 2) {
            static const record_layout L{"(/'molbuild> First line must have two numbers ','for file type: ',a)"};
            throw molbuild_failure(L(d.form));
        }
        d.offset = l.integer(2);
    } else {
        d.form = ".mol";
        d.map.width = l.integer(1);
    }
    static const record_layout file_type{"(/'molbuild> File type: ',a,' Atom label add: ',i2)"};
    out << file_type(d.form, d.offset);
    if (first[0] == '.' && d.form != ".gmol") {
        // A map drawing gives its column width, not a form word; any other
        // form word names no form this builder knows.
        static const record_layout L{"(/'molbuild> Unable to read files of type: ',a)"};
        throw molbuild_failure(L(d.form));
    }
    // A column wider than a line could hold no second column.
    if (d.map_form() && (d.map.width < 1 || d.map.width > line_capacity)) {
        static const record_layout L{"(/'molbuild> Column width ',i0,' of the map drawing must be 1 to ',i0)"};
        throw molbuild_failure(L(d.map.width, line_capacity));
    }
    if (d.map_form()) {
        // The title line is taken whole, never split into words, and counted so that later line
        // numbers stay right.
        if (auto title = next()) {
            ++l.lineno;
            d.title = fit(*title, moldef_title_width);
        }
    }
    // The reader keeps its place indexes across rows, so one instance serves the whole loop.
    map_reader map(d);
    while (l.take(next)) {
        if (l.w.nwords == 0) continue;
        int needed = 0;
        const keyword k = keyword_of(l.word(1), needed);
        if (k != keyword::none) {
            // A keyword line with fewer words than keyword_of requires is passed over without a
            // message.
            if (l.w.nwords >= needed) read_keyword_line(d, k, l);
        } else if (l.w.nwords >= 2) {
            if (!d.map_form()) {
                static const record_layout L{
                    "(/'molbuild> Line ',i5,' is no keyword line, and a .gmol file has no map drawing'//"
                    "' - check the .mol file')"};
                throw molbuild_failure(L(l.lineno));
            }
            map.read_row(l.text, l.w);
        }
    }
    check_atom_numbers(d);
    return d;
}

// Example: width 6 with columns up to 20 gives (20 + 1) × 6 = 126; a narrow drawing still gets 80.
int title_width(const molecule_definition& d) {
    return std::max(80, (d.map.maxcol + 1) * d.map.width);
}

namespace {

// Each copy is replaced and the search resumes after the inserted text, so that text is not
// matched again.
void widen(std::string& layout, const std::string& field, const std::string& to) {
    for (std::size_t p = layout.find(field); p != std::string::npos; p = layout.find(field, p + to.size()))
        layout.replace(p, field.size(), to);
}

// The layout of one table's lines with its fixed fields widened, table-wide,
// where a value would not fit: i3 for atom numbers (a molecule of 1000 atoms
// or more) and f10.5 for lengths and angles, so that the rewritten file
// always reads back instead of holding asterisks.
record_layout table_layout(std::string layout, const std::vector<long long>& ints, const std::vector<float>& reals) {
    // Example: atom number 1234 takes 4 characters and turns every i3 into i4; a length 123456.5
    // formats as 123456.50000, 12 characters, giving f12.5.
    std::size_t wi = 3, wf = 10;
    for (long long v : ints) wi = std::max(wi, format_integer(v, 0).size());
    for (float v : reals) wf = std::max(wf, format_fixed(v, 0, 5).size());
    if (wi > 3) widen(layout, "i3", std::string(1, 'i').append(std::to_string(wi)));
    if (wf > 10) widen(layout, "f10.5", std::string(1, 'f').append(std::to_string(wf)).append(".5"));
    return record_layout(layout);
}

}  // namespace

// The atom list writes each atom's number as its position plus one less the offset, matching
// read_atom_line's numbering by order, with partners shifted back the same way.
std::string molecule_definition_text(const molecule_definition& d) {
    std::string out;
    // In 64 bits: the numbers of the file are the model's less the offset,
    // and an offset may be any integer.
    const long long off = d.offset;
    if (d.map_form()) {
        out += free_line(d.map.width) + "\n";
        const auto tw = static_cast<std::size_t>(title_width(d));
        out += (d.title.size() > tw ? d.title : pad(d.title, tw)) + "\n";
        for (const std::string& row : regenerated_map_rows(d)) out += row + "\n";
    } else {
        out += free_line(d.form, off) + "\n";
        for (std::size_t i = 0; i < d.atoms.size(); ++i) {
            const mol_atom& a = d.atoms[i];
            free_record r;
            r << "atom" << static_cast<long long>(i + 1) - off << a.label << a.x << a.y << a.z
              << static_cast<int>(a.partners.size());
            for (int p : a.partners) r << p - off;
            out += r.str() + "\n";
        }
    }

    // ints and reals gather one table's values before its layout is chosen. Bond and angle lines
    // hold no atom numbers, so ints stays empty for them, and each vector is cleared before a
    // later table fills it.
    std::vector<long long> ints;
    std::vector<float> reals;
    for (const auto& e : d.bonds) reals.push_back(e.length);
    const record_layout bond = table_layout("(a,2(1x,a3),1x,f10.5)", ints, reals);
    for (const auto& e : d.bonds) out += bond("bond", pad(e.a, 3), pad(e.b, 3), e.length);
    reals.clear();
    for (const auto& e : d.angles) reals.push_back(e.angle);
    const record_layout angle = table_layout("(a,3(1x,a3),1x,f10.5)", ints, reals);
    for (const auto& e : d.angles) out += angle("angle", pad(e.a, 3), pad(e.centre, 3), pad(e.b, 3), e.angle);
    reals.clear();
    for (const auto& e : d.dihedrals) {
        for (int a : e.atoms) ints.push_back(a - off);
        reals.push_back(e.angle);
    }
    const record_layout dihedral = table_layout("(a,4(1x,i3),1x,f10.5)", ints, reals);
    for (const auto& e : d.dihedrals)
        out += dihedral("dihedral", e.atoms[0] - off, e.atoms[1] - off, e.atoms[2] - off, e.atoms[3] - off, e.angle);
    ints.clear();
    reals.clear();
    for (const auto& e : d.rots) ints.insert(ints.end(), {e.a - off, e.b - off});
    const record_layout rot = table_layout("(a,2(1x,i3))", ints, reals);
    for (const auto& e : d.rots) out += rot("rot", e.a - off, e.b - off);
    ints.clear();
    for (const auto& e : d.extras) {
        ints.insert(ints.end(), {e.i - off, e.k - off});
        reals.push_back(e.distance);
    }
    const record_layout extra = table_layout("(a,2(1x,i3),1x,f10.5)", ints, reals);
    for (const auto& e : d.extras) out += extra("extra", e.i - off, e.k - off, e.distance);

    static const record_layout changelabel{"(a,2(1x,a3))"};
    for (const auto& e : d.changelabels) out += changelabel("changelabel", pad(e.from, 3), pad(e.to, 3));
    static const record_layout potential{"(a,1x,a3,4(1x,e12.5),1x,a3)"};
    for (const auto& e : d.potentials)
        out += potential("potential", pad(e.label, 3), e.epsilon, e.sigma, e.mass, e.charge, pad(e.symbol, 3));
    for (const auto& e : d.qradii) out += potential("qradius", pad(e.label, 3), e.radius);
    // The run settings are written every time, defaults included.
    static const record_layout setting{"(a,1x,e13.6)"};
    out += setting("temperature", d.temperature);
    out += setting("vibtemp", d.vibtemp);
    out += setting("density", d.density);
    // Its layout is widened like a table's, by its two values alone.
    const record_layout core = table_layout("(a,1x,f10.5,1x,f10.5)", {}, {d.ecore, d.dcore});
    out += core("ecoredcore", d.ecore, d.dcore);
    return out;
}

}  // namespace suite
