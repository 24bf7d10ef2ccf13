// The game record: creation, destruction, registries and the turn sequence.
#include "core/game.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "combat/effects.h"
#include "core/assert.h"
#include "core/config.h"
#include "core/i18n.h"
#include "core/morvu.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/scrolls.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "town/buildings.h"

game* morvu = nullptr;

namespace {

// The current game; morvu points at it.
std::unique_ptr<game> current_game;

template <typename T>
std::uint32_t registry_add(registry<T>& reg, std::uint32_t& max_id, std::unique_ptr<T> obj, std::uint32_t stored_id)
{
    morvu_assert(obj != nullptr);
    std::uint32_t id = stored_id;
    if (id == 0)
        id = ++max_id;
    else
        max_id = std::max(max_id, id);
    morvu_assert(!reg.contains(id));
    obj->oid = id;
    reg.emplace(id, std::move(obj));
    return id;
}

template <typename T>
std::unique_ptr<T> registry_remove(registry<T>& reg, std::uint32_t id)
{
    auto it = reg.find(id);
    if (it == reg.end())
        return nullptr;
    std::unique_ptr<T> obj = std::move(it->second);
    reg.erase(it);
    return obj;
}

template <typename T>
T* registry_find(const registry<T>& reg, std::uint32_t id)
{
    morvu_assert(id != 0);
    auto it = reg.find(id);
    return it == reg.end() ? nullptr : it->second.get();
}

// Takes the preset letters, names and sexes from the configuration.
void game_apply_config(game* g, const game_config& config)
{
    player* p = g->p.get();
    if (config.name && !config.name->empty())
        p->name = *config.name;
    if (config.gender && !config.gender->empty())
        p->sex = parse_gender(config.gender->front());
    if (config.stats && !config.stats->empty()) {
        const char preset = static_cast<char>(std::tolower(static_cast<unsigned char>(config.stats->front())));
        g->player_stats_set = player_assign_bonus_stats(p, preset);
    }
}

} // namespace

bool game_load()
{
    // Saved games are read once they can be written.
    return false;
}

bool game_save(game*)
{
    // The saved game's format is written with the savegame.
    return false;
}

game::game() = default;
game::~game() = default;

void game_init(const game_config& config)
{
    current_game = std::make_unique<game>();
    morvu = current_game.get();
    game* g = morvu;

    const bool loaded = game_load();
    if (!loaded) {
        g->difficulty = static_cast<std::uint8_t>(std::clamp(config.difficulty, 0, 255));
        g->wizard = config.wizard;
        game_new(g);

        player_map_enter(g->p.get(), game_map(g, 0), false);
        scroll_mapping(g->p.get(), nullptr);
        game_apply_config(g, config);
        if (g->wizard)
            log_add_entry(g->log.get(), "%s", _("Wizard mode has been activated."));
    }

    if (config.auto_pickup)
        parse_autopickup_settings(&*config.auto_pickup, g->p->settings.auto_pickup);
}

game* game_destroy(game* g)
{
    morvu_assert(g != nullptr && g == current_game.get());
    // Monsters and items are owned by the registries and leave with them.
    current_game.reset();
    morvu = nullptr;
    return nullptr;
}

void game_items_shuffle(game* g)
{
    shuffle(g->amulet_material_mapping.data(), static_cast<int>(g->amulet_material_mapping.size()), 0);
    shuffle(g->potion_desc_mapping.data(), static_cast<int>(g->potion_desc_mapping.size()), 1);
    shuffle(g->ring_material_mapping.data(), static_cast<int>(g->ring_material_mapping.size()), 0);
    shuffle(g->scroll_desc_mapping.data(), static_cast<int>(g->scroll_desc_mapping.size()), 1);
    shuffle(g->book_desc_mapping.data(), static_cast<int>(g->book_desc_mapping.size()), 0);
}

void game_new(game* g)
{
    map_generation_reset();
    g->p = player_new();
    game_items_shuffle(g);
    building_dndstore_init();
    building_monastery_init();

    for (unsigned n = 0; n < MAP_MAX; n++) {
        // A map that cannot be furnished is generated again.
        while (!map_new(n, morvu_mazefile.c_str()))
            ;
    }

    g->gtime = 1;
    g->time_start = static_cast<std::int64_t>(std::time(nullptr));
    g->log = log_new();
    log_add_entry(g->log.get(), _("Welcome to Morvu %s!"), morvu_version);
    log_add_entry(g->log.get(), "%s", _("For a list of commands, press '?'."));
    log_set_time(g->log.get(), g->gtime);
}

map* game_map(game* g, unsigned nmap)
{
    morvu_assert(g != nullptr && nmap < MAP_MAX);
    return g->maps[nmap].get();
}

void game_spin_the_wheel(game* g)
{
    morvu_assert(g != nullptr);
    player* p = g->p.get();

    p->movement += static_cast<std::uint32_t>(std::max(player_get_speed(p), 0));

    for (unsigned n = 0; n < MAP_MAX; n++) {
        map_timer(g->maps[n].get());
        if (game_map_repopulates(g->gtime, n))
            map_fill_with_life(g->maps[n].get());
    }

    map* pm = game_map(g, p->pos.z);
    const map_tile_t ground = map_tiletype_at(pm, p->pos);
    if (ground == LT_WALL && !player_effect(p, ET_WALL_WALK))
        player_die(p, PD_STUCK, 0);
    else if (ground == LT_DEEPWATER && !player_effect(p, ET_LEVITATION))
        player_die(p, PD_DROWNED, 0);
    else if (ground == LT_LAVA && !player_effect(p, ET_LEVITATION))
        player_die(p, PD_MELTED, 0);

    if (damage_ptr dam = map_tile_damage(pm, p->pos, player_effect(p, ET_LEVITATION) > 0))
        player_damage_take(p, std::move(dam), PD_MAP, map_tiletype_at(pm, p->pos));

    // A snapshot: monsters born during the sweep act from the next turn.
    std::vector<std::uint32_t> sweep;
    sweep.reserve(g->monsters.size());
    for (const auto& [id, m] : g->monsters)
        sweep.push_back(id);
    for (std::uint32_t id : sweep) {
        monster* m = game_monster_get(g, id);
        // Monsters killed earlier in this sweep do not act again.
        if (m && m->hp > 0)
            monster_move(m);
    }

    game_remove_dead_monsters(g);

    // Spheres may annihilate each other while they roll.
    std::vector<sphere*> rolling;
    for (const auto& s : g->spheres)
        rolling.push_back(s.get());
    for (sphere* s : rolling) {
        auto alive = std::find_if(g->spheres.begin(), g->spheres.end(), [s](const auto& o) { return o.get() == s; });
        if (alive != g->spheres.end())
            sphere_move(s, g);
    }

    building_bank_calc_interest(g);

    g->gtime++;
    log_set_time(g->log.get(), g->gtime);
}

void game_remove_dead_monsters(game* g)
{
    morvu_assert(g != nullptr);
    while (!g->dead_monsters.empty()) {
        const std::uint32_t id = g->dead_monsters.back();
        g->dead_monsters.pop_back();
        if (monster* m = game_monster_get(g, id))
            monster_destroy(m);
    }
}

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
    return registry_remove(g->items, id);
}

std::unique_ptr<effect> game_effect_unregister(game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return registry_remove(g->effects, id);
}

std::unique_ptr<monster> game_monster_unregister(game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return registry_remove(g->monsters, id);
}

item* game_item_get(const game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return registry_find(g->items, id);
}

effect* game_effect_get(const game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return registry_find(g->effects, id);
}

monster* game_monster_get(const game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr);
    return registry_find(g->monsters, id);
}

bool game_map_repopulates(std::uint32_t gtime, unsigned nmap)
{
    return gtime % (nmap + 100) == 0;
}

unsigned game_remaining_turns(const game* g)
{
    return g->gtime > TIMELIMIT ? 0 : TIMELIMIT - g->gtime;
}

unsigned game_remaining_mobuls(const game* g)
{
    return (game_remaining_turns(g) + MOBUL - 1) / MOBUL;
}
