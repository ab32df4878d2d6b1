/* Preloaded into a program under test, this makes every fork fail as it
   does when the user's process limit has been reached. */
#include <errno.h>
#include <unistd.h>

pid_t fork(void) {
    errno = EAGAIN;
    return -1;
}
