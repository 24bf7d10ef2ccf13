// The monastery: healing, curse lifting and cures for donations.
#include <gtest/gtest.h>

#include "combat/effects.h"
#include "items/armour.h"
#include "items/rings.h"
#include "items/weapons.h"
#include "town/buildings.h"
#include "town/town_fixture.h"

namespace {

class Monastery : public town_test {};

} // namespace

// At difficulty 1 the 30 missing hit points are priced at 60 gold. Only 20 is carried, yet the
// healing is done and all 20 is taken.
TEST_F(Monastery, HealingTakesAllTheGoldThereIsWhenItFallsShort)
{
    morvu->difficulty = 1;
    give_gold(20);
    p->hp_max = 100;
    p->hp = static_cast<int>(player_get_hp_max(p)) - 30;
    scripted_ask ask;
    // Option 2 is healing and is chosen twice. On the second pass the player is whole, so the
    // monks report no wounds. The -1 ends the visit.
    ask.menus = {2, 2, -1};
    ask.yesno = {true};
    const std::uint32_t before = morvu->gtime;
    EXPECT_EQ(building_monastery(p), 0);
    EXPECT_NE(asked(ask).find("a donation of 60 gold"), std::string::npos) << asked(ask);
    EXPECT_EQ(p->hp, static_cast<int>(player_get_hp_max(p)));
    EXPECT_EQ(gold(), 0u);
    EXPECT_EQ(p->stats.gold_spent_donation, 20u) << "what was paid, not what was asked";
    EXPECT_NE(news().find("You bear no wounds that require our aid."), std::string::npos);
    EXPECT_EQ(morvu->gtime - before, 6u) << "three passes of two turns";
}

TEST_F(Monastery, HealingAboveTheMaximumCostsNothingAndAsksNothing)
{
    // Hit points above the maximum count as no wound at all.
    p->hp = static_cast<int>(player_get_hp_max(p)) + 5;
    scripted_ask ask;
    ask.menus = {2, -1};
    ask.yesno = {true};
    building_monastery(p);
    // The scripted yes is still unused, which shows no question was asked.
    EXPECT_EQ(ask.yesno.size(), 1u);
    EXPECT_NE(news().find("You bear no wounds"), std::string::npos);
}

TEST_F(Monastery, CurseRemovalLiftsACurseOrTellsThatThereWasNone)
{
    morvu->difficulty = 1;
    p->bank_account = 10000;
    struct row {
        bool cursed;
        unsigned count;
        const char* said;
    };
    // One cursed armour is lifted. One clean armour and four clean arrows are each reported, as
    // singular and plural, as not cursed.
    for (const row& r : {row{true, 1, "The monks remove the curse on"}, row{false, 1, "wasn't cursed."},
                         row{false, 4, "weren't cursed."}}) {
        SCOPED_TRACE(r.said);
        empty_pack(p);
        item* it = r.count > 1 ? give(IT_AMMO, AMT_ARROW, r.count) : give(IT_ARMOUR, AT_LEATHER);
        it->cursed = r.cursed;
        // The blessing is marked unknown so the item is offered, and the visit is expected to
        // reveal it.
        it->blessed_known = 0;
        // The price is two fifths of item_price per piece, at least 1, times the count. A price of
        // 12 gives 12 / 5 * 2 = 4. A price of 2 gives 0, which is raised to 1.
        const unsigned price = std::max(1u, static_cast<unsigned>(item_price(it)) / 5 * 2) * r.count;
        const unsigned bank = p->bank_account;
        scripted_ask ask;
        ask.menus = {1, -1};
        ask.items = {it->oid};
        ask.yesno = {true};
        building_monastery(p);
        EXPECT_NE(asked(ask).find(std::to_string(price) + " gold in humble support of the abbey. Shall we proceed, then?"),
                  std::string::npos)
            << asked(ask);
        EXPECT_NE(asked(ask).find(r.said), std::string::npos) << asked(ask);
        EXPECT_FALSE(it->cursed);
        EXPECT_TRUE(it->blessed_known);
        EXPECT_EQ(bank - p->bank_account, price);
    }
    empty_pack(p);
    // A dagger whose blessing is already known is not offered, so the monks report that no curse
    // is present.
    give(IT_WEAPON, WT_DAGGER)->blessed_known = 1;
    scripted_ask ask;
    ask.menus = {1, -1};
    building_monastery(p);
    EXPECT_NE(news().find("There is no sign of curse upon your possessions."), std::string::npos);
}

TEST_F(Monastery, CuresAreOfferedForEffectsOfTheirOwnAndPricedByTheirTurns)
{
    morvu->difficulty = 2;
    p->bank_account = 1000;
    // Poison is given for 40 turns and blindness for 50, so each gets its own menu entry.
    give_effect(p, ET_POISON, 0, 40);
    give_effect(p, ET_BLINDNESS, 0, 50);
    // Weakness that a worn ring brings is not for the monks to take away.
    effect* bound = give_effect(p, ET_DEC_STR);
    bound->item = give(IT_RING, 0)->oid;

    scripted_ask ask;
    // Option 4 is the fifth entry, blindness. At difficulty 2 its 50 turns are priced at 150 gold.
    ask.menus = {4, -1};
    ask.yesno = {true};
    building_monastery(p);
    ASSERT_FALSE(ask.menu_options.empty());
    const std::vector<std::string> first = ask.menu_options[0];
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[3], "`KEY`d`end`) heal from poison");
    EXPECT_EQ(first[4], "`KEY`e`end`) heal from blindness");
    EXPECT_FALSE(player_effect_get(p, ET_BLINDNESS));
    EXPECT_TRUE(player_effect_get(p, ET_POISON));
    EXPECT_NE(std::find(p->effects.begin(), p->effects.end(), bound->oid), p->effects.end());
    EXPECT_NE(asked(ask).find("To cleanse you of blindness, we humbly request a donation of 150 gold"),
              std::string::npos)
        << asked(ask);
    EXPECT_EQ(p->bank_account, 1000u - 150u);
    // Once blindness is gone, the next menu holds one entry fewer.
    EXPECT_EQ(ask.menu_options[1].size(), 4u);
}
