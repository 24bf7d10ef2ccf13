// The savegame object of a monster.
#include <algorithm>
#include <optional>
#include <string>

#include "core/assert.h"
#include "core/game.h"
#include "core/stored.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"

namespace {

using json = nlohmann::ordered_json;

// The signed 32-bit range. Every number read is checked against a range that fits its 32-bit field
// before it is cast.
constexpr std::int64_t int32_max = 2147483647;
constexpr std::int64_t int32_min = -int32_max - 1;

// A stored number within lo..hi; none when absent, not an integer or out of range.
std::optional<std::int64_t> stored_number(const json& object, const char* key, std::int64_t lo, std::int64_t hi)
{
    // Floats, strings, booleans and null all fail is_number_integer and count as malformed.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

// An optional number: fallback when absent, none when present but malformed.
std::optional<std::int64_t> stored_optional(const json& object, const char* key, std::int64_t lo, std::int64_t hi,
                                            std::int64_t fallback)
{
    // The fallback applies only when the key is absent. A key that is present, even with null,
    // must hold a valid integer, or the whole monster is rejected.
    if (!object.contains(key))
        return fallback;
    return stored_number(object, key, lo, hi);
}

// Positions are their 32-bit value, which a reader may see as a signed number.
std::optional<position> stored_position(const json& object, const char* key)
{
    // The range accepts both readings of the same bits: -1 and 4294967295 both become 0xffffffff.
    const auto value = stored_number(object, key, int32_min, 0xffffffffLL);
    if (!value)
        return std::nullopt;
    return pos_from_val(static_cast<std::uint32_t>(*value));
}

std::optional<std::string> stored_text(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

// Fields holding zero or false (eq_weapon, number, leader, unknown, lastseen) are left out, and
// monster_deserialize restores them through its fallback of 0. Type and action are stored as
// names.
json monster_serialize(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    json object;
    object["type"] = monster_t_string(m->type);
    object["oid"] = m->oid;
    object["hp_max"] = m->hp_max;
    object["hp"] = m->hp;
    object["pos"] = m->pos.val();
    object["movement"] = m->movement;
    object["action"] = monster_action_t_string(m->action);
    if (m->eq_weapon)
        object["eq_weapon"] = m->eq_weapon;
    if (m->number)
        object["number"] = m->number;
    object["visrange"] = m->visrange;
    if (m->leader)
        object["leader"] = m->leader;
    if (m->unknown)
        object["unknown"] = true;
    if (m->lastseen)
        object["lastseen"] = m->lastseen;
    // Townsfolk keep their destination here while lastseen is still 0.
    if (m->lastseen || pos_valid(m->player_pos))
        object["player_pos"] = m->player_pos.val();
    if (inv_length(m->inv.get()) > 0)
        object["inventory"] = inv_serialize(m->inv.get());
    if (!m->effects.empty())
        object["effects"] = effects_serialize(m->effects);
    return object;
}

// Returns null on any missing, malformed or out-of-range field. Until registration, owned holds
// the monster, so every early return frees it.
monster* monster_deserialize(const json& object)
{
    if (!object.is_object())
        return nullptr;
    const auto type = stored_text(object, "type");
    const auto action = stored_text(object, "action");
    // An oid of 0 is rejected. Elsewhere, 0 in eq_weapon and leader means none, which is why those
    // two start at 1 when present.
    const auto oid = stored_number(object, "oid", 1, int32_max);
    const auto hp_max = stored_number(object, "hp_max", 1, int32_max);
    const auto hp = stored_number(object, "hp", int32_min, int32_max);
    const auto pos = stored_position(object, "pos");
    const auto movement = stored_number(object, "movement", int32_min, int32_max);
    const auto weapon = stored_optional(object, "eq_weapon", 1, int32_max, 0);
    const auto number = stored_optional(object, "number", 0, int32_max, 0);
    const auto visrange = stored_optional(object, "visrange", 0, int32_max, 5);
    const auto leader = stored_optional(object, "leader", 1, int32_max, 0);
    const auto lastseen = stored_optional(object, "lastseen", 0, int32_max, 0);
    // Fields are all checked before anything is allocated; pos must also be a valid position.
    if (!type || !action || !oid || !hp_max || !hp || !pos || !pos_valid(*pos) || !movement || !weapon || !number
        || !visrange || !leader || !lastseen)
        return nullptr;

    auto owned = std::make_unique<monster>();
    monster* m = owned.get();
    // Names are looked up in monster_t_names and monster_action_t_names; an unknown name rejects
    // the monster.
    const auto kind = stored::name<monster_t>(monster_t_names, *type);
    const auto doing = stored::name<monster_action_t>(monster_action_t_names, *action);
    if (!kind || !doing)
        return nullptr;
    m->type = *kind;
    m->hp_max = static_cast<std::int32_t>(*hp_max);
    m->hp = static_cast<std::int32_t>(*hp);
    m->movement = static_cast<std::int32_t>(*movement);
    m->action = *doing;
    m->eq_weapon = static_cast<std::uint32_t>(*weapon);
    m->number = static_cast<std::uint32_t>(*number);
    m->visrange = static_cast<std::int32_t>(*visrange);
    m->leader = static_cast<std::uint32_t>(*leader);
    // Only the key's presence matters, not its value.
    m->unknown = object.contains("unknown");
    m->lastseen = static_cast<std::uint32_t>(*lastseen);
    // When player_pos is required, it must be a valid position or exactly pos_invalid.
    if (m->lastseen || object.contains("player_pos")) {
        const auto seen_at = stored_position(object, "player_pos");
        if (!seen_at || !(pos_valid(*seen_at) || pos_identical(*seen_at, pos_invalid)))
            return nullptr;
        m->player_pos = *seen_at;
    }

    // A save without an inventory gets an empty one owned by the monster.
    if (object.contains("inventory"))
        m->inv = inv_deserialize(object["inventory"], m);
    else
        m->inv = inv_new(m);
    if (!m->inv)
        return nullptr;
    if (object.contains("effects") && !effects_deserialize(object["effects"], m->effects))
        return nullptr;
    // The wielded weapon is one of the carried items, read before the monsters.
    if (m->eq_weapon) {
        const auto& carried = m->inv->content;
        if (std::find(carried.begin(), carried.end(), m->eq_weapon) == carried.end()
            || !game_item_get(morvu, m->eq_weapon))
            return nullptr;
    }

    // The monster keeps its stored oid. A result of 0 means the game did not take it, and the
    // monster is not placed.
    if (game_monster_register(morvu, std::move(owned), static_cast<std::uint32_t>(*oid)) == 0)
        return nullptr;
    // The position is set only after registration succeeds. A level without a loaded map leaves
    // the monster off any cell.
    m->pos = *pos;
    // The maps are read first; their monster counts are made up again here.
    if (map* mp = game_map(morvu, m->pos.z)) {
        map_set_monster_at(mp, m->pos, m);
        mp->mcount++;
    }
    return m;
}
