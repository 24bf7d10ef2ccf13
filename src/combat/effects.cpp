// Effect records and effect lists.
#include "combat/effects.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"

// Sets start to the current game time and copies the table's duration and amount. For types
// flagged var_duration or var_amount, a positive base is passed through divert with 10 instead.
// The effect is then handed to the game's registry, which owns it from then on.
effect* effect_new(effect_t type)
{
    morvu_assert(type > ET_NONE && type < ET_MAX);
    auto e = std::make_unique<effect>();
    const effect_data& data = effects[type];
    e->type = type;
    e->start = morvu->gtime;
    e->turns = data.duration;
    // The positive-duration test keeps a permanent effect (0 turns) permanent, even for a type
    // flagged var_duration.
    if (data.var_duration && data.duration > 0)
        e->turns = static_cast<std::uint32_t>(divert(static_cast<int>(data.duration), 10));
    e->amount = data.amount;
    if (data.var_amount && data.amount > 0)
        e->amount = divert(data.amount, 10);

    // The raw pointer is taken before the move, because e is empty afterwards.
    effect* raw = e.get();
    game_effect_register(morvu, std::move(e));
    return raw;
}

effect* effect_copy(const effect* e)
{
    morvu_assert(e != nullptr);
    // Every field is copied, the item binding included.
    auto copy = std::make_unique<effect>(*e);
    effect* raw = copy.get();
    game_effect_register(morvu, std::move(copy));
    return raw;
}

void effect_destroy(effect* e)
{
    morvu_assert(e != nullptr);
    // Only the registry entry goes; any effect list still naming this identifier keeps it, and
    // effect_get and effect_query skip identifiers the registry no longer resolves.
    game_effect_unregister(morvu, e->oid);
}

static const char* translated(const char* text)
{
    // A null table text stays null instead of being translated, so callers can test for a missing
    // message.
    return text ? _(text) : nullptr;
}

const char* effect_get_desc(const effect* e) { return translated(effects[e->type].desc); }
const char* effect_get_msg_start(const effect* e) { return translated(effects[e->type].msg_start); }
const char* effect_get_msg_stop(const effect* e) { return translated(effects[e->type].msg_stop); }
const char* effect_get_msg_m_start(const effect* e) { return translated(effects[e->type].msg_start_monster); }
const char* effect_get_msg_m_stop(const effect* e) { return translated(effects[e->type].msg_stop_monster); }

int effect_get_amount(const effect* e)
{
    morvu_assert(e != nullptr);
    return e->amount;
}

// Effects bound to an item are always appended. A free effect whose type is already present as a
// free effect is merged into the existing one and then destroyed. For example, ET_POISON has both
// inc flags: existing 300 turns and amount 1, plus new 200 turns and amount 1, gives 300 turns and
// amount 2. ET_HEROISM has neither flag, so e is destroyed and null is returned. Callers must stop
// using e unless it is what comes back.
effect* effect_add(effect_list& list, effect* e)
{
    morvu_assert(e != nullptr);
    if (e->item == 0) {
        if (effect* existing = effect_get(list, e->type)) {
            bool changed = false;
            if (effect_type_inc_duration(e->type)) {
                existing->turns = std::max(existing->turns, e->turns);
                changed = true;
            }
            if (effect_type_inc_amount(e->type)) {
                // The sum is taken in 64 bits so it cannot overflow before clamping; for example
                // 9000 + 5000 = 14000 is clamped to 10000.
                existing->amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                    std::int64_t{existing->amount} + e->amount, -EFFECT_AMOUNT_MAX, EFFECT_AMOUNT_MAX));
                changed = true;
            }
            effect_destroy(e);
            return changed ? existing : nullptr;
        }
    }
    list.push_back(e->oid);
    return e;
}

bool effect_del(effect_list& list, const effect* e)
{
    morvu_assert(e != nullptr);
    // The search is linear and the removal is swap-and-pop, so list order is not kept; the effect
    // itself stays registered.
    auto it = std::find(list.begin(), list.end(), e->oid);
    if (it == list.end())
        return false;
    // The last entry takes the freed place.
    *it = list.back();
    list.pop_back();
    return true;
}

effect* effect_get(const effect_list& list, effect_t type)
{
    for (std::uint32_t id : list) {
        effect* e = game_effect_get(morvu, id);
        // Only free effects match, so effect_add never merges into an effect that belongs to an
        // item.
        if (e && e->type == type && e->item == 0)
            return e;
    }
    return nullptr;
}

// Unlike effect_get, this sums every effect of the type, item-bound ones included; for example an
// item's 3 plus a free 2 gives 5.
int effect_query(const effect_list& list, effect_t type)
{
    int sum = 0;
    for (std::uint32_t id : list) {
        const effect* e = game_effect_get(morvu, id);
        if (e && e->type == type)
            sum += e->amount;
    }
    return sum;
}

// A permanent effect (0 turns) returns 0 and is unchanged. Above 1, turns are counted down and the
// new count is returned, so 3 gives 2 and then 1. At 1 it returns -1 and leaves turns at 1,
// marking the last turn.
int effect_expire(effect* e)
{
    morvu_assert(e != nullptr);
    if (e->turns > 1)
        e->turns--;
    else if (e->turns == 1)
        return -1;
    return static_cast<int>(e->turns);
}

nlohmann::ordered_json effect_serialize(const effect* e)
{
    nlohmann::ordered_json json = {
        {"oid", e->oid},
        {"type", effect_t_string(e->type)},
        {"start", e->start},
        {"turns", e->turns},
        {"amount", e->amount},
    };
    // Item is written only when set; deserialization defaults a missing item to 0, so the round
    // trip keeps it.
    if (e->item)
        json["item"] = e->item;
    return json;
}

static std::optional<std::int64_t> json_int(const nlohmann::ordered_json& json, const char* key)
{
    auto it = json.find(key);
    // A missing key or a non-integer value such as 1.5 or a string gives none, which the caller
    // treats as malformed.
    if (it == json.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<std::int64_t>();
}

static bool in_range(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return value >= low && value <= high;
}

effect* effect_deserialize(const nlohmann::ordered_json& json)
{
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string())
        return nullptr;
    const auto oid = json_int(json, "oid");
    const auto start = json_int(json, "start");
    const auto turns = json_int(json, "turns");
    const auto amount = json_int(json, "amount");
    const effect_t type = effect_t_value(json["type"].get<std::string>());
    const auto item = json_int(json, "item").value_or(0);
    // Each number must fit its field before the narrowing casts below, so they cannot wrap; an oid
    // of 0 and the type ET_NONE are refused.
    if (!oid || !in_range(*oid, 1, UINT32_MAX) || !start || !in_range(*start, 0, UINT32_MAX) || !turns
        || !in_range(*turns, 0, UINT32_MAX) || !amount || !in_range(*amount, INT32_MIN, INT32_MAX)
        || !in_range(item, 0, UINT32_MAX) || type == ET_NONE)
        return nullptr;

    auto e = std::make_unique<effect>();
    e->type = type;
    e->start = static_cast<std::uint32_t>(*start);
    e->turns = static_cast<std::uint32_t>(*turns);
    e->amount = static_cast<std::int32_t>(*amount);
    e->item = static_cast<std::uint32_t>(item);
    effect* raw = e.get();
    // An identifier given twice comes from a damaged file; the registry refuses it.
    if (game_effect_register(morvu, std::move(e), static_cast<std::uint32_t>(*oid)) == 0)
        return nullptr;
    return raw;
}

// Only identifiers are written; each effect record is serialized separately through
// effect_serialize.
nlohmann::ordered_json effects_serialize(const effect_list& list)
{
    auto json = nlohmann::ordered_json::array();
    for (std::uint32_t id : list)
        json.push_back(id);
    return json;
}

bool effects_deserialize(const nlohmann::ordered_json& json, effect_list& list)
{
    if (!json.is_array())
        return false;
    for (const auto& id : json) {
        // On a zero or non-unsigned entry the function fails, but identifiers appended before that
        // entry stay in list.
        if (!id.is_number_unsigned() || id.get<std::uint32_t>() == 0)
            return false;
        list.push_back(id.get<std::uint32_t>());
    }
    return true;
}
