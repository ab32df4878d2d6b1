/* Preloaded into a program under test, this makes a rename fail with an
   input/output error, as a failing disk makes it fail after every check
   before it passed, when either of its names holds one of the texts listed
   in REFUSE_RENAME (separated by colons); and an unlink fail the same way
   when its name holds one of the texts listed in REFUSE_UNLINK. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int listed(const char* variable, const char* name) {
    const char* list = getenv(variable);
    if (!list || !name) return 0;
    while (*list) {
        const char* end = strchr(list, ':');
        const size_t n = end ? (size_t)(end - list) : strlen(list);
        if (n > 0) {
            for (const char* p = name; *p; ++p) {
                if (strncmp(p, list, n) == 0) return 1;
            }
        }
        if (!end) break;
        list = end + 1;
    }
    return 0;
}

int rename(const char* from, const char* to) {
    if (listed("REFUSE_RENAME", from) || listed("REFUSE_RENAME", to)) {
        errno = EIO;
        return -1;
    }
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}

int unlink(const char* name) {
    if (listed("REFUSE_UNLINK", name)) {
        errno = EIO;
        return -1;
    }
    int (*real)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    return real(name);
}
