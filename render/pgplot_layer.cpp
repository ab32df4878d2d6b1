#include "render/pgplot_layer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cpgplot.h>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "framework/console.h"
#include "framework/files.h"
#include "framework/words.h"
#include "render/page_store.h"

namespace suite::pgplot {

namespace {

// A device type as PGPLOT names it and how the library opens it.
struct type_entry {
    const char* name;      // PGPLOT's type name
    const char* library;   // the library's device word
    const char* extension; // default file extension; nullptr: no file
    bool pixel_lines;      // image lines are its way of showing a frame
    bool paper;            // white paper with black ink (background index 0 white)
    bool sized_page;       // setting the paper size begins a page of that size at once
    bool finish_apart;     // the library cannot survive a failed write while it finishes the file
};

// /PS and /VPS are PGPLOT's grey PostScript and /CPS and /VCPS its colour
// PostScript; the library has one PostScript driver of each orientation,
// which serves both.  That driver (cairo's, also behind /EPS) keeps each page
// in a temporary file of its own (page_store.h): when a write to that file
// fails (a file-size limit, a full temporary folder) the page is left out of
// the picture, and when a write to the picture fails the library frees memory
// twice as it finishes it.  Those types finish in a child process
// (finish_apart below), which tells whether the page went in.
constexpr type_entry types[] = {
    {"NULL", "/null", nullptr, false, false, false, false},
    {"PNG", "/png", ".png", true, false, false, false},
    {"PS", "/ps", ".ps", false, true, true, true},
    {"VPS", "/vps", ".ps", false, true, true, true},
    {"CPS", "/ps", ".ps", false, true, true, true},
    {"VCPS", "/vps", ".ps", false, true, true, true},
    {"PDF", "/pdf", ".pdf", true, true, true, false},
    {"VPDF", "/vpdf", ".pdf", true, true, true, false},
    {"EPS", "/eps", ".eps", true, true, true, true},
    {"SVG", "/svg", ".svg", true, true, true, false},
    {"XWINDOW", "/xw", nullptr, true, false, false, false},
};

struct alias {
    const char* word;
    const char* name;
};
constexpr alias aliases[] = {{"XW", "XWINDOW"}, {"XWIN", "XWINDOW"}, {"XSERVE", "XWINDOW"}, {"XS", "XWINDOW"}};

const type_entry* find_type(std::string_view word) {
    std::string up(word);
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& a : aliases) {
        if (up == a.word) up = a.name;
    }
    for (const auto& t : types) {
        if (up == t.name) return &t;
    }
    return nullptr;
}

// A descriptor of a folder, closed when it goes.
class folder_handle {
public:
    folder_handle() = default;
    explicit folder_handle(int fd) : fd_(fd) {}
    folder_handle(folder_handle&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    folder_handle& operator=(folder_handle&& o) noexcept {
        if (this != &o) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    ~folder_handle() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// What the library does not keep for us: each open device's PGPLOT type and
// its default view surface (for the paper size of width 0).
struct open_device {
    int id = 0;
    const type_entry* type = nullptr;
    float default_width = 0;   // inches
    float default_height = 0;  // inches
    bool paged = false;        // the program has begun a page
    bool paper_page = false;   // the library began a page of the new size when the paper was set
    // The picture file of a one-page picture (none without one): the library
    // writes it under a temporary name beside it, put in place when whole.
    std::unique_ptr<safe_file_writer> picture;
    // The temporary file's folder, when the library is given the file's name
    // through it (library_name).
    folder_handle picture_folder;
    std::vector<int> library_files;  // descriptors the library opened for the device (finish_apart types)
    int store_refused = 0;           // why the library's page store could not be made (finish_apart types)
};

std::vector<open_device>& devices() {
    static std::vector<open_device> list;
    return list;
}

open_device* current_device() {
    int id = 0;
    cpgqid(&id);
    for (auto& d : devices()) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

bool device_is_open() {
    char value[32];
    int len = static_cast<int>(sizeof value) - 1;
    cpgqinf("STATE", value, &len);
    return std::string_view(value, static_cast<std::size_t>(std::max(len, 0))) == "OPEN";
}

// PGPLOT's standard colours of indices 2-15; 0 and 1 are background and
// foreground.
constexpr float standard_hues[14][3] = {
    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 0.0f},
    {0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.5f},
    {0.333f, 0.333f, 0.333f}, {0.667f, 0.667f, 0.667f}};

void set_standard_colours(bool paper) {
    const float back = paper ? 1.0f : 0.0f;
    cpgscr(0, back, back, back);
    cpgscr(1, 1.0f - back, 1.0f - back, 1.0f - back);
    for (int k = 0; k < 14; ++k) cpgscr(k + 2, standard_hues[k][0], standard_hues[k][1], standard_hues[k][2]);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void warn(std::string_view text) {
    std::cout.flush();
    std::cerr << "%PGPLOT, " << text << '\n';
}

void list_device_types(console& con) {
    con.print(
        "Device types available:\n"
        "   /XWINDOW  (X window)\n"
        "   /NULL     (Null device, no output)\n"
        "   /PNG      (Portable Network Graphics file, pgplot.png)\n"
        "   /PS       (PostScript file, landscape, grey images, pgplot.ps)\n"
        "   /VPS      (PostScript file, portrait, grey images, pgplot.ps)\n"
        "   /CPS      (PostScript file, landscape, colour, pgplot.ps)\n"
        "   /VCPS     (PostScript file, portrait, colour, pgplot.ps)\n"
        "   /PDF      (Portable Document Format file, landscape, pgplot.pdf)\n"
        "   /VPDF     (Portable Document Format file, portrait, pgplot.pdf)\n"
        "   /EPS      (Encapsulated PostScript file, pgplot.eps)\n"
        "   /SVG      (Scalable Vector Graphics file, pgplot.svg)\n");
}

// The name with the extension added unless it ends with it in any case.
std::string with_extension(const std::string& name, std::string_view extension) {
    if (name.size() >= extension.size()) {
        const std::string_view end = std::string_view(name).substr(name.size() - extension.size());
        if (std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return name;
    }
    return name + std::string(extension);
}

// The descriptors open in this process, in increasing order.
std::vector<int> open_descriptors() {
    std::vector<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return fds;
    const int own = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const int fd = std::atoi(e->d_name);
        if (fd != own) fds.push_back(fd);
    }
    ::closedir(dir);
    std::sort(fds.begin(), fds.end());
    return fds;
}

// The name under which the library writes `file`.  The library takes a
// name of at most 256 characters and writes a longer one cut to that length,
// which is another file: a longer name is given to it through a descriptor
// of its folder that `folder` keeps open ("/proc/self/fd/N/<file part>").
// Empty when that name is too long as well, or the folder cannot be opened.
std::string library_name(const std::string& file, folder_handle& folder) {
    if (file.size() <= static_cast<std::size_t>(text_width)) return file;
    const auto slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    folder_handle handle(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (handle.fd() < 0) return {};
    std::string name = "/proc/self/fd/" + std::to_string(handle.fd()) + "/" + file.substr(slash + 1);
    if (name.size() > static_cast<std::size_t>(text_width)) return {};
    folder = std::move(handle);
    return name;
}

// Opens "file/TYPE" or "/TYPE"; 1 on success.
int open_named(std::string_view device_text, int nxsub, int nysub) {
    const auto slash = device_text.rfind('/');
    if (slash == std::string_view::npos) {
        warn("No device type given in \"" + std::string(device_text) + "\" (use file/TYPE or /TYPE)");
        return 0;
    }
    const type_entry* type = find_type(trim(device_text.substr(slash + 1)));
    if (!type) {
        warn("Unrecognised device type: " + std::string(device_text.substr(slash)));
        return 0;
    }
    std::string file(trim(device_text.substr(0, slash)));
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    // The library writes the picture under a temporary name beside it, which
    // ends with the type's extension, so that the library takes it as it is.
    std::unique_ptr<safe_file_writer> picture;
    folder_handle picture_folder;
    std::string library_device;
    if (type->extension) {
        // A name whose file part is nothing, "." or ".." is a folder's, which
        // the extension would turn into a hidden file's ("sub/" into
        // "sub/.png").  Only a bare "/TYPE" takes the library's own name.
        if (!file.empty() && names_folder_part(std::string_view(file).substr(file.rfind('/') + 1))) {
            warn("Cannot write the picture: \"" + file + "\" names a folder, not a file");
            return 0;
        }
        const std::string target = with_extension(file.empty() ? "pgplot" : file, type->extension);
        // The extension may make the name too long to be a file's: refused,
        // never cut (a shorter name would be another file).
        if (const std::string fault = name_length_fault("the file name", target.size()); !fault.empty()) {
            warn("Cannot write the picture " + target + ": " + fault);
            return 0;
        }
        const auto make_picture = [&](safe_file_writer::temp_name naming) {
            picture = std::make_unique<safe_file_writer>(target, type->extension, naming);
            if (!picture->is_open()) {
                warn("Cannot write the picture " + target + ": " + picture->error());
                return false;
            }
            library_device = library_name(picture->temp(), picture_folder);
            return true;
        };
        if (!make_picture(safe_file_writer::temp_name::after_target)) return 0;
        // The temporary name, the picture's own with 14 characters more, may
        // be too long for the library even through its folder: a short name
        // in the same folder serves.
        if (library_device.empty() && !make_picture(safe_file_writer::temp_name::short_in_folder)) return 0;
        if (library_device.empty()) {
            warn("Cannot write the picture " + target + ": the graphics library cannot take the name of its " +
                 "temporary file " + picture->temp());
            return 0;
        }
    }
    library_device += type->library;

    const std::vector<int> before = type->finish_apart ? open_descriptors() : std::vector<int>{};
    page_store_refused();
    const int status = cpgbeg(0, library_device.c_str(), nxsub, nysub);
    const int store_refused = page_store_refused();
    if (status != 1) return status;
    // The library must never read standard input itself (its page prompt
    // on interactive devices would): the console owns it.
    cpgask(0);
    set_standard_colours(type->paper);
    int id = 0;
    cpgqid(&id);
    float x1, x2, y1, y2;
    cpgqvsz(1, &x1, &x2, &y1, &y2);
    open_device d;
    d.id = id;
    d.type = type;
    d.default_width = x2 - x1;
    d.default_height = y2 - y1;
    d.picture = std::move(picture);
    d.picture_folder = std::move(picture_folder);
    if (type->finish_apart) {
        d.store_refused = store_refused;
        const std::vector<int> after = open_descriptors();
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(d.library_files));
    }
    auto& list = devices();
    std::erase_if(list, [id](const open_device& e) { return e.id == id; });
    list.push_back(std::move(d));
    return 1;
}

// True when `file`, written by a device of type `type`, ends as the library
// ends a whole picture of its format, to the last byte: a PNG with its end
// chunk, PostScript and PDF with their end-of-file comment and SVG with its
// closing tag, each of these with its line end.  A full disk or a file-size
// limit leaves the picture cut short, and the library does not say so.
bool picture_complete(const std::string& file, const type_entry& type) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The end of the file is enough: every format ends with its own mark.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff keep = std::min<std::streamoff>(size, 64);
    std::string tail(static_cast<std::size_t>(std::max<std::streamoff>(keep, 0)), '\0');
    in.seekg(size - keep);
    if (!in.read(tail.data(), keep)) return false;
    static constexpr std::string_view png_end("IEND\xAE\x42\x60\x82", 8);
    const std::string_view name = type.name;
    return tail.ends_with(name == "PNG" ? png_end : name == "SVG" ? "</svg>\n" : "%%EOF\n");
}

// Why a picture the library left unfinished could not be written.  The
// library does not say; writing on at the end of the file meets the same
// cause (a file-size limit, a full disk) and names it.
std::string write_failure(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return system_error_text(errno);
    // A write past the file-size limit must fail, not end the process.
    struct sigaction ignore {}, kept {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &kept);
    const std::vector<char> block(1 << 16);
    int error = 0;
    for (int k = 0; k < 16 && error == 0; ++k) {
        if (::write(fd, block.data(), block.size()) < 0) error = errno;
    }
    ::sigaction(SIGXFSZ, &kept, nullptr);
    ::close(fd);
    return error != 0 ? system_error_text(error) : "the graphics library did not finish it";
}

// Points the descriptors `fds` at /dev/null, so that what the library
// writes there goes nowhere and what it reads there is empty; false when
// /dev/null cannot be opened.
bool point_at_null(const std::vector<int>& fds) {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return false;
    for (const int fd : fds) ::dup2(null, fd);
    ::close(null);
    return true;
}

// What became of a device that finish_apart closed.
struct apart_result {
    bool finished = false;  // the child finished the picture
    int page_lost = 0;      // the error number of a failed read or write of the library's page store
    int no_child = 0;       // the error number when no child could be made
    int no_pipe = 0;        // the error number when no pipe to the child could be made
};

// Closes the current device `d` in a child process, so that a library that
// fails while finishing the file takes only the child with it; a failure of
// the library's page store comes back on a pipe, even from a child that the
// library then takes down.  This process's own copy of the device then
// finishes into /dev/null, which lets the library free it without writing the
// file a second time.  When no child (or no pipe) can be made the device is
// left open: the library's own close here would meet the very failure the
// child is there to contain.
apart_result finish_apart(const open_device& d) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return {false, 0, 0, errno};
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return {false, 0, error};
    }
    if (pid == 0) {
        // The child's dying words, should the library fail, and its core
        // are nobody's concern: the file tells.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        report_page_store_failure(d.library_files, report[1]);
        cpgclos();
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    pid_t done = 0;
    do done = ::waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    int lost = 0;
    ssize_t got = 0;
    do got = ::read(report[0], &lost, sizeof lost);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got != static_cast<ssize_t>(sizeof lost)) lost = 0;
    bool finished = done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!point_at_null(d.library_files)) finished = false;  // the second finish goes into the file, which is then dropped
    cpgclos();
    return {finished, lost, 0};
}

// Drops the picture `p`; the failure, naming the file and `why`.
std::string drop_picture(safe_file_writer& p, const std::string& why) {
    p.abandon();
    return "The picture " + p.target() + " could not be written: " + why;
}

// Puts the picture of the closed device `d` in place, or drops it when the
// library lost its page (`page_lost`, the error number with which its page
// store failed or could not be made) or did not finish the file whole; empty
// on success, else what failed.
std::string put_in_place(open_device& d, bool finished, int page_lost = 0) {
    if (!d.picture) return {};
    safe_file_writer& p = *d.picture;
    if (page_lost != 0) return drop_picture(p, system_error_text(page_lost));
    if (!finished || !picture_complete(p.temp(), *d.type)) return drop_picture(p, write_failure(p.temp()));
    if (!p.commit()) return drop_picture(p, p.error());
    return {};
}

// Draws with the whole view surface as viewport and device units as world
// coordinates, then puts the caller's viewport and window back.
template <class Draw>
void in_device_units(Draw&& draw) {
    float vx1, vx2, vy1, vy2, wx1, wx2, wy1, wy2, sx1, sx2, sy1, sy2;
    cpgqvp(0, &vx1, &vx2, &vy1, &vy2);
    cpgqwin(&wx1, &wx2, &wy1, &wy2);
    cpgqvsz(3, &sx1, &sx2, &sy1, &sy2);
    cpgsvp(0.0f, 1.0f, 0.0f, 1.0f);
    cpgswin(sx1, sx2, sy1, sy2);
    draw();
    cpgsvp(vx1, vx2, vy1, vy2);
    cpgswin(wx1, wx2, wy1, wy2);
}

}  // namespace

int pgbegin(console& con, std::string_view device, int nxsub, int nysub) {
    const std::string_view given = trim(device);
    if (!given.empty() && given.front() != '?') return open_named(given, nxsub, nysub);
    for (;;) {
        con.print("Graphics device/type (? to see list, default /NULL): ");
        const std::string line = con.answer();
        std::string_view answer = trim(line);
        if (answer.empty()) answer = "/NULL";
        if (answer.front() == '?') {
            list_device_types(con);
            continue;
        }
        if (open_named(answer, nxsub, nysub) == 1) return 1;
    }
}

void page() {
    if (auto* d = current_device()) {
        d->paged = true;
        if (d->paper_page) {
            d->paper_page = false;
            return;
        }
    }
    cpgpage();
}

std::string pgend() {
    std::string failure;
    bool left_open = false;
    for (auto& d : devices()) {
        cpgslct(d.id);
        std::string why;
        if (!d.type->finish_apart) {
            cpgclos();
            why = put_in_place(d, true);
        } else if (const apart_result r = finish_apart(d); r.no_child != 0) {
            left_open = true;
            why = drop_picture(*d.picture,
                               "no process could be made to finish it (" + system_error_text(r.no_child) + ")");
        } else if (r.no_pipe != 0) {
            left_open = true;
            why = drop_picture(*d.picture, "no pipe could be made for the process that would finish it (" +
                                               system_error_text(r.no_pipe) + ")");
        } else {
            why = put_in_place(d, r.finished, r.page_lost != 0 ? r.page_lost : d.store_refused);
        }
        if (failure.empty()) failure = why;
    }
    devices().clear();
    // Nor may the library's own end finish a device left open.
    if (!left_open && device_is_open()) cpgend();
    return failure;
}

void drop_pictures() {
    bool left_open = false;
    for (auto& d : devices()) {
        cpgslct(d.id);
        // The library finishes these pictures as it closes them and may not
        // survive a failed write: they are finished into /dev/null, or else
        // left open.
        if (d.type->finish_apart && !point_at_null(d.library_files)) left_open = true;
        else cpgclos();
        if (d.picture) d.picture->abandon();
    }
    devices().clear();
    if (!left_open && device_is_open()) cpgend();
}

bool pgnoto(std::string_view routine) {
    if (device_is_open()) return false;
    warn(std::string(routine) + ": no graphics device has been selected");
    return true;
}

namespace {

// The current device's type: as opened by pgbegin, or else named from the
// library's own word for it.
const type_entry* current_type() {
    if (!device_is_open()) return nullptr;
    if (const auto* d = current_device()) return d->type;
    char value[32];
    int len = static_cast<int>(sizeof value) - 1;
    cpgqinf("TYPE", value, &len);
    const std::string_view word(value, static_cast<std::size_t>(std::max(len, 0)));
    for (const auto& t : types) {
        if (word == t.library) return &t;
    }
    return nullptr;
}

}  // namespace

std::string device_type() {
    const auto* t = current_type();
    return t ? t->name : "";
}

bool is_postscript(std::string_view type) {
    return type == "PS" || type == "VPS" || type == "CPS" || type == "VCPS";
}

bool has_pixel_lines() {
    const auto* t = current_type();
    return t && t->pixel_lines;
}

void paper(float width, float aspect) {
    auto* d = current_device();
    if (width <= 0.0f && d && aspect > 0.0f) width = std::min(d->default_width, d->default_height / aspect);
    cpgpap(width, aspect);
    // On the file devices of vector graphics, setting the size before the
    // first page makes the library begin a page of that size at once; the
    // program's first page() takes it instead of leaving it empty.
    if (d && !d->paged && d->type->sized_page) d->paper_page = true;
}

void viewport(int units, float& x1, float& x2, float& y1, float& y2) {
    float n1, n2, m1, m2, sx1, sx2, sy1, sy2;
    cpgqvp(0, &n1, &n2, &m1, &m2);
    cpgqvsz(units, &sx1, &sx2, &sy1, &sy2);
    x1 = sx1 + n1 * (sx2 - sx1);
    x2 = sx1 + n2 * (sx2 - sx1);
    y1 = sy1 + m1 * (sy2 - sy1);
    y2 = sy1 + m2 * (sy2 - sy1);
}

void colour_index_range(int& lo, int& hi) {
    cpgqcol(&lo, &hi);
    lo = std::clamp(lo, 0, 255);
    hi = std::clamp(hi, 0, 255);
}

void set_colour(int ci, float red, float green, float blue) { cpgscr(ci, red, green, blue); }

void begin_batch() { cpgbbuf(); }
void end_batch() { cpgebuf(); }

void image_line(int x, int y, std::span<const int> indices) {
    if (indices.empty()) return;
    int lo, hi;
    colour_index_range(lo, hi);
    std::vector<int> row(indices.begin(), indices.end());
    for (int& c : row) c = std::clamp(c, lo, hi);
    const int n = static_cast<int>(row.size());
    // One device pixel per cell: the cell edges fall on whole device units,
    // so the line lands pixel for pixel.
    in_device_units([&] {
        cpgpixl(row.data(), n, 1, 1, n, 1, 1, static_cast<float>(x), static_cast<float>(x + n),
                static_cast<float>(y), static_cast<float>(y + 1));
    });
}

void palette_image(float x1, float x2, float y1, float y2, int nx, int ny,
                   std::span<const std::uint8_t> pixels, std::span<const rgb_bytes, 256> palette) {
    if (nx <= 0 || ny <= 0 || pixels.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)) return;
    // The palette borrows colour indices 0-255 for the time of the drawing.
    std::array<std::array<float, 3>, 256> saved;
    for (int k = 0; k < 256; ++k) {
        auto& s = saved[static_cast<std::size_t>(k)];
        cpgqcr(k, &s[0], &s[1], &s[2]);
        const auto& p = palette[static_cast<std::size_t>(k)];
        cpgscr(k, p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    }
    std::vector<int> cells(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(nx) * ny);
    in_device_units([&] { cpgpixl(cells.data(), nx, ny, 1, nx, 1, ny, x1, x2, y1, y2); });
    for (int k = 0; k < 256; ++k) {
        const auto& s = saved[static_cast<std::size_t>(k)];
        cpgscr(k, s[0], s[1], s[2]);
    }
}

namespace {

// Escape of a character outside ASCII; empty when the library has none.
std::string escape_of(char32_t c) {
    // PGPLOT's Greek letters in Unicode order: alpha ... omega (final sigma
    // as sigma); capitals likewise, with the unassigned U+03A2 left out.
    static constexpr std::string_view lower = "abgdezyhiklmncoprsstufxqw";
    static constexpr std::string_view upper = "ABGDEZYHIKLMNCOPR?STUFXQW";
    if (c >= 0x3B1 && c <= 0x3C9) return std::string("\\g") + lower[c - 0x3B1];
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return std::string("\\g") + upper[c - 0x391];
    switch (c) {
        case 0xB0: return "\\(0718)";  // degree
        case 0xB1: return "\\(2233)";  // plus-minus
        case 0xD7: return "\\x";       // times
        case 0xB5: return "\\gm";      // micro
        case 0xC5: return "A";         // angstrom: the library has no ring accent
        case 0xE5: return "a";
        case 0x212B: return "A";
        default: return {};
    }
}

// Decodes one UTF-8 sequence at s[i]; on a malformed sequence takes the byte
// as Latin-1.  Advances i.
char32_t next_character(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; c = b0 & 0x07; }
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) ok = false;
        c = (c << 6) | (b & 0x3F);
    }
    if (ok && len == 2 && c < 0x80) ok = false;  // overlong
    if (!ok) {
        ++i;
        return b0;
    }
    i += static_cast<std::size_t>(len);
    return c;
}

}  // namespace

std::string library_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const std::string e = escape_of(next_character(text, i));
        if (e.empty()) out += '?';
        else out += e;
    }
    return out;
}

std::string label_text(std::string_view text) {
    const std::string in = library_text(text);
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        // An escaped backslash passes whole, so that a letter after it
        // stays a letter.
        if (in[i + 1] == 'A') out += 'A';
        else out.append(in, i, 2);
        ++i;
    }
    return out;
}

void mtxt(std::string_view side, float disp, float coord, float fjust, std::string_view text) {
    cpgmtxt(std::string(side).c_str(), disp, coord, fjust, label_text(text).c_str());
}

void ptxt(float x, float y, float angle, float fjust, std::string_view text) {
    cpgptxt(x, y, angle, fjust, label_text(text).c_str());
}

void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
    cpglab(label_text(xlabel).c_str(), label_text(ylabel).c_str(), label_text(title).c_str());
}

void contour(std::span<const float> a, int idim, int jdim, int i1, int i2, int j1, int j2,
             std::span<const float> levels, const std::array<float, 6>& tr) {
    if (levels.empty() || idim < 1 || jdim < 1) return;
    if (a.size() < static_cast<std::size_t>(idim) * static_cast<std::size_t>(jdim)) return;
    if (i1 < 1 || i2 > idim || i1 >= i2 || j1 < 1 || j2 > jdim || j1 >= j2) return;
    std::vector<float> sorted(levels.begin(), levels.end());
    std::sort(sorted.begin(), sorted.end());
    cpgcont(a.data(), idim, jdim, i1, i2, j1, j2, sorted.data(), static_cast<int>(sorted.size()), tr.data());
}

void env(float xmin, float xmax, float ymin, float ymax, int just, int axis) {
    float x1, x2, y1, y2, xch, ych;
    cpgqvp(0, &x1, &x2, &y1, &y2);
    cpgqcs(0, &xch, &ych);
    const float mx = std::min(4.0f * xch, 0.25f * (x2 - x1));
    const float my = std::min(4.0f * ych, 0.25f * (y2 - y1));
    cpgsvp(x1 + mx, x2 - mx, y1 + my, y2 - my);
    if (just == 1) cpgwnad(xmin, xmax, ymin, ymax);
    else cpgswin(xmin, xmax, ymin, ymax);
    const char* opts = nullptr;
    switch (axis) {
        case -2: return;
        case -1: opts = "BC"; break;
        case 0: opts = "BCNST"; break;
        case 1: opts = "ABCNST"; break;
        default: opts = "ABCGNST"; break;
    }
    cpgbox(opts, 0.0f, 0, opts, 0.0f, 0);
}

float rnd(float x, int& nsub) {
    nsub = 2;
    if (x == 0.0f || !std::isfinite(x)) return x == 0.0f ? 0.0f : x;
    const double ax = std::abs(static_cast<double>(x));
    // The power of ten at or below |x|, so that 1 <= frac < 10.
    int ilog = static_cast<int>(std::floor(std::log10(ax)));
    if (ax < std::pow(10.0, ilog)) --ilog;
    if (ax >= std::pow(10.0, ilog + 1)) ++ilog;
    const double pwr = std::pow(10.0, ilog);
    const double frac = ax / pwr;
    int nice = 10;
    if (frac <= 5.0) nice = 5;
    if (frac <= 2.0) nice = 2;
    nsub = nice == 2 ? 2 : 5;
    const double r = pwr * nice;
    return static_cast<float>(x < 0.0f ? -r : r);
}

std::string numb(int mm, int pp, int form) {
    if (mm == 0) return "0";
    const bool minus = mm < 0;
    long long m = mm;
    if (minus) m = -m;
    long long p = pp;
    while (m % 10 == 0) {
        m /= 10;
        ++p;
    }
    const std::string digits = std::to_string(m);
    const long long nd = static_cast<long long>(digits.size());
    // Exponent of the leading digit.
    const long long lead = nd + p - 1;
    const bool decimal = form == 1 || (form != 2 && lead >= -2 && lead <= 3);
    std::string out = minus ? "-" : "";
    if (decimal) {
        if (p >= 0) {
            out += digits;
            out.append(static_cast<std::size_t>(p), '0');
        } else if (nd + p > 0) {
            const auto point = static_cast<std::size_t>(nd + p);
            out += digits.substr(0, point) + "." + digits.substr(point);
        } else {
            out += "0." + std::string(static_cast<std::size_t>(-(nd + p)), '0') + digits;
        }
        return out;
    }
    const std::string mantissa = digits.size() == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
    if (lead == 0) return out + mantissa;
    if (mantissa != "1") out += mantissa + "\\x";
    return out + "10\\u" + std::to_string(lead) + "\\d";
}

}  // namespace suite::pgplot
