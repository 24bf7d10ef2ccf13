// The assertion handler: restore the terminal, report, abort.
#include "core/assert.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The hook is cleared before it runs, so an assertion that fails inside the hook reports and
// aborts instead of calling the hook again.
morvu_shutdown_fn shutdown_hook = nullptr;

// The screen goes first: shutting it down clears the terminal, which would wipe the report.
[[noreturn]] void fail(const char* message)
{
    if (shutdown_hook) {
        morvu_shutdown_fn hook = shutdown_hook;
        shutdown_hook = nullptr;
        hook();
    }
    std::fprintf(stderr, "*** Assertion failed ***\nMorvu %s\n%s\n", MORVU_VERSION,
                 message ? message : "(null)");
    std::fflush(stderr);
    std::abort();
}

void morvu_assert_handler(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data)
{
    // Errors and criticals abort through fail, as does any message GLib marks fatal or logs
    // recursively; warnings and lower levels go on to GLib's default handler.
    constexpr int fatal = G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION;
    if (level & fatal)
        fail(message);
    g_log_default_handler(domain, level, message, data);
}

} // namespace

void morvu_assert_fail(const char* condition, const char* file, int line)
{
    char message[1024];
    // snprintf cuts a longer report at 1023 bytes and keeps it terminated.
    std::snprintf(message, sizeof message, "%s:%d: assertion failed: (%s)", file, line, condition);
    fail(message);
}

void morvu_set_shutdown_hook(morvu_shutdown_fn hook)
{
    shutdown_hook = hook;
}

void morvu_assert_handler_install()
{
    g_log_set_default_handler(morvu_assert_handler, nullptr);
}
