// The game record's registries of items, effects and monsters, and its construction.
#include "core/game.h"

#include <algorithm>

#include "combat/effects.h"
#include "core/assert.h"
#include "core/stored.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"

// Defined here, where every record the game owns is a complete type.
game::game() = default;
game::~game() = default;

// The record lives below the kinds it counts: its per-kind arrays are tied to them here.
template <typename array>
constexpr std::size_t size_of = std::tuple_size_v<array>;
static_assert(size_of<decltype(game::amulet_created)> == AM_MAX);
static_assert(size_of<decltype(game::amulet_material_mapping)> == AM_MAX);
static_assert(size_of<decltype(game::armour_created)> == AT_MAX);
static_assert(size_of<decltype(game::weapon_created)> == WT_MAX);
static_assert(size_of<decltype(game::monster_genocided)> == MT_MAX);
static_assert(size_of<decltype(game::potion_desc_mapping)> == PO_MAX);
static_assert(size_of<decltype(game::ring_material_mapping)> == RT_MAX);
static_assert(size_of<decltype(game::scroll_desc_mapping)> == ST_MAX);
static_assert(size_of<decltype(game::book_desc_mapping)> == SP_MAX);
static_assert(size_of<decltype(game::maps)> == MAP_MAX);

namespace {

// The next identifier; past the limit a free one below it (there are never that many
// records), so that the game's own save always loads.
template <typename T>
std::uint32_t registry_next_id(const registry<T>& reg, std::uint32_t& max_id)
{
    if (max_id < ID_LIMIT)
        return ++max_id;
    std::uint32_t id = 1;
    while (reg.contains(id))
        id++;
    return id;
}

template <typename T>
std::uint32_t registry_add(registry<T>& reg, std::uint32_t& max_id, std::unique_ptr<T> obj, std::uint32_t stored_id)
{
    morvu_assert(obj != nullptr);
    std::uint32_t id = stored_id;
    if (id == 0)
        id = registry_next_id(reg, max_id);
    // A stored identifier in use or past the limit comes from a damaged file: refuse it.
    if (stored_id != 0 && (stored_id > ID_LIMIT || reg.contains(id)))
        return 0;
    morvu_assert(!reg.contains(id));
    max_id = std::max(max_id, id);
    obj->oid = id;
    reg.add(id, std::move(obj));
    return id;
}

} // namespace

std::uint32_t game_item_register(game* g, std::unique_ptr<item> it, std::uint32_t stored_id)
{
    morvu_assert(g != nullptr);
    return registry_add(g->items, g->item_max_id, std::move(it), stored_id);
}

std::uint32_t game_effect_register(game* g, std::unique_ptr<effect> e, std::uint32_t stored_id)
{
    morvu_assert(g != nullptr);
    return registry_add(g->effects, g->effect_max_id, std::move(e), stored_id);
}

std::uint32_t game_monster_register(game* g, std::unique_ptr<monster> m, std::uint32_t stored_id)
{
    morvu_assert(g != nullptr);
    return registry_add(g->monsters, g->monster_max_id, std::move(m), stored_id);
}

std::unique_ptr<item> game_item_unregister(game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return g->items.remove(id);
}

std::unique_ptr<effect> game_effect_unregister(game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return g->effects.remove(id);
}

std::unique_ptr<monster> game_monster_unregister(game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return g->monsters.remove(id);
}
