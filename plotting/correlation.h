// Rebuilding a molecular pair orientational correlation function g(r, w)
// from its spherical-harmonic coefficients, as lobemap and ylmfit store them
// in coefficients files (column file sets whose rows 1-5 hold each
// coefficient's indices l1, l2, l, n1, n2 instead of values).
//
// Shared by planemap, orbsurf and isocube: the coefficients file loader with
// its checks, the double-precision angular-momentum helpers over their own
// table of ln k!, the angular factor of every coefficient at one relative
// position and orientation of the second molecule, the three-point radial
// smoothing and the quadratic interpolation in an (r, theta, phi) table.
//
// Angles are in degrees: thetal and phil are the polar and azimuthal angles
// of the vector from the first molecule (at the origin) to the second, in the
// first molecule's frame; phim, thetam and chim are the z-y-z Euler angles of
// the second molecule's frame in the same frame.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace suite {

struct run_context;

// ---------------------------------------------------------------- helpers

// The plotting programs' table of ln k! (the block l): gamln[k] = ln k! for
// k = 0..349, filled once by fctrln.
struct gamln_table {
    static constexpr int size = 350;
    std::array<double, size> gamln{};
};

// Fills the table: entry 0 is 0, entry k is entry k-1 plus ln k, summed in
// double precision.
void fctrln(gamln_table& t);

// Wigner small-d element d^l_mn(beta) for cos beta = costh, Condon-Shortley
// phase (d^1_10 = -sin(beta)/sqrt 2), carried up in l by its recurrence in
// double precision and returned in single precision.  0 when |m| > l or
// |n| > l, or when the element needs a factorial beyond the table
// (2l > 349).
float dlm(const gamln_table& t, int l, int m, int n, float costh);

// Clebsch-Gordan coefficient <l1 m1 l2 m2 | l, m1+m2>, Condon-Shortley
// phase.  0 outside the triangle rule, when a projection exceeds its
// momentum, or when l1+l2+l+1 > 349.
float cgcoef(const gamln_table& t, int l1, int l2, int l, int m1, int m2);

// nsmoo passes of the three-point smoothing 1/4, 1/2, 1/4 over
// diff[nqmin..nqmax] (0-based, inclusive), the values beyond both ends taken
// equal to the end values.  Nothing happens when nqmax < nqmin or nsmoo <= 0.
void smood(int nqmin, int nqmax, int nsmoo, std::span<float> diff);

// Quadratic Lagrange weights at offset x from the centre node: the lower,
// centre and upper neighbours.
struct lagrange3 {
    float lo, mid, hi;
    explicit lagrange3(float x) : lo(x * (x - 1.0f) * 0.5f), mid(1.0f - x * x), hi(x * (x + 1.0f) * 0.5f) {}
};

// Quadratic interpolation in a table of values at nodes (itheta, iphi, ir),
// itheta fastest: value = table[itheta + dimt*(iphi + dimp*ir)] (0-based).
// fr, ft, fp are the radial, polar and azimuthal offsets from the centre
// node; the neighbour indices (r: i0, ip, im; theta: j0, jp, jm; phi: k0,
// kp, km) are given by the caller, who decides wrapping and clamping.
float interp3(std::span<const float> table, float fr, float ft, float fp, int i0, int ip, int im, int j0, int jp,
              int jm, int k0, int kp, int km, int dimt, int dimp);

// ---------------------------------------------------------------- coefficients

struct coefficient_index {
    int l1 = 0, l2 = 0, l = 0, n1 = 0, n2 = 0;
    bool operator==(const coefficient_index&) const = default;
};

// A loaded coefficients file.  Rows are 0-based here: row 0 is the file's
// first radius.  Rows 0-4 hold the indices in the file and are never
// evaluated; every program starts its radial sums at first_data_row.
struct coefficient_set {
    static constexpr int ld = 500;           // rows the columns can hold
    static constexpr int first_data_row = 5;  // rows 0-4 are index rows
    int nr = 0;
    int ncoef = 0;
    std::vector<float> rd;                 // radius of each row, angstrom
    std::vector<float> data;               // value of row i, coefficient k: data[k*ld + i]
    std::vector<coefficient_index> index;  // indices of each coefficient

    float value(int row, int k) const { return data[static_cast<std::size_t>(k) * ld + static_cast<std::size_t>(row)]; }
    // The radial step: the spacing of the first two data rows' neighbours,
    // rd(3) - rd(2) counted from 1.
    float step() const { return rd[2] - rd[1]; }
};

// Loads ncoef coefficients of the set whose first file is `name` (reading
// the first ncoef (value, error) pairs when its files hold more), rounds the
// indices out of rows 0-4, zeroes coefficient 1 when kk0 is 0, and prints
// one line of indices per coefficient.  Stops the program (message prefixed
// by `program`) when the name has no dot, ncoef is not 1..max_coef, a file
// cannot be read, there are fewer than 6 rows, the radial step is not
// positive, or an index is not an integer the helpers can take (0 <= n1 <=
// l1, 0 <= n2 <= l2, l1+l2+l+1 <= 349, each l at most 174).
coefficient_set load_coefficients(std::ostream& out, std::string_view program, const std::string& name, int ncoef,
                                  int max_coef, int kk0);

// Stops the program (message prefixed by `program`) when the coefficients
// file `name`, or the name of the first file of its set (column_file_name:
// its last two characters may be added), does not fit (full_filename): a
// name cut short would read another set.
void refuse_unfit_coefficients_name(const run_context& ctx, std::string_view program, const std::string& name);

// ---------------------------------------------------------------- angular factors

struct pair_angles {
    float thetal = 0, phil = 0, phim = 0, thetam = 0, chim = 0;
};

// The answers that select terms: an index must be 0 unless its answer is
// nonzero; m2fix <= 0 keeps only the middle term m2 = 0 of the inner sum.
struct term_filter {
    int l1only = 1, l2only = 1, n1only = 1, n2only = 1, m2fix = 1;
    bool admits(int l1, int l2, int n1, int n2) const {
        return (l1 == 0 || l1only != 0) && (l2 == 0 || l2only != 0) && (n1 == 0 || n1only != 0) &&
               (n2 == 0 || n2only != 0);
    }
};

// identical: the two molecules are the same kind, so each coefficient also
// stands for its exchanged counterpart; different: no exchange; origin: the
// second molecule sits at the origin (orbsurf's negative identity answer).
enum class pair_kind { identical, different, origin };

// Whether each coefficient gets the exchange part: identical molecules, a
// coefficient that is not its own exchange (l1 != l2 or n1 != n2), and whose
// exchanged indices are not a coefficient of the list in their own right
// (then that coefficient already carries the term).
std::vector<std::uint8_t> exchange_flags(std::span<const coefficient_index> list, pair_kind kind);

// The angular factor of every coefficient at one point, each dlm and cgcoef
// evaluated where the sum needs it: the plain form that the cached one below
// must reproduce bit for bit.
void angular_factors_plain(const gamln_table& t, std::span<const coefficient_index> list,
                           std::span<const std::uint8_t> exchange, const term_filter& filter, pair_kind kind,
                           const pair_angles& a, std::span<float> f);

// The same with the Clebsch-Gordan values of each coefficient computed once
// and the small-d values kept per distinct cosine.
class angular_factors {
public:
    angular_factors(const gamln_table& t, std::span<const coefficient_index> list, const term_filter& filter,
                    pair_kind kind);
    ~angular_factors();
    angular_factors(const angular_factors&) = delete;
    angular_factors& operator=(const angular_factors&) = delete;

    // f[k] for every coefficient of the list.
    void evaluate(const pair_angles& a, std::span<float> f);

    struct plan;

private:
    const gamln_table& t_;
    std::unique_ptr<plan> plan_;
};

// g at one angle point over rows: p[row] = 1 + sum_k data(row, k) * f[k] for
// rows first..last (0-based, inclusive, never below the index rows); every
// other row of p is set to 0.
void radial_profile(const coefficient_set& c, std::span<const float> f, int first, int last, std::span<float> p);

// Stops the program (message prefixed by `program`) when a rebuilt value of
// g is not a finite number: coefficients too large for single precision
// would otherwise give a picture with nothing where the function belongs.
// `coefficients` is the file's name as typed.
void check_rebuilt(std::string_view program, const std::string& coefficients, std::span<const float> g);

}  // namespace suite
