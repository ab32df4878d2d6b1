// Record layouts: the fixed-width line layouts of the suite's files and
// console lines, written as Fortran-style edit lists such as
// "(1x,a3,5x,i5)" or "(/'minitc> Following molecule types found:-'/)".
//
// A layout is parsed once into a small program of items and then used to
// write or read any number of records:
//
//     static const record_layout atom_line{"(1x,a3,5x,i5)"};
//     out << atom_line(label, count);
//
// Items: a, aN, nX, iN, iN.M, fW.D, eW.D, eW.DeE, dW.D, esW.D, gW.D, lN, kP,
// tN, tlN, trN, bn, bz, s, sp, ss, quoted texts, nH texts, n(...) groups, '/',
// ':' and a closing '$' that keeps the cursor on the line (a prompt).  When
// values remain at the end of the layout a new record begins and the layout
// resumes at its last top-level group.  A number that does not fit its field
// is written as asterisks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

// A value written through a layout.
class layout_value {
public:
    enum class kind { integer, real, single, text, logical };

    layout_value(int v) : kind_(kind::integer), i_(v) {}
    layout_value(long v) : kind_(kind::integer), i_(v) {}
    layout_value(long long v) : kind_(kind::integer), i_(v) {}
    layout_value(unsigned v) : kind_(kind::integer), i_(v) {}
    layout_value(std::size_t v) : kind_(kind::integer), i_(static_cast<long long>(v)) {}
    layout_value(float v) : kind_(kind::single), r_(v) {}
    layout_value(double v) : kind_(kind::real), r_(v) {}
    layout_value(bool v) : kind_(kind::logical), i_(v ? 1 : 0) {}
    layout_value(std::string_view v) : kind_(kind::text), s_(v) {}
    layout_value(const std::string& v) : kind_(kind::text), s_(v) {}
    layout_value(const char* v) : kind_(kind::text), s_(v) {}

    kind what() const { return kind_; }
    long long integer() const { return i_; }
    double real() const { return r_; }
    std::string_view text() const { return s_; }

private:
    kind kind_;
    long long i_ = 0;
    double r_ = 0;
    std::string_view s_;
};

// A place a value is read into through a layout.
class layout_target {
public:
    enum class kind { integer, integer64, real, single, text };
    layout_target(int& v) : kind_(kind::integer), p_(&v) {}
    layout_target(long long& v) : kind_(kind::integer64), p_(&v) {}
    layout_target(float& v) : kind_(kind::single), p_(&v) {}
    layout_target(double& v) : kind_(kind::real), p_(&v) {}
    layout_target(std::string& v) : kind_(kind::text), p_(&v) {}

    kind what() const { return kind_; }
    void* place() const { return p_; }

private:
    kind kind_;
    void* p_;
};

class record_layout {
public:
    // Parses the layout text; a malformed layout is a programming error and
    // throws std::invalid_argument.
    explicit record_layout(std::string_view text);
    ~record_layout();
    record_layout(const record_layout&);
    record_layout& operator=(const record_layout&);
    record_layout(record_layout&&) noexcept;
    record_layout& operator=(record_layout&&) noexcept;

    // Writes the values as records.  Every record ends with '\n' except the
    // last when the layout ends in '$'.
    std::string write(std::span<const layout_value> values) const;
    std::string write(const std::vector<layout_value>& values) const {
        return write(std::span<const layout_value>(values));
    }
    // The same, appended to `out` (a file's text built in one string).
    void write_to(std::string& out, std::span<const layout_value> values) const;

    template <class... T>
    std::string operator()(const T&... values) const {
        const layout_value v[] = {layout_value(values)..., layout_value(0)};
        return write(std::span<const layout_value>(v, sizeof...(T)));
    }
    template <class... T>
    void append(std::string& out, const T&... values) const {
        const layout_value v[] = {layout_value(values)..., layout_value(0)};
        write_to(out, std::span<const layout_value>(v, sizeof...(T)));
    }

    // Reads values from records.  `first` is the first record; further
    // records (after '/' or when the layout resumes) come from `more`.
    // Returns false when a field does not hold a valid value or a record is
    // missing.
    using more_records = std::function<std::optional<std::string>()>;
    bool read(std::string_view first, std::span<const layout_target> targets,
              const more_records& more = {}) const;
    bool read(std::string_view first, const std::vector<layout_target>& targets,
              const more_records& more = {}) const {
        return read(first, std::span<const layout_target>(targets), more);
    }

    template <class... T>
    bool read_line(std::string_view record, T&... targets) const {
        const layout_target t[] = {layout_target(targets)...};
        return read(record, std::span<const layout_target>(t));
    }

    const std::string& text() const { return text_; }

    struct item;

private:
    std::string text_;
    std::unique_ptr<item> root_;
};

// Single-field helpers used all over the suite.
std::string format_integer(long long v, int width, int min_digits = -1);
std::string format_fixed(double v, int width, int decimals, int scale = 0);
std::string format_exponent(double v, int width, int digits, int exp_digits = 0, int scale = 0,
                            char letter = 'E');

}  // namespace suite
