// The font machinery beneath the graphics library keeps its caches until
// the process ends, and so does its PostScript output for the fonts of the
// texts it writes; the leak checker of the sanitizer build is told so, so
// that it reports only leaks of our own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}
