/*
 * Takes a plotting program's answers line by line from a parameter file named at the console,
 * stopping with the program's name and the unanswered question when a line is missing or
 * unreadable. It also draws a panel's extra lines and texts from those answers, closes the
 * graphics device and drops a picture left open when a run ends early, keeps the random state
 * between runs, and places panels on a page.
 */
#include "plotting/parameter_file.h"

#include <cpgplot.h>

#include "framework/layout.h"
#include "framework/startup.h"
#include "render/pgplot_layer.h"

namespace suite {

void parameter_file::open_from_console(run_context& ctx) {
    ctx.out() << free_line("Type name of file to read plotting parameters from") << '\n';
    // The typed name is trimmed of blanks before it is checked and opened.
    name_ = std::string(trim_blanks(ctx.con.answer()));
    refuse_unfit_name(ctx, program_, "The parameter file", name_);
    if (!in_.open(name_)) stop_program(program_ + "> Cannot open the parameter file " + name_);
}

std::string parameter_file::line(std::string_view answer) {
    auto l = in_.next_line();
    // failed does not return, so the dereference below is reached only when a line was read.
    if (!l) failed(answer, true);
    return *l;
}

std::string parameter_file::ask_text(run_context& ctx, std::string_view prompt, std::size_t width) {
    ctx.out() << free_line(prompt) << '\n';
    std::string text = line(prompt);
    // A line longer than width is cut, and std::string::npos keeps the whole line.
    if (text.size() > width) text.resize(width);
    return text;
}

void parameter_file::failed(std::string_view answer, bool at_end) const {
    const std::string what = std::string(trim_blanks(answer));
    std::string why;
    if (at_end) {
        why = "The parameter file " + name_ + " ends too early";
        // A blank question is left out of the message instead of being quoted empty.
        if (!what.empty()) why += ": no answer to \"" + what + "\"";
    } else {
        why = "Cannot read the parameter file " + name_;
        if (!what.empty()) why += ": its line does not answer \"" + what + "\"";
    }
    stop_program(program_ + "> " + why);
}

void refuse_unfit_name(const run_context& ctx, std::string_view program, std::string_view what,
                       const std::string& name) {
    const file_name f = full_filename(ctx, name);
    if (!f.fits()) stop_program(std::string(program) + "> " + std::string(what) + " " + name + ": " + f.fault);
}

void extra_lines_and_texts(run_context& ctx, parameter_file& params) {
    static constexpr const char* lines_prompt = "Extra lines? (>0 = number of, 0 = no)";
    static constexpr const char* text_prompt = "Extra text? (>0 = number of, 0 = no)";
    ctx.out() << free_line(lines_prompt) << '\n';
    // The window 0..1 in both axes makes the extra lines' and texts' coordinates fractions of the
    // current viewport.
    cpgswin(0.0f, 1.0f, 0.0f, 1.0f);
    int nlines = 0;
    params.values(lines_prompt, nlines);
    // A count of 0 or less draws nothing and reads no further lines.
    for (int k = 0; k < nlines; ++k) {
        float x[2], y[2];
        params.values("extra line x1 y1 x2 y2", x[0], y[0], x[1], y[1]);
        cpgline(2, x, y);
    }
    int ntexts = 0;
    params.ask(ctx, text_prompt, ntexts);
    for (int k = 0; k < ntexts; ++k) {
        float x = 0, y = 0, size = 1;
        params.values("extra text x y size", x, y, size);
        std::string text = params.line("extra text");
        if (text.size() > 80) text.resize(80);
        // The character height set from size stays in force after the loop.
        cpgsch(size);
        pgplot::ptxt(x, y, 0.0f, 0.0f, text);
    }
}

device_session::~device_session() {
    // Only a session still open drops its picture; close clears open_ first, so a closed session's
    // destructor leaves the picture alone.
    if (open_) pgplot::drop_pictures();
}

void device_session::open(run_context& ctx, std::string_view device) {
    if (pgplot::pgbegin(ctx.con, device, 1, 1) != 1) stop_program("");
    open_ = true;
}

std::string device_session::close() {
    if (!open_) return {};
    open_ = false;
    return pgplot::pgend();
}

void device_session::finish(std::string_view program) {
    if (const std::string failure = close(); !failure.empty()) stop_program(std::string(program) + "> " + failure);
}

ran1com read_random_state() {
    ran1com s;
    text_file_reader in;
    // initran1 pulls lines through the lambda, and only a state it calls impossible stops the run;
    // when the file does not open, s is returned as it was built.
    if (in.open("randomno.dat") && initran1(s, [&in] { return in.next_line(); }) == ran1_record::impossible)
        stop_program("Cannot use the random state in randomno.dat: " + ran1_state_fault(s));
    return s;
}

void save_random_state(const ran1com& s) {
    std::string why;
    if (!write_whole_file("randomno.dat", saveran1(s) + '\n', &why))
        stop_program("Cannot write the random state to randomno.dat: " + why);
}

panel_grid page_grid(int nplotx, int nploty, float aspect) {
    panel_grid g;
    g.nplotx = nplotx;
    g.nploty = nploty;
    const float aspide = static_cast<float>(nploty) / static_cast<float>(nplotx);
    // asprat compares the grid's shape with the page's: 2 panels across and 1 down on aspect 0.7
    // give aspide 0.5 and asprat about 0.714, so yw2 shrinks to 0.357 and each panel, 0.5 of the
    // width by 0.714 of the height, comes out square.
    const float asprat = aspide / aspect;
    g.yw = 1.0f / static_cast<float>(nploty);
    g.yw2 = g.yw / 2.0f;
    if (asprat < 1.0f) g.yw2 *= asprat;
    g.xw = 1.0f / static_cast<float>(nplotx);
    g.xw2 = g.xw / 2.0f;
    if (asprat > 1.0f) g.xw2 /= asprat;
    return g;
}

panel_viewport panel_at(const panel_grid& g, int ipx, int ipy) {
    const float cx = (static_cast<float>(ipx) - 0.5f) * g.xw;
    // ipy counts from the top: with nploty 2, row 1 is centred at 0.75 and row 2 at 0.25.
    const float cy = (static_cast<float>(g.nploty - ipy) + 0.5f) * g.yw;
    return {cx - g.xw2, cx + g.xw2, cy - g.yw2, cy + g.yw2};
}

void check_page(std::string_view program, int nplotx, int nploty, float aspect) {
    if (nplotx < 1 || nploty < 1)
        stop_program(std::string(program) + "> The number of plots in x and y must be at least 1 each, not " +
                     std::to_string(nplotx) + " and " + std::to_string(nploty));
    // The negated test refuses a NaN aspect as well.
    if (!(aspect > 0.0f))
        stop_program(std::string(program) + "> The aspect ratio must be above 0, not " + free_real_text(aspect));
}

void check_smoothings(std::string_view program, int nsmoo) {
    if (nsmoo > max_smoothings)
        stop_program(std::string(program) + "> The number of smoothings must be at most " +
                     std::to_string(max_smoothings) + ", not " + std::to_string(nsmoo));
}

void open_page(run_context& ctx, device_session& device, float aspect) {
    device.open(ctx, "?");
    pgplot::paper(0.0f, aspect);
    pgplot::page();
}

void set_panel_viewport(run_context& ctx, const panel_viewport& v) {
    static const record_layout viewport{"(4(1X,E13.6))"};
    // The viewport is printed before it is set.
    ctx.out() << viewport(v.x1, v.x2, v.y1, v.y2);
    cpgsvp(v.x1, v.x2, v.y1, v.y2);
}

}  // namespace suite
