// Plot-parameter files and the plot editor.
//
// The plotting programs take every answer of their dialogue from a plot
// file: the 2-D map program from a ".plot2d.txt" file, the 3-D iso-surface
// programs from a ".plot3d.txt" file.  Such a file holds one line per
// parameter of the class's table in table order, each line the answer to the
// program's next question, with one combined line per circle or sphere; it
// has no title line, no row headers and no closing "q".  setup reads,
// edits and writes these files with the framework's editor, which here runs
// the value check and the writers below.
#pragma once

#include "framework/commands.h"
#include "framework/context.h"
#include "framework/files.h"
#include "framework/words.h"

namespace suite {

// The words of a value or of a plot-file line (a run of more than 5 blanks
// ends the text), for the plot editor and the gnuplot front end.
word_table words_of(std::string_view text);

// Reads the rest of an open plot file after setup_input_file has taken its
// line 1, closes it, and learns the coefficient count and molecule identity
// (find_plot_par).  A `status` other than 0 closes the file and comes back
// unchanged (a missing file leaves the defaults); otherwise 0.
int read_plot2d(run_context& ctx, text_file_reader& unit, int status);
int read_plot3d(run_context& ctx, text_file_reader& unit, int status);

// Sets `ncoeffs` and `ident` from the input file of the coefficient program
// that made the coefficients file named by `shcoeffs` (that name up to its
// last dot, then ".dat", in the input folder), or counts the coefficients
// in the coefficients files when that input file is missing or lacks an
// atom list.  Returns 0.
int find_plot_par(run_context& ctx);

// The plot editor's value check: the lock, number and row-count steps that
// every class shares, then the rules of plot2d and plot3d, among them the
// word count and kind of every answer the plotting programs read, so that
// no value makes them read a later answer from the wrong line.
int check_plot_symbol(run_context& ctx, command_source& in, int& k, int& row, bool fileflag);

// The plot editor's save: the framework's naming dialogue, then the writer
// of the class (plot2d, plot3d, or the plot types file of the gnuplot front
// end).  True when the file was written.
bool save_plot_files(run_context& ctx, command_source& in);

// The writers: the full input-file name replaced by the plot-file lines.
bool save_files_plot2d(run_context& ctx);
bool save_files_plot3d(run_context& ctx);

// Makes the framework's editor the plot editor (value check and saves), for
// the current run.
void use_plot_editor(run_context& ctx);

// The plot editor on the console; returns as process_symbols does.
int process_plot_symbols(run_context& ctx);

// Entry of setup for the class words "plot2d" and "plot3d" (the class word
// set as setup sets it): defines the table, opens the file named after the
// class word (or picked), reads it and starts the plot editor.
void edit_plot_file(run_context& ctx);

}  // namespace suite
