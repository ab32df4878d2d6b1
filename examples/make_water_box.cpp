// Makes the bundled example: 216 water molecules (648 atoms) on a 6x6x6
// lattice in a cubic box at the density of liquid water, each turned at
// random.  The text is written in free format and passed once through the
// configuration reader and writer, so the result has the file's own layout.
//
//     make_water_box <output.ato>
#include <cmath>
#include <iostream>
#include <sstream>

#include "config/ato_file.h"
#include "config/randomno.h"
#include "framework/files.h"
#include "framework/free_format.h"

using namespace suite;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_water_box <output.ato>\n";
        return 1;
    }
    const int per_edge = 6;
    const float box = 18.64f;  // 216 molecules at 0.0334 per cubic angstrom
    const float spacing = box / per_edge;

    // Water with O-H 1.0 and H-O-H 109.47 degrees, about its centre of mass.
    const float s = 0.81650f, c = 0.57735f;
    const float zcom = 2 * 1.008f * c / (15.9994f + 2 * 1.008f);
    const float site[3][3] = {{0, 0, -zcom}, {s, 0, c - zcom}, {-s, 0, c - zcom}};
    const float hh = 2 * s;

    ran1com ran;
    std::ostringstream text;
    text << free_line(per_edge * per_edge * per_edge, box, 300.0f) << '\n';
    text << free_line(0.0f, 0.05f, 0.1f, 0.1f, 0.1f, 65.0f) << '\n';
    int index = 0;
    for (int i = 0; i < per_edge; ++i) {
        for (int j = 0; j < per_edge; ++j) {
            for (int k = 0; k < per_edge; ++k) {
                // A uniform random rotation from a unit quaternion.
                const float u1 = ran1(ran), u2 = ran1(ran), u3 = ran1(ran);
                const float twopi = 6.2831853f;
                const float qa = std::sqrt(1 - u1) * std::sin(twopi * u2), qb = std::sqrt(1 - u1) * std::cos(twopi * u2);
                const float qc = std::sqrt(u1) * std::sin(twopi * u3), qd = std::sqrt(u1) * std::cos(twopi * u3);
                const float r[3][3] = {
                    {1 - 2 * (qc * qc + qd * qd), 2 * (qb * qc - qa * qd), 2 * (qb * qd + qa * qc)},
                    {2 * (qb * qc + qa * qd), 1 - 2 * (qb * qb + qd * qd), 2 * (qc * qd - qa * qb)},
                    {2 * (qb * qd - qa * qc), 2 * (qc * qd + qa * qb), 1 - 2 * (qb * qb + qc * qc)}};
                text << free_line(3, (i + 0.5f) * spacing, (j + 0.5f) * spacing, (k + 0.5f) * spacing, 0.0f, 0.0f,
                                  0.0f, ++index)
                     << '\n';
                const char* labels[3] = {"OW", "HW", "HW"};
                for (int a = 0; a < 3; ++a) {
                    float p[3];
                    for (int d = 0; d < 3; ++d) p[d] = r[d][0] * site[a][0] + r[d][1] * site[a][1] + r[d][2] * site[a][2];
                    text << ' ' << labels[a] << "        " << a + 1 << '\n' << free_line(p[0], p[1], p[2]) << '\n';
                    if (a == 0) {
                        text << free_line(2, 2, 1.0f, 3, 1.0f) << '\n';
                    } else {
                        text << free_line(2, 1, 1.0f, a == 1 ? 3 : 2, hh) << '\n';
                    }
                }
                text << " 0\n";
            }
        }
    }
    text << " OW  O    0\n" << free_line(0.65f, 3.166f, 15.9994f, -0.8476f, 0.0f) << '\n';
    text << " HW  H    0\n" << free_line(0.0f, 0.0f, 1.008f, 0.4238f, 0.0f) << '\n';
    text << free_line(1.0f, 3.0f) << '\n' << saveran1(ran) << '\n' << "   1 water 0.1 0.1\n";

    const std::string draft = std::string(argv[1]) + ".draft";
    if (!write_whole_file(draft, text.str())) {
        std::cerr << "cannot write " << draft << '\n';
        return 1;
    }
    configuration cfg;
    config_summary summary;
    std::ostringstream quiet;
    const int status = minitc(cfg, quiet, draft, summary);
    std::remove(draft.c_str());
    if (status != 0 || !moloutc(cfg, quiet, argv[1])) {
        std::cerr << quiet.str() << "\nthe example box did not read back\n";
        return 1;
    }
    std::cout << "wrote " << argv[1] << ": " << cfg.mi.natoms << " atoms, box " << cfg.cr.box << " A, density "
              << summary.density << '\n';
    return 0;
}
