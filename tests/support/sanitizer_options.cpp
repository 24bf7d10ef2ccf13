// Sanitizer settings of the test program, so that a run outside ctest behaves the same.
extern "C" {

// Allocations that system libraries keep for the life of the process.
const char* __lsan_default_suppressions()
{
    return "leak:libncursesw\nleak:libtinfo\nleak:libpanelw\nleak:libglib-2.0\n";
}

const char* __asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}
