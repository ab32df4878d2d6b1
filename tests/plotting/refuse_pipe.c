/* Preloaded into a program under test, this makes every pipe2 fail as it
   does when the program has as many files open as its limit allows.  The
   plain pipe is left alone: the sanitizers' runtime uses it. */
#define _GNU_SOURCE
#include <errno.h>
#include <unistd.h>

int pipe2(int fds[2], int flags) {
    (void)fds;
    (void)flags;
    errno = EMFILE;
    return -1;
}
