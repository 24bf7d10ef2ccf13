// Fixtures that put the player on an emptied level.
#pragma once

#include "core/position.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"

class open_floor_test : public game_test {
protected:
    // Twelve in every attribute, level 1, the starting equipment.
    void configure(game_config& config) override { config.stats.reset(); }

    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        clear_to_floor(game_map(morvu, 2));
        p->pos = pos_new(30, 8, 2);
    }

    player* p = nullptr;
};

// A fixture with the player of strength 10, nothing worn or carried, on a walled and
// emptied D1.
class empty_pack_test : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, 1);
        clear_to_floor(m, true);
        p->pos = pos_new(10, 5, 1);
        empty_pack(p);
        p->strength = 10;
    }

    player* p = nullptr;
    map* m = nullptr;
};
