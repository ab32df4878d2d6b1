/*
 * Turns Fortran-style format texts such as "(a11,1x,f8.3)" into a tree of items once, when a
 * record_layout is built, then uses that tree both to write values into newline-ended records and
 * to read fields of records into targets. layout_parser builds the tree. The formatting helpers
 * render integers and fixed and exponent forms with std::to_chars, so no locale enters.
 * layout_walk steps through groups, repeats, positions and reversion, and passes data items,
 * texts, record ends and mode changes to layout_writer or layout_reader. Writing throws
 * invalid_argument on a value of the wrong kind and puts the output back as it was; reading
 * returns false on a bad field.
 */
#include "framework/layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "framework/free_format.h"

namespace suite {

// One node of the parsed layout: a group holds children and a repeat count; data items keep width
// w, decimals dd and exponent digits ee, each -1 when not given; a literal keeps its text; P keeps
// its scale in w and X, T, TL, TR keep their column count in w.
struct record_layout::item {
    enum type {
        group, a, i, f, e, d, es, g, l, x, t, tl, tr, p, bn, bz, sign_default, sign_plus,
        literal, slash, colon, dollar
    };
    type what = group;
    int repeat = 1;
    int w = -1;  // -1: not given
    int dd = -1;
    int ee = -1;
    std::string text;
    std::vector<item> children;
    // Only the root sets this: the index among its children where a record after the first one
    // begins again.
    std::size_t revert = 0;  // for the root: where a new record resumes

    // The kinds that take one value each from the list.
    bool is_data() const {
        return what == a || what == i || what == f || what == e || what == d || what == es ||
               what == g || what == l;
    }
};

using item = record_layout::item;

// ---------------------------------------------------------------------------
// Parsing the layout text

namespace {

// A recursive descent over the layout text. Blanks between tokens are skipped, letters are
// compared in lower case, and any error throws invalid_argument quoting the whole layout text.
class layout_parser {
public:
    explicit layout_parser(std::string_view t) : s_(t) {}

    // The whole text must be one parenthesised list. For "(a,2(i3,1x),f8.2)" the root has three
    // children and revert is 1, the inner group.
    item parse_root() {
        skip();
        expect('(');
        item root;
        root.what = item::group;
        root.children = parse_list();
        skip();
        if (pos_ != s_.size()) fail("text after the closing parenthesis");
        // A new record resumes at the last top-level group, or at the start.
        for (std::size_t k = 0; k < root.children.size(); ++k) {
            // Later groups overwrite earlier ones, so the last top-level group wins; with no group
            // revert stays 0 and the layout starts over.
            if (root.children[k].what == item::group) root.revert = k;
        }
        return root;
    }

private:
    [[noreturn]] void fail(const char* why) const {
        throw std::invalid_argument(std::string("record layout \"") + std::string(s_) +
                                    "\": " + why);
    }
    void skip() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }
    // Returns '\0' at the end of the text, which parse_list takes as a missing closing
    // parenthesis.
    char peek() {
        skip();
        return pos_ < s_.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(s_[pos_])))
                                : '\0';
    }
    void expect(char c) {
        if (peek() != c) fail("unexpected character");
        ++pos_;
    }
    // Unsigned digits only; a sign is handled by the caller, and only before P.
    bool number(int& v) {
        skip();
        const std::size_t b = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        if (pos_ == b) return false;
        v = std::atoi(std::string(s_.substr(b, pos_ - b)).c_str());
        return true;
    }
    // Called with pos_ on the opening quote, which may be ' or ". A doubled quote inside stands
    // for one, so 'it''s' gives it's.
    std::string quoted() {
        const char q = s_[pos_++];
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) fail("unterminated text");
            const char c = s_[pos_++];
            if (c == q) {
                if (pos_ < s_.size() && s_[pos_] == q) {
                    out += q;
                    ++pos_;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }
    // The word must be given in lower case. pos_ moves only on a full match, so the callers try
    // "tl" and "tr" before "t", and "es", "sp" and "ss" before "s".
    bool match(std::string_view word) {
        skip();
        if (pos_ + word.size() > s_.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(s_[pos_ + k])) != word[k]) return false;
        }
        pos_ += word.size();
        return true;
    }
    // w, w.d and w.dEe after a descriptor letter
    void width_digits(item& it, bool need_d) {
        int v;
        // For "f8.2": w = 8 and dd = 2. With need_d set, a width without a point fails ("f8"),
        // while a missing width is left for the caller to report.
        if (number(v)) it.w = v;
        if (peek() == '.') {
            ++pos_;
            if (!number(v)) fail("missing digits after the point");
            it.dd = v;
        } else if (need_d && it.w >= 0) {
            fail("missing .d");
        }
    }
    // "e10.3e2" gives ee = 2. An 'e' with no digits after it is put back for the next item to
    // read.
    void exponent_digits(item& it) {
        if (peek() == 'e') {
            const std::size_t save = pos_;
            ++pos_;
            int v;
            if (number(v)) {
                it.ee = v;
            } else {
                pos_ = save;
            }
        }
    }

    // Reads items up to the matching ')'. Commas are skipped wherever they stand, so they only
    // separate items.
    std::vector<item> parse_list() {
        std::vector<item> list;
        for (;;) {
            char c = peek();
            if (c == '\0') fail("missing closing parenthesis");
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == ')') {
                ++pos_;
                return list;
            }
            if (c == '\'' || c == '"') {
                item it;
                it.what = item::literal;
                it.text = quoted();
                list.push_back(std::move(it));
                continue;
            }
            // A backslash gives the same item as '$'.
            if (c == ':' || c == '$' || c == '\\') {
                ++pos_;
                item it;
                it.what = c == ':' ? item::colon : item::dollar;
                list.push_back(std::move(it));
                continue;
            }
            if (c == '/') {
                ++pos_;
                item it;
                it.what = item::slash;
                list.push_back(std::move(it));
                continue;
            }
            // Optional count (signed only before P).
            int n = -1;
            bool negative = false;
            if (c == '-' || c == '+') {
                negative = c == '-';
                ++pos_;
                if (!number(n)) fail("sign without a number");
                if (peek() != 'p') fail("signed count not followed by P");
            } else {
                number(n);
            }
            c = peek();
            item it;
            if (c == '(') {
                ++pos_;
                it.what = item::group;
                it.repeat = n < 0 ? 1 : n;
                it.children = parse_list();
                list.push_back(std::move(it));
                continue;
            }
            // "3/" becomes three separate slash items.
            if (c == '/') {
                ++pos_;
                for (int k = 0; k < (n < 0 ? 1 : n); ++k) {
                    item s;
                    s.what = item::slash;
                    list.push_back(s);
                }
                continue;
            }
            // Hollerith text: "5hHello" takes the next five characters as they stand, blanks and
            // capitals included, because they come from s_ and not through peek.
            if (c == 'h') {
                ++pos_;
                if (n <= 0 || pos_ + static_cast<std::size_t>(n) > s_.size()) fail("bad H text");
                it.what = item::literal;
                it.text = std::string(s_.substr(pos_, static_cast<std::size_t>(n)));
                pos_ += static_cast<std::size_t>(n);
                list.push_back(std::move(it));
                continue;
            }
            if (c == 'p') {
                ++pos_;
                if (n < 0) fail("P without a scale factor");
                it.what = item::p;
                it.w = negative ? -n : n;
                list.push_back(std::move(it));
                continue;
            }
            // "x" alone is one blank, "3x" three.
            if (c == 'x') {
                ++pos_;
                it.what = item::x;
                it.w = n < 0 ? 1 : n;
                list.push_back(std::move(it));
                continue;
            }
            // The count is a repeat for the descriptors below: "3i4" is one item with repeat 3.
            it.repeat = n < 0 ? 1 : n;
            if (match("tl")) {
                it.what = item::tl;
                if (!number(it.w)) fail("TL without a number");
            } else if (match("tr")) {
                it.what = item::tr;
                if (!number(it.w)) fail("TR without a number");
            } else if (match("t")) {
                it.what = item::t;
                if (!number(it.w)) fail("T without a number");
            } else if (match("bn")) {
                it.what = item::bn;
            } else if (match("bz")) {
                it.what = item::bz;
            } else if (match("sp")) {
                it.what = item::sign_plus;
            } else if (match("ss")) {
                it.what = item::sign_default;
            } else if (match("es")) {
                it.what = item::es;
                width_digits(it, true);
                exponent_digits(it);
            } else if (match("s")) {
                it.what = item::sign_default;
            } else if (match("a")) {
                it.what = item::a;
                int v;
                if (number(v)) it.w = v;
            } else if (match("i")) {
                it.what = item::i;
                width_digits(it, false);
                if (it.w < 0) fail("I without a width");
            } else if (match("f")) {
                it.what = item::f;
                width_digits(it, true);
                if (it.w < 0) fail("F without a width");
            } else if (match("e")) {
                it.what = item::e;
                width_digits(it, true);
                if (it.w < 0) fail("E without a width");
                exponent_digits(it);
            } else if (match("d")) {
                it.what = item::d;
                width_digits(it, true);
                if (it.w < 0) fail("D without a width");
            } else if (match("g")) {
                it.what = item::g;
                width_digits(it, false);
                if (it.w < 0) fail("G without a width");
                exponent_digits(it);
            } else if (match("l")) {
                it.what = item::l;
                if (!number(it.w)) fail("L without a width");
            } else {
                fail("unknown item");
            }
            list.push_back(std::move(it));
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// A width of zero or less still gives one asterisk.
std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

// Width zero or less leaves the text as it is; a text longer than the width becomes w asterisks.
std::string right(std::string s, int w) {
    if (w <= 0) return s;
    if (static_cast<int>(s.size()) > w) return stars(w);
    s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

// The digits of a non-negative value in the given form and precision, as
// printf writes them ("%.*e", "%.*f"): exactly rounded, with no locale.
std::string printed(double magnitude, std::chars_format form, int precision) {
    // to_chars fails when the text does not fit in the buffer, as 1e300 in fixed form does with
    // its 301 integer digits; the second try allows precision + 400 characters, enough for any
    // double's integer digits plus the point and the decimals.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, form, precision);
    if (r.ec == std::errc()) return std::string(buf, r.ptr);
    std::string wide(static_cast<std::size_t>(precision) + 400, '\0');
    r = std::to_chars(wide.data(), wide.data() + wide.size(), magnitude, form, precision);
    wide.resize(static_cast<std::size_t>(r.ptr - wide.data()));
    return wide;
}

// "Infinity" when the width is 0 or leaves room for it after the sign, otherwise "Inf": width 5
// and minus infinity give " -Inf". NaN has no sign, and a width too small even for these gives
// asterisks.
std::string non_finite(double v, int w) {
    std::string s;
    if (std::isnan(v)) {
        s = "NaN";
    } else {
        const std::string sign = v < 0 ? "-" : "";
        s = sign + (w == 0 || w >= 8 + static_cast<int>(sign.size()) ? "Infinity" : "Inf");
    }
    return right(s, w);
}

// A short text built on the stack (a field, its mantissa, its exponent),
// moving to the heap only past its buffer.
class local_text {
public:
    // Once the text has moved to big_, every later piece goes there too, so the order of the
    // characters is kept.
    void add(char c) {
        if (big_.empty() && n_ < sizeof buf_) {
            buf_[n_++] = c;
            return;
        }
        spill();
        big_ += c;
    }
    void add(std::string_view s) {
        if (s.empty()) return;
        if (big_.empty() && n_ + s.size() <= sizeof buf_) {
            std::memcpy(buf_ + n_, s.data(), s.size());
            n_ += s.size();
            return;
        }
        spill();
        big_ += s;
    }
    void add(std::size_t count, char c) {
        if (big_.empty() && n_ + count <= sizeof buf_) {
            std::memset(buf_ + n_, c, count);
            n_ += count;
            return;
        }
        spill();
        big_.append(count, c);
    }
    std::string_view view() const { return big_.empty() ? std::string_view(buf_, n_) : std::string_view(big_); }
    std::size_t size() const { return view().size(); }

private:
    // A non-empty big_ is what marks that the text lives on the heap; the buffer is copied over
    // only on the first move.
    void spill() {
        if (big_.empty()) big_.assign(buf_, n_);
    }
    // 96 characters hold the usual field, mantissa or exponent without touching the heap.
    char buf_[96];
    std::size_t n_ = 0;
    std::string big_;
};

// The digits of a non-negative value in the given form and precision, as
// printf writes them ("%.*e", "%.*f"), in `buf` or, when longer, in `spill`.
std::string_view printed_into(char (&buf)[400], std::string& spill, double magnitude, std::chars_format form,
                              int precision) {
    // The view points into buf or into spill, so the caller must keep both alive while it uses the
    // result.
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, form, precision);
    if (r.ec == std::errc()) return std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
    spill = printed(magnitude, form, precision);
    return spill;
}

// Significant digits of |v| rounded to n digits and the decimal exponent x
// such that |v| ~ d.ddd * 10^x.
void significant(double v, int n, local_text& digits, int& x) {
    // For v = 123.456 and n = 4 the text is "1.235e+02": digits gets "1235" and x = 2. With n = 1
    // the text is "1e+02" with no point, and only the first digit is taken.
    char buf[400];
    std::string spill;
    const std::string_view s = printed_into(buf, spill, std::fabs(v), std::chars_format::scientific, n - 1);
    // s is d[.ddd]e+xx: the digits before and after the point, then the exponent.
    const std::size_t k = std::min(s.find('e'), s.size());
    const std::string_view mantissa = s.substr(0, k);
    digits.add(mantissa.substr(0, 1));
    if (mantissa.size() > 2) digits.add(mantissa.substr(2));
    x = 0;
    if (k + 1 < s.size()) {
        const bool negative = s[k + 1] == '-';
        for (std::size_t j = k + 2; j < s.size(); ++j) x = 10 * x + (s[j] - '0');
        if (negative) x = -x;
    }
}

// Appends a field made of a sign and a body to `out`, right-aligned in
// `width` characters (as it stands for width 0, unpadded for a negative
// width).  A body that starts with an optional zero ("0.5") loses it when
// the field is too narrow; what still does not fit becomes asterisks.
void put_field(std::string& out, std::string_view sign, std::string_view body, bool optional_zero, int width,
               std::string_view tail = {}) {
    // Example: sign "-", body "0.50", width 4: five characters do not fit, so the zero goes and
    // "-.50" fills the field; width 3 gives "***".
    std::size_t total = sign.size() + body.size() + tail.size();
    if (width != 0 && static_cast<long long>(total) > width && optional_zero) {
        body.remove_prefix(1);
        --total;
    }
    if (width > 0) {
        if (total > static_cast<std::size_t>(width)) {
            out.append(static_cast<std::size_t>(width), '*');
            return;
        }
        // The usual narrow field goes in with one append.
        char f[64];
        const auto w = static_cast<std::size_t>(width);
        if (w <= sizeof f) {
            const std::size_t lead = w - total;
            std::memset(f, ' ', lead);
            char* p = f + lead;
            for (const std::string_view piece : {sign, body, tail}) {
                if (!piece.empty()) std::memcpy(p, piece.data(), piece.size());
                p += piece.size();
            }
            out.append(f, w);
            return;
        }
        out.append(w - total, ' ');
    }
    out += sign;
    out += body;
    out += tail;
}

// The sign written before a number.
std::string_view sign_text(bool negative, bool plus) {
    return negative ? std::string_view("-", 1) : plus ? std::string_view("+", 1) : std::string_view();
}

// min_digits is the m of Iw.m, -1 when not given. v = -7, width 5, m = 3 give " -007"; with m = 0
// a zero has no digits and the field is all blanks. The magnitude is taken by unsigned negation,
// so the most negative value also works.
void integer_into(std::string& out, long long v, int width, int min_digits) {
    const bool neg = v < 0;
    const unsigned long long mag =
        neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char buf[24];
    std::string_view digits(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, mag).ptr - buf));
    if (min_digits < 0) {
        put_field(out, sign_text(neg, false), digits, false, width);
        return;
    }
    if (min_digits == 0 && v == 0) digits = {};
    local_text body;
    if (min_digits > static_cast<int>(digits.size()))
        body.add(static_cast<std::size_t>(min_digits) - digits.size(), '0');
    body.add(digits);
    put_field(out, sign_text(neg, false), body.view(), false, width);
}

// Example with 3.14159, 2 decimals: prec 2 gives "3.14". With scale 2, prec 4 gives "3.1416",
// whose digits "31416" take the point after three places: "314.16". With 3 decimals and scale -2,
// prec 1 gives "3.1"; the point falls at -1, two zeros go in front ("0031") and the result is
// "0.031".
void fixed_into(std::string& out, double v, int width, int decimals, int scale, bool plus) {
    if (!std::isfinite(v)) {
        out += non_finite(v, width);
        return;
    }
    const bool neg = std::signbit(v);
    const double mag = std::fabs(v);
    // Round |v| * 10^scale to `decimals` decimals, shifting the point in the
    // digits rather than multiplying, so nothing is rounded twice.
    char buf[400];
    std::string spill;
    local_text body;
    const int prec = decimals + scale;
    if (prec >= 0) {
        const std::string_view s = printed_into(buf, spill, mag, std::chars_format::fixed, prec);
        const auto dot = s.find('.');
        if (scale == 0) {
            body.add(s);
            // Precision 0 gives no point, and F with no decimals still writes one: "3.".
            if (dot == std::string_view::npos) body.add('.');
        } else {
            const std::string_view intpart = s.substr(0, dot);
            const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
            std::string all(intpart);
            all += frac;
            int point = static_cast<int>(intpart.size()) + scale;
            if (point <= 0) {
                all.insert(0, static_cast<std::size_t>(1 - point), '0');
                point = 1;
            }
            if (point > static_cast<int>(all.size())) all.resize(static_cast<std::size_t>(point), '0');
            std::string_view ip = std::string_view(all).substr(0, static_cast<std::size_t>(point));
            // Leading zeros of the integer part go, but one "0" is kept for a value below 1.
            const auto nz = ip.find_first_not_of('0');
            ip = nz == std::string_view::npos ? std::string_view("0") : ip.substr(nz);
            body.add(ip);
            body.add('.');
            body.add(std::string_view(all).substr(static_cast<std::size_t>(point)));
        }
    } else {
        // The point would move past every digit printed, so the value is scaled by a power of ten
        // and rounded to a whole number instead: 36 with scale -1 and no decimals gives 3.6 and
        // then "4.".
        const double scaled = mag * std::pow(10.0, scale);
        body.add(printed_into(buf, spill, scaled, std::chars_format::fixed, 0));
        body.add('.');
    }
    const std::string_view b = body.view();
    // Only "0." followed by decimals may drop its zero in a narrow field; "0." from F with no
    // decimals keeps it.
    const bool optional_zero = b.size() > 1 && b[0] == '0' && b[1] == '.' && decimals > 0;
    put_field(out, sign_text(neg, plus), b, optional_zero, width);
}

// The usual exponent form ("0.ddddE+xx", no scale factor, no exponent
// width) of a finite value other than 0, built in one small buffer.  False
// when the field needs the general path.
bool usual_exponent_into(std::string& out, double v, int width, int digits, char letter) {
    // Example: 1234.5 with 3 digits and width 10 gives "1.23e+03", exponent 3 + 1 = 4 and "
    // 0.123E+04". An exponent from 100 to 999 drops the letter ("0.123+100"); one past 999 goes to
    // the general path, which writes asterisks.
    if (digits < 1 || digits > 17 || v == 0 || !std::isfinite(v)) return false;
    char sci[32];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, digits - 1);
    if (r.ec != std::errc()) return false;
    // sci is d[.ddd]e+xx
    const char* e = std::find(sci, r.ptr, 'e');
    int x = 0;
    for (const char* q = e + 2; q < r.ptr; ++q) x = 10 * x + (*q - '0');
    // One is added because 0.ddd is one decade below d.dd.
    const int expo = (e[1] == '-' ? -x : x) + 1;
    const int aexp = expo < 0 ? -expo : expo;
    if (aexp > 999) return false;
    char f[48];
    std::size_t n = 0;
    if (std::signbit(v)) f[n++] = '-';
    const std::size_t mantissa_at = n;
    f[n++] = '0';
    f[n++] = '.';
    f[n++] = sci[0];
    for (const char* q = sci + 2; q < e; ++q) f[n++] = *q;
    if (aexp <= 99) f[n++] = letter;
    f[n++] = expo < 0 ? '-' : '+';
    if (aexp >= 100) f[n++] = static_cast<char>('0' + aexp / 100);
    f[n++] = static_cast<char>('0' + aexp / 10 % 10);
    f[n++] = static_cast<char>('0' + aexp % 10);
    put_field(out, std::string_view(f, mantissa_at), std::string_view(f + mantissa_at, n - mantissa_at), true, width);
    return true;
}

void exponent_into(std::string& out, double v, int width, int digits, int exp_digits, int scale, char letter,
                   bool plus, bool scientific) {
    // The quick path only serves plain Ew.d and Dw.d: no P scale, no Ee, no SP, and never ES.
    if (scale == 0 && exp_digits <= 0 && !plus && !scientific && usual_exponent_into(out, v, width, digits, letter))
        return;
    if (!std::isfinite(v)) {
        out += non_finite(v, width);
        return;
    }
    const bool neg = std::signbit(v);
    int sig;
    bool fits = true;
    // ES writes one digit before the point and d after it, so d + 1 significant digits. With scale
    // k <= 0 the mantissa is 0. followed by -k zeros and d + k digits, and there must be at least
    // one. With k > 0 there are k digits before the point and d - k + 1 after it, which needs k <
    // d + 2.
    if (scientific) {
        sig = digits + 1;
    } else if (scale <= 0) {
        sig = digits + scale;
        fits = !(sig <= 0 || scale <= -digits);
    } else {
        fits = scale < digits + 2;
        sig = digits + 1;
    }
    if (!fits) {
        out += stars(width);
        return;
    }
    local_text md;
    int x = 0;
    // Zero gets sig zeros and exponent 0, as in "0.000E+00".
    if (v == 0) {
        md.add(static_cast<std::size_t>(sig), '0');
    } else {
        significant(v, sig, md, x);
    }
    const std::string_view d = md.view();
    int expo;
    local_text mant;
    bool optional_zero = false;
    if (scientific) {
        expo = v == 0 ? 0 : x;
        mant.add(d.substr(0, 1));
        mant.add('.');
        mant.add(d.substr(1));
    } else if (scale <= 0) {
        expo = v == 0 ? 0 : x + 1 - scale;
        mant.add("0.");
        mant.add(static_cast<std::size_t>(-scale), '0');
        mant.add(d);
        optional_zero = true;
    } else {
        // Example E12.4 with scale 2 and 1234.5: five significant digits "12345", x = 3, mantissa
        // "12.345", exponent 3 + 1 - 2 = 2: "12.345E+02".
        expo = v == 0 ? 0 : x + 1 - scale;
        mant.add(d.substr(0, static_cast<std::size_t>(scale)));
        mant.add('.');
        mant.add(d.substr(static_cast<std::size_t>(scale)));
    }
    const int aexp = expo < 0 ? -expo : expo;
    char ebuf[16];
    const std::string_view ed(ebuf, static_cast<std::size_t>(std::to_chars(ebuf, ebuf + sizeof ebuf, aexp).ptr - ebuf));
    local_text etext;
    // Ee pads the exponent with zeros to e digits (exponent 5 with e = 3 gives "E+005"); more
    // digits than e fill the field with asterisks.
    if (exp_digits > 0) {
        if (static_cast<int>(ed.size()) > exp_digits) {
            out += stars(width);
            return;
        }
        etext.add(letter);
        etext.add(expo < 0 ? '-' : '+');
        etext.add(static_cast<std::size_t>(exp_digits) - ed.size(), '0');
        etext.add(ed);
    } else if (aexp <= 99) {
        etext.add(letter);
        etext.add(expo < 0 ? '-' : '+');
        if (aexp < 10) etext.add('0');
        etext.add(ed);
    } else if (aexp <= 999) {
        etext.add(expo < 0 ? '-' : '+');
        etext.add(ed);
    } else {
        out += stars(width);
        return;
    }
    put_field(out, sign_text(neg, plus), mant.view(), optional_zero, width, etext.view());
}

std::string fixed_text(double v, int width, int decimals, int scale, bool plus) {
    std::string s;
    fixed_into(s, v, width, decimals, scale, plus);
    return s;
}

std::string exponent_text(double v, int width, int digits, int exp_digits, int scale, char letter,
                          bool plus, bool scientific) {
    std::string s;
    exponent_into(s, v, width, digits, exp_digits, scale, letter, plus, scientific);
    return s;
}

}  // namespace

std::string format_integer(long long v, int width, int min_digits) {
    std::string s;
    integer_into(s, v, width, min_digits);
    return s;
}

std::string format_fixed(double v, int width, int decimals, int scale) {
    return fixed_text(v, width, decimals, scale, false);
}

std::string format_exponent(double v, int width, int digits, int exp_digits, int scale,
                            char letter) {
    return exponent_text(v, width, digits, exp_digits, scale, letter, false, false);
}

// ---------------------------------------------------------------------------
// Walking the items of a layout: groups, positioning and the end of the
// value list are the same for writing and reading; what a data item, a text,
// a new record or a mode change does is the derived walker's.

namespace {

// Curiously recurring template: Derived supplies exhausted, on_literal, on_slash, on_mode, on_data
// and new_record, while pos, the P scale and the stop flags are kept here for both directions.
template <class Derived>
struct layout_walk {
    std::size_t pos = 0;    // position in the current record
    int scale = 0;          // kP scale factor
    bool stopped = false;   // the value list ended, or a read failed
    bool consumed = false;  // some data item was used

    Derived& self() { return static_cast<Derived&>(*this); }

    void run(const std::vector<item>& items, std::size_t from) {
        for (std::size_t k = from; k < items.size() && !stopped; ++k) exec(items[k]);
    }

    // X, TR, TL and T only move pos: the writer fills the gap with blanks at the next put, and the
    // reader simply skips it.
    void exec(const item& it) {
        switch (it.what) {
        case item::group:
            for (int r = 0; r < it.repeat && !stopped; ++r) run(it.children, 0);
            return;
        case item::literal:
            self().on_literal(it);
            return;
        case item::slash:
            self().on_slash();
            return;
        case item::colon:
            // With "(i3,:,' more')" and one value, the walk stops at the colon, so " more" is not
            // written.
            if (self().exhausted()) stopped = true;
            return;
        case item::x:
        case item::tr:
            pos += static_cast<std::size_t>(it.w);
            return;
        case item::tl:
            pos = pos > static_cast<std::size_t>(it.w) ? pos - static_cast<std::size_t>(it.w) : 0;
            return;
        case item::t:
            // T counts columns from 1: T1 and T0 both go to the start of the record.
            pos = it.w > 0 ? static_cast<std::size_t>(it.w - 1) : 0;
            return;
        case item::p:
            scale = it.w;
            return;
        case item::dollar:
        case item::sign_plus:
        case item::sign_default:
        case item::bn:
        case item::bz:
            self().on_mode(it.what);
            return;
        default:
            // "3i4" takes up to three values and stops in the middle of the repeat when the values
            // run out.
            for (int r = 0; r < it.repeat && !stopped; ++r) {
                if (self().exhausted()) {
                    stopped = true;
                    return;
                }
                consumed = true;
                self().on_data(it);
            }
        }
    }

    // The whole layout, then, while values remain, new records that resume
    // at the last top-level group.  False when values remain that the layout
    // cannot take or a record is missing.
    bool walk(const item& root) {
        run(root.children, 0);
        while (!stopped && !self().exhausted()) {
            // Without the consumed check, a layout with no data item would repeat forever: "('x')"
            // given one value returns false here, and write_to throws.
            if (!consumed || !self().new_record()) return false;
            run(root.children, root.revert);
        }
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Writing

namespace {

// Writes the values in order into out, one record after another, each record ended by '\n'.
struct layout_writer : layout_walk<layout_writer> {
    layout_writer(std::span<const layout_value> v, const std::string& text, std::string& o)
        : vals(v), layout_text(text), out(o), record(o.size()) {}

    std::span<const layout_value> vals;
    const std::string& layout_text;
    std::string& out;       // records are written straight into it
    // The walker's pos counts from this offset, so several records can be written into one string.
    std::size_t record;     // where the current record begins in `out`
    std::size_t next = 0;
    bool plus = false;
    bool dollar = false;
    std::string scratch;

    bool exhausted() const { return next >= vals.size(); }
    void on_literal(const item& it) { put(it.text); }
    void on_slash() { end_record(); }
    bool new_record() {
        end_record();
        return true;
    }
    void on_mode(item::type t) {
        if (t == item::dollar) dollar = true;
        if (t == item::sign_plus) plus = true;
        if (t == item::sign_default) plus = false;
    }
    void on_data(const item& it) { data(it); }

    // Puts a text at the current position of the record: blanks fill any
    // gap before it, and a tab back lets it overwrite what is there.
    void put(std::string_view s) {
        // Example: record "abcdef", after TL back to position 4, put "XYZW" replaces "ef" with
        // "XY" and appends "ZW", giving "abcdXYZW".
        const std::size_t at = record + pos;
        if (at > out.size()) out.append(at - out.size(), ' ');
        if (at == out.size()) {
            out.append(s);
        } else {
            const std::size_t over = std::min(s.size(), out.size() - at);
            out.replace(at, over, s.substr(0, over));
            out.append(s.substr(over));
        }
        pos += s.size();
    }
    // Puts a field that `f` appends to a string: straight into the record
    // when the field goes at its end (the usual case), else through a scratch text.
    template <class F>
    void put_with(F f) {
        // The scratch text is only needed when a tab left the position inside text already
        // written.
        const std::size_t at = record + pos;
        if (at > out.size()) out.append(at - out.size(), ' ');
        if (at == out.size()) {
            f(out);
            pos += out.size() - at;
            return;
        }
        scratch.clear();
        f(scratch);
        put(scratch);
    }
    void put_blanks(std::size_t n) {
        static constexpr std::string_view blanks = "                                ";
        while (n > 0) {
            const std::size_t k = std::min(n, blanks.size());
            put(blanks.substr(0, k));
            n -= k;
        }
    }
    void end_record() {
        out += '\n';
        record = out.size();
        pos = 0;
    }
    [[noreturn]] void mismatch(const char* what) const {
        throw std::invalid_argument("record layout \"" + layout_text + "\": " + what);
    }
    // A real item takes a double or a float value; any other kind throws.
    double real_of(const layout_value& v) const {
        if (v.what() == layout_value::kind::real || v.what() == layout_value::kind::single)
            return v.real();
        mismatch("a real item was given a value that is not a real");
    }

    // G editing: n blanks stand in for the exponent (e + 2, or 4). When the value rounded to d
    // digits has from 0 to d digits before the point, it is written as F in w - n columns followed
    // by n blanks, with no P scale. G10.3 and 12.345 give "  12.3" and four blanks. 12345 has five
    // integer digits, so it goes to E10.3: " 0.123E+05". Rounding comes first, so 999.6 counts as
    // four digits.
    std::string general(const item& it, double v) {
        const int d = it.dd < 0 ? 0 : it.dd;
        const int n = it.ee > 0 ? it.ee + 2 : 4;
        if (!std::isfinite(v)) return non_finite(v, it.w);
        int i_digits;
        if (v == 0) {
            i_digits = 1;
        } else {
            local_text md;
            int x;
            significant(v, d > 0 ? d : 1, md, x);
            i_digits = x + 1;
        }
        if (d > 0 && i_digits >= 0 && i_digits <= d) {
            const int fd = v == 0 ? d - 1 : d - i_digits;
            return fixed_text(v, it.w - n, fd, 0, plus) + std::string(static_cast<std::size_t>(n), ' ');
        }
        return exponent_text(v, it.w, d, it.ee, scale, 'E', plus, false);
    }

    void data(const item& it) {
        const layout_value& v = vals[next++];
        switch (it.what) {
        case item::a: {
            if (v.what() != layout_value::kind::text) mismatch("an A item was given a value that is not a text");
            const std::string_view s = v.text();
            // Without a width the text is written whole; a text longer than w keeps its first w
            // characters, and a shorter one is right-aligned behind blanks.
            if (it.w < 0) {
                put(s);
            } else if (static_cast<int>(s.size()) >= it.w) {
                put(s.substr(0, static_cast<std::size_t>(it.w)));
            } else {
                put_blanks(static_cast<std::size_t>(it.w) - s.size());
                put(s);
            }
            break;
        }
        case item::i:
            if (v.what() != layout_value::kind::integer) mismatch("an I item was given a value that is not an integer");
            put_with([&](std::string& o) { integer_into(o, v.integer(), it.w, it.dd); });
            break;
        case item::f: {
            const double r = real_of(v);
            put_with([&](std::string& o) { fixed_into(o, r, it.w, it.dd, scale, plus); });
            break;
        }
        case item::e:
        case item::d: {
            const double r = real_of(v);
            const char letter = it.what == item::e ? 'E' : 'D';
            put_with([&](std::string& o) { exponent_into(o, r, it.w, it.dd, it.ee, scale, letter, plus, false); });
            break;
        }
        case item::es: {
            const double r = real_of(v);
            put_with([&](std::string& o) { exponent_into(o, r, it.w, it.dd, it.ee, 0, 'E', plus, true); });
            break;
        }
        case item::g:
            if (v.what() == layout_value::kind::integer) {
                put(format_integer(v.integer(), it.w));
            } else if (v.what() == layout_value::kind::text) {
                put(right(std::string(v.text()), it.w));
            } else {
                put(general(it, v.real()));
            }
            break;
        case item::l:
            // Any non-zero integer is written as T, right-aligned in w columns.
            put(right(v.integer() != 0 ? "T" : "F", it.w));
            break;
        default:
            break;
        }
    }

};

}  // namespace

// The text is parsed here, so a malformed layout throws invalid_argument when the object is made,
// not when it is used.
record_layout::record_layout(std::string_view text)
    : text_(text), root_(std::make_unique<item>(layout_parser(text).parse_root())) {}
record_layout::~record_layout() = default;
// A copy gets its own item tree.
record_layout::record_layout(const record_layout& o)
    : text_(o.text_), root_(std::make_unique<item>(*o.root_)) {}
record_layout& record_layout::operator=(const record_layout& o) {
    if (this != &o) {
        text_ = o.text_;
        root_ = std::make_unique<item>(*o.root_);
    }
    return *this;
}
record_layout::record_layout(record_layout&&) noexcept = default;
record_layout& record_layout::operator=(record_layout&&) noexcept = default;

// If anything throws, out is cut back to its old length before the exception goes on. The last
// record gets its '\n' unless '$' was in the layout.
void record_layout::write_to(std::string& out, std::span<const layout_value> values) const {
    const std::size_t before = out.size();
    try {
        layout_writer w(values, text_, out);
        if (!w.walk(*root_)) throw std::invalid_argument("record layout \"" + text_ + "\" takes no values");
        if (!w.dollar) w.end_record();
    } catch (...) {
        out.resize(before);
        throw;
    }
}

std::string record_layout::write(std::span<const layout_value> values) const {
    std::string out;
    write_to(out, values);
    return out;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Reads fields from the first record, and from each record that more supplies, into the targets in
// order.
struct layout_reader : layout_walk<layout_reader> {
    layout_reader(std::span<const layout_target> t, const record_layout::more_records& m, std::string_view first)
        : targets(t), more(m), cur(first) {}

    std::span<const layout_target> targets;
    // Gives the next record when one is needed; an empty function or an empty result means there
    // is none.
    const record_layout::more_records& more;
    std::size_t next = 0;
    // Holds the text of the latest record, because cur only views it.
    std::string own;        // a further record, once one is read
    std::string_view cur;   // the current record
    bool blank_zero = false;
    bool failed = false;

    bool exhausted() const { return next >= targets.size(); }
    // A literal on input skips as many columns as its text has, without comparing them.
    void on_literal(const item& it) { pos += it.text.size(); }
    // A slash with every target filled ends the read; otherwise a further record is needed, and
    // the read fails when none comes.
    void on_slash() {
        if (exhausted()) {
            stopped = true;
        } else if (!new_record()) {
            failed = stopped = true;
        }
    }
    void on_mode(item::type t) {
        if (t == item::bn) blank_zero = false;
        if (t == item::bz) blank_zero = true;
    }
    void on_data(const item& it) { data(it); }

    bool new_record() {
        if (!more) return false;
        auto r = more();
        if (!r) return false;
        own = std::move(*r);
        cur = own;
        pos = 0;
        return true;
    }

    // The next w characters of the record (blanks past its end); the rest
    // of the record when w < 0.
    std::string field(int w) {
        // Example: record "12345", pos 3, w 4 gives "45  " and pos 7; a record that is too short
        // is padded with blanks.
        std::string f(pos < cur.size() ? cur.substr(pos, w < 0 ? std::string_view::npos : static_cast<std::size_t>(w))
                                       : std::string_view{});
        if (w < 0) {
            pos = std::max(pos, cur.size());
            return f;
        }
        f.resize(static_cast<std::size_t>(w), ' ');
        pos += static_cast<std::size_t>(w);
        return f;
    }

    // BN drops every blank: " 1 2 " gives "12". BZ turns leading and inner blanks into zeros and
    // drops trailing ones: " 1 2 " gives "0102". An all-blank field gives "".
    std::string squeeze(const std::string& f) const {
        std::string s;
        for (char c : f) {
            if (c == ' ') {
                if (blank_zero) s += '0';
            } else {
                s += c;
            }
        }
        // Trailing blanks never count as zeros.
        if (blank_zero) {
            std::size_t n = f.find_last_not_of(' ');
            if (n == std::string::npos) return "";
            std::size_t trailing = f.size() - 1 - n;
            s.erase(s.size() - trailing);
            // leading blanks as zeros are harmless
        }
        return s;
    }

    // The field as a decimal text (sign, digits with a point, 'e' and the
    // exponent); false when the field is not a number.
    bool real_text(const std::string& f, int d, std::string& text) const {
        // Sign, digits with at most one point, then an optional exponent started by e, d or q, or
        // by its sign alone. F8.2 with "   12345" has no point, so two decimals are implied:
        // "12345e-2", which is 123.45; "1.5-3" gives "1.5e-3". A blank field reads as 0.
        std::string s = squeeze(f);
        if (s.empty()) {
            text = "0";
            return true;
        }
        std::string mant, expo;
        std::size_t k = 0;
        std::string sign;
        if (s[0] == '+' || s[0] == '-') {
            sign = s.substr(0, 1);
            k = 1;
        }
        bool point = false;
        std::size_t digits = 0;
        for (; k < s.size(); ++k) {
            const char c = s[k];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                mant += c;
                ++digits;
            } else if (c == '.' && !point) {
                mant += c;
                point = true;
            } else {
                break;
            }
        }
        if (digits == 0) return false;
        bool has_exp = false;
        if (k < s.size()) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
            if (c == 'e' || c == 'd' || c == 'q') {
                ++k;
            } else if (c != '+' && c != '-') {
                return false;
            }
            if (k < s.size() && (s[k] == '+' || s[k] == '-')) expo += s[k++];
            bool ed = false;
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                expo += s[k++];
                ed = true;
            }
            if (!ed || k != s.size()) return false;
            has_exp = true;
        }
        long long shift = 0;
        if (!point && d > 0) shift -= d;  // implied decimals
        // The P scale only applies to a field with no exponent: under 2P, "314.16" becomes
        // "314.16e-2".
        if (!has_exp) shift -= scale;
        // An exponent past any value's range only has to stay past it.
        long long e = 0;
        for (const char c : expo) {
            // Capping the exponent at a million keeps the sum inside long long, and the number it
            // forms still overflows or underflows as the written one would.
            if (c >= '0' && c <= '9') e = std::min(e * 10 + (c - '0'), 1000000LL);
        }
        if (!expo.empty() && expo[0] == '-') e = -e;
        text = sign + mant + "e" + std::to_string(e + shift);
        return true;
    }

    bool assign_real(const layout_target& t, const std::string& f, int d) {
        std::string text;
        if (!real_text(f, d, text)) return false;
        // A leading '+' is removed before the text reaches decimal_to_real.
        const std::string_view number = text[0] == '+' ? std::string_view(text).substr(1) : std::string_view(text);
        if (t.what() == layout_target::kind::single) {
            if (!free_detail::decimal_to_real(number, *static_cast<float*>(t.place()))) return false;
        } else if (t.what() == layout_target::kind::real) {
            if (!free_detail::decimal_to_real(number, *static_cast<double*>(t.place()))) return false;
        } else {
            return false;
        }
        return true;
    }

    void data(const item& it) {
        const layout_target& t = targets[next++];
        bool ok = true;
        switch (it.what) {
        case item::a: {
            if (t.what() != layout_target::kind::text) {
                ok = false;
                break;
            }
            *static_cast<std::string*>(t.place()) = field(it.w);
            break;
        }
        case item::i: {
            std::string s = squeeze(field(it.w));
            if (t.what() == layout_target::kind::integer) {
                int v = 0;
                ok = s.empty() || free_detail::parse_integer(s, v);
                if (ok) *static_cast<int*>(t.place()) = v;
            } else if (t.what() == layout_target::kind::integer64) {
                long long v = 0;
                ok = s.empty() || free_detail::parse_integer(s, v);
                if (ok) *static_cast<long long*>(t.place()) = v;
            } else {
                ok = false;
            }
            break;
        }
        case item::f:
        case item::e:
        case item::d:
        case item::es:
        case item::g:
            if (t.what() == layout_target::kind::integer || t.what() == layout_target::kind::integer64) {
                std::string s = squeeze(field(it.w));
                long long v = 0;
                ok = s.empty() || free_detail::parse_integer(s, v);
                if (ok && t.what() == layout_target::kind::integer) *static_cast<int*>(t.place()) = static_cast<int>(v);
                if (ok && t.what() == layout_target::kind::integer64) *static_cast<long long*>(t.place()) = v;
            } else if (t.what() == layout_target::kind::text) {
                *static_cast<std::string*>(t.place()) = field(it.w);
            } else {
                ok = assign_real(t, field(it.w), it.dd < 0 ? 0 : it.dd);
            }
            break;
        case item::l:
            ok = false;
            break;
        default:
            break;
        }
        if (!ok) {
            failed = true;
            stopped = true;
        }
    }

};

}  // namespace

// True only when every target was assigned and no field failed: a failed field, a missing record
// or targets the layout cannot reach all give false.
bool record_layout::read(std::string_view first, std::span<const layout_target> targets,
                         const more_records& more) const {
    layout_reader r(targets, more, first);
    return r.walk(*root_) && !r.failed;
}

}  // namespace suite
