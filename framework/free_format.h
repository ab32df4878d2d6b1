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

// Checks that a text is a number as list-directed input reads it (an
// optional sign, digits, an optional point and digits, an optional exponent
// with E, D or Q or a bare sign) and writes it in the form the C library
// converts into `s`.
inline bool normalise_real(std::string_view t, std::string& s) {
    if (t.empty()) return false;
    s.clear();
    s.reserve(t.size() + 1);
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') s += t[i++];
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { s += t[i++]; digits = true; }
    if (i < t.size() && t[i] == '.') {
        s += t[i++];
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') { s += t[i++]; digits = true; }
    }
    if (!digits) return false;
    if (i < t.size()) {
        const char e = t[i];
        if (e == 'e' || e == 'E' || e == 'd' || e == 'D' || e == 'q' || e == 'Q') {
            ++i;
        } else if (e != '+' && e != '-') {
            return false;
        }
        s += 'e';
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) s += t[i++];
        bool edigits = false;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') { s += t[i++]; edigits = true; }
        if (!edigits || i != t.size()) return false;
    }
    return true;
}

// Converts a normalised number; the value is the one nearest to the text.
// Values too small for the type become what the C library makes of them
// (0 or a subnormal), values too large are refused.
template <class Real>
inline bool convert_real(const std::string& s, Real& v) {
    const char* first = s.data();
    const char* last = first + s.size();
    if (*first == '+') ++first;
    Real r{};
    const auto [end, ec] = std::from_chars(first, last, r);
    if (ec == std::errc::result_out_of_range) {
        char* endp = nullptr;
        if constexpr (std::is_same_v<Real, float>) {
            r = std::strtof(s.c_str(), &endp);
        } else {
            r = std::strtod(s.c_str(), &endp);
        }
    } else if (ec != std::errc() || end != last) {
        return false;
    }
    if (!std::isfinite(r)) return false;
    v = r;
    return true;
}

// Parses a number as list-directed input does.  Returns false when the text
// is anything else or the value does not fit.
inline bool parse_real(std::string_view t, double& v) {
    std::string s;
    return normalise_real(t, s) && convert_real(s, v);
}

inline bool parse_real(std::string_view t, float& v) {
    std::string s;
    return normalise_real(t, s) && convert_real(s, v);
}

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
class free_reader {
public:
    using more_records = std::function<std::optional<std::string>()>;

    explicit free_reader(std::string record, more_records more = {})
        : rec_(std::move(record)), more_(std::move(more)) {}

    bool read(int& v) { return read_number(v); }
    bool read(long long& v) { return read_number(v); }
    bool read(float& v) { return read_number(v); }
    bool read(double& v) { return read_number(v); }
    bool read(std::string& v) {
        std::string tok;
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
        std::string tok;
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

    // Next item: 1 with a value in tok, 0 for a null item (target unchanged),
    // -1 at the end of input.
    int next(std::string& tok, bool& quoted) {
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
            if (!more_) return -1;
            auto r = more_();
            if (!r) return -1;
            rec_ = std::move(*r);
            pos_ = 0;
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
        tok.clear();
        quoted = false;
        if (c == '\'' || c == '"') {
            read_quoted(tok);
            quoted = true;
        } else {
            while (pos_ < rec_.size() && !is_sep(rec_[pos_])) tok += rec_[pos_++];
        }
        // Repeat count: r*value or r*.
        if (!quoted) {
            const auto star = tok.find('*');
            int count = 0;
            if (star != std::string::npos && star > 0 &&
                free_detail::parse_integer(std::string_view(tok).substr(0, star), count) &&
                count > 0) {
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
                if (!more_) break;
                auto r = more_();
                if (!r) break;
                rec_ = std::move(*r);
                pos_ = 0;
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

    std::string rec_;
    more_records more_;
    std::size_t pos_ = 0;
    int status_ = 0;
    bool slashed_ = false;
    int repeat_left_ = 0;
    bool repeat_null_ = false;
    bool repeat_quoted_ = false;
    std::string repeat_value_;
    std::string bad_;
};

// Reads one item of a text in free format; false when it does not read.
template <class T>
inline bool read_free(std::string_view text, T& v) {
    free_reader r{std::string(text)};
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
