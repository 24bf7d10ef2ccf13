// Fatal consistency checks, active in every build.
#pragma once

#define morvu_assert(condition) \
    ((condition) ? static_cast<void>(0) : morvu_assert_fail(#condition, __FILE__, __LINE__))

[[noreturn]] void morvu_assert_fail(const char* condition, const char* file, int line);

// Called before aborting, so that the screen is restored; set by the display.
using morvu_shutdown_fn = void (*)();
void morvu_set_shutdown_hook(morvu_shutdown_fn hook);

// Reports GLib errors and criticals like failed assertions.
void morvu_assert_handler_install();
