#include "render/page_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <new>
#include <unistd.h>
#include <vector>

namespace suite::pgplot {

namespace {

// A page store: the file as the C library made it, read and written here
// through its descriptor.
struct store {
    std::FILE* file;
    int fd;
};

// Each page store's descriptor with the error number of its first failed
// read or write (0 while none failed).  A store's record outlives the store,
// so that the close of a device can be asked after the library closed it; a
// new store on the same descriptor takes the record over.
struct store_record {
    int fd;
    int error;
};

std::vector<store_record>& records() {
    static std::vector<store_record> list;
    return list;
}

int refused = 0;  // see page_store_refused

// Where the first failure on the stores of one device is told.
struct report_channel {
    int fd = -1;
    std::vector<int> stores;
    bool told = false;
};

report_channel& channel() {
    static report_channel c;
    return c;
}

void tell(int fd, int error) {
    report_channel& c = channel();
    if (c.fd < 0 || c.told || std::find(c.stores.begin(), c.stores.end(), fd) == c.stores.end()) return;
    c.told = true;
    ssize_t put = 0;
    do put = ::write(c.fd, &error, sizeof error);
    while (put < 0 && errno == EINTR);
}

void note_failure(int fd, int error) {
    for (store_record& r : records()) {
        if (r.fd == fd && r.error == 0) {
            r.error = error;
            tell(fd, error);
        }
    }
}

ssize_t store_read(void* cookie, char* buffer, std::size_t size) {
    const auto* s = static_cast<const store*>(cookie);
    ssize_t got = 0;
    do got = ::read(s->fd, buffer, size);
    while (got < 0 && errno == EINTR);
    if (got < 0) note_failure(s->fd, errno);
    return got;
}

ssize_t store_write(void* cookie, const char* buffer, std::size_t size) {
    const auto* s = static_cast<const store*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(s->fd, buffer + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            note_failure(s->fd, put < 0 ? errno : EIO);
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<std::size_t>(put);
    }
    return static_cast<ssize_t>(done);
}

int store_seek(void* cookie, off64_t* offset, int whence) {
    const auto* s = static_cast<const store*>(cookie);
    const off64_t at = ::lseek64(s->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int store_close(void* cookie) {
    const auto* s = static_cast<const store*>(cookie);
    const int closed = std::fclose(s->file);
    delete s;
    return closed;
}

}  // namespace

int page_store_refused() {
    const int error = refused;
    refused = 0;
    return error;
}

void report_page_store_failure(std::span<const int> fds, int report) {
    channel() = {report, std::vector<int>(fds.begin(), fds.end()), false};
    for (const store_record& r : records()) {
        if (r.error != 0) tell(r.fd, r.error);
    }
}

}  // namespace suite::pgplot

// The C library's tmpfile(), watched: the file it makes is handed out behind
// a stream of the same mode whose reads and writes pass straight to the file
// and note the first one that fails.  The programs export this definition
// (see CMakeLists.txt), so the graphics library gets it in place of the C
// library's.
extern "C" std::FILE* tmpfile() {
    using make_function = std::FILE* (*)();
    static const auto make = reinterpret_cast<make_function>(::dlsym(RTLD_NEXT, "tmpfile"));
    if (!make) {
        errno = ENOSYS;
        return nullptr;
    }
    std::FILE* file = make();
    if (!file) {
        suite::pgplot::refused = errno;
        return nullptr;
    }
    using suite::pgplot::store;
    auto* s = new (std::nothrow) store{file, ::fileno(file)};
    static const cookie_io_functions_t io{suite::pgplot::store_read, suite::pgplot::store_write,
                                          suite::pgplot::store_seek, suite::pgplot::store_close};
    std::FILE* watched = s ? ::fopencookie(s, "w+", io) : nullptr;
    if (!watched) {
        delete s;
        std::fclose(file);
        errno = ENOMEM;
        return nullptr;
    }
    auto& list = suite::pgplot::records();
    std::erase_if(list, [fd = s->fd](const suite::pgplot::store_record& r) { return r.fd == fd; });
    list.push_back({s->fd, 0});
    return watched;
}
