/* Runs the checks of the modules this program links (MODULE_COLIO, ...) in
 * the working folder, which the test gives each program of its own. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "module_check.h"

int module_failures = 0;

int module_near(double a, double b, double tolerance) {
    /* Above magnitude 1 the tolerance scales with b, below it is absolute: b = 1000 with tolerance
       1e-6 allows a difference of 1e-3. */
    const double scale = fabs(b) > 1 ? fabs(b) : 1;
    return fabs(a - b) <= tolerance * scale;
}

long module_read_file(const char* name, char* buf, long size) {
    FILE* f = fopen(name, "rb");
    if (!f) return -1;
    /* At most size - 1 bytes are read to leave room for the NUL; if one more byte can still be
       read, the file does not fit and -1 is returned. */
    const long n = (long)fread(buf, 1, (size_t)(size - 1), f);
    const int more = fgetc(f) != EOF;
    fclose(f);
    if (more) return -1;
    buf[n] = '\0';
    return n;
}

int module_exit_output(void (*routine)(void*), void* arg, char* out, long size) {
    /* Flushed before fork so text still buffered is not printed again by the child. */
    fflush(stdout);
    FILE* printed = out ? tmpfile() : NULL;
    if (out) out[0] = '\0';
    if (out && !printed) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (printed) dup2(fileno(printed), STDOUT_FILENO);
        routine(arg);
        fflush(stdout);
        /* _exit ends the child without running exit handlers; a routine that returns gives status
           0. */
        _exit(0);
    }
    int status = 0;
    /* A failed fork, a failed wait or an end by signal all give -1. */
    const int ended = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
    if (printed) {
        rewind(printed);
        out[fread(out, 1, (size_t)(size - 1), printed)] = '\0';
        fclose(printed);
    }
    return ended ? WEXITSTATUS(status) : -1;
}

int module_exit_status(void (*routine)(void*), void* arg) { return module_exit_output(routine, arg, NULL, 0); }

int main(void) {
#ifdef MODULE_COLIO
    colio_checks();
#endif
#ifdef MODULE_HOSTCMDS
    hostcmds_checks();
#endif
#ifdef MODULE_PAIRBIT
    pairbit_checks();
#endif
#ifdef MODULE_YLMFIT_ROUTINES
    ylmfit_routines_checks();
#endif
#ifdef MODULE_BESIDE_CXX
    beside_cxx_checks();
#endif
    printf("%d failed checks\n", module_failures);
    return module_failures == 0 ? 0 : 1;
}
