// A monster's turn: speed, behaviours, steps, doors, drowning, levels, items, townsfolk and fortunes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "combat/effects.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monster_move.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/tempdir.h"
#include "support/world.h"

namespace {

// Each test starts with every map floored, difficulty 0, and the player at (5,8) on map 1 with the
// view worked out there. The helpers build walls, give effects, run turns and search the message
// log.
class MonsterMove : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        // p points at the player owned by morvu->p and stays valid for the whole test.
        p = morvu->p.get();
        // Floors all MAP_MAX maps so that paths and sight depend only on what each test builds.
        for (unsigned n = 0; n < MAP_MAX; n++)
            clear_to_floor(game_map(morvu, n), true);
        // Difficulty feeds into regeneration, as TrollsRegenerateAndPoisonKills shows, so it is
        // pinned to 0.
        morvu->difficulty = 0;
        put_player(pos_new(5, 8, 1));
    }

    // Moves the player and recomputes the view, because noticing and the naming of speakers depend
    // on it. TheSpeakerIsNamedAsThePlayerBesideItSeesIt sets p->pos directly on purpose to skip
    // this.
    void put_player(position pos)
    {
        p->pos = pos;
        player_update_fov(p);
    }

    static map* level(unsigned n) { return game_map(morvu, n); }
    static position at(int x, int y, int z = 1) { return pos_new(x, y, z); }

    // A zero amount keeps whatever effect_new set. start is the current game time, which the
    // poison timings in these tests count from.
    static void give(monster* m, effect_t type, int amount = 0, unsigned turns = 0)
    {
        effect* e = effect_new(type);
        if (amount)
            e->amount = amount;
        e->turns = turns;
        e->start = morvu->gtime;
        effect_add(m->effects, e);
    }

    // Walls on every cell of the rectangle except the listed ones.
    static void wall_in(int x1, int y1, int x2, int y2, std::initializer_list<position> open, unsigned z = 1)
    {
        // The rectangle is inclusive on both ends. For example, wall_in(19, 7, 21, 9, {at(20, 8)})
        // walls the eight cells around (20,8).
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++) {
                const position pos = at(x, y, static_cast<int>(z));
                // Open cells are matched with pos_identical, and every cell built here carries z,
                // so open positions must be on the same map.
                if (std::none_of(open.begin(), open.end(), [&](position o) { return pos_identical(o, pos); }))
                    map_tiletype_set(level(z), pos, LT_WALL);
            }
    }

    // Runs the monster's turns, one game turn each, until it is gone or the turns are used.
    static monster* turns(monster* m, int count)
    {
        // The oid is kept so that after each turn the monster is fetched again through the game. A
        // monster that died or was removed ends the loop and yields nullptr. Each turn also
        // advances gtime by one.
        const std::uint32_t oid = m->oid;
        for (int t = 0; t < count && m; t++) {
            m = monster_move(m);
            morvu->gtime++;
            m = m ? game_monster_get(morvu, oid) : nullptr;
        }
        return m;
    }

    static bool dead(std::uint32_t oid)
    {
        // Monsters that die are listed by oid in dead_monsters. Tests check this list because
        // game_monster_get can still return a dying monster, as the drowning test shows.
        return std::find(morvu->dead_monsters.begin(), morvu->dead_monsters.end(), oid) != morvu->dead_monsters.end();
    }

    static int occurrences(const std::string& text, const std::string& what)
    {
        int n = 0;
        // The search resumes at pos + 1, so overlapping matches are counted too.
        for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
            n++;
        return n;
    }

    player* p = nullptr;
};

// Counts cells moved east to measure steps bought by speed. A normal gnome takes 4 steps in 4
// turns, a slow hobgoblin 3, a very slow floating eye 1, and a hasted gnome 5. The forvalaka takes
// 6 steps in 3 turns.
TEST_F(MonsterMove, SpeedBuysStepsAndLeftoverPointsCarryOver)
{
    struct row {
        monster_t type;
        effect_t effect;
        int game_turns;
        int steps;
    };
    const row rows[] = {
        {MT_GNOME, ET_NONE, 4, 4},
        {MT_HOBGOBLIN, ET_NONE, 4, 3},     // slow
        {MT_FLOATING_EYE, ET_NONE, 4, 1},  // very slow
        {MT_GNOME, ET_SPEED, 4, 5},        // hasted
        {MT_FORVALAKA, ET_NONE, 3, 6},     // double
        {MT_GNOME, ET_SLOWNESS, 4, 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(monster_type_name(r.type));
        // Heading for a place far east, with the player out of its sight.
        monster* m = place_monster(at(20, 8), r.type, MA_ATTACK);
        // A nonzero lastseen below 33 keeps it on the player's track, as the behaviour table shows
        // for 32 and 33.
        m->lastseen = 2;
        m->player_pos = at(60, 8);
        if (r.effect != ET_NONE)
            give(m, r.effect);
        m = turns(m, r.game_turns);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->pos.x - 20, r.steps);
        // Destroying the monster lets the next row start from the same cell.
        monster_destroy(m);
    }
}

// The monster is on map 3 while the player is on map 1, so it does not act. Its effects still run:
// a two-turn ET_SPEED ends and poison of amount 2 still bites.
TEST_F(MonsterMove, MonstersFarFromThePlayerKeepStillButTheirEffectsAndPoisonGoOn)
{
    monster* m = place_monster(at(30, 8, 3), MT_ORC, MA_WANDER);
    give(m, ET_POISON, 2, 0);
    give(m, ET_SPEED, 0, 2);
    const int hp = m->hp;
    m = turns(m, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(pos_identical(m->pos, at(30, 8, 3)));
    // No speed points build up while it is inactive.
    EXPECT_EQ(m->movement, 0);
    EXPECT_EQ(effect_get(m->effects, ET_SPEED), nullptr);
    EXPECT_EQ(m->hp, hp - 2);  // the poison bites on its first turn and again 22 turns later

    // Poison that kills: the monster dies without acting.
    m->hp = 2;
    // The two turns already ran put the clock at start + 2, and 20 more bring it to start + 22,
    // the poison's next bite. With hp 2 and damage 2 that bite kills.
    morvu->gtime += 20;
    const std::uint32_t oid = m->oid;
    // monster_move returns nullptr for a monster that died during its move.
    EXPECT_EQ(monster_move(m), nullptr);
    EXPECT_TRUE(dead(oid));
    EXPECT_FALSE(map_is_monster_at(level(3), at(30, 8, 3)));
}

// Rows give the player's map and the monster's map. Monsters one map away act in either direction
// (1/2 and 2/1), but two away do not (1/3). With the player in town on map 0, map 11 acts and map
// 12 does not.
TEST_F(MonsterMove, MonstersNextToThePlayersMapAndV1FromTownAct)
{
    struct row {
        unsigned player_map;
        unsigned monster_map;
        bool acts;
    };
    for (const row& r : {row{1, 2, true}, row{2, 1, true}, row{1, 3, false}, row{0, 11, true}, row{0, 12, false}}) {
        SCOPED_TRACE(testing::Message() << r.player_map << " / " << r.monster_map);
        put_player(at(5, 8, static_cast<int>(r.player_map)));
        monster* m = place_monster(at(30, 8, static_cast<int>(r.monster_map)), MT_GNOME, MA_WANDER);
        m = turns(m, 1);
        ASSERT_NE(m, nullptr);
        // Acting shows up as having left the start cell.
        EXPECT_EQ(!pos_identical(m->pos, at(30, 8, static_cast<int>(r.monster_map))), r.acts);
        monster_destroy(m);
    }
}

// Each row sets health out of hp_max 20, lastseen and an effect, then calls monster_update_action
// with MA_NONE. The return value must report a change exactly when the action before and after
// differ.
TEST_F(MonsterMove, BehaviourIsWorkedOutFromHealthFearAndMemory)
{
    struct row {
        const char* what;
        monster_t type;
        monster_action_t before;
        int hp;
        std::uint32_t lastseen;
        effect_t effect;
        monster_action_t after;
    };
    // An hp of 0 in a row means full health. The troglodyte flees at 4 of 20, below a quarter, but
    // not at 5, exactly a quarter. lastseen 0 means never seen; 33 loses the track and 32 keeps
    // it. Held, confused, serving and civilian actions survive even fear.
    const row rows[] = {
        {"a cube never starts a fight", MT_GELATINOUSCUBE, MA_WANDER, 0, 1, ET_NONE, MA_WANDER},
        {"hurt and clever flees", MT_TROGLODYTE, MA_ATTACK, 4, 1, ET_NONE, MA_FLEE},
        {"hurt but dull fights on", MT_GIANT_ANT, MA_ATTACK, 4, 1, ET_NONE, MA_ATTACK},
        {"a quarter exactly is not yet low", MT_TROGLODYTE, MA_ATTACK, 5, 1, ET_NONE, MA_ATTACK},
        {"scared flees", MT_GIANT_ANT, MA_WANDER, 0, 0, ET_SCARED, MA_FLEE},
        {"fear gone, back to the fight", MT_GNOME, MA_FLEE, 0, 3, ET_NONE, MA_ATTACK},
        {"never saw the player", MT_GNOME, MA_ATTACK, 0, 0, ET_NONE, MA_WANDER},
        {"lost track after 33 turns", MT_GNOME, MA_ATTACK, 0, 33, ET_NONE, MA_WANDER},
        {"still on the track after 32", MT_GNOME, MA_WANDER, 0, 32, ET_NONE, MA_ATTACK},
        {"held stays held", MT_GNOME, MA_REMAIN, 0, 1, ET_NONE, MA_REMAIN},
        {"confused stays confused", MT_GNOME, MA_CONFUSION, 0, 1, ET_SCARED, MA_CONFUSION},
        {"a servant keeps serving", MT_GNOME, MA_SERVE, 0, 1, ET_SCARED, MA_SERVE},
        {"townsfolk keep working", MT_TOWN_PERSON, MA_CIVILIAN, 0, 1, ET_NONE, MA_CIVILIAN},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        monster* m = place_monster(at(30, 8), r.type, r.before);
        m->hp_max = 20;
        m->hp = r.hp ? r.hp : 20;
        m->lastseen = r.lastseen;
        if (r.effect != ET_NONE)
            give(m, r.effect);
        EXPECT_EQ(monster_update_action(m, MA_NONE), r.before != r.after);
        EXPECT_EQ(m->action, r.after);
        monster_destroy(m);
    }

    // A mimic still posing as unknown, which has seen the player, settles into MA_REMAIN.
    monster* mimic = place_monster(at(30, 8), MT_MIMIC, MA_WANDER);
    mimic->unknown = true;
    mimic->lastseen = 1;
    monster_update_action(mimic, MA_NONE);
    EXPECT_EQ(mimic->action, MA_REMAIN);

    // An explicit MA_SERVE replaces any action and starts the service count in number at 100.
    EXPECT_TRUE(monster_update_action(mimic, MA_SERVE));
    EXPECT_EQ(mimic->action, MA_SERVE);
    EXPECT_EQ(mimic->number, 100u);
}

// The player stands at (5,8), and dx/dy place the monster from it. A gnome notices at 5 cells but
// not at 6. Stealth or a trap on the monster limit noticing to the eight neighbours. Blindness and
// an invisible player stop it unless the kind sees invisible, as the kobold does. A wall blocks
// sight.
TEST_F(MonsterMove, NoticingThePlayerDependsOnRangeSightAndStealth)
{
    struct row {
        const char* what;
        int dx;
        effect_t player_effect;
        effect_t monster_effect;
        monster_t type;
        bool wall_between;
        bool sees;
        // dy defaults to 0; only the diagonal rows set it.
        int dy = 0;
    };
    const row rows[] = {
        {"within range", 5, ET_NONE, ET_NONE, MT_GNOME, false, true},
        {"beyond range", 6, ET_NONE, ET_NONE, MT_GNOME, false, false},
        {"a stealthy player two cells off", 2, ET_STEALTH, ET_NONE, MT_GNOME, false, false},
        {"a stealthy player next to it", 1, ET_STEALTH, ET_NONE, MT_GNOME, false, true},
        {"a stealthy player diagonally next to it", 1, ET_STEALTH, ET_NONE, MT_GNOME, false, true, 1},
        {"a trapped monster sees its diagonal neighbour", 1, ET_NONE, ET_TRAPPED, MT_GNOME, false, true, 1},
        {"a trapped monster sees only next to it", 2, ET_NONE, ET_TRAPPED, MT_GNOME, false, false},
        {"blind", 1, ET_NONE, ET_BLINDNESS, MT_GNOME, false, false},
        {"an invisible player", 2, ET_INVISIBILITY, ET_NONE, MT_GNOME, false, false},
        {"an invisible player and infravision", 2, ET_INVISIBILITY, ET_NONE, MT_KOBOLD, false, true},
        {"a wall between", 3, ET_NONE, ET_NONE, MT_GNOME, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Re-flooring removes the previous row's wall, and clearing the player's effects keeps
        // stealth or invisibility from leaking into the next row.
        clear_to_floor(level(1), true);
        p->effects.clear();
        if (r.player_effect != ET_NONE)
            give_effect(p, r.player_effect);
        monster* m = place_monster(at(5 + r.dx, 8 + r.dy), r.type, MA_WANDER);
        if (r.monster_effect != ET_NONE)
            give(m, r.monster_effect);
        if (r.wall_between)
            map_tiletype_set(level(1), at(6, 8), LT_WALL);
        EXPECT_EQ(monster_player_visible(m), r.sees);
        monster_destroy(m);
    }
}

TEST_F(MonsterMove, ASeenChangeOfMindIsAnnounced)
{
    // Three cells away and in the open, the jackal notices the player. Its change of mind is told
    // with the kind's sound, "growl".
    monster* jackal = place_monster(at(8, 8), MT_JACKAL, MA_WANDER);
    turns(jackal, 1);
    EXPECT_NE(told().find("The jackal growls!"), std::string::npos);

    // Two cells south of the player and scared, the ant's switch to fleeing is announced.
    monster* ant = place_monster(at(5, 10), MT_GIANT_ANT, MA_WANDER);
    give(ant, ET_SCARED);
    turns(ant, 1);
    EXPECT_NE(told().find("The giant ant turns to flee!"), std::string::npos);
}

TEST_F(MonsterMove, NoticingRecordsWhereThePlayerStoodAndLosingTrackTakesTime)
{
    monster* m = place_monster(at(8, 8), MT_GNOME, MA_WANDER);
    // A large negative movement stops any step, while noticing still runs during its turn.
    m->movement = -1000;  // keeps it where it is
    m = turns(m, 1);
    EXPECT_TRUE(pos_identical(m->player_pos, p->pos));
    EXPECT_EQ(m->lastseen, 2u);  // noticed this turn, counted at its end
    // Once the player is on another map, lastseen rises by one each turn, from 2 to 5 in three
    // turns. player_pos keeps the last place the player was seen.
    put_player(at(5, 8, 2));
    m = turns(m, 3);
    EXPECT_EQ(m->lastseen, 5u);
    EXPECT_TRUE(pos_identical(m->player_pos, at(5, 8)));
}

TEST_F(MonsterMove, AFleeingMonsterTakesTheFarthestFreeCellEvenWhenCornered)
{
    // The player is two cells west. The expected (21,9) over its mirror (21,7) shows which of two
    // equally far cells is taken.
    monster* m = place_monster(at(20, 8), MT_GIANT_ANT, MA_FLEE);
    give(m, ET_SCARED);
    put_player(at(18, 8));
    m = turns(m, 1);
    EXPECT_TRUE(pos_identical(m->pos, at(21, 9)));  // SE beats E, and NE is not farther

    // Cornered against the wall, the only free cell is closer to the player.
    monster_destroy(m);
    m = place_monster(at(20, 8), MT_GIANT_ANT, MA_FLEE);
    give(m, ET_SCARED);
    // Walls leave only (19,8), next to the player at (18,8). Fleeing still takes it rather than
    // staying put.
    wall_in(19, 7, 21, 9, {at(20, 8), at(19, 8)});
    m = turns(m, 1);
    EXPECT_TRUE(pos_identical(m->pos, at(19, 8)));
}

// With ammunition its bow can fire, the elf stays off the player. With none, or the wrong kind, it
// steps next to the player and fights hand to hand.
TEST_F(MonsterMove, AnArcherKeepsItsDistanceOnlyWithAmmunitionItsWeaponFires)
{
    struct row {
        const char* what;
        item_t ammo_type;
        ammo_t ammo;
        bool closes_in;
    };
    const row rows[] = {
        {"arrows for the bow", IT_AMMO, AMT_ARROW, false},
        {"no ammunition", IT_NONE, AMT_ARROW, true},
        {"sling bullets the bow cannot fire", IT_AMMO, AMT_SBULLET, true},
    };
    const int full = 500;
    // A large health pool lets the elf land hits over many turns without the player dying.
    p->hp = p->hp_max = full;
    p->dexterity = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        p->hp = full;
        monster* elf = place_monster(at(7, 8), MT_ELF, MA_ATTACK);
        item* bow = item_new(IT_WEAPON, WT_BOW);
        inv_add(&elf->inv, bow);
        elf->eq_weapon = bow->oid;
        if (r.ammo_type == IT_AMMO) {
            item* quiver = item_new(IT_AMMO, r.ammo);
            quiver->count = 3;
            inv_add(&elf->inv, quiver);
        }
        elf = turns(elf, 1);
        ASSERT_NE(elf, nullptr);
        EXPECT_EQ(pos_adjacent(elf->pos, p->pos), r.closes_in);
        if (r.closes_in) {
            // Next to the player it fights with what it has.
            for (int t = 0; t < 50 && elf && p->hp == full; t++)
                elf = turns(elf, 1);
            EXPECT_LT(p->hp, full);
        }
        if (elf)
            monster_destroy(elf);
    }
}

TEST_F(MonsterMove, AMimicPosesUntilFoundOutAndThenFights)
{
    const int full = 500;
    p->hp = p->hp_max = full;
    p->dexterity = 0;
    // The mimic sits next to the player. Twenty turns of posing must leave it in MA_REMAIN with
    // the player unharmed.
    monster* mimic = place_monster(at(6, 8), MT_MIMIC, MA_WANDER);
    mimic->unknown = true;
    mimic = turns(mimic, 20);
    EXPECT_EQ(mimic->action, MA_REMAIN);
    EXPECT_EQ(p->hp, full);

    // Revealing it through monster_unknown_set switches it to MA_ATTACK at once.
    monster_unknown_set(mimic, false);
    EXPECT_EQ(mimic->action, MA_ATTACK);
    for (int t = 0; t < 50 && p->hp == full; t++)
        mimic = turns(mimic, 1);
    EXPECT_LT(p->hp, full);

    // Found out by a bump that only cleared the mark, it chooses at its next step.
    monster* bumped = place_monster(at(5, 9), MT_MIMIC, MA_REMAIN);
    // Its unknown mark is already clear but it still remains. Having seen the player, the next
    // update turns it to attack and reports a change.
    bumped->lastseen = 1;
    EXPECT_TRUE(monster_update_action(bumped, MA_NONE));
    EXPECT_EQ(bumped->action, MA_ATTACK);

    // Found out while held, it stays put until the hold ends.
    monster* held = place_monster(at(4, 8), MT_MIMIC, MA_REMAIN);
    // ET_HOLD_MONSTER keeps it in MA_REMAIN even though it has been found out and has seen the
    // player.
    give(held, ET_HOLD_MONSTER);
    held->lastseen = 1;
    held->unknown = false;
    EXPECT_FALSE(monster_update_action(held, MA_NONE));
    EXPECT_EQ(held->action, MA_REMAIN);
}

TEST_F(MonsterMove, AMonsterWithoutRouteWaits)
{
    monster* m = place_monster(at(20, 8), MT_GNOME, MA_ATTACK);
    m->lastseen = 2;
    m->player_pos = at(40, 8);
    // The only open cell is its own. Over five turns it stays, and monster_find_next_pos_to gives
    // back its own position, compared by val().
    wall_in(19, 7, 21, 9, {at(20, 8)});
    m = turns(m, 5);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(pos_identical(m->pos, at(20, 8)));
    EXPECT_EQ(monster_find_next_pos_to(m, at(40, 8)).val(), m->pos.val());
}

TEST_F(MonsterMove, WanderingFollowersKeepCloseToTheirLeader)
{
    monster* leader = place_monster(at(40, 8), MT_ORC, MA_WANDER);
    // The frozen leader at (40,8) is the target. The follower closes in one cell a turn, from 30
    // to 33 in three turns.
    leader->movement = -1000;
    monster* follower = place_monster(at(30, 8), MT_ORC, MA_WANDER);
    follower->leader = leader->oid;
    follower = turns(follower, 3);
    EXPECT_TRUE(pos_identical(follower->pos, at(33, 8)));

    // Once the leader is gone, the follower clears its leader oid to 0 on its next turn.
    monster_destroy(leader);
    follower = turns(follower, 1);
    EXPECT_EQ(follower->leader, 0u);
}

TEST_F(MonsterMove, AVampireNeverStepsOntoAMirror)
{
    // A corridor east whose next cell holds a mirror.
    wall_in(19, 7, 26, 9, {at(20, 8), at(21, 8), at(22, 8), at(23, 8), at(24, 8), at(25, 8)});
    // The mirror fills the only cell leading east, so the vampire stays at (20,8) for all three
    // turns.
    map_sobject_set(level(1), at(21, 8), LS_MIRROR);
    monster* m = place_monster(at(20, 8), MT_VAMPIRE, MA_ATTACK);
    m->lastseen = 2;
    m->player_pos = at(25, 8);
    m = turns(m, 3);
    EXPECT_TRUE(pos_identical(m->pos, at(20, 8)));
}

TEST_F(MonsterMove, CleverHandsOpenDoorsAndStumblingOnesBumpIntoThem)
{
    // A closet shared with the player, with a door to the east: the only way out.
    wall_in(19, 7, 21, 10, {at(20, 8), at(20, 9), at(21, 8)});
    map_sobject_set(level(1), at(21, 8), LS_CLOSEDDOOR);
    put_player(at(20, 9));

    monster* orc = place_monster(at(20, 8), MT_ORC, MA_FLEE);
    give(orc, ET_SCARED);
    orc = turns(orc, 1);
    EXPECT_EQ(map_sobject_at(level(1), at(21, 8)), LS_OPENDOOR);
    // Opening the door uses the turn, so the orc is still at (20,8).
    EXPECT_TRUE(pos_identical(orc->pos, at(20, 8)));
    EXPECT_NE(told().find("The orc opens the door."), std::string::npos);

    // A dull one does not even try.
    monster_destroy(orc);
    map_sobject_set(level(1), at(21, 8), LS_CLOSEDDOOR);
    monster* zombie = place_monster(at(20, 8), MT_ZOMBIE, MA_FLEE);
    give(zombie, ET_SCARED);
    // Eight turns give the zombie many chances, and the door still stays shut.
    zombie = turns(zombie, 8);
    EXPECT_EQ(map_sobject_at(level(1), at(21, 8)), LS_CLOSEDDOOR);
    monster_destroy(zombie);

    // A confused one stumbles into walls, the player and the door, and leaves it shut.
    monster* confused = place_monster(at(20, 8), MT_ORC, MA_CONFUSION);
    give(confused, ET_CONFUSION);
    const std::string messages[] = {"The orc bumps into the door.", "The orc bumps into a wall.",
                                    "The orc bumps into you."};
    // Re-reads the message log on each call, so the loop stops once all three bumps have been
    // told.
    auto all_told = [&] {
        return std::all_of(std::begin(messages), std::end(messages),
                           [](const std::string& msg) { return told().find(msg) != std::string::npos; });
    };
    for (int t = 0; t < 200 && !all_told(); t++)
        confused = turns(confused, 1);
    for (const std::string& msg : messages)
        EXPECT_NE(told().find(msg), std::string::npos) << msg;
    EXPECT_EQ(map_sobject_at(level(1), at(21, 8)), LS_CLOSEDDOOR);
    // Every neighbour is a wall, the door or the player, so bumping never moves it and never opens
    // the door.
    EXPECT_TRUE(pos_identical(confused->pos, at(20, 8)));
}

TEST_F(MonsterMove, APursuerThatOpensDoorsComesThroughAClosedOne)
{
    // The player shut in a closet whose only way out is a closed door.
    wall_in(19, 7, 21, 9, {at(20, 8), at(21, 8)});
    map_sobject_set(level(1), at(21, 8), LS_CLOSEDDOOR);
    // The player stands in the closet at (20,8), and the door at (21,8) is the only way in. Each
    // pursuer starts five cells east, at (26,8), and has 12 turns.
    put_player(at(20, 8));
    p->hp = p->hp_max = 500;
    struct row {
        monster_t type;
        bool comes_through;
    };
    const row rows[] = {{MT_ORC, true}, {MT_ZOMBIE, false}};  // clever hands, dull hands
    for (const row& r : rows) {
        SCOPED_TRACE(monster_type_name(r.type));
        map_sobject_set(level(1), at(21, 8), LS_CLOSEDDOOR);
        monster* m = place_monster(at(26, 8), r.type, MA_ATTACK);
        // A remembered position and a recent lastseen send it after the player, though the player
        // is behind the door.
        m->player_pos = p->pos;
        m->lastseen = 2;
        m = turns(m, 12);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(map_sobject_at(level(1), at(21, 8)) == LS_OPENDOOR, r.comes_through);
        // An orc ends in the doorway next to the player; a zombie never gets the door open.
        EXPECT_EQ(pos_identical(m->pos, at(21, 8)), r.comes_through);
        monster_destroy(m);
    }
}

TEST_F(MonsterMove, AFleeingMonsterClosesTheDoorBehindIt)
{
    put_player(at(14, 8));
    map_sobject_set(level(1), at(20, 8), LS_OPENDOOR);
    // The orc stands in the open doorway with only (21,8) behind it free. It flees east, away from
    // the player at (14,8), and the door it left becomes closed.
    wall_in(19, 7, 21, 9, {at(20, 8), at(21, 8)});
    monster* orc = place_monster(at(20, 8), MT_ORC, MA_FLEE);
    give(orc, ET_SCARED);
    orc = turns(orc, 1);
    EXPECT_TRUE(pos_identical(orc->pos, at(21, 8)));
    EXPECT_EQ(map_sobject_at(level(1), at(20, 8)), LS_CLOSEDDOOR);
}

TEST_F(MonsterMove, AConfusedMonsterSinksInDeepWaterAndActsNoMore)
{
    put_player(at(17, 8));
    // Every direction from GD_SW up to GD_MAX except GD_CURR reaches the eight neighbours of
    // (20,8), all turned into deep water.
    for (int dir = GD_SW; dir < GD_MAX; dir++)
        if (dir != GD_CURR)
            map_tiletype_set(level(1), pos_move(at(20, 8), static_cast<direction>(dir)), LT_DEEPWATER);
    // Recomputes the view after the map changes.
    player_update_fov(p);
    // Two steps a turn: the second must not happen after the first drowned it.
    monster* m = place_monster(at(20, 8), MT_FORVALAKA, MA_CONFUSION);
    give(m, ET_CONFUSION);
    const std::uint32_t oid = m->oid;
    // The forvalaka moves twice a turn. The single sink message checked below shows the second
    // step did not run after the first drowned it.
    for (int t = 0; t < 50 && m; t++)
        m = turns(m, 1);
    EXPECT_EQ(m, nullptr);
    EXPECT_TRUE(dead(oid));
    EXPECT_FALSE(map_is_monster_at(level(1), at(20, 8)));
    EXPECT_EQ(occurrences(told(), "The forvalaka sinks into deep water."), 1);
    // A dying monster does nothing on a further call.
    monster* dying = game_monster_get(morvu, oid);
    ASSERT_NE(dying, nullptr);
    const int movement = dying->movement;
    EXPECT_EQ(monster_move(dying), nullptr);
    EXPECT_EQ(dying->movement, movement);
}

TEST_F(MonsterMove, WhatASinkingMonsterCarriedGoesDownWithIt)
{
    put_player(at(17, 8));
    for (int dir = GD_SW; dir < GD_MAX; dir++)
        if (dir != GD_CURR)
            map_tiletype_set(level(1), pos_move(at(20, 8), static_cast<direction>(dir)), LT_DEEPWATER);
    player_update_fov(p);
    monster* orc = place_monster(at(20, 8), MT_ORC, MA_CONFUSION);
    give(orc, ET_CONFUSION);
    // The orc carries 40 gold. After it sinks, no item list is left on (20,8), the player hears a
    // splash, and the map's monster rows still agree.
    inv_add(&orc->inv, item_new(IT_GOLD, 40));
    for (int t = 0; t < 50 && orc; t++)
        orc = turns(orc, 1);
    ASSERT_EQ(orc, nullptr);
    EXPECT_EQ(*map_ilist_at(level(1), at(20, 8)), nullptr);
    EXPECT_NE(told().find("You hear a splash!"), std::string::npos) << told();
    EXPECT_TRUE(map_monster_rows_agree(level(1)));
}

class MonsterLevels : public MonsterMove {
protected:
    // Stairs down at (30,8) on map 1 lead to stairs up at (40,10) on map 2. A monster taking them
    // arrives at the far end.
    void SetUp() override
    {
        MonsterMove::SetUp();
        map_sobject_set(level(1), at(30, 8), LS_STAIRSDOWN);
        map_sobject_set(level(2), at(40, 10, 2), LS_STAIRSUP);
    }
};

TEST_F(MonsterLevels, AnOrcFollowsThePlayerDownTheStairs)
{
    put_player(at(36, 10, 2));
    monster* orc = place_monster(at(30, 8), MT_ORC, MA_ATTACK);
    orc->player_pos = orc->pos;  // the player was last seen taking the stairs
    orc->lastseen = 2;
    orc = turns(orc, 1);
    ASSERT_NE(orc, nullptr);
    // It arrives on the up stairs with lastseen reset to 0, and each map's mcount follows the
    // move.
    EXPECT_TRUE(pos_identical(orc->pos, at(40, 10, 2)));
    EXPECT_EQ(orc->lastseen, 0u);
    EXPECT_EQ(level(1)->mcount, 0u);
    EXPECT_EQ(level(2)->mcount, 1u);
    EXPECT_NE(told().find("The orc comes down the circular staircase."), std::string::npos);
}

TEST_F(MonsterLevels, OntoThePlayersStairsItSqueezesPast)
{
    // The player stands on the arrival stairs, so the orc lands on a neighbouring cell with the
    // "squeezes past" message.
    put_player(at(40, 10, 2));
    monster* orc = place_monster(at(30, 8), MT_ORC, MA_ATTACK);
    ASSERT_TRUE(monster_level_enter(orc, level(2)));
    EXPECT_TRUE(pos_adjacent(orc->pos, p->pos));
    EXPECT_NE(told().find("The orc squeezes past down the circular staircase."), std::string::npos);

    // With every neighbouring cell taken it stays where it was.
    monster* other = place_monster(at(30, 8), MT_ORC, MA_ATTACK);
    // Walls fill every neighbour of the stairs except the player's cell and the first orc's. With
    // no free cell, entering fails and the second orc stays on map 1.
    wall_in(39, 9, 41, 11, {at(40, 10, 2), orc->pos}, 2);
    EXPECT_FALSE(monster_level_enter(other, level(2)));
    EXPECT_TRUE(pos_identical(other->pos, at(30, 8)));
}

TEST_F(MonsterLevels, AServantHeadsForTheStairsTowardsThePlayer)
{
    // The player is on map 2. From (25,8) the stairs at (30,8) are five steps away, so eight turns
    // are enough to reach map 2.
    put_player(at(10, 10, 2));
    monster* servant = place_monster(at(25, 8), MT_GNOME, MA_WANDER);
    monster_update_action(servant, MA_SERVE);
    servant = turns(servant, 8);
    ASSERT_NE(servant, nullptr);
    EXPECT_EQ(servant->pos.z, 2u);
}

TEST_F(MonsterMove, AServantGoesForTheSeenFoeNearestThePlayer)
{
    put_player(at(10, 8));
    monster* servant = place_monster(at(14, 8), MT_GNOME, MA_WANDER);
    monster_update_action(servant, MA_SERVE);
    // Nearest the player of all, but out of the servant's sight.
    place_monster(at(7, 8), MT_ORC, MA_WANDER);
    // Both seven cells from the player: the one nearer the servant wins the tie, though registered later.
    place_monster(at(13, 4), MT_ORC, MA_WANDER);
    place_monster(at(17, 8), MT_ORC, MA_WANDER);

    // A single move with no clock advance. Going for the orc at (17,8), three cells east along x,
    // the servant steps to (15,8).
    servant = monster_move(servant);
    ASSERT_NE(servant, nullptr);
    EXPECT_TRUE(pos_identical(servant->pos, at(15, 8)));
}

TEST_F(MonsterMove, ServiceEndsAfterAHundredTurnsUnlessCharmed)
{
    monster* servant = place_monster(at(20, 8), MT_GNOME, MA_WANDER);
    monster_update_action(servant, MA_SERVE);
    const std::uint32_t oid = servant->oid;
    // The service count in number falls by one each turn. After 99 turns it is 1, and the
    // hundredth turn ends the service with the servant dead.
    servant = turns(servant, 99);
    ASSERT_NE(servant, nullptr);
    EXPECT_EQ(servant->number, 1u);
    EXPECT_EQ(turns(servant, 1), nullptr);
    EXPECT_TRUE(dead(oid));

    monster* charmed = place_monster(at(30, 8), MT_GNOME, MA_WANDER);
    monster_update_action(charmed, MA_SERVE);
    give(charmed, ET_CHARM_MONSTER);
    // ET_CHARM_MONSTER keeps it serving well past a hundred turns.
    charmed = turns(charmed, 150);
    ASSERT_NE(charmed, nullptr);
    EXPECT_EQ(charmed->action, MA_SERVE);

    // A servant with no service left goes at once rather than serving for ever.
    monster* spent = place_monster(at(40, 8), MT_GNOME, MA_SERVE);
    // A count of 0 ends the service at once, so monster_move returns nullptr.
    spent->number = 0;
    EXPECT_EQ(monster_move(spent), nullptr);
}

TEST_F(MonsterMove, EveryWayOfTakingServiceStartsTheHundredTurns)
{
    // Service can be taken in two ways: monster_set_action on a new monster, or a charm added with
    // monster_effect_add. Both must set number to 100, and one turn takes it to 99.
    monster* summoned = monster_new(MT_DEMONLORD_I, at(20, 8), 0);
    ASSERT_NE(summoned, nullptr);
    monster_set_action(summoned, MA_SERVE);
    monster* charmed = place_monster(at(30, 8), MT_GNOME, MA_WANDER);
    effect* charm = effect_new(ET_CHARM_MONSTER);
    charm->turns = 5;
    monster_effect_add(charmed, charm);
    for (monster* m : {summoned, charmed}) {
        SCOPED_TRACE(monster_type_name(m->type));
        EXPECT_EQ(m->action, MA_SERVE);
        EXPECT_EQ(m->number, 100u);
    }
    summoned = turns(summoned, 1);
    ASSERT_NE(summoned, nullptr);
    EXPECT_EQ(summoned->number, 99u);
}

TEST_F(MonsterMove, MonstersPickUpWhatSuitsTheirKind)
{
    struct row {
        const char* what;
        monster_t type;
        item_t item_type;
        std::uint32_t id;
        effect_t effect;
        bool taken;
    };
    // Each row puts one item under the monster. Gold suits a leprechaun and a dagger suits an
    // unarmed gnome, while a cube takes anything. Levitation and being townsfolk rule out any
    // pickup. Each taken item is marked picked_up.
    const row rows[] = {
        {"a leprechaun takes gold", MT_LEPRECHAUN, IT_GOLD, 50, ET_NONE, true},
        {"a leprechaun leaves a dagger", MT_LEPRECHAUN, IT_WEAPON, WT_DAGGER, ET_NONE, false},
        {"an unarmed gnome takes a dagger", MT_GNOME, IT_WEAPON, WT_DAGGER, ET_NONE, true},
        {"a jackal has no use for a dagger", MT_JACKAL, IT_WEAPON, WT_DAGGER, ET_NONE, false},
        {"a cube engulfs anything", MT_GELATINOUSCUBE, IT_POTION, 1, ET_NONE, true},
        {"levitating, nothing is in reach", MT_LEPRECHAUN, IT_GOLD, 50, ET_LEVITATION, false},
        {"townsfolk take nothing", MT_TOWN_PERSON, IT_GOLD, 50, ET_NONE, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        monster* m = place_monster(at(30, 8), r.type, MA_WANDER);
        if (r.effect != ET_NONE)
            give(m, r.effect);
        item* it = item_new(r.item_type, r.id);
        inv_add(map_ilist_at(level(1), at(30, 8)), it);
        EXPECT_EQ(monster_items_pickup(m), r.taken);
        EXPECT_EQ(inv_length(m->inv.get()) == 1, r.taken);
        if (r.taken) {
            EXPECT_TRUE(game_item_get(morvu, m->inv->content[0])->picked_up);
        }
        monster_destroy(m);
        // Clears the floor list so the next row starts with only its own item there.
        inv_destroy(map_ilist_at(level(1), at(30, 8)), false);
    }
}

TEST_F(MonsterMove, AnArmedMonsterTakesOnlyABetterWeaponAndWieldsIt)
{
    monster* gnome = place_monster(at(30, 8), MT_GNOME, MA_WANDER);
    item* spear = item_new(IT_WEAPON, WT_SPEAR);
    inv_add(&gnome->inv, spear);
    gnome->eq_weapon = spear->oid;
    inv_add(map_ilist_at(level(1), at(30, 8)), item_new(IT_WEAPON, WT_DAGGER));
    // Already holding a spear, the gnome passes over a dagger. A longsword is taken, and the first
    // wield equips it. The second wield has nothing better and returns false.
    EXPECT_FALSE(monster_items_pickup(gnome));

    item* sword = item_new(IT_WEAPON, WT_LONGSWORD);
    inv_add(map_ilist_at(level(1), at(30, 8)), sword);
    const std::uint32_t sword_id = sword->oid;
    EXPECT_TRUE(monster_items_pickup(gnome));
    EXPECT_TRUE(monster_weapon_wield(gnome));
    EXPECT_EQ(gnome->eq_weapon, sword_id);
    EXPECT_FALSE(monster_weapon_wield(gnome));
}

TEST_F(MonsterMove, ARustMonsterRustsIronInsteadOfTakingIt)
{
    monster* m = place_monster(at(30, 8), MT_RUST_MONSTER, MA_WANDER);
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    inv_add(map_ilist_at(level(1), at(30, 8)), dagger);
    const std::uint32_t id = dagger->oid;
    // The pickup reports true, but the rust monster's inventory stays empty. The dagger, if it
    // still exists, has been rusted.
    EXPECT_TRUE(monster_items_pickup(m));
    EXPECT_EQ(inv_length(m->inv.get()), 0u);
    if (const item* left = game_item_get(morvu, id)) {
        EXPECT_GT(left->rusty, 0u);
    }
}

TEST_F(MonsterMove, TrollsRegenerateAndPoisonKills)
{
    monster* troll = place_monster(at(30, 8), MT_TROLL, MA_WANDER);
    troll->hp = 10;
    // The arguments here are the game time and the difficulty. At difficulty 0, time 7 heals
    // nothing and time 20 heals one point. At difficulty 10, time 7 heals as well.
    EXPECT_TRUE(monster_regenerate(troll, 7, 0));
    EXPECT_EQ(troll->hp, 10);
    EXPECT_TRUE(monster_regenerate(troll, 20, 0));
    EXPECT_EQ(troll->hp, 11);
    EXPECT_TRUE(monster_regenerate(troll, 7, 10));  // from difficulty 10 on, every turn
    EXPECT_EQ(troll->hp, 12);

    give(troll, ET_POISON, 20);
    const std::uint32_t start = effect_get(troll->effects, ET_POISON)->start;
    // Returns true while the troll lives. By start + 22 the poison has killed it, so it returns
    // false and the troll is listed dead.
    EXPECT_TRUE(monster_regenerate(troll, start + 1, 0));
    EXPECT_FALSE(monster_regenerate(troll, start + 22, 0));
    EXPECT_TRUE(dead(troll->oid));
}

class Townsfolk : public MonsterMove {
protected:
    void SetUp() override
    {
        MonsterMove::SetUp();
        // In town, on map 0, the walls leave only (20,8) and (21,8) free. The player takes (21,8),
        // so a townsperson placed at (20,8) cannot wander away.
        put_player(at(21, 8, 0));
        // A small room the two share, so that the townsperson stays beside the player.
        wall_in(19, 7, 22, 9, {at(20, 8, 0), at(21, 8, 0)}, 0);
        player_update_fov(p);
    }
};

TEST_F(Townsfolk, TheyChatWithThePlayerButNotInABuildingsEntrance)
{
    monster* m = place_monster(at(20, 8, 0), MT_TOWN_PERSON, MA_CIVILIAN);
    m = turns(m, 30);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(pos_identical(m->pos, at(20, 8, 0)));
    EXPECT_NE(told().find(" says, \""), std::string::npos);

    // Counts earlier speech so that only remarks made after the player stands on LS_HOME would
    // count.
    const std::size_t before = occurrences(told(), " says, \"");
    map_sobject_set(level(0), p->pos, LS_HOME);
    m = turns(m, 50);
    EXPECT_EQ(occurrences(told(), " says, \""), static_cast<int>(before));
}

TEST_F(Townsfolk, TheSpeakerIsNamedAsThePlayerBesideItSeesIt)
{
    // The player's view was last worked out elsewhere, before the step into the room.
    put_player(at(40, 12, 0));
    p->pos = at(21, 8, 0);
    monster* m = place_monster(at(20, 8, 0), MT_TOWN_PERSON, MA_CIVILIAN);
    for (int t = 0; t < 60 && told().find(" says, \"") == std::string::npos; t++)
        m = turns(m, 1);
    ASSERT_NE(told().find(" says, \""), std::string::npos);
    EXPECT_EQ(told().find("unseen monster"), std::string::npos) << told();

    // Once blind, the player hears the same speech from "The unseen monster".
    give_effect(p, ET_BLINDNESS);
    for (int t = 0; t < 60 && told().find("The unseen monster says, \"") == std::string::npos; t++)
        m = turns(m, 1);
    EXPECT_NE(told().find("The unseen monster says, \""), std::string::npos);
}

TEST_F(Townsfolk, TheyBorrowAWeaponForAFightAndLayItDownAfterwards)
{
    clear_to_floor(level(0), true);
    put_player(at(5, 8, 0));
    monster* m = place_monster(at(20, 8, 0), MT_TOWN_PERSON, MA_CIVILIAN);
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    // A player-owned dagger lies under the townsperson, and an orc stands four cells east. In one
    // turn it takes and wields the dagger and steps toward the orc, to x 21.
    dagger->player_owned = 1;
    const std::uint32_t id = dagger->oid;
    inv_add(map_ilist_at(level(0), at(20, 8, 0)), dagger);
    monster* orc = place_monster(at(24, 8, 0), MT_ORC, MA_WANDER);

    m = turns(m, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->eq_weapon, id);
    EXPECT_EQ(inv_length(map_ilist_at(level(0), at(20, 8, 0))->get()), 0u);
    EXPECT_EQ(m->pos.x, 21);  // it goes for the orc

    monster_destroy(orc);
    // With the orc gone, its next turn unwields the dagger and leaves it at the cell where it
    // stood, first in that floor list.
    const position here = m->pos;
    m = turns(m, 1);
    EXPECT_EQ(m->eq_weapon, 0u);
    EXPECT_EQ(inv_length(m->inv.get()), 0u);
    const inventory* floor = map_ilist_at(level(0), here)->get();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->content.front(), id);
}

TEST_F(Townsfolk, TheyWalkToADestinationAndLingerThere)
{
    clear_to_floor(level(0), true);
    put_player(at(30, 12, 0));  // in sight, so that it keeps its occupation
    monster* m = place_monster(at(20, 8, 0), MT_TOWN_PERSON, MA_CIVILIAN);
    // Here number and player_pos serve as a destination for a townsperson. It walks from (20,8) to
    // (24,8) in four turns, lingers with lastseen counting, and within 30 more turns picks
    // somewhere else.
    m->number = 1;
    m->player_pos = at(24, 8, 0);
    m->movement = 0;
    m = turns(m, 4);
    EXPECT_TRUE(pos_identical(m->pos, at(24, 8, 0)));
    EXPECT_GE(m->lastseen, 1u);
    m = turns(m, 30);
    EXPECT_FALSE(pos_identical(m->player_pos, at(24, 8, 0)));
}

TEST_F(Townsfolk, ADestinationWhereItStandsIsLingeredAtAndLeft)
{
    clear_to_floor(level(0), true);
    put_player(at(30, 12, 0));
    monster* m = place_monster(at(20, 8, 0), MT_TOWN_PERSON, MA_CIVILIAN);
    m->number = 1;
    // The destination is its own cell and lastseen is 0. It still lingers and then leaves within
    // 40 turns.
    m->player_pos = m->pos;
    m->lastseen = 0;
    m = turns(m, 40);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(pos_identical(m->pos, at(20, 8, 0)));
}

TEST(Fortunes, MissingEmptyAndPlainFilesGiveClearTexts)
{
    temp_dir dir;
    // A missing file gives its own message rather than an empty string.
    EXPECT_EQ(monster_get_fortune(dir.file("nowhere")), "Help me! I can't find the fortune file!");

    // Lines holding only whitespace count as empty, so this file gives the empty-file message.
    dir.write("empty", "\n   \n\t\n");
    EXPECT_EQ(monster_get_fortune(dir.file("empty")), "Help me! The fortune file is empty!");

    // Blank lines are skipped, and trailing spaces and the carriage return are cut.
    dir.write("one", "\n  \nThe well is deep.   \r\n\n");
    EXPECT_EQ(monster_get_fortune(dir.file("one")), "The well is deep.");
    // Read once: the kept lines serve later calls.
    dir.write("one", "Something else.\n");
    // The lines read the first time are kept, so the rewritten file is not read again.
    EXPECT_EQ(monster_get_fortune(dir.file("one")), "The well is deep.");
}

TEST_F(MonsterMove, TheShippedFortunesAreShortSingleLines)
{
    // Reads the fortune file shipped under test_libdir.
    const std::string fortune = monster_get_fortune((test_libdir() / "fortune").string());
    // rfind with position 0 checks for a prefix. No "Help me!" text means the file was found and
    // not empty.
    EXPECT_FALSE(fortune.rfind("Help me!", 0) == 0);
    EXPECT_EQ(fortune.find('\n'), std::string::npos);
    EXPECT_LT(fortune.size(), 120u);
}

}  // namespace
