/*
 * Draws uniform floats from a congruential step fed through a 32-entry shuffle table, and carries
 * that state to and from text. ran1 rebuilds the table whenever the seed is not positive or iy is
 * 0. initran1 reads back the 35 integers in the order saveran1 writes them, and its verdict on a
 * record read whole comes from ran1_state_fault.
 */
#include "config/randomno.h"

#include "framework/free_format.h"

namespace suite {

namespace {
constexpr std::int32_t ia = 16807, im = 2147483647, iq = 127773, ir = 2836;
// For iy in 1 to im - 1, iy / ndiv lies in 0 to 31: for example 2147483646 / 67108864 truncates to
// 31, so the quotient always picks a table entry.
constexpr std::int32_t ndiv = 1 + (im - 1) / 32;  // 67108864
constexpr float am = 4.656613e-10f;               // 2^-31 in single precision
constexpr float rnmx = 0.99999988f;

// Splitting seed by iq keeps both products within 32 bits; a negative difference is brought back
// into range by adding im.
inline void step(std::int32_t& seed) {
    const std::int32_t k = seed / iq;
    seed = ia * (seed - k * iq) - ir * k;
    if (seed < 0) seed += im;
}
}  // namespace

float ran1(ran1com& s) {
    if (s.idum <= 0 || s.iy == 0) {
        // -INT32_MIN does not exist; such a seed restarts from 1 like any other
        // that does not give a positive value.
        s.idum = (s.idum == INT32_MIN || -s.idum < 1) ? 1 : -s.idum;
        // Of the 40 steps the first 8 are discarded; the remaining 32 fill the table from entry 31
        // down to entry 0.
        for (int j = 39; j >= 0; --j) {
            step(s.idum);
            if (j < 32) s.iv[static_cast<std::size_t>(j)] = s.idum;
        }
        s.iy = s.iv[0];
    }
    step(s.idum);
    const auto j = static_cast<std::size_t>(s.iy / ndiv);
    s.iy = s.iv[j];
    s.iv[j] = s.idum;
    // Unsigned addition wraps past the largest int32 instead of overflowing a signed add.
    s.ncalls = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.ncalls) + 1u);
    const float temp = am * static_cast<float>(s.iy);
    // For iy near im the single-precision product can reach 1.0 or more, so it is clamped to rnmx
    // and every result stays below 1.
    return temp > rnmx ? rnmx : temp;
}

std::string ran1_state_fault(const ran1com& s) {
    if (s.idum <= 0 || s.iy == 0) return {};
    auto outside = [](std::int32_t v) { return v < 1 || v >= im; };
    auto fault = [](const std::string& what, std::int32_t v) {
        return what + " is " + std::to_string(v) + ", outside the generator's values 1-" + std::to_string(im - 1);
    };
    if (outside(s.idum)) return fault("the seed", s.idum);
    if (outside(s.iy)) return fault("the last output", s.iy);
    for (std::size_t k = 0; k < s.iv.size(); ++k) {
        if (outside(s.iv[k])) return fault("entry " + std::to_string(k + 1) + " of the shuffle table", s.iv[k]);
    }
    return {};
}

ran1_record initran1(ran1com& s, const std::function<std::optional<std::string>()>& next_line) {
    auto first = next_line();
    bool ok = first.has_value();
    if (ok) {
        free_reader r(*first, next_line);
        int v = 0;
        ok = r.read(v);
        if (ok) s.ncalls = v;
        ok = ok && r.read(v);
        if (ok) s.idum = v;
        ok = ok && r.read(v);
        if (ok) s.iy = v;
        for (std::size_t k = 0; ok && k < s.iv.size(); ++k) {
            ok = r.read(v);
            if (ok) s.iv[k] = v;
        }
    }
    if (!ok) {
        s.idum = 0;
        s.iy = 0;
        s.ncalls = 0;
        return ran1_record::cut_short;
    }
    return ran1_state_fault(s).empty() ? ran1_record::whole : ran1_record::impossible;
}

std::string saveran1(const ran1com& s) {
    free_record r;
    r << s.ncalls << s.idum << s.iy;
    for (auto v : s.iv) r << v;
    return r.str();
}

}  // namespace suite
