// The savegame objects of the spells the player knows.
#include <algorithm>

#include "core/stored.h"
#include "spells/spells.h"

using json = nlohmann::ordered_json;

// The id is written as its name from spell_id_string, and spell_deserialize reads it back through
// the spell_id_names table.
json spell_serialize(const spell& s)
{
    return {{"id", spell_id_string(s.id)}, {"knowledge", s.knowledge}, {"used", s.used}};
}

std::optional<spell> spell_deserialize(const json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto id = stored::name<spell_id>(spell_id_names, object, "id");
    // A known spell never has knowledge 0, so the lower bound is 1, while used may be 0; the upper
    // bound int32_max keeps both casts to uint32 below lossless.
    const auto knowledge = stored::number(object, "knowledge", 1, stored::int32_max);
    const auto used = stored::number(object, "used", 0, stored::int32_max);
    // A missing or out-of-range field rejects the whole object rather than falling back to a
    // default.
    if (!id || !knowledge || !used)
        return std::nullopt;
    return spell{*id, static_cast<std::uint32_t>(*knowledge), static_cast<std::uint32_t>(*used)};
}

json spells_serialize(const std::vector<spell>& list)
{
    json array = json::array();
    for (const spell& s : list)
        array.push_back(spell_serialize(s));
    return array;
}

bool spells_deserialize(const json& array, std::vector<spell>& list)
{
    // The count check rejects an oversized array before any of it is read.
    if (!array.is_array() || array.size() > SP_MAX)
        return false;
    for (const auto& object : array) {
        const auto s = spell_deserialize(object);
        // The duplicate check also covers entries already in list before the call. Spells pushed
        // before a failing entry stay in list.
        if (!s || std::any_of(list.begin(), list.end(), [&](const spell& known) { return known.id == s->id; }))
            return false;
        list.push_back(*s);
    }
    return true;
}
