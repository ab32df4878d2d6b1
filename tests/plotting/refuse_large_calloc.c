/* Preloaded into a program under test, this makes every calloc of a block
   of 16 MB or more fail, as it fails on a machine short of memory or under
   a limit on the process's memory (ulimit -v); smaller blocks come as
   usual.  The renderer's frame buffer is such a block. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>

void *calloc(size_t count, size_t size) {
    static void *(*real)(size_t, size_t);
    if (size != 0 && count >= (16u << 20) / size) {
        errno = ENOMEM;
        return NULL;
    }
    if (!real) real = (void *(*)(size_t, size_t))dlsym(RTLD_NEXT, "calloc");
    return real(count, size);
}
