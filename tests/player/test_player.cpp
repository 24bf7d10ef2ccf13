// The player: creation, presets, attributes, turns and movement.
#include <gtest/gtest.h>

#include "combat/effects.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/gems.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

// Fixture for the player tests on the shared game fixture. configure clears config.stats before
// the game starts, which NewCharacter confirms through player_stats_set being false.
class Player : public game_test {
protected:
    void configure(game_config& config) override
    {
        config.stats.reset();
    }

    // Reads the game's player on every call, so a test never holds a stale pointer across setup.
    player* p() { return morvu->p.get(); }

    // An open floor around the player on D2, away from town.
    void clear_level()
    {
        clear_to_floor(game_map(morvu, 2));
        p()->pos = pos_new(30, 8, 2);
    }

    // Returns the effect so a test can remove it later, as RegenerationNeverTakesAway does with
    // its negative regeneration.
    effect* give(effect_t type, int amount, unsigned turns = 0) { return give_effect(p(), type, amount, turns); }
};

} // namespace

TEST_F(Player, NewCharacter)
{
    EXPECT_EQ(p()->strength, 12u);
    EXPECT_EQ(p()->dexterity, 12u);
    EXPECT_EQ(p()->hp, 17);
    EXPECT_EQ(p()->hp_max, 17u);
    EXPECT_EQ(p()->mp_max, 17u);
    EXPECT_EQ(p()->level, 1u);
    EXPECT_EQ(player_get_speed(p()), 100);
    EXPECT_FALSE(morvu->player_stats_set);
    EXPECT_STREQ(player_get_level_desc(p()), "novice explorer");
    // Speed 100 and an armour class of 3 are the defaults against which AttributesFollowEffects
    // and MovementPointsAndSpeed measure their changes.
    EXPECT_EQ(player_get_ac(p()), 3u) << "leather armour 2 + 1";
    ASSERT_NE(p()->eq_weapon, 0u);
    EXPECT_EQ(game_item_get(morvu, p()->eq_weapon)->id, WT_DAGGER);
    EXPECT_TRUE(p()->identified_armour[AT_LEATHER]);
    EXPECT_FALSE(p()->identified_armour[AT_ELVENCHAIN]) << "unique armour must be found out";
}

TEST_F(Player, Presets)
{
    struct {
        char preset;
        unsigned str, dex, con, intelligence, wis;
    } cases[] = {
        {'a', 20, 15, 16, 12, 12}, {'b', 15, 20, 14, 12, 14}, {'c', 16, 12, 20, 12, 15}, {'d', 12, 14, 12, 20, 17},
    };
    for (const auto& c : cases) {
        auto fresh = player_new();
        ASSERT_TRUE(player_assign_bonus_stats(fresh.get(), c.preset));
        EXPECT_EQ(fresh->strength, c.str) << c.preset;
        EXPECT_EQ(fresh->dexterity, c.dex) << c.preset;
        EXPECT_EQ(fresh->constitution, c.con) << c.preset;
        EXPECT_EQ(fresh->intelligence, c.intelligence) << c.preset;
        EXPECT_EQ(fresh->wisdom, c.wis) << c.preset;
        // Maximum hit points follow constitution + 5; for example, preset 'c' gives 25.
        EXPECT_EQ(fresh->hp_max, c.con + 5) << c.preset;
        // str_orig records the strength the preset set.
        EXPECT_EQ(fresh->stats.str_orig, c.str);
    }

    // Over 50 rounds, 'f' must always distribute exactly 75 points across the five attributes, and
    // 'e' must put 20 into one of the four attributes checked, not wisdom.
    for (int round = 0; round < 50; round++) {
        auto random = player_new();
        ASSERT_TRUE(player_assign_bonus_stats(random.get(), 'f'));
        EXPECT_EQ(random->strength + random->dexterity + random->constitution + random->intelligence + random->wisdom, 75u);

        auto picked = player_new();
        ASSERT_TRUE(player_assign_bonus_stats(picked.get(), 'e'));
        const bool fixed = picked->strength == 20 || picked->dexterity == 20 || picked->constitution == 20
            || picked->intelligence == 20;
        EXPECT_TRUE(fixed);
    }

    // Unknown letters, an uppercase letter, zero and -1 are refused, and strength stays at its
    // default of 12.
    for (int refused : {int{'g'}, int{'A'}, 0, -1}) {
        auto other = player_new();
        EXPECT_FALSE(player_assign_bonus_stats(other.get(), refused));
        EXPECT_EQ(other->strength, 12u);
    }
}

TEST_F(Player, AttributesFollowEffects)
{
    give(ET_HEROISM, 5);
    // Heroism of 5 lifts strength and wisdom from 12 to 17.
    EXPECT_EQ(player_get_str(p()), 17);
    EXPECT_EQ(player_get_wis(p()), 17);
    give(ET_DIZZINESS, 5);
    // Dizziness of 5, given on top of heroism, leaves dexterity at 12.
    EXPECT_EQ(player_get_dex(p()), 12);
    give(ET_DEC_STR, 20);
    // A decrease of 20 drives strength below zero; the getter returns a signed value, so the
    // result does not wrap.
    EXPECT_LT(player_get_str(p()), 0);
    give(ET_PROTECTION, 3);
    // 3 from the leather armour plus the protection of 3 gives 6.
    EXPECT_EQ(player_get_ac(p()), 6u) << "leather armour +1 and the protection";
}

TEST_F(Player, GoldCountsInContainers)
{
    item* purse = item_new(IT_GOLD, 30);
    const std::uint32_t purse_id = purse->oid;
    inv_add(&p()->inventory, purse);
    item* bag = item_new(IT_CONTAINER, 0);
    inv_add(&bag->content, item_new(IT_GOLD, 50));
    inv_add(&p()->inventory, bag);
    EXPECT_EQ(player_get_gold(p()), 80u);

    // Of 80 gold, 30 lies in the loose pile and 50 in the bag. Removing 40 empties the loose pile,
    // which is then destroyed, and leaves 40.
    player_remove_gold(p(), 40);
    EXPECT_EQ(player_get_gold(p()), 40u);
    EXPECT_EQ(game_item_get(morvu, purse_id), nullptr) << "the emptied pile is gone";
    // Asking for more than is held stops at zero rather than wrapping.
    player_remove_gold(p(), 100);
    EXPECT_EQ(player_get_gold(p()), 0u);
}

TEST_F(Player, MovementPointsAndSpeed)
{
    clear_level();
    // Monsters born on the level during the turns may fight the player: they must not end the game.
    p()->hp = 100000;
    // Slowness and burden lower the speed through effects; the world waits on the player's points.
    struct {
        int speed;
        effect_t slowed_by;
        int amount;
        unsigned world_turns;
    } cases[] = {
        {NORMAL, ET_SLOWNESS, 50, 24}, {NORMAL, ET_BURDENED, 25, 16}, {NORMAL, ET_NONE, 0, 12},
        {VFAST, ET_NONE, 0, 8},        {DOUBLE, ET_NONE, 0, 6},
        // Without any speed left the player still acts at the slowest pace.
        {NORMAL, ET_SLOWNESS, 100, 48},
    };
    for (const auto& c : cases) {
        p()->effects.clear();
        if (c.slowed_by != ET_NONE)
            give(c.slowed_by, c.amount);
        p()->speed = c.speed;
        // Movement points are zeroed so that points left from the previous case cannot shift the
        // count.
        p()->movement = 0;
        const std::uint32_t before = morvu->gtime;
        for (int i = 0; i < 12; i++)
            player_make_move(p(), 1, false, nullptr);
        EXPECT_EQ(morvu->gtime - before, c.world_turns) << "speed " << player_get_speed(p());
    }
}

// Below the slowest pace of the scale every speed waits as long as that pace, never less.
TEST_F(Player, SlowerPlayersNeverActMoreOften)
{
    unsigned faster_waits = 0;
    // Steps the speed from 100 down to 0 in 21 steps of 5. Each speed must wait at least as long
    // as the faster one before it and at most 48, and the last one, speed 0, reaches exactly 48.
    for (int speed = 100; speed >= 0; speed -= 5) {
        // No monster born meanwhile comes to end the count.
        clear_level();
        p()->hp = 100000;
        p()->speed = speed;
        p()->movement = 0;
        const std::uint32_t before = morvu->gtime;
        for (int i = 0; i < 12; i++)
            player_make_move(p(), 1, false, nullptr);
        const unsigned waits = morvu->gtime - before;
        EXPECT_GE(waits, faster_waits) << "speed " << speed;
        EXPECT_LE(waits, 48u) << "speed " << speed;
        faster_waits = waits;
    }
    EXPECT_EQ(faster_waits, 48u);
}

TEST_F(Player, SlowPlayersSufferEveryWorldTurn)
{
    clear_level();
    give(ET_SLOWNESS, 50);
    give(ET_POISON, 15, 100);
    p()->hp = p()->hp_max = 100;
    player_make_move(p(), 3, false, nullptr);
    // Slowness of 50 makes each of the three moves span two world turns, six in all. Losing 12 hit
    // points means the poison takes 2 on each of them.
    EXPECT_EQ(p()->hp, 100 - 6 * 2) << "poison of 15 bites every world turn, six of them";
}

TEST_F(Player, TimeStopHoldsTheWorld)
{
    clear_level();
    give(ET_TIMESTOP, 1, 3);
    const std::uint32_t before = morvu->gtime;
    player_make_move(p(), 3, false, nullptr);
    // A time stop of 3 turns advances the world once, on the turn it runs out, and then the effect
    // is gone.
    EXPECT_EQ(morvu->gtime, before + 1) << "only the turn on which it ran out moves the world";
    EXPECT_EQ(player_effect(p(), ET_TIMESTOP), 0);
}

TEST_F(Player, StepsAndObstacles)
{
    clear_level();
    map* m = game_map(morvu, 2);
    map_tiletype_set(m, pos_new(31, 8, 2), LT_WALL);
    // Bumping into a wall returns 0 and leaves the player at (30, 8).
    EXPECT_EQ(player_move(p(), GD_EAST, true), 0) << "walking into a wall takes no time";
    EXPECT_EQ(p()->pos, pos_new(30, 8, 2));

    EXPECT_EQ(player_move(p(), GD_NORTH, true), 1);
    EXPECT_EQ(p()->pos, pos_new(30, 7, 2));

    map_sobject_set(m, pos_new(30, 6, 2), LS_CLOSEDDOOR);
    // The closed door north is opened at a cost of one turn, but the player stays where he was.
    EXPECT_EQ(player_move(p(), GD_NORTH, true), 1);
    EXPECT_EQ(map_sobject_at(m, pos_new(30, 6, 2)), LS_OPENDOOR) << "walking into a door opens it";
    EXPECT_EQ(p()->pos, pos_new(30, 7, 2));

    map_tiletype_set(m, pos_new(29, 7, 2), LT_DEEPWATER);
    // Deep water refuses the step at no cost until levitation allows it.
    EXPECT_EQ(player_move(p(), GD_WEST, true), 0);
    give(ET_LEVITATION, 1, 20);
    EXPECT_EQ(player_move(p(), GD_WEST, true), 1);
    EXPECT_EQ(p()->pos, pos_new(29, 7, 2));

    give(ET_BLINDNESS, 1, 20);
    map_tiletype_set(m, pos_new(28, 7, 2), LT_TREE);
    // Blind, the bump into the tree costs a turn and writes the tree into memory at D2 (28, 7).
    EXPECT_EQ(player_move(p(), GD_WEST, true), 1) << "bumping blind costs a turn";
    EXPECT_EQ(p()->memory[2][7][28].type, LT_TREE);

    // The map's edge: a step off the map uses no time.
    p()->pos = pos_new(0, 8, 2);
    EXPECT_EQ(player_move(p(), GD_WEST, true), 0);
}

TEST_F(Player, TrappedInAPit)
{
    clear_level();
    // While trapped for 2 turns, each check returns false and advances the world by one turn.
    // After the second check the effect is 0 and movement becomes possible.
    give(ET_TRAPPED, 1, 2);
    const std::uint32_t before = morvu->gtime;
    EXPECT_FALSE(player_movement_possible(p()));
    EXPECT_EQ(morvu->gtime, before + 1) << "struggling in the pit takes a turn";
    EXPECT_FALSE(player_movement_possible(p()));
    EXPECT_EQ(player_effect(p(), ET_TRAPPED), 0) << "climbed out";
    EXPECT_TRUE(player_movement_possible(p()));
}

TEST_F(Player, RegenerationNeverTakesAway)
{
    clear_level();
    p()->hp = 10;
    effect* drain = give(ET_INC_HP_REGEN, -5);
    // The counter is zeroed before each move so both moves start from the same point. A
    // regeneration of -5 must leave hit points at 10; after it is removed, +2 takes them from 10
    // to 13 in one move.
    p()->regen_counter = 0;
    player_make_move(p(), 1, false, nullptr);
    EXPECT_EQ(p()->hp, 10);
    effect_del(p()->effects, drain);
    effect_destroy(drain);
    give(ET_INC_HP_REGEN, 2);
    p()->regen_counter = 0;
    player_make_move(p(), 1, false, nullptr);
    EXPECT_EQ(p()->hp, 13);
}

TEST_F(Player, ArrivingOnLevels)
{
    player* pl = p();
    // Past the first turn, home is no longer where the player arrives in town.
    morvu->gtime = 2;
    player_map_enter(pl, game_map(morvu, 1), false);
    EXPECT_EQ(map_sobject_at(game_map(morvu, 1), pl->pos), LS_CAVERNS_EXIT);
    EXPECT_EQ(pl->stats.deepest_level, 1u);
    EXPECT_NE(morvu->log->buffer.find("You enter the caverns of Vesk."), std::string::npos);

    player_map_enter(pl, game_map(morvu, 2), false);
    EXPECT_EQ(map_sobject_at(game_map(morvu, 2), pl->pos), LS_STAIRSUP);
    // Going up from D2 lands on D1's down stairs and stamps D2's visited time with the current
    // game time.
    player_map_enter(pl, game_map(morvu, 1), false);
    EXPECT_EQ(map_sobject_at(game_map(morvu, 1), pl->pos), LS_STAIRSDOWN);
    EXPECT_EQ(game_map(morvu, 2)->visited, morvu->gtime);

    player_map_enter(pl, game_map(morvu, 0), false);
    EXPECT_EQ(map_sobject_at(game_map(morvu, 0), pl->pos), LS_CAVERNS_ENTRY);
    // Travel between the town and level 11 uses the elevator pair: up on arrival at 11, down on
    // return to the town.
    player_map_enter(pl, game_map(morvu, 11), false);
    EXPECT_EQ(map_sobject_at(game_map(morvu, 11), pl->pos), LS_ELEVATORUP);
    player_map_enter(pl, game_map(morvu, 0), false);
    EXPECT_EQ(map_sobject_at(game_map(morvu, 0), pl->pos), LS_ELEVATORDOWN);

    // With the last argument true, the player lands on any passable cell of level 5, and the
    // deepest level stays 11.
    player_map_enter(pl, game_map(morvu, 5), true);
    EXPECT_EQ(pl->pos.z, 5u);
    EXPECT_TRUE(map_pos_passable(game_map(morvu, 5), pl->pos));
    EXPECT_EQ(pl->stats.deepest_level, 11u);
}

TEST_F(Player, SearchingFindsTraps)
{
    clear_level();
    map* m = game_map(morvu, 2);
    map_trap_set(m, pos_new(31, 8, 2), TT_DART);
    // A high intelligence is set for this search to find the dart trap one cell east and record it
    // in memory.
    p()->intelligence = 100;
    player_search(p());
    EXPECT_EQ(p()->memory[2][8][31].trap, TT_DART);
    EXPECT_NE(told().find("You find a dart trap!"), std::string::npos) << told();
}

namespace {

// Used as the pack's pre_add hook; returning 0 refuses every item offered.
int refuse_everything(inventory*, item*)
{
    return 0;
}

} // namespace

TEST_F(Player, PickingUpOneItemTakesTwoTurns)
{
    clear_level();
    inventory_ptr* floor = map_ilist_at(game_map(morvu, 2), p()->pos);
    item* gem = item_new(IT_GEM, GT_DIAMOND);
    gem->bonus = 5;
    const std::uint32_t gem_id = gem->oid;
    inv_add(floor, gem);
    const unsigned carried = inv_length(p()->inventory.get());
    const std::uint32_t before = morvu->gtime;

    player_pickup(p());
    // Picking up a single item takes two world turns, releases the emptied floor pile to null and
    // appends the gem at the end of the pack.
    EXPECT_EQ(morvu->gtime - before, 2u);
    EXPECT_EQ(*floor, nullptr) << "the emptied pile is gone";
    ASSERT_EQ(inv_length(p()->inventory.get()), carried + 1);
    EXPECT_EQ(inv_get(p()->inventory.get(), carried)->oid, gem_id);
    EXPECT_NE(told().find("You pick up a 5 carats diamond."), std::string::npos) << told();
}

TEST_F(Player, GettingAllOfAPileTakesEverythingInOrder)
{
    clear_level();
    inventory_ptr* floor = map_ilist_at(game_map(morvu, 2), p()->pos);
    item* pile[] = {item_new(IT_GEM, 0), item_new(IT_GOLD, 25), item_new(IT_SCROLL, 0)};
    for (item* it : pile) {
        it->player_owned = 1;
        inv_add(floor, it);
    }
    const unsigned carried = inv_length(p()->inventory.get());

    scripted_ask answers;
    // The scripted answer 'a' on the first item takes the whole pile. All three items arrive in
    // floor order with player_owned cleared, and the 25 gold counts as found.
    answers.item_actions = {{'a', pile[0]->oid}};
    player_pickup(p());
    EXPECT_EQ(*floor, nullptr);
    ASSERT_EQ(inv_length(p()->inventory.get()), carried + 3);
    for (unsigned i = 0; i < 3; i++) {
        EXPECT_EQ(inv_get(p()->inventory.get(), carried + i), pile[i]);
        EXPECT_FALSE(pile[i]->player_owned);
    }
    EXPECT_EQ(p()->stats.gold_found, 25u);
}

TEST_F(Player, APickUpThePackRefusesStaysOnTheFloor)
{
    clear_level();
    inventory_ptr* floor = map_ilist_at(game_map(morvu, 2), p()->pos);
    item* gold = item_new(IT_GOLD, 40);
    inv_add(floor, gold);
    p()->inventory->pre_add = refuse_everything;
    const unsigned carried = inv_length(p()->inventory.get());

    // When the pack refuses, the call still reports 2 turns but the gold stays on the floor and
    // none counts as found.
    EXPECT_EQ(player_item_pickup(p(), floor, gold, false), 2);
    ASSERT_EQ(inv_length(floor->get()), 1u);
    EXPECT_EQ(inv_get(floor->get(), 0), gold);
    EXPECT_EQ(inv_length(p()->inventory.get()), carried);
    EXPECT_EQ(p()->stats.gold_found, 0u);

    inv_add(floor, item_new(IT_GEM, 0));
    player_pickup(p());
    // With two items on the floor, the command stops at the refused gold, so the gem is not tried
    // either.
    EXPECT_EQ(inv_length(floor->get()), 2u) << "the command stops at the first refusal";
    EXPECT_EQ(inv_length(p()->inventory.get()), carried);
}

TEST_F(Player, AnItemThatBurnsWhileBeingPickedUpIsGone)
{
    clear_level();
    map* m = game_map(morvu, 2);
    // Fire that burns what lies in it on the next world turn.
    map_tile* cell = map_tile_at(m, p()->pos);
    cell->base_type = LT_FLOOR;
    cell->type = LT_FIRE;
    // The fire's timer of 6 and its tracking make it burn the cell's items on the next world turn,
    // during the pickup. The pickup reports one turn, and the potion is destroyed rather than
    // reaching the pack.
    cell->timer = 6;
    map_timer_track(m, p()->pos);
    give(ET_RESIST_FIRE, 100);
    item* potion = item_new(IT_POTION, PO_HEAL);
    const std::uint32_t potion_id = potion->oid;
    inv_add(map_ilist_at(m, p()->pos), potion);
    const unsigned carried = inv_length(p()->inventory.get());

    EXPECT_EQ(player_item_pickup(p(), map_ilist_at(m, p()->pos), potion, false), 1);
    EXPECT_EQ(game_item_get(morvu, potion_id), nullptr) << "the potion shattered in the flames";
    EXPECT_EQ(inv_length(p()->inventory.get()), carried);
    EXPECT_EQ(*map_ilist_at(m, p()->pos), nullptr);
}

// Interrupted while bending down, the player has picked up nothing and is not told he did.
TEST_F(Player, AnInterruptedPickUpClaimsNothing)
{
    clear_level();
    inventory_ptr* floor = map_ilist_at(game_map(morvu, 2), p()->pos);
    item* gem = item_new(IT_GEM, GT_DIAMOND);
    inv_add(floor, gem);
    // The fading attunement after the first turn interrupts; the player stops.
    give(ET_WALL_WALK, 1, 6);
    scripted_ask ask;
    EXPECT_EQ(player_item_pickup(p(), floor, gem, false), 1);
    EXPECT_EQ(inv_length(floor->get()), 1u);
    EXPECT_EQ(told().find("You pick up"), std::string::npos) << told();
    EXPECT_NE(told().find("You stop picking up"), std::string::npos) << told();
}

// Poison is told once in an action and hurts on quietly, interrupting nothing until the
// hit points run low; a new command tells it again.
TEST_F(Player, PoisonIsToldOnceAndInterruptsOnlyWhenLow)
{
    clear_level();
    p()->hp_max = 100;
    p()->hp = 100;
    give(ET_POISON, 14, 200);
    scripted_ask ask;
    ask.yesno = {false};
    // Poison of 14 over 20 resting turns takes hit points from 100 to 80 without asking anything,
    // and its message appears exactly once.
    EXPECT_TRUE(player_make_move(p(), 20, true, "resting"));
    EXPECT_TRUE(ask.asked.empty()) << ask.asked.front();
    EXPECT_EQ(p()->hp, 80);
    const std::string text = told();
    const auto first = text.find("You feel poison running through your veins.");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("You feel poison", first + 1), std::string::npos) << text;

    // Low on hit points the poison interrupts and the player may stop.
    p()->hp = 27;
    // At 27 hit points the poison interrupts and asks whether to continue; the scripted no ends
    // resting with false, at 25 hit points.
    EXPECT_FALSE(player_make_move(p(), 5, true, "resting"));
    ASSERT_EQ(ask.asked.size(), 1u);
    EXPECT_EQ(ask.asked.front(), "Do you want to continue resting?");
    EXPECT_EQ(p()->hp, 25);
}

// Raising the maxima by a share: at least one point, and a negative share never wraps.
TEST_F(Player, MaximaGrowByTheirShare)
{
    struct {
        int amount;
        unsigned expected;
    } cases[] = {{50, 150}, {1, 101}, {0, 101}, {-10, 101}, {-500, 101}};
    // With a base of 100: a share of 50 adds 50 and a share of 1 adds 1. Zero and any negative
    // share still add the minimum of 1, and current hit points follow the maximum.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        p()->hp_max = 100;
        p()->hp = 100;
        effect* e = effect_new(ET_INC_HP_MAX);
        e->amount = c.amount;
        player_effect_add(p(), e);
        EXPECT_EQ(p()->hp_max, c.expected);
        EXPECT_EQ(p()->hp, static_cast<int>(c.expected));
    }
}

// A servant and the player swap places when each may stand on the other's cell; a
// refused swap takes no time and says why.
TEST_F(Player, ServantsSwapPlacesWhereBothCanStand)
{
    clear_level();
    map* m = game_map(morvu, 2);
    const position start = p()->pos;
    const position east = pos_new(31, 8, 2);
    struct {
        const char* what;
        monster_t type;
        map_tile_t servant_ground, player_ground;
        bool wall_walk;
        const char* told;
    } cases[] = {
        {"on the floor", MT_JACKAL, LT_FLOOR, LT_FLOOR, false, "You swap places with the jackal."},
        {"the bat over deep water", MT_GIANT_BAT, LT_DEEPWATER, LT_FLOOR, false, "You cannot go where the giant bat stands."},
        {"the player in the rock", MT_JACKAL, LT_FLOOR, LT_WALL, true, "The jackal cannot go where you stand."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_level();
        p()->effects.clear();
        if (c.wall_walk)
            give(ET_WALL_WALK, 1, 100);
        map_tiletype_set(m, east, c.servant_ground);
        map_tiletype_set(m, start, c.player_ground);
        // The monster is placed as a servant; the move's text decides whether a swap is expected,
        // with only a "You swap" message counting as one.
        monster* servant = place_monster(east, c.type, MA_SERVE);
        const std::uint32_t id = servant->oid;
        player_update_fov(p());
        // The last message is cleared before the move so the text checked belongs to this case.
        morvu->log->lastmsg.reset();
        const bool swaps = std::string(c.told).rfind("You swap", 0) == 0;

        // A refused swap costs 0 turns and leaves both in place: the bat cannot be left over deep
        // water, and the jackal cannot stand where the wall-walking player is inside the rock.
        EXPECT_EQ(player_move(p(), GD_EAST, false), swaps ? 1 : 0);
        EXPECT_NE(told().find(c.told), std::string::npos) << told();
        EXPECT_EQ(p()->pos, swaps ? east : start);
        EXPECT_EQ(game_monster_get(morvu, id)->pos, swaps ? start : east);
        EXPECT_EQ(map_get_monster_at(m, swaps ? start : east), game_monster_get(morvu, id));
    }
}
