// Setting the scene of a test: plain floor, a monster, an effect on the player.
#pragma once

#include <memory>
#include <string>

#include "combat/effects.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"

// Plain floor with nothing on it; with walled, a wall runs round the edge.
inline void clear_to_floor(map* m, bool walled = false)
{
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            map_tile& cell = m->grid[y][x];
            if (cell.m_oid)
                if (monster* mon = game_monster_get(morvu, cell.m_oid))
                    monster_destroy(mon);
            const bool edge = x == 0 || y == 0 || x == MAP_MAX_X - 1 || y == MAP_MAX_Y - 1;
            cell.type = walled && edge ? LT_WALL : LT_FLOOR;
            cell.base_type = LT_NONE;
            cell.timer = 0;
            cell.sobject = LS_NONE;
            cell.trap = TT_NONE;
            cell.m_oid = 0;
            inv_destroy(&cell.ilist, false);
        }
}

// Nothing worn and nothing carried, whatever the start gave.
inline void empty_pack(player* p)
{
    for (auto slot : player_equipment_slots)
        p->*slot = 0;
    while (inv_length(p->inventory.get()) > 0) {
        item* it = inv_get(p->inventory.get(), 0);
        inv_del_oid(&p->inventory, it->oid);
        item_destroy(it);
    }
}

// A monster of the kind at pos with the kind's hit points, registered and on its cell.
inline monster* place_monster(position pos, monster_t type, monster_action_t action = MA_ATTACK)
{
    auto mon = std::make_unique<monster>();
    mon->type = type;
    mon->pos = pos;
    mon->action = action;
    mon->hp = mon->hp_max = monster_data[type].hp_max;
    mon->inv = inv_new(mon.get());
    monster* raw = mon.get();
    game_monster_register(morvu, std::move(mon));
    map* m = game_map(morvu, pos.z);
    map_set_monster_at(m, pos, raw);
    m->mcount++;
    return raw;
}

// Puts an effect on the player: amount 0 keeps the table's, turns 0 makes it permanent.
inline effect* give_effect(player* p, effect_t type, int amount = 0, unsigned turns = 0)
{
    effect* e = effect_new(type);
    if (amount)
        e->amount = amount;
    e->turns = turns;
    return effect_add(p->effects, e);
}

// Everything told to the player so far, one message a line.
inline std::string told()
{
    std::string text;
    for (const auto& entry : morvu->log->entries)
        text += entry.message + "\n";
    return text + morvu->log->buffer;
}

// What the player was told since the last call, without surrounding blanks; the log is emptied.
inline std::string news()
{
    std::string text = told();
    morvu->log->entries.clear();
    morvu->log->buffer.clear();
    morvu->log->lastmsg.reset();
    const auto first = text.find_first_not_of(" \n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}
