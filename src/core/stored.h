// Checked reading of savegame values: numbers in range, texts, enumerator names, identifier arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/position.h"

// The largest identifier of an item, effect or monster that a saved game may hold.
// New identifiers stay at or below it, so that a game's own save always loads.
inline constexpr std::uint32_t ID_LIMIT = 1u << 24;

namespace stored {

using json = nlohmann::ordered_json;

inline constexpr std::int64_t int32_max = 2147483647;
inline constexpr std::int64_t int32_min = -int32_max - 1;
// The largest identifier a reference may hold.
inline constexpr std::int64_t id_max = ID_LIMIT;

// Whether a text read from a file holds no control character (C0, DEL or, in UTF-8, C1)
// that a terminal would act on.
inline bool printable(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); i++) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return false;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            return false;
    }
    return true;
}

// An integer within lo..hi, else none.
inline std::optional<std::int64_t> number(const json& value, std::int64_t lo, std::int64_t hi)
{
    if (!value.is_number_integer())
        return std::nullopt;
    const auto n = value.get<std::int64_t>();
    if (n < lo || n > hi)
        return std::nullopt;
    return n;
}

// The number under key within lo..hi; none when absent or malformed.
inline std::optional<std::int64_t> number(const json& object, const char* key, std::int64_t lo, std::int64_t hi)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return number(*it, lo, hi);
}

// An optional number: fallback when absent, none when present but malformed.
inline std::optional<std::int64_t> number_or(const json& object, const char* key, std::int64_t lo, std::int64_t hi,
                                             std::int64_t fallback)
{
    if (!object.contains(key))
        return fallback;
    return number(object, key, lo, hi);
}

inline std::optional<std::string> text(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// The value whose name is text; none when no name matches (unlike _value, which gives 0).
template <typename E, std::size_t N>
std::optional<E> name(const std::array<const char*, N>& names, std::string_view text)
{
    for (std::size_t i = 0; i < N; i++)
        if (text == names[i])
            return static_cast<E>(i);
    return std::nullopt;
}

// The enumerator named under key; none when absent, not a text or no name.
template <typename E, std::size_t N>
std::optional<E> name(const std::array<const char*, N>& names, const json& object, const char* key)
{
    const auto t = text(object, key);
    if (!t)
        return std::nullopt;
    return name<E>(names, *t);
}

// An optional enumerator: fallback when absent.
template <typename E, std::size_t N>
std::optional<E> name_or(const std::array<const char*, N>& names, const json& object, const char* key, E fallback)
{
    if (!object.contains(key))
        return fallback;
    return name<E>(names, object, key);
}

// A position on one of the maps, stored as its 32-bit value (read as signed or unsigned).
inline std::optional<position> place(const json& object, const char* key)
{
    const auto v = number(object, key, int32_min, 0xffffffffLL);
    if (!v)
        return std::nullopt;
    const position pos = pos_from_val(static_cast<std::uint32_t>(*v));
    if (!pos_valid(pos))
        return std::nullopt;
    return pos;
}

// An array of exactly (or, with up_to, at most) size integers within lo..hi.
inline std::optional<std::vector<std::int64_t>> numbers(const json& object, const char* key, std::size_t size,
                                                        std::int64_t lo, std::int64_t hi, bool up_to = false)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return std::nullopt;
    if (up_to ? it->size() > size : it->size() != size)
        return std::nullopt;
    std::vector<std::int64_t> out;
    out.reserve(it->size());
    for (const auto& entry : *it) {
        const auto n = number(entry, lo, hi);
        if (!n)
            return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

} // namespace stored
