// The temporary files in which the graphics library keeps its pages.
//
// The library's PostScript driver (cairo's, also behind EPS) keeps each
// picture's page in a temporary file of its own, made with the C library's
// tmpfile(), and copies it into the picture as it finishes.  When a write to
// that file fails (a file-size limit, a full temporary folder) the page is
// left out without a word: the picture still gets its prolog and its trailer,
// and the library's own error status stays clear.  So every such file made
// in a program passes through here (page_store.cpp puts itself in front of
// tmpfile()), and its reads and writes are watched: the first one that fails
// is kept with the system's reason.
#pragma once

#include <span>

namespace suite::pgplot {

// Has the first read or write that fails on a page store opened on one of
// the descriptors `fds` (the descriptors the library opened for a device,
// as they were numbered while open) told on descriptor `report`, as its
// error number (an int), the moment it fails: the library may not outlive
// the failure.  A failure that came before is told at once.
void report_page_store_failure(std::span<const int> fds, int report);

// The error number with which the C library last refused to make a page
// store since the last call (a temporary folder that cannot be written); 0
// when none was refused.
int page_store_refused();

}  // namespace suite::pgplot
