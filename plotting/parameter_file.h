// What the plotting programs share around their drawing: the parameter file
// whose lines answer their questions, the graphics device closed on every
// way out, the random state kept in randomno.dat, and the grid of panels on
// a page.
#pragma once

#include <string>
#include <string_view>

#include "config/randomno.h"
#include "framework/context.h"
#include "framework/files.h"
#include "framework/stop.h"

namespace suite {

// The parameter file of a plotting program: every answer is its next line
// (a text answer) or its next free-format record (numbers, going on into
// the following lines when a line holds too few).  When the file ends, or a
// number does not read, the program stops naming the answer it wanted.
class parameter_file {
public:
    explicit parameter_file(std::string program) : program_(std::move(program)) {}

    // Asks for the file's name at the console and opens it; stops when it
    // does not fit or cannot be opened.
    void open_from_console(run_context& ctx);

    // The next line, the answer to `answer`.
    std::string line(std::string_view answer);

    // The next free-format record, read into the targets.
    template <class... T>
    void values(std::string_view answer, T&... targets) {
        free_reader r(line(answer), [this] { return in_.next_line(); });
        if (!r(targets...)) failed(answer, r.status() < 0);
    }

    // A question of the correlation-function programs: the prompt on a line
    // of its own (one blank before it), the answer the next record.
    template <class... T>
    void ask(run_context& ctx, std::string_view prompt, T&... targets) {
        ctx.out() << free_line(prompt) << '\n';
        values(prompt, targets...);
    }

    // A question answered by a text line, cut to `width` characters.
    std::string ask_text(run_context& ctx, std::string_view prompt, std::size_t width);

    text_file_reader& reader() { return in_; }
    const std::string& name() const { return name_; }
    const std::string& program() const { return program_; }
    void close() { in_.close(); }

    // Stops naming the answer that was missing (at_end) or did not read.
    [[noreturn]] void failed(std::string_view answer, bool at_end) const;

private:
    std::string program_;
    std::string name_;
    text_file_reader in_;
};

// Stops the run when a file name given to `program` (typed, or a line of
// its parameter file, taken whole) does not fit (full_filename): "<program>>
// <what> <name>: <fault>".  A name cut short would be another file's.
void refuse_unfit_name(const run_context& ctx, std::string_view program, std::string_view what,
                       const std::string& name);

// The extra lines and texts a panel may end with, in the panel's viewport
// with window 0..1 in x and y: the count of lines, each a record x1 y1 x2 y2;
// the count of texts, each a record x y size and a text line.
void extra_lines_and_texts(run_context& ctx, parameter_file& params);

// Closes the graphics device when it goes.  A program that stops after
// opening it (or leaves by an exception) drops its picture: the earlier file
// of that name stays as it was, and no temporary file is left.
class device_session {
public:
    device_session() = default;
    ~device_session();
    device_session(const device_session&) = delete;
    device_session& operator=(const device_session&) = delete;

    // Opens the device named `device` ("?" asks at the console) with one
    // panel; stops when it cannot be opened.
    void open(run_context& ctx, std::string_view device);
    // Closes it now, putting the picture in place when it was written
    // whole; returns what failed (see pgplot::pgend), empty when nothing did.
    std::string close();
    // Closes it at the end of a run: a picture that could not be written
    // whole (a file-size limit, a full disk) stops the program, naming
    // `program`, the file and the reason.
    void finish(std::string_view program);

private:
    bool open_ = false;
};

// The random state kept in randomno.dat in the working folder: read at the
// start (a missing or damaged file restarts the generator; a state the
// generator could not have made stops the run), written back at the end
// through the safe writer.
ran1com read_random_state();
void save_random_state(const ran1com& s);

// A grid of nplotx by nploty panels on a page of the given aspect
// (height/width).
struct panel_grid {
    int nplotx = 1, nploty = 1;
    float xw = 1, yw = 1;    // panel shares of the page
    float xw2 = 0.5f, yw2 = 0.5f;  // half sizes of a panel's viewport
};

// The viewport of one panel in normalised device coordinates.
struct panel_viewport {
    float x1 = 0, x2 = 1, y1 = 0, y2 = 1;
};

panel_grid page_grid(int nplotx, int nploty, float aspect);

// Panel ipx (1 = left) in row ipy (1 = top).
panel_viewport panel_at(const panel_grid& g, int ipx, int ipy);

// Refuses panel counts below 1 and an aspect that is not positive.
void check_page(std::string_view program, int nplotx, int nploty, float aspect);

// The most smoothing passes taken: each pass sweeps every profile of the
// function, so a mistyped count in the millions would run for hours.
inline constexpr int max_smoothings = 10000;
// Refuses a count above max_smoothings (none or fewer than none smooth
// nothing).
void check_smoothings(std::string_view program, int nsmoo);

// Opens the page: the device asked at the console, one panel, the largest
// paper of the aspect, and the first page.
void open_page(run_context& ctx, device_session& device, float aspect);

// Prints the panel's viewport ("(4(1X,E13.6))": x1, x2, y1, y2) and sets it.
void set_panel_viewport(run_context& ctx, const panel_viewport& v);

}  // namespace suite
