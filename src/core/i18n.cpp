// Translation lookups with context, and string formatting.
#include "core/i18n.h"

#include <cstdarg>
#include <cstdio>

const char* morvu_pgettext(const char* key, const char* text)
{
    const char* translated = dgettext(nullptr, key);
    // When the catalogue has no entry, the lookup hands back the key pointer itself, so the plain
    // text without its context prefix is returned instead.
    return translated == key ? text : translated;
}

std::string vstrf(const char* fmt, va_list args)
{
    va_list copy;
    // Measuring uses up a va_list, so a copy is measured and the original does the formatting;
    // size plus one leaves room for the terminating null that vsnprintf writes.
    va_copy(copy, args);
    int len = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (len <= 0)
        return {};
    std::string out(static_cast<std::size_t>(len), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

std::string strf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string out = vstrf(fmt, args);
    va_end(args);
    return out;
}
