// The store with its stock, buying and selling, and the trading post.
#include <algorithm>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "dungeon/sobjects.h"
#include "items/weapons.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/scrolls.h"
#include "player/player.h"
#include "town/buildings.h"

namespace {

// How many of a kind the store stocks.
unsigned store_count(item_t type, unsigned id, bool wizard)
{
    // Ammunition always stocks 50 and books 1. Potions and scrolls use their per-kind stock, or 10
    // in wizard mode. Other stackable kinds stock 3, or 10 in wizard mode, and everything else
    // stocks 1. A count of 0 keeps the kind out of the store.
    switch (type) {
    case IT_AMMO: return 50;
    case IT_POTION: return wizard ? 10 : potions[id].store_stock;
    case IT_SCROLL: return wizard ? 10 : scrolls[id].store_stock;
    case IT_BOOK: return 1;
    default: return item_data[type].stackable ? (wizard ? 10 : 3) : 1;
    }
}

// For identifiable kinds, blessing and bonus are marked known, so stock is shown fully described.
void stock_add(inventory_ptr* stock, item_t type, unsigned id, unsigned count)
{
    item* it = item_new(type, id);
    it->count = count;
    if (item_data[type].identifyable) {
        it->blessed_known = 1;
        it->bonus_known = 1;
    }
    inv_add(stock, it);
}

std::string describe(const player* p, const item* it, bool singular, bool definite, grammar_case gcase)
{
    return item_describe_gc(it, player_item_known(p, it), singular, definite, gcase);
}

// What count pieces of the stack are called, the stack left as it is.
std::string describe_part(const player* p, item* it, unsigned count, article_t article, grammar_case gcase)
{
    // The count is swapped only for the text and restored before returning. Example: a stack of 12
    // arrows with count 5 is described as 5 arrows, and the stack still holds 12.
    const std::uint32_t whole = it->count;
    it->count = count;
    std::string text = item_describe_art(it, player_item_known(p, it), false, article, gcase);
    it->count = whole;
    return text;
}

// The plural that the count questions use.
std::string plural_name(const item* it)
{
    // Ammunition is named from the ammo table when its id is in range; anything else uses the
    // type's generic plural.
    if (it->type == IT_AMMO && it->id < AMT_MAX)
        return noun_plural(_(ammos[it->id].name));
    return _(item_name_pl(it->type));
}

unsigned unsigned_price(int price)
{
    // Negative prices count as 0 gold.
    return static_cast<unsigned>(std::max(price, 0));
}

// How many of the stack the player wants to trade; 0 when declined or too many.
unsigned ask_trade_count(const item* it, const std::string& caption, const char* too_many)
{
    // The stack size is passed as the count limit. A zero or negative answer counts as declined;
    // an answer above the stack logs too_many with the number asked.
    const int wanted = ask_count(caption.c_str(), static_cast<int>(it->count));
    if (wanted <= 0)
        return 0;
    if (static_cast<unsigned>(wanted) > it->count) {
        log_add_entry(morvu->log.get(), too_many, wanted);
        return 0;
    }
    return static_cast<unsigned>(wanted);
}

// Takes count pieces of it out of inv: split off a stack, or the whole item removed.
item* take_part(inventory_ptr* inv, item* it, unsigned count)
{
    // A partial count splits off a new item and leaves the rest where it was. The whole count
    // moves the item itself, or yields null when removal fails.
    if (count < it->count)
        return item_split(it, count);
    return inv_del_element(inv, it) ? it : nullptr;
}

// A sold item goes into the stock, as good as new; gems and ordinary weapons are not resold.
void building_item_add(inventory_ptr* stock, item* it)
{
    // Any other item is reset before restocking: curse lifted, damage cleared, a negative bonus
    // raised to 0, blessing and bonus made known, and notes dropped.
    if (it->type == IT_GEM || (it->type == IT_WEAPON && !item_is_unique(it))) {
        item_destroy(it);
        return;
    }
    if (it->cursed)
        item_remove_curse(it);
    it->burnt = it->corroded = it->rusty = 0;
    it->bonus = std::max(it->bonus, 0);
    it->blessed_known = 1;
    it->bonus_known = 1;
    it->notes.reset();
    inv_add(stock, it);
}

unsigned sale_price(const player* p, item* it)
{
    // Full price, except on the trade post square, where the player gets a fifth, or a tenth when
    // damaged. Example: 250 gives 50, or 25 when damaged. A price of 3 rounds down to 0, and the
    // floor below makes it 1.
    unsigned price = unsigned_price(item_price(it));
    if (map_sobject_at(game_map(morvu, p->pos.z), p->pos) == LS_TRADEPOST)
        price /= player_item_is_damaged(nullptr, nullptr, it) ? 10 : 5;
    return std::max(price, 1u);
}

// What a service costs per grade of difficulty.
unsigned service_rate(const item* it)
{
    // Example: base price 500 at difficulty 1 gives 500/10*2 = 100.
    return unsigned_price(item_base_price(it)) / 10 * (morvu->difficulty + 1u);
}

// Any outstanding tax makes the store and trade post refuse service with this message.
bool owes_taxes(const player* p, const char* title)
{
    if (p->outstanding_taxes == 0)
        return false;
    show_message(title, _("The Vesk Revenue Service has ordered us to not do business with tax evaders. They have "
                          "also told us that you owe back taxes and, as we must comply with the law, we cannot serve "
                          "you at this time.\n\nSo Sorry."));
    return true;
}

} // namespace

// Every item type from IT_AMULET up to IT_MAX is stocked, except gems and gold. Wizard mode takes
// every id; otherwise only ids item_obtainable accepts.
void building_dndstore_init()
{
    const bool wizard = morvu->wizard;
    for (int t = IT_AMULET; t < IT_MAX; t++) {
        const auto type = static_cast<item_t>(t);
        if (type == IT_GEM || type == IT_GOLD)
            continue;
        // The kinds chance may choose; the Eye of Vesk and the cure are never for sale.
        for (unsigned id = 0; id < item_data[type].max_id; id++)
            if (wizard || item_obtainable(type, id))
                if (const unsigned count = store_count(type, id, wizard); count > 0)
                    stock_add(&morvu->store_stock, type, id, count);
    }
}

// A fixed starting stock of healing potions, water and remove-curse scrolls.
void building_monastery_init()
{
    stock_add(&morvu->monastery_stock, IT_POTION, PO_HEAL, 5);
    stock_add(&morvu->monastery_stock, IT_POTION, PO_MAX_HP, 1);
    stock_add(&morvu->monastery_stock, IT_POTION, PO_RECOVERY, 5);
    stock_add(&morvu->monastery_stock, IT_POTION, PO_WATER, 1);
    stock_add(&morvu->monastery_stock, IT_SCROLL, ST_REMOVE_CURSE, 3);
}

// An empty stock only logs a notice. Otherwise the window offers one Buy action, handled by
// building_item_sell and enabled per item by player_item_is_affordable.
void building_shop(player* p, inventory_ptr* inv, const char* title)
{
    morvu_assert(p != nullptr && inv != nullptr);
    if (inv_length(inv->get()) == 0) {
        log_add_entry(morvu->log.get(), "%s", _("Unfortunately we are sold out."));
        return;
    }
    display_inv_callbacks callbacks = {
        {_("(`KEY`b`end`)uy"),
         _("Buy the selected item. If the available quantity exceeds one, you may select the amount you want to "
           "purchase."),
         'b', inv, building_item_sell, player_item_is_affordable, false},
    };
    show_inventory(title, p, inv, callbacks, nullptr, true, false, true);
}

// Returns 2 whether or not the tax refusal stopped the visit.
int building_dndstore(player* p)
{
    morvu_assert(p != nullptr);
    const char* title = _("DND store");
    if (owes_taxes(p, title))
        return 2;
    show_message(title, _("`EMPH`Welcome to the Vesk Thrift Shoppe.`end`\n\nWe stock many items explorers find useful "
                          "in their adventures. Feel free to browse to your heart's content. Also be advised that if "
                          "you break 'em, you pay for 'em."));
    building_shop(p, &morvu->store_stock, title);
    return 2;
}

void building_item_sell(player* p, inventory_ptr* inv, item* it)
{
    morvu_assert(p != nullptr && inv != nullptr && it != nullptr);
    // The store charges the full item price, with none of the trade post's division.
    const unsigned price = unsigned_price(item_price(it));
    unsigned count = 1;
    // A single item is confirmed with yes or no; a stack asks for a count instead.
    if (it->count == 1) {
        const std::string question = strf(_("Do you want to buy %s for %d gold?"),
                                          item_describe_gc(it, true, true, true, GC_ACC).c_str(), price);
        if (!ask_yesno(question.c_str()))
            return;
    } else {
        count = ask_trade_count(it, strf(_("How many %s do you want to buy?"), plural_name(it).c_str()),
                                _("Wouldn't it be nice if the store had %d of those?"));
        if (count == 0)
            return;
    }
    const unsigned total = count * price;
    if (!building_player_check(p, total)) {
        show_message(nullptr, strf(_("You cannot afford the %d gold for %s."), total,
                                   describe_part(p, it, count, ART_DEF, GC_ACC).c_str()));
        return;
    }

    // The texts come first: adding to the pack may merge the item into a stack and destroy it.
    item* bought = take_part(inv, it, count);
    if (!bought)
        return;
    // The kind becomes known only to a player who takes the item.
    if (!player_inv_pre_add(p->inventory.get(), bought)) {
        inv_add(inv, bought);
        return;
    }
    player_item_identify(p, nullptr, bought);
    const std::string desc = describe_part(p, bought, count, ART_INDEF, GC_ACC);
    // A failed add also returns the item to the stock before any statistics or payment.
    if (!inv_add(&p->inventory, bought)) {
        inv_add(inv, bought);
        return;
    }
    p->stats.items_bought += count;
    p->stats.gold_spent_shop += total;
    log_add_entry(morvu->log.get(), _("You buy %s. Thank you for your purchase."), desc.c_str());
    // The charge and the 2 turns come only after the item is safely in the pack.
    building_player_charge(p, total);
    player_make_move(p, 2, false, nullptr);
}

bool building_item_is_sellable(player* p, inventory_ptr* inv, item* it)
{
    // A container must be empty on top of the player-level sellability check.
    return player_item_is_sellable(p, inv, it) && inv_length(it->content.get()) == 0;
}

void building_item_buy(player* p, inventory_ptr* inv, item* it)
{
    morvu_assert(p != nullptr && inv != nullptr && it != nullptr);
    // Equipped items are refused silently.
    if (player_item_is_equipped(p, it))
        return;
    if (inv_length(it->content.get()) > 0) {
        log_add_entry(morvu->log.get(), _("Empty %s before you sell it."), describe(p, it, true, true, GC_ACC).c_str());
        return;
    }
    const unsigned price = sale_price(p, it);
    unsigned count = 1;
    if (it->count == 1) {
        const std::string question =
            strf(_("Do you want to sell %s for %d gold?"), describe(p, it, true, true, GC_ACC).c_str(), price);
        if (!ask_yesno(question.c_str()))
            return;
    } else {
        count = ask_trade_count(
            it, strf(_("How many %s do you want to sell for %d gold?"), plural_name(it).c_str(), price),
            _("Wouldn't it be nice to have %d of those?"));
        if (count == 0)
            return;
    }
    const unsigned total = count * price;
    // The type flag and the description are captured before take_part, because building_item_add
    // at the end may destroy the item.
    const bool gem = it->type == IT_GEM;
    const std::string desc = describe_part(p, it, count, ART_INDEF, GC_ACC);

    // Paid only once the item has left the pack.
    item* sold = take_part(&p->inventory, it, count);
    if (!sold)
        return;
    // A split reduces the count of the stack left in the pack, so its weight is recomputed.
    if (sold != it)
        player_inv_weight_recalc(p->inventory.get(), nullptr);
    // Proceeds go to the bank account, and the tax owed on them is added at once.
    p->bank_account += total;
    p->outstanding_taxes += calc_tax_debt(total);
    log_add_entry(morvu->log.get(),
                  total == 1 ? _("You sell %s. The %d gold has been transferred to your bank account.")
                             : _("You sell %s. The %d gold have been transferred to your bank account."),
                  desc.c_str(), total);
    if (gem) {
        p->stats.gems_sold += count;
        p->stats.gold_sold_gems += total;
    } else {
        p->stats.items_sold += count;
        p->stats.gold_sold_items += total;
    }
    // The sold part enters the store stock given by the callback: cleaned, or destroyed for gems
    // and ordinary weapons.
    building_item_add(inv, sold);
    player_make_move(p, 1, false, nullptr);
}

void building_item_identify(player* p, inventory_ptr* inv, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // Example: base price 2000 at difficulty 0 gives 200; a base below 500 at that difficulty
    // would give less than 50, so it costs 50.
    const unsigned price = std::max(50u, service_rate(it));
    const std::string desc = describe(p, it, false, true, GC_ACC);
    if (!building_player_check(p, price)) {
        show_message(_("Identify item"), strf(_("Identifying %s costs %d gold."), desc.c_str(), price));
        return;
    }
    const std::string question = strf(_("Pay %d gold to identify %s?"), price, desc.c_str());
    if (!ask_yesno(question.c_str(), _("Identify item")))
        return;
    // Captured before identification, so the log reads as the old name followed by what the item
    // turned out to be.
    const std::string before = str_capitalize_first(describe(p, it, false, true, GC_NOM));
    player_item_identify(p, inv, it);
    log_add_entry(morvu->log.get(), _("%s is %s."), before.c_str(),
                  item_describe_art(it, true, true, ART_INDEF, GC_NOM).c_str());
    building_player_charge(p, price);
    p->stats.gold_spent_id_repair += price;
    player_make_move(p, 1, false, nullptr);
}

void building_item_repair(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // Each damage level counts separately. Example: corroded 1 and rusty 2 at a rate of 40 cost
    // 120, a stack of 3 costs 360 when the kind is stackable, and a known blessing doubles that.
    const unsigned damage = it->corroded + it->burnt + it->rusty;
    unsigned price = damage * service_rate(it);
    if (item_data[it->type].stackable)
        price *= it->count;
    if (it->blessed && it->blessed_known)
        price *= 2;
    price = std::max(price, 50u);
    if (!building_player_check(p, price)) {
        show_message(_("Repair item"),
                     strf(_("Repairing the %s costs %d gold."),
                          item_describe_art(it, player_item_known(p, it), false, ART_NONE, GC_NOM).c_str(), price));
        return;
    }
    const std::string question = strf(_("Pay %d gold to repair %s?"), price, describe(p, it, false, true, GC_ACC).c_str());
    if (!ask_yesno(question.c_str(), _("Repair item")))
        return;
    it->corroded = it->burnt = it->rusty = 0;
    log_add_entry(morvu->log.get(), _("%s has been repaired."),
                  str_capitalize_first(describe(p, it, false, true, GC_NOM)).c_str());
    building_player_charge(p, price);
    // The item's state has changed, so it is passed back through player_item_remerge.
    player_item_remerge(p, it);
    p->stats.gold_spent_id_repair += price;
    player_make_move(p, 1, false, nullptr);
}

int building_tradepost(player* p)
{
    morvu_assert(p != nullptr);
    const char* title = _("Trade Post");
    if (owes_taxes(p, title))
        return 2;
    show_message(title, _("`EMPH`Welcome to the Vesk Trading Post.`end`\n\nWe buy items that explorers no longer "
                          "find useful.\nSince the condition of the items you bring in is not certain, and we incur "
                          "great expense in reconditioning the items, we usually pay only 20% of their value were "
                          "they to be new.\nIf the items are badly damaged, we will pay only 10% of their new value."));
    // Selling hands the store stock to building_item_buy, so items sold here appear for sale in
    // the DND store. The other actions work on the pack itself.
    display_inv_callbacks callbacks = {
        {_("(`KEY`s`end`)ell"), _("Sell the selected item to the Trade Post."), 's', &morvu->store_stock,
         building_item_buy, building_item_is_sellable, false},
        {_("(`KEY`i`end`)dentify"), _("Have the Trade Post's experts identify your item."), 'i', &p->inventory,
         building_item_identify, player_item_is_identifiable, false},
        {_("(`KEY`r`end`)epair"), _("Have the Trade Post's experts revert any damage done to the selected item."), 'r',
         &p->inventory, building_item_repair, player_item_is_damaged, false},
        {_("(`KEY`e`end`)quip"), _("Equip the selected item."), 'e', &p->inventory, player_item_equip,
         player_item_is_equippable, false},
        {_("(`KEY`u`end`)nequip"), _("Unequip the selected item."), 'u', &p->inventory, player_item_unequip_wrapper,
         player_item_is_unequippable, false},
        {_("(`KEY`n`end`)ote"), _("Add a note to the item."), 'n', &p->inventory, player_item_notes, nullptr, false},
    };
    // The item_filter_not_gold filter keeps gold out of the trade window.
    show_inventory(title, p, &p->inventory, callbacks, item_filter_not_gold, false, false, true);
    return 2;
}
