/*
 * Turns a .gpr project text into a molecule definition file. read_gpr sorts lines into sections by
 * the word with '!' that opens each, keeps atom, bond, coordinate and charge records, and resolves
 * their indices into a gpr_project only after the last line. gpr_to_gmol groups atoms into
 * labelled components by element and charge, checks the geometry, and writes atom lines, mean bond
 * lengths and angles per label, every dihedral, rotatable bonds, one potential per component and
 * fixed settings. readgpr ties these to the file names; each failure is thrown as
 * gprimport_failure and ends the run with an error status.
 */
#include "tools/gprimport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "config/molbuild.h"
#include "framework/context.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

// 180/π: acos and atan2 give radians, the definition file takes degrees.
constexpr double degrees_per_radian = 57.295776;

// elements[z-1] holds atomic number z.
struct element {
    // Always two characters; a one-letter symbol has a blank second character, which gpr_to_gmol
    // tests when building labels.
    const char* symbol;
    double weight;
};

// Symbols in periodic-table order and standard atomic weights.
constexpr std::array<element, 103> elements{{
    {"H ", 1.00797},   {"He", 4.0026},    {"Li", 6.9409},    {"Be", 9.01218},   {"B ", 10.811},
    {"C ", 12.0111},   {"N ", 14.0067},   {"O ", 15.9994},   {"F ", 18.9984},   {"Ne", 20.179},
    {"Na", 22.98977},  {"Mg", 24.305},    {"Al", 26.98154},  {"Si", 28.0855},   {"P ", 30.97376},
    {"S ", 32.06},     {"Cl", 35.453},    {"Ar", 39.948},    {"K ", 39.0983},   {"Ca", 40.08},
    {"Sc", 44.9559},   {"Ti", 47.90},     {"V ", 50.9415},   {"Cr", 51.996},    {"Mn", 54.9380},
    {"Fe", 55.847},    {"Co", 58.9332},   {"Ni", 58.70},     {"Cu", 63.546},    {"Zn", 65.38},
    {"Ga", 69.72},     {"Ge", 72.59},     {"As", 74.9216},   {"Se", 78.96},     {"Br", 79.904},
    {"Kr", 83.80},     {"Rb", 85.4678},   {"Sr", 87.62},     {"Y ", 88.9059},   {"Zr", 91.22},
    {"Nb", 92.9064},   {"Mo", 95.94},     {"Tc", 98.9062},   {"Ru", 101.07},    {"Rh", 102.9055},
    {"Pd", 106.4},     {"Ag", 107.868},   {"Cd", 112.41},    {"In", 114.82},    {"Sn", 118.69},
    {"Sb", 121.75},    {"Te", 127.60},    {"I ", 126.9045},  {"Xe", 131.30},    {"Cs", 132.9054},
    {"Ba", 137.33},    {"La", 138.9055},  {"Ce", 140.12},    {"Pr", 140.9077},  {"Nd", 144.24},
    {"Pm", 145.0},     {"Sm", 150.4},     {"Eu", 151.96},    {"Gd", 157.25},    {"Tb", 158.9254},
    {"Dy", 162.50},    {"Ho", 164.9304},  {"Er", 167.26},    {"Tm", 168.9342},  {"Yb", 173.04},
    {"Lu", 174.967},   {"Hf", 178.49},    {"Ta", 180.9479},  {"W ", 183.95093}, {"Re", 186.207},
    {"Os", 190.2},     {"Ir", 192.22},    {"Pt", 195.09},    {"Au", 196.9665},  {"Hg", 200.59},
    {"Tl", 204.37},    {"Pb", 207.2},     {"Bi", 208.9804},  {"Po", 209.0},     {"At", 210.0},
    {"Rn", 222.0},     {"Fr", 223.0},     {"Ra", 226.0254},  {"Ac", 227.0},     {"Th", 232.0381},
    {"Pa", 231.0359},  {"U ", 238.029},   {"Np", 237.0482},  {"Pu", 244.0},     {"Am", 243.0},
    {"Cm", 247.0},     {"Bk", 247.0},     {"Cf", 251.0},     {"Es", 252.0},     {"Fm", 257.0},
    {"Md", 258.0},     {"No", 259.0},     {"Lr", 258.0},
}};

// other covers lines before the first marker and sections no branch reads; their lines are
// skipped.
enum class section { other, atoms, bonds, coord, charges };

// name is the first word's text after its '!'.
section section_of(std::string_view name) {
    if (name == "Atoms") return section::atoms;
    if (name == "Bonds") return section::bonds;
    if (name == "Coord") return section::coord;
    if (name == "PartialCharges" || name == "Charges") return section::charges;
    return section::other;
}

using vec3 = std::array<double, 3>;

vec3 position(const gpr_atom& a) { return {a.x, a.y, a.z}; }
vec3 sub(const vec3& a, const vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vec3 cross(const vec3& a, const vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const vec3& a) { return std::sqrt(dot(a, a)); }
// A zero vector is returned as it is instead of being divided by zero: when v lies on the line
// through R and S the cross product is zero, x stays zero, and atan2(0, 0) gives a dihedral of 0.
vec3 unit(const vec3& a) {
    const double n = norm(a);
    return n > 0 ? vec3{a[0] / n, a[1] / n, a[2] / n} : a;
}

// Mean values by key, in order of first appearance.
class keyed_means {
public:
    // The first add of a key gives it the next slot; later adds accumulate there. Adding 1.09 and
    // 1.11 under one key gives a mean of 1.10.
    void add(const std::string& key, double v) {
        auto [it, fresh] = index_.try_emplace(key, keys_.size());
        if (fresh) {
            keys_.push_back(key);
            sums_.push_back(0);
            counts_.push_back(0);
        }
        sums_[it->second] += v;
        counts_[it->second] += 1;
    }
    std::size_t size() const { return keys_.size(); }
    const std::string& key(std::size_t i) const { return keys_[i]; }
    // The double mean is narrowed to float; a value past float's range becomes infinite, which
    // measured then refuses.
    float mean(std::size_t i) const { return static_cast<float>(sums_[i] / counts_[i]); }

private:
    // Key to slot in keys_, sums_ and counts_; keys_ keeps first-appearance order for output, not
    // the map's sorted order.
    std::map<std::string, std::size_t> index_;
    std::vector<std::string> keys_;
    std::vector<double> sums_;
    std::vector<int> counts_;
};

// What the definition file needs of a project's geometry: every atom placed,
// no two bonded atoms at one position (a bond of no length, angles without
// sides), and no atom with more partners than an atom line can name.
void check_geometry(const gpr_project& p) {
    // Atom numbers in the messages count from 0, as in the atom lines of the output.
    for (std::size_t i = 0; i < p.atoms.size(); ++i) {
        const gpr_atom& a = p.atoms[i];
        if (!a.placed) {
            static const record_layout L{"('readgpr> Atom ',i0,' has no coordinates in the Coord section')"};
            throw gprimport_failure(L(static_cast<int>(i)));
        }
        // The output atom line's own limit, checked apart from the gpr_partner_capacity cap
        // read_gpr applies.
        if (static_cast<int>(a.partners.size()) > moldef_line_partner_capacity) {
            static const record_layout L{
                "('readgpr> Atom ',i0,' has more bonded partners than the ',i0,' an atom line of the .mol file can name')"};
            throw gprimport_failure(L(static_cast<int>(i), moldef_line_partner_capacity));
        }
        // partners hold atom numbers counted from 1. Coordinates are compared exactly, so only
        // identical positions are refused.
        for (int j : a.partners) {
            const gpr_atom& b = p.atoms[static_cast<std::size_t>(j - 1)];
            if (a.x == b.x && a.y == b.y && a.z == b.z) {
                static const record_layout L{
                    "('readgpr> Bonded atoms ',i0,' and ',i0,' lie at one position: no bond length can be measured')"};
                throw gprimport_failure(L(static_cast<int>(i), j - 1));
            }
        }
    }
}

// A measured value that goes into the definition file; one that is not a
// finite single-precision number ends the run.
float measured(float v, const char* what, const std::string& key) {
    // NaN or infinity ends the run, naming the quantity and its key.
    if (std::isfinite(v)) return v;
    static const record_layout L{"('readgpr> The ',a,' of ',a,' does not fit a single-precision number')"};
    throw gprimport_failure(L(what, key));
}

}  // namespace

// z counts from 1; outside 1..103 at() throws std::out_of_range, so read_gpr checks atomic numbers
// first.
const char* element_symbol(int z) { return elements.at(static_cast<std::size_t>(z - 1)).symbol; }
double element_weight(int z) { return elements.at(static_cast<std::size_t>(z - 1)).weight; }

// Bonds, coordinates and charges are held as pending records and applied after the last line, so a
// section may come before the atoms it names. File indices count from 0; atoms take their index
// from their order in Atoms and the index word's value is not kept.
gpr_project read_gpr(const line_supplier& next) {
    gpr_project p;
    struct pending_bond { int a, b; };
    std::vector<pending_bond> bonds;
    struct pending_coord { int index; float x, y, z; };
    std::vector<pending_coord> coords;
    struct pending_charge { int index; float q; };
    std::vector<pending_charge> charges;

    numbered_line l("readgpr");
    section s = section::other;
    while (l.take(next)) {
        // Empty lines are skipped in every section.
        if (l.w.nwords == 0) continue;
        const std::string_view first = l.word(1);
        // A first word with '!' anywhere in it switches the section; text before the '!' is
        // ignored.
        if (const auto bang = first.find('!'); bang != std::string_view::npos) {
            s = section_of(first.substr(bang + 1));
            continue;
        }
        const int n = l.w.nwords;
        switch (s) {
            case section::atoms:
                // Ghemical's own files give four words; Open Babel writes the
                // index and the atomic number only.
                if (n == 4 || n == 2) {
                    if (static_cast<int>(p.atoms.size()) >= gpr_atom_capacity) {
                        static const record_layout L{"('readgpr> No of atoms exceeds ',i5,' Program aborted')"};
                        throw gprimport_failure(L(gpr_atom_capacity));
                    }
                    l.integer(1);
                    gpr_atom a;
                    a.element = l.integer(2);
                    p.atoms.push_back(a);
                }
                break;
            case section::bonds:
                // Bond lines have three words: two atom indices and a third the conversion does
                // not keep.
                if (n == 3) {
                    if (static_cast<int>(bonds.size()) >= gpr_bond_capacity) {
                        static const record_layout L{"('readgpr> No of bonds exceeds ',i5,' Program aborted')"};
                        throw gprimport_failure(L(gpr_bond_capacity));
                    }
                    bonds.push_back({l.integer(1), l.integer(2)});
                }
                break;
            case section::coord:
                // Coordinate and charge lines have no count limit, unlike atoms and bonds.
                if (n == 4) coords.push_back({l.integer(1), l.real(2), l.real(3), l.real(4)});
                break;
            case section::charges:
                if (n == 2) charges.push_back({l.integer(1), l.real(2)});
                break;
            case section::other:
                break;
        }
    }

    // Indices (counted from 0) are resolved once every atom is known; one
    // that names no atom would otherwise reach past the atom list.
    const int natoms = static_cast<int>(p.atoms.size());
    // Resolves a 0-based index to its atom, naming the section when it is out of range.
    auto atom = [&](int index, const char* what) -> gpr_atom& {
        if (index < 0 || index >= natoms) {
            static const record_layout L{"('readgpr> Atom index ',i6,' in the ',a,' section names no atom')"};
            throw gprimport_failure(L(index, what));
        }
        return p.atoms[static_cast<std::size_t>(index)];
    };
    // Checked before any conversion, so element_symbol, element_weight and the counter array in
    // gpr_to_gmol are only given numbers 1..103.
    for (std::size_t i = 0; i < p.atoms.size(); ++i) {
        const int z = p.atoms[i].element;
        if (z < 1 || z > static_cast<int>(elements.size())) {
            static const record_layout L{"('readgpr> Atomic number ',i6,' of atom ',i6,' is not an element')"};
            throw gprimport_failure(L(z, static_cast<int>(i)));
        }
    }
    for (const auto& b : bonds) {
        auto& pa = atom(b.a, "Bonds").partners;
        auto& pb = atom(b.b, "Bonds").partners;
        // Both ends are looked up first, so an out-of-range index is reported even when a bond
        // names one atom twice.
        if (b.a == b.b) {
            // A bond has no length, and its angles no sides.
            static const record_layout L{"('readgpr> Atom ',i0,' is bonded to itself in the Bonds section')"};
            throw gprimport_failure(L(b.a));
        }
        // Stored as 1-based numbers on both atoms; past gpr_partner_capacity further partners are
        // dropped without a message.
        if (static_cast<int>(pa.size()) < gpr_partner_capacity) pa.push_back(b.b + 1);
        if (static_cast<int>(pb.size()) < gpr_partner_capacity) pb.push_back(b.a + 1);
    }
    // A later coordinate line for the same atom replaces an earlier one.
    for (const auto& c : coords) {
        gpr_atom& a = atom(c.index, "Coord");
        // Multiplied by 10 into angstrom; a float overflow from the scaling is caught just below.
        a.x = c.x * 10.0f;
        a.y = c.y * 10.0f;
        a.z = c.z * 10.0f;
        a.placed = true;
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) {
            static const record_layout L{
                "('readgpr> The coordinates of atom ',i0,' do not fit a single-precision number in angstrom')"};
            throw gprimport_failure(L(c.index));
        }
    }
    // The last charge line naming an atom wins; atoms without one keep gpr_atom's default charge.
    for (const auto& c : charges) atom(c.index, "Charges").charge = c.q;
    return p;
}

// Builds the definition text one kind of line after another: atoms, bonds, angles, dihedrals,
// rotatable bonds, potentials, settings. Atom numbers written out count from 0, while partners in
// p count from 1, hence the minus 1 on each partner written.
std::string gpr_to_gmol(const gpr_project& p) {
    const auto n = p.atoms.size();

    // Components: distinct (element, partial charge) pairs.
    struct component {
        int element;
        float charge;
        std::string label;
    };
    std::vector<component> comps;
    // counter[z] counts the components of element z; 104 slots let z up to 103 index it directly.
    std::array<int, 104> counter{};
    std::vector<int> comp_of(n);
    for (std::size_t i = 0; i < n; ++i) {
        const gpr_atom& a = p.atoms[i];
        int c = 0;
        // Charges are compared exactly: 0.1 and 0.1000001 make two components.
        while (c < static_cast<int>(comps.size()) &&
               !(comps[static_cast<std::size_t>(c)].element == a.element &&
                 comps[static_cast<std::size_t>(c)].charge == a.charge))
            ++c;
        if (c == static_cast<int>(comps.size())) {
            if (c >= gpr_component_capacity) {
                static const record_layout L{"('readgpr> More than ',i3,' components required - program aborted')"};
                throw gprimport_failure(L(gpr_component_capacity));
            }
            // A label is the per-element count then the symbol: the first carbon component is 1C,
            // a second carbon charge 2C, the first chlorine 1Cl. The limits 99 and 9 keep every
            // label to three characters.
            const int k = ++counter[static_cast<std::size_t>(a.element)];
            const std::string sym = element_symbol(a.element);
            const bool one_letter = sym[1] == ' ';
            // A counter too wide for its field would give two components the
            // same label, and the builder would merge them into one type.
            if (k > (one_letter ? 99 : 9)) {
                static const record_layout L{
                    "('readgpr> Error creating atom label',i5,a2,/' Probably too many atom types -',"
                    "' Will abort program')"};
                throw gprimport_failure(L(k, sym));
            }
            const std::string label = one_letter ? std::to_string(k) + sym.substr(0, 1) : std::to_string(k) + sym;
            comps.push_back({a.element, a.charge, label});
        }
        comp_of[i] = c;
    }
    auto label = [&](std::size_t i) -> const std::string& {
        return comps[static_cast<std::size_t>(comp_of[i])].label;
    };
    // Checked after labelling, so a component overflow is reported first; it must come before the
    // angles, whose cosines divide by bond lengths.
    check_geometry(p);
    auto at = [&](int k) -> const gpr_atom& { return p.atoms[static_cast<std::size_t>(k - 1)]; };

    // Atom lines: index, label, coordinates, partner count, then the partners, all atom numbers
    // counted from 0.
    std::string out = free_line(".gmol", 1) + "\n";
    for (std::size_t i = 0; i < n; ++i) {
        const gpr_atom& a = p.atoms[i];
        free_record r;
        r << "atom" << static_cast<int>(i) << label(i) << a.x << a.y << a.z << static_cast<int>(a.partners.size());
        for (int q : a.partners) r << q - 1;
        out += r.str() + "\n";
    }

    keyed_means bonds;
    for (std::size_t i = 0; i < n; ++i) {
        for (int j : p.atoms[i].partners) {
            // j is 1-based and i 0-based, so j <= i+1 skips bonds already met from the lower atom
            // and each bond is measured once.
            if (j <= static_cast<int>(i + 1)) continue;
            const auto jj = static_cast<std::size_t>(j - 1);
            const double d = norm(sub(position(p.atoms[i]), position(at(j))));
            // Labels go in component order, so C–H and H–C bonds share one key and one mean.
            const bool swap = comp_of[jj] < comp_of[i];
            bonds.add(swap ? label(jj) + " " + label(i) : label(i) + " " + label(jj), d);
        }
    }
    keyed_means angles;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& ps = p.atoms[i].partners;
        const vec3 ri = position(p.atoms[i]);
        for (std::size_t x = 0; x < ps.size(); ++x) {
            for (std::size_t y = x + 1; y < ps.size(); ++y) {
                const auto a = static_cast<std::size_t>(ps[x] - 1), b = static_cast<std::size_t>(ps[y] - 1);
                const vec3 u = sub(position(p.atoms[a]), ri), v = sub(position(p.atoms[b]), ri);
                // Clamped because rounding can push the cosine just past ±1, where acos gives NaN.
                const double c = std::clamp(dot(u, v) / (norm(u) * norm(v)), -1.0, 1.0);
                const double angle = std::acos(c) * degrees_per_radian;
                // The outer atoms are ordered by component and the centre stays in the middle, so
                // mirror angles share a key.
                const bool swap = comp_of[b] < comp_of[a];
                const std::string& first = swap ? label(b) : label(a);
                const std::string& last = swap ? label(a) : label(b);
                angles.add(first + " " + label(i) + " " + last, angle);
            }
        }
    }
    // Bond and angle lines follow in the order their keys were first met.
    for (std::size_t k = 0; k < bonds.size(); ++k)
        out += free_line("bond", bonds.key(k), measured(bonds.mean(k), "bond length", bonds.key(k))) + "\n";
    for (std::size_t k = 0; k < angles.size(); ++k)
        out += free_line("angle", angles.key(k), measured(angles.mean(k), "angle", angles.key(k))) + "\n";

    int ndihedrals = 0;
    // Each bond R–S is taken once (s > r); each other partner v of R and partner y of S gives the
    // dihedral v-R-S-y. Ethane's C–C bond, with three hydrogens on each carbon, gives nine.
    for (std::size_t r0 = 0; r0 < n; ++r0) {
        const int r = static_cast<int>(r0 + 1);
        const gpr_atom& R = p.atoms[r0];
        for (int s : R.partners) {
            if (s <= r) continue;
            const gpr_atom& S = at(s);
            const vec3 q = sub(position(S), position(R));
            for (int v : R.partners) {
                if (v == s) continue;
                // x and, below, z are unit normals of the planes through v, R, S and through R, S,
                // y.
                const vec3 x = unit(cross(sub(position(at(v)), position(R)), q));
                for (int y : S.partners) {
                    // y == v skips a three-membered ring, where v and y are one atom.
                    if (y == r || y == v) continue;
                    if (++ndihedrals > gpr_dihedral_capacity) {
                        static const record_layout L{"('readgpr> No of dihedrals exceeds ',i5,' Program aborted')"};
                        throw gprimport_failure(L(gpr_dihedral_capacity));
                    }
                    const vec3 z = unit(cross(sub(position(at(y)), position(S)), q));
                    const double c = std::clamp(dot(x, z), -1.0, 1.0);
                    // The sine is taken along q, so atan2 returns a signed angle from -180 to 180.
                    const double sn = dot(cross(x, z), q) / norm(q);
                    const auto angle = static_cast<float>(std::atan2(sn, c) * degrees_per_radian);
                    const std::string atoms = free_line(v - 1, r - 1, s - 1, y - 1);
                    out += free_line("dihedral", v - 1, r - 1, s - 1, y - 1, measured(angle, "dihedral angle", atoms)) +
                           "\n";
                }
            }
        }
    }
    // A bond is rotatable when both ends have at least two partners; each is written once, from
    // its lower-numbered end.
    for (std::size_t s0 = 0; s0 < n; ++s0) {
        const int s = static_cast<int>(s0 + 1);
        if (p.atoms[s0].partners.size() < 2) continue;
        for (int u : p.atoms[s0].partners) {
            if (u > s && at(u).partners.size() >= 2) out += free_line("rot", s - 1, u - 1) + "\n";
        }
    }
    for (const component& c : comps) {
        // Defaults for other elements; hydrogen gets zero epsilon and sigma and mass 2.0 instead
        // of its atomic weight.
        float epsilon = 0.8f, sigma = 3.2f;
        auto mass = static_cast<float>(element_weight(c.element));
        switch (c.element) {
            case 1: epsilon = 0.0f; sigma = 0.0f; mass = 2.0f; break;
            case 8: epsilon = 0.65f; sigma = 3.1f; break;
            case 7: epsilon = 0.7f; sigma = 3.2f; break;
            case 6: epsilon = 0.8f; sigma = 3.7f; break;
            default: break;
        }
        const std::string sym(trim_right(element_symbol(c.element)));
        out += free_line("potential", c.label, epsilon, sigma, mass, c.charge, sym) + "\n";
    }
    // Fixed settings, the same for every project.
    out += free_line("temperature", 300.0f) + "\n";
    out += free_line("vibtemp", 65.0f) + "\n";
    out += free_line("density", 0.001f) + "\n";
    out += free_line("ecoredcore", 1.0f, 3.0f) + "\n";
    return out;
}

// Resolves the .gpr name in the input folder, checks that it and the .mol name fit, reads the
// project, converts it and writes the .mol file; the write is the last step, so no file is written
// when an earlier one fails.
void readgpr(run_context& ctx) {
    try {
        const std::string name = file_name_word(ctx, ".gpr");
        ctx.set_line(std::string(), 5);
        // An empty name ends the run before any file is opened.
        if (name.empty()) {
            static const record_layout L{"(/'molbuild> No .mol file specified! - routine will exit'/)"};
            throw gprimport_failure(L());
        }
        // Whatever follows the first dot of the file part (unless it is its
        // first character) is dropped.
        const tool_file_name named = tool_file_in_folder(ctx, name, ".gpr");
        const file_name& gpr = named.file;
        const std::string& stem = named.stem;
        // A name pointing into another folder is refused; the .gpr is read only from the input
        // folder.
        if (named.elsewhere) {
            static const record_layout L{
                "(/'readgpr> File name ',a,' names another folder',' - give a name in the input folder')"};
            throw gprimport_failure(L(name));
        }
        // Both names must fit before anything is read.
        const file_name mol = tool_file(ctx, stem, ".mol", folder_rule::always);
        for (const file_name* f : {&gpr, &mol}) {
            if (!f->fits()) throw gprimport_failure('\n' + unfit_name_message("readgpr", name, f->fault) + '\n');
        }
        text_file_reader in;
        if (!in.open(gpr.full)) {
            static const record_layout L{"(/'readgpr> Could not open .gpr file : ',a)"};
            throw gprimport_failure(L(gpr.full));
        }
        const gpr_project p = read_gpr([&in] { return in.next_line(); });
        in.close();
        if (p.atoms.empty()) {
            // Not a project this reader understands: an existing definition
            // file of the same name is not replaced by an empty molecule.
            static const record_layout L{"(/'readgpr> No atoms found in ',a)"};
            throw gprimport_failure(L(gpr.full));
        }
        const std::string text = gpr_to_gmol(p);
        const std::string& out = mol.full;
        if (!write_whole_file(out, text)) {
            static const record_layout L{"('readgpr> Output file ',a,' could not be opened')"};
            throw gprimport_failure(L(out));
        }
    } catch (const gprimport_failure& e) {
        // The run ends on its message; the exit status tells a caller.
        ctx.out() << e.what();
        // The message is already printed, so stop_program gets an empty text.
        stop_program("", error_status);
    }
}

}  // namespace suite
