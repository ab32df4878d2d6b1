// cfgshow's three outputs: gnuplot data files and script, the ball-and-stick
// hand-over files with the command that starts ballstick, and the .xyz file
// for Jmol.
#include <cmath>
#include <string>

#include "config/geometry.h"
#include "config/molbuild.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/gnuplot_text.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"
#include "tools/cfgshow.h"
#include "tools/cfgshow_io.h"

namespace suite {

namespace {

// One shown atom of the ball-and-stick atom file.
const record_layout pgpa_record{"(1x,a3,3(1x,e12.5),4(1x,f6.3),1x,i6)"};

// Stops the run with a message of three lines: an empty line, the path, then the reason with the
// consequence appended (such as " - Jmol not started"); the default empty consequence adds
// nothing.
[[noreturn]] void cannot_write(const std::string& path, const std::string& why, const char* consequence = "") {
    static const record_layout L{"(/'cfgshow> Not able to open file ',a/'cfgshow> ',a,a)"};
    std::string text = L(path, why, consequence);
    // The layout ends its text with a newline; it is dropped so the message given to stop_program
    // ends on its last word.
    text.pop_back();
    stop_program(text);
}

// Writes the whole text in one call; on failure the reason reported by write_whole_file goes into
// the message and the run stops.
void write_or_stop(const std::string& path, const std::string& text, const char* consequence = "") {
    std::string why;
    if (!write_whole_file(path, text, &why)) cannot_write(path, why, consequence);
}

// The shown atoms (those with a class) in atom order, with their plot
// positions and chemical symbols, and the bonds between them.
struct shown_atoms {
    std::vector<int> atom;                       // atom numbers
    // atom, pos and symbol are parallel: entry e of each describes the same shown atom.
    std::vector<std::array<float, 3>> pos;
    std::vector<std::string> symbol;
    // Bond ends are indices into these vectors, counted from 0, not atom numbers.
    std::vector<plot_bond> bonds;

    // The flag and position arrays are indexed by atom number from 1; atoms whose flag is zero or
    // below are left out.
    shown_atoms(const run_context& ctx, const cfgshow_state& s) {
        const configuration& cfg = ctx.cfg;
        for (int i = 1; i <= cfg.mi.natoms; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (s.i.flag[k] <= 0) continue;
            atom.push_back(i);
            pos.push_back({s.r.x[k], s.r.y[k], s.r.z[k]});
            // Padded to three characters, the width of the a3 fields the symbols are written into.
            symbol.push_back(pad(cfg.mc.element[cfg.mi.atom_type[i]], 3));
        }
        // Bonds are found only among the shown atoms, from their plot positions, symbols and the
        // bond types.
        bonds = find_bonds(pos, symbol, s.bonds.types);
    }
};

// Prints a viewer command, runs it and prints its return code.  A viewer
// that fails ends the run with an error status: there is no picture.
void run_and_report(run_context& ctx, const std::string& command, const char* viewer) {
    ctx.out() << free_line(command) << '\n';
    const int rc = run_command(ctx, command);
    ctx.out() << free_line(rc) << '\n';
    if (rc != 0) stop_program('\n' + command_failure("cfgshow", viewer, rc, "no picture"));
}

// Change to the input folder, then the command.
std::string in_input_folder(const run_context& ctx, const std::string& command) {
    // cd to the input folder, the host's join word, then the command, so a viewer can open its
    // files by names relative to that folder.
    return build_command(ctx, host::cd, ctx.dirs.input) + " " + ctx.hostc[host::join] + " " + command;
}

}  // namespace

// The full name with the extension appended and the folder always prefixed; a name that does not
// fit stops the run, naming the stem.
std::string output_file(const run_context& ctx, const std::string& stem, std::string_view ext) {
    const file_name f = full_filename(ctx, stem, ext, extension_rule::appended, folder_rule::always);
    stop_unless_fits(f, "cfgshow", stem);
    return f.full;
}

// Builds every file name of one output through output_file, so a name that does not fit stops the
// run: kind 1 checks the gnuplot files, 2 the ballstick files, 3 the Jmol file; any other kind
// checks nothing.
void check_output_files(const run_context& ctx, const std::string& stem, int kind) {
    switch (kind) {
    case 1:
        // The class files are numbered in two digits: .spl01 stands for each.
        for (const char* ext : {".splb", ".spl01", ".gnu"}) output_file(ctx, stem, ext);
        break;
    case 2:
        for (const char* ext : {".pgpa", ".pgpb"}) output_file(ctx, stem, ext);
        // The ballstick hand-over files have fixed names, with no stem and no extension added.
        for (const char* fixed : {"mypgcfgshow.txt", "plot.txt"}) output_file(ctx, fixed, "");
        break;
    case 3: output_file(ctx, stem, ".xyz"); break;
    default: break;
    }
}

// Formats a trial record and looks for asterisks, which mark a number too wide for its field: a
// radius of 100 overflows f6.3 (largest 99.999) and fails, while 1.5 fits. Positions and atom
// number are zero, so only the radius and colours are tested.
bool fits_pgpa(float radius, const atom_class& c) {
    return pgpa_record("", 0.0f, 0.0f, 0.0f, radius, c.red, c.green, c.blue, 0).find('*') == std::string::npos;
}

// Writes the bond file, one data file per class in use and the script, then runs gnuplot on the
// script; all data files use one point layout of atom number and position.
void run_gnucfgshow(run_context& ctx, const cfgshow_state& s, const std::string& stem) {
    static const record_layout point{"(1x,i5,3(1x,e13.6))"};
    const std::string splb_file = output_file(ctx, stem, ".splb");
    const shown_atoms shown(ctx, s);

    // The file opens with a record for atom 0 at the origin and an empty line; each bond then adds
    // its two ends and an empty line, which gnuplot's lines style takes as a break, so bonds are
    // not joined to one another.
    std::string splb = point(0, 0.0f, 0.0f, 0.0f) + "\n";
    for (const plot_bond& b : shown.bonds) {
        for (int end : {b.a, b.b}) {
            const auto e = static_cast<std::size_t>(end);
            splb += point(shown.atom[e], shown.pos[e][0], shown.pos[e][1], shown.pos[e][2]);
        }
        splb += '\n';
    }
    write_or_stop(splb_file, splb);

    std::vector<std::string> class_files;
    // File k+1 holds the shown atoms whose flag equals the k-th class in use; a class with no
    // shown atom still gets an empty file, so class_files stays in step with the splot entries
    // below.
    for (std::size_t k = 0; k < s.i.inuse.size(); ++k) {
        const int c = s.i.inuse[k];
        std::string text;
        for (std::size_t e = 0; e < shown.atom.size(); ++e) {
            if (s.i.flag[static_cast<std::size_t>(shown.atom[e])] != c) continue;
            text += point(shown.atom[e], shown.pos[e][0], shown.pos[e][1], shown.pos[e][2]) + "\n";
        }
        // Two digits: the first class in use gives .spl01, the twelfth .spl12.
        class_files.push_back(output_file(ctx, stem, ".spl" + format_integer(static_cast<long long>(k) + 1, 2, 2)));
        write_or_stop(class_files.back(), text);
    }

    static const record_layout reset{"('reset')"};
    static const record_layout multiplot{"('set size 1,1'/'set origin 0,0'/'set multiplot')"};
    static const record_layout half{"('set size 0.5,1'/'set origin ',f10.5,',0')"};
    static const record_layout untitled{"('unset title')"};
    static const record_layout ticslevel{"('set ticslevel ',e13.6)"};
    static const record_layout xrange{"('set xrange [',e10.3,':',e10.3,']')"};
    static const record_layout yrange{"('set yrange [',e10.3,':',e10.3,']')"};
    static const record_layout zrange{"('set zrange [',e10.3,':',e10.3,']')"};
    static const record_layout view{"('set view ',e13.6,',',e13.6)"};
    static const record_layout splot{"('splot \\')"};
    static const record_layout more{"(', \\')"};
    // The $ leaves the line open so that more() can append the continuation before the next data
    // file.
    static const record_layout bond_line{"(a,' u 2:3:4 notitle w l lt 4 lw ',f10.5,$)"};
    static const record_layout class_line{"(a,' u 2:3:4 notitle w p pt ',i5,' ps ',e13.6,' lt ',i5,$)"};
    static const record_layout unset_multiplot{"('unset multiplot')"};

    const float lo = s.r.lo, hi = s.r.hi, margin = s.classes.margin;
    // x and y start below lo by margin times the span: lo 0, hi 10, margin 0.1 gives [-1:10]. z
    // keeps [lo:hi].
    const float lo_margin = lo - margin * (hi - lo);
    // Bonds are drawn with the first bond type's radius as line width, or 0 when there are no bond
    // types.
    const float bond_width = s.bonds.types.empty() ? 0.0f : s.bonds.types.front().radius;
    const int views = s.i.stereo ? 2 : 1;
    std::string gnu = reset();
    if (s.i.stereo) gnu += multiplot();
    gnu += '\n';
    for (int v = 0; v < views; ++v) {
        gnu += '\n';
        // In stereo the two views are half-width panels at x origins 0 and 0.5, each with its own
        // theta and phi.
        if (s.i.stereo) gnu += half(v == 0 ? 0.0f : 0.5f);
        gnu += untitled();
        // The angstrom sign as the single Latin-1 byte.
        gnu += "set xlabel 'x [\xC5]'\nset ylabel 'y [\xC5]'\nset zlabel 'z [\xC5]'\n";
        gnu += ticslevel(margin);
        gnu += xrange(lo_margin, hi);
        gnu += yrange(lo_margin, hi);
        gnu += zrange(lo, hi);
        gnu += view(s.r.theta[static_cast<std::size_t>(v)], s.r.phi[static_cast<std::size_t>(v)]);
        gnu += '\n';
        gnu += splot();
        gnu += bond_line(gnuplot_string(splb_file), bond_width);
        for (std::size_t k = 0; k < s.i.inuse.size(); ++k) {
            // Class numbers in inuse count from 1, the classes vector from 0.
            const atom_class& c = s.classes.classes[static_cast<std::size_t>(s.i.inuse[k] - 1)];
            gnu += more();
            // Point size is the class radius times scale over the span: radius 1.5, scale 20, span
            // 10 gives 3.
            gnu += class_line(gnuplot_string(class_files[k]), c.ipt, s.classes.scale * c.radius / (hi - lo), c.ilt);
        }
        // Ends the open splot line and separates the views.
        gnu += "\n\n\n";
    }
    if (s.i.stereo) gnu += unset_multiplot();
    const std::string script = output_file(ctx, stem, ".gnu");
    write_or_stop(script, gnu);

    // The command and its return code are not printed; a gnuplot that fails
    // ends the run with an error status, as a viewer does.
    const int rc = run_command(ctx, build_command(ctx, host::gnu, script) + " -");
    if (rc != 0) stop_program('\n' + command_failure("cfgshow", "gnuplot", rc, "no picture"));
}

// Writes atom and bond files for ballstick, asks whether to draw the box, writes the parameter
// file and plot.txt, then runs ballstick from the input folder with plot.txt as standard input. It
// fills s.i.number and s.c.box_answer.
void run_pgcfgshow(run_context& ctx, cfgshow_state& s, const std::string& stem) {
    const configuration& cfg = ctx.cfg;
    const std::string pgpa_file = output_file(ctx, stem, ".pgpa");
    const std::string pgpb_file = output_file(ctx, stem, ".pgpb");
    const shown_atoms shown(ctx, s);

    // Maps each atom number (from 1, hence natoms+1 slots) to its record number in the .pgpa file;
    // atoms not shown keep 0.
    s.i.number.assign(static_cast<std::size_t>(cfg.mi.natoms) + 1, 0);
    std::string pgpa;
    for (std::size_t e = 0; e < shown.atom.size(); ++e) {
        const int i = shown.atom[e];
        // Shown atoms have a flag of 1 or more, so flag minus 1 indexes the class vector.
        const atom_class& c = s.classes.classes[static_cast<std::size_t>(s.i.flag[static_cast<std::size_t>(i)] - 1)];
        const int number = static_cast<int>(e) + 1;
        s.i.number[static_cast<std::size_t>(i)] = number;
        pgpa += pgpa_record(shown.symbol[e], shown.pos[e][0], shown.pos[e][1], shown.pos[e][2],
                            s.r.size_scale * c.radius, c.red, c.green, c.blue, number);
    }
    write_or_stop(pgpa_file, pgpa);

    static const record_layout bond_line{"(1x,f10.5,2(1x,i6))"};
    std::string pgpb;
    for (const plot_bond& b : shown.bonds) {
        // Ends are written as shown-atom index plus 1, the same numbers the .pgpa records carry,
        // and the width is the radius of the bond's own type.
        pgpb += bond_line(s.bonds.types[static_cast<std::size_t>(b.type)].radius, b.a + 1, b.b + 1);
    }
    write_or_stop(pgpb_file, pgpb);

    static const record_layout box_question{"(/'cfgshow> Draw sides of box? (y or n): ',$)"};
    ctx.con.print(box_question());
    std::string answer;
    read_answer(ctx, answer);
    // The answer is padded to four characters before it goes into the parameter file.
    s.c.box_answer = pad(answer, 4);

    static const record_layout values{"(7(1x,f10.5))"};
    const bond_type_table& bt = s.bonds;
    // Parameter lines in order: atom file, bond file, the host's pgout entry, the two rotations,
    // the box answer, then bond and box colours with the edge radius.
    std::string params = pgpa_file + "\n" + pgpb_file + "\n" + ctx.hostc[host::pgout] + "\n";
    // The ballstick parameter file takes the rotation as f10.5: within one
    // turn it keeps its field.
    params += values(within_one_turn(s.r.rotx), within_one_turn(s.r.roty));
    params += s.c.box_answer + "\n";
    params += values(bt.bond_rgb[0], bt.bond_rgb[1], bt.bond_rgb[2], bt.box_rgb[0], bt.box_rgb[1], bt.box_rgb[2],
                     bt.edge_radius);
    write_or_stop(output_file(ctx, "mypgcfgshow.txt", ""), params, " - ballstick not started");
    // plot.txt only names the parameter file; it reaches ballstick as standard input.
    write_or_stop(output_file(ctx, "plot.txt", ""), "mypgcfgshow.txt\n", " - ballstick not started");

    const std::string command =
        in_input_folder(ctx, ctx.hostc[host::binaries] + ctx.hostc[host::cfgshow] + " < plot.txt");
    // A command longer than text_width stops the run before ballstick is started, with the command
    // shown.
    if (command.size() > static_cast<std::size_t>(text_width)) {
        static const record_layout L{"(/'cfgshow> The ballstick command is longer than ',i3,' characters:'/a)"};
        stop_program(L(text_width, command));
    }
    run_and_report(ctx, command, "ballstick");
}

// Writes an .xyz file of atom count, a title line naming the .ato file and one line per atom, then
// runs Jmol on it from the input folder.
void run_jmol(run_context& ctx, const cfgshow_state& s, const std::string& stem) {
    const configuration& cfg = ctx.cfg;
    static const record_layout atom_line{"(a3,4x,f8.3,2x,f8.3,2x,f8.3)"};
    int n = 0;
    std::string body;
    for (int i = 1; i <= cfg.mi.natoms; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Only a zero flag leaves an atom out, so atoms with a negative flag, left out of the
        // other outputs, are written here.
        if (s.i.flag[k] == 0) continue;
        ++n;
        body += atom_line(pad(cfg.mc.element[cfg.mi.atom_type[i]], 3), s.r.x[k], s.r.y[k], s.r.z[k]);
    }
    // Jmol is not started on a file that is not there.
    const std::string header = free_line(n) + "\nFilename: " + output_file(ctx, stem, ".ato") + "\n";
    write_or_stop(output_file(ctx, stem, ".xyz"), header + body, " - Jmol not started");
    run_and_report(ctx, in_input_folder(ctx, build_command(ctx, host::jmol, stem + ".xyz")), "Jmol");
}

}  // namespace suite
