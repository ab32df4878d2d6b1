#include "framework/layout.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "framework/free_format.h"

namespace suite {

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
    std::size_t revert = 0;  // for the root: where a new record resumes

    bool is_data() const {
        return what == a || what == i || what == f || what == e || what == d || what == es ||
               what == g || what == l;
    }
};

using item = record_layout::item;

// ---------------------------------------------------------------------------
// Parsing the layout text

namespace {

class layout_parser {
public:
    explicit layout_parser(std::string_view t) : s_(t) {}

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
    char peek() {
        skip();
        return pos_ < s_.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(s_[pos_])))
                                : '\0';
    }
    void expect(char c) {
        if (peek() != c) fail("unexpected character");
        ++pos_;
    }
    bool number(int& v) {
        skip();
        const std::size_t b = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        if (pos_ == b) return false;
        v = std::atoi(std::string(s_.substr(b, pos_ - b)).c_str());
        return true;
    }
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
        if (number(v)) it.w = v;
        if (peek() == '.') {
            ++pos_;
            if (!number(v)) fail("missing digits after the point");
            it.dd = v;
        } else if (need_d && it.w >= 0) {
            fail("missing .d");
        }
    }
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
            if (c == '/') {
                ++pos_;
                for (int k = 0; k < (n < 0 ? 1 : n); ++k) {
                    item s;
                    s.what = item::slash;
                    list.push_back(s);
                }
                continue;
            }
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
            if (c == 'x') {
                ++pos_;
                it.what = item::x;
                it.w = n < 0 ? 1 : n;
                list.push_back(std::move(it));
                continue;
            }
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

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

std::string right(std::string s, int w) {
    if (w <= 0) return s;
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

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

// Significant digits of |v| rounded to n digits and the decimal exponent x
// such that |v| ~ d.ddd * 10^x.
void significant(double v, int n, std::string& digits, int& x) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, std::fabs(v));
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    x = *p ? std::atoi(p + 1) : 0;
}

}  // namespace

std::string format_integer(long long v, int width, int min_digits) {
    const bool neg = v < 0;
    unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(mag);
    if (min_digits == 0 && v == 0) digits.clear();
    if (min_digits > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(min_digits) - digits.size(), '0');
    std::string s = (neg ? "-" : "") + digits;
    if (width == 0) return s;
    return right(s, width);
}

namespace {

std::string fixed_text(double v, int width, int decimals, int scale, bool plus) {
    if (!std::isfinite(v)) return non_finite(v, width);
    const bool neg = std::signbit(v);
    const double mag = std::fabs(v);
    // Round |v| * 10^scale to `decimals` decimals, shifting the point in the
    // digits rather than multiplying, so nothing is rounded twice.
    std::string body;
    const int prec = decimals + scale;
    if (prec >= 0) {
        const int n = std::snprintf(nullptr, 0, "%.*f", prec, mag);
        std::string s(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(s.data(), s.size(), "%.*f", prec, mag);
        s.pop_back();
        std::string intpart = s.substr(0, s.find('.'));
        std::string frac = s.find('.') == std::string::npos ? "" : s.substr(s.find('.') + 1);
        std::string all = intpart + frac;
        int point = static_cast<int>(intpart.size()) + scale;
        if (point <= 0) {
            all = std::string(static_cast<std::size_t>(1 - point), '0') + all;
            point = 1;
        }
        while (point > static_cast<int>(all.size())) all += '0';
        intpart = all.substr(0, static_cast<std::size_t>(point));
        frac = all.substr(static_cast<std::size_t>(point));
        const auto nz = intpart.find_first_not_of('0');
        intpart = nz == std::string::npos ? "0" : intpart.substr(nz);
        body = intpart + "." + frac;
    } else {
        const double scaled = mag * std::pow(10.0, scale);
        const int n = std::snprintf(nullptr, 0, "%.0f", scaled);
        std::string s(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(s.data(), s.size(), "%.0f", scaled);
        s.pop_back();
        body = s + ".";
    }
    std::string sign = neg ? "-" : (plus ? "+" : "");
    std::string s = sign;
    s += body;
    const bool optional_zero = body.size() > 1 && body[0] == '0' && body[1] == '.' && decimals > 0;
    if (width == 0) return s;
    if (static_cast<int>(s.size()) > width && optional_zero) s.erase(sign.size(), 1);
    return right(s, width);
}

std::string exponent_text(double v, int width, int digits, int exp_digits, int scale, char letter,
                          bool plus, bool scientific) {
    if (!std::isfinite(v)) return non_finite(v, width);
    const bool neg = std::signbit(v);
    int sig;
    if (scientific) {
        sig = digits + 1;
    } else if (scale <= 0) {
        sig = digits + scale;
        if (sig <= 0 || scale <= -digits) return stars(width);
    } else {
        if (scale >= digits + 2) return stars(width);
        sig = digits + 1;
    }
    std::string md;
    int x = 0;
    if (v == 0) {
        md.assign(static_cast<std::size_t>(sig), '0');
    } else {
        significant(v, sig, md, x);
    }
    int expo;
    std::string mant;
    bool optional_zero = false;
    if (scientific) {
        expo = v == 0 ? 0 : x;
        mant = md.substr(0, 1) + "." + md.substr(1);
    } else if (scale <= 0) {
        expo = v == 0 ? 0 : x + 1 - scale;
        mant = "0." + std::string(static_cast<std::size_t>(-scale), '0') + md;
        optional_zero = true;
    } else {
        expo = v == 0 ? 0 : x + 1 - scale;
        mant = md.substr(0, static_cast<std::size_t>(scale)) + "." + md.substr(static_cast<std::size_t>(scale));
    }
    const int aexp = expo < 0 ? -expo : expo;
    std::string etext;
    if (exp_digits > 0) {
        std::string ed = std::to_string(aexp);
        if (static_cast<int>(ed.size()) > exp_digits) return stars(width);
        etext = std::string(1, letter) + (expo < 0 ? "-" : "+") +
                std::string(static_cast<std::size_t>(exp_digits) - ed.size(), '0') + ed;
    } else if (aexp <= 99) {
        etext = std::string(1, letter) + (expo < 0 ? "-" : "+") + (aexp < 10 ? "0" : "") +
                std::to_string(aexp);
    } else if (aexp <= 999) {
        etext = std::string(expo < 0 ? "-" : "+") + std::to_string(aexp);
    } else {
        return stars(width);
    }
    const std::string sign = neg ? "-" : (plus ? "+" : "");
    std::string s = sign + mant + etext;
    if (width == 0) return s;
    if (static_cast<int>(s.size()) > width && optional_zero) s = sign + mant.substr(1) + etext;
    return right(s, width);
}

}  // namespace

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

struct layout_writer : layout_walk<layout_writer> {
    layout_writer(const std::vector<layout_value>& v, const std::string& text)
        : vals(v), layout_text(text) {}

    const std::vector<layout_value>& vals;
    const std::string& layout_text;
    std::size_t next = 0;
    std::string out;
    std::string cur;
    bool plus = false;
    bool dollar = false;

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

    void put(std::string_view s) {
        if (cur.size() < pos + s.size()) cur.resize(pos + s.size(), ' ');
        cur.replace(pos, s.size(), s);
        pos += s.size();
    }
    void end_record() {
        out += cur;
        out += '\n';
        cur.clear();
        pos = 0;
    }
    [[noreturn]] void mismatch(const char* what) const {
        throw std::invalid_argument("record layout \"" + layout_text + "\": " + what);
    }
    double real_of(const layout_value& v) const {
        if (v.what() == layout_value::kind::real || v.what() == layout_value::kind::single)
            return v.real();
        mismatch("a real item was given a value that is not a real");
    }

    std::string general(const item& it, double v) {
        const int d = it.dd < 0 ? 0 : it.dd;
        const int n = it.ee > 0 ? it.ee + 2 : 4;
        if (!std::isfinite(v)) return non_finite(v, it.w);
        int i_digits;
        if (v == 0) {
            i_digits = 1;
        } else {
            std::string md;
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
            std::string_view s;
            std::string tmp;
            if (v.what() == layout_value::kind::text) {
                s = v.text();
            } else {
                mismatch("an A item was given a value that is not a text");
            }
            if (it.w < 0) {
                put(s);
            } else if (static_cast<int>(s.size()) >= it.w) {
                put(s.substr(0, static_cast<std::size_t>(it.w)));
            } else {
                tmp.assign(static_cast<std::size_t>(it.w) - s.size(), ' ');
                tmp += s;
                put(tmp);
            }
            break;
        }
        case item::i:
            if (v.what() != layout_value::kind::integer) mismatch("an I item was given a value that is not an integer");
            put(format_integer(v.integer(), it.w, it.dd));
            break;
        case item::f:
            put(fixed_text(real_of(v), it.w, it.dd, scale, plus));
            break;
        case item::e:
        case item::d:
            put(exponent_text(real_of(v), it.w, it.dd, it.ee, scale, it.what == item::e ? 'E' : 'D',
                              plus, false));
            break;
        case item::es:
            put(exponent_text(real_of(v), it.w, it.dd, it.ee, 0, 'E', plus, true));
            break;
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
            put(right(v.integer() != 0 ? "T" : "F", it.w));
            break;
        default:
            break;
        }
    }

};

}  // namespace

record_layout::record_layout(std::string_view text)
    : text_(text), root_(std::make_unique<item>(layout_parser(text).parse_root())) {}
record_layout::~record_layout() = default;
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

std::string record_layout::write(const std::vector<layout_value>& values) const {
    layout_writer w(values, text_);
    if (!w.walk(*root_)) throw std::invalid_argument("record layout \"" + text_ + "\" takes no values");
    if (w.dollar) {
        w.out += w.cur;
    } else {
        w.end_record();
    }
    return w.out;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

struct layout_reader : layout_walk<layout_reader> {
    layout_reader(const std::vector<layout_target>& t, const record_layout::more_records& m,
                  std::string first)
        : targets(t), more(m), cur(std::move(first)) {}

    const std::vector<layout_target>& targets;
    const record_layout::more_records& more;
    std::size_t next = 0;
    std::string cur;
    bool blank_zero = false;
    bool failed = false;

    bool exhausted() const { return next >= targets.size(); }
    void on_literal(const item& it) { pos += it.text.size(); }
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
        cur = std::move(*r);
        pos = 0;
        return true;
    }

    std::string field(int w) {
        std::string f;
        if (w < 0) {
            f = pos < cur.size() ? cur.substr(pos) : "";
            pos = std::max(pos, cur.size());
            return f;
        }
        for (int k = 0; k < w; ++k) {
            const std::size_t at = pos + static_cast<std::size_t>(k);
            f += at < cur.size() ? cur[at] : ' ';
        }
        pos += static_cast<std::size_t>(w);
        return f;
    }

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

    // The field as a decimal text that strtod and strtof read; false when the
    // field is not a number.
    bool real_text(const std::string& f, int d, std::string& text) const {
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
        if (!has_exp) shift -= scale;
        const long long e = has_exp ? std::atoll(expo.c_str()) : 0;
        text = sign + mant + "e" + std::to_string(e + shift);
        return true;
    }

    bool assign_real(const layout_target& t, const std::string& f, int d) {
        std::string text;
        if (!real_text(f, d, text)) return false;
        if (t.what() == layout_target::kind::single) {
            const float v = std::strtof(text.c_str(), nullptr);
            if (!std::isfinite(v)) return false;
            *static_cast<float*>(t.place()) = v;
        } else if (t.what() == layout_target::kind::real) {
            const double v = std::strtod(text.c_str(), nullptr);
            if (!std::isfinite(v)) return false;
            *static_cast<double*>(t.place()) = v;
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

bool record_layout::read(std::string_view first, const std::vector<layout_target>& targets,
                         const more_records& more) const {
    layout_reader r(targets, more, std::string(first));
    return r.walk(*root_) && !r.failed;
}

}  // namespace suite
