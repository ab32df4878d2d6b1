// The font machinery beneath the graphics library keeps its caches until
// the process ends; the leak checker of the sanitizer build is told so, so
// that it reports only leaks of our own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
