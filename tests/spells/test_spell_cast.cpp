// Learning and casting spells, and the generic ways spells act.
#include <gtest/gtest.h>

#include <string>

#include "combat/effects.h"
#include "dungeon/flight.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "spells/spells.h"
#include "support/spell_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

using SpellCast = spell_test;

// Exercises learning and casting through the spell_test fixture, which supplies the player p, the
// map m, position helpers and a scripted ask object whose queues of positions, yes/no answers and
// spell choices answer every question a cast asks. Each test gives the player intelligence, level
// and mana, teaches spells with know, runs a cast or calls a ray, blast, point or flood handler
// directly, and then checks hit points, map tiles, effects and the message log. news() is called
// between steps to drain the log, so each expectation sees only the messages of the step under
// test. An empty queue answers a question by cancelling, and several tests rely on that to check
// the "Aborted." paths.
TEST_F(SpellCast, LearningNeedsIntelligenceAndLevelOnlyTheFirstTime)
{
    // Each row is a player state and the knowledge spell_learn should return; 0 means the book
    // taught nothing.
    struct {
        unsigned intelligence, level;
        unsigned expected;
    } cases[] = {
        {30, 2, 0}, // the fireball is a level-3 spell
        {8, 3, 0},  // it needs intelligence 9
        {9, 3, 1},
    };
    for (const auto& c : cases) {
        // Clearing the known spells makes every row a first learning, the only case where the
        // level and intelligence checks apply.
        p->known_spells.clear();
        p->intelligence = c.intelligence;
        p->level = c.level;
        EXPECT_EQ(spell_learn(p, SP_BAL), c.expected) << c.intelligence << "/" << c.level;
        EXPECT_EQ(spell_known(p, SP_BAL), c.expected);
    }
    // A further book always raises the knowledge.
    p->intelligence = 3;
    p->level = 1;
    // The fireball is still known from the last row, so a second book returns knowledge 2 even at
    // intelligence 3 and level 1, below both thresholds.
    EXPECT_EQ(spell_learn(p, SP_BAL), 2u);
    EXPECT_EQ(spell_known(p, SP_BAL), 2u);
}

TEST_F(SpellCast, SuccessValueAndTheRollThatUsesIt)
{
    p->intelligence = 9;
    spell* s = know(SP_BAL);
    // Intelligence 9 is the fireball's threshold and gives success value 5; one point less drops
    // it straight to 0.
    EXPECT_EQ(spell_success_value(p, s), 5);
    p->intelligence = 8;
    EXPECT_EQ(spell_success_value(p, s), 0);

    // Healing at intelligence 6: value 4, so about 4 casts in 15 work.
    p->known_spells.clear();
    p->intelligence = 6;
    s = know(SP_HEL);
    int failed = 0;
    const int casts = 600;
    for (int i = 0; i < casts; i++) {
        // Mana is refilled on each pass, and the next checks show a cast costs 2 whether or not it
        // works.
        p->mp = 10;
        news();
        // spell_cast returns 1 for a cast that was paid for, even when it then fails with "It
        // didn't work!".
        ASSERT_EQ(spell_cast(p, s), 1);
        EXPECT_EQ(p->mp, 8);
        failed += news().find("It didn't work!") != std::string::npos;
    }
    // With 600 casts at 4 in 15, about 160 should succeed; the margin of 40 either way allows for
    // random spread.
    EXPECT_NEAR(casts - failed, casts * 4 / 15, 40);
    // Only casts that worked are counted, both in the player's statistics and in the spell's own
    // use counter.
    EXPECT_EQ(p->stats.spells_cast, static_cast<unsigned>(casts - failed));
    EXPECT_EQ(s->used, static_cast<unsigned>(casts - failed));
}

TEST_F(SpellCast, RefusedCastsCostNothing)
{
    p->intelligence = 30;
    spell* s = know(SP_MLE);
    p->mp = 0;
    // With no mana the cast is refused with return 0.
    EXPECT_EQ(spell_cast(p, s), 0);
    EXPECT_EQ(news(), "You lack the power to cast magic missile.");

    p->mp = 20;
    p->intelligence = 2;
    // Enough mana but intelligence 2 is refused as too difficult, and mana stays at 20.
    EXPECT_EQ(spell_cast(p, s), 0);
    EXPECT_EQ(news(), "This spell is too difficult for you.");

    // Aborting the target selection.
    p->intelligence = 30;
    // No target is queued, so aiming is cancelled; the cast returns 0 and mana is untouched.
    EXPECT_EQ(spell_cast(p, s), 0);
    EXPECT_EQ(p->mp, 20);
    EXPECT_NE(news().find("Aborted."), std::string::npos);
}

TEST_F(SpellCast, PlayerSpellExtendsUpToTheKnowledge)
{
    p->intelligence = 30;
    p->mp = 20;
    spell* s = know(SP_STR);
    const int strength = player_get_str(p);
    EXPECT_EQ(spell_cast(p, s), 1);
    // Knowledge 1 adds one point of strength through an ET_INC_STR effect lasting 100 turns.
    EXPECT_EQ(player_get_str(p), strength + 1);
    effect* e = player_effect_get(p, ET_INC_STR);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->turns, 100u);
    news();

    // At the same knowledge the effect is already as strong as it can be, so the cast is refused
    // with return 0.
    EXPECT_EQ(spell_cast(p, s), 0);
    EXPECT_NE(news().find("You have already extended the power of"), std::string::npos);
    EXPECT_EQ(p->mp, 18);

    // Raising the knowledge to 2 lets the same spell add a second point of strength.
    s->knowledge = 2;
    EXPECT_EQ(spell_cast(p, s), 1);
    EXPECT_EQ(player_get_str(p), strength + 2);
    EXPECT_NE(news().find("You have extended the power of"), std::string::npos);
}

TEST_F(SpellCast, CurePoisonAndBlindnessActOnThePlayer)
{
    EXPECT_EQ(spells[SP_CPO].type, SC_PLAYER);
    EXPECT_EQ(spells[SP_CBL].type, SC_PLAYER);
    p->intelligence = 30;
    p->mp = 20;
    spell* s = know(SP_CPO);
    // Without poison present the cure is refused and returns 0; once poisoned, it returns 1 and
    // removes the effect.
    EXPECT_EQ(spell_cast(p, s), 0);
    EXPECT_NE(news().find("You weren't even poisoned!"), std::string::npos);
    give_effect(p, ET_POISON, 1, 100);
    EXPECT_EQ(spell_cast(p, s), 1);
    EXPECT_EQ(player_effect(p, ET_POISON), 0);
}

TEST_F(SpellCast, MagicMissileHitsTheFirstMonsterOnItsWay)
{
    spell* s = know(SP_MLE);
    p->level = 1;
    // sturdy monsters start at 1000 hit points, which the checks in this file compare against, so
    // they survive repeated hits.
    monster* orc = sturdy(at(3, 0));
    for (int i = 0; i < 20; i++) {
        // Aimed past the orc to distance 5, the ray stops at the first monster in its way, at
        // distance 3.
        ask.positions.push_back(at(5, 0));
        const int before = orc->hp;
        ASSERT_TRUE(spell_type_ray(s, p));
        // At caster level 1, each hit takes between 3 and 5 hit points.
        EXPECT_GE(before - orc->hp, 3);
        EXPECT_LE(before - orc->hp, 5);
    }
    EXPECT_NE(news().find("The missile hits the orc."), std::string::npos);

    // The position queue is empty, so aiming is cancelled.
    EXPECT_FALSE(spell_type_ray(s, p));
    EXPECT_EQ(news(), "Aborted.");
    // Aiming at the caster's own cell is refused.
    ask.positions.push_back(p->pos);
    EXPECT_FALSE(spell_type_ray(s, p));
    EXPECT_EQ(news(), "Why would you want to do that?");
}

TEST_F(SpellCast, SmallMonstersLetTheRayPassEvenWhenItKillsThem)
{
    spell* s = know(SP_LIT);
    monster* bat = place_monster(at(2, 0), MT_GIANT_BAT);
    // One hit point makes sure the bolt kills the bat.
    bat->hp = 1;
    const std::uint32_t bat_id = bat->oid;
    monster* orc = sturdy(at(4, 0));
    monster* far = sturdy(at(6, 0));
    ask.positions.push_back(at(8, 0));
    ASSERT_TRUE(spell_type_ray(s, p));
    // A killed monster may already be gone from the game or remain with hit points at or below
    // zero; either counts as dead.
    monster* gone = game_monster_get(morvu, bat_id);
    EXPECT_TRUE(!gone || gone->hp <= 0);
    // The bolt passes the dead bat and hurts the orc, but stops there and never reaches the
    // monster at distance 6.
    EXPECT_LT(orc->hp, 1000);
    EXPECT_EQ(far->hp, 1000);
}

TEST_F(SpellCast, RaysAndBallsStopAtRock)
{
    spell* ray = know(SP_MLE);
    spell* ball = know(SP_BAL);
    // A wall seven cells tall at x offset 5, with one sturdy orc behind it and a bat in front, one
    // row off the line of aim.
    for (int dy = -3; dy <= 3; dy++)
        map_tiletype_set(m, at(5, dy), LT_WALL);
    monster* behind = sturdy(at(6, 0));
    monster* before = sturdy(at(3, 1), MT_GIANT_BAT);

    ask.positions.push_back(at(5, 0));
    // The ray aimed at the wall cell still counts as cast, but nothing behind the wall is hurt.
    EXPECT_TRUE(spell_type_ray(ray, p));
    EXPECT_EQ(behind->hp, 1000);

    // The ball bursts on the open cell before the wall, within reach of the bat.
    ask.positions.push_back(at(5, 0));
    EXPECT_TRUE(spell_type_blast(ball, p));
    EXPECT_EQ(behind->hp, 1000);
    EXPECT_LT(before->hp, 1000);
}

// Puts up a pillar past which the player sees a cell that no straight line
// reaches, with the ball's burst cell clear of both the player and that cell.
position pillar_with_cell_behind(player* p, map* m)
{
    const int z = static_cast<int>(p->pos.z);
    // Tries each cell of a 3 by 3 block, two to four columns right of the player, as a one-cell
    // pillar.
    for (int py = 0; py <= 2; py++)
        for (int px = 2; px <= 4; px++) {
            const position pillar = pos_new(p->pos.x + px, p->pos.y + py, z);
            map_tiletype_set(m, pillar, LT_WALL);
            // The view is recomputed after each wall change; otherwise fov_get would report what
            // was visible before the pillar went up.
            player_update_fov(p);
            for (int y = p->pos.y - 5; y <= p->pos.y + 5; y++)
                for (int x = p->pos.x + 3; x <= p->pos.x + 5; x++) {
                    const position pos = pos_new(x, y, z);
                    // A candidate cell must be visible and passable, and map_ray must return an
                    // empty path, so no straight line reaches it.
                    if (!fov_get(p->fv.get(), pos) || !map_pos_passable(m, pos) || !map_ray(m, p->pos, pos).empty())
                        continue;
                    const position burst = map_flight_end(m, p->pos, pos);
                    // The burst cell must be at least 3 away from both the player and the target,
                    // because the test that uses this checks that neither is hurt.
                    if (pos_distance(burst, p->pos) >= 3 && pos_distance(burst, pos) >= 3)
                        return pos;
                }
            // A pillar that yields no cell is taken down before the next one is tried, so at most
            // one pillar stands when this returns.
            map_tiletype_set(m, pillar, LT_FLOOR);
        }
    // pos_invalid means no placement worked; the caller asserts against it.
    return pos_invalid;
}

TEST_F(SpellCast, AimedRoundAPillarBallsBurstBeforeItAndRaysRefuse)
{
    spell* ball = know(SP_BAL);
    spell* ray = know(SP_MLE);
    // With 500 hit points, any burst damage to the caster would show as a loss rather than a
    // death.
    p->hp = p->hp_max = 500;
    const position behind = pillar_with_cell_behind(p, m);
    ASSERT_TRUE(pos_valid(behind));
    monster* orc = sturdy(behind);
    // A small monster where the ball comes down: it does not stop the ball.
    monster* bat = sturdy(map_flight_end(m, p->pos, behind), MT_GIANT_BAT);

    // The ball bursts on the open cell before the pillar: the bat burns, the
    // caster and the orc behind the pillar do not.
    ask.positions.push_back(behind);
    ASSERT_TRUE(spell_type_blast(ball, p));
    // Only the target question is asked, with no warning about hitting the caster, since the burst
    // cell is at least 3 away.
    EXPECT_EQ(ask.asked.size(), 1u) << ask.asked.back();
    EXPECT_EQ(p->hp, 500);
    EXPECT_EQ(orc->hp, 1000);
    EXPECT_LT(bat->hp, 1000);

    // A ray has no way there: it says so and costs nothing.
    news();
    ask.positions.push_back(behind);
    EXPECT_FALSE(spell_type_ray(ray, p));
    EXPECT_EQ(news(), "There is no clear line to that place.");
    EXPECT_EQ(orc->hp, 1000);
}

TEST_F(SpellCast, PointSpellsNeedAMonster)
{
    spell* s = know(SP_SLE);
    // The empty queue cancels the aim.
    EXPECT_FALSE(spell_type_point(s, p));
    EXPECT_EQ(news(), "Aborted.");
    ask.positions.push_back(p->pos);
    EXPECT_FALSE(spell_type_point(s, p));
    EXPECT_EQ(news(), "This spell only works on monsters.");
    ask.positions.push_back(at(2, 0));
    EXPECT_FALSE(spell_type_point(s, p));
    EXPECT_EQ(news(), "There is no monster there.");

    monster* orc = sturdy(at(2, 0));
    ask.positions.push_back(at(2, 0));
    // With a monster on the cell, the spell works and puts it to sleep.
    EXPECT_TRUE(spell_type_point(s, p));
    EXPECT_TRUE(monster_effect(orc, ET_SLEEP));

    // Blind, the spell is wasted on an empty cell.
    give_effect(p, ET_BLINDNESS, 1, 50);
    ask.positions.push_back(at(3, 3));
    EXPECT_TRUE(spell_type_point(s, p));
}

TEST_F(SpellCast, FloodStrengthIsClampedToTheTimer)
{
    // The second argument of know sets the knowledge, here 20.
    spell* s = know(SP_FLO, 20);
    p->level = 1;
    const position centre = at(10, 0);
    ask.positions.push_back(centre);
    ASSERT_TRUE(spell_type_flood(s, p));
    EXPECT_EQ(map_tiletype_at(m, centre), LT_WATER);
    // 25 x 20 + 1 would wrap round to 245 in eight bits.
    EXPECT_EQ(map_timer_at(m, centre), 255);
    EXPECT_EQ(map_timer_at(m, pos_new(centre.x + 2, centre.y, 2)), 245);
    // The water does not spread as far as the caster's cell.
    EXPECT_NE(map_tiletype_at(m, p->pos), LT_WATER);

    // Over the caster: asked first.
    ask.positions.push_back(at(1, 0));
    // No yes/no answer is queued, so the warning is declined and the flood is not cast.
    EXPECT_FALSE(spell_type_flood(s, p));
    EXPECT_EQ(ask.asked.back(), "The spell is going to hit you. Cast anyway?");
    EXPECT_NE(map_tiletype_at(m, p->pos), LT_WATER);
}

TEST_F(SpellCast, FireballConfirmsAgainstTheCellWhereItBursts)
{
    spell* s = know(SP_BAL);
    p->hp = p->hp_max = 500;
    monster* orc = sturdy(at(1, 0));
    // Aimed far away, the ball bursts at the orc next to the caster.
    ask.positions.push_back(at(9, 0));
    // No yes answer is queued, so the warning is declined and the orc is left unharmed.
    EXPECT_FALSE(spell_type_blast(s, p));
    EXPECT_EQ(ask.asked.back(), "The spell is going to hit you. Cast anyway?");
    EXPECT_EQ(orc->hp, 1000);

    ask.positions.push_back(at(9, 0));
    // Answering yes casts the ball, which bursts at the adjacent orc.
    ask.yesno.push_back(true);
    EXPECT_TRUE(spell_type_blast(s, p));
    EXPECT_LT(orc->hp, 1000);
    EXPECT_NE(news().find("The fireball hits the orc."), std::string::npos);

    // Nothing in the way: it bursts where aimed, far from the caster.
    monster_destroy(orc);
    monster* far = sturdy(at(9, 0));
    // With the way clear, the target question is the only one asked.
    ask.asked.clear();
    ask.positions.push_back(at(9, 0));
    EXPECT_TRUE(spell_type_blast(s, p));
    EXPECT_LT(far->hp, 1000);
    EXPECT_EQ(ask.asked.size(), 1u);
}

TEST_F(SpellCast, BlastTouchesCellsInReadingOrder)
{
    struct visit {
        std::vector<position> cells;
    } seen;
    // record notes each cell it is given and returns false; with radius 1, area_blast then returns
    // false as well.
    const auto record = [](position pos, const damage_originator&, void* data1, void*) {
        static_cast<visit*>(data1)->cells.push_back(pos);
        return false;
    };
    const position centre = at(5, 0);
    // Radius 1 touches only the centre cell.
    EXPECT_FALSE(area_blast(centre, 1, {}, record, &seen, nullptr, L'*', COLOURLESS));
    ASSERT_EQ(seen.cells.size(), 1u);
    EXPECT_TRUE(pos_identical(seen.cells[0], centre));

    seen.cells.clear();
    // Radius 2 touches the nine cells of the 3 by 3 square around the centre.
    area_blast(centre, 2, {}, record, &seen, nullptr, L'*', COLOURLESS);
    ASSERT_EQ(seen.cells.size(), 9u);
    // Each cell must follow its predecessor in row-major order: smaller y first, then smaller x
    // within a row.
    for (std::size_t i = 1; i < seen.cells.size(); i++) {
        const position a = seen.cells[i - 1], b = seen.cells[i];
        EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x));
    }
}

TEST_F(SpellCast, CastCommandChoosesAndRemembersBySpellIdentifier)
{
    // With no spells known, the command returns 0 and asks nothing.
    EXPECT_EQ(spell_cast_new(p), 0);
    EXPECT_EQ(news(), "You don't know any spells.");

    p->intelligence = 30;
    p->mp = 20;
    know(SP_PRO);
    know(SP_MLE);
    // Neither protection nor magic missile is a blast, so the SC_BLAST filter leaves nothing to
    // offer.
    EXPECT_EQ(spell_cast_new(p, SC_BLAST), 0);
    EXPECT_EQ(news(), "You don't know a suitable spell.");

    // Confusion stops both a new cast and a repeated one before any list is shown, as the empty
    // asked list confirms.
    give_effect(p, ET_CONFUSION, 1, 20);
    EXPECT_EQ(spell_cast_new(p), 0);
    EXPECT_EQ(news(), "You can't aim your magic!");
    EXPECT_EQ(spell_cast_previous(p), 0);
    EXPECT_TRUE(ask.asked.empty());
    player_effect_del(p, player_effect_get(p, ET_CONFUSION));
    news();

    // Cancelled: nothing cast, nothing remembered.
    EXPECT_EQ(spell_cast_new(p), 0);
    // SP_MAX in last_spell means no spell is remembered.
    EXPECT_EQ(p->last_spell, SP_MAX);

    ask.spells.push_back(SP_PRO);
    // The queued choice picks protection, which is cast and then remembered in last_spell.
    EXPECT_EQ(spell_cast_new(p), 1);
    EXPECT_EQ(p->last_spell, SP_PRO);
    EXPECT_TRUE(player_effect(p, ET_PROTECTION));

    // Repeating casts the same spell again without a list.
    ask.asked.clear();
    EXPECT_EQ(spell_cast_previous(p), 0);
    EXPECT_TRUE(ask.asked.empty());
    // Protection is still active, so the repeated cast returns 0 with this message.
    EXPECT_NE(news().find("You have already extended the duration of"), std::string::npos);

    // Once forgotten, the repeat command asks again.
    spell_forget(p, SP_PRO);
    // Forgetting the remembered spell resets last_spell to SP_MAX, so the repeat command falls
    // back to the selection list.
    EXPECT_EQ(p->last_spell, SP_MAX);
    EXPECT_EQ(spell_cast_previous(p), 0);
    ASSERT_FALSE(ask.asked.empty());
    EXPECT_EQ(ask.asked.back(), "Select a spell to cast");
}

TEST_F(SpellCast, OfferedSpellsAreSortedByCodeAndFiltered)
{
    know(SP_STR);
    know(SP_BAL);
    know(SP_MLE);
    know(SP_CLD);
    std::string codes;
    // Known spells come back sorted by their three-letter code, not in the order they were
    // learned.
    for (const spell* s : spells_offered(p, SC_MAX, nullptr))
        codes += spells[s->id].code;
    EXPECT_EQ(codes, "balcldmlestr");
    codes.clear();
    // SC_BLAST keeps fireball and cold, and the filter then drops the fireball.
    for (const spell* s : spells_offered(p, SC_BLAST, [](const spell* s) { return s->id != SP_BAL; }))
        codes += spells[s->id].code;
    EXPECT_EQ(codes, "cld");
}

} // namespace
