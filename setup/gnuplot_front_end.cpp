/*
 * Defines the plot class's parameters and, through editor hooks, drives a gnuplot front end that
 * turns them into a plot. Setting p runs gnuplot, which calls setup_blocknumbers; that calls
 * setup_plot_filenames, which calls find_ncolumn to count the blocks of the data file and read
 * their titles. Each stage stores its results in the front end's i, c and r members, and
 * script_text reads what all of them have filled to write the script that gnuplot runs. Setting f
 * or b runs only the earlier stages, and l lists the plot types.
 */
#include "setup/gnuplot_front_end.h"

#include <algorithm>
#include <ostream>

#include "framework/editor.h"
#include "framework/file_picker.h"
#include "framework/files.h"
#include "framework/free_format.h"
#include "framework/gnuplot_text.h"
#include "framework/input_files.h"
#include "framework/layout.h"
#include "framework/startup.h"
#include "setup/plot_routines.h"

namespace suite {

namespace {

// Data-file lines are split at blanks; a run of more than 30 blanks ends
// the line.
word_table data_words(std::string_view line) {
    word_table w;
    parse(line, w, 30, static_cast<int>(line.size()) + 1);
    return w;
}

// Numbers of the script in the widths of its layout; a number too wide for
// its field is written in full instead of as asterisks, which gnuplot could
// not read.
std::string int_field(long long v, int width) {
    // If a value overflows its field, it is written in full: block column 1234 in a width-3 field
    // comes out as 1234.
    std::string s = format_integer(v, width);
    return s.find('*') == std::string::npos ? s : std::to_string(v);
}

std::string fixed_field(double v, int width, int decimals) {
    std::string s = format_fixed(v, width, decimals);
    return s.find('*') == std::string::npos ? s : free_real_text(v);
}

// Axis ranges and label positions all use this one exponent layout.
std::string e10_3(double v) { return format_exponent(v, 10, 3); }

// Only a lower-case y counts, so "Yes" and an empty text both mean no; logx, logy and histogram
// are read this way.
bool starts_with_y(std::string_view s) { return !s.empty() && s.front() == 'y'; }

// Column of a block in a data file.  Offsets and spacing may be any positive
// integer the user typed, so the sum is formed in 64 bits.
long long block_column(int offset, int block, int spacing) {
    // For offset 2, spacing 2 and block 3 this gives column 2 + 2*2 = 6; block 1 is always the
    // offset itself.
    return static_cast<long long>(offset) + static_cast<long long>(block - 1) * spacing;
}

}  // namespace

// Builds the plot class's parameter table. The per-row entries (type, ext, bspace, boffset and the
// axis settings) are read back by row_value at the row of the chosen plot type, while l, f, b and
// p are acted on by process_plots.
void setup_symbols_plot(run_context& ctx) {
    define_parameters(ctx.symbols, ctx.con,
                      {
                          {"l", 'c', "Lists available plot types", 0, "0"},
                          {"f", 'f', "File name to plot", 0, "<undefined>"},
                          {"b", 'c', "Block numbers to plot (e.g. 1 2 - 5 9 - 6)", 0, "<undefined>"},
                          {"p", 'i', "Plot using the current or specified plot type", 0, " "},
                          {"npt", 'i', "Number of types of plot", 0, "1"},
                          {"type", 'c', "Type of plot", 1, "<undefined>"},
                          {"ext", 'c', "File extension(s) used to search for plot files", 0, "<undefined>"},
                          {"bspace", 'i', "Spacing between blocks in plot file", 0, "2"},
                          {"boffset", 'i', "Column number(s) for first block(s) in plot file(s)", 0, "2 2"},
                          {"xmin", 'r', "Minimum value on x-axis", 0, "0"},
                          {"xmax", 'r', "Maximum value on x-axis", 0, "1"},
                          {"ymin", 'r', "Minimum value on y-axis", 0, "0"},
                          {"ymax", 'r', "Maximum value on y-axis", 0, "1"},
                          {"ydel", 'r', "Spacing between plots", 0, "1"},
                          {"yfact", 'r', "Factor(s) outside y values", 0, "1.0 1.0"},
                          {"xf", 'r', "Fractional x coordinate of labels", 0, "0.75"},
                          {"yf", 'r', "Fractional y coordinate of labels", 0, "0.25"},
                          {"title", 'c', "Title of plot", 0, "<undefined>"},
                          {"xlabel", 'c', "x-axis label", 0, "<undefined>"},
                          {"ylabel", 'c', "y-axis label", 0, "<undefined>"},
                          {"logx", 'c', "log scale x (yes or no)", 0, "no"},
                          {"logy", 'c', "log scale y (yes or no)", 0, "no"},
                          {"xcolumn", 'i', "column number for x values [normally 1 or 0]", 0, "1"},
                          {"histogram", 'c', "histogram data (yes or no)", 0, "no"},
                      },
                      5, 24, true);
    // The defaults file named here is the one plot_new reads as its command script.
    set_class_texts(ctx.symbols, "plot>", "pt", "Sets the specified plot type", "plot_defaults.txt");
}

// Reads numbers and "n1 - n2" ranges in order. Values outside 1..nblocks are dropped without a
// message, duplicates are kept and words that are not numbers are skipped. With six blocks, "1 2 -
// 5 9 - 6" gives 1 2 3 4 5 6, because the descending range 9 - 6 is cut to 6 - 6.
std::vector<int> select_blocks(std::string_view selection, int nblocks, bool& capped) {
    capped = false;
    std::vector<int> out;
    auto add = [&](int v) {
        if (v < 1 || v > nblocks) return;
        // capped is raised only when a further valid value arrives after the list is full, and
        // then both loops stop.
        if (static_cast<int>(out.size()) < plot_max_blocks) {
            out.push_back(v);
        } else {
            capped = true;
        }
    };
    const word_table w = words_of(selection);
    auto number = [&](int i, int& v) { return i <= w.nwords && read_free(w.word(selection, i), v); };
    for (int i = 1; i <= w.nwords && !capped;) {
        int a = 0, b = 0;
        if (!number(i, a)) {
            ++i;
            continue;
        }
        // A range needs its three words; if the third is not a number, a is taken alone and the
        // "-" is skipped on the next pass.
        if (i + 2 <= w.nwords && w.word(selection, i + 1) == "-" && number(i + 2, b)) {
            // Only the part of the range inside the file is walked.
            if (a <= b) {
                for (int v = std::max(a, 1); v <= std::min(b, nblocks) && !capped; ++v) add(v);
            } else {
                for (int v = std::min(a, nblocks); v >= std::max(b, 1) && !capped; --v) add(v);
            }
            i += 3;
        } else {
            add(a);
            ++i;
        }
    }
    return out;
}

// Only a reference to ctx is kept, so the context must outlive the front end; the symbol indices
// looked up here stay fixed for its life.
gnuplot_front_end::gnuplot_front_end(run_context& ctx) : ctx_(ctx) {
    const auto& t = ctx.symbols;
    i.kp = t.search_for_symbol("p");
    i.kf = t.search_for_symbol("f");
    i.kb = t.search_for_symbol("b");
}

std::string gnuplot_front_end::row_value(std::string_view name, int row) const {
    const auto& t = ctx_.symbols;
    const int k = t.search_for_symbol(name);
    // A missing parameter, a bad row and a blank value all come back empty, and callers then fall
    // back to their defaults.
    if (k < 1 || row < 1 || row > t.i.nrows) return {};
    return std::string(trim_blanks(t.value(k, row)));
}

void gnuplot_front_end::list_plot_types() {
    auto& t = ctx_.symbols;
    auto& out = ctx_.out();
    out << '\n' << t.prompt_text() << " Available plot types are:-\n\n";
    for (int row = 1; row <= t.i.nrows; ++row) {
        const std::string type = row_value("type", row);
        const word_table w = words_of(type);
        int number = row;
        int first = 1;
        // A leading number in a type's text is shown as its number and left out of the
        // description; otherwise the row number is shown.
        if (w.nwords > 0 && read_free(w.word(type, 1), number)) first = 2;
        out << ' ' << format_integer(number, 3);
        if (first <= w.nwords) out << "  " << concatenate(w, type, first, w.nwords);
        out << '\n';
    }
}

int gnuplot_front_end::process_plots(command_source& in, int& k, int& row) {
    auto& t = ctx_.symbols;
    // k counts from 1, hence the k - 1.
    const std::string name(trim_right(t.c.name[static_cast<std::size_t>(k - 1)]));
    if (name == "l") {
        list_plot_types();
        // l is reset to a blank once the list is shown.
        t.value(k) = " ";
        return 0;
    }
    if (name == "f") {
        // Repeats until the names are set up or the answer does not start with y; the end of input
        // counts as no. Before a retry, f becomes "search", so the next attempt offers the file
        // picker.
        for (;;) {
            if (setup_plot_filenames(in)) return 0;
            static const record_layout again{"(/a,1x,' Try again (y or n)? ',$)"};
            ctx_.con.print(again(t.prompt_text()));
            auto answer = in.next_line();
            if (!answer || answer->empty() || answer->front() != 'y') return 1;
            t.value(i.kf) = "search";
        }
    }
    if (name == "b") return setup_blocknumbers(in) ? 0 : 1;
    if (name == "p") {
        int type = 0;
        // gnuplot runs even for an invalid type, so the user sees setup_plot_filenames' report of
        // the valid range.
        const bool valid = read_free(t.value(i.kp), type) && type >= 1 && type <= t.i.nrows;
        if (valid) {
            row = type;
            k = t.i.nhead + 1;
        }
        gnuplot(in);
        return valid ? 0 : 1;
    }
    // Any other change records the row being edited in p, or 1 when that row is out of range, so a
    // following p plots that row.
    t.value(i.kp) = free_line(row >= 1 && row <= t.i.nrows ? row : 1);
    return 0;
}

bool gnuplot_front_end::setup_plot_filenames(command_source&) {
    auto& t = ctx_.symbols;
    auto& out = ctx_.out();
    int type = 0;
    if (!read_free(t.value(i.kp), type) || type < 1 || type > t.i.nrows) {
        static const record_layout invalid{"(/'setup_plot_filenames> Specify a valid plot type between',i2,' and ',i2)"};
        out << invalid(1, t.i.nrows);
        return false;
    }
    i.type = type;

    const std::string ext = row_value("ext", type);
    const word_table ew = words_of(ext);
    if (ew.nwords == 0) {
        static const record_layout none{"(/'setup_plot_filenames> No extensions supplied for plottype',i3)"};
        out << none(type);
        return false;
    }
    // At most two extensions are used, and nfiles, 1 or 2, decides whether a second file and its
    // point curves are set up.
    i.nfiles = std::min(ew.nwords, 2);
    for (int f = 0; f < i.nfiles; ++f) c.ext[static_cast<std::size_t>(f)] = std::string(ew.word(ext, f + 1));

    // Blocks are found by stepping through the columns: a spacing or an
    // offset below 1 would never leave the first column.
    const std::string offsets = row_value("boffset", type);
    const word_table ow = words_of(offsets);
    int spacing = 0, first = 0, second = 0;
    bool ok = read_free(row_value("bspace", type), spacing) && ow.nwords >= 1 &&
              read_free(ow.word(offsets, 1), first);
    // With a single offset, the second file's blocks start at the same column as the first file's.
    second = first;
    if (ok && ow.nwords >= 2) ok = read_free(ow.word(offsets, 2), second);
    if (!ok || spacing < 1 || first < 1 || second < 1) {
        out << "\nsetup_plot_filenames> Block offset and spacing not defined correctly\n";
        return false;
    }
    i.spacing = spacing;
    i.offset = {first, second};

    // The name: the value of f up to the first dot of its file part, with
    // the first extension; or a file picked from the input folder.
    const std::string f(trim_blanks(t.value(i.kf)));
    // The dot is searched for from the start of the file part, so a dot in a folder name does not
    // cut the name.
    const auto dot = f.find('.', file_part_start(ctx_, f));
    const std::string stem(trim_blanks(std::string_view(f).substr(0, dot)));
    std::string name;
    if (!stem.empty() && stem != "search" && stem != "<undefined>") {
        name = stem + c.ext[0];
    } else if (search_for_files(ctx_, c.ext[0]) == 'y') {
        name = picked_name(ctx_);
    }
    // A name too long to be a file's is refused: a shorter one would name
    // another file.
    const auto refused = [&out](const file_name& f) {
        if (!f.fits()) out << "\nsetup_plot_filenames> " << f.fault << '\n';
        return !f.fits();
    };
    const file_name data = full_filename(ctx_, name);
    if (!name.empty() && refused(data)) return false;

    // find_ncolumn also fills i.nblocks and c.titles, which setup_blocknumbers and script_text
    // depend on.
    const int nblocks = find_ncolumn(data);
    if (nblocks <= 0) {
        out << "\nsetup_plot_filenames> This file is empty!\n";
        return false;
    }
    c.fullname[0] = data.full;
    static const record_layout count{"(/'setup_plot_filenames> There are',i3,' blocks in the file ',a)"};
    out << count(nblocks, c.fullname[0]);
    const std::string& ext1 = c.ext[0];
    // The first extension is cut off the end when present, e.g. spec.dat with .dat gives spec;
    // that base replaces f and names the second file.
    c.base = name.size() >= ext1.size() && name.compare(name.size() - ext1.size(), ext1.size(), ext1) == 0
                 ? name.substr(0, name.size() - ext1.size())
                 : name;
    t.value(i.kf) = c.base;
    if (i.nfiles == 2) {
        const file_name second = full_filename(ctx_, c.base, c.ext[1], extension_rule::appended);
        if (refused(second)) return false;
        c.fullname[1] = second.full;
        out << "\nsetup_plot_filenames> " << c.fullname[1] << '\n';
    }
    return true;
}

int gnuplot_front_end::find_ncolumn(const file_name& f) {
    auto& out = ctx_.out();
    i.nblocks = 0;
    c.titles.clear();
    // The x column is read again here so title lookup uses the current type's value; 1 when
    // unreadable.
    if (!read_free(row_value("xcolumn", i.type), i.xcolumn)) i.xcolumn = 1;

    const std::string& full = f.full;
    text_file_reader in;
    if (!f.fits() || !in.open(full)) {
        out << "\nProblems with file " << full << '\n';
        return 0;
    }
    std::vector<std::string> header;
    auto line = in.next_line();
    word_table w;
    if (line) {
        w = data_words(*line);
        // A first word containing # marks a header line; its names start at the third word, and
        // the next line is then the one whose words are counted.
        if (w.nwords > 0 && w.word(*line, 1).find('#') != std::string_view::npos) {
            for (int k = 3; k <= w.nwords; ++k) header.emplace_back(w.word(*line, k));
            line = in.next_line();
            w = line ? data_words(*line) : word_table{};
        }
    }
    const int nwords = line ? w.nwords : 0;
    int nblocks = 0;
    while (nwords >= block_column(i.offset[0], nblocks + 1, i.spacing)) ++nblocks;
    if (nblocks > plot_max_blocks) {
        static const record_layout capped{"(/'find_ncolumn> The file has',i4,' blocks; only the first',i4,' can be plotted')"};
        out << capped(nblocks, plot_max_blocks);
        nblocks = plot_max_blocks;
    }

    // Titles: one per block from the header, or, when the header names (at
    // least) every column, the title of each block's first column.
    const int ntitles = static_cast<int>(header.size());
    // With two or more names per block, g names per block are assumed and block k's title is the
    // name at its first column less the x column. For offset 2, g 2 and xcolumn 1, block 2 takes
    // name 3. Otherwise block k takes name k, or "Block k" when there is none.
    const int g = nblocks > 0 ? ntitles / nblocks : 0;
    for (int k = 1; k <= nblocks; ++k) {
        long long n = k;
        if (nblocks > 0 && ntitles >= 2 * nblocks) n = block_column(i.offset[0], k, g) - i.xcolumn;
        c.titles.push_back(n >= 1 && n <= ntitles ? fit(header[static_cast<std::size_t>(n - 1)], plot_title_width)
                                                  : fit(free_line("Block", k), plot_title_width));
    }
    static const record_layout counts{"(/'find_ncolumn> ',2i5)"};
    out << counts(ntitles, nblocks);
    in.close();
    static const record_layout summary{"(/'find_ncolumn> ',6i5)"};
    out << summary(i.type, nwords, i.offset[0], i.offset[1], i.spacing, nblocks);
    i.nblocks = nblocks;
    return nblocks;
}

bool gnuplot_front_end::setup_blocknumbers(command_source& in) {
    auto& t = ctx_.symbols;
    auto& out = ctx_.out();
    // The file is set up again each time, so the block count used below is current.
    if (!setup_plot_filenames(in)) {
        out << "\nsetup_blocknumbers> A valid filename must be defined before block numbers can be set.\n";
        return false;
    }
    std::string selection(trim_blanks(t.value(i.kb)));
    // The default value names no blocks: the user is asked for them.
    if (selection == "<undefined>") selection.clear();
    if (words_of(selection).nwords == 0) {
        static const record_layout ask{
            "(/'setup_blocknumbers> There are',i3,' blocks. Specify which ones to plot'/"
            "/'(Use spaces between numbers, start with a number,',' and use n1 - n2 to define a range): ',$)"};
        ctx_.con.print(ask(i.nblocks));
        for (;;) {
            auto line = in.next_line();
            if (!line) return false;
            selection = *line;
            if (words_of(selection).nwords > 0) break;
            static const record_layout again{"(/a,' No column numbers specified - try again: ',$)"};
            ctx_.con.print(again(t.prompt_text()));
        }
    }
    bool capped = false;
    // Every entry is in 1..i.nblocks, which script_text relies on when it indexes c.titles.
    std::vector<int> blocks = select_blocks(selection, i.nblocks, capped);
    if (capped) {
        static const record_layout cap{"(/'setup_blocknumbers> Only the first',i4,' blocks selected will be plotted')"};
        out << cap(plot_max_blocks);
    }
    if (blocks.empty()) {
        out << "\nsetup_blocknumbers> Need to define valid block numbers for this file\n";
        return false;
    }
    static const record_layout count{"(/'setup_blocknumbers> Number of plotting columns: ',i5)"};
    out << count(static_cast<int>(blocks.size()));
    i.selected = std::move(blocks);
    const word_table w = words_of(selection);
    // The selection as typed, not the expanded list, is stored back in b.
    t.value(i.kb) = concatenate(w, selection, 1, w.nwords);
    return true;
}

std::string gnuplot_front_end::script_text() const {
    const int pointtype = ctx_.hosti.gnu_pointtype;
    const float pointsize = ctx_.hostr.gnu_pointsize;
    std::string s = "reset\n";
    s += "set title " + gnuplot_string(c.title) + '\n';
    s += "set xlabel " + gnuplot_string(c.xlabel) + '\n';
    s += "set ylabel " + gnuplot_string(c.ylabel) + '\n';
    const auto nsel = static_cast<int>(i.selected.size());
    // Sums of the settings in double precision: two large single-precision
    // values must not add up to an infinity that gnuplot cannot read.
    const double xmin = r.xmin, xmax = r.xmax, ydel = r.ydel;
    const double ytop = r.ymax + ydel * (nsel - 1);
    s += "set xrange [" + e10_3(r.xmin) + ":" + e10_3(r.xmax) + "]\n";
    s += "set yrange [" + e10_3(r.ymin) + ":" + e10_3(ytop) + "]\n";
    s += std::string(starts_with_y(c.logx) ? "set logscale " : "set nologscale ") + "x\n";
    s += std::string(starts_with_y(c.logy) ? "set logscale " : "set nologscale ") + "y\n";
    for (int n = 1; n <= nsel; ++n) {
        const int block = i.selected[static_cast<std::size_t>(n - 1)];
        // Labels sit at the fraction xf along the x range (0 to 10 with xf 0.75 gives 7.5) and yf
        // above their curve's offset.
        const double x = xmin + (xmax - xmin) * r.xf;
        const double y = ydel * (n - 1) + r.yf;
        s += "set label " + int_field(n, 3) + " " +
             gnuplot_string(pad(c.titles[static_cast<std::size_t>(block - 1)], plot_title_width)) + " at " +
             e10_3(x) + "," + e10_3(y) + '\n';
        // A blank before the number also when it fills three columns.
        s += "set style line " + int_field(n, 2) + " lt " + int_field(n, 3) + " pt " + int_field(pointtype, 3) +
             " ps " + fixed_field(pointsize, 7, 2) + '\n';
    }
    s += "plot \\\n";
    const std::string style = starts_with_y(c.histogram) ? "histeps" : "lines";
    const std::string x = " u " + int_field(i.xcolumn, 3);
    std::vector<std::string> curves;
    for (int n = 1; n <= nsel; ++n) {
        const int block = i.selected[static_cast<std::size_t>(n - 1)];
        const std::string offset = fixed_field(ydel * (n - 1), 8, 3);
        const std::string ls = int_field(n, 3);
        const std::string k1 = int_field(block_column(i.offset[0], block, i.spacing), 3);
        curves.push_back(gnuplot_string(c.fullname[0]) + x + ":(" + fixed_field(r.yfact[0], 10, 5) + "*column(" +
                         k1 + ")+" + offset + ") notitle w " + style + " ls " + ls);
        if (i.nfiles == 2) {
            const std::string k2 = int_field(block_column(i.offset[1], block, i.spacing), 3);
            // Points are drawn only where the second file's value has a magnitude of at least
            // 1.0e-5; gnuplot treats 1/0 as undefined and leaves such points out. They share the
            // curve's line style, so they match its colour.
            curves.push_back(gnuplot_string(c.fullname[1]) + x + ":(abs(column(" + k2 + "))>=1.0e-5?" +
                             fixed_field(r.yfact[1], 10, 5) + "*column(" + k2 + ")+" + offset +
                             ":1/0) notitle w p ls " + ls);
        }
    }
    // Every curve but the last ends with ", \" so gnuplot reads the plot command as one continued
    // line.
    for (std::size_t n = 0; n < curves.size(); ++n) s += curves[n] + (n + 1 < curves.size() ? ", \\\n" : "\n");
    return s;
}

bool gnuplot_front_end::gnuplot(command_source& in) {
    auto& out = ctx_.out();
    // This call runs the whole chain of file setup, block counting and selection before any
    // setting is read.
    if (!setup_blocknumbers(in)) {
        out << "\nGNUplot> Block numbers need be defined before data can be plot.\n";
        return false;
    }
    const int type = i.type;
    auto real = [&](std::string_view name, float fallback) {
        float v = fallback;
        return read_free(row_value(name, type), v) ? v : fallback;
    };
    auto text = [&](std::string_view name, const char* empty) {
        const std::string v = row_value(name, type);
        return v.empty() ? std::string(empty) : v;
    };
    r.xmin = real("xmin", 0);
    r.xmax = real("xmax", 1);
    r.ymin = real("ymin", 0);
    r.ymax = real("ymax", 1);
    r.ydel = real("ydel", 1);
    const std::string yfact = row_value("yfact", type);
    const word_table fw = words_of(yfact);
    r.yfact = {1, 1};
    // Missing or unreadable factors stay 1.
    for (int f = 1; f <= std::min(fw.nwords, 2); ++f) read_free(fw.word(yfact, f), r.yfact[static_cast<std::size_t>(f - 1)]);
    r.xf = real("xf", 0.75f);
    r.yf = real("yf", 0.25f);

    // The data file's own name (its folder left out) up to its first dot.
    const std::string& data = c.fullname[0];
    const std::string file = data.substr(file_part_start(ctx_, data));
    const std::string stem = file.substr(0, file.find('.'));
    c.title = text("title", " ");
    // An unset title becomes the input folder followed by the data file's stem.
    if (c.title == "<undefined>") c.title = ctx_.dirs.input + stem;
    c.xlabel = text("xlabel", " ");
    c.ylabel = text("ylabel", " ");
    c.logx = text("logx", "no");
    c.logy = text("logy", "no");
    c.histogram = text("histogram", "no");
    if (!read_free(row_value("xcolumn", type), i.xcolumn)) i.xcolumn = 1;
    // A log axis cannot reach zero or below, so such a minimum is raised to 1e-12.
    if (starts_with_y(c.logx) && r.xmin <= 0) r.xmin = 1e-12f;
    if (starts_with_y(c.logy) && r.ymin <= 0) r.ymin = 1e-12f;

    out << free_line(yfact, r.yfact[0], r.yfact[1]) << '\n';
    // front() is always there, because text() replaces an empty value with "no".
    out << free_line(std::string(1, c.logx.front()), std::string(1, c.logy.front())) << '\n';
    out << free_line(i.offset[0], i.offset[1], i.spacing) << '\n';
    for (std::size_t n = 0; n < i.selected.size(); ++n) {
        const int block = i.selected[n];
        out << free_line(static_cast<int>(n + 1), block, block_column(i.offset[0], block, i.spacing),
                         r.ydel * static_cast<float>(n))
            << '\n';
    }

    // The script lies in the input folder whatever folders the data file's
    // name holds.
    // A plot that is not made, or that gnuplot does not finish, stays among
    // the run's unfinished work until a later run of the same script
    // succeeds.
    const file_name named = full_filename(ctx_, "plot" + format_integer(type, 2, 2) + stem, ".gnu", extension_rule::appended);
    const std::string& script = named.full;
    std::string why = named.fault;
    if (!named.fits() || !write_whole_file(script, script_text(), &why)) {
        const std::string line =
            "GNUplot> Could not write the script " + script + ": " + why + " - gnuplot is not started";
        out << '\n' << line << '\n';
        ctx_.unfinished.failed(script, line);
        return false;
    }
    // The trailing "-" makes gnuplot read its standard input after the script, so the plot stays
    // open for interactive use.
    const std::string command = build_command(ctx_, host::gnu, script) + " -";
    if (const int rc = run_command(ctx_, command); rc != 0) {
        const std::string line = command_failure("GNUplot", "The command " + command, rc, "no complete plot");
        out << '\n' << line << '\n';
        ctx_.unfinished.failed(script, line);
        return false;
    }
    // Only a run that gnuplot completes clears the script from the unfinished list.
    ctx_.unfinished.done(script);
    return true;
}

void plot_new(run_context& ctx) {
    setup_symbols_plot(ctx);
    ctx.symbols.c.classword = fit("plot", 20);
    gnuplot_front_end front(ctx);

    // The editor's value check hands every interactive change to the front
    // end; lines of the plot types file only set values.
    struct hooks_guard {
        run_context& ctx;
        // The hooks capture front by reference, so they are cleared on every way out of this
        // function, including an exception, before front is destroyed.
        ~hooks_guard() {
            ctx.hooks.check_plot_symbol = nullptr;
            ctx.hooks.save_plot_files = nullptr;
        }
    } guard{ctx};
    ctx.hooks.save_plot_files = save_plot_files;
    ctx.hooks.check_plot_symbol = [&front](run_context& c, command_source& in, int& k, int& row, bool fileflag) {
        // A value from check_symbol_basics settles the change; only interactive changes that get
        // past it reach the front end.
        if (const auto done = check_symbol_basics(c, k, row, fileflag)) return *done;
        if (fileflag) return 0;
        return front.process_plots(in, k, row);
    };

    ctx.set_line("plot plot_defaults.txt", 5);
    text_file_reader unit;
    const int status = setup_input_file(ctx, unit);
    // The plot types file is a command script like any input file.
    read_input_file(ctx, unit, status);
    // The editing session runs with the hooks in place; they are removed when this returns.
    process_plot_symbols(ctx);
}

}  // namespace suite
