/* Checks of the object modules, run from C programs that link the modules
 * as an outside program does.  Each <module>_checks() function adds its
 * failed checks to module_failures; module_main.c runs those of the modules
 * a program links. */
#ifndef MODULE_CHECK_H
#define MODULE_CHECK_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int module_failures;

#define CHECK(cond, ...)                                        \
    do {                                                        \
        if (!(cond)) {                                          \
            ++module_failures;                                  \
            printf("%s:%d: failed: ", __FILE__, __LINE__);      \
            printf(__VA_ARGS__);                                \
            printf("\n");                                       \
        }                                                       \
    } while (0)

/* |a - b| within a relative (or, near 0, absolute) tolerance. */
int module_near(double a, double b, double tolerance);

/* The whole content of a file into buf (NUL-terminated); -1 when it cannot
 * be read or does not fit. */
long module_read_file(const char* name, char* buf, long size);

/* Runs routine(arg) in a child process and returns its exit status (-1 when
 * it did not end by exit). */
int module_exit_status(void (*routine)(void*), void* arg);

/* As module_exit_status, with what the child prints on standard output put
 * into out (NUL-terminated, cut to size - 1 characters). */
int module_exit_output(void (*routine)(void*), void* arg, char* out, long size);

void colio_checks(void);
void hostcmds_checks(void);
void pairbit_checks(void);
void ylmfit_routines_checks(void);
/* C++ code of the linking program beside the modules (beside_cxx.cpp). */
void beside_cxx_checks(void);

#ifdef __cplusplus
}
#endif

#endif
