// The C entry points of the colio object: thin wrappers that hand the
// caller's fixed-width texts and arrays to the suite's column file routines.
#include "modules/colio.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "framework/colio.h"
#include "modules/module_call.h"

namespace suite {

// The word routine the linking program supplies, for the code of this object.
int indexlastdot(std::string_view name) { return ::indexlastdot(name.data(), name.size()); }

namespace {

// The staging blocks of the object's routines.
wrcom module_wrcom;
wrcomc module_wrcomc;

// A caller's text: its characters up to the first NUL, if any.
std::string text_of(const char* s, std::size_t len) {
    return std::string(s, static_cast<std::size_t>(std::find(s, s + len, '\0') - s));
}

std::size_t extent(int a, int b = 1) {
    return a > 0 && b > 0 ? static_cast<std::size_t>(a) * static_cast<std::size_t>(b) : 0;
}

void write_set(bool range, int first, int last, char* base, int ncols, const float* x, const float* y,
               const float* err, const char* xtitle, const char* titles, int ld, std::size_t base_len,
               std::size_t xtitle_len, std::size_t titles_len) {
    module_call([&] {
        std::string name = text_of(base, base_len);
        // Titles only for a count the routines accept; they refuse any other
        // before looking at a title.
        std::vector<std::string> t;
        if (ncols > 0 && ncols <= colio_max_files * colio_columns_per_file) {
            t.reserve(static_cast<std::size_t>(ncols));
            for (std::size_t j = 0; j < static_cast<std::size_t>(ncols); ++j)
                t.emplace_back(titles + j * titles_len, titles_len);
        }
        const std::span<const float> xs(x, extent(last)), ys(y, extent(ld, ncols)), es(err, extent(ld, ncols));
        const std::string xt = text_of(xtitle, xtitle_len);
        if (!range)
            w_int(std::cout, module_wrcom, module_wrcomc, last, name, ncols, xs, ys, es, xt, t, ld);
        else
            w_intr(std::cout, module_wrcom, module_wrcomc, first, last, name, ncols, xs, ys, es, xt, t, ld);
        // The new name, blank-padded as a fixed-width text holds it.
        const std::size_t n = std::min(name.size(), base_len);
        std::memcpy(base, name.data(), n);
        std::memset(base + n, ' ', base_len - n);
    });
}

}  // namespace
}  // namespace suite

extern "C" {

void w_int(const int* npoints, char* base, const int* ncols, const float* x, const float* y, const float* err,
           const char* xtitle, const char* titles, const int* ld, size_t base_len, size_t xtitle_len,
           size_t titles_len) {
    suite::write_set(false, 1, *npoints, base, *ncols, x, y, err, xtitle, titles, *ld, base_len, xtitle_len,
                     titles_len);
}

void w_intr(const int* first, const int* last, char* base, const int* ncols, const float* x, const float* y,
            const float* err, const char* xtitle, const char* titles, const int* ld, size_t base_len,
            size_t xtitle_len, size_t titles_len) {
    suite::write_set(true, *first, *last, base, *ncols, x, y, err, xtitle, titles, *ld, base_len, xtitle_len,
                     titles_len);
}

void r_int(int* npoints, const char* base, const int* ncols, float* x, float* y, float* err, const int* ld,
           int* status, size_t base_len) {
    suite::module_call([&] {
        const std::size_t pts = suite::extent(*ld), all = suite::extent(*ld, *ncols);
        suite::r_int(std::cout, suite::module_wrcom, suite::module_wrcomc, *npoints,
                     suite::text_of(base, base_len), *ncols, {x, pts}, {y, all}, {err, all}, *ld, *status);
    });
}

}  // extern "C"
