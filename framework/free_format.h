// Free format: the list-directed reading and writing of records.
//
// Reading: items are separated by blanks or commas, a slash ends the items of
// a record, a text item ends at a blank, comma or slash, and a read that needs
// more items than its record holds goes on to the next records.  Two commas in
// a row give a null item that leaves its target unchanged; r*value repeats a
// value.
//
// Writing: a record begins with one blank; items are separated by blanks; an
// integer is its digits, a real a decimal number that reads back to the same
// value.
//
// Header-only so that the small object modules of the suite can use it without
// pulling in anything else.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace suite {

namespace free_detail {

// Converts a decimal text of the form std::from_chars takes (an optional
// minus, digits with an optional point, an optional exponent after 'e') to
// the nearest value of the type: the same value the C library's strtof or
// strtod gives, without its locale.  False when the value is not finite.
template <class Real>
inline bool decimal_to_real(std::string_view text, Real& v) {
    Real r{};
    const auto res = std::from_chars(text.data(), text.data() + text.size(), r, std::chars_format::general);
    if (res.ec == std::errc() && res.ptr == text.data() + text.size()) {
        if (!std::isfinite(r)) return false;
        v = r;
        return true;
    }
    if (res.ec != std::errc::result_out_of_range) return false;
    // Out of range: an overflow is refused, an underflow gives what the C
    // library gives (a subnormal or a signed zero).
    const std::string s(text);
    const Real c = [&s] {
        if constexpr (std::is_same_v<Real, float>) return std::strtof(s.c_str(), nullptr);
        else return std::strtod(s.c_str(), nullptr);
    }();
    if (!std::isfinite(c)) return false;
    v = c;
    return true;
}

// Parses a number as list-directed input does: an optional sign, digits, an
// optional point and digits, an optional exponent (E, D or Q, or a sign with
// no letter: "1.5+3").  Returns false when the text is anything else or the
// value does not fit; the value is the nearest one of the type.
template <class Real>
inline bool parse_real_as(std::string_view t, Real& v) {
    if (t.empty()) return false;
    // Check the grammar; a text that std::from_chars takes as it stands (no
    // plus sign in front, 'e' or 'E' as the exponent letter) is converted in
    // place, any other is first rewritten into that form.
    std::size_t i = 0;
    bool as_is = t[0] != '+';
    if (t[i] == '+' || t[i] == '-') ++i;
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { ++i; digits = true; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') { ++i; digits = true; }
    }
    if (!digits) return false;
    const std::size_t mantissa_end = i;
    if (i < t.size()) {
        const char e = t[i];
        if (e == 'e' || e == 'E') {
            ++i;
        } else if (e == 'd' || e == 'D' || e == 'q' || e == 'Q') {
            ++i;
            as_is = false;
        } else if (e == '+' || e == '-') {
            as_is = false;
        } else {
            return false;
        }
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        bool edigits = false;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') { ++i; edigits = true; }
        if (!edigits || i != t.size()) return false;
    }
    if (as_is) return decimal_to_real(t, v);
    char small[64];
    std::string large;
    char* out = small;
    if (t.size() + 2 > sizeof small) {
        large.resize(t.size() + 2);
        out = large.data();
    }
    std::size_t n = 0;
    std::size_t k = t[0] == '+' ? 1 : 0;
    for (; k < mantissa_end; ++k) out[n++] = t[k];
    if (mantissa_end < t.size()) {
        out[n++] = 'e';
        k = mantissa_end;
        if (t[k] != '+' && t[k] != '-') ++k;  // the letter
        for (; k < t.size(); ++k) out[n++] = t[k];
    }
    return decimal_to_real(std::string_view(out, n), v);
}

inline bool parse_real(std::string_view t, double& v) { return parse_real_as(t, v); }
inline bool parse_real(std::string_view t, float& v) { return parse_real_as(t, v); }

template <class Int>
inline bool parse_integer(std::string_view t, Int& v) {
    if (t.empty()) return false;
    std::size_t i = 0;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') { neg = t[0] == '-'; i = 1; }
    if (i == t.size()) return false;
    long long r = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        if (r > (std::numeric_limits<long long>::max() - 9) / 10) return false;
        r = r * 10 + (t[i] - '0');
    }
    if (neg) r = -r;
    if (r < static_cast<long long>(std::numeric_limits<Int>::min()) ||
        r > static_cast<long long>(std::numeric_limits<Int>::max()))
        return false;
    v = static_cast<Int>(r);
    return true;
}

}  // namespace free_detail

// One free-format read: construct it over the first record, then read the
// items in order.  Each read returns false on a bad item or at the end of the
// input; status() tells which (positive: bad item, negative: end of input).
//
// The records are either owned (given as strings) or viewed (given as views
// of text that outlives the reader, such as a file read whole); a viewed
// read takes no copies of its records.
class free_reader {
public:
    using more_records = std::function<std::optional<std::string>()>;
    using more_views = std::function<std::optional<std::string_view>()>;

    explicit free_reader(std::string record, more_records more = {})
        : own_(std::move(record)), rec_(own_), more_(std::move(more)) {}
    // Over views: `record` and every view `more` gives must outlive the reader.
    struct views_t {};
    static constexpr views_t views{};
    free_reader(views_t, std::string_view record, more_views more = {})
        : rec_(record), more_views_(std::move(more)) {}
    free_reader(const free_reader&) = delete;
    free_reader& operator=(const free_reader&) = delete;

    bool read(int& v) { return read_number(v); }
    bool read(long long& v) { return read_number(v); }
    bool read(float& v) { return read_number(v); }
    bool read(double& v) { return read_number(v); }
    bool read(std::string& v) {
        std::string_view tok;
        bool quoted = false;
        const int r = next(tok, quoted);
        if (r < 0) return fail(r);
        if (r == 1) v = tok;
        return true;
    }

    // Reads several items in order; false at the first that fails.
    template <class... T>
    bool operator()(T&... targets) { return (read(targets) && ...); }

    int status() const { return status_; }
    // The item that did not read (for messages).
    const std::string& bad_item() const { return bad_; }

private:
    template <class T>
    bool read_number(T& v) {
        std::string_view tok;
        bool quoted = false;
        const int r = next(tok, quoted);
        if (r < 0) return fail(r);
        if (r == 0) return true;  // null item or after a slash: unchanged
        bool ok;
        if constexpr (std::is_floating_point_v<T>) {
            ok = !quoted && free_detail::parse_real(tok, v);
        } else {
            ok = !quoted && free_detail::parse_integer(tok, v);
        }
        if (!ok) {
            bad_ = tok;
            return fail(1);
        }
        return true;
    }

    bool fail(int r) {
        status_ = r > 0 ? 1 : -1;
        return false;
    }

    static bool is_sep(char c) { return c == ' ' || c == ',' || c == '/' || c == '\t'; }

    void skip_blanks() {
        while (pos_ < rec_.size() && (rec_[pos_] == ' ' || rec_[pos_] == '\t')) ++pos_;
    }

    // The next record; false at the end of the input.
    bool next_record() {
        if (more_views_) {
            auto r = more_views_();
            if (!r) return false;
            rec_ = *r;
        } else {
            if (!more_) return false;
            auto r = more_();
            if (!r) return false;
            own_ = std::move(*r);
            rec_ = own_;
        }
        pos_ = 0;
        return true;
    }

    // Next item: 1 with a value in tok, 0 for a null item (target unchanged),
    // -1 at the end of input.  tok stays valid until the next call.
    int next(std::string_view& tok, bool& quoted) {
        if (status_ != 0) return -1;
        if (repeat_left_ > 0) {
            --repeat_left_;
            tok = repeat_value_;
            quoted = repeat_quoted_;
            return repeat_null_ ? 0 : 1;
        }
        if (slashed_) return 0;
        for (;;) {
            skip_blanks();
            if (pos_ < rec_.size()) break;
            if (!next_record()) return -1;
        }
        const char c = rec_[pos_];
        if (c == '/') {
            slashed_ = true;
            return 0;
        }
        if (c == ',') {
            // The separator of the previous value is already taken, so this
            // comma closes an empty item.
            ++pos_;
            return 0;
        }
        quoted = false;
        if (c == '\'' || c == '"') {
            quoted_.clear();
            read_quoted(quoted_);
            tok = quoted_;
            quoted = true;
        } else {
            const std::size_t b = pos_;
            while (pos_ < rec_.size() && !is_sep(rec_[pos_])) ++pos_;
            tok = rec_.substr(b, pos_ - b);
        }
        // Repeat count: r*value or r*.
        if (!quoted) {
            const auto star = tok.find('*');
            int count = 0;
            if (star != std::string_view::npos && star > 0 &&
                free_detail::parse_integer(tok.substr(0, star), count) && count > 0) {
                repeat_value_ = tok.substr(star + 1);
                repeat_null_ = repeat_value_.empty();
                repeat_quoted_ = false;
                if (repeat_null_ && pos_ < rec_.size() &&
                    (rec_[pos_] == '\'' || rec_[pos_] == '"')) {
                    read_quoted(repeat_value_);
                    repeat_null_ = false;
                    repeat_quoted_ = true;
                }
                repeat_left_ = count - 1;
                tok = repeat_value_;
                quoted = repeat_quoted_;
                skip_separator();
                return repeat_null_ ? 0 : 1;
            }
        }
        skip_separator();
        return 1;
    }

    // Takes the blanks and at most one comma that follow a value.
    void skip_separator() {
        skip_blanks();
        if (pos_ < rec_.size() && rec_[pos_] == ',') {
            ++pos_;
            skip_blanks();
        }
    }

    void read_quoted(std::string& tok) {
        const char q = rec_[pos_++];
        for (;;) {
            if (pos_ >= rec_.size()) {
                // A quoted text may go on in the next record.
                if (!next_record()) break;
                continue;
            }
            const char c = rec_[pos_++];
            if (c == q) {
                if (pos_ < rec_.size() && rec_[pos_] == q) {
                    tok += q;
                    ++pos_;
                    continue;
                }
                break;
            }
            tok += c;
        }
    }

    std::string own_;        // the current record when records are owned
    std::string_view rec_;   // the current record
    more_records more_;
    more_views more_views_;
    std::size_t pos_ = 0;
    int status_ = 0;
    bool slashed_ = false;
    int repeat_left_ = 0;
    bool repeat_null_ = false;
    bool repeat_quoted_ = false;
    std::string repeat_value_;
    std::string quoted_;
    std::string bad_;
};

// Reads one item of a text in free format; false when it does not read.
template <class T>
inline bool read_free(std::string_view text, T& v) {
    free_reader r(free_reader::views, text);
    T tmp{};
    if (!r.read(tmp)) return false;
    v = tmp;
    return true;
}

// The text of a real in free format: the shortest decimal that reads back to
// the same value, with a point; exponent form only for very large or small
// magnitudes.
template <class Real>
inline std::string free_real_text(Real x) {
    static_assert(std::is_floating_point_v<Real>);
    if (!std::isfinite(x)) return std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity");
    if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci: [-]d[.ddd]e[+-]xx
    const auto epos = sci.find('e');
    const int exp10 = std::atoi(sci.c_str() + epos + 1);
    std::string mant = sci.substr(0, epos);
    const bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant) {
        if (c != '.') digits += c;
    }
    std::string out = neg ? "-" : "";
    if (exp10 < -5 || exp10 >= 16) {
        out += digits.substr(0, 1);
        out += '.';
        out += digits.size() > 1 ? digits.substr(1) : "0";
        out += 'E';
        out += exp10 < 0 ? '-' : '+';
        const int a = exp10 < 0 ? -exp10 : exp10;
        if (a < 10) out += '0';
        out += std::to_string(a);
        return out;
    }
    if (exp10 < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exp10 - 1), '0');
        out += digits;
        return out;
    }
    const auto intlen = static_cast<std::size_t>(exp10) + 1;
    if (digits.size() <= intlen) {
        out += digits;
        out.append(intlen - digits.size(), '0');
        out += ".0";
    } else {
        out += digits.substr(0, intlen);
        out += '.';
        out += digits.substr(intlen);
    }
    return out;
}

// Builds one free-format record: " item item item".
class free_record {
public:
    free_record& operator<<(int v) { return add(std::to_string(v)); }
    free_record& operator<<(long v) { return add(std::to_string(v)); }
    free_record& operator<<(long long v) { return add(std::to_string(v)); }
    free_record& operator<<(float v) { return add(free_real_text(v)); }
    free_record& operator<<(double v) { return add(free_real_text(v)); }
    free_record& operator<<(std::string_view v) { return add(v); }
    free_record& operator<<(const std::string& v) { return add(v); }
    free_record& operator<<(const char* v) { return add(v); }

    // The record without a line end.
    const std::string& str() const { return text_; }

private:
    free_record& add(std::string_view item) {
        text_ += ' ';
        text_ += item;
        return *this;
    }
    std::string text_;
};

// One free-format record of the given items, without a line end.
template <class... T>
inline std::string free_line(const T&... items) {
    free_record r;
    (r << ... << items);
    return r.str();
}

}  // namespace suite
