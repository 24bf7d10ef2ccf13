// Payments, the bank with its interest, the revenue office and the home.
#include "town/buildings.h"

#include <algorithm>

#include "core/ask.h"
#include "core/assert.h"
#include "core/config.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "items/container.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"

// Difficulty is capped at 4, so the tax is at most 20% of income, and difficulty 0 taxes nothing.
// An income of 1000 at difficulty 2 gives 1000 * 2 / 20 = 100 gold.
unsigned calc_tax_debt(unsigned income)
{
    return income * std::min<unsigned>(morvu->difficulty, 4) / 20;
}

void building_bank_calc_interest(game* g)
{
    morvu_assert(g != nullptr);
    player* p = g->p.get();
    // Interest is paid only when the game time is a multiple of 1000 and the balance exceeds 250.
    // It is 1 gold per full 250, so 1000 gold earns 4.
    if (g->gtime % 1000 != 0 || p->bank_account <= 250)
        return;
    const unsigned interest = p->bank_account / 250;
    p->bank_account += interest;
    p->stats.gold_bank_interest += interest;
    // The running total since the last visit is shown and reset by building_bank. The interest is
    // also taxed like income.
    p->bank_ieslvtb += interest;
    p->outstanding_taxes += calc_tax_debt(interest);
}

bool building_player_check(const player* p, unsigned amount)
{
    morvu_assert(p != nullptr);
    // Either carried gold or the bank account alone must cover the amount, since they are never
    // added together. This matches building_player_charge, which takes from one source only.
    return player_get_gold(p) >= amount || p->bank_account >= amount;
}

void building_player_charge(player* p, unsigned amount)
{
    morvu_assert(p != nullptr);
    // The bank account is preferred when it covers the whole amount, and only otherwise is carried
    // gold taken.
    if (p->bank_account >= amount) {
        p->bank_account -= amount;
        log_add_entry(morvu->log.get(), _("We have debited %d gold from your bank account."), amount);
        return;
    }
    player_remove_gold(p, amount);
}

int building_menu(const char* title, const std::string& text, const std::vector<std::string>& options,
                  const std::vector<bool>& disabled, const std::vector<std::string>& details)
{
    // With nothing to choose, the text is shown as a message and -1 is returned, which callers
    // treat as leaving.
    if (options.empty()) {
        show_message(title, text);
        return -1;
    }
    return ask_menu(title, text.c_str(), options, disabled, details);
}

namespace {

bool carries_gems(const player* p)
{
    return inv_length_filtered(p->inventory.get(), item_filter_gems) > 0;
}

void bank_withdraw(player* p)
{
    const int wanted = ask_count(_("How many gold pieces do you wish to withdraw?"), static_cast<int>(p->bank_account));
    if (wanted <= 0)
        return;
    const auto amount = static_cast<unsigned>(wanted);
    // The entered count is checked against the balance again before any gold moves.
    if (amount > p->bank_account) {
        log_add_entry(morvu->log.get(), "%s", _("You don't have that much in the bank!"));
        return;
    }
    item* pile = item_new(IT_GOLD, amount);
    // The gold is added to the pack before the account is debited. If the pile does not fit, it is
    // destroyed and the balance stays untouched.
    if (!inv_add(&p->inventory, pile)) {
        item_destroy(pile);
        return;
    }
    p->bank_account -= amount;
    log_add_entry(morvu->log.get(), _("You withdraw %d gold."), amount);
}

void bank_deposit(player* p)
{
    // Without any gold items in the pack, no prompt is shown at all.
    if (inv_length_filtered(p->inventory.get(), item_filter_gold) == 0)
        return;
    const unsigned carried = player_get_gold(p);
    const int wanted = ask_count(_("How many gold pieces do you wish to deposit?"), static_cast<int>(carried));
    if (wanted <= 0)
        return;
    const auto amount = static_cast<unsigned>(wanted);
    if (amount > carried) {
        log_add_entry(morvu->log.get(), "%s", _("You don't have that much."));
        return;
    }
    p->bank_account += amount;
    player_remove_gold(p, amount);
    log_add_entry(morvu->log.get(), _("You deposited %d gold."), amount);
    // Deposits are taxed like interest, for example 100 gold at difficulty 2 adds 10 to the debt.
    p->outstanding_taxes += calc_tax_debt(amount);
}

void bank_sell_gems(player* p)
{
    // Gems are sold into the store stock through building_item_buy, and only items that
    // player_item_is_sellable accepts are offered.
    display_inv_callbacks callbacks = {
        {_("(`KEY`s`end`)ell"), _("Sell the currently selected gem."), 's', &morvu->store_stock,
         building_item_buy, player_item_is_sellable, false},
    };
    show_inventory(_("Sell gems"), p, &p->inventory, callbacks, item_filter_gems, true, false, true);
}

} // namespace

int building_bank(player* p)
{
    morvu_assert(p != nullptr);
    const char* title = _("First National Bank of Vesk");
    // Level 0 is the town. Only the town office enforces the tax freeze below, while the branch
    // office serves regardless.
    const bool town = p->pos.z == 0;
    std::string greeting = town ? _("`EMPH`Welcome to the First National Bank of Vesk.`end`\n\n")
                                : _("Welcome to the 5th level branch office of the First National Bank of Vesk.\n\n");
    // The interest collected since the last visit is reported once in the greeting and once in the
    // log, then reset.
    if (p->bank_ieslvtb > 0) {
        greeting += strf(_("We have paid you an interest of %d gold since your last visit.\n"), p->bank_ieslvtb);
        log_add_entry(morvu->log.get(), _("The bank has paid you an interest of %d gold since your last visit."),
                      p->bank_ieslvtb);
        p->bank_ieslvtb = 0;
    }

    if (town && p->outstanding_taxes > 0) {
        greeting += strf(_("The Vesk Revenue Service has ordered that your account be frozen until all levied "
                           "taxes have been paid.  They have also told us that you owe %d gold in taxes, and we "
                           "must comply with them. We cannot serve you at this time. Sorry.\n\nWe suggest you go "
                           "to the VRS office and pay your taxes."),
                         p->outstanding_taxes);
        show_message(title, greeting);
        return 2;
    }

    enum bank_action { deposit, withdraw, sell_gem };
    for (;;) {
        const std::string text = greeting
            + strf(_("You have %d gold pieces in the bank.\nYou have %d gold pieces.\n\n"), p->bank_account,
                   player_get_gold(p))
            + _("Your wish? ");
        // options and actions are filled in step, so the chosen menu index maps back to its
        // action. Each option appears only when it can do something.
        std::vector<std::string> options;
        std::vector<bank_action> actions;
        if (player_get_gold(p) > 0) {
            options.emplace_back(_("`KEY`d`end`)eposit "));
            actions.push_back(deposit);
        }
        if (p->bank_account > 0) {
            options.emplace_back(_("`KEY`w`end`)ithdraw "));
            actions.push_back(withdraw);
        }
        if (carries_gems(p)) {
            options.emplace_back(_("`KEY`s`end`)ell a gem"));
            actions.push_back(sell_gem);
        }

        const int chosen = building_menu(title, text, options);
        if (chosen >= 0)
            switch (actions[static_cast<std::size_t>(chosen)]) {
            case deposit: bank_deposit(p); break;
            case withdraw: bank_withdraw(p); break;
            case sell_gem: bank_sell_gems(p); break;
            }
        // Every round of the menu costs a move, including the one that leaves.
        player_make_move(p, 2, false, nullptr);
        if (chosen < 0)
            return 0;
    }
}

int building_vrs(player* p)
{
    morvu_assert(p != nullptr);
    const char* title = _("Vesk Revenue Service");
    std::string text = _("Welcome to the Vesk Revenue Service district office.\n\n");
    if (p->outstanding_taxes == 0) {
        text += _("You do not owe us any taxes.");
        show_message(title, text);
        return 2;
    }
    text += strf(_("You presently owe %d gold in taxes.\n\n"), p->outstanding_taxes);
    // Taxes are paid in full or not at all, from carried gold or the bank account alone.
    if (!building_player_check(p, p->outstanding_taxes)) {
        text += _("Unfortunately, it seems that you cannot afford to pay your taxes at this time.");
        show_message(title, text);
        return 2;
    }
    text += _("Do you want to pay your taxes?");
    if (ask_yesno(text.c_str(), title)) {
        // The charge comes first, and the debt is zeroed only after the stats have recorded it.
        building_player_charge(p, p->outstanding_taxes);
        p->stats.gold_spent_taxes += p->outstanding_taxes;
        p->outstanding_taxes = 0;
        log_add_entry(morvu->log.get(), "%s", _("You have paid your taxes."));
    } else {
        log_add_entry(morvu->log.get(), "%s", _("You chose not to pay your taxes."));
    }
    return 2;
}

namespace {

const char* too_late_text()
{
    return _("The doctor has the sad duty to inform you that your daughter died before your return. There was "
             "nothing he could do without the potion.\n\nYou didn't make it in time. Too bad...");
}

// The pack that holds the cure: the player's own, or a carried container's content.
inventory_ptr* cure_holder(player* p)
{
    // The pack itself is searched first, then each carried container in order. The first holder
    // found is returned.
    if (inv_get_filtered(p->inventory.get(), 0, item_filter_pcd))
        return &p->inventory;
    for (unsigned idx = 0; idx < inv_length_filtered(p->inventory.get(), item_filter_container); idx++) {
        item* container = inv_get_filtered(p->inventory.get(), idx, item_filter_container);
        if (inv_get_filtered(container->content.get(), 0, item_filter_pcd))
            return &container->content;
    }
    return nullptr;
}

// The cure brought home: the game ends, won in time or too late.
[[noreturn]] void home_with_cure(player* p, inventory_ptr* holder)
{
    // The holder must contain the cure, which cure_holder guarantees for its caller.
    item* cure = inv_get_filtered(holder->get(), 0, item_filter_pcd);
    std::string text = _("`EMPH`Congratulations!`end` You found the potion of cure dianthroritis! Frankly, No one "
                         "thought you could do it. Boy! Did you surprise them!\n\n");
    // Reaching TIMELIMIT exactly already counts as too late here. Because this function is
    // [[noreturn]], player_game_ends cannot return, so the winning text only runs in time.
    if (morvu->gtime >= TIMELIMIT) {
        text += too_late_text();
        show_message(_("You were too late!"), text);
        player_die(p, PD_TOO_LATE, 0);
        player_game_ends(p, PD_TOO_LATE, 0);
    }
    text += _("The doctor is now administering the potion and, in a few moments, your daughter should be well on "
              "her way to recovery.\n\nThe potion is working! The doctor thinks that your daughter will recover "
              "in a few days.\n\nCongratulations!");
    show_message(_("You saved your daughter!"), text);
    // Only one potion of a stack is used up. The weight is recalculated since it may have left a
    // container rather than the pack.
    if (cure->count > 1) {
        cure->count--;
    } else {
        inv_del_element(holder, cure);
        item_destroy(cure);
    }
    player_inv_weight_recalc(p->inventory.get(), nullptr);
    // Like the hall of fame, the next game's difficulty counts only games outside wizard mode.
    if (!morvu->wizard)
        ini_file_record_win(morvu_inifile, config);
    player_die(p, PD_WON, 0);
    player_game_ends(p, PD_WON, 0);
}

bool home_storable(player* p, inventory_ptr*, item* it)
{
    return !player_item_is_equipped(p, it);
}

void home_deposit(player* p)
{
    display_inv_callbacks callbacks = {
        {_("(`KEY`d`end`)eposit"), _("Deposit the selected item in your storage room at home."), 'd',
         &morvu->player_home, container_item_add, home_storable, false},
    };
    show_inventory(_("Your home"), p, &p->inventory, callbacks, player_item_not_equipped, false, true, false);
}

} // namespace

int building_home(player* p)
{
    morvu_assert(p != nullptr);
    // The cure is checked before the time limit, so bringing it after time has run out still goes
    // through home_with_cure, which reports the loss.
    if (inventory_ptr* holder = cure_holder(p))
        home_with_cure(p, holder);
    // Without the cure the game ends only once gtime passes TIMELIMIT, one tick later than the
    // check with the cure.
    if (morvu->gtime > TIMELIMIT) {
        show_message(_("You were too late!"), too_late_text());
        player_die(p, PD_LOST, 0);
        player_game_ends(p, PD_LOST, 0);
    }

    const char* title = _("Your home");
    enum home_action { deposit, take };
    for (;;) {
        // Time left is clamped at 0 and rounded up to whole mobuls, so any remainder of a mobul
        // counts as a full one. MOBUL + 1 ticks left count as 2.
        const unsigned left = morvu->gtime < TIMELIMIT ? TIMELIMIT - morvu->gtime : 0;
        const char* name = p->name ? p->name->c_str() : "";
        const unsigned mobuls = (left + MOBUL - 1) / MOBUL;
        const std::string text =
            strf(_("`EMPH`Welcome home, %s.`end`\n\nLatest word from the doctor is not good. The diagnosis is "
                   "confirmed as dianthroritis. "),
                 name)
            + strf(ngettext("He guesses that your daughter has only %d mobul left in this world. ",
                            "He guesses that your daughter has only %d mobuls left in this world. ", mobuls),
                   mobuls)
            + strf(_("It's up to you, %s, to find the only hope for your daughter, the very rare potion of cure "
                     "dianthroritis.  It is rumored that only deep in the depths of the caves can this potion be "
                     "found.\n"),
                   name);
        std::vector<std::string> options;
        std::vector<home_action> actions;
        if (inv_length_filtered(p->inventory.get(), player_item_not_equipped) > 0) {
            options.emplace_back(_("`KEY`d`end`)eposit something here"));
            actions.push_back(deposit);
        }
        if (inv_length(morvu->player_home.get()) > 0) {
            options.emplace_back(_("`KEY`t`end`)ake something with you"));
            actions.push_back(take);
        }
        const int chosen = building_menu(title, text, options);
        if (chosen < 0)
            return 2;
        if (actions[static_cast<std::size_t>(chosen)] == deposit) {
            home_deposit(p);
            // A deposit returns to the menu. Every other choice opens the storage room for taking
            // items.
            continue;
        }
        // "All" is offered only when player_can_carry_all allows it, while single items are always
        // offered.
        display_inv_callbacks callbacks = {
            {_("(`KEY`t`end`)ake"),
             _("Take the selected item out of your storage room and put it into your pack."), 't',
             &morvu->player_home, container_item_unpack, nullptr, false},
            {_("(`KEY`a`end`)ll"),
             _("Take all items from your storage room. Only available when you can carry the total weight."), 'a',
             &morvu->player_home, container_items_unpack_all, player_can_carry_all, false},
        };
        show_inventory(title, p, &morvu->player_home, callbacks, nullptr, false, true, false);
    }
}
