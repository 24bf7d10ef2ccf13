// Translation macros and the printf-style formatter for player-visible text.
#pragma once

#include <libintl.h>

#include <cstdarg>

#include <string>

#define _(text) gettext(text)
#define N_(text) (text)
// Context lookup: the catalogue key is the context, an EOT character and the text.
#define C_(context, text) morvu_pgettext(context "\004" text, text)

const char* morvu_pgettext(const char* key, const char* text);

// Formats like printf into a new string.
std::string strf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrf(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
