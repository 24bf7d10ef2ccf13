// A player with an empty pack in an emptied town, and the money helpers of the town tests.
#pragma once

#include <string>

#include "core/game.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

class town_test : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        town = game_map(morvu, 0);
        clear_to_floor(town, true);
        p->pos = pos_new(10, 5, 0);
        empty_pack(p);
        p->strength = 20;
        p->bank_account = 0;
        p->outstanding_taxes = 0;
        news();
    }
    // The building the player stands in.
    void stand_in(sobject_t building) { map_sobject_set(game_map(morvu, p->pos.z), p->pos, building); }
    item* give(item_t type, unsigned id, unsigned count = 1)
    {
        item* it = item_new(type, id);
        if (type != IT_GOLD)
            it->count = count;
        const std::uint32_t oid = it->oid;
        EXPECT_TRUE(inv_add(&p->inventory, it));
        return game_item_get(morvu, oid);
    }
    void give_gold(unsigned amount) { give(IT_GOLD, amount); }
    unsigned gold() const { return player_get_gold(p); }
    // Everything asked and shown, one a line.
    static std::string asked(const scripted_ask& ask)
    {
        std::string text;
        for (const auto& line : ask.asked)
            text += line + "\n";
        return text;
    }

    player* p = nullptr;
    map* town = nullptr;
};
