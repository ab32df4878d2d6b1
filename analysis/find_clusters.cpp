// Compiled without floating-point contraction, so the fast bond search and
// the reference loop round every distance alike.
#include "analysis/find_clusters.h"

#include <algorithm>
#include <numeric>
#include <ostream>

#include "config/cell_list.h"
#include "config/geometry.h"
#include "framework/averages.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/stop.h"

namespace suite {

namespace {

// Gives the index of a point in column-major storage with leading dimension clusters_max_sizes.
// For example, point 5 of column 2 is at 2*1000+5 = 2005.
std::size_t at(int point, int column) {
    return static_cast<std::size_t>(column) * clusters_max_sizes + static_cast<std::size_t>(point);
}

// The minimum-image distance is taken in box units, and multiplying by the box edge gives
// angstrom. Both ends of the window are included, so d == rmin and d == rmax both count.
bool within(const box_atoms& a, int i, int j, float rmin, float rmax) {
    const auto ii = static_cast<std::size_t>(i);
    const auto jj = static_cast<std::size_t>(j);
    const float d = minimum_image_distance(a.x[ii], a.y[ii], a.z[ii], a.x[jj], a.y[jj], a.z[jj]) * a.box;
    return rmin <= d && d <= rmax;
}

// Molecules joined into sets (union by size, paths halved).
class molecule_sets {
public:
    // Each molecule starts as its own set: it is its own parent and has size 1.
    explicit molecule_sets(int n) : parent_(static_cast<std::size_t>(n)), size_(static_cast<std::size_t>(n), 1) {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    // Path halving: every node passed is pointed at its grandparent, so later searches on the same
    // path are shorter.
    int root(int m) {
        while (parent_[static_cast<std::size_t>(m)] != m) {
            auto& p = parent_[static_cast<std::size_t>(m)];
            p = parent_[static_cast<std::size_t>(p)];
            m = p;
        }
        return m;
    }
    // The root of the smaller set is hung under the larger one, and on a tie a stays the root.
    // Joining two molecules already in one set does nothing, so repeated bonds cost only the two
    // root searches.
    void join(int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b) return;
        if (size_[static_cast<std::size_t>(a)] < size_[static_cast<std::size_t>(b)]) std::swap(a, b);
        parent_[static_cast<std::size_t>(b)] = a;
        size_[static_cast<std::size_t>(a)] += size_[static_cast<std::size_t>(b)];
    }

private:
    std::vector<int> parent_, size_;
};

// One cluster: its molecules, its first molecule (the reference of the
// span) and the extent of its centres about that reference.
struct cluster_extent {
    // Counts the taking-part molecules in the cluster.
    int size = 0;
    int reference = 0;
    // lo and hi start at 0 because the reference's own offset from itself is 0.
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
};

}  // namespace

// A cell list is built over the t2 atoms only, with cells of rmax in box units. Each t1 atom then
// asks for its neighbours. When t1 != t2, a pair can only be met with its t1 atom asking, so each
// pair is reported once. When t1 == t2, both atoms ask, and the j < i test drops the second
// report.
void for_each_bond(const box_atoms& atoms, int t1, int t2, float rmin, float rmax, const bond_visitor& bond) {
    std::vector<int> second;
    for (int i = 0; i < atoms.natoms(); ++i) {
        if (atoms.type[static_cast<std::size_t>(i)] == t2) second.push_back(i);
    }
    // With no t2 atom there can be no pair, and the cell list is never built.
    if (second.empty()) return;
    const cell_list cells(atoms.x, atoms.y, atoms.z, second, rmax / atoms.box);
    for (int i = 0; i < atoms.natoms(); ++i) {
        const auto ii = static_cast<std::size_t>(i);
        if (atoms.type[ii] != t1) continue;
        const int mi = atoms.molecule[ii];
        cells.for_each_candidate(atoms.x[ii], atoms.y[ii], atoms.z[ii], [&](int j) {
            const int mj = atoms.molecule[static_cast<std::size_t>(j)];
            // Atoms of one type pair up once, the first of the pair asking.
            if (mj == mi || (t1 == t2 && j < i)) return;
            if (!within(atoms, i, j, rmin, rmax)) return;
            // The atom of the lower-numbered molecule is always passed first, as in the reference
            // loop, where a1's molecule m1 is below m2.
            if (mi < mj) {
                bond(i, j);
            } else {
                bond(j, i);
            }
        });
    }
}

// Tries every atom pair of every molecule pair m1 < m2. This checks the cell-list search at
// quadratic cost.
void for_each_bond_reference(const box_atoms& atoms, int t1, int t2, float rmin, float rmax,
                             const bond_visitor& bond) {
    const int nmol = atoms.nmol();
    for (int m1 = 0; m1 + 1 < nmol; ++m1) {
        const int f1 = atoms.first[static_cast<std::size_t>(m1)];
        for (int a1 = f1; a1 < f1 + atoms.count[static_cast<std::size_t>(m1)]; ++a1) {
            const int ta1 = atoms.type[static_cast<std::size_t>(a1)];
            for (int m2 = m1 + 1; m2 < nmol; ++m2) {
                const int f2 = atoms.first[static_cast<std::size_t>(m2)];
                for (int a2 = f2; a2 < f2 + atoms.count[static_cast<std::size_t>(m2)]; ++a2) {
                    const int ta2 = atoms.type[static_cast<std::size_t>(a2)];
                    // The type test accepts either order, so (t2, t1) pairs are also found when m1
                    // holds the t2 atom.
                    const bool candidate = (ta1 == t1 && ta2 == t2) || (ta1 == t2 && ta2 == t1);
                    if (candidate && within(atoms, a1, a2, rmin, rmax)) bond(a1, a2);
                }
            }
        }
    }
}

// x holds 0 .. nsize-1 in its first nsize entries, and the rest stay 0. Each of hist, avg and err
// gets ndist full columns; for example, ndist 3 gives 3000 floats.
void clusters_grid(const clusters_i& ci, clusters_r& cr) {
    cr.x.assign(clusters_max_sizes, 0.0f);
    for (int b = 0; b < ci.nsize; ++b) cr.x[static_cast<std::size_t>(b)] = static_cast<float>(b);
    const std::size_t size = at(0, ci.ndist);
    cr.hist.assign(size, 0.0f);
    cr.avg.assign(size, 0.0f);
    cr.err.assign(size, 0.0f);
    cr.fraction.assign(static_cast<std::size_t>(ci.ndist), 0.0f);
}

void find_clusters(std::ostream& out, const clusters_i& ci, clusters_r& cr, const box_atoms& atoms) {
    static const record_layout summary{
        "(/'For cluster ',i2,' there are ',i5,' clusters of average size = ',e12.5,' molecules')"};
    static const record_layout percolation{
        "(/'Clusters> For cluster ',i2,' fraction of molecules which percolate is ',f10.5)"};
    // These checks stop the program before this call writes any output. A failed check would
    // otherwise index past the vectors.
    if (ci.nsize < 1 || ci.nsize > clusters_max_sizes || ci.ndist < 0 ||
        ci.type1.size() < static_cast<std::size_t>(ci.ndist) || ci.type2.size() < static_cast<std::size_t>(ci.ndist) ||
        cr.rmin.size() < static_cast<std::size_t>(ci.ndist) || cr.rmax.size() < static_cast<std::size_t>(ci.ndist) ||
        cr.hist.size() < at(0, ci.ndist))
        stop_program("find_clusters> The definitions and histograms are not set up for nsize = " +
                     std::to_string(ci.nsize));
    const int nmol = atoms.nmol();
    const auto nm = static_cast<std::size_t>(nmol);
    for (int k = 0; k < ci.ndist; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const int t1 = ci.type1[kk];
        const int t2 = ci.type2[kk];
        const float rmin = cr.rmin[kk];
        const float rmax = cr.rmax[kk];
        out << free_line(t1, t2, rmin, rmax) << '\n';

        // A molecule takes part when one of its atoms and an atom of another
        // molecule make a candidate pair, whatever their distance.
        std::vector<int> n1(nm, 0), n2(nm, 0);
        int total1 = 0, total2 = 0;
        // Counts the t1 and t2 atoms of each molecule and in the whole configuration. total2 -
        // n2[m] is then the number of t2 atoms outside molecule m. For example, when t1 == t2 and
        // one molecule holds every atom of that type, the result is 0 and that molecule does not
        // take part.
        for (int i = 0; i < atoms.natoms(); ++i) {
            const auto ii = static_cast<std::size_t>(i);
            const auto m = static_cast<std::size_t>(atoms.molecule[ii]);
            if (atoms.type[ii] == t1) ++n1[m], ++total1;
            if (atoms.type[ii] == t2) ++n2[m], ++total2;
        }
        std::vector<char> taking(nm, 0);
        int ntaking = 0;
        for (std::size_t m = 0; m < nm; ++m) {
            taking[m] = (n1[m] > 0 && total2 - n2[m] > 0) || (n2[m] > 0 && total1 - n1[m] > 0);
            ntaking += taking[m];
        }

        // Any number of bonds may join two molecules, and a molecule may
        // have any number of them: each only joins two sets.
        molecule_sets sets(nmol);
        // Each bond merges the sets of its two molecules. Only the final components matter, not
        // which bonds formed them.
        for_each_bond(atoms, t1, t2, rmin, rmax, [&](int a1, int a2) {
            sets.join(atoms.molecule[static_cast<std::size_t>(a1)], atoms.molecule[static_cast<std::size_t>(a2)]);
        });

        // The clusters in the order of their first molecules.
        std::vector<int> id(nm, -1);
        std::vector<cluster_extent> clusters;
        // Molecules are visited in ascending order. The first molecule met from each root
        // therefore opens that cluster and becomes its reference. id is indexed by the root, not
        // by the molecule.
        for (int m = 0; m < nmol; ++m) {
            if (!taking[static_cast<std::size_t>(m)]) continue;
            int& c = id[static_cast<std::size_t>(sets.root(m))];
            if (c < 0) {
                c = static_cast<int>(clusters.size());
                clusters.push_back({});
                clusters.back().reference = m;
            }
            cluster_extent& e = clusters[static_cast<std::size_t>(c)];
            ++e.size;
            const auto r = static_cast<std::size_t>(e.reference);
            const auto mm = static_cast<std::size_t>(m);
            // The offset of each centre from the reference is wrapped to the minimum image. lo and
            // hi then track the cluster's extent per axis in box units.
            float d[3] = {atoms.cx[mm] - atoms.cx[r], atoms.cy[mm] - atoms.cy[r], atoms.cz[mm] - atoms.cz[r]};
            minimagec(d[0], d[1], d[2]);
            for (int a = 0; a < 3; ++a) {
                e.lo[a] = std::min(e.lo[a], d[a]);
                e.hi[a] = std::max(e.hi[a], d[a]);
            }
        }
        const int nclusters = static_cast<int>(clusters.size());
        // Every cluster is complete after one pass: the count before the
        // joining (every taking-part molecule its own) and after it.
        out << free_line(nclusters, ntaking) << '\n' << free_line(nclusters) << '\n';
        const float mean = nclusters > 0 ? static_cast<float>(ntaking) / static_cast<float>(nclusters) : 0.0f;
        out << summary(k + 1, nclusters, mean);

        // A cluster spans an axis when its extent reaches one box edge less one bond reach. For
        // example, box 30 and rmax 3 give 1 - 0.1 = 0.9.
        const float threshold = 1.0f - rmax / atoms.box;
        int percolating = 0;
        for (const cluster_extent& e : clusters) {
            bool spans = false;
            for (int a = 0; a < 3; ++a) spans = spans || e.hi[a] - e.lo[a] >= threshold;
            // Adds molecules, not clusters, so the fraction below is a share of taking-part
            // molecules.
            if (spans) percolating += e.size;
        }
        // Without taking-part molecules there is nothing to percolate: 0.
        const float fraction = ntaking > 0 ? static_cast<float>(percolating) / static_cast<float>(ntaking) : 0.0f;
        out << percolation(k + 1, fraction);

        float* h = cr.hist.data() + at(0, k);
        // A cluster of s molecules goes in bin s, and sizes from nsize-1 up share the last bin.
        // For example, with nsize 10 and sizes 1, 1, 3 and 12, bins 1, 3 and 9 get 0.5, 0.25 and
        // 0.25 after the division.
        for (const cluster_extent& e : clusters) h[std::min(e.size, ci.nsize - 1)] += 1.0f;
        if (nclusters > 0) {
            for (int b = 1; b < ci.nsize; ++b) h[b] /= static_cast<float>(nclusters);
        }
        // Bin 0 would otherwise stay 0, since no cluster is empty. It carries the percolating
        // fraction instead.
        h[0] = fraction;
    }
}

// Takes the column titles from the labels that run_clusters stored in cc.label1 and cc.label2, one
// per definition.
void clusters_titles(const clusters_i& ci, clusters_c& cc) {
    cc.xtitle = "Cluster_size";
    cc.titles.assign(static_cast<std::size_t>(ci.ndist), std::string());
    for (std::size_t k = 0; k < cc.titles.size(); ++k)
        cc.titles[k] = "   " + up_to_blank(cc.label1[k]) + "-" + up_to_blank(cc.label2[k]);
}

void clusters_fractions(const clusters_i& ci, clusters_r& cr) {
    for (int k = 0; k < ci.ndist; ++k) {
        double larger = 0.0, all = 0.0;
        for (int b = 0; b < ci.nsize; ++b) {
            // Each bin is weighted by its size x. Bin 0 has x = 0, so the percolating fraction
            // stored there drops out of both sums. For example, avg 0.5 in bins 1 and 2 gives all
            // = 1.5 and larger = 1.0, so the fraction is 0.667.
            const double xa = static_cast<double>(cr.x[static_cast<std::size_t>(b)]) * cr.avg[at(b, k)];
            all += xa;
            if (cr.x[static_cast<std::size_t>(b)] > 1.0f) larger += xa;
        }
        cr.fraction[static_cast<std::size_t>(k)] = all != 0.0 ? static_cast<float>(larger / all) : 0.0f;
    }
}

}  // namespace suite
