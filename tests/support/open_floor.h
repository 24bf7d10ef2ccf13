// A fixture with the player of plain attributes standing on an emptied D2.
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
