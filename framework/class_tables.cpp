#include "framework/class_tables.h"

#include <vector>

namespace suite {

namespace {

// The first parameters that every simple analysis class shares.
parameter_def fnameato() { return {"fnameato", 'c', "Name of .ato file", 0, "<undefined>"}; }
parameter_def nsumt(const char* deflt) {
    return {"nsumt", 'i', "Number of configurations already accumulated", 0, deflt};
}

}  // namespace

void setup_symbols_partials(run_context& ctx) {
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato(),
                          {"nz", 'i', "Number of r values [max: 1000]", 0, "300"},
                          nsumt("-1"),
                          {"ndist", 'i', "Number of site-site distributions", 1, "1"},
                      },
                      4, 4);
    set_class_texts(ctx.symbols, "setup partials>", "partial", "jumps to the specified cluster",
                    ".PARTIALS.dat");
}

void setup_symbols_clusters(run_context& ctx) {
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato(),
                          {"nsize", 'i', "Maximum cluster size (max 1000)", 0, "1000"},
                          nsumt("-1"),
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
    define_parameters(
        ctx.symbols, ctx.con,
        {
            fnameato(),
            {"nsize", 'i', "Number of theta bins [180]", 0, "180"},
            nsumt("-1"),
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
    set_class_texts(ctx.symbols, "setup triangles>", "triangles", "jumps to the specified triangle",
                    ".TRI.dat");
}

void setup_symbols_twistdist(run_context& ctx) {
    define_parameters(ctx.symbols, ctx.con,
                      {
                          fnameato(),
                          {"nsize", 'i', "Number of cos(theta) bins [180]", 0, "180"},
                          nsumt("-1"),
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
    return {
        {"fnameato", 'c', "Name of .ato file ", 0, "<undefined>"},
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
    const int n = static_cast<int>(defs.size());
    define_parameters(ctx.symbols, ctx.con, defs, n + 1, n, true);
}

}  // namespace

void setup_symbols_lobemap(run_context& ctx) {
    auto defs = coefficient_parameters("130", "13");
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
    set_class_texts(ctx.symbols, "Setup lobemap>", "", "", ".LOBEMAP.dat");
}

void setup_symbols_ylmfit(run_context& ctx) {
    auto defs = coefficient_parameters("100", "10");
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

}  // namespace suite
