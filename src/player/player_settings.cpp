// The player's part of the configuration: auto-pickup types and the sex letter.
#include "player/player_settings.h"

#include "core/i18n.h"

void parse_autopickup_settings(const std::vector<std::string>* settings, autopickup_flags& flags)
{
    // Every flag is cleared first, so a null list leaves auto-pickup off for all types; names that
    // item_t_value maps to IT_NONE are ignored, and a duplicate name only sets the same flag
    // again.
    flags.fill(false);
    if (!settings)
        return;
    for (const auto& name : *settings) {
        const item_t type = item_t_value(name);
        if (type != IT_NONE)
            flags[type] = true;
    }
}

// Reverses parse_autopickup_settings: one name per set flag, in item_t order, with IT_NONE never
// written.
std::vector<std::string> compose_autopickup_settings(const autopickup_flags& flags)
{
    std::vector<std::string> names;
    for (int t = IT_NONE + 1; t < IT_MAX; t++)
        if (flags[t])
            names.emplace_back(item_t_string(static_cast<item_t>(t)));
    return names;
}

// Gives nullopt rather than an empty string when no flag is set; two set types give their plural
// names joined by ", ".
std::optional<std::string> verbose_autopickup_settings(const autopickup_flags& flags)
{
    std::string out;
    for (int t = IT_NONE + 1; t < IT_MAX; t++) {
        if (!flags[t])
            continue;
        if (!out.empty())
            out += ", ";
        out += item_name_pl(static_cast<item_t>(t));
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

player_sex parse_gender(char gender)
{
    switch (gender) {
    case 'f':
    case 'F':
        return PS_FEMALE;
    case 'm':
    case 'M':
        return PS_MALE;
    default:
        return PS_NONE;
    }
}

const char* compose_gender(player_sex sex)
{
    switch (sex) {
    case PS_MALE:
        return "m";
    case PS_FEMALE:
        return "f";
    default:
        // PS_NONE and any other value compose to a blank, which parse_gender maps back to PS_NONE.
        return " ";
    }
}

std::vector<std::string> autopickup_names_from_glyphs(const std::string& glyphs)
{
    std::vector<std::string> names;
    for (int t = IT_NONE + 1; t < IT_MAX; t++) {
        const wchar_t glyph = item_glyph(static_cast<item_t>(t));
        // Only glyphs below 128 fit in a single byte of the narrow string, so types with wider
        // glyphs are never matched.
        if (glyph < 128 && glyphs.find(static_cast<char>(glyph)) != std::string::npos)
            names.emplace_back(item_t_string(static_cast<item_t>(t)));
    }
    return names;
}
