// Weapons: firing and its refusals, flights and landing, swapping, the status text, charges and instant kills.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/effects.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/quiver.h"
#include "items/weapons.h"
#include "monsters/monster_attack.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

// Fixture for the weapon tests: the player stands alone at (5, 8) on level 1 with an empty pack,
// and the helpers wield, quiver and place monsters by object id.
class Weapons : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        // The player pointer is cached before reset runs, because reset and every helper reach the
        // player through p.
        p = morvu->p.get();
        // reset also runs between the table rows of FiringRefusalsCostNothing, so it must undo
        // everything a row changes: walls, monsters, items and the pack.
        reset();
    }

    // An empty pack on plain floor, alone on the level.
    void reset()
    {
        // The tests depend on this dropping the items left by earlier steps;
        // WhereAMissileComesDown checks that only the current row's pieces lie in its two cells.
        clear_to_floor(level(), true);
        morvu->difficulty = 0;
        empty_pack(p);
        // Never evading, and hardy enough to take what the tests deal.
        p->dexterity = 0;
        // 500 hit points leave a wide margin above the 11-point hits that ThePlayerInTheLineOfFire
        // subtracts from exactly 500.
        p->hp = p->hp_max = 500;
        player_map_enter(p, level(), false);
        // The position is set after entering the map, so the player stands where the tests aim
        // from, whatever cell entering chose.
        p->pos = at(5, 8);
        // The view is refreshed after the move, so targets are judged from (5, 8) and not from the
        // previous cell.
        player_update_fov(p);
        // Reading the news clears what setup reported, so each test's first news() call holds only
        // its own messages.
        news();
    }

    static position at(int x, int y) { return pos_new(x, y, 1); }
    static map* level() { return game_map(morvu, 1); }

    // A pack that refuses the item fails the test, but the item is still returned so the caller
    // can go on.
    item* carry(item* it)
    {
        EXPECT_TRUE(inv_add(&p->inventory, it));
        return it;
    }
    // Only the object id is put in the weapon slot; the weapon's bound effects are not applied,
    // which is why OnlyTheWieldedWeaponLendsItsEffects adds them itself.
    item* wield(weapon_t type)
    {
        item* w = carry(item_new(IT_WEAPON, type));
        p->eq_weapon = w->oid;
        return w;
    }
    item* quiver(ammo_t type, unsigned count)
    {
        // The count is set before the stack goes into the pack, and the quiver slot then holds
        // that stack's object id.
        item* a = item_new(IT_AMMO, type);
        a->count = count;
        carry(a);
        p->eq_quiver = a->oid;
        return a;
    }
    // A monster that neither moves nor dies of what the tests deal.
    static monster* sturdy(position pos, monster_t type = MT_GNOME)
    {
        monster* m = place_monster(pos, type);
        // 10000 hit points outlast every test here, for example twenty hits of 11 leave 9780, and
        // damage can be read as 10000 minus hp.
        m->hp = m->hp_max = 10000;
        return m;
    }

    // The pieces lying in a cell.
    static unsigned pieces_at(position pos)
    {
        unsigned count = 0;
        // A cell without a pile counts 0; otherwise the item counts are added up, so one stack of
        // three arrows counts as 3.
        if (inventory_ptr* pile = map_ilist_at(level(), pos); *pile)
            for (std::uint32_t oid : (*pile)->content)
                count += game_item_get(morvu, oid)->count;
        return count;
    }

    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    player* p = nullptr;
};

} // namespace

TEST_F(Weapons, FiringRefusalsCostNothing)
{
    struct row {
        const char* name;
        weapon_t weapon;  // WT_MAX: none wielded
        ammo_t ammo;      // AMT_MAX: empty quiver
        position target;  // pos_invalid: the chooser is declined
        const char* said;
    };
    // Orcs stand at (9, 8) and behind the wall at (11, 8).
    const position orc_cell = at(9, 8);
    // Each row gives the part of the message it expects, not the whole text, because some messages
    // carry the weapon's name.
    const row rows[] = {
        {"nothing wielded", WT_MAX, AMT_ARROW, orc_cell, "You do not wield any weapon!"},
        {"a melee weapon", WT_DAGGER, AMT_ARROW, orc_cell, "is not a ranged weapon!"},
        {"an empty quiver", WT_BOW, AMT_MAX, orc_cell, "You have no ammunition in your quiver!"},
        {"arrows from a sling", WT_SLING, AMT_ARROW, orc_cell, "You cannot fire an arrow with the sling."},
        {"no target chosen", WT_BOW, AMT_ARROW, pos_invalid, "You did not fire the bow."},
        {"an empty cell", WT_BOW, AMT_ARROW, at(9, 10), "I see no monster there."},
        {"off the map", WT_BOW, AMT_ARROW, pos_new(MAP_MAX_X + 3, 8, 1), "You did not fire the bow."},
        {"another map", WT_BOW, AMT_ARROW, pos_new(9, 8, 2), "You did not fire the bow."},
        {"into rock", WT_BOW, AMT_ARROW, at(11, 8), "I see no monster there."},
        {"behind a wall", WT_BOW, AMT_ARROW, at(12, 8), "You have no clear shot."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scripted_ask ask;
        // Rows without ammunition get a null pointer here, which skips the quiver checks at the
        // end of the loop.
        item* ammo = r.ammo == AMT_MAX ? nullptr : quiver(r.ammo, 3);
        if (r.weapon != WT_MAX)
            wield(r.weapon);
        // The wall is rebuilt each row because reset clears it; it stands between (5, 8) and the
        // orc at (12, 8), and aiming at the wall cell itself finds no monster.
        level()->grid[8][11].type = LT_WALL;
        sturdy(orc_cell, MT_ORC);
        sturdy(at(12, 8), MT_ORC);
        const std::uint32_t turn = morvu->gtime;

        EXPECT_FALSE(weapon_fire(p, r.target));
        // Only a pos_invalid target opens the chooser; with no positions queued in the scripted
        // ask it is declined, so exactly one question is asked.
        EXPECT_EQ(ask.asked.size(), pos_identical(r.target, pos_invalid) ? 1u : 0u);
        EXPECT_TRUE(has(news(), r.said));
        // An unchanged clock shows that the refusal took no turn.
        EXPECT_EQ(morvu->gtime, turn);
        if (ammo) {
            EXPECT_EQ(ammo->count, 3u);
            EXPECT_EQ(p->eq_quiver, ammo->oid);
        }
        reset();
    }
}

TEST_F(Weapons, ShotsAtTownPeopleAndWhileParalysedAreRefused)
{
    wield(WT_BOW);
    item* arrows = quiver(AMT_ARROW, 3);
    // The town person is placed as a civilian, and shooting at it is refused with a reproach
    // instead of a shot.
    monster* person = place_monster(at(9, 8), MT_TOWN_PERSON, MA_CIVILIAN);
    EXPECT_FALSE(weapon_fire(p, person->pos));
    EXPECT_EQ(news(), "Gosh! How dare you!");

    give_effect(p, ET_PARALYSIS, 0, 5);
    EXPECT_FALSE(weapon_fire(p, person->pos));
    EXPECT_EQ(news(), "You can't move!");
    // The quiver still holds all three arrows after both refusals.
    EXPECT_EQ(arrows->count, 3u);
}

TEST_F(Weapons, AChosenTargetIsShotAndTheArrowHitsOrLandsBesideIt)
{
    scripted_ask ask;
    p->level = 40;  // never misses
    wield(WT_BOW);
    // Only the object id is kept, because the last shot removes the stack and a pointer to it
    // would dangle.
    const std::uint32_t arrows = quiver(AMT_ARROW, 20)->oid;
    monster* gnome = sturdy(at(9, 8));

    for (int shot = 0; shot < 20; shot++) {
        // Each shot passes pos_invalid, so the chooser opens every time and takes the gnome's cell
        // from the queue.
        ask.positions.push_back(gnome->pos);
        ASSERT_TRUE(weapon_fire(p, pos_invalid));
    }
    EXPECT_EQ(ask.asked.front(), "Select a target");
    const std::string said = news();
    EXPECT_TRUE(has(said, "You fire the bow at the gnome.")) << said;
    EXPECT_TRUE(has(said, "The arrow hits the gnome.")) << said;
    EXPECT_FALSE(has(said, "misses")) << said;
    // Bow 3 and arrow 8 for each of the twenty hits.
    EXPECT_EQ(gnome->hp, 10000 - 20 * 11);
    // The last arrow empties the quiver; what did not break lies under the gnome.
    EXPECT_EQ(p->eq_quiver, 0u);
    EXPECT_EQ(game_item_get(morvu, arrows), nullptr);
    const unsigned lying = pieces_at(gnome->pos);
    // The loose bounds allow for random breakage: at least some arrows must survive and at least
    // one must break.
    EXPECT_GT(lying, 5u);
    EXPECT_LT(lying, 20u);
}

TEST_F(Weapons, AMissedShotLandsOnTheLastCellOfItsFlight)
{
    item* bow = wield(WT_BOW);
    bow->bonus = -40;  // never hits
    quiver(AMT_ARROW, 10);
    monster* gnome = sturdy(at(9, 8));
    for (int shot = 0; shot < 10; shot++)
        ASSERT_TRUE(weapon_fire(p, gnome->pos));
    EXPECT_TRUE(has(news(), "The arrow misses the gnome."));
    EXPECT_EQ(gnome->hp, 10000);
    // Missed arrows come down in the gnome's cell, the last cell of the flight, and none lie on
    // the cells between.
    const unsigned lying = pieces_at(gnome->pos);
    EXPECT_GT(lying, 3u);
    for (int x = 6; x < 9; x++)
        EXPECT_EQ(pieces_at(at(x, 8)), 0u);
}

TEST_F(Weapons, WhereAMissileComesDown)
{
    struct row {
        const char* name;
        map_tile_t ground;  // of the cell the flight ends in
        bool wall_there;    // the last cell is a wall: the missile drops before it
        bool stays;
    };
    const row rows[] = {
        {"floor", LT_FLOOR, false, true},
        {"into a wall", LT_FLOOR, true, true},
        {"deep water", LT_DEEPWATER, false, false},
        {"lava", LT_LAVA, false, false},
    };
    // The flight runs from the player at (5, 8) to (8, 8); passing ray.size() - 1, which is 3,
    // drops each arrow at the last cell.
    const std::vector<position> ray = {at(5, 8), at(6, 8), at(7, 8), at(8, 8)};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        clear_to_floor(level(), true);
        // The cell before the end gets the same ground too, so a missile that drops one cell short
        // still finds that ground.
        level()->grid[8][7].type = r.ground;
        if (r.wall_there)
            level()->grid[8][8].type = LT_WALL;
        const position lands = r.wall_there ? at(7, 8) : at(8, 8);
        level()->grid[lands.y][lands.x].type = r.ground;
        unsigned dropped = 0;
        for (; dropped < 40; dropped++) {
            item* arrow = item_new(IT_AMMO, AMT_ARROW);
            // The drop reports success even when the arrow sinks in water or lava.
            EXPECT_TRUE(weapon_ammo_drop(level(), arrow, ray, ray.size() - 1));
        }
        const unsigned stayed = pieces_at(lands);
        if (r.stays) {
            // Wood breaks one time in five.
            EXPECT_GT(stayed, 24u);
            // With one break in five, 40 arrows leave about 32, so the bounds 25 to 39 allow for
            // chance but demand some breakage.
            EXPECT_LT(stayed, 40u);
        } else {
            EXPECT_EQ(stayed, 0u);
        }
        // The pieces lie only in the landing cell: nothing ends up in the other of the two cells.
        EXPECT_EQ(pieces_at(at(8, 8)) + pieces_at(at(7, 8)), stayed);
    }

    item* arrow = item_new(IT_AMMO, AMT_ARROW);
    const std::uint32_t oid = arrow->oid;
    // An empty flight still consumes the arrow: the drop succeeds and the arrow no longer exists.
    EXPECT_TRUE(weapon_ammo_drop(level(), arrow, {}, 0));
    EXPECT_EQ(game_item_get(morvu, oid), nullptr);
}

TEST_F(Weapons, ThePlayerInTheLineOfFire)
{
    item* bow = item_new(IT_WEAPON, WT_BOW);
    // Index 1 of this flight is the player's own cell, so every shot below tests a missile
    // reaching the player.
    const std::vector<position> ray = {at(4, 8), p->pos, at(6, 8), at(7, 8)};
    auto fly = [&](const damage_originator& damo) {
        item* arrow = item_new(IT_AMMO, AMT_ARROW);
        arrow->blessed = 1;  // seldom breaks
        return weapon_shoot_hit(ray, 1, damo, bow, arrow);
    };

    // The player's own arrow coming back.
    EXPECT_TRUE(fly({DAMO_PLAYER, p}));
    EXPECT_EQ(news(), "The arrow hits you!");
    // With dexterity 0 the player's own arrow hits for 11, the same bow 3 plus arrow 8 as the
    // earlier shot at the gnome.
    EXPECT_EQ(p->hp, 500 - 11);

    monster* orc = place_monster(at(4, 8), MT_ORC);
    p->hp = 500;
    EXPECT_TRUE(fly({DAMO_MONSTER, orc}));
    EXPECT_EQ(news(), "The arrow hits you!");
    // Only an upper bound is checked, since a monster's shot may deal more than the 11 of the
    // player's own.
    EXPECT_LE(p->hp, 500 - 11);

    // Dodging lets the flight go on.
    p->dexterity = 60;
    // A dodge returns false, letting the flight go on; the player's own arrow whizzes by, while a
    // monster's misses.
    EXPECT_FALSE(fly({DAMO_PLAYER, p}));
    EXPECT_EQ(news(), "The arrow whizzes by you!");
    EXPECT_FALSE(fly({DAMO_MONSTER, orc}));
    EXPECT_EQ(news(), "The arrow misses you.");
    give_effect(p, ET_BLINDNESS, 0, 10);
    p->dexterity = 200;
    EXPECT_FALSE(fly({DAMO_MONSTER, orc}));
    // A blind player who dodges is told nothing.
    EXPECT_EQ(news(), "");
    item_destroy(bow);
}

TEST_F(Weapons, AMonstersShotTheDodgingPlayerLiesAtHisFeet)
{
    p->dexterity = 60;
    monster* orc = place_monster(at(9, 8), MT_ORC);
    // The orc is given the player's cell so that it has a target to shoot at.
    orc->player_pos = p->pos;
    item* bow = item_new(IT_WEAPON, WT_BOW);
    inv_add(&orc->inv, bow);
    orc->eq_weapon = bow->oid;
    item* arrows = item_new(IT_AMMO, AMT_ARROW);
    arrows->count = 30;
    arrows->blessed = 1;
    inv_add(&orc->inv, arrows);
    // The attack does not shoot on every call, so up to 400 tries are made until ten arrows have
    // been spent.
    for (int tries = 0; tries < 400 && arrows->count > 20; tries++)
        monster_player_ranged_attack(orc, p);
    ASSERT_EQ(arrows->count, 20u);
    const std::string said = news();
    EXPECT_TRUE(has(said, "The arrow misses you.")) << said;
    EXPECT_FALSE(has(said, "hits you")) << said;
    EXPECT_EQ(p->hp, 500);
    const unsigned lying = pieces_at(p->pos);
    // Dodged arrows lie at the player's feet, at the end of the orc's flight, and never on the
    // cells between.
    EXPECT_GT(lying, 5u);
    for (int x = 6; x < 9; x++)
        EXPECT_EQ(pieces_at(at(x, 8)), 0u);
}

TEST_F(Weapons, ThrownWeaponsHitOrFlyOnAndDropBeforeAWall)
{
    p->level = 40;
    level()->grid[8][10].type = LT_WALL;
    monster* gnome = sturdy(at(7, 8));
    const std::vector<position> ray = {p->pos, at(6, 8), at(7, 8), at(8, 8), at(9, 8), at(10, 8)};
    item* spear = item_new(IT_WEAPON, WT_SPEAR);
    spear->blessed = 1;
    // Index 1 is the empty cell (6, 8), so nothing is hit and the flight goes on; index 2 holds
    // the gnome.
    EXPECT_FALSE(weapon_throw_pos_hit(ray, 1, {DAMO_PLAYER, p}, spear, nullptr));
    EXPECT_TRUE(weapon_throw_pos_hit(ray, 2, {DAMO_PLAYER, p}, spear, nullptr));
    EXPECT_EQ(news(), "The spear hits the gnome.");
    EXPECT_EQ(gnome->hp, 10000 - 10);

    p->level = 0;
    p->dexterity = 0;
    spear = item_new(IT_WEAPON, WT_SPEAR);
    const std::uint32_t oid = spear->oid;
    spear->bonus = -40;  // a miss, the spear flies on
    // A miss returns false, as at an empty cell, so the thrower carries the spear on to the later
    // cells.
    EXPECT_FALSE(weapon_throw_pos_hit(ray, 2, {DAMO_PLAYER, p}, spear, nullptr));
    EXPECT_EQ(news(), "The spear misses the gnome.");
    EXPECT_FALSE(weapon_throw_pos_hit(ray, 4, {DAMO_PLAYER, p}, spear, nullptr));
    // Index 5 is the wall at (10, 8): the flight ends there and the spear drops at (9, 8), before
    // the wall.
    EXPECT_TRUE(weapon_throw_pos_hit(ray, 5, {DAMO_PLAYER, p}, spear, nullptr));
    // The spear may break on landing, so its cell is checked only if it still exists.
    if (game_item_get(morvu, oid)) {
        EXPECT_EQ(pieces_at(at(9, 8)), 1u);
    }
}

TEST_F(Weapons, SwappingWeapons)
{
    // The comma operator makes the swap run before the news is read.
    EXPECT_EQ((weapon_swap(p), news()), "You have no weapon ready.");

    item* sword = wield(WT_SHORTSWORD);
    sword->cursed = 1;
    weapon_swap(p);
    // A cursed weapon in hand blocks the swap.
    EXPECT_TRUE(has(news(), "it is weld into your hand!"));
    sword->cursed = 0;

    item* bow = carry(item_new(IT_WEAPON, WT_BOW));
    p->eq_sweapon = bow->oid;
    item* shield = carry(item_new(IT_ARMOUR, AT_WSHIELD));
    p->eq_shield = shield->oid;
    weapon_swap(p);
    EXPECT_TRUE(has(news(), "while holding the wooden shield!"));
    // With a shield worn the swap is refused, and the sword stays in hand.
    EXPECT_EQ(p->eq_weapon, sword->oid);

    p->eq_shield = 0;
    const std::uint32_t turn = morvu->gtime;
    weapon_swap(p);
    EXPECT_EQ(p->eq_weapon, bow->oid);
    EXPECT_EQ(p->eq_sweapon, sword->oid);
    // A swap that goes through takes game time.
    EXPECT_GT(morvu->gtime, turn);
    const std::string said = news();
    EXPECT_TRUE(has(said, "You have swapped your weapons: Primary weapon: a")) << said;
    EXPECT_TRUE(has(said, "bow")) << said;

    p->eq_weapon = 0;
    weapon_swap(p);
    // An empty primary slot still swaps: the sword comes to hand and the secondary slot is left
    // empty.
    EXPECT_EQ(p->eq_weapon, sword->oid);
    EXPECT_TRUE(has(news(), "secondary weapon, not wielded: none."));
}

TEST_F(Weapons, StatusLineText)
{
    struct row {
        weapon_t type;
        int bonus;
        bool bonus_known;
        unsigned rusty, burnt, corroded;
        bool blessed, cursed, blessed_known;
        unsigned space;
        const char* text;
    };
    // The bonus shows only when known, and the curse only when blessed_known is set; damage words
    // come in the order corroded, burnt, rusty. In each row the text fits the given space: at 25
    // it ends in a cut word with a dot, and at 21 the bracket is dropped whole.
    const row rows[] = {
        {WT_DAGGER, 0, true, 0, 0, 0, false, false, true, 40, "+0 dagger"},
        {WT_DAGGER, 2, false, 0, 0, 0, false, false, true, 40, "dagger"},
        {WT_LONGSWORD, -1, true, 0, 0, 0, false, true, false, 40, "-1 longsword"},
        {WT_SWORDSLASHING, 2, true, 2, 0, 0, false, true, true, 40, "+2 S. of Slashing (v. rusty, cursed)"},
        {WT_SWORDSLASHING, 2, true, 2, 0, 0, false, true, true, 25, "+2 S. of Slashing (v. ru."},
        {WT_SWORDSLASHING, 2, true, 2, 0, 0, false, true, true, 21, "+2 S. of Slashing"},
        {WT_SWORDSLASHING, 2, true, 2, 0, 0, false, true, true, 10, "+2 S. of ."},
        {WT_ELONGSWORD, 0, false, 1, 1, 2, true, false, true, 60, "elf longsword (v. corroded, burnt, rusty, blessed)"},
        {WT_DAGGER, 0, true, 0, 0, 0, false, false, true, 3, "+0 "},
        {WT_DAGGER, 0, true, 0, 0, 0, false, false, true, 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        item* w = item_new(IT_WEAPON, r.type);
        w->bonus = r.bonus;
        w->bonus_known = r.bonus_known;
        w->rusty = r.rusty;
        w->burnt = r.burnt;
        w->corroded = r.corroded;
        w->blessed = r.blessed;
        w->cursed = r.cursed;
        w->blessed_known = r.blessed_known;
        EXPECT_EQ(weapon_shortdesc(w, r.space), r.text);
        item_release_unique(w);
        item_destroy(w);
    }
}

TEST_F(Weapons, ChargesStrikeUntilSpent)
{
    item* sword = wield(WT_SHORTSWORD);
    sword->charges = 4;
    // With SP_MAX as the source the charge poisons, which the check after the loop relies on.
    sword->charge_source = SP_MAX;
    monster* gnome = sturdy(at(6, 8));
    for (int hit = 1; hit <= 4; hit++) {
        EXPECT_EQ(weapon_apply_charge(p, sword, gnome), gnome);
        // The spent message comes only with the fourth and last charge.
        EXPECT_EQ(has(news(), "The magic of the short sword is spent."), hit == 4) << hit;
    }
    EXPECT_NE(effect_get(gnome->effects, ET_POISON), nullptr);
    EXPECT_EQ(sword->charges, 0u);
    // With no charges left the call still returns the monster but reports nothing.
    EXPECT_EQ(weapon_apply_charge(p, sword, gnome), gnome);
    EXPECT_EQ(news(), "");

    sword->charges = 1;
    sword->charge_source = SP_MLE;
    p->intelligence = 10;
    weapon_apply_charge(p, sword, gnome);
    const std::string said = news();
    EXPECT_TRUE(has(said, "The magic of magic missile strikes the gnome!")) << said;
    EXPECT_TRUE(has(said, "is spent.")) << said;
    // (1 to 3, plus 2) times level 1, plus intelligence.
    EXPECT_GE(10000 - gnome->hp, 13);
    // At intelligence 10 and level 1 the range is (1 + 2) + 10 = 13 to (3 + 2) + 10 = 15.
    EXPECT_LE(10000 - gnome->hp, 15);

    monster* bat = place_monster(at(5, 9), MT_GIANT_BAT);
    bat->hp = 1;
    sword->charges = 2;
    // A null return means the target died; the charge is used even on that killing strike, leaving
    // 1.
    EXPECT_EQ(weapon_apply_charge(p, sword, bat), nullptr);
    EXPECT_EQ(sword->charges, 1u);
}

TEST_F(Weapons, InstantKills)
{
    struct row {
        weapon_t weapon;
        monster_t kind;
        int chance;
    };
    const row rows[] = {
        {WT_LANCEOFDEATH, MT_TROLL, 100},        {WT_LANCEOFDEATH, MT_QUASIT, 0},
        {WT_VORPALBLADE, MT_TROLL, 5},           {WT_VORPALBLADE, MT_FLOATING_EYE, 0},
        {WT_VORPALBLADE, MT_SPIRIT_NAGA, 0},     {WT_SLAYER, MT_DEMON_PRINCE, 100},
        {WT_SLAYER, MT_TROLL, 0},                {WT_SWORDSLASHING, MT_TROLL, 0},
    };
    // The chances are percentages: 100 always kills, 0 never does.
    for (const row& r : rows)
        EXPECT_EQ(weapon_instakill_chance(r.weapon, r.kind), r.chance) << weapon_t_string(r.weapon) << " "
                                                                        << monster_t_string(r.kind);
}

// The last arrow of the quiver aims with its own accuracy: this one hits only by it.
TEST_F(Weapons, TheLastArrowOfTheQuiverAimsWithItsAccuracy)
{
    item* bow = wield(WT_BOW);
    bow->bonus = -100;
    monster* gnome = sturdy(at(9, 8));
    item* arrow = quiver(AMT_ARROW, 1);
    arrow->bonus = 140;
    // The arrow's bonus of 140 outweighs the bow's -100, so with the arrow quivered every shot
    // hits, and without it none does.
    ASSERT_EQ(combat_chance_player_to_monster_hit(p, gnome, true), 100);
    p->eq_quiver = 0;
    ASSERT_EQ(combat_chance_player_to_monster_hit(p, gnome, true), 0) << "the bow alone never hits";
    p->eq_quiver = arrow->oid;

    ASSERT_TRUE(weapon_fire(p, gnome->pos));
    EXPECT_TRUE(has(news(), "The arrow hits the gnome."));
    EXPECT_LT(gnome->hp, 10000);
    EXPECT_EQ(p->eq_quiver, 0u) << "the quiver is empty after the flight";
}

// Swapping moves the bound effects with the hand: the secondary weapon lends none.
TEST_F(Weapons, OnlyTheWieldedWeaponLendsItsEffects)
{
    // The record for this kind is cleared, and the assertion below checks that item_new really
    // made a sword of slashing.
    morvu->weapon_created[WT_SWORDSLASHING] = 0;
    item* slashing = wield(WT_SWORDSLASHING);
    ASSERT_EQ(slashing->id, WT_SWORDSLASHING);
    // wield does not apply the sword's effects, so they are added here as wielding would add them.
    player_effects_add(p, slashing->effects.get());
    const int dexterity = player_get_dex(p);
    ASSERT_GT(dexterity, static_cast<int>(p->dexterity)) << "the sword lends dexterity";
    item* dagger = carry(item_new(IT_WEAPON, WT_DAGGER));
    p->eq_sweapon = dagger->oid;

    weapon_swap(p);
    ASSERT_EQ(p->eq_sweapon, slashing->oid);
    EXPECT_EQ(player_get_dex(p), static_cast<int>(p->dexterity)) << "put away, the sword lends nothing";
    weapon_swap(p);
    ASSERT_EQ(p->eq_weapon, slashing->oid);
    EXPECT_EQ(player_get_dex(p), dexterity);
}

// A bound spell strikes for (1 to 3, plus 2) times its level, plus intelligence: every value occurs.
TEST_F(Weapons, ABoundSpellStrikesForEachOfItsAmounts)
{
    item* sword = wield(WT_SHORTSWORD);
    sword->charge_source = SP_MLE;
    p->intelligence = 10;
    monster* gnome = sturdy(at(6, 8));
    std::set<int> amounts;
    // 200 strikes make it all but certain that each of the three amounts appears.
    for (int hit = 0; hit < 200; hit++) {
        sword->charges = 1;
        const int before = gnome->hp;
        weapon_apply_charge(p, sword, gnome);
        amounts.insert(before - gnome->hp);
    }
    EXPECT_EQ(amounts, (std::set<int>{13, 14, 15}));
}

// Shots taken up again go back into the quiver the launcher in hand fires from.
TEST_F(Weapons, AmmunitionTakenUpGoesBackIntoTheQuiver)
{
    wield(WT_BOW);
    item* bolts = carry(item_new(IT_AMMO, AMT_BOLT));
    weapon_quiver_refill(p, bolts->oid);
    // The quiver stays empty because the wielded launcher is a bow.
    EXPECT_EQ(p->eq_quiver, 0u) << "bolts do not fit a bow";

    item* arrows = carry(item_new(IT_AMMO, AMT_ARROW));
    weapon_quiver_refill(p, arrows->oid);
    EXPECT_EQ(p->eq_quiver, arrows->oid) << "the empty quiver takes them";

    item* other = item_copy(arrows);
    other->bonus = arrows->bonus + 1;
    ASSERT_TRUE(inv_add(&p->inventory, other));
    weapon_quiver_refill(p, other->oid);
    EXPECT_EQ(p->eq_quiver, arrows->oid);
    // The stacks differ only in bonus, so the new one stays apart and the quiver keeps the first
    // stack.
    EXPECT_TRUE(inv_contains(p->inventory.get(), other->oid)) << "arrows of another state stay apart";
}
