// The game's life and the world turn: creating, loading and destroying a game, and one turn of everything but the player.
#include "world/world.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "combat/effects.h"
#include "core/assert.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/scrolls.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "player/player_settings.h"
#include "town/buildings.h"
#include "world/savegame.h"

namespace {

// The current game; morvu points at it.
std::unique_ptr<game> current_game;

// The name cut to PLAYER_NAME_MAX bytes without splitting a character.
std::string name_cut(std::string name)
{
    if (name.size() <= PLAYER_NAME_MAX)
        return name;
    std::size_t end = PLAYER_NAME_MAX;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        end--;
    name.resize(end);
    return name;
}

// Every monster's turn, in identifier order. Monsters born during the sweep
// have identifiers above the last one issued before it and act from the next
// turn; monsters that died earlier in the sweep do not act again.
void monsters_sweep(game* g)
{
    g->monsters.for_each_until(g->monster_max_id, [g](monster* m) {
        if (m->hp > 0 && monster_has_turn(g, m, g->p->pos.z))
            monster_move(m);
    });
}

} // namespace

void game_apply_config(game* g, const game_config& config)
{
    player* p = g->p.get();
    if (config.name && !str_is_blank(*config.name))
        p->name = name_cut(*config.name);
    if (config.gender && !config.gender->empty())
        p->sex = parse_gender(config.gender->front());
    if (config.stats && !config.stats->empty()) {
        const char preset = static_cast<char>(std::tolower(static_cast<unsigned char>(config.stats->front())));
        g->player_stats_set = player_assign_bonus_stats(p, preset);
    }
}

void game_make_empty()
{
    current_game = std::make_unique<game>();
    morvu = current_game.get();
}

bool game_init(const game_config& config)
{
    game_make_empty();
    const bool loaded = game_load();
    game* g = morvu;
    if (!loaded) {
        // Whatever a refused save left behind goes with the record.
        game_make_empty();
        g = morvu;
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
    return loaded;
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

    monsters_sweep(g);
    game_remove_dead_monsters(g);

    spheres_move(g);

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
