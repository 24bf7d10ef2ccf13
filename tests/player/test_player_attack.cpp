// The player's melee attack: misses, hits, kills, broken and rusted weapons, special weapons.
#include <gtest/gtest.h>

#include <string>

#include "combat/effects.h"
#include "core/random.h"
#include "items/items.h"
#include "items/weapons.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/world.h"

namespace {

// Fixture on the open floor: each test starts with the player's field of view computed and with
// news() already called once, so messages from the setup stay out of the tests' own checks.
class PlayerAttack : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        player_update_fov(p);
        news();
    }

    // Looks the wielded weapon up in the game by the oid held in the weapon slot; an empty slot,
    // held as 0, gives nullptr.
    item* weapon() { return p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr; }

    // A hit chance of 100 % against ordinary kinds.
    void sure_hits() { p->level = 30; }
};

TEST_F(PlayerAttack, HitsAndMissesAtTheirOdds)
{
    // Blind against a small kind: no chance at all but the automatic 5 %.
    give_effect(p, ET_BLINDNESS, 1, 100);
    // Against this gnome every counted hit must take exactly 3, and its 100000 hit points keep it
    // alive through all 400 swings.
    monster* gnome = place_monster(pos_new(31, 8, 2), MT_GNOME);
    gnome->hp = gnome->hp_max = 100000;
    // 400 swings at 5 % make 20 hits the expected count, and the window of 6 to 44 leaves room for
    // chance. Every swing takes a turn (returns 1) and must say either a hit or a miss.
    int hits = 0;
    for (int i = 0; i < 400; i++) {
        EXPECT_EQ(player_attack(p, gnome), 1);
        const std::string said = news();
        if (said.find("You hit ") != std::string::npos)
            hits++;
        else
            EXPECT_NE(said.find("You miss "), std::string::npos) << said;
    }
    EXPECT_GT(hits, 5);
    EXPECT_LT(hits, 45);
    // Ties the messages to the damage: with 20 hits counted the gnome must stand at 99940.
    EXPECT_EQ(gnome->hp, 100000 - 3 * hits);
}

TEST_F(PlayerAttack, AHitEndsStealthAndHoldingAndMarksTheTarget)
{
    sure_hits();
    // A gnome's skin does not turn a blow.
    monster* gnome = place_monster(pos_new(31, 8, 2), MT_GNOME);
    // From 50 a sure hit leaves 47, the same 3 points as in the blind test.
    gnome->hp = gnome->hp_max = 50;
    give_effect(p, ET_STEALTH, 1, 100);
    effect* held = effect_new(ET_HOLD_MONSTER);
    // The hold is put straight into the gnome's effect list, so the test can see the hit remove
    // it.
    effect_add(gnome->effects, held);
    EXPECT_EQ(player_attack(p, gnome), 1);
    EXPECT_EQ(player_effect(p, ET_STEALTH), 0);
    EXPECT_EQ(effect_query(gnome->effects, ET_HOLD_MONSTER), 0);
    EXPECT_EQ(p->ptarget, gnome->oid);
    EXPECT_EQ(gnome->hp, 47);
    EXPECT_NE(news().find("You hit the gnome."), std::string::npos);
}

TEST_F(PlayerAttack, AKillGivesExperienceOnce)
{
    sure_hits();
    monster* gnome = place_monster(pos_new(31, 8, 2), MT_GNOME);
    const std::uint32_t oid = gnome->oid;
    // Two hit points lie below the 3 a hit deals, so one sure blow kills. A hit sets the target,
    // as the previous test shows, so the 0 expected afterwards means the dead gnome is not kept as
    // target.
    gnome->hp = 2;
    p->ptarget = 0;
    EXPECT_EQ(player_attack(p, gnome), 1);
    EXPECT_EQ(p->experience, static_cast<unsigned>(monster_data[MT_GNOME].exp));
    EXPECT_EQ(p->stats.monsters_killed[MT_GNOME], 1);
    EXPECT_EQ(p->ptarget, 0u);
    // The body leaves the map at once, but the game forgets the monster only when
    // game_remove_dead_monsters runs; the oid is kept for that last check.
    EXPECT_EQ(map_get_monster_at(game_map(morvu, 2), pos_new(31, 8, 2)), nullptr);
    EXPECT_NE(news().find("The gnome dies!"), std::string::npos);
    game_remove_dead_monsters(morvu);
    EXPECT_EQ(game_monster_get(morvu, oid), nullptr);
}

TEST_F(PlayerAttack, AFragileWeaponBreaks)
{
    sure_hits();
    monster* gnome = place_monster(pos_new(31, 8, 2), MT_GNOME);
    gnome->hp = gnome->hp_max = 50;
    item* dagger = weapon();
    const std::uint32_t oid = dagger->oid;
    // Cursed and with burnt, corroded and rusty all at 2, the dagger is expected to break on this
    // very blow.
    dagger->cursed = 1;
    dagger->burnt = dagger->corroded = dagger->rusty = 2;
    player_attack(p, gnome);
    EXPECT_EQ(p->eq_weapon, 0u);
    EXPECT_EQ(game_item_get(morvu, oid), nullptr);
    EXPECT_EQ(p->stats.weapons_wasted, 1u);
    EXPECT_NE(news().find("`LIGHT_MAGENTA`Your dagger breaks!`end`"), std::string::npos);
    // The blow still lands, dealt with the worn-out dagger.
    EXPECT_EQ(gnome->hp, 49);
}

TEST_F(PlayerAttack, AMetalEaterRustsTheWeaponAway)
{
    sure_hits();
    monster* rust = place_monster(pos_new(31, 8, 2), MT_RUST_MONSTER);
    rust->hp = rust->hp_max = 100000;
    const std::uint32_t oid = weapon()->oid;
    // At most three blows, stopping as soon as the weapon slot is empty; the rust monster's 100000
    // hit points keep it standing throughout.
    for (int i = 0; i < 3 && p->eq_weapon; i++)
        player_attack(p, rust);
    EXPECT_EQ(p->eq_weapon, 0u);
    EXPECT_EQ(game_item_get(morvu, oid), nullptr);
    EXPECT_EQ(p->stats.weapons_wasted, 1u);
}

TEST_F(PlayerAttack, TheLanceOfDeathTicklesADemon)
{
    sure_hits();
    // Clears the lance's entry in weapon_created before item_new makes one, as carry() in the
    // equipment tests does with amulet_created.
    morvu->weapon_created[WT_LANCEOFDEATH] = 0;
    item* lance = item_new(IT_WEAPON, WT_LANCEOFDEATH);
    inv_add(&p->inventory, lance);
    p->eq_weapon = lance->oid;
    monster* lord = place_monster(pos_new(31, 8, 2), MT_DEMONLORD_I);
    lord->hp = 1000;
    give_effect(p, ET_INFRAVISION, 1, 100); // the lord is invisible
    player_update_fov(p);
    player_attack(p, lord);
    // The lord is expected to lose 300 less its armour class, for example 290 at an armour class
    // of 10.
    EXPECT_EQ(lord->hp, 1000 - (300 - monster_ac(lord))) << "its armour takes its share";
    EXPECT_NE(news().find("Your lance of death tickles the type I demon lord!"), std::string::npos);

    monster* bat = place_monster(pos_new(29, 8, 2), MT_GIANT_BAT);
    // At level 40 against an ordinary giant bat, the same lance removes the bat from the map in
    // one blow, and no "tickles" message appears.
    p->level = 40;
    player_attack(p, bat);
    EXPECT_EQ(map_get_monster_at(game_map(morvu, 2), pos_new(29, 8, 2)), nullptr);
    EXPECT_EQ(news().find("tickles"), std::string::npos);
}

TEST_F(PlayerAttack, TownPeopleAreOnlyBumpedInto)
{
    // No sure_hits here: the bump still takes a turn while the town person's hit points stay
    // untouched.
    monster* person = place_monster(pos_new(31, 8, 2), MT_TOWN_PERSON);
    const int hp = person->hp;
    EXPECT_EQ(player_attack(p, person), 1);
    EXPECT_EQ(person->hp, hp);
    EXPECT_NE(news().find("You bump into "), std::string::npos);
}

TEST_F(PlayerAttack, AnInvisiblePlayerGivesAwayWhereHeStands)
{
    sure_hits();
    give_effect(p, ET_INVISIBILITY, 1, 100);
    monster* gnome = place_monster(pos_new(31, 8, 2), MT_GNOME); // no infravision
    monster* bat = place_monster(pos_new(29, 8, 2), MT_GIANT_BAT); // infravision
    gnome->hp = bat->hp = 1000;
    // Both monsters start with an invalid player position, so p->pos found afterwards can only
    // have come from the attacks.
    gnome->player_pos = bat->player_pos = pos_invalid;
    player_attack(p, gnome);
    player_attack(p, bat);
    EXPECT_EQ(gnome->player_pos, p->pos);
    // The bat sees in the dark anyway; being hurt by the player it knows where he stands.
    EXPECT_EQ(bat->player_pos, p->pos);
}

} // namespace
