/*
 * Builds, once, the iso-surface polygons for all 256 corner patterns of a cube. build_case marks
 * the cut edges and takes the smaller side of the corners. It splits that side into sets joined by
 * cube edges, growing each set from its lowest corner. polygon_round then receives each set's
 * sorted corners and its count of leaving edges. It picks a row of edge numbers from the tables
 * above by a formula.
 */
#include "render/iso_cases.h"

#include <algorithm>

namespace suite {

const std::array<cube_edge, 12> cube_edges{{{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                                            {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}}};

namespace {

// Quadrilaterals round the two corners joined by edge kk (row kk).
constexpr int pair_rows[12][4] = {{5, 6, 2, 4},  {6, 7, 3, 1},  {7, 8, 4, 2},   {8, 5, 1, 3},
                                  {9, 1, 4, 12}, {10, 2, 1, 9}, {11, 3, 2, 10}, {12, 4, 3, 11},
                                  {12, 5, 6, 10}, {9, 6, 7, 11}, {10, 7, 8, 12}, {11, 8, 5, 9}};

// Quadrilaterals for four corners forming one cube face.
constexpr int face_rows[6][4] = {{5, 6, 7, 8}, {4, 2, 10, 12}, {1, 3, 11, 9},
                                 {4, 2, 10, 12}, {5, 6, 7, 8}, {1, 3, 11, 9}};

// Pentagons for three corners of one face (an L).
constexpr int l_rows[24][5] = {
    {5, 6, 7, 3, 4},    {8, 5, 6, 2, 3},   {7, 8, 5, 1, 2},   {6, 7, 8, 4, 1},   {12, 4, 2, 6, 9},
    {4, 2, 10, 9, 5},   {9, 1, 3, 8, 12},  {9, 1, 3, 7, 10},  {1, 3, 11, 10, 6}, {1, 3, 11, 12, 5},
    {4, 2, 10, 11, 8},  {2, 4, 12, 11, 7}, {10, 12, 4, 1, 6}, {12, 10, 2, 1, 5}, {11, 9, 1, 4, 8},
    {1, 9, 11, 7, 2},   {3, 11, 9, 6, 2},  {3, 11, 9, 5, 4},  {2, 10, 12, 8, 3}, {4, 12, 10, 7, 3},
    {5, 6, 7, 11, 12},  {8, 5, 6, 10, 11}, {7, 8, 5, 9, 10},  {6, 7, 8, 12, 9}};

// Hexagons for four connected corners with six cut edges.
constexpr int hexagon_rows[16][6] = {
    {12, 9, 6, 7, 3, 4}, {10, 9, 5, 4, 3, 7}, {11, 10, 6, 5, 4, 3}, {11, 12, 5, 6, 2, 3},
    {9, 12, 8, 3, 2, 6}, {10, 9, 5, 8, 3, 2}, {10, 11, 8, 5, 1, 2}, {12, 11, 7, 2, 1, 5},
    {9, 12, 8, 7, 2, 1}, {9, 10, 7, 8, 4, 1}, {11, 10, 6, 1, 4, 8}, {12, 11, 7, 6, 1, 4},
    {12, 10, 6, 1, 3, 8}, {12, 10, 7, 3, 1, 5}, {11, 9, 6, 2, 4, 8}, {11, 9, 5, 4, 2, 7}};

// Hexagon rows for four corners of which three lie on the top face.
constexpr int hexagon_top_rows[12] = {12, 8, 4, 3, 11, 7, 6, 2, 10, 9, 5, 1};

// Returns the 1-based number of the edge joining the corners, in either direction, or 0; a
// connected pair always has one.
int edge_between(int c1, int c2) {
    for (int e = 0; e < 12; ++e) {
        const auto& edge = cube_edges[static_cast<std::size_t>(e)];
        if ((edge.from == c1 && edge.to == c2) || (edge.from == c2 && edge.to == c1)) return e + 1;
    }
    return 0;
}

template <std::size_t N>
iso_polygon polygon_of(const int (&row)[N]) {
    iso_polygon p;
    p.count = static_cast<int>(N);
    for (std::size_t k = 0; k < N; ++k) p.edges[k] = static_cast<std::int8_t>(row[k]);
    return p;
}

// The polygon round one set of connected corners c (sorted, 1-8).
iso_polygon polygon_round(const int* c, int n, int cut_edges_of_set) {
    switch (n) {
        case 1: {
            const int k = c[0];
            // A lone corner is cut by its three edges: corner 1 gives {1, 4, 5} and corner 6 gives
            // {10, 9, 6}.
            const int row[3] = {k <= 4 ? k : k + 4, k <= 4 ? (k + 2) % 4 + 1 : (k - 2) % 4 + 9, k <= 4 ? k + 4 : k};
            return polygon_of(row);
        }
        case 2:
            return polygon_of(pair_rows[edge_between(c[0], c[1]) - 1]);
        case 3: {
            // For corners {1, 2, 3}, this gives 6 - 5 = 1, the pentagon {5, 6, 7, 3, 4} of their
            // five leaving edges.
            const int row = c[0] + c[1] + c[2] + 2 * (c[0] / 5 + 2 * (c[1] / 5) + c[2] / 5) - 5;
            return polygon_of(l_rows[row - 1]);
        }
        default: {
            if (cut_edges_of_set == 4) {
                // For {1, 2, 3, 4}, this gives (10 - 6) / 4 = 1, the vertical edges {5, 6, 7, 8}.
                // {1, 4, 5, 8} is the face whose first two corners differ by 3.
                const int row = c[1] - c[0] == 3 ? 6 : (c[0] + c[1] + c[2] + c[3] - 6) / 4;
                return polygon_of(face_rows[row - 1]);
            }
            int row;
            // For {1, 2, 3, 7}, s is 0 and the row is 7 % 4 = 3, the hexagon {11, 10, 6, 5, 4, 3}.
            if (c[2] <= 4) {
                const int s = c[0] + c[1] + c[2] - 6;
                row = (c[3] + s) % 4 + 3 * s;
            } else if (c[1] <= 4) {
                row = c[2] - c[1] + 12;
                if (c[0] + c[1] + c[2] + c[3] == 20) row = 29 - row;
            } else {
                const int s = c[1] + c[2] + c[3] - 18;
                row = hexagon_top_rows[3 * s + (c[0] + s) % 4 - 1];
            }
            return polygon_of(hexagon_rows[row - 1]);
        }
    }
}

iso_case build_case(int pattern) {
    iso_case ic;
    for (int e = 0; e < 12; ++e) {
        const auto& edge = cube_edges[static_cast<std::size_t>(e)];
        // An edge is cut when its two corners' pattern bits differ.
        if (((pattern >> (edge.from - 1)) & 1) != ((pattern >> (edge.to - 1)) & 1)) ic.cut_edges |= static_cast<std::uint16_t>(1u << e);
    }
    int corners = pattern;
    int count = __builtin_popcount(static_cast<unsigned>(pattern));
    if (count == 0 || count == 8) return ic;
    // The cut edges are already set, and the complement has the same ones, so at most four corners
    // are grouped.
    if (count > 4) corners = ~pattern & 0xFF;  // the smaller side

    // Sets of corners joined by cube edges whose ends are both in the side.
    int left = corners;
    while (left != 0) {
        // left & -left isolates the lowest remaining corner as the seed of the next set.
        int set = left & -left;
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& edge : cube_edges) {
                const int a = 1 << (edge.from - 1), b = 1 << (edge.to - 1);
                // An edge joins the set when both its corners remain and exactly one is in the
                // set. Passes repeat until none adds a corner.
                if ((left & a) && (left & b) && ((set & a) != 0) != ((set & b) != 0)) {
                    set |= a | b;
                    grew = true;
                }
            }
        }
        left &= ~set;
        int c[8], n = 0;
        for (int m = 1; m <= 8; ++m) {
            if (set & (1 << (m - 1))) c[n++] = m;
        }
        // For four corners, 4 leaving edges mean one cube face; otherwise a hexagon is chosen.
        int leaving = 0;
        for (const auto& edge : cube_edges) {
            const bool a = set & (1 << (edge.from - 1)), b = set & (1 << (edge.to - 1));
            leaving += a != b ? 1 : 0;
        }
        ic.polygons[static_cast<std::size_t>(ic.npolygons++)] = polygon_round(c, n, leaving);
    }
    return ic;
}

}  // namespace

const iso_case& iso_case_of(int pattern) {
    static const std::array<iso_case, 256> cases = [] {
        std::array<iso_case, 256> all;
        for (int p = 0; p < 256; ++p) all[static_cast<std::size_t>(p)] = build_case(p);
        return all;
    }();
    // Only the low eight bits of the pattern are used.
    return cases[static_cast<std::size_t>(pattern & 0xFF)];
}

}  // namespace suite
