// A fixture for casting: the player on an emptied D2, spells known on demand and
// monsters that survive a few spells.
#pragma once

#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "support/open_floor.h"
#include "support/scripted_ask.h"
#include "support/world.h"

class spell_test : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        m = game_map(morvu, 2);
        player_update_fov(p);
        news();
    }

    // The list never grows past its room, so the records known stay in place.
    spell* know(spell_id id, unsigned knowledge = 1)
    {
        p->known_spells.reserve(SP_MAX);
        p->known_spells.push_back(spell{id, knowledge, 0});
        return &p->known_spells.back();
    }

    monster* sturdy(position pos, monster_t type = MT_ORC)
    {
        monster* mon = place_monster(pos, type);
        mon->hp = mon->hp_max = 1000;
        player_update_fov(p);
        return mon;
    }

    position at(int dx, int dy) const { return pos_new(p->pos.x + dx, p->pos.y + dy, 2); }

    map* m = nullptr;
    scripted_ask ask;
};
