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
    const double scale = fabs(b) > 1 ? fabs(b) : 1;
    return fabs(a - b) <= tolerance * scale;
}

long module_read_file(const char* name, char* buf, long size) {
    FILE* f = fopen(name, "rb");
    if (!f) return -1;
    const long n = (long)fread(buf, 1, (size_t)(size - 1), f);
    const int more = fgetc(f) != EOF;
    fclose(f);
    if (more) return -1;
    buf[n] = '\0';
    return n;
}

int module_exit_status(void (*routine)(void*), void* arg) {
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        routine(arg);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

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
    printf("%d failed checks\n", module_failures);
    return module_failures == 0 ? 0 : 1;
}
