// The savegame object of the player: attributes, pack, equipment, knowledge, memory and statistics.
#include "core/stored.h"
#include "dungeon/fov.h"
#include "player/player.h"

using json = nlohmann::ordered_json;

namespace {

// Save keys of the equipment slots, paired by index with player_equipment_slots; both must list
// the slots in the same order.
constexpr const char* slot_keys[] = {"eq_amulet", "eq_weapon", "eq_sweapon", "eq_quiver", "eq_boots", "eq_cloak",
                                     "eq_gloves", "eq_helmet", "eq_shield", "eq_suit", "eq_ring_l", "eq_ring_r"};
// This checks only the counts, not that each key names the slot at its index.
static_assert(std::size(slot_keys) == player_equipment_slots.size());

// The plain counters of the statistics, in stored order, after the kills.
constexpr std::pair<const char*, std::uint32_t player_stats::*> stat_counters[] = {
    {"spells_cast", &player_stats::spells_cast},
    {"potions_quaffed", &player_stats::potions_quaffed},
    {"scrolls_read", &player_stats::scrolls_read},
    {"books_read", &player_stats::books_read},
    {"weapons_wasted", &player_stats::weapons_wasted},
    {"life_protected", &player_stats::life_protected},
    {"vandalism", &player_stats::vandalism},
    {"items_bought", &player_stats::items_bought},
    {"items_sold", &player_stats::items_sold},
    {"gems_sold", &player_stats::gems_sold},
    {"gold_found", &player_stats::gold_found},
    {"gold_sold_items", &player_stats::gold_sold_items},
    {"gold_sold_gems", &player_stats::gold_sold_gems},
    {"gold_bank_interest", &player_stats::gold_bank_interest},
    {"gold_spent_shop", &player_stats::gold_spent_shop},
    {"gold_spent_id_repair", &player_stats::gold_spent_id_repair},
    {"gold_spent_donation", &player_stats::gold_spent_donation},
    {"gold_spent_college", &player_stats::gold_spent_college},
    {"gold_spent_taxes", &player_stats::gold_spent_taxes},
    {"max_level", &player_stats::max_level},
    {"max_xp", &player_stats::max_xp},
    {"str_orig", &player_stats::str_orig},
    {"int_orig", &player_stats::int_orig},
    {"wis_orig", &player_stats::wis_orig},
    {"con_orig", &player_stats::con_orig},
    {"dex_orig", &player_stats::dex_orig},
};

// The names of the identified kinds of one family.
template <std::size_t N, std::size_t M>
json identified_serialize(const std::array<std::uint32_t, N>& known, const std::array<const char*, M>& names)
{
    // Each family's name table needs one entry per kind. Only kinds marked as known are written,
    // by name, so unidentified kinds are simply absent from the array.
    static_assert(N == M);
    json array = json::array();
    for (std::size_t i = 0; i < N; i++)
        if (known[i])
            array.push_back(names[i]);
    return array;
}

// The last argument only carries the enum type for stored::name. A missing key means nothing is
// identified and succeeds. A non-array, a non-string entry or an unknown name fails.
template <std::size_t N, typename E>
bool identified_deserialize(const json& object, const char* key, std::array<std::uint32_t, N>& known,
                            const std::array<const char*, N>& names, E)
{
    // The array is cleared first, so kinds not listed end up unknown. On failure it may hold the
    // kinds read before the bad entry.
    known.fill(0);
    const auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!it->is_array())
        return false;
    for (const auto& entry : *it) {
        if (!entry.is_string())
            return false;
        const auto kind = stored::name<E>(names, entry.get<std::string>());
        if (!kind)
            return false;
        known[*kind] = 1;
    }
    return true;
}

// The spell the repeat command casts: one of the known spells, or none when absent.
bool last_spell_deserialize(const json& object, player* p)
{
    // Without the key, last_spell keeps the value the new player starts with.
    if (!object.contains("last_spell"))
        return true;
    const auto id = stored::name<spell_id>(spell_id_names, object, "last_spell");
    // The spell must be among the known spells, so known_spells has to be loaded before this runs,
    // as player_deserialize does.
    if (!id || !spell_get(p, *id))
        return false;
    p->last_spell = *id;
    return true;
}

json stats_serialize(const player_stats& stats)
{
    // Kills are stored under monster type names, and only for types with a nonzero count. The
    // plain counters all come from stat_counters, which drives both saving and loading.
    json object;
    object["deepest_level"] = stats.deepest_level;
    json kills = json::object();
    for (std::size_t t = 0; t < MT_MAX; t++)
        if (stats.monsters_killed[t])
            kills[monster_t_names[t]] = stats.monsters_killed[t];
    object["monsters_killed"] = std::move(kills);
    for (const auto& [key, member] : stat_counters)
        object[key] = stats.*member;
    return object;
}

bool stats_deserialize(const json& object, player_stats& stats)
{
    if (!object.is_object())
        return false;
    // The deepest level must be a valid level index, and the kills object must exist, even when
    // empty.
    const auto deepest = stored::number(object, "deepest_level", 0, MAP_MAX - 1);
    const auto kills = object.find("monsters_killed");
    if (!deepest || kills == object.end() || !kills->is_object())
        return false;
    stats.deepest_level = static_cast<std::uint32_t>(*deepest);
    for (const auto& [name, count] : kills->items()) {
        const auto type = stored::name<monster_t>(monster_t_names, name);
        // Each stored kill count must be at least 1, matching the serializer, which omits zeros.
        // Types not named keep their current counts.
        const auto n = stored::number(count, 1, stored::int32_max);
        if (!type || !n)
            return false;
        stats.monsters_killed[*type] = static_cast<std::int32_t>(*n);
    }
    for (const auto& [key, member] : stat_counters) {
        // Every counter is required and limited to the range 0 to int32_max.
        const auto n = stored::number(object, key, 0, stored::int32_max);
        if (!n)
            return false;
        stats.*member = static_cast<std::uint32_t>(*n);
    }
    return true;
}

json memory_cell_serialize(const player_tile_memory& cell)
{
    json object = json::object();
    // Only nonzero fields are written, so an empty cell is stored as {}.
    if (cell.type)
        object["type"] = map_tile_t_string(cell.type);
    if (cell.sobject)
        object["sobject"] = sobject_t_string(cell.sobject);
    if (cell.item)
        object["item"] = item_t_string(cell.item);
    if (cell.item_colour)
        object["item_colour"] = colour_t_string(cell.item_colour);
    if (cell.trap)
        object["trap"] = trap_t_string(cell.trap);
    return object;
}

bool memory_cell_deserialize(const json& object, player_tile_memory& cell)
{
    if (!object.is_object())
        return false;
    // Absent fields fall back to the none values and to BLACK for the colour. A name that doesn't
    // resolve fails the cell.
    const auto type = stored::name_or(map_tile_t_names, object, "type", LT_NONE);
    const auto sobject = stored::name_or(sobject_t_names, object, "sobject", LS_NONE);
    const auto item = stored::name_or(item_t_names, object, "item", IT_NONE);
    const auto colour = stored::name_or(colour_t_names, object, "item_colour", BLACK);
    const auto trap = stored::name_or(trap_t_names, object, "trap", TT_NONE);
    if (!type || !sobject || !item || !colour || !trap)
        return false;
    cell = {*type, *sobject, *item, *colour, *trap};
    return true;
}

json sobjmem_serialize(const std::vector<player_sobject_memory>& list)
{
    json array = json::array();
    for (const auto& entry : list)
        array.push_back({{"pos", entry.pos.val()}, {"sobject", sobject_t_string(entry.sobject)}});
    return array;
}

bool sobjmem_deserialize(const json& array, std::vector<player_sobject_memory>& list)
{
    if (!array.is_array())
        return false;
    // Entries are appended to the list rather than replacing it; player_deserialize passes a
    // freshly made list.
    for (const auto& entry : array) {
        if (!entry.is_object())
            return false;
        const auto pos = stored::place(entry, "pos");
        const auto sobject = stored::name<sobject_t>(sobject_t_names, entry, "sobject");
        if (!pos || !sobject)
            return false;
        list.push_back({*pos, *sobject});
    }
    return true;
}

} // namespace

json player_memory_serialize(const player_memory_map& memory)
{
    json array = json::array();
    // The map is flattened row by row into one array of MAP_MAX_X × MAP_MAX_Y cells.
    for (const auto& row : memory)
        for (const auto& cell : row)
            array.push_back(memory_cell_serialize(cell));
    return array;
}

bool player_memory_deserialize(const json& array, player_memory_map& memory)
{
    // The size must match exactly. Cells are refilled in the same row-by-row order the serializer
    // used.
    if (!array.is_array() || array.size() != static_cast<std::size_t>(MAP_MAX_X * MAP_MAX_Y))
        return false;
    std::size_t index = 0;
    for (auto& row : memory)
        for (auto& cell : row)
            if (!memory_cell_deserialize(array[index++], cell))
                return false;
    return true;
}

json player_serialize(const player* p)
{
    json object;
    // An absent name is stored as an empty string, which player_deserialize turns back into no
    // name.
    object["name"] = p->name.value_or("");
    object["sex"] = static_cast<int>(p->sex);
    object["strength"] = p->strength;
    object["intelligence"] = p->intelligence;
    object["wisdom"] = p->wisdom;
    object["constitution"] = p->constitution;
    object["dexterity"] = p->dexterity;
    object["hp"] = p->hp;
    object["hp_max"] = p->hp_max;
    object["mp"] = p->mp;
    object["mp_max"] = p->mp_max;
    object["regen_counter"] = p->regen_counter;
    object["bank_account"] = p->bank_account;
    object["bank_ieslvtb"] = p->bank_ieslvtb;
    object["outstanding_taxes"] = p->outstanding_taxes;
    object["godly_goodwill"] = p->godly_goodwill;
    object["experience"] = p->experience;
    object["level"] = p->level;
    object["speed"] = p->speed;
    object["movement"] = p->movement;
    // Empty or unset parts are left out, and the loader gives each missing key an empty or default
    // value.
    if (!p->known_spells.empty())
        object["known_spells"] = spells_serialize(p->known_spells);
    // A value of SP_MAX or more means there is no spell to repeat, and nothing is written.
    if (p->last_spell < SP_MAX)
        object["last_spell"] = spell_id_string(p->last_spell);
    if (inv_length(p->inventory.get()) > 0)
        object["inventory"] = inv_serialize(p->inventory.get());
    if (!p->effects.empty())
        object["effects"] = effects_serialize(p->effects);
    // Empty slots, which hold oid 0, are left out.
    for (std::size_t i = 0; i < player_equipment_slots.size(); i++)
        if (const std::uint32_t id = p->*player_equipment_slots[i])
            object[slot_keys[i]] = id;
    object["identified_amulets"] = identified_serialize(p->identified_amulets, amulet_t_names);
    object["identified_armour"] = identified_serialize(p->identified_armour, armour_t_names);
    object["identified_books"] = identified_serialize(p->identified_books, spell_id_names);
    object["identified_potions"] = identified_serialize(p->identified_potions, potion_t_names);
    object["identified_rings"] = identified_serialize(p->identified_rings, ring_t_names);
    object["identified_scrolls"] = identified_serialize(p->identified_scrolls, scroll_t_names);
    object["courses_taken"] = p->school_courses_taken;
    object["position"] = p->pos.val();
    if (p->ptarget)
        object["ptarget"] = p->ptarget;
    // One memory map is written per dungeon level; the loader requires exactly MAP_MAX of them.
    json memory = json::array();
    for (const auto& m : p->memory)
        memory.push_back(player_memory_serialize(m));
    object["memory"] = std::move(memory);
    if (p->sobjmem)
        object["sobjmem"] = sobjmem_serialize(*p->sobjmem);
    object["stats"] = stats_serialize(p->stats);
    return object;
}

player_ptr player_deserialize(const json& object)
{
    if (!object.is_object())
        return nullptr;
    auto p = std::make_unique<player>();
    p->fv = fov_new();
    const auto name = stored::text(object, "name");
    // Sex must lie in the range PS_NONE to PS_MAX - 1.
    const auto sex = stored::number(object, "sex", PS_NONE, PS_MAX - 1);
    if (!name || !sex)
        return nullptr;
    if (!name->empty())
        p->name = *name;
    p->sex = static_cast<player_sex>(*sex);

    bool ok = true;
    // Reads one integer between lo and int32_max into member, cast to the member's type. A failure
    // clears ok, the remaining reads still run, and the check after them rejects the whole player.
    // An optional field that is absent reads as 0.
    const auto read = [&](const char* key, auto& member, std::int64_t lo, bool optional = false) {
        const auto n = optional ? stored::number_or(object, key, lo, stored::int32_max, 0)
                                : stored::number(object, key, lo, stored::int32_max);
        ok = ok && n.has_value();
        if (n)
            member = static_cast<std::remove_reference_t<decltype(member)>>(*n);
    };
    read("strength", p->strength, 0);
    read("intelligence", p->intelligence, 0);
    read("wisdom", p->wisdom, 0);
    read("constitution", p->constitution, 0);
    read("dexterity", p->dexterity, 0);
    // Hit points, mana, speed and goodwill may be negative. Level starts at 1, and the other
    // fields start at 0.
    read("hp", p->hp, stored::int32_min);
    read("hp_max", p->hp_max, 0);
    read("mp", p->mp, stored::int32_min);
    read("mp_max", p->mp_max, 0);
    read("regen_counter", p->regen_counter, 0);
    read("bank_account", p->bank_account, 0);
    read("bank_ieslvtb", p->bank_ieslvtb, 0);
    read("outstanding_taxes", p->outstanding_taxes, 0);
    read("godly_goodwill", p->godly_goodwill, stored::int32_min, true);
    read("experience", p->experience, 0);
    read("level", p->level, 1);
    read("speed", p->speed, stored::int32_min);
    read("movement", p->movement, 0);
    if (!ok)
        return nullptr;

    if (const auto it = object.find("known_spells"); it != object.end() && !spells_deserialize(*it, p->known_spells))
        return nullptr;
    if (!last_spell_deserialize(object, p.get()))
        return nullptr;
    // The loaded or new pack gets the player as owner, which the hooks need in order to find the
    // player.
    if (const auto it = object.find("inventory"); it != object.end())
        p->inventory = inv_deserialize(*it, p.get());
    else
        p->inventory = inv_new(p.get());
    if (!p->inventory)
        return nullptr;
    // Hooks are installed only after the pack is filled, so loading items is not subject to the
    // weight check.
    player_inv_hooks_install(p.get());
    if (const auto it = object.find("effects"); it != object.end() && !effects_deserialize(*it, p->effects))
        return nullptr;
    for (std::size_t i = 0; i < player_equipment_slots.size(); i++) {
        // A slot oid must be 1 or more when present; an absent key leaves the slot empty at 0.
        const auto id = stored::number_or(object, slot_keys[i], 1, stored::id_max, 0);
        if (!id)
            return nullptr;
        p.get()->*player_equipment_slots[i] = static_cast<std::uint32_t>(*id);
    }
    if (!identified_deserialize(object, "identified_amulets", p->identified_amulets, amulet_t_names, amulet_t{})
        || !identified_deserialize(object, "identified_armour", p->identified_armour, armour_t_names, armour_t{})
        || !identified_deserialize(object, "identified_books", p->identified_books, spell_id_names, spell_id{})
        || !identified_deserialize(object, "identified_potions", p->identified_potions, potion_t_names, potion_t{})
        || !identified_deserialize(object, "identified_rings", p->identified_rings, ring_t_names, ring_t{})
        || !identified_deserialize(object, "identified_scrolls", p->identified_scrolls, scroll_t_names, scroll_t{}))
        return nullptr;

    // Course counts must have exactly one entry per course slot.
    const auto courses = stored::numbers(object, "courses_taken", p->school_courses_taken.size(), 0, stored::int32_max);
    const auto pos = stored::place(object, "position");
    // ptarget is optional and reads as 0 when absent.
    const auto target = stored::number_or(object, "ptarget", 0, stored::id_max, 0);
    const auto memory = object.find("memory");
    // The memory array must hold one entry per dungeon level.
    if (!courses || !pos || !target || memory == object.end() || !memory->is_array() || memory->size() != MAP_MAX)
        return nullptr;
    std::copy(courses->begin(), courses->end(), p->school_courses_taken.begin());
    p->pos = *pos;
    p->ptarget = static_cast<std::uint32_t>(*target);
    for (std::size_t n = 0; n < MAP_MAX; n++)
        if (!player_memory_deserialize((*memory)[n], p->memory[n]))
            return nullptr;
    // The structure memory is allocated only when it was stored; otherwise sobjmem stays null.
    if (const auto it = object.find("sobjmem"); it != object.end()) {
        p->sobjmem = std::make_unique<std::vector<player_sobject_memory>>();
        if (!sobjmem_deserialize(*it, *p->sobjmem))
            return nullptr;
    }
    const auto stats = object.find("stats");
    // Statistics are required; without them the whole player is rejected.
    if (stats == object.end() || !stats_deserialize(*stats, p->stats))
        return nullptr;
    return p;
}
