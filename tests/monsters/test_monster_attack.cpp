// Monster attacks, resistances, theft, rust and disenchanting, breath, death, loot and polymorph.
#include <gtest/gtest.h>

#include <string>

#include "combat/combat.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "monsters/monster_attack.h"
#include "monsters/monster_move.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "world/invariants.h"

namespace {

// Fixture shared by every test here: the maps are cleared to floor, difficulty is 0, the pack is
// empty and the player stands at (5,8) on level 1 with 500 hit points and no dexterity. Each test
// builds its monsters and items on top of this and reads the message log through has() and told().
class MonsterAttack : public game_test {
protected:
    void SetUp() override
    {
        // Runs first, because morvu and its player only exist once the base fixture has set up the
        // game.
        game_test::SetUp();
        p = morvu->p.get();
        // Clears every map from 0 to MAP_MAX - 1, not only level 1, so no leftover monster or item
        // on another level can act or show up in a test.
        for (unsigned n = 0; n < MAP_MAX; n++)
            clear_to_floor(game_map(morvu, n), true);
        morvu->difficulty = 0;
        empty_pack(p);
        // Never evading, and hardy enough to take what the tests deal.
        p->dexterity = 0;
        p->hp = 500;
        p->hp_max = 500;
        // Placed after the maps are cleared, so the field of view put_player computes sees the
        // bare floor and not the level as it was generated.
        put_player(at(5, 8));
        // Cleared last, so messages printed while setting up can never satisfy a later has()
        // check.
        morvu->log->entries.clear();
        morvu->log->buffer.clear();
    }

    // Every move of the player should go through here, because the field of view is only
    // recomputed by this call. Tests that change a tile or an effect call player_update_fov
    // themselves afterwards.
    void put_player(position pos)
    {
        p->pos = pos;
        player_update_fov(p);
    }

    // Every position in these tests is on map 1, the same map level() returns, so monsters, items
    // and the player always share one level.
    static position at(int x, int y) { return pos_new(x, y, 1); }
    static map* level() { return game_map(morvu, 1); }

    // A monster beside the player that knows where the player is.
    monster* beside(monster_t type)
    {
        // (6,8) is directly east of the player's start at (5,8), so the monster is adjacent. Tests
        // that move the player must account for this.
        monster* m = place_monster(at(6, 8), type);
        // Setting player_pos and lastseen makes the monster aim at the player's real cell. Tests
        // then change player_pos to make the monster misjudge where the player is.
        m->player_pos = p->pos;
        m->lastseen = 1;
        return m;
    }

    item* carry(item* it)
    {
        // EXPECT rather than ASSERT: a failed add is reported, but the test still gets the item
        // back and carries on.
        EXPECT_TRUE(inv_add(&p->inventory, it));
        return it;
    }

    static item* weapon(weapon_t type) { return item_new(IT_WEAPON, type); }
    static item* ammo(ammo_t type, unsigned count)
    {
        item* it = item_new(IT_AMMO, type);
        it->count = count;
        return it;
    }

    // A substring search over everything told() returns, so a check passes if the text appears
    // anywhere in the log since it was last cleared.
    static bool has(const std::string& text) { return told().find(text) != std::string::npos; }

    player* p = nullptr;
};

TEST_F(MonsterAttack, AMeleeBlowHurtsThePlayerAtTheCellTheMonsterBelievesIn)
{
    monster* jackal = beside(MT_JACKAL);
    monster_player_attack(jackal, p);
    EXPECT_TRUE(has("The jackal bites you.")) << told();
    EXPECT_LT(p->hp, 500);

    // The player stepped away: the blow hits thin air.
    const int hp = p->hp;
    // (7,9) is empty, so the blow lands on nothing. The following checks show a miss costs no hit
    // points and raises lastseen from 1 to 2.
    jackal->player_pos = at(7, 9);
    monster_player_attack(jackal, p);
    EXPECT_TRUE(has("The jackal bashes into thin air.")) << told();
    EXPECT_EQ(jackal->lastseen, 2u);
    EXPECT_EQ(p->hp, hp);
}

TEST_F(MonsterAttack, AStrikeAtTheWrongCellHitsAFriendlyMonsterStandingThere)
{
    monster* jackal = beside(MT_JACKAL);
    // The townsman stands on the cell the jackal is made to believe the player occupies, so the
    // blow meant for the player lands on the townsman and the player keeps all 500 hit points.
    monster* townsman = place_monster(at(7, 9), MT_TOWN_PERSON, MA_CIVILIAN);
    jackal->player_pos = townsman->pos;
    monster_player_attack(jackal, p);
    EXPECT_LT(townsman->hp, townsman->hp_max);
    EXPECT_EQ(p->hp, 500);
}

TEST_F(MonsterAttack, SpiritProtectionCancelsOrHalvesASpiritsBlow)
{
    give_effect(p, ET_SPIRIT_PROTECTION);
    // The poltergeist wields nothing: its unarmed blow is physical and halved, never cancelled.
    monster* ghost = beside(MT_POLTERGEIST);
    // The effect is given and the view recomputed before the blow, so the attack runs with the
    // player's view already updated.
    give_effect(p, ET_INFRAVISION);
    player_update_fov(p);
    monster_player_attack(ghost, p);
    EXPECT_TRUE(has("The poltergeist hits you.")) << told();
    // Unarmed: roll + 1 + level 8 at most 10, halved at most 5.
    EXPECT_GE(p->hp, 495);
}

// Resistances and immunities by damage type, for monsters the player sees.
TEST_F(MonsterAttack, ResistancesAndImmunitiesByDamageType)
{
    // lost is the number of hit points the monster loses, starting from 100. A null message means
    // no text is checked, not that none is printed.
    struct row {
        monster_t kind;
        damage_t type;
        int amount;
        int lost;
        const char* message;
    };
    // The orc rows show a fixed reduction: 3 physical is absorbed entirely ("isn't hurt"), while 7
    // costs 4. The jaculus row loses twice what it is dealt (3 gives 6), whereas the centipede
    // loses exactly the 3 it is dealt.
    const row rows[] = {
        {MT_JACKAL, DAM_PHYSICAL, 2, 2, nullptr},
        {MT_ORC, DAM_PHYSICAL, 3, 0, "The orc isn't hurt."},
        {MT_ORC, DAM_PHYSICAL, 7, 4, nullptr},
        {MT_HELLHOUND, DAM_FIRE, 10, 6, "The hell hound partly resists the flames."},
        {MT_RED_DRAGON, DAM_FIRE, 40, 0, "The red dragon resists the flames."},
        {MT_HELLHOUND, DAM_MAGICAL, 9, 2, "The hell hound partly resists the magic."},
        {MT_HELLHOUND, DAM_MAGICAL, 3, 0, "The hell hound resists the magic."},
        {MT_ICE_LIZARD, DAM_COLD, 10, 6, "The ice lizard partly resists the cold."},
        {MT_XORN, DAM_COLD, 30, 9, "The xorn partly resists the cold."},
        {MT_GELATINOUSCUBE, DAM_ACID, 10, 5, "The gelatinous cube partly resists the acid."},
        {MT_ICE_LIZARD, DAM_WATER, 10, 0, nullptr},
        {MT_JACKAL, DAM_WATER, 2, 2, nullptr},
        {MT_VORTEX, DAM_ELECTRICITY, 5, 0, "The vortex is not affected!"},
        {MT_JACULUS, DAM_ELECTRICITY, 3, 6, nullptr},
        {MT_CENTIPEDE, DAM_ELECTRICITY, 3, 3, nullptr},
        {MT_JACKAL, DAM_POISON, 2, 2, nullptr},
    };
    for (const row& r : rows) {
        // Several rows share a monster kind, so each failure is labelled with both the monster and
        // the damage type.
        SCOPED_TRACE(std::string(monster_type_name(r.kind)) + " " + damage_t_string(r.type));
        // The log is cleared for every row, so has() can only match a message this row produced.
        morvu->log->entries.clear();
        morvu->log->buffer.clear();
        // Every row reuses cell (8,8). The monster is destroyed at the end of the row so the next
        // one can be placed there.
        monster* m = place_monster(at(8, 8), r.kind);
        // With 100 hit points, lost reads directly as 100 - hp. No row loses more than 9, so no
        // row kills its monster.
        m->hp = m->hp_max = 100;
        const monster* left = monster_damage_take(m, damage_new(r.type, ATT_NONE, r.amount, DAMO_NONE, nullptr));
        // monster_damage_take returns the monster while it lives and nullptr once it dies, as the
        // kill test below shows. ASSERT stops the row before reading a destroyed monster.
        ASSERT_EQ(left, m);
        EXPECT_EQ(100 - m->hp, r.lost);
        if (r.message) {
            EXPECT_TRUE(has(r.message)) << told();
        }
        monster_destroy(m);
    }
}

TEST_F(MonsterAttack, ALevitatingMonsterTakesDoubleElectricityAndABleedingOneStainsTheCellBeyond)
{
    monster* centipede = place_monster(at(6, 8), MT_CENTIPEDE);
    centipede->hp = centipede->hp_max = 100;
    effect* e = effect_new(ET_LEVITATION);
    e->turns = 10;
    // With levitation the centipede loses 8 from 4 electricity (100 to 92). In the table, the same
    // kind on the ground loses 3 from 3.
    effect_add(centipede->effects, e);
    monster_damage_take(centipede, damage_new(DAM_ELECTRICITY, ATT_NONE, 4, DAMO_NONE, nullptr));
    EXPECT_EQ(centipede->hp, 92);

    // Struck from the west, the blood lands east of it; a zombie does not bleed.
    monster_damage_take(centipede, damage_new(DAM_PHYSICAL, ATT_WEAPON, 5, DAMO_PLAYER, p));
    EXPECT_EQ(map_spill_at(level(), at(7, 8)), BLOOD_RED);
    monster* zombie = place_monster(at(5, 9), MT_ZOMBIE);
    zombie->hp = zombie->hp_max = 100;
    monster_damage_take(zombie, damage_new(DAM_PHYSICAL, ATT_WEAPON, 9, DAMO_PLAYER, p));
    EXPECT_NE(map_spill_at(level(), at(5, 10)), BLOOD_RED);
}

TEST_F(MonsterAttack, AKillGivesExperienceAndDropsWhatTheMonsterCarried)
{
    monster* orc = place_monster(at(7, 8), MT_ORC);
    item* gold = item_new(IT_GOLD, 40);
    inv_add(&orc->inv, gold);
    item* sword = weapon(WT_SHORTSWORD);
    // The sword is marked as picked up so the test can check that dropping it resets the mark to
    // 0.
    sword->picked_up = 1;
    inv_add(&orc->inv, sword);
    const unsigned exp = p->experience;

    // 100 damage is more than the orc can survive. On death the return value is nullptr.
    EXPECT_EQ(monster_damage_take(orc, damage_new(DAM_PHYSICAL, ATT_WEAPON, 100, DAMO_PLAYER, p)), nullptr);
    EXPECT_TRUE(has("The orc dies!")) << told();
    EXPECT_EQ(p->experience, exp + static_cast<unsigned>(monster_data[MT_ORC].exp));
    EXPECT_EQ(p->stats.monsters_killed[MT_ORC], 1);
    EXPECT_EQ(map_get_monster_at(level(), at(7, 8)), nullptr);
    EXPECT_EQ(morvu->dead_monsters.back(), orc->oid);
    const inventory* floor = map_ilist_at(level(), at(7, 8))->get();
    // The floor keeps the order of the orc's pack: the gold added first is at index 0 and the
    // sword at index 1.
    ASSERT_EQ(inv_length(floor), 2u);
    EXPECT_EQ(inv_get(floor, 1), sword);
    EXPECT_EQ(sword->picked_up, 0u);
}

TEST_F(MonsterAttack, AMonsterHurtByThePlayerFromAfarKnowsWhereThePlayerIs)
{
    struct row {
        const char* what;
        damage_originator_t origin;
        int amount;
        bool notices;
    };
    const row rows[] = {
        {"an arrow from the player", DAMO_PLAYER, 20, true},
        {"a blow that does not get through the armour", DAMO_PLAYER, 1, false},
        {"a rock from the ceiling", DAMO_NONE, 20, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Placed fifteen cells east with MA_WANDER, so in the rows where the damage reveals
        // nothing, lastseen stays 0 and the orc keeps wandering.
        monster* orc = place_monster(at(20, 8), MT_ORC, MA_WANDER);
        orc->hp = orc->hp_max = 100;
        // Reassigned because monster_damage_take hands back nullptr when the monster dies. The
        // ASSERT below catches that before the orc is used again.
        orc = monster_damage_take(orc, damage_new(DAM_PHYSICAL, ATT_WEAPON, r.amount, r.origin,
                                                  r.origin == DAMO_PLAYER ? p : nullptr));
        ASSERT_NE(orc, nullptr);
        EXPECT_EQ(orc->lastseen, r.notices ? 1u : 0u);
        EXPECT_EQ(pos_identical(orc->player_pos, p->pos), r.notices);
        orc = monster_move(orc);
        ASSERT_NE(orc, nullptr);
        EXPECT_EQ(orc->action, r.notices ? MA_ATTACK : MA_WANDER);
        if (r.notices) {
            // Once it knows where the player is, one monster_move switches the orc to MA_ATTACK
            // and steps it from (20,8) to (19,8), toward the player at (5,8).
            EXPECT_TRUE(pos_identical(orc->pos, at(19, 8)));
        }
        monster_destroy(orc);
    }
}

TEST_F(MonsterAttack, AServantsDeathGivesNoExperienceAndDeepWaterSwallowsTheLoot)
{
    monster* servant = place_monster(at(7, 8), MT_ORC, MA_SERVE);
    servant->number = 0;
    inv_add(&servant->inv, item_new(IT_GOLD, 40));
    // The servant dies standing on deep water. Its gold must then vanish: the floor list at that
    // cell is still null afterwards, and a splash is reported instead.
    map_tiletype_set(level(), at(7, 8), LT_DEEPWATER);
    player_update_fov(p);
    const unsigned exp = p->experience;

    monster_die(servant, p);
    EXPECT_TRUE(has("The orc disappears!")) << told();
    EXPECT_TRUE(has("You hear a splash!")) << told();
    // Experience is unchanged because the dying orc is an MA_SERVE monster, even though
    // monster_die is passed the player.
    EXPECT_EQ(p->experience, exp);
    EXPECT_EQ(*map_ilist_at(level(), at(7, 8)), nullptr);
}

// Gold that a thief takes from the player's feet while the player bends down for it is
// the thief's: the pick-up takes nothing, and no coin lies in two places.
TEST_F(MonsterAttack, GoldTakenFromTheFloorDuringAPickUpIsNotPickedUpToo)
{
    inventory_ptr* floor = map_ilist_at(level(), p->pos);
    bool stolen = false;
    // The theft is left to chance, so up to 200 rounds are tried. The loop stops at the first
    // round in which the coins end up neither in the pack nor on the floor while their item still
    // exists.
    for (int round = 0; round < 200 && !stolen; round++) {
        // Each round starts with no gold in the pack, so gold found there later can only come from
        // this round's pick-up.
        player_remove_gold(p, player_get_gold(p));
        // A leprechaun left from an earlier round may still stand at (6,8). It is reused rather
        // than placing another on its cell.
        monster* thief = map_get_monster_at(level(), at(6, 8));
        if (!thief)
            thief = beside(MT_LEPRECHAUN);
        thief->player_pos = p->pos;
        thief->lastseen = 1;
        // Coins left from a round before take the new ones into their pile.
        inv_add(floor, item_new(IT_GOLD, 50));
        // The id is read from the front of the floor list after the add, because the new coins may
        // have merged into a pile from an earlier round.
        item* gold = game_item_get(morvu, (*floor)->content.front());
        const std::uint32_t gold_id = gold->oid;
        player_item_pickup(p, floor, gold, false);
        // The game's invariants are checked every round. This includes the rule that no coin lies
        // in two places at once, whatever the thief did.
        ASSERT_EQ(game_check_invariants(morvu), std::vector<std::string>{}) << "round " << round;
        // Stolen means the gold item still exists but lies neither in the pack nor on the floor.
        stolen = game_item_get(morvu, gold_id) && !inv_contains(p->inventory.get(), gold_id)
                 && !inv_contains(floor->get(), gold_id);
        if (stolen) {
            EXPECT_EQ(told().find("You pick up"), std::string::npos) << told();
        }
        news();
    }
    EXPECT_TRUE(stolen) << "a thief took gold from the floor in one of the rounds";
}

TEST_F(MonsterAttack, LeprechaunTakesTheLastCoinUnlessThePlayerIsProtected)
{
    item* coin = carry(item_new(IT_GOLD, 1));
    const std::uint32_t coin_id = coin->oid;
    monster* leprechaun = beside(MT_LEPRECHAUN);

    // With ET_NOTHEFT the rob fails silently: the coin stays and no message containing "steal" is
    // printed. The effect is then removed so the next attempt can succeed.
    give_effect(p, ET_NOTHEFT);
    EXPECT_FALSE(monster_player_rob(leprechaun, p, IT_GOLD));
    EXPECT_EQ(player_get_gold(p), 1u);
    EXPECT_EQ(told().find("steal"), std::string::npos) << told();
    effect_del(p->effects, player_effect_get(p, ET_NOTHEFT));

    EXPECT_TRUE(monster_player_rob(leprechaun, p, IT_GOLD));
    EXPECT_TRUE(has("The leprechaun picks your pocket. Your purse feels lighter.")) << told();
    EXPECT_EQ(player_get_gold(p), 0u);
    // The single coin's item no longer exists afterwards, while the leprechaun now carries gold.
    EXPECT_EQ(game_item_get(morvu, coin_id), nullptr);
    EXPECT_TRUE(monster_is_carrying_item(leprechaun, IT_GOLD));

    // With the purse empty, a second rob fails and says so.
    EXPECT_FALSE(monster_player_rob(leprechaun, p, IT_GOLD));
    EXPECT_TRUE(has("The leprechaun couldn't find anything to steal.")) << told();
}

TEST_F(MonsterAttack, ANymphFailingAtACursedRingStillVanishes)
{
    item* ring = carry(item_new(IT_RING, 0));
    // The ring is cursed and worn on the left hand. The steal must fail, but the attempt reveals
    // the curse (blessed_known becomes 1) and the nymph still leaves (6,8) for another cell on the
    // same map.
    ring->cursed = 1;
    p->eq_ring_l = ring->oid;
    monster* nymph = beside(MT_NYMPH);

    monster_player_attack(nymph, p);
    EXPECT_TRUE(has("tries to steal")) << told();
    EXPECT_EQ(p->eq_ring_l, ring->oid);
    EXPECT_EQ(ring->blessed_known, 1u);
    EXPECT_FALSE(pos_identical(nymph->pos, at(6, 8)));
    EXPECT_EQ(map_get_monster_at(level(), nymph->pos), nymph);
}

TEST_F(MonsterAttack, ANymphStealsPartOfAStackIntoItsPack)
{
    // From a stack of 10 the nymph takes between 1 and 9. The stack splits: the nymph holds one
    // item, and the two counts add up to 10.
    item* arrows = carry(ammo(AMT_ARROW, 10));
    monster* nymph = beside(MT_NYMPH);
    EXPECT_TRUE(monster_player_rob(nymph, p, IT_ALL));
    EXPECT_TRUE(has("The nymph picks your pocket and steals")) << told();
    EXPECT_GE(arrows->count, 1u);
    EXPECT_LE(arrows->count, 9u);
    ASSERT_EQ(inv_length(nymph->inv.get()), 1u);
    EXPECT_EQ(inv_get(nymph->inv.get(), 0)->count + arrows->count, 10u);
}

TEST_F(MonsterAttack, RustAndDisenchanting)
{
    monster* rust = beside(MT_RUST_MONSTER);
    // With no armour worn, the rust attack only prints "Nothing happens."
    monster_item_rust(rust, p);
    EXPECT_TRUE(has("Nothing happens.")) << told();

    item* mail = carry(item_new(IT_ARMOUR, AT_CHAINMAIL));
    p->eq_suit = mail->oid;
    monster_item_rust(rust, p);
    EXPECT_TRUE(has("with its antennae.")) << told();
    EXPECT_EQ(mail->rusty, 1u);
    // The chain mail is unequipped, removed and destroyed, so the disenchanting rows start with a
    // pack holding only their own item.
    p->eq_suit = 0;
    inv_del_oid(&p->inventory, mail->oid);
    item_destroy(mail);

    struct row {
        const char* name;
        item_t type;
        std::uint32_t id;
        bool survives;
        int bonus;
    };
    const row rows[] = {
        {"a weapon loses a point", IT_WEAPON, WT_DAGGER, true, -1},
        {"a potion is destroyed", IT_POTION, PO_HEAL, false, 0},
        {"the cure is spared", IT_POTION, PO_CURE_DIANTHR, true, 0},
    };
    // The disenchantress acts on a pack holding one item per row: the dagger loses a point (bonus
    // -1), the healing potion's item stops existing, and the cure survives.
    monster* witch = beside(MT_DISENCHANTRESS);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The cure exists once a game: the item is made of another kind and becomes the cure.
        item* it = carry(item_new(r.type, r.type == IT_POTION ? std::uint32_t{PO_WATER} : r.id));
        it->id = r.id;
        const std::uint32_t oid = it->oid;
        monster_item_disenchant(witch, p);
        EXPECT_EQ(game_item_get(morvu, oid) != nullptr, r.survives);
        // Surviving items are removed and destroyed so the next row's item is alone in the pack. A
        // destroyed potion needs no cleanup.
        if (r.survives) {
            EXPECT_EQ(it->bonus, r.bonus);
            inv_del_oid(&p->inventory, oid);
            item_destroy(it);
        }
    }
}

TEST_F(MonsterAttack, ShotsNeedARangedWeaponAndMatchingAmmunition)
{
    struct row {
        const char* name;
        weapon_t wielded;
        ammo_t ammo;
        bool shoots;
    };
    const row rows[] = {
        {"bow and arrows", WT_BOW, AMT_ARROW, true},
        {"sword and arrows", WT_SHORTSWORD, AMT_ARROW, false},
        {"bow and sling bullets", WT_BOW, AMT_SBULLET, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Placed four cells east of the player with player_pos set. Shooting involves chance, so
        // up to 40 attempts are made. Rows that must not shoot have to fail all 40.
        monster* orc = place_monster(at(9, 8), MT_ORC);
        orc->player_pos = p->pos;
        item* w = weapon(r.wielded);
        inv_add(&orc->inv, w);
        orc->eq_weapon = w->oid;
        item* quiver = ammo(r.ammo, 5);
        inv_add(&orc->inv, quiver);
        bool shot = false;
        for (int tries = 0; tries < 40 && !shot; tries++)
            shot = monster_player_ranged_attack(orc, p);
        EXPECT_EQ(shot, r.shoots);
        // The loop stops at the first shot, so a shooting row spends exactly one of its five
        // missiles. Any other row keeps all five.
        EXPECT_EQ(quiver->count, r.shoots ? 4u : 5u);
        if (r.shoots) {
            EXPECT_TRUE(has("The orc shoots")) << told();
        }
        monster_destroy(orc);
    }
}

TEST_F(MonsterAttack, AGazeIsReflectedByTheAmulet)
{
    monster* eye = place_monster(at(8, 8), MT_FLOATING_EYE);
    give_effect(p, ET_REFLECTION);
    bool gazed = false;
    // The gaze also involves chance, so up to 100 attempts are made. Reflection must then leave
    // the player free of paralysis.
    for (int tries = 0; tries < 100 && !gazed; tries++)
        gazed = monster_player_ranged_attack(eye, p);
    ASSERT_TRUE(gazed);
    EXPECT_TRUE(has("The floating eye gazes at you.")) << told();
    EXPECT_TRUE(has("The gaze is reflected harmlessly.")) << told();
    EXPECT_EQ(player_effect(p, ET_PARALYSIS), 0);
}

TEST_F(MonsterAttack, AReflectedBreathTurnsBackOnTheHellHound)
{
    give_effect(p, ET_REFLECTION);
    monster* hound = place_monster(at(9, 8), MT_HELLHOUND);
    hound->hp = hound->hp_max = 100;
    monster_breath_attack(hound, p, attack{ATT_BREATH, DAM_FIRE, 10, 0, ET_NONE, 0});
    EXPECT_TRUE(has("The hell hound breathes a burst of fire!")) << told();
    EXPECT_TRUE(has("Your amulet reflects the burst of fire!")) << told();
    EXPECT_TRUE(has("The burst of fire hits the hell hound.")) << told();
    EXPECT_EQ(p->hp, 500);
    // The hound loses 6 of the 10 reflected: the same partial fire resistance as the table's 10
    // fire, 6 lost row.
    EXPECT_EQ(hound->hp, 94);
}

TEST_F(MonsterAttack, ALargeMonsterStopsABreathAndASmallOneDoesNot)
{
    monster* hound = place_monster(at(9, 8), MT_HELLHOUND);
    // The troll stands at (7,8), between the hound at (9,8) and the player at (5,8). A large
    // monster there takes the burst and the player keeps all 500 hit points.
    monster* troll = place_monster(at(7, 8), MT_TROLL);
    troll->hp = troll->hp_max = 500;
    const attack fire{ATT_BREATH, DAM_FIRE, 10, 0, ET_NONE, 0};
    monster_breath_attack(hound, p, fire);
    EXPECT_LT(troll->hp, 500);
    EXPECT_EQ(p->hp, 500);

    // The troll is destroyed first so the jackal can take its cell. The small jackal is killed,
    // and the burst goes on to hurt the player.
    monster_destroy(troll);
    monster* jackal = place_monster(at(7, 8), MT_JACKAL);
    monster_breath_attack(hound, p, fire);
    EXPECT_LE(jackal->hp, 0);
    EXPECT_LT(p->hp, 500);
    EXPECT_TRUE(has("The burst of fire hits you!")) << told();
}

// The dragon acts before the jackal in the sweep; its breath kills the jackal,
// which must not bite the player afterwards in the same turn.
TEST_F(MonsterAttack, AMonsterKilledByBreathInTheSweepNeverActsAgain)
{
    monster* dragon = place_monster(at(10, 8), MT_RED_DRAGON);
    dragon->player_pos = p->pos;
    dragon->lastseen = 1;
    monster* jackal = beside(MT_JACKAL);
    const std::uint32_t jackal_id = jackal->oid;
    // The test takes the lower oid to mean acting first in the sweep. This assertion guards that
    // premise.
    ASSERT_LT(dragon->oid, jackal_id);

    // Hit points high enough that up to 100 turns of dragon breath and bites cannot kill the
    // player before the jackal dies.
    p->hp = 100000;
    p->hp_max = 100000;
    for (int turn = 0; turn < 100 && game_monster_get(morvu, jackal_id); turn++)
        game_spin_the_wheel(morvu);
    ASSERT_EQ(game_monster_get(morvu, jackal_id), nullptr) << told();
    const std::string text = told();
    const std::size_t death = text.find("The jackal dies!");
    ASSERT_NE(death, std::string::npos) << text;
    EXPECT_LT(text.find("The red dragon breathes"), death) << text;
    // Only text after the jackal's death is searched, so bites from earlier turns do not count.
    EXPECT_EQ(text.find("The jackal bites", death), std::string::npos) << text;
}

TEST_F(MonsterAttack, AHurtMetamorphTakesANewShapeAndDropsItsWeapon)
{
    monster* meta = place_monster(at(6, 8), MT_METAMORPH);
    item* sword = weapon(WT_SHORTSWORD);
    inv_add(&meta->inv, sword);
    meta->eq_weapon = sword->oid;

    // The 13 physical damage from the player makes the metamorph change shape. Its new kind falls
    // in the range MT_BRONZE_DRAGON to MT_DEMONLORD_II, and it keeps its share of hit points.
    monster_damage_take(meta, damage_new(DAM_PHYSICAL, ATT_WEAPON, 13, DAMO_PLAYER, p));
    EXPECT_GE(meta->type, MT_BRONZE_DRAGON);
    EXPECT_LE(meta->type, MT_DEMONLORD_II);
    EXPECT_GE(meta->hp, 1);
    // 20 of 30 hit points left: two thirds of the new maximum.
    EXPECT_NEAR(static_cast<double>(meta->hp) / meta->hp_max, 2.0 / 3.0, 0.02);
    // The new shape wields nothing and carries no weapon. The sword is the single item on the
    // floor of the metamorph's cell.
    EXPECT_EQ(meta->eq_weapon, 0u);
    EXPECT_FALSE(monster_is_carrying_item(meta, IT_WEAPON));
    const inventory* floor = map_ilist_at(level(), at(6, 8))->get();
    ASSERT_EQ(inv_length(floor), 1u);
    EXPECT_EQ(inv_get(floor, 0), sword);
    EXPECT_TRUE(has("The metamorph drops")) << told();
}

TEST_F(MonsterAttack, PolymorphKeepsAtLeastOneHitPointAndChoosesOnlyLivingKinds)
{
    // Every kind except the jackal is marked genocided, so the jackal is the only kind polymorph
    // can choose.
    for (int t = 0; t < MT_MAX; t++)
        morvu->monster_genocided[t] = t != MT_JACKAL;
    monster* m = place_monster(at(8, 8), MT_ORC);
    // 1 of 1000 hit points: scaled to the new kind's maximum, this could round down to 0. The
    // check below requires at least 1.
    m->hp = 1;
    m->hp_max = 1000;
    m->unknown = true;
    EXPECT_EQ(monster_polymorph(m, 5), m);
    EXPECT_EQ(m->type, MT_JACKAL);
    EXPECT_GE(m->hp, 1);
    EXPECT_FALSE(m->unknown);

    // No kind left at all: the monster stays what it is.
    morvu->monster_genocided[MT_JACKAL] = 1;
    EXPECT_EQ(monster_polymorph(m, 5), m);
    EXPECT_EQ(m->type, MT_JACKAL);
}

TEST_F(MonsterAttack, AFlyerPolymorphedIntoAWalkerOverDeepWaterFallsIn)
{
    for (int t = 0; t < MT_MAX; t++)
        morvu->monster_genocided[t] = t != MT_JACKAL;
    // The bat flies over deep water. Since the jackal is the only kind left, it becomes a walker
    // and falls in. polymorph then returns nullptr and the player is told.
    map_tiletype_set(level(), at(8, 8), LT_DEEPWATER);
    monster* bat = place_monster(at(8, 8), MT_GIANT_BAT);
    player_update_fov(p);
    EXPECT_EQ(monster_polymorph(bat, 5), nullptr);
    EXPECT_TRUE(has("The jackal falls into the")) << told();
    EXPECT_EQ(bat->hp, 0);
}

} // namespace
