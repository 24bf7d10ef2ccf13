// Payments, the bank, the revenue office and the home with the end of the game.
#include <gtest/gtest.h>

#include <functional>

#include "core/config.h"
#include "core/program.h"
#include "items/container.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "town/buildings.h"
#include "town/town_fixture.h"

namespace {

class Buildings : public town_test {};

// The cause the game ended with, PD_NONE when it went on.
int game_end_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const game_over& over) {
        return over.cause;
    }
    return PD_NONE;
}

} // namespace

// Each row sets a bank balance and carried gold, then asks whether an amount can be paid and,
// where charged is set, pays it. In {500, 300, 400} the bank covers the amount and drops to 100
// while the 300 carried stays. In {500, 300, 600} neither source covers it, so nothing is charged.
// In {100, 300, 200} the bank falls short, so the carried gold pays and drops to 100. In {0, 20,
// 60} the check fails but the charge runs anyway and takes all 20 carried.
TEST_F(Buildings, PaymentsComeFromTheBankWhenItCoversThemElseFromTheGoldCarried)
{
    struct row {
        unsigned bank, carried, amount;
        bool payable, charged;
        unsigned bank_after, carried_after;
    };
    // The last is the monastery's charge, made without the check: all the gold carried.
    for (const row& r : {row{500, 300, 400, true, true, 100, 300}, row{500, 300, 600, false, false, 500, 300},
                         row{100, 300, 200, true, true, 100, 100}, row{0, 20, 60, false, true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(r.bank) + "/" + std::to_string(r.carried) + " pays " + std::to_string(r.amount));
        // The pack is emptied each row so gold carried from the previous row cannot add to this
        // row's amount.
        empty_pack(p);
        p->bank_account = r.bank;
        give_gold(r.carried);
        // The check runs before the charge. In rows where charged is false, the balances that
        // follow are never compared, so only its answer is tested.
        EXPECT_EQ(building_player_check(p, r.amount), r.payable);
        if (r.charged) {
            building_player_charge(p, r.amount);
            EXPECT_EQ(p->bank_account, r.bank_after);
            EXPECT_EQ(gold(), r.carried_after);
        }
        // A debit message is expected exactly when the bank balance changed. A payment made only
        // from carried gold must leave no such message.
        EXPECT_EQ(news().find("debited") != std::string::npos, r.bank_after != r.bank);
    }
}

// In these rows, 10000 at turn 1000 earns 40 in interest. Taxes on it are 4 at difficulty 2 and 8
// at difficulty 5. A balance of exactly 250 earns nothing, while 251 earns 1 with no tax at
// difficulty 0. Turn 1999 is not a thousandth turn, so it pays nothing.
TEST_F(Buildings, InterestIsPaidEveryThousandTurnsAboveTwoHundredFifty)
{
    struct row {
        unsigned balance, gtime, difficulty, interest, taxes;
    };
    for (const row& r : {row{10000, 1000, 2, 40, 4}, row{10000, 1000, 5, 40, 8}, row{250, 1000, 2, 0, 0},
                         row{251, 2000, 0, 1, 0}, row{10000, 1999, 2, 0, 0}}) {
        SCOPED_TRACE(std::to_string(r.balance) + " at " + std::to_string(r.gtime));
        // All four counters are reset because the expectations compare each one against this row's
        // interest alone, not a running total.
        p->bank_account = r.balance;
        p->bank_ieslvtb = 0;
        p->outstanding_taxes = 0;
        p->stats.gold_bank_interest = 0;
        morvu->gtime = r.gtime;
        morvu->difficulty = static_cast<std::uint8_t>(r.difficulty);
        building_bank_calc_interest(morvu);
        EXPECT_EQ(p->bank_account, r.balance + r.interest);
        // bank_ieslvtb gets the same amount. The bank's greeting later reports it and sets it back
        // to zero, as the tax-freeze test shows.
        EXPECT_EQ(p->bank_ieslvtb, r.interest);
        EXPECT_EQ(p->stats.gold_bank_interest, r.interest);
        EXPECT_EQ(p->outstanding_taxes, r.taxes);
    }
}

TEST_F(Buildings, TheBankOffersOnlyWhatAppliesAndMapsTheChoiceThroughIt)
{
    {
        // Nothing to offer: the greeting alone, and two turns.
        scripted_ask ask;
        // A visit that offers nothing still costs two turns.
        const std::uint32_t before = morvu->gtime;
        EXPECT_EQ(building_bank(p), 0);
        EXPECT_TRUE(ask.menu_options.empty());
        EXPECT_NE(asked(ask).find("You have 0 gold pieces in the bank."), std::string::npos) << asked(ask);
        EXPECT_EQ(morvu->gtime - before, 2u);
    }
    {
        // Only a balance: the first option is the withdrawal.
        p->bank_account = 100;
        scripted_ask ask;
        // Menu index 0 is the only option here, the withdrawal. The -1 leaves the bank after the
        // first choice is handled.
        ask.menus = {0, -1};
        ask.counts = {60};
        building_bank(p);
        ASSERT_FALSE(ask.menu_options.empty());
        EXPECT_EQ(ask.menu_options[0], std::vector<std::string>{"`KEY`w`end`)ithdraw "});
        EXPECT_EQ(p->bank_account, 40u);
        EXPECT_EQ(gold(), 60u);
        EXPECT_NE(news().find("You withdraw 60 gold."), std::string::npos);
    }
    {
        // Gold, a balance and a gem: all three, the last the gem sale at full price.
        item* gem = give(IT_GEM, 0);
        gem->bonus = 5;
        // The price is read after the bonus is set, so the expected deposit matches whatever
        // item_price gives for this exact gem.
        const unsigned price = static_cast<unsigned>(item_price(gem));
        const std::uint32_t oid = gem->oid;
        scripted_ask ask;
        // Index 2 is the third option, the gem sale. The 60 gold carried and the 40 balance supply
        // the other two.
        ask.menus = {2, -1};
        ask.item_actions = {{'s', oid}};
        ask.yesno = {true};
        building_bank(p);
        EXPECT_EQ(ask.menu_options[0].size(), 3u);
        // A gem sold at the bank pays item_price in full, unlike the fraction the trading post
        // pays.
        EXPECT_EQ(p->bank_account, 40u + price);
        EXPECT_EQ(game_item_get(morvu, oid), nullptr) << "a sold gem is not resold";
        EXPECT_EQ(p->stats.gems_sold, 1u);
        EXPECT_EQ(p->stats.gold_sold_gems, price);
    }
}

TEST_F(Buildings, DepositsAndWithdrawalsKeepTheirLimits)
{
    // At difficulty 5 the tax on the 1000 deposited below comes to 200.
    morvu->difficulty = 5;
    give_gold(1000);
    {
        scripted_ask ask;
        // The deposit is chosen twice. The first asks for 1001, more than carried, and is refused.
        // The second deposits all 1000.
        ask.menus = {0, 0, -1};
        ask.counts = {1001, 1000};
        building_bank(p);
        EXPECT_NE(told().find("You don't have that much."), std::string::npos);
        EXPECT_EQ(p->bank_account, 1000u);
        EXPECT_EQ(gold(), 0u);
        EXPECT_EQ(p->outstanding_taxes, 200u) << "the rate stops at 20 %";
    }
    // The taxes are cleared because owed taxes freeze the town account, and the withdrawals below
    // would otherwise never be offered.
    p->outstanding_taxes = 0;
    {
        scripted_ask ask;
        // With no gold carried, the withdrawal is now the first and only money option.
        ask.menus = {0, -1};
        ask.counts = {1001};
        building_bank(p);
        EXPECT_NE(news().find("You don't have that much in the bank!"), std::string::npos);
        EXPECT_EQ(p->bank_account, 1000u);
    }
    {
        // Too heavy to carry: the balance stays.
        give_effect(p, ET_OVERSTRAINED);
        scripted_ask ask;
        ask.menus = {0, -1};
        ask.counts = {500};
        building_bank(p);
        EXPECT_EQ(p->bank_account, 1000u);
        EXPECT_EQ(gold(), 0u);
    }
}

TEST_F(Buildings, GoldOnlyInABagIsOfferedButNotDeposited)
{
    item* bag = give(IT_CONTAINER, CT_BAG);
    inv_add(&bag->content, item_new(IT_GOLD, 80));
    scripted_ask ask;
    ask.menus = {0, -1};
    // A count is scripted, but the test expects it to stay unused. The bank offers the deposit
    // when gold lies in a bag, yet moves nothing and never asks for an amount.
    ask.counts = {80};
    building_bank(p);
    EXPECT_EQ(ask.menu_options[0][0], "`KEY`d`end`)eposit ");
    EXPECT_EQ(p->bank_account, 0u);
    EXPECT_EQ(gold(), 80u);
    EXPECT_EQ(ask.counts.size(), 1u) << "no amount was asked";
}

TEST_F(Buildings, OwedTaxesFreezeTheTownAccountButNotTheBranchOffice)
{
    p->bank_account = 100;
    p->outstanding_taxes = 7;
    // bank_ieslvtb holds interest not yet reported. The greeting below names it and clears it even
    // while the account is frozen.
    p->bank_ieslvtb = 3;
    {
        scripted_ask ask;
        ask.menus = {0};
        // With taxes owed, the visit returns 2 and shows no menu at all.
        EXPECT_EQ(building_bank(p), 2);
        EXPECT_TRUE(ask.menu_options.empty());
        const std::string shown = asked(ask);
        EXPECT_NE(shown.find("We have paid you an interest of 3 gold since your last visit."), std::string::npos);
        EXPECT_NE(shown.find("you owe 7 gold in taxes"), std::string::npos) << shown;
        EXPECT_EQ(p->bank_account, 100u);
        EXPECT_EQ(p->bank_ieslvtb, 0u);
        EXPECT_NE(news().find("The bank has paid you an interest of 3 gold"), std::string::npos);
    }
    {
        // On dungeon level 5 the same player reaches a branch office. It ignores the owed taxes,
        // offers the withdrawal and returns 0.
        p->pos = pos_new(10, 5, 5);
        scripted_ask ask;
        ask.menus = {0, -1};
        ask.counts = {100};
        EXPECT_EQ(building_bank(p), 0);
        EXPECT_NE(asked(ask).find("5th level branch office"), std::string::npos);
        EXPECT_EQ(gold(), 100u);
    }
}

TEST_F(Buildings, TheRevenueOfficeCollectsWhatIsOwed)
{
    // In the rows, 30 owed with 50 in the bank and consent leaves 0 owed and 20 in the bank. A
    // refusal leaves everything unchanged. A balance of 10 cannot cover 30, so nothing is taken.
    struct row {
        unsigned taxes, bank;
        bool pay;
        const char* said;
        unsigned taxes_after, bank_after;
    };
    for (const row& r : {row{0, 50, true, "You do not owe us any taxes.", 0, 50},
                         row{30, 50, true, "You have paid your taxes.", 0, 20},
                         row{30, 50, false, "You chose not to pay your taxes.", 30, 50},
                         row{30, 10, true, "cannot afford to pay your taxes", 30, 10}}) {
        SCOPED_TRACE(r.said);
        p->outstanding_taxes = r.taxes;
        p->bank_account = r.bank;
        p->stats.gold_spent_taxes = 0;
        scripted_ask ask;
        ask.yesno = {r.pay};
        EXPECT_EQ(building_vrs(p), 2);
        // The message can appear either in the dialog or in the news, so both are searched
        // together.
        EXPECT_NE((asked(ask) + news()).find(r.said), std::string::npos);
        EXPECT_EQ(p->outstanding_taxes, r.taxes_after);
        EXPECT_EQ(p->bank_account, r.bank_after);
        // gold_spent_taxes grows only by what was actually collected, which is zero whenever the
        // taxes stay owed.
        EXPECT_EQ(p->stats.gold_spent_taxes, r.taxes - r.taxes_after);
    }
}

TEST_F(Buildings, TheHomeDecidesTheEndByTheCureAndTheTime)
{
    // The global config and the ini file are both rewritten on every row, so the config is saved
    // here and restored at the end.
    const game_config kept = config;
    struct row {
        std::uint32_t gtime;
        bool cure;
        int cause;
        const char* news;
    };
    // At turn 29999 the cure wins, while at 30000 it is too late. Without the cure, turns 30000
    // and 29950 let the game go on with the counts of mobuls named. Turn 30001 ends it as lost.
    for (const row& r : {row{29999, true, PD_WON, ""}, row{30000, true, PD_TOO_LATE, ""},
                         row{30000, false, PD_NONE, "only 0 mobuls left"},
                         row{29950, false, PD_NONE, "only 1 mobul left"}, row{30001, false, PD_LOST, ""}}) {
        SCOPED_TRACE(std::to_string(r.gtime) + (r.cure ? " with the cure" : " without"));
        config.difficulty = 2;
        write_ini_file(morvu_inifile, &config);
        empty_pack(p);
        if (r.cure) {
            morvu->cure_dianthr_created = false;
            give(IT_POTION, PO_CURE_DIANTHR);
        }
        morvu->gtime = r.gtime;
        scripted_ask ask;
        EXPECT_EQ(game_end_of([&] { building_home(p); }), r.cause);
        // Only a win takes the cure. Otherwise the potion is still in the pack, one when given and
        // none when not.
        EXPECT_EQ(inv_length_filtered(p->inventory.get(), item_filter_pcd), r.cause == PD_WON ? 0u : r.cure);
        game_config stored;
        parse_ini_file(morvu_inifile, stored);
        // Only a win raises the difficulty from 2 to 3, and the raised value must also be the one
        // written back to the ini file.
        EXPECT_EQ(config.difficulty, r.cause == PD_WON ? 3 : 2);
        EXPECT_EQ(stored.difficulty, config.difficulty);
        if (r.cause == PD_NONE) {
            EXPECT_NE(asked(ask).find(r.news), std::string::npos) << asked(ask);
        }
    }
    config = kept;
}

TEST_F(Buildings, TheHomeKeepsWhatIsDepositedUntilItIsTakenBack)
{
    const std::uint32_t dagger = give(IT_WEAPON, WT_DAGGER)->oid;
    const std::uint32_t arrows = give(IT_AMMO, AMT_ARROW, 10)->oid;
    {
        scripted_ask ask;
        ask.menus = {0, -1};
        // The dagger and the arrow stack are deposited in turn. The scripted count of 10 moves the
        // whole stack.
        ask.item_actions = {{'d', dagger}, {'d', arrows}};
        ask.counts = {10};
        // The home visit returns 2 after the deposits.
        EXPECT_EQ(building_home(p), 2);
        EXPECT_TRUE(inv_contains(morvu->player_home.get(), dagger));
        EXPECT_TRUE(inv_contains(morvu->player_home.get(), arrows));
        EXPECT_EQ(inv_length(p->inventory.get()), 0u);
        EXPECT_EQ(ask.menu_options.back(), std::vector<std::string>{"`KEY`t`end`)ake something with you"})
            << "an empty pack offers only taking";
    }
    {
        scripted_ask ask;
        ask.menus = {0, -1};
        // A single 'a' action brings back every stored item, not only the one named, since the
        // arrows return as well.
        ask.item_actions = {{'a', dagger}};
        building_home(p);
        EXPECT_EQ(inv_length(morvu->player_home.get()), 0u);
        EXPECT_TRUE(inv_contains(p->inventory.get(), dagger));
        EXPECT_TRUE(inv_contains(p->inventory.get(), arrows));
    }
}

TEST_F(Buildings, TheCureInACarriedBagWinsAndOnlyAWinOutsideWizardModeRaisesTheDifficulty)
{
    const game_config kept = config;
    // Both modes must end the game as won. Only the stored difficulty differs between them.
    for (const bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard mode" : "normal game");
        config.difficulty = 2;
        write_ini_file(morvu_inifile, &config);
        empty_pack(p);
        morvu->wizard = wizard;
        morvu->cure_dianthr_created = false;
        item* bag = give(IT_CONTAINER, CT_BAG);
        const std::uint32_t bag_id = bag->oid;
        // The cure sits inside a carried bag and not loose in the pack, yet it still counts for
        // the win.
        ASSERT_TRUE(inv_add(&bag->content, item_new(IT_POTION, PO_CURE_DIANTHR)));
        morvu->gtime = 100;
        scripted_ask ask;
        EXPECT_EQ(game_end_of([&] { building_home(p); }), PD_WON) << asked(ask);
        EXPECT_EQ(inv_length(game_item_get(morvu, bag_id)->content.get()), 0u) << "the cure is given";
        game_config stored;
        parse_ini_file(morvu_inifile, stored);
        EXPECT_EQ(stored.difficulty, wizard ? 2 : 3);
        EXPECT_EQ(config.difficulty, stored.difficulty);
    }
    // The morvu state is shared between tests, so wizard mode is switched off again after the
    // loop.
    morvu->wizard = false;
    config = kept;
}

TEST_F(Buildings, TheHomeTakesContainersWithTheirContent)
{
    item* chest = give(IT_CONTAINER, CT_CHEST);
    const std::uint32_t chest_id = chest->oid;
    // The dagger is made unattached and put into the chest by looking up its id. It is then
    // expected to stay inside when the chest is stored.
    const std::uint32_t dagger = item_new(IT_WEAPON, WT_DAGGER)->oid;
    ASSERT_TRUE(inv_add(&chest->content, game_item_get(morvu, dagger)));
    const std::uint32_t bag = give(IT_CONTAINER, CT_BAG)->oid;
    scripted_ask ask;
    ask.menus = {0, -1};
    ask.item_actions = {{'d', chest_id}, {'d', bag}};
    building_home(p);
    EXPECT_TRUE(inv_contains(morvu->player_home.get(), chest_id));
    EXPECT_TRUE(inv_contains(morvu->player_home.get(), bag));
    EXPECT_TRUE(inv_contains(game_item_get(morvu, chest_id)->content.get(), dagger));
    EXPECT_EQ(inv_length(p->inventory.get()), 0u);
}
