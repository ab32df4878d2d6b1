#include "tools/pairstat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/molbuild.h"
#include "framework/commands.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "framework/stop.h"
#include "tools/tool_files.h"

namespace suite {

namespace {

// A run of consecutive molecules of one kind: the same first-atom label and
// the same number of atoms.  Sums are kept in double precision: over tens of
// thousands of molecules single-precision sums lose the spread entirely.
struct molecule_run {
    std::string label;                // label of the first atom
    std::vector<std::string> labels;  // labels of the first molecule's atoms
    int count = 0;                    // molecules
    std::vector<double> sum, sumsq;   // per pair i < j, row by row

    int natoms() const { return static_cast<int>(labels.size()); }
};

void add_molecule(molecule_run& run, const configuration& cfg, int first) {
    const int n = run.natoms();
    std::size_t p = 0;
    for (int i = first; i < first + n; ++i) {
        const double xi = cfg.mr.x[i], yi = cfg.mr.y[i], zi = cfg.mr.z[i];
        for (int j = i + 1; j < first + n; ++j, ++p) {
            const double dx = xi - cfg.mr.x[j], dy = yi - cfg.mr.y[j], dz = zi - cfg.mr.z[j];
            const double d2 = dx * dx + dy * dy + dz * dz;
            run.sum[p] += std::sqrt(d2);
            run.sumsq[p] += d2;
        }
    }
    ++run.count;
}

// The table's layouts for values of up to `width` characters: six
// (f6.3, as long as every distance is under 100 A) or as many as the widest
// value needs, every column of the section widened alike so that the rows
// keep their numbers apart and the header stays over its columns.
struct section_layouts {
    record_layout header, row;
    explicit section_layouts(std::size_t width)
        : header("(//7x,40(" + std::to_string(width - 5) + "x,i3,a3))"),
          row("(i3,a3,1x,(40(1x,f" + std::to_string(width) + ".3)))") {}
};

std::string section(const molecule_run& run, int number) {
    const int n = run.natoms();
    // Mean above the diagonal, spread below it.
    std::vector<double> table(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    std::size_t p = 0;
    std::size_t width = 6;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j, ++p) {
            const double mean = run.sum[p] / run.count;
            const double var = run.sumsq[p] / run.count - mean * mean;
            const double spread = var > 0.0 ? std::sqrt(var) : 0.0;
            table[static_cast<std::size_t>(i * n + j)] = mean;
            table[static_cast<std::size_t>(j * n + i)] = spread;
            width = std::max({width, format_fixed(mean, 0, 3).size(), format_fixed(spread, 0, 3).size()});
        }
    }
    static const section_layouts usual(6);
    const section_layouts wider(width);
    const section_layouts& layouts = width == 6 ? usual : wider;

    std::string text = free_line(number, n, run.count) + "\n";
    std::vector<layout_value> h;
    std::vector<std::string> labels;
    labels.reserve(run.labels.size());
    for (const std::string& l : run.labels) labels.push_back(pad(l, label_width));
    for (int k = 0; k < n; ++k) {
        h.emplace_back(k + 1);
        h.emplace_back(labels[static_cast<std::size_t>(k)]);
    }
    text += layouts.header.write(h);
    text += "\n";
    for (int i = 0; i < n; ++i) {
        std::vector<layout_value> v;
        v.reserve(static_cast<std::size_t>(n) + 2);
        v.emplace_back(i + 1);
        v.emplace_back(labels[static_cast<std::size_t>(i)]);
        for (int j = 0; j < n; ++j) v.emplace_back(table[static_cast<std::size_t>(i * n + j)]);
        text += layouts.row.write(v);
    }
    text += "\n";
    return text;
}

// The part of a name after its last path separator.
std::string file_part(const std::string& name, const std::string& separator) {
    std::size_t start = 0;
    for (const std::string& sep : {std::string("/"), std::string("\\"), separator}) {
        if (sep.empty()) continue;
        const auto s = name.rfind(sep);
        if (s != std::string::npos) start = std::max(start, s + sep.size());
    }
    return name.substr(start);
}

}  // namespace

std::string pairstat_table(const configuration& cfg) {
    std::string text;
    molecule_run run;
    int groups = 0;
    for (int m = 1; m <= cfg.ci.nmol; ++m) {
        const int first = cfg.ci.mol_first[m];
        const int n = cfg.ci.mol_natoms[m];
        const std::string& label = cfg.mc.atom_label[first];
        if (run.count == 0 || label != run.label || n != run.natoms()) {
            if (run.count > 0) text += section(run, ++groups);
            run = molecule_run{};
            run.label = label;
            for (int i = first; i < first + n; ++i) run.labels.push_back(cfg.mc.atom_label[i]);
            const auto npairs = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
            run.sum.assign(npairs, 0.0);
            run.sumsq.assign(npairs, 0.0);
        }
        add_molecule(run, cfg, first);
    }
    if (run.count > 0) text += section(run, ++groups);
    return text;
}

void pairstat(run_context& ctx) {
    const std::string name = file_name_word(ctx, ".ato");
    if (name.empty()) {
        static const record_layout none{"(/'bonds> No .ato file specified! - routine will exit'/)"};
        ctx.out() << none();
        stop_program("");
    }
    const file_name ato = tool_file(ctx, name, ".ato");
    stop_unless_fits(ato, "bonds", name);
    // The table goes into the input folder, whatever folder the
    // configuration was read from; it too must fit before anything is read.
    const tool_file_name table = tool_file_in_folder(ctx, file_part(stem_of(ato, ".ato"), ctx.separator()), ".bonds");
    if (table.elsewhere) {
        static const record_layout bad{"(/'bonds> ',a,' cannot name a table in the input folder'/)"};
        ctx.out() << bad(stem_of(ato, ".ato"));
        stop_program("");
    }
    stop_unless_fits(table.file, "bonds", name);
    const std::string& fullname = ato.full;
    const std::string& table_name = table.file.full;

    load_configuration(ctx, fullname);
    for (int m = 1; m <= ctx.cfg.ci.nmol; ++m) {
        if (ctx.cfg.ci.mol_natoms[m] <= pairstat_max_atoms) continue;
        static const record_layout too_big{
            "(/'bonds> Molecule ',i5,' holds ',i5,' atoms; the table holds at most ',i3,"
            "' - routine will exit'/)"};
        ctx.out() << too_big(m, ctx.cfg.ci.mol_natoms[m], pairstat_max_atoms);
        stop_program("");
    }
    if (std::string why; !write_whole_file(table_name, pairstat_table(ctx.cfg), &why)) {
        static const record_layout failed{"(/'bonds> Could not write ',a,': ',a/)"};
        ctx.out() << failed(table_name, why);
        stop_program("");
    }
}

}  // namespace suite
