// The game's rules between actions: a sound game passes, and each kind of damage is named.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/effects.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "world/invariants.h"

namespace {

// Fixture whose broken() joins every line that game_check_invariants reports, one per line, so an
// empty string means no rule is broken and a failed expectation prints the whole report.
class Invariants : public game_test {
protected:
    std::string broken() const
    {
        std::string all;
        for (const std::string& line : game_check_invariants(morvu))
            all += line + "\n";
        return all;
    }
};

TEST_F(Invariants, AFreshGameAndAPlayedOneAreSound)
{
    // The game straight from the fixture is checked before anything has happened in it.
    EXPECT_EQ(broken(), "");
    player* p = morvu->p.get();
    // Levels made on the way down, then the world turns while the player stays in the town.
    for (unsigned z : {1u, 5u, 12u, 0u})
        player_map_enter(p, game_map(morvu, z), true);
    // Fifty turns of the world after levels 1, 5 and 12 were entered, with the player last put
    // back on level 0.
    for (int turn = 0; turn < 50; turn++)
        game_spin_the_wheel(morvu);
    EXPECT_EQ(broken(), "");
}

// Each damage, made by hand, is reported with words that say what is wrong; what the
// game's destruction could not bear is undone afterwards.
TEST_F(Invariants, EachKindOfDamageIsNamed)
{
    using undo = std::function<void()>;
    // One kind of damage: name goes to the trace, make harms the given player and map and returns
    // what undoes it (empty when nothing needs undoing), and told is a piece of the report
    // expected.
    struct damage {
        const char* name;
        std::function<undo(player* p, map* m)> make;
        const char* told;
    };
    const std::vector<damage> cases = {
        {"an item in two places",
         [](player* p, map*) -> undo {
             // The gem goes into the pack and its oid also into the store's stock, so two holders
             // name it; the undo takes it off the stock again.
             item* it = item_new(IT_GEM, 1);
             inv_add(&p->inventory, it);
             morvu->store_stock->content.push_back(it->oid);
             return [] { morvu->store_stock->content.pop_back(); };
         },
         "lies both in"},
        {"an item nowhere", [](player*, map*) -> undo { item_new(IT_GEM, 2); return {}; }, "lies nowhere"},
        {"an unknown item in the pack",
         [](player* p, map*) -> undo {
             // An oid that the pack names but that no item has.
             p->inventory->content.push_back(999999);
             return [p] { p->inventory->content.pop_back(); };
         },
         "unknown item 999999"},
        {"a slot outside the pack",
         [](player* p, map* m) -> undo {
             // The ring lies on the floor under the player, yet the left ring slot names it; the
             // undo empties the slot.
             item* ring = item_new(IT_RING, 0);
             inv_add(map_ilist_at(m, p->pos), ring);
             p->eq_ring_l = ring->oid;
             return [p] { p->eq_ring_l = 0; };
         },
         "not in the pack"},
        {"a monster off its cell",
         [](player* p, map* m) -> undo {
             monster* mon = place_monster(pos_move(p->pos, GD_EAST), MT_KOBOLD);
             // The kobold stays in the game's list, but the cell it stands on no longer names it.
             map_tile_at(m, mon->pos)->m_oid = 0;
             return {};
         },
         "is not on its cell"},
        {"a cell naming an unknown monster",
         [](player* p, map* m) -> undo {
             map_tile* cell = map_tile_at(m, pos_move(p->pos, GD_WEST));
             cell->m_oid = 888888;
             return [cell] { cell->m_oid = 0; };
         },
         "unknown monster 888888"},
        {"a cell naming a monster that stands elsewhere",
         [](player* p, map* m) -> undo {
             const monster* mon = place_monster(pos_move(p->pos, GD_EAST), MT_KOBOLD);
             map_tile* cell = map_tile_at(m, pos_move(p->pos, GD_WEST));
             cell->m_oid = mon->oid;
             return [cell] { cell->m_oid = 0; };
         },
         "which is elsewhere"},
        {"a column of monsters that misses one",
         [](player* p, map* m) -> undo {
             const monster* mon = place_monster(pos_move(p->pos, GD_EAST), MT_KOBOLD);
             // The entry of monster_rows for the kobold's column is cleared; the undo keeps a
             // reference into the map and the old value, and runs before the game is destroyed.
             std::uint32_t& rows = m->monster_rows[static_cast<std::size_t>(mon->pos.x)];
             const std::uint32_t kept = rows;
             rows = 0;
             return [&rows, kept] { rows = kept; };
         },
         "columns of monsters of map"},
        {"too many hit points",
         [](player* p, map*) -> undo {
             // Five over the maximum that player_get_hp_max gives.
             p->hp = static_cast<int>(player_get_hp_max(p)) + 5;
             return {};
         },
         "hit points"},
        {"a wrapped bank balance",
         [](player* p, map*) -> undo {
             // Unsigned arithmetic wraps: 0u - 10u is ten below the largest value an unsigned int
             // holds.
             p->bank_account = 0u - 10u;
             return {};
         },
         "bank balance has wrapped"},
        {"a pack too heavy to weigh",
         [](player* p, map*) -> undo {
             // 250 grams a potion: twenty stacks of a million weigh more than an unsigned total holds.
             std::vector<item*> stacks;
             for (int i = 0; i < 20; i++) {
                 item* potions = item_new(IT_POTION, PO_WATER);
                 potions->count = 1'000'000;
                 p->inventory->content.push_back(potions->oid);
                 stacks.push_back(potions);
             }
             // The undo moves each stack from the pack to the store's stock, so every item is
             // still held somewhere when the game is destroyed.
             return [p, stacks] {
                 for (item* potions : stacks) {
                     p->inventory->content.pop_back();
                     morvu->store_stock->content.push_back(potions->oid);
                 }
             };
         },
         "the pack weighs"},
        {"an unknown effect",
         [](player* p, map*) -> undo {
             // An effect id that matches no effect in the game.
             p->effects.push_back(777777);
             return [p] { p->effects.pop_back(); };
         },
         "unknown effect 777777"},
    };
    // Each case gets a fresh game and first checks it is sound, so whatever the check reports
    // comes from that case's damage alone; the repair runs before the next game_destroy.
    for (const damage& d : cases) {
        SCOPED_TRACE(d.name);
        morvu = game_destroy(morvu);
        game_init(test_config);
        player* p = morvu->p.get();
        ASSERT_EQ(broken(), "");
        const undo repair = d.make(p, game_map(morvu, p->pos.z));
        EXPECT_NE(broken().find(d.told), std::string::npos) << broken();
        if (repair)
            repair();
    }
}

// game_check_clock returns no text for a sound step and a text naming the backward move otherwise.
// In these cases, 10 to 10 and 10 to 250 are sound, 10 to 9 is reported, and with time warp both
// 900 to 5 and 5 to 900 pass.
TEST(GameClock, MovesForwardAndBackOnlyThroughTimeWarp)
{
    struct step {
        std::uint32_t before, after;
        bool timewarp, sound;
    };
    for (const step& s : {step{10, 10, false, true}, step{10, 250, false, true}, step{10, 9, false, false},
                          step{900, 5, true, true}, step{5, 900, true, true}}) {
        const auto told = game_check_clock(s.before, s.after, s.timewarp);
        EXPECT_EQ(!told, s.sound) << s.before << " to " << s.after << (s.timewarp ? " warped" : "");
        if (told) {
            EXPECT_NE(told->find("went back"), std::string::npos) << *told;
        }
    }
}

} // namespace
