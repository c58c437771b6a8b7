// Leaks that are not ours, for LeakSanitizer in the sanitizer build: fontconfig keeps a cache
// that Qt's font database never hands back while the application object lives on.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
