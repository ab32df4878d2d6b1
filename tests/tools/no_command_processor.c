/* Preloaded into a program under test, this makes every command fail as
   system() reports a command processor that could not be run: -1, with
   errno telling why (here: no process could be made for it). */
#include <errno.h>
#include <stddef.h>

int system(const char* command) {
    if (command == NULL) return 0; /* no command processor is available */
    errno = EAGAIN;
    return -1;
}
