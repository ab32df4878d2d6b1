// Class-specific work that the command interpreter, the value checks and the
// input-file writer hand over to the code of one class.
//
// The framework runs every class on its own; some classes need more than
// the framework itself knows:
//  - cfgedit edits a loaded configuration: a changed value is applied to the
//    configuration and saving writes the .ato file instead of an input file;
//  - the refinement class "korv" keeps its potential coefficients in a .pcof
//    file beside its input file, has side effects between parameters, and
//    finds some of its parameters through the numbers in `iresetnumbers`;
//  - the plot classes (plot2d, plot3d and the gnuplot front end's "plot")
//    have a value check and file writers of their own.
// The code of those classes fills in these hooks when it defines its table.
// An empty hook means the class has nothing to add.
#pragma once

#include <functional>

namespace suite {

struct run_context;
class command_source;
class safe_file_writer;

// Positions of parameters of the refinement class's table (0: not defined).
// Set by that class's table definition (and partly by its .pcof reader);
// the input-file writer uses `qmin` to leave the .pcof parameters out.
struct iresetnumbers {
    int ireset = 0;
    int iinit = 0;
    int qmin = 0;
    int roverlap = 0;
    int rminfac = 0;
    int ncoeffp = 0;
};

struct class_hooks {
    // cfgedit: applies the value of parameter k in row `row` to the loaded
    // configuration (change_symbol_cfgedit).
    std::function<void(run_context&, int k, int row)> change_symbol_cfgedit;
    // cfgedit: writes the configuration under the input file's full name
    // (save_files_cfgedit); false when it could not be written.
    std::function<bool(run_context&)> save_files_cfgedit;

    // korv: reads the .pcof file named by parameter k (read_pcof).
    std::function<void(run_context&, command_source& in, int k, int row)> read_pcof;
    // korv: forgets the pairs of the potential set before an input file is read.
    std::function<void(run_context&)> clear_pcof_pairs;
    // korv: the value rules of the refinement class for parameter k (reset
    // flags, coefficient count, data-file searches).
    std::function<void(run_context&, command_source& in, int k, int row, bool fileflag)>
        check_symbol_korv;
    // korv: given the input file written up to its final "q" but not yet in
    // place, writes the .pcof file and, when the box holds molecules, the
    // .ato file, and puts all of them in place together or none of them;
    // false (nothing changed on disk) on a failure.
    std::function<bool(run_context&, safe_file_writer& input)> save_files_korv;
    // korv: whether that save would get as far as writing (false when it
    // would refuse before writing anything).  Asked before a save says
    // which input file it writes to.
    std::function<bool(const run_context&)> korv_save_may_write;

    // Plot classes: the value check that takes the place of check_symbol.
    // It may move the editor's position (k, row); nonzero means the change
    // failed and the caller restores the old value.
    std::function<int(run_context&, command_source& in, int& k, int& row, bool fileflag)>
        check_plot_symbol;
    // Plot classes: the save that takes the place of save_files, for the
    // editor's save command and for its closing save alike; true when the
    // file was written.
    std::function<bool(run_context&, command_source& in)> save_plot_files;
};

}  // namespace suite
