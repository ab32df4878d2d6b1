/*
 * Builds the parameter tables of eight classes. Each setup function passes define_parameters a
 * list of entries: a name, a one-character code, a prompt, a 0/1 flag and a default text. It also
 * passes two 1-based positions, that of the count entry and that of the last per-row entry. The
 * entries between those two positions form the table columns. set_class_texts then gives the class
 * its prompt, row word, help text and file extension. lobemap and ylmfit assemble their lists from
 * a shared ten-entry coefficient block plus their own molecule entries, and hand them to
 * define_header_only.
 */
#include "framework/class_tables.h"

#include <vector>

namespace suite {

// Shared first entry of the partials, clusters, triangles and twistdist tables; its default is the
// literal text <undefined>. lobemap and ylmfit do not call this: their coefficient block writes
// its own fnameato entry, whose prompt ends in a space.
parameter_def fnameato_parameter() { return {"fnameato", 'f', "Name of .ato file", 0, "<undefined>"}; }

// Shared third entry of the same four tables, defaulting to -1; the coefficient block of lobemap
// and ylmfit gives its own nsumt a default of 0 instead.
parameter_def nsumt_parameter() { return {"nsumt", 'i', "Number of configurations already accumulated", 0, "-1"}; }

void setup_symbols_partials(run_context& ctx) {
    // Four entries, with count position 4 and last position 4: ndist is both the count entry and
    // the last entry, so partials gets no per-row columns. Its ndist carries flag 1, where
    // clusters, triangles and twistdist give theirs 0.
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato_parameter(),
                          {"nz", 'i', "Number of r values [max: 1000]", 0, "300"},
                          nsumt_parameter(),
                          {"ndist", 'i', "Number of site-site distributions", 1, "1"},
                      },
                      4, 4);
    // Called after define_parameters in every setup function here; the last argument is the
    // class's file extension.
    set_class_texts(ctx.symbols, "setup partials>", "partial", "jumps to the specified cluster",
                    ".PARTIALS.dat");
}

void setup_symbols_clusters(run_context& ctx) {
    // Eight entries; count position 4 is ndist and last position 8 is rmax, so each row holds
    // entries 5 to 8, the two atom types and the distance range of one bond.
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato_parameter(),
                          {"nsize", 'i', "Maximum cluster size (max 1000)", 0, "1000"},
                          nsumt_parameter(),
                          {"ndist", 'i', "Number of cluster distributions", 0, "1"},
                          {"atom1", 'c', "Atom type 1 to define a bond", 0, "XXX"},
                          {"atom2", 'c', "Atom type 2 to define a bond", 0, "XXX"},
                          {"rmin", 'r', "Minimum distance for this bond", 0, "1"},
                          {"rmax", 'r', "Maximum distance for this bond", 0, "2"},
                      },
                      4, 8);
    set_class_texts(ctx.symbols, "setup clusters>", "cluster", "Specifies a cluster", ".CLUSTERS.dat");
}

void setup_symbols_triangles(run_context& ctx) {
    // Twelve entries; ndist at position 4 is the count, and each row holds entries 5 to 12: three
    // atom types, ltype and the two distance ranges for atom pairs 1-2 and 2-3.
    define_parameters(
        ctx.symbols, ctx.con,
        {
            fnameato_parameter(),
            {"nsize", 'i', "Number of theta bins [180]", 0, "180"},
            nsumt_parameter(),
            {"ndist", 'i', "Number of tri-angle distributions", 0, "1"},
            {"atom1", 'c', "Atom type 1 to define a triangle", 0, "XXX"},
            {"atom2", 'c', "Atom type 2 to define a triangle", 0, "XXX"},
            {"atom3", 'c', "Atom type 3 to define a triangle", 0, "XXX"},
            {"ltype", 'i', "Single atom3 types [1], or multiple atom3 types [2]?", 0, "1"},
            {"rmin12", 'r', "Minimum distance for atoms 1 and 2", 0, "1"},
            {"rmax12", 'r', "Maximum distance for atoms 1 and 2", 0, "2"},
            {"rmin23", 'r', "Minimum distance for atoms 2 and 3", 0, "1"},
            {"rmax23", 'r', "Maximum distance for atoms 2 and 3", 0, "2"},
        },
        4, 12);
    // The row word here is the plural triangles, unlike the singular row words of partials,
    // clusters and twistdist.
    set_class_texts(ctx.symbols, "setup triangles>", "triangles", "jumps to the specified triangle",
                    ".TRI.dat");
}

void setup_symbols_twistdist(run_context& ctx) {
    // Nine entries, rows holding entries 5 to 9. ltyp3 and ltyp4 default to two numbers each ("3
    // 3", "4 4") under the same code letter as the single-number ltyp1 and ltyp2.
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato_parameter(),
                          {"nsize", 'i', "Number of cos(theta) bins [180]", 0, "180"},
                          nsumt_parameter(),
                          {"ndist", 'i', "Number of tri-angle distributions", 0, "1"},
                          {"atom1", 'c', "Atom type to define which molecule type", 0, "XXX"},
                          {"ltyp1", 'i', "First atom number to define the axis", 0, "1"},
                          {"ltyp2", 'i', "Second atom number to define the axis", 0, "2"},
                          {"ltyp3", 'i', "Two atom numbers for vector from atom 1", 0, "3 3"},
                          {"ltyp4", 'i', "Two atom numbers for vector from atom 2", 0, "4 4"},
                      },
                      4, 9);
    set_class_texts(ctx.symbols, "setup twistdist>", "twistdist", "jumps to the specified twistdist",
                    ".TWIST.dat");
}

namespace {

// The coefficient parameters that lobemap and ylmfit share (parameters 1 to 10).
std::vector<parameter_def> coefficient_parameters(const char* nr, const char* rmax) {
    // The entries come in this fixed order as positions 1 to 10. nr and rmax take the caller's
    // defaults: 130 and 13 for lobemap, 100 and 10 for ylmfit. ncoeffs is the only entry in the
    // block flagged 1. The vector is returned by value, so each caller appends to its own copy.
    return {
        {"fnameato", 'f', "Name of .ato file ", 0, "<undefined>"},
        {"nr", 'c', "Number of radius values (max 200)", 0, nr},
        {"rmax", 'r', "Maximum radius for spherical harmonic coefficients", 0, rmax},
        {"nsumt", 'i', "Number of configurations already accumulated", 0, "0"},
        {"ncoeffs", 'i', "Number of coefficients (program calculates this)", 1, "0"},
        {"l1values", 'i', "L1 values (separated by spaces)", 0, "0"},
        {"l2values", 'i', "L2 values (separated by spaces)", 0, "0"},
        {"lvalues", 'i', "L values (separated by spaces)", 0, "0"},
        {"n1step", 'i', "Step in N1 values", 0, "0"},
        {"n2step", 'i', "Step in N2 values", 0, "0"},
    };
}

// Header parameters only: the count parameter lies one past the last
// parameter, so there are no table columns and one row.
void define_header_only(run_context& ctx, const std::vector<parameter_def>& defs) {
    // With n entries, the count position is n + 1 and the last position is n. lobemap's 20 entries
    // give positions 21 and 20; ylmfit's 16 give 17 and 16. The trailing true is passed to
    // define_parameters only from here in this file.
    const int n = static_cast<int>(defs.size());
    define_parameters(ctx.symbols, ctx.con, defs, n + 1, n, true);
}

}  // namespace

void setup_symbols_lobemap(run_context& ctx) {
    auto defs = coefficient_parameters("130", "13");
    // Appended after the coefficient block, so atom-c becomes entry 11 and axiss2 entry 20;
    // define_header_only counts them from the vector's size.
    const std::vector<parameter_def> molecules = {
        {"atom-c", 'c', "List of centre atom types. First will be origin.", 0, "<undefined>"},
        {"pairdist-c", 'r', "List of pair distances for centre molecule.", 0, "1"},
        {"fracdist-c", 'r', "Acceptance half-width (fraction of pair distance).", 0, "0.2"},
        {"axisc1", 'c', "First axis definition for centre molecule.", 0, "<undefined>"},
        {"axisc2", 'c', "Second axis definition for centre molecule.", 0, "<undefined>"},
        {"atom-s", 'c', "List of second atom types. First will be origin.", 0, "<undefined>"},
        {"pairdist-s", 'r', "List of pair distances for second molecule.", 0, "1"},
        {"fracdist-s", 'r', "Acceptance half-width (fraction of pair distance).", 0, "0.2"},
        {"axiss1", 'c', "First axis definition for second molecule.", 0, "<undefined>"},
        {"axiss2", 'c', "Second axis definition for second molecule.", 0, "<undefined>"},
    };
    defs.insert(defs.end(), molecules.begin(), molecules.end());
    define_header_only(ctx, defs);
    // lobemap and ylmfit are the only classes here that pass empty strings as row word and help
    // text.
    set_class_texts(ctx.symbols, "Setup lobemap>", "", "", ".LOBEMAP.dat");
}

void setup_symbols_ylmfit(run_context& ctx) {
    auto defs = coefficient_parameters("100", "10");
    // Six molecule entries, without lobemap's pair-distance and half-width entries, giving 16
    // entries in all.
    const std::vector<parameter_def> molecules = {
        {"atom-c", 'c', "Central molecule - list of centre atom types", 0, "<undefined>"},
        {"axisc1", 'c', "First axis definition for central molecule", 0, "<undefined>"},
        {"axisc2", 'c', "Second axis definition for central molecule", 0, "<undefined>"},
        {"atom-s", 'c', "Second molecule - list of centre atom types", 0, "<undefined>"},
        {"axiss1", 'c', "First axis definition for second molecule", 0, "<undefined>"},
        {"axiss2", 'c', "Second axis definition for second molecule", 0, "<undefined>"},
    };
    defs.insert(defs.end(), molecules.begin(), molecules.end());
    define_header_only(ctx, defs);
    set_class_texts(ctx.symbols, "Setup ylmfit>", "", "", ".YLMFIT.dat");
}

void setup_symbols_plot2d(run_context& ctx) {
    // 29 entries. Count position 10 is ncircles and last position 12 is radcircle, so each circle
    // row holds xyzcircle (three numbers) and radcircle. ncoeffs, nplotxy, contover, extraline and
    // extratext carry flag 1. ncoeffs, ident and plottitle default to a single space, not an empty
    // text.
    define_parameters(
        ctx.symbols, ctx.con,
        {
            {"bakcolour", 'i', "Background colour index [1]", 0, "1"},
            {"shcoeffs", 'f', "Name of file containing YLMFIT coefficients", 0, "<undefined>"},
            {"ncoeffs", 'i', "no. of YLMFIT coefficients - determined from coefficients file", 1, " "},
            {"ident", 'i', "= 0 for identical molecules, else 1 if different", 0, " "},
            {"setone", 'i', "0 sets first coefficient to zero - normally 1", 0, "1"},
            {"nsmoo", 'i', "number of smoothings on coefficients", 0, "4"},
            {"xdim", 'i', "x dimension of plotting square", 0, "10"},
            {"ydim", 'i', "y dimension of plotting square", 0, "10"},
            {"rmin", 'r', "minimum radius of plot", 0, "2.0"},
            {"ncircles", 'i', "Number of circles at centre of plot (max 25)", 0, "1"},
            {"xyzcircle", 'r', "(x,y,z) coordinates for circle (separated by spaces)", 0, "0.0 0 0"},
            {"radcircle", 'r', "Radius of circle", 0, "1.0"},
            {"nplotxy", 'i', "no. of plots along x- and y-axis [set at 1 1]", 1, "1 1"},
            {"aspect", 'r', "aspect ratio of plot [1.0]", 0, "1.0"},
            {"use_l1_l2", 'i', "use l1 and l2 (1 or 0)", 0, "1 0"},
            {"use_n1_n2", 'i', "use n1 and n2 (1 or 0)", 0, "1 0"},
            {"use_m", 'i', "use m2 (1 or 0)", 0, "0"},
            {"nvary", 'i', "vary thetal (1), phil (2), phim(3), thetam(4), chim(5)", 0, "1"},
            {"ph_th_ch", 'c', "phil, phim, thetam, chim (degrees - separated by spaces", 0, "0 0 0 0"},
            {"axespar", 'r', "axes character size, line width and colour (separated by spaces)", 0, "1.5 2 1"},
            {"plottitle", 'c', "plot title", 0, " "},
            {"titlecoord", 'r', "(x,y) coords. of title, and character size (separated by spaces)", 0,
             "0.1 -1.3 2"},
            {"colour", 'i', "Colour scale [2 - 8]", 0, "3"},
            {"zmin_zmax", 'r', "range of intensites to be plotted (separated by spaces)", 0, "1 5"},
            {"contrast", 'r', "Contrast factor [0.0 - 1.0]", 0, "1.0"},
            {"contover", 'c', "Contours overlaid? - set to N - cannot be changed", 1, "N"},
            {"extraline", 'i', "extra lines (0) - cannot be set", 1, "0"},
            {"extratext", 'i', "extra text (0) - cannot be set", 1, "0"},
            {"extcoeff", 'c', "extension of coefficients file", 0, ".YLMFIT.h01"},
        },
        10, 12);
    // Row word circle matches the count entry ncircles at position 10.
    set_class_texts(ctx.symbols, "setup plot2d>", "circle", "jumps to the specified circle", ".plot2d.txt");
}

void setup_symbols_plot3d(run_context& ctx) {
    // 34 entries. Count position 16 is nsphere and last position 19 is rgbsph, so a sphere row
    // holds radsphere, rthetaphi and rgbsph. Here nplotxy carries flag 0 where plot2d gives it 1;
    // the flagged entries are ncoeffs, blank, extraline and extratext.
    define_parameters(
        ctx.symbols, ctx.con,
        {
            {"shcoeffs", 'f', "Name of file containing spherical harmonic coefficients", 0, "<undefined>"},
            {"ncoeffs", 'i', "no. of coefficients - determined from coefficients file", 1, " "},
            {"ident", 'i', "= 0 for identical molecules, else 1 if different", 0, " "},
            {"setone", 'i', "0 sets first coefficient to zero - normally 1", 0, "1"},
            {"nsmoo", 'i', "number of smoothings on coefficients", 0, "4"},
            {"radmax", 'r', "maximum radius of plotting box", 0, "5"},
            {"nplotxy", 'i', "no. of plots along x- and y-axis [set at 1 1]", 0, "1 1"},
            {"aspect", 'r', "aspect ratio of plot [1.0]", 0, "1.0"},
            {"rmin_rmax", 'r', "minimum and maximum radius of plot", 0, "2.0 5.0"},
            {"surfra", 'r', "fractional isosurface level (-ve for absolute)", 0, "0.15"},
            {"use_l1_l2", 'i', "use l1 and l2 (1 or 0)", 0, "1 0"},
            {"use_n1_n2", 'i', "use n1 and n2 (1 or 0)", 0, "1 0"},
            {"use_m", 'i', "use m2 (1 or 0)", 0, "0"},
            {"nvary", 'i', "vary (thetal, phil) (1), (thetam, phim) (2), (thetam, chim) (3)", 0, "1"},
            {"ph_th_ch", 'c', "phim, thetam, chim (degrees - separated by spaces", 0, "0 0 0"},
            {"nsphere", 'i', "number of spheres at centre of plot (max 25)", 0, "1"},
            {"radsphere", 'r', "radius of sphere", 0, "1.0"},
            {"rthetaphi", 'r', "(r,theta,phi) coordinates for sphere (separated by spaces)", 0, "0.0 0 0"},
            {"rgbsph", 'r', "red green blue fractions for sphere (separated by spaces)", 0, "0.7 0.7 0.7"},
            {"axespar", 'r', "axes character size, line width and colour (separated by spaces)", 0, "1.5 2 1"},
            {"plottitle", 'c', "plot title", 0, " "},
            {"titlecoord", 'r', "(x,y) coords. of title, and character size (separated by spaces)", 0,
             "0.1 -1.3 2"},
            {"blank", 'c', "A blank line required by plotting program", 1, " "},
            {"rgbbak", 'r', "red green blue fractions for background (separated by spaces)", 0, "0.8 0.8 1.0"},
            {"ishade", 'i', "ishade (1-8): 0 means no shading, -ve means inverted shading", 0, "-1"},
            {"rgbobj", 'r', "red green blue fractions for object (separated by spaces)", 0, "1 1 0"},
            {"lightcoord", 'i', "(x,y,z) coordinates for light source (separated by spaces)", 0, "2 2 0"},
            {"fadefc", 'r', "fade factor (0 = no fading, 1=full fading)", 0, "1.0"},
            {"itrans", 'i', "transparency of object (0=0%,1=25%,2=50%,3=75%)", 0, "0"},
            {"appearance", 'r', "difuse, shine, polish and contrast", 0, "1.0 0.0 1.0 1.0"},
            {"rotelev", 'r', "rotation and elevation of viewing point (deg.)", 0, "15 35"},
            {"extraline", 'i', "extra lines (0) - cannot be set", 1, "0"},
            {"extratext", 'i', "extra text (0) - cannot be set", 1, "0"},
            {"extcoeff", 'c', "extension of coefficients file", 0, ".YLMFIT.h01"},
        },
        16, 19);
    // Row word sphere matches the count entry nsphere at position 16.
    set_class_texts(ctx.symbols, "setup plot3d>", "sphere", "jumps to the specified sphere", ".plot3d.txt");
}

}  // namespace suite
