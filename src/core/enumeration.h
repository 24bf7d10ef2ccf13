// Name lists behind the _string / _value converters of stored enumerations.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#define MORVU_ENUM_VALUE(name) name,
#define MORVU_ENUM_NAME(name) #name,

// The name of value v, or the empty text when v has none.
template <std::size_t N>
constexpr const char* enum_name(const std::array<const char*, N>& names, std::size_t v)
{
    return v < N ? names[v] : "";
}

// The value named by text, or 0 when no name matches.
template <std::size_t N>
constexpr std::size_t enum_value(const std::array<const char*, N>& names, std::string_view text)
{
    for (std::size_t i = 0; i < N; i++)
        if (text == names[i])
            return i;
    return 0;
}

// The name list of an enumeration, checked to name all count values, and its
// two converters, type_string and type_value.
#define MORVU_ENUM_CONVERTERS(type, LIST, count)                                     \
    inline constexpr std::array type##_names{LIST(MORVU_ENUM_NAME)};                  \
    static_assert(type##_names.size() == (count), "one name per value of " #type);   \
    constexpr const char* type##_string(type v) { return enum_name(type##_names, static_cast<std::size_t>(v)); } \
    constexpr type type##_value(std::string_view name) { return static_cast<type>(enum_value(type##_names, name)); }
