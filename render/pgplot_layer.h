// The one door to the graphics library.
//
// The suite draws through a PGPLOT-compatible C library (cpgplot).  Every call
// the renderer and the plotting code make beyond the plain drawing routines
// goes through here: opening a device the way PGPLOT does (including its
// device question, asked on the suite's console), the device type and its
// ability to take image lines, image output in device pixels, colour
// representations, paper size, and text, whose non-ASCII characters must be
// turned into the library's escapes before they reach it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace suite {
class console;
}

namespace suite::pgplot {

// Opens a graphics device as PGPLOT's pgbeg does and makes it current.
// `device` is "file/TYPE", "/TYPE" or "?"; "?" (or an empty text) asks the
// device question on the console, reading one line at a time so the rest of
// standard input stays for the program.  A file device draws its picture
// into a temporary file beside the file named (a short name in the same
// folder when the library could not take the usual one), which pgend puts in
// place; a folder where that file cannot be made, a picture name (with its
// extension) of more than 256 characters, or one whose file part is nothing,
// "." or ".." (a folder's name) refuses the device.  A bare "/TYPE" draws
// into the library's own name, pgplot with the type's extension.  The
// device's page is divided into nxsub by nysub panels.  On success the
// standard colours are set (index 0 the background, 1 the foreground, 2-15
// PGPLOT's standard hues) and the library's page prompt is off, so it never
// reads standard input.  Returns 1 when the device is open, otherwise a
// value other than 1 (a message has been printed).
int pgbegin(console& con, std::string_view device, int nxsub, int nysub);

// PGPLOT's pgpage: begins the next page (the first page after paper()).
// Programs call this rather than the library's own page routine, which
// would leave an empty page before the first one when the paper size was set.
void page();

// Closes every open device.  Each picture file (the name typed, with the
// type's extension added unless the name ends with it in any case, the
// library's own rule) is renamed into place only when the library wrote it
// whole, replacing a symbolic link of that name rather than what the link
// points to; a picture cut short (a file-size limit, a full disk) is dropped
// and the old file stays.  Returns an empty text, or the first failure:
// "The picture <file> could not be written: <reason>".  PostScript and EPS
// pictures are finished in a child process; when none can be made, the
// picture is dropped and its device left open in the library, and the
// caller must end the run.  Their page, which the library keeps in a
// temporary file of its own, is watched (page_store.h): a picture whose page
// that file could not take is dropped with the system's reason.
std::string pgend();

// Closes every open device without putting its picture in place, for a run
// that stops before its pictures are finished: the file of each picture's
// name stays as it was and no temporary file is left.  PostScript and EPS
// pictures, which the library finishes as it closes them, are finished into
// /dev/null (a device for which /dev/null cannot be opened stays open in
// the library).
void drop_pictures();

// PGPLOT's no-device check: true (with a warning naming `routine`) when no
// device is open.
bool pgnoto(std::string_view routine);

// The current device's type as PGPLOT names it: "PNG", "PS", "VPS", "CPS",
// "VCPS", "PDF", "VPDF", "EPS", "SVG", "XWINDOW", "NULL"; empty when no
// device is open.
std::string device_type();

// True for PGPLOT's PostScript types: "PS" and "VPS" (grey images), "CPS"
// and "VCPS" (colour).
bool is_postscript(std::string_view type);

// True when the current device can draw image lines (PGPLOT's pixel
// primitives).
bool has_pixel_lines();

// PGPLOT's pgpap: view surface width in inches and aspect (height/width),
// for the next page.  A width of 0 takes the largest width that fits the
// device's default view surface at that aspect.
void paper(float width, float aspect);

// PGPLOT's pgqvp: the current viewport in normalised device coordinates
// (units 0), inches (1), millimetres (2) or device units (3), y from the
// bottom of the view surface.  (The library's own query measures y from
// the top in every unit but 0.)
void viewport(int units, float& x1, float& x2, float& y1, float& y2);

// The colour indices the current device offers, limited to 0-255.
void colour_index_range(int& lo, int& hi);

// Sets the colour representation of index `ci` (components 0-1).
void set_colour(int ci, float red, float green, float blue);

// Batches output until end_batch (PGPLOT's pgbbuf and pgebuf).
void begin_batch();
void end_batch();

// One image line: the colour indices of the device pixels x, x+1, ... of
// device row y (device coordinates, y from the bottom).
void image_line(int x, int y, std::span<const int> indices);

// An image of nx by ny pixels (first row at the bottom, left to right) placed
// on the rectangle x1..x2, y1..y2 in device coordinates.  Each pixel is an
// index into `palette`, whose entries are red, green, blue bytes.
using rgb_bytes = std::array<std::uint8_t, 3>;
void palette_image(float x1, float x2, float y1, float y2, int nx, int ny,
                   std::span<const std::uint8_t> pixels, std::span<const rgb_bytes, 256> palette);

// Text as the library must receive it: ASCII (with PGPLOT's backslash
// escapes) passes unchanged; other characters, in UTF-8 or Latin-1, become the
// library's escapes where it has one (Greek letters, degree, plus-minus,
// times, micro) and a close ASCII stand-in or "?" otherwise.
std::string library_text(std::string_view text);

// Text for the library's own text routines: library_text, with PGPLOT's
// Angstrom escape \A, which the library draws as nothing, turned into "A"
// like the character itself.
std::string label_text(std::string_view text);

// PGPLOT's text routines; their texts pass through label_text.
void mtxt(std::string_view side, float disp, float coord, float fjust, std::string_view text);
void ptxt(float x, float y, float angle, float fjust, std::string_view text);
void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title);

// PGPLOT's pgcont: contour lines of the points i1..i2, j1..j2 of the idim by
// jdim array a (first index fastest) at the given levels, placed by the
// transform tr (world x = tr[0] + tr[1]*i + tr[2]*j, y = tr[3] + tr[4]*i +
// tr[5]*j), in the current colour, line style and width.  The levels may
// come in any order: the library draws only cells that reach between its
// first and its last level, as if they were ascending, so they are sorted
// here.
void contour(std::span<const float> a, int idim, int jdim, int i1, int i2, int j1, int j2,
             std::span<const float> levels, const std::array<float, 6>& tr);

// PGPLOT's pgenv without its change of page: within the current viewport,
// leaves margins of four character heights for the numbers, sets the window
// (just = 1: equal scales, centred) and draws the frame (axis -2: none; -1:
// box; 0: box, ticks and numbers; 1: also the axes x = 0 and y = 0; 2: also
// a grid).  The library's own pgenv begins a new page, behind the page
// bookkeeping above and away from the panel the program laid out.
void env(float xmin, float xmax, float ymin, float ymax, int just, int axis);

// PGPLOT's pgrnd: the smallest number of the form 1, 2 or 5 times a power of
// ten that is not less than |x| (so rnd(2) = 2 and rnd(8.7) = 10), with the
// sign of x; 0 for 0.  nsub returns a number of subdivisions for it: 2 for a
// 2, else 5.
float rnd(float x, int& nsub);

// PGPLOT's pgnumb: the text of mm*10^pp with only the significant digits of
// mm.  form 1: decimal ("0.0123", "1500"); form 2: exponential with one digit
// before the point and PGPLOT's escapes ("1.5\x10\u5\d", "10\u-3\d" when
// the mantissa is 1); form 0: decimal when 0.01 <= |value| < 10000, else
// exponential.  Zero is "0".
std::string numb(int mm, int pp, int form);

}  // namespace suite::pgplot
