// The gnuplot front end: plots columns of the suite's text result files with
// gnuplot.  A table of plot types (which files, which columns, axes, labels,
// scales) is kept in the plot types file "plot_defaults.txt" of the input
// folder; four commands of the plot editor choose a plot type, a data file
// and the column blocks to show, and write a gnuplot script that gnuplot is
// started on.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/commands.h"
#include "framework/context.h"
#include "framework/startup.h"

namespace suite {

inline constexpr int plot_max_blocks = 100;  // blocks of a file, blocks selected
inline constexpr int plot_title_width = 29;

// Plot settings (blocks plot_i, plot_r, plot_c).
struct plot_i {
    int kp = 0, kf = 0, kb = 0;  // positions of p, f and b in the table
    int type = 0;                // current plot type
    int nfiles = 0;              // data files: 1, or 2 with a second extension
    std::array<int, 2> offset{}; // column of the first block, per file
    int spacing = 0;             // columns per block
    int xcolumn = 1;
    int nblocks = 0;             // blocks in the data file
    std::vector<int> selected;   // block numbers to plot, at most 100
};

struct plot_r {
    float xmin = 0, xmax = 1, ymin = 0, ymax = 1, ydel = 1;
    std::array<float, 2> yfact{1, 1};
    float xf = 0.75f, yf = 0.25f;
};

struct plot_c {
    std::array<std::string, 2> ext;       // extension of each data file
    std::array<std::string, 2> fullname;  // full name of each data file
    std::string base;                     // the data file's name without its extension
    std::vector<std::string> titles;      // block titles, 29 characters, at most 100
    std::string title, xlabel, ylabel, logx, logy, histogram;
};

// The plot types table: header parameters l, f, b, p (commands) and the
// count npt, then one row of 19 settings per plot type.
void setup_symbols_plot(run_context& ctx);

// The block numbers a selection names, in its order: numbers separated by
// blanks, "n1 - n2" standing for every number from n1 to n2 (counting down
// when n2 is smaller).  Numbers outside 1 to `nblocks` are passed over; at
// most 100 numbers are kept, and `capped` tells whether more were named.
std::vector<int> select_blocks(std::string_view selection, int nblocks, bool& capped);

class gnuplot_front_end {
public:
    explicit gnuplot_front_end(run_context& ctx);

    // The interactive value check of the class "plot" for parameter k in
    // row `row`: l, f, b and p act as commands, any other parameter makes
    // its row the current plot type.  May move the editor to another row.
    // Nonzero when the command failed (its value is then put back).
    int process_plots(command_source& in, int& k, int& row);

    // Chooses the data files of the current plot type; false on failure.
    bool setup_plot_filenames(command_source& in);
    // Counts the blocks of the data file named `f` and gives them titles.
    int find_ncolumn(const file_name& f);
    // Chooses the blocks to plot; false on failure.
    bool setup_blocknumbers(command_source& in);
    // Writes the script and starts gnuplot on it; false when nothing ran or
    // gnuplot failed.
    bool gnuplot(command_source& in);

    plot_i i;
    plot_r r;
    plot_c c;

private:
    std::string row_value(std::string_view name, int row) const;
    void list_plot_types();
    std::string script_text() const;

    run_context& ctx_;
};

// Entry of setup for the class word "plot": the gnuplot front end on the
// plot types file plot_defaults.txt of the input folder, with the plot
// editor on the console.
void plot_new(run_context& ctx);

}  // namespace suite
