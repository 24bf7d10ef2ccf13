// The store, the trading post and the table of trades that must neither lose nor make anything.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "combat/effects.h"
#include "items/container.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "town/buildings.h"
#include "town/town_fixture.h"

namespace {

using kind = std::pair<item_t, unsigned>;

// Where every item of the trades lies: the pack, the stocks and the home, with the
// content of containers.
struct ledger {
    // pieces counts items of each kind and leaves gold out, since money is tracked in bank and
    // carried. places counts how often each oid was met while walking the inventories.
    std::map<kind, unsigned> pieces;
    std::map<std::uint32_t, int> places;
    unsigned bank = 0, carried = 0;

    // The walk recurses into each item's content, so an item counts once wherever it is nested.
    void count(const inventory* inv)
    {
        for (unsigned i = 0; i < inv_length(inv); i++) {
            const item* it = inv_get(inv, i);
            places[it->oid]++;
            if (it->type != IT_GOLD)
                pieces[{it->type, it->id}] += it->count;
            count(it->content.get());
        }
    }
};

// The ledger covers the pack, the store and monastery stocks and the home, so an item moving
// between any of them keeps its count.
ledger take_stock(const player* p)
{
    ledger l;
    l.count(p->inventory.get());
    l.count(morvu->store_stock.get());
    l.count(morvu->monastery_stock.get());
    l.count(morvu->player_home.get());
    l.bank = p->bank_account;
    l.carried = player_get_gold(p);
    return l;
}

// Returns the first stock entry of the kind, or nullptr. Callers take ->oid at once, so the kind
// must be in stock.
item* stock_item(item_t type, unsigned id)
{
    for (unsigned i = 0; i < inv_length(morvu->store_stock.get()); i++)
        if (item* it = inv_get(morvu->store_stock.get(), i); it->type == type && it->id == id)
            return it;
    return nullptr;
}

class Shops : public town_test {};

} // namespace

TEST_F(Shops, ATableOfTradesLosesAndMakesNothing)
{
    give_gold(400);
    const std::uint32_t dagger = stock_item(IT_WEAPON, WT_DAGGER)->oid;
    const std::uint32_t arrows = stock_item(IT_AMMO, AMT_ARROW)->oid;
    const unsigned dagger_price = static_cast<unsigned>(item_price(game_item_get(morvu, dagger)));
    const unsigned arrow_price = static_cast<unsigned>(item_price(game_item_get(morvu, arrows)));
    // Selling pays a fifth of the price, at least 1 gold per arrow.
    const unsigned arrow_sale = std::max(1u, arrow_price / 5);
    std::uint32_t bought_arrows = 0, bag = 0, potion = 0, rusty = 0;
    long service = 0;
    // The dearest thing in the store, more than the player will ever have.
    std::uint32_t dearest = 0;
    // The dearest item is found for the purchase that must be refused. The ASSERT confirms it
    // costs over 1000, more than the 400 given.
    for (unsigned i = 0; i < inv_length(morvu->store_stock.get()); i++)
        if (item* it = inv_get(morvu->store_stock.get(), i);
            !dearest || item_price(it) > item_price(game_item_get(morvu, dearest)))
            dearest = it->oid;
    ASSERT_GT(item_price(game_item_get(morvu, dearest)), 1000);

    struct trade {
        const char* name;
        std::function<void()> prepare;
        std::function<void(scripted_ask&)> act;
        // The change of bank balance plus gold carried, and the pieces of a kind destroyed.
        std::function<long()> money;
        kind destroyed;
        unsigned destroyed_pieces;
        const char* said;
        // A stack's price is named per piece, in the stock window.
        bool priced_per_piece = false;
    };
    // Each trade's closure scripts one item action, places the player at the store and opens it.
    const auto store = [&](int key, std::uint32_t oid) {
        return [&, key, oid](scripted_ask& ask) {
            ask.item_actions = {{key, oid}};
            stand_in(LS_DNDSTORE);
            building_dndstore(p);
        };
    };
    // The oid is taken by pointer. The prepare steps set bought_arrows, bag, potion and rusty
    // after the table is built, and each is read only when its trade runs.
    const auto post = [&](int key, const std::uint32_t* oid) {
        return [&, key, oid](scripted_ask& ask) {
            ask.item_actions = {{key, *oid}};
            stand_in(LS_TRADEPOST);
            building_tradepost(p);
        };
    };
    // gain gives a trade's fixed money change. For the services, the price is only known after
    // prepare, so they use their own lambdas.
    const auto gain = [](long amount) { return [amount] { return amount; }; };
    const auto none = gain(0);
    const std::vector<trade> trades = {
        {"buy a dagger", nullptr, [&](scripted_ask& ask) { ask.yesno = {true}; store('b', dagger)(ask); },
         gain(-static_cast<long>(dagger_price)), {}, 0, "Thank you for your purchase."},
        {"buy 5 arrows", nullptr, [&](scripted_ask& ask) { ask.counts = {5}; store('b', arrows)(ask); },
         gain(-5L * arrow_price), {}, 0, "You buy five uncursed arrows", true},
        {"buy no arrows", nullptr, [&](scripted_ask& ask) { ask.counts = {0}; store('b', arrows)(ask); }, none, {}, 0,
         ""},
        {"buy more arrows than there are", nullptr,
         [&](scripted_ask& ask) { ask.counts = {60}; store('b', arrows)(ask); }, none, {}, 0,
         "Wouldn't it be nice if the store had 60 of those?"},
        {"buy without the gold", nullptr,
         [&](scripted_ask& ask) {
             ask.yesno = {true};
             // The store stock is passed to building_item_sell, so this is the purchase path,
             // called directly.
             building_item_sell(p, &morvu->store_stock, game_item_get(morvu, dearest));
         },
         none, {}, 0, "You cannot afford the"},
        {"buy while overloaded", [&] { give_effect(p, ET_OVERSTRAINED); },
         [&](scripted_ask& ask) {
             ask.counts = {2};
             building_item_sell(p, &morvu->store_stock, game_item_get(morvu, arrows));
             // The overstrain is removed inside the act, because later trades in the table would
             // otherwise be refused as well.
             player_effect_del(p, player_effect_get(p, ET_OVERSTRAINED));
         },
         none, {}, 0, "You are already overloaded!"},
        {"sell the dagger", nullptr, [&](scripted_ask& ask) { ask.yesno = {true}; post('s', &dagger)(ask); },
         gain(std::max(1u, dagger_price / 5)), {IT_WEAPON, WT_DAGGER}, 1, "transferred to your bank"},
        {"sell 3 arrows",
         [&] { bought_arrows = inv_get_filtered(p->inventory.get(), 0, [](const item* it) { return it->type == IT_AMMO; })->oid; },
         [&](scripted_ask& ask) { ask.counts = {3}; post('s', &bought_arrows)(ask); }, gain(3L * arrow_sale),
         {}, 0, "You sell three uncursed arrows"},
        {"sell more arrows than carried", nullptr,
         [&](scripted_ask& ask) { ask.counts = {9}; post('s', &bought_arrows)(ask); }, none, {}, 0,
         "Wouldn't it be nice to have 9 of those?"},
        {"sell a bag that holds a potion",
         [&] {
             item* b = give(IT_CONTAINER, CT_BAG);
             inv_add(&b->content, item_new(IT_POTION, PO_WATER));
             bag = b->oid;
         },
         [&](scripted_ask& ask) {
             ask.yesno = {true};
             post('s', &bag)(ask);
             // A bag that still holds a potion is refused both through the post and through
             // building_item_buy.
             building_item_buy(p, &morvu->store_stock, game_item_get(morvu, bag));
         },
         none, {}, 0, "before you sell it."},
        {"identify a potion",
         [&] {
             item* it = give(IT_POTION, PO_HEAL);
             potion = it->oid;
             // Identifying costs a tenth of the base price, at least 50. The gold is given in
             // prepare, before the snapshot, so only the fee shows as a change.
             service = std::max(50, item_base_price(it) / 10);
             give_gold(static_cast<unsigned>(service));
         },
         [&](scripted_ask& ask) { ask.yesno = {true}; post('i', &potion)(ask); }, [&] { return -service; }, {}, 0,
         "is an uncursed potion of healing."},
        {"repair a rusty dagger",
         [&] {
             item* d = give(IT_WEAPON, WT_DAGGER);
             d->rusty = 2;
             rusty = d->oid;
             // The repair of this rust costs twice a tenth of the base price, at least 50.
             service = std::max(50, 2 * (item_base_price(d) / 10));
             give_gold(static_cast<unsigned>(service));
         },
         [&](scripted_ask& ask) { ask.yesno = {true}; post('r', &rusty)(ask); }, [&] { return -service; }, {}, 0,
         "has been repaired."},
        {"deposit 100 gold", nullptr,
         [&](scripted_ask& ask) {
             // A deposit only moves gold from the pack to the bank, so their sum is unchanged.
             ask.menus = {0, -1};
             ask.counts = {100};
             building_bank(p);
         },
         none, {}, 0, "You deposited 100 gold."},
        {"withdraw more than the balance", nullptr,
         [&](scripted_ask& ask) {
             ask.menus = {1, -1};
             ask.counts = {100000};
             building_bank(p);
         },
         none, {}, 0, "You don't have that much in the bank!"},
        {"withdraw 50 gold", nullptr,
         [&](scripted_ask& ask) {
             ask.menus = {1, -1};
             ask.counts = {50};
             building_bank(p);
         },
         none, {}, 0, "You withdraw 50 gold."},
        {"store the potion at home", nullptr,
         [&](scripted_ask& ask) {
             // Storing the potion moves it from the pack to the home, two counted places, so no
             // piece is lost.
             ask.menus = {0, -1};
             ask.item_actions = {{'d', potion}};
             building_home(p);
         },
         none, {}, 0, "into your storage room"},
    };

    for (const trade& t : trades) {
        SCOPED_TRACE(t.name);
        if (t.prepare)
            t.prepare();
        // The snapshot comes after prepare, so gold and items given there do not count as the
        // trade's own change.
        const ledger before = take_stock(p);
        std::string shown;
        {
            scripted_ask ask;
            t.act(ask);
            shown = asked(ask) + news();
        }
        const ledger after = take_stock(p);

        EXPECT_NE(shown.find(t.said), std::string::npos) << shown;
        const long bank_change = static_cast<long>(after.bank) - before.bank;
        const long carried_change = static_cast<long>(after.carried) - before.carried;
        EXPECT_EQ(bank_change + carried_change, t.money());
        // Each nonzero change in the bank or in carried gold has to be named in the text, except
        // for stacks priced per piece.
        for (const long change : {bank_change, carried_change})
            if (change != 0 && !t.priced_per_piece) {
                EXPECT_NE(shown.find(std::to_string(std::labs(change)) + " gold"), std::string::npos)
                    << change << " gold unnamed in\n" << shown;
            }

        // Every item met must lie in exactly one place and still exist in the game.
        for (const auto& [oid, times] : after.places) {
            EXPECT_EQ(times, 1) << "item " << oid << " lies in " << times << " places";
            EXPECT_NE(game_item_get(morvu, oid), nullptr);
        }
        std::map<kind, unsigned> expected = before.pieces;
        if (t.destroyed_pieces)
            expected[t.destroyed] -= t.destroyed_pieces;
        // Kinds with no pieces left are dropped, because the after ledger has no key for them.
        std::erase_if(expected, [](const auto& entry) { return entry.second == 0; });
        EXPECT_EQ(after.pieces, expected);
    }
    EXPECT_EQ(p->stats.items_bought, 6u) << "the dagger and five arrows";
    // The sales are the dagger and three arrows.
    EXPECT_EQ(p->stats.items_sold, 4u);
    // The rust has to be gone by the end of the loop.
    EXPECT_EQ(game_item_get(morvu, rusty)->rusty, 0u);
}

TEST_F(Shops, TheTradingPostPaysAFifthOrATenthForDamageAndTheBankTheFullPrice)
{
    struct row {
        sobject_t where;
        item_t type;
        unsigned id;
        bool rusty;
        int divisor;
    };
    // The trading post pays a fifth, or a tenth for a rusty sword. The bank pays the full price
    // for a gem.
    for (const row& r : {row{LS_TRADEPOST, IT_WEAPON, WT_LONGSWORD, false, 5},
                         row{LS_TRADEPOST, IT_WEAPON, WT_LONGSWORD, true, 10},
                         row{LS_TRADEPOST, IT_SCROLL, ST_BLANK, false, 5},
                         row{LS_TRADEPOST, IT_AMMO, AMT_ARROW, false, 5}, row{LS_BANK, IT_GEM, 0, false, 1}}) {
        SCOPED_TRACE(std::string(item_t_string(r.type)) + (r.rusty ? " rusty" : ""));
        // Where the player stands decides the rate, even though building_item_buy always gets the
        // store stock.
        stand_in(r.where);
        p->bank_account = 0;
        item* it = give(r.type, r.id);
        it->rusty = r.rusty;
        const int expected = std::max(1, item_price(it) / r.divisor);
        scripted_ask ask;
        ask.yesno = {true};
        building_item_buy(p, &morvu->store_stock, it);
        EXPECT_EQ(p->bank_account, static_cast<unsigned>(expected));
        EXPECT_NE(asked(ask).find("for " + std::to_string(expected) + " gold?"), std::string::npos) << asked(ask);
    }
    EXPECT_EQ(std::max(1, item_price(stock_item(IT_AMMO, AMT_ARROW)) / 5), 1) << "a cheap arrow still brings a coin";
}

TEST_F(Shops, ASoldUniqueWeaponIsCleanedAndCanBeBoughtBack)
{
    // The cursed, burnt and annotated sword with a negative bonus is sold. It must reach the store
    // clean and fully known.
    stand_in(LS_TRADEPOST);
    item* sword = give(IT_WEAPON, WT_SWORDSLASHING);
    sword->cursed = 1;
    sword->bonus = -2;
    sword->burnt = 1;
    sword->notes = "mine";
    const std::uint32_t oid = sword->oid;
    {
        scripted_ask ask;
        ask.yesno = {true};
        ask.item_actions = {{'s', oid}};
        building_tradepost(p);
    }
    ASSERT_TRUE(inv_contains(morvu->store_stock.get(), oid));
    sword = game_item_get(morvu, oid);
    EXPECT_FALSE(sword->cursed || sword->burnt || sword->notes);
    EXPECT_EQ(sword->bonus, 0);
    EXPECT_TRUE(sword->blessed_known && sword->bonus_known);

    // The bank holds exactly the cleaned sword's price, so buying it back leaves zero.
    p->bank_account = static_cast<unsigned>(item_price(sword));
    scripted_ask ask;
    ask.yesno = {true};
    ask.item_actions = {{'b', oid}};
    stand_in(LS_DNDSTORE);
    building_dndstore(p);
    EXPECT_TRUE(inv_contains(p->inventory.get(), oid));
    EXPECT_EQ(p->bank_account, 0u);
}

TEST_F(Shops, ABoughtItemArrivesIdentifiedAndPartOfAStackLeavesTheRest)
{
    give_gold(5000);
    item* potion = stock_item(IT_POTION, PO_INC_MP);
    ASSERT_FALSE(player_item_known(p, potion));
    const std::uint32_t potion_id = potion->oid;
    const unsigned stocked = potion->count;
    item* arrows = stock_item(IT_AMMO, AMT_ARROW);
    const std::uint32_t arrows_id = arrows->oid;
    scripted_ask ask;
    // The counts answer the two purchases in order: one potion, then five arrows.
    ask.counts = {1, 5};
    ask.item_actions = {{'b', potion_id}, {'b', arrows_id}};
    building_dndstore(p);
    EXPECT_EQ(game_item_get(morvu, potion_id)->count, stocked - 1);
    // The stock held 50 arrows, so buying five leaves 45.
    EXPECT_EQ(game_item_get(morvu, arrows_id)->count, 45u);
    ASSERT_EQ(inv_length(p->inventory.get()), 3u) << "gold, a potion and arrows";
    for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
        EXPECT_TRUE(player_item_identified(p, inv_get(p->inventory.get(), i)));
    EXPECT_NE(asked(ask).find("How many arrows do you want to buy?"), std::string::npos) << asked(ask);
}

TEST_F(Shops, TaxEvadersAndAnEmptyStockAreNotServed)
{
    // A single coin of owed tax is enough to be turned away.
    p->outstanding_taxes = 1;
    for (const auto building : {building_dndstore, building_tradepost}) {
        scripted_ask ask;
        ask.item_actions = {{'b', stock_item(IT_AMMO, AMT_ARROW)->oid}};
        EXPECT_EQ(building(p), 2);
        EXPECT_NE(asked(ask).find("tax evaders"), std::string::npos);
        // The scripted action is still unused, so no window was opened.
        EXPECT_EQ(ask.item_actions.size(), 1u) << "no window opened";
    }
    // With the monastery stock destroyed, the shop reports being sold out and shows nothing else.
    inv_destroy(&morvu->monastery_stock, false);
    building_shop(p, &morvu->monastery_stock, "Monastery");
    EXPECT_EQ(news(), "Unfortunately we are sold out.");
}

TEST_F(Shops, ServicesThatCannotBePaidNameTheirPrice)
{
    morvu->difficulty = 1;
    item* sword = give(IT_WEAPON, WT_LONGSWORD);
    sword->corroded = 1;
    sword->rusty = 2;
    sword->blessed = 1;
    sword->blessed_known = 1;
    // Three grades of damage, at twice the rate for a known blessing.
    const unsigned repair = 3 * (static_cast<unsigned>(item_base_price(sword)) / 10 * 2) * 2;
    const unsigned identify = std::max(50u, static_cast<unsigned>(item_base_price(sword)) / 10 * 2);
    scripted_ask ask;
    // With no gold at all, both services only name their price.
    building_item_repair(p, &p->inventory, sword);
    building_item_identify(p, &p->inventory, sword);
    EXPECT_NE(asked(ask).find("costs " + std::to_string(repair) + " gold."), std::string::npos) << asked(ask);
    EXPECT_NE(asked(ask).find("costs " + std::to_string(identify) + " gold."), std::string::npos) << asked(ask);

    // The bank holds exactly the repair price, so a correct charge leaves it at zero.
    p->bank_account = repair;
    ask.yesno = {true};
    building_item_repair(p, &p->inventory, sword);
    EXPECT_EQ(p->bank_account, 0u);
    EXPECT_EQ(sword->corroded + sword->rusty, 0u);
    EXPECT_EQ(p->stats.gold_spent_id_repair, repair);
}

TEST_F(Shops, APurchaseThePackRefusesStaysUnknownAndInTheStock)
{
    give_gold(5000);
    item* potion = stock_item(IT_POTION, PO_INC_MP);
    const std::uint32_t potion_id = potion->oid;
    const unsigned stocked = potion->count;
    // The overstrain makes the pack refuse the potion. The potion must stay unknown, the stock
    // count unchanged and all 5000 gold kept.
    player_effect_add(p, effect_new(ET_OVERSTRAINED));
    scripted_ask ask;
    ask.counts = {1};
    ask.item_actions = {{'b', potion_id}};
    building_dndstore(p);
    EXPECT_FALSE(player_item_known(p, game_item_get(morvu, potion_id))) << "nothing was bought";
    EXPECT_EQ(stock_item(IT_POTION, PO_INC_MP)->count, stocked);
    EXPECT_EQ(gold(), 5000u);
}
