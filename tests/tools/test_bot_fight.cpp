// The robot's judgement of a fight, its answer when blows interrupt what it does, and how
// it readies a missile weapon and changes into better armour.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "bot_ask.h"
#include "bot_fight.h"
#include "bot_gear.h"
#include "bot_mind.h"
#include "core/ask.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "support/open_floor.h"

namespace {

class bot_fight_test : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        saved_ = &ask_installed();
        bot_ask().rng = &rng_;
        bot_ask().immortal = false;
        bot_ask_install();
        bot_ask_new_action();
    }
    void TearDown() override
    {
        ask_install(saved_);
        bot_ask().rng = nullptr;
        open_floor_test::TearDown();
    }

    // A monster next to the player, in its sight.
    monster* beside(monster_t type)
    {
        monster* m = place_monster(pos_new(p->pos.x + 1, p->pos.y, p->pos.z), type);
        player_update_fov(p);
        return m;
    }

    // Puts a weapon of the kind into the monster's hand.
    void arm(monster* m, weapon_t type)
    {
        item* weapon = item_new(IT_WEAPON, type);
        inv_add(&m->inv, weapon);
        m->eq_weapon = weapon->oid;
    }

    item* carry(item_t type, std::uint32_t id)
    {
        item* it = item_new(type, id);
        inv_add(&p->inventory, it);
        return it;
    }

    bot_view view()
    {
        bot_view v;
        v.p = p;
        v.m = game_map(morvu, p->pos.z);
        return v;
    }

    bot_random rng_{7};
    bot_player b;

private:
    const ask_table* saved_ = nullptr;
};

TEST_F(bot_fight_test, a_monster_blow_counts_its_weapon_and_the_player_armour)
{
    monster* armed = beside(MT_GNOME);
    arm(armed, WT_LONGSWORD);
    const item* sword = game_item_get(morvu, armed->eq_weapon);
    const int ac = static_cast<int>(player_get_ac(p));
    ASSERT_GT(ac, 0);
    // A gnome's attack is its weapon: a sword hits as a sword, through the armour.
    EXPECT_EQ(bot_monster_blow(p, armed), weapon_damage(sword) - ac);
    monster* bare = place_monster(pos_new(p->pos.x - 1, p->pos.y, p->pos.z), MT_GNOME);
    EXPECT_LT(bot_monster_blow(p, bare), bot_monster_blow(p, armed));
    // A giant bat's bite does not get through leather armour.
    monster* bat = place_monster(pos_new(p->pos.x, p->pos.y + 1, p->pos.z), MT_GIANT_BAT);
    EXPECT_EQ(bot_monster_blow(p, bat), 0);
}

TEST_F(bot_fight_test, a_faster_monster_harms_more_in_a_player_turn)
{
    empty_pack(p);
    monster* jackal = beside(MT_JACKAL);
    const int blow = bot_monster_blow(p, jackal);
    ASSERT_GT(blow, 0);
    EXPECT_GT(monster_speed(jackal), player_get_speed(p));
    EXPECT_GT(bot_monster_harm(p, jackal), blow);
}

TEST_F(bot_fight_test, a_fight_is_lost_when_the_blows_needed_cost_more_than_the_hit_points)
{
    struct fight_case {
        monster_t kind;
        bool sword;
        int hp;
        bool lost;
    };
    const fight_case cases[] = {
        {MT_GNOME, true, 17, true},     // a sword-bearing gnome kills a new character first
        {MT_GNOME, true, 400, false},   // not one that can take many blows
        {MT_GIANT_BAT, false, 17, false}, // a bat's bite does not get through
    };
    for (const fight_case& c : cases) {
        SCOPED_TRACE(monster_data[c.kind].name);
        monster* m = beside(c.kind);
        if (c.sword)
            arm(m, WT_LONGSWORD);
        p->hp = c.hp;
        EXPECT_EQ(bot_fight_lost(p, m, {m}), c.lost);
        monster_destroy(m);
    }
}

TEST_F(bot_fight_test, an_interrupted_action_goes_on_only_while_the_player_is_hardly_hurt)
{
    const std::string question = strf(_("Do you want to continue %s?"), "reading the book");
    auto yes_answers = [&] {
        int yes = 0;
        for (int i = 0; i < 40; i++) {
            bot_ask_new_action();
            yes += ask_yesno(question.c_str()) ? 1 : 0;
        }
        return yes;
    };
    p->hp = static_cast<int>(player_get_hp_max(p)) / 3;
    EXPECT_EQ(yes_answers(), 0);
    // A wish to agree does not keep a hurt player reading either.
    bot_ask_new_action();
    bot_ask().wanted_yes = true;
    EXPECT_FALSE(ask_yesno(question.c_str()));
    p->hp = static_cast<int>(player_get_hp_max(p));
    const int yes = yes_answers();
    EXPECT_GT(yes, 0);
    EXPECT_LT(yes, 40);
}

TEST_F(bot_fight_test, a_bow_becomes_the_second_weapon_with_its_arrows_in_the_quiver)
{
    const std::uint32_t dagger = p->eq_weapon;
    const std::uint32_t bow = carry(IT_WEAPON, WT_BOW)->oid;
    const std::uint32_t arrows = carry(IT_AMMO, AMT_ARROW)->oid;
    bot_view v = view();
    for (int action = 0; action < 6 && morvu; action++) {
        bot_ask_new_action();
        int turns = 0;
        if (!bot_gear_up(b, v, turns))
            break;
    }
    EXPECT_EQ(p->eq_weapon, dagger);
    EXPECT_EQ(p->eq_sweapon, bow);
    EXPECT_EQ(p->eq_quiver, arrows);
    // A monster far off: the bow is drawn and shoots.
    monster* far = place_monster(pos_new(p->pos.x + 6, p->pos.y, p->pos.z), MT_ORC);
    v.threats = {far};
    int turns = 0;
    b.rng.reseed(1);
    bool drawn = false;
    for (int tries = 0; tries < 10 && !drawn; tries++)
        drawn = bot_draw_weapon(b, v, turns);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(p->eq_weapon, bow);
    EXPECT_TRUE(bot_can_shoot(p));
}

TEST_F(bot_fight_test, a_known_amulet_makes_way_for_one_of_a_kind_not_yet_learned)
{
    // Each kind of amulet is made once a game: the levels made so far may hold them all.
    std::fill(std::begin(morvu->amulet_created), std::end(morvu->amulet_created), 0);
    item* known = carry(IT_AMULET, AM_AWARENESS);
    player_item_identify(p, nullptr, known);
    bot_view v = view();
    int turns = 0;
    ASSERT_TRUE(bot_gear_up(b, v, turns));
    ASSERT_EQ(p->eq_amulet, known->oid);
    const std::uint32_t unknown = carry(IT_AMULET, AM_REFLECTION)->oid;
    for (int action = 0; action < 4 && p->eq_amulet != unknown; action++) {
        bot_ask_new_action();
        if (!bot_gear_up(b, v, turns))
            break;
    }
    EXPECT_EQ(p->eq_amulet, unknown);
    // Once its kind is known nothing more changes.
    player_item_identify(p, nullptr, game_item_get(morvu, unknown));
    bot_ask_new_action();
    EXPECT_FALSE(bot_gear_up(b, v, turns));
}

TEST_F(bot_fight_test, better_armour_goes_on_once_the_worn_piece_is_off)
{
    const std::uint32_t leather = p->eq_suit;
    ASSERT_NE(leather, 0u);
    const std::uint32_t ring = carry(IT_ARMOUR, AT_RINGMAIL)->oid;
    player_item_identify(p, nullptr, game_item_get(morvu, ring));
    bot_view v = view();
    for (int action = 0; action < 6 && p->eq_suit != ring; action++) {
        bot_ask_new_action();
        int turns = 0;
        if (!bot_tend_items(b, v, turns))
            break;
    }
    EXPECT_EQ(p->eq_suit, ring);
}

} // namespace
