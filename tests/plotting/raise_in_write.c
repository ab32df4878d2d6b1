/* Preloaded into a program under test, this sends the program the signal
   RAISE_SIGNAL (a number) at the moment RAISE_AFTER names: "temporary", as
   soon as the first temporary file (a name holding ".tmp") has been made, or
   "rename", as soon as the first temporary file has been renamed into place. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static int raised;

static void raise_after(const char *moment, const char *path) {
    const char *when = getenv("RAISE_AFTER");
    const char *sig = getenv("RAISE_SIGNAL");
    if (raised || !when || !sig || strcmp(when, moment) != 0 || !strstr(path, ".tmp")) return;
    raised = 1;
    raise(atoi(sig));
}

int mkstemp(char *pattern) {
    static int (*real)(char *);
    if (!real) real = (int (*)(char *))dlsym(RTLD_NEXT, "mkstemp");
    const int fd = real(pattern);
    if (fd >= 0) raise_after("temporary", pattern);
    return fd;
}

int mkstemps(char *pattern, int ending) {
    static int (*real)(char *, int);
    if (!real) real = (int (*)(char *, int))dlsym(RTLD_NEXT, "mkstemps");
    const int fd = real(pattern, ending);
    if (fd >= 0) raise_after("temporary", pattern);
    return fd;
}

int rename(const char *from, const char *to) {
    static int (*real)(const char *, const char *);
    if (!real) real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    const int done = real(from, to);
    if (done == 0) raise_after("rename", from);
    return done;
}

int renameat(int from_dir, const char *from, int to_dir, const char *to) {
    static int (*real)(int, const char *, int, const char *);
    if (!real) real = (int (*)(int, const char *, int, const char *))dlsym(RTLD_NEXT, "renameat");
    const int done = real(from_dir, from, to_dir, to);
    if (done == 0) raise_after("rename", from);
    return done;
}
