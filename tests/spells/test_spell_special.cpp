// The spells with an action of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dungeon/map.h"
#include "dungeon/sobjects.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "spells/spells.h"
#include "support/spell_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

using SpecialSpell = spell_test;

// Calls the handlers of spells with their own actions directly, passing either a spell value built
// in place as spell{id, knowledge, 0} or nullptr. The spell_test fixture supplies the player p,
// the map m and the scripted ask queues of positions, items and spells. Tests place monsters,
// fixtures and items around the player, queue the answers a handler will ask for, and then check
// hit points, map tiles, counters and the message log. Random outcomes are checked as counts over
// many casts, within bounds.
TEST_F(SpecialSpell, CharmWorksOnlyUpToTheWisdomGap)
{
    spell s{SP_CHM, 1, 0};
    // Each row bounds how many of 100 casts charm the orc at a given wisdom: wisdom 3 never
    // charms, 2 and 1 always do, and 0 does only some of the time.
    struct {
        unsigned wisdom; // against an orc of level 2
        int least, most; // charmed in 100 casts
    } cases[] = {{3, 0, 0}, {2, 100, 100}, {1, 100, 100}, {0, 20, 60}};
    for (const auto& c : cases) {
        p->wisdom = c.wisdom;
        int charmed = 0;
        for (int i = 0; i < 100; i++) {
            // A fresh orc for every cast, so an earlier charm cannot carry over.
            monster* orc = place_monster(at(2, 0), MT_ORC);
            // The handler returns true whether or not the charm takes hold.
            ASSERT_TRUE(spell_charm_monster(&s, p, orc));
            charmed += monster_effect(orc, ET_CHARM_MONSTER) != 0;
            monster_destroy(orc);
        }
        EXPECT_GE(charmed, c.least) << c.wisdom;
        EXPECT_LE(charmed, c.most) << c.wisdom;
    }
}

TEST_F(SpecialSpell, DehydrationAndFingerOfDeathAmounts)
{
    p->level = 4;
    monster* orc = sturdy(at(2, 0));
    // For a level-4 caster, knowledge 6 deals 40 more damage than knowledge 1.
    for (auto [knowledge, expected] : {std::pair{1u, 44}, {6u, 84}}) {
        spell s{SP_DRY, knowledge, 0};
        const int before = orc->hp;
        spell_dehydrate(&s, p, orc);
        EXPECT_EQ(before - orc->hp, expected) << knowledge;
    }
    EXPECT_NE(news().find("The orc shrivels up."), std::string::npos);

    // The angry gods turn the finger back on the caster, at the least amount.
    p->wisdom = 100;
    p->godly_goodwill = -150;
    p->hp = p->hp_max = 100;
    spell f{SP_FGR, 1, 0};
    spell_finger_of_death(&f, p, orc);
    EXPECT_NE(news().find("The gods are angry! The spell backfires!"), std::string::npos);
    // The backfire costs the caster at most 1 of their 100 hit points.
    EXPECT_GE(p->hp, 99);
}

TEST_F(SpecialSpell, DrainLifeByGoodwill)
{
    spell s{SP_DRL, 1, 0};
    p->wisdom = 12;
    struct {
        int goodwill;
        int per_hp; // negative: the monster gains
    } cases[] = {{49, -5}, {50, 5}, {100, 15}};
    for (const auto& c : cases) {
        monster* orc = sturdy(at(1, 0));
        orc->hp = 500;
        p->godly_goodwill = c.goodwill;
        // With 21 hit points, the orc's loss is 10 times per_hp: goodwill 49 makes it gain, 50
        // makes it lose 5 per point, and 100 makes it lose 15 per point.
        p->hp = p->hp_max = 21;
        ASSERT_TRUE(spell_drain_life(&s, p));
        EXPECT_EQ(500 - orc->hp, 10 * c.per_hp) << c.goodwill;
        EXPECT_NE(news().find("Your sacrifice affected 1 monster."), std::string::npos);
        monster_destroy(orc);
    }

    // One hit point left: nothing to give.
    p->hp = 1;
    EXPECT_FALSE(spell_drain_life(&s, p));
    EXPECT_EQ(news(), "You have no life energy to sacrifice!");
}

TEST_F(SpecialSpell, DrainLifeSurvivesKillingEveryone)
{
    spell s{SP_DRL, 1, 0};
    p->godly_goodwill = 100;
    p->wisdom = 20;
    p->hp = p->hp_max = 100;
    // Six giant bats fill the columns left and right of the player; the message must count all
    // six, and the handler must still return true.
    for (int dx : {-1, 1})
        for (int dy : {-1, 0, 1})
            place_monster(at(dx, dy), MT_GIANT_BAT);
    EXPECT_TRUE(spell_drain_life(&s, p));
    EXPECT_NE(news().find("Your sacrifice affected 6 monsters."), std::string::npos);
}

TEST_F(SpecialSpell, SummonDemonByKnowledge)
{
    // Knowledge 1 summons the first demon lord and knowledge 9 the seventh; each must appear
    // within two cells, serving, and is removed before the next row so it cannot be mistaken for
    // the next summon.
    for (auto [knowledge, kind] : {std::pair{1u, MT_DEMONLORD_I}, {9u, MT_DEMONLORD_VII}}) {
        spell s{SP_SUM, knowledge, 0};
        ASSERT_TRUE(spell_summon_demon(&s, p));
        bool found = false;
        for (const auto& [oid, mon] : morvu->monsters)
            if (mon->type == kind && std::abs(mon->pos.x - p->pos.x) <= 2 && std::abs(mon->pos.y - p->pos.y) <= 2) {
                found = true;
                EXPECT_EQ(mon->action, MA_SERVE);
                monster_destroy(mon.get());
                break;
            }
        EXPECT_TRUE(found) << knowledge;
    }
}

TEST_F(SpecialSpell, MakeWallBuriesWhatIsThereButNotTheWaysOut)
{
    // One position is queued, the player's own cell, which is refused; the second call finds the
    // queue empty and is cancelled.
    ask.positions.push_back(p->pos);
    EXPECT_FALSE(spell_make_wall(nullptr, p));
    EXPECT_EQ(news(), "You are actually standing there.");
    EXPECT_FALSE(spell_make_wall(nullptr, p));
    EXPECT_EQ(news(), "No wall today.");

    const position stairs = at(2, 0);
    // Stairs down are a way out, so the wall is refused and the stairs stay as they were.
    map_sobject_set(m, stairs, LS_STAIRSDOWN);
    ask.positions.push_back(stairs);
    EXPECT_FALSE(spell_make_wall(nullptr, p));
    EXPECT_EQ(map_sobject_at(m, stairs), LS_STAIRSDOWN);
    EXPECT_NE(map_tiletype_at(m, stairs), LT_WALL);

    // A unique item walled in may be found again.
    const position spot = at(3, 0);
    // Clearing the created flags makes the new amulet the only one marked, so after walling it in,
    // its flag reading 0 shows it can be made again.
    morvu->amulet_created.fill(0);
    item* amulet = item_new(IT_AMULET, 0);
    const std::uint32_t kind = amulet->id;
    ASSERT_EQ(morvu->amulet_created[kind], 1);
    inv_add(map_ilist_at(m, spot), amulet);
    monster* orc = place_monster(spot, MT_ORC);
    const std::uint32_t orc_id = orc->oid;
    ask.positions.push_back(spot);
    EXPECT_TRUE(spell_make_wall(nullptr, p));
    EXPECT_EQ(map_tiletype_at(m, spot), LT_WALL);
    EXPECT_EQ(map_tile_at(m, spot)->base_type, LT_WALL);
    EXPECT_EQ(morvu->amulet_created[kind], 0);
    const monster* gone = game_monster_get(morvu, orc_id);
    EXPECT_TRUE(!gone || gone->hp <= 0);
    EXPECT_NE(news().find("The orc is trapped in the wall!"), std::string::npos);

    ask.positions.push_back(spot);
    // A wall on a cell that already has one is refused.
    EXPECT_FALSE(spell_make_wall(nullptr, p));
    EXPECT_EQ(news(), "There was a wall already.");
}

TEST_F(SpecialSpell, VaporizedRockStaysGone)
{
    const position rock = at(2, 0);
    map_tiletype_set(m, rock, LT_WALL);
    // No position is queued, so the choice is cancelled.
    EXPECT_FALSE(spell_vaporize_rock(nullptr, p));
    EXPECT_EQ(news(), "So you chose not to vaporize anything.");
    ask.positions.push_back(rock);
    EXPECT_TRUE(spell_vaporize_rock(nullptr, p));
    EXPECT_EQ(map_tiletype_at(m, rock), LT_FLOOR);
    EXPECT_EQ(map_tile_at(m, rock)->base_type, LT_FLOOR);
    // Vaporizing rock counts as one act of vandalism.
    EXPECT_EQ(p->stats.vandalism, 1u);
}

TEST_F(SpecialSpell, VaporizingTakesFixturesByTheirOwnRule)
{
    // Each row gives the fixture placed, what is left after the spell, and the message: a closed
    // door shatters, a dead fountain vanishes silently, and the rest resist.
    struct {
        sobject_t so;
        sobject_t left;
        const char* told;
    } cases[] = {
        {LS_CLOSEDDOOR, LS_NONE, "The door shatters!"},
        {LS_DEADFOUNTAIN, LS_NONE, ""},
        {LS_OPENDOOR, LS_OPENDOOR, "Somehow that did not work."},
        {LS_MIRROR, LS_MIRROR, "Somehow that did not work."},
        {LS_URN, LS_URN, "Somehow that did not work."},
        {LS_STAIRSDOWN, LS_STAIRSDOWN, "Somehow that did not work."},
        {LS_DNDSTORE, LS_DNDSTORE, "Somehow that did not work."},
    };
    const position spot = at(2, 0);
    for (const auto& c : cases) {
        map_sobject_set(m, spot, c.so);
        player_update_fov(p);
        // The log is drained so that each row's message is compared on its own.
        news();
        ask.positions.push_back(spot);
        // The handler returns true even when the fixture resists.
        EXPECT_TRUE(spell_vaporize_rock(nullptr, p)) << so_get_name(c.so, false, GC_NOM);
        EXPECT_EQ(map_sobject_at(m, spot), c.left) << so_get_name(c.so, false, GC_NOM);
        EXPECT_EQ(news(), c.told) << so_get_name(c.so, false, GC_NOM);
    }
}

TEST_F(SpecialSpell, DryingWaterNeedsFewWetNeighbours)
{
    const position pool = at(4, 0);
    map_tiletype_set(m, pool, LT_DEEPWATER);
    // Deep water dries in two steps, first to shallow water and then to dirt; once dry, the call
    // returns false.
    EXPECT_TRUE(try_drying_ground(pool));
    EXPECT_EQ(map_tiletype_at(m, pool), LT_WATER);
    EXPECT_EQ(news(), "The water is more shallow now.");
    EXPECT_TRUE(try_drying_ground(pool));
    EXPECT_EQ(map_tiletype_at(m, pool), LT_DIRT);
    EXPECT_FALSE(try_drying_ground(pool));

    // Eight wet neighbours: never.
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++)
            map_tiletype_set(m, pos_new(pool.x + dx, pool.y + dy, 2), LT_WATER);
    // The loop above also set the pool itself to water, so there is something to dry; twenty
    // failures show the neighbour rule at work rather than bad luck.
    for (int i = 0; i < 20; i++)
        EXPECT_FALSE(try_drying_ground(pool));
}

TEST_F(SpecialSpell, PermanenceBindsAndForgets)
{
    empty_pack(p);
    // With an empty pack there is nothing to enchant.
    EXPECT_FALSE(spell_permanence(nullptr, p));
    EXPECT_EQ(news(), "You don't have anything suitable to enchant.");

    item* sword = item_new(IT_WEAPON, WT_SHORTSWORD);
    inv_add(&p->inventory, sword);
    // A weapon is not enough without a known spell that can be bound.
    EXPECT_FALSE(spell_permanence(nullptr, p));
    EXPECT_EQ(news(), "You don't know a spell suitable for binding.");

    know(SP_LIT, 1);
    know(SP_PMC, 1);
    p->last_spell = SP_LIT;
    ask.items.push_back(sword->oid);
    ask.spells.push_back(SP_LIT);
    // Binding lightning at knowledge 1 gives the sword 5 charges and removes the spell, and
    // last_spell is reset because it held lightning.
    EXPECT_TRUE(spell_permanence(nullptr, p));
    EXPECT_EQ(sword->charges, 5u);
    EXPECT_EQ(sword->charge_source, SP_LIT);
    EXPECT_EQ(spell_known(p, SP_LIT), 0u);
    EXPECT_EQ(p->last_spell, SP_MAX);
    EXPECT_NE(news().find("You have forgotten how to cast lightning."), std::string::npos);

    // Cancelled choices.
    know(SP_BAL, 4);
    item* other = item_new(IT_WEAPON, WT_DAGGER);
    inv_add(&p->inventory, other);
    // No item is queued, so the choice is aborted.
    EXPECT_FALSE(spell_permanence(nullptr, p));
    EXPECT_EQ(news(), "Aborted.");
    ask.items.push_back(other->oid);
    ask.spells.push_back(SP_BAL);
    // Fireball at knowledge 4 gives 15 charges and drops to knowledge 3, where lightning at
    // knowledge 1 was forgotten entirely.
    EXPECT_TRUE(spell_permanence(nullptr, p));
    EXPECT_EQ(other->charges, 15u);
    EXPECT_EQ(spell_known(p, SP_BAL), 3u);
}

TEST_F(SpecialSpell, AlterRealityIsRefusedInTown)
{
    p->pos = pos_new(30, 8, 0);
    // At z 0 the spell is refused with a message.
    EXPECT_FALSE(spell_alter_reality(nullptr, p));
    EXPECT_EQ(news(), "Dedorovude won't let you mess with his caverns!");

    // The level is made anew and its memory forgotten; the caster stands on open ground.
    p->pos = pos_new(30, 8, 2);
    // Memory is marked on levels 2 and 3; only the caster's level, 2, is cleared.
    p->memory[2][1][1].type = LT_WALL;
    p->memory[3][1][1].type = LT_WALL;
    EXPECT_TRUE(spell_alter_reality(nullptr, p));
    EXPECT_EQ(p->memory[2][1][1].type, LT_NONE);
    EXPECT_EQ(p->memory[3][1][1].type, LT_WALL);
    EXPECT_TRUE(map_pos_passable(game_map(morvu, 2), p->pos));
}

TEST_F(SpecialSpell, CreateMonsterNotInTown)
{
    p->pos = pos_new(30, 8, 0);
    EXPECT_FALSE(spell_create_monster(nullptr, p));
    EXPECT_EQ(news(), "Nothing happens.");
    p->pos = pos_new(30, 8, 2);
    const std::size_t count = morvu->monsters.size();
    // Below the town, the spell adds exactly one monster to the game.
    EXPECT_TRUE(spell_create_monster(nullptr, p));
    EXPECT_EQ(morvu->monsters.size(), count + 1);
}

TEST_F(SpecialSpell, ASummonedDemonServesItsHundredTurns)
{
    spell s{SP_SUM, 1, 0};
    ASSERT_TRUE(spell_summon_demon(&s, p));
    monster* demon = nullptr;
    const map* m = game_map(morvu, p->pos.z);
    // Scans the caster's level by each cell's monster id to find the summoned demon lord.
    for (int y = 0; y < MAP_MAX_Y && !demon; y++)
        for (int x = 0; x < MAP_MAX_X && !demon; x++)
            if (monster* found = m->grid[y][x].m_oid ? game_monster_get(morvu, m->grid[y][x].m_oid) : nullptr;
                found && found->type == MT_DEMONLORD_I)
                demon = found;
    ASSERT_NE(demon, nullptr);
    EXPECT_EQ(demon->action, MA_SERVE);
    // number starts at 100 for the summoned demon.
    EXPECT_EQ(demon->number, 100u);
    const std::uint32_t oid = demon->oid;
    // After one move, the demon must still be in the game and still serving.
    monster_move(demon);
    demon = game_monster_get(morvu, oid);
    ASSERT_NE(demon, nullptr) << "the demon left at its first turn";
    EXPECT_EQ(demon->action, MA_SERVE);
}

} // namespace
