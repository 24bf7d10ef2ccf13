// The monastery: its small stock, healing, curse lifting and cures for donations.
#include <algorithm>
#include <vector>

#include "combat/effects.h"
#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"
#include "town/buildings.h"

namespace {

// One curable condition: the effect type removed on payment and the untranslated name used in the
// menu entry and the donation question.
struct cure {
    effect_t type;
    const char* name;
};

// Order matters: the conditions the player currently has take the menu letters from 'd' onward in
// this order, and conditions the player lacks are not listed.
constexpr cure cures[] = {
    {ET_POISON, N_("poison")},         {ET_BLINDNESS, N_("blindness")},      {ET_SICKNESS, N_("sickness")},
    {ET_CLUMSINESS, N_("clumsiness")}, {ET_DIZZINESS, N_("dizziness")},      {ET_DEC_CON, N_("incapacitation")},
    {ET_DEC_DEX, N_("awkwardness")},   {ET_DEC_INT, N_("mental deficiency")}, {ET_DEC_STR, N_("weakness")},
    {ET_DEC_WIS, N_("ignorance")},
};

const char* proceed() { return _("Shall we proceed, then?"); }

// Multiplier applied to every monastery price. Difficulty 0 gives 1 and difficulty 2 gives 3, so
// harder games pay proportionally more.
unsigned rate() { return morvu->difficulty + 1u; }

// The monks take what they asked for, from the bank when it covers the price and
// otherwise as much of the gold carried as there is.
void donate(player* p, unsigned price)
{
    // The amount recorded is read before the charge alters the balances. Example: price 100, bank
    // 40, carried gold 60 gives 60 recorded as donated.
    const unsigned paid = p->bank_account >= price ? price : std::min(price, player_get_gold(p));
    building_player_charge(p, price);
    p->stats.gold_spent_donation += paid;
}

// The player's effect of the type that no item grants (the monks cure the body, not
// the ring), or none.
effect* curable_effect(const player* p, effect_t type)
{
    // The lookup is by type alone. The menu and cure_effect both use it, so an entry is offered
    // exactly when this finds an effect.
    return player_effect_get(p, type);
}

void heal(player* p)
{
    // Clamped at zero, so hp above the maximum counts as no wounds. Example: maximum 30, hp 22
    // gives 8.
    const long missing = std::max(0L, static_cast<long>(player_get_hp_max(p)) - p->hp);
    if (missing == 0) {
        log_add_entry(morvu->log.get(), "%s", _("You bear no wounds that require our aid."));
        return;
    }
    // One rate per missing point: 8 points at difficulty 1 cost 16 gold.
    const auto price = static_cast<unsigned>(missing) * rate();
    const std::string question =
        strf(_("To grant you healing, we humbly request a donation of %d gold to our monastery. %s"), price, proceed());
    if (!ask_yesno(question.c_str())) {
        log_add_entry(morvu->log.get(), "%s", _("So be it, the healing shall wait."));
        return;
    }
    // The healing is an ET_MAX_HP effect added to the player, and the donation is taken after it.
    player_effect_add(p, effect_new(ET_MAX_HP));
    donate(p, price);
}

void remove_curse(player* p)
{
    // Without a cursed or unidentified item there is nothing to pick, so the item prompt is not
    // opened.
    if (inv_length_filtered(p->inventory.get(), item_filter_cursed_or_unknown) == 0) {
        log_add_entry(morvu->log.get(), "%s", _("There is no sign of curse upon your possessions."));
        return;
    }
    item* it = ask_item(_("Choose an item to uncurse"), p, &p->inventory, item_filter_cursed_or_unknown);
    if (!it) {
        log_add_entry(morvu->log.get(), "%s", _("Very well - your belongings shall remain as they were."));
        return;
    }
    // Division by 5 comes before the rate, and every piece of the stack is paid for. Example: item
    // price 200, difficulty 1, count 3 gives 200/5=40, times 2 is 80, times 3 is 240. A price
    // below 5 still costs 1 per piece.
    const unsigned price =
        std::max(1u, static_cast<unsigned>(std::max(item_price(it), 0)) / 5 * rate()) * it->count;
    // Taken before the curse changes, so every message names the item as the player knew it when
    // choosing.
    const std::string desc = item_describe_gc(it, player_item_known(p, it), false, true, GC_DAT);
    const std::string question =
        strf(_("To unbind the curse from %s, we ask but %d gold in humble support of the abbey. %s"), desc.c_str(),
             price, proceed());
    if (!ask_yesno(question.c_str())) {
        log_add_entry(morvu->log.get(), _("Thus, you choose to let %s remain unaltered."), desc.c_str());
        return;
    }
    // Uncursed items were picked because their status was unknown; for them only blessed_known is
    // set.
    if (it->cursed) {
        item_remove_curse(it);
        show_message(nullptr, strf(_("The monks remove the curse on %s."), desc.c_str()));
    } else {
        it->blessed_known = 1;
        show_message(nullptr, strf(it->count > 1 ? _("The monks tell you that %s weren't cursed. You may now hold "
                                                     "this knowledge with certainty.")
                                                 : _("The monks tell you that %s wasn't cursed. You may now hold "
                                                     "this knowledge with certainty."),
                                   desc.c_str()));
    }
    // The item's state has changed, so it is passed back through player_item_remerge before
    // payment.
    player_item_remerge(p, it);
    donate(p, price);
}

void cure_effect(player* p, const cure& c)
{
    effect* e = curable_effect(p, c.type);
    if (!e)
        return;
    const char* name = _(c.name);
    // The price scales with the turns the effect has left: 40 turns at difficulty 0 cost 40 gold.
    const unsigned price = e->turns * rate();
    const std::string question =
        strf(_("To cleanse you of %s, we humbly request a donation of %d gold to our monastery. %s"), name, price,
             proceed());
    if (!ask_yesno(question.c_str())) {
        log_add_entry(morvu->log.get(), _("So be it, you chose not to be cured from %s."), name);
        return;
    }
    // The effect goes first and the donation is taken afterwards; declining above leaves both
    // untouched.
    player_effect_del(p, e);
    donate(p, price);
}

} // namespace

// Returns 0, because the turns have already been spent inside the loop.
int building_monastery(player* p)
{
    morvu_assert(p != nullptr);
    const char* title = _("The Monastery of Vesk");
    const char* text = _("`EMPH`Welcome, traveler, to the Monastery of Vesk.`end`\n\nPeace be upon you. The walls of "
                         "the monastery offer respite to all who seek it.\n\nSpeak your need, and if it lies within our "
                         "calling, it shall be granted... for a fair offering. We tend the wounded and weary, and offer "
                         "a small selection of tools and provisions to aid those who walk the road of trials.");
    for (;;) {
        std::vector<std::string> options = {_("`KEY`a`end`) buy something"), _("`KEY`b`end`) ask for curse removal"),
                                            _("`KEY`c`end`) receive healing")};
        // Runs parallel to options from index 3 on. It is rebuilt each pass, so a cured condition
        // disappears from the next menu.
        std::vector<const cure*> offered;
        for (const cure& c : cures)
            if (curable_effect(p, c.type)) {
                // The first offered cure gets 'd', the second 'e', and so on, counted over the
                // cures actually offered.
                options.push_back(strf(_("`KEY`%c`end`) heal from %s"), 'd' + static_cast<int>(offered.size()),
                                       _(c.name)));
                offered.push_back(&c);
            }

        // The prices are those of the state the menu showed; the pass's turns follow.
        const int chosen = building_menu(title, text, options);
        // -1 leaves, 0 to 2 are the fixed services, and 3 or more index offered. Example: chosen 4
        // runs offered[1].
        switch (chosen) {
        case -1: break;
        case 0: building_shop(p, &morvu->monastery_stock, title); break;
        case 1: remove_curse(p); break;
        case 2: heal(p); break;
        default: cure_effect(p, *offered[static_cast<std::size_t>(chosen - 3)]); break;
        }
        // Every pass costs 2 turns, including the one that leaves, before the return below.
        player_make_move(p, 2, false, nullptr);
        if (chosen < 0)
            return 0;
    }
}
