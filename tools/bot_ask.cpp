// The robot's answers to the game's questions: random within what is offered, with a wish list.
#include "bot_ask.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "core/ask.h"
#include "core/game.h"
#include "core/i18n.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/scrolls.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"

namespace {

// Every answer below reads and changes this one state. bot_ask() hands it to the robot's play, and
// bot_ask_new_action resets its per-action part.
bot_ask_state state;

// Whether this question is to be answered at all.
bool answering()
{
    // The questions counter counts every call, declined ones included.
    state.questions++;
    // Because of short-circuiting, asked grows only when answers are on and a generator is set.
    // With a budget of 40, the 41st question of an action is declined.
    return !state.decline_all && state.rng && ++state.asked <= state.budget;
}

bot_random& rng()
{
    return *state.rng;
}

bool is_timewarp(const item* it)
{
    return it->type == IT_SCROLL && it->id == ST_TIMEWARP;
}

// The cure is only ever used on purpose: the robot's random choices leave it alone,
// and what it wears is not thrown or dropped at random either.
bool offered_at_random(const item* it)
{
    // The wanted item is always offered, even if it is the cure or something worn that is being
    // dropped.
    if (state.wanted_item == it->oid)
        return true;
    if (it->type == IT_POTION && it->id == PO_CURE_DIANTHR)
        return false;
    // Worn items are held back only for the command keys 'd' and 't'.
    const bool parting = state.command == 'd' || state.command == 't';
    return !(parting && morvu->p && player_item_is_equipped(morvu->p.get(), it));
}

std::vector<item*> offered_items(std::unique_ptr<inventory>* inv, ask_item_filter filter)
{
    std::vector<item*> items;
    // A null pointer and an empty inventory both give an empty offer.
    if (!inv || !*inv)
        return items;
    // Ids that no longer resolve to an item are skipped.
    for (std::uint32_t oid : (*inv)->content)
        if (item* it = game_item_get(morvu, oid); it && (!filter || filter(it)) && offered_at_random(it))
            items.push_back(it);
    return items;
}

item* wanted_among(const std::vector<item*>& items);

item* pick_item(const std::vector<item*>& items)
{
    if (items.empty())
        return nullptr;
    // The wish goes first. If the wanted item is not offered, the wish is still spent and the
    // choice falls back to a random one.
    if (state.wanted_item)
        if (item* it = wanted_among(items))
            return it;
    return items[rng().below(static_cast<unsigned>(items.size()))];
}

// The wanted item among those offered, or none; the wish is spent either way.
item* wanted_among(const std::vector<item*>& items)
{
    const std::uint32_t wanted = state.wanted_item;
    state.wanted_item = 0;
    for (item* it : items)
        if (it->oid == wanted)
            return it;
    return nullptr;
}

item* choose_item(std::unique_ptr<inventory>* inv, ask_item_filter filter)
{
    // With no wanted item, an errand declines, and a free choice declines one time in ten.
    if (!answering() || (!state.wanted_item && (state.errand || rng().percent(10))))
        return nullptr;
    // An errand takes only the wanted item and never a random one.
    item* it = state.errand ? wanted_among(offered_items(inv, filter)) : pick_item(offered_items(inv, filter));
    if (it && is_timewarp(it))
        state.timewarp_chosen = true;
    if (it)
        state.chosen.items.push_back({state.command, {}, it->type, static_cast<int>(it->id)});
    return it;
}

// A window of item actions: a few actions on items picked at random, as a player would.
void record_action(const display_inv_callback& cb, const item* it)
{
    if (is_timewarp(it))
        state.timewarp_chosen = true;
    state.chosen.items.push_back({state.command, cb.description ? cb.description : "", it->type,
                                  static_cast<int>(it->id)});
}

// The errand in a window of item actions: the wanted action on the wanted item, once.
void run_wanted_action(player* p, std::unique_ptr<inventory>* inv, display_inv_callbacks& callbacks,
                       ask_item_filter filter)
{
    const int key = state.wanted_action;
    // The wish is cleared before the question is counted. It is spent even when the question is
    // declined or the item is not offered.
    state.wanted_action = 0;
    item* it = answering() ? wanted_among(offered_items(inv, filter)) : nullptr;
    if (!it)
        return;
    for (display_inv_callback& cb : callbacks)
        if (cb.key == key && (!cb.checkfun || cb.checkfun(p, cb.inv, it))) {
            record_action(cb, it);
            cb.function(p, cb.inv, it);
            return;
        }
}

void run_item_actions(player* p, std::unique_ptr<inventory>* inv, display_inv_callbacks& callbacks,
                      ask_item_filter filter)
{
    if (state.errand) {
        run_wanted_action(p, inv, callbacks, filter);
        return;
    }
    // Each round goes on with a chance of 70 in 100 and costs one question, so the budget ends
    // even a run of lucky draws.
    while (answering() && rng().percent(70)) {
        // An action may have taken items away or made new ones: look the offer up anew.
        item* it = pick_item(offered_items(inv, filter));
        if (!it)
            return;
        std::vector<display_inv_callback*> usable;
        for (display_inv_callback& cb : callbacks)
            if (!cb.checkfun || cb.checkfun(p, cb.inv, it))
                usable.push_back(&cb);
        // A round with no usable action still used up a question, so this cannot loop forever.
        if (usable.empty())
            continue;
        display_inv_callback* cb = usable[rng().below(static_cast<unsigned>(usable.size()))];
        record_action(*cb, it);
        cb->function(p, cb->inv, it);
        // An action can end the game and destroy morvu, so the loop stops before touching it
        // again.
        if (!morvu)
            return;
    }
}

item* inventory_window(const char*, player* p, std::unique_ptr<inventory>* inv, display_inv_callbacks* callbacks,
                       bool, bool, bool, ask_item_filter filter)
{
    // Without callbacks the window asks for one item. With callbacks the robot takes the actions
    // itself and returns no item.
    if (!callbacks)
        return choose_item(inv, filter);
    run_item_actions(p, inv, *callbacks, filter);
    return nullptr;
}

// The question of an action interrupted by a monster.
bool asks_to_continue(const char* question)
{
    const std::string plain = _("Do you want to continue?");
    // The translated question without its last character is matched as a prefix. A question that
    // opens with the same words but ends differently still counts.
    const std::string stem = plain.substr(0, plain.size() - 1);
    return question && std::strncmp(question, stem.c_str(), stem.size()) == 0;
}

// Whatever it was doing, a player under attack goes on only while the blows are scratches;
// one who cannot die goes on as it likes.
bool keep_on_under_attack()
{
    if (state.immortal)
        return rng().percent(60);
    const player* p = morvu->p.get();
    // Going on needs hp of at least 80% of the maximum, and then only wins half the time. With a
    // maximum of 50, hp 40 qualifies because 400 >= 400, but hp 39 does not.
    return p->hp * 10 >= static_cast<int>(player_get_hp_max(p)) * 8 && rng().percent(50);
}

bool yesno(const char* question, const char*, const char*, const char*)
{
    // This check comes before answering(), so refusing to die never uses up the budget.
    if (state.immortal && question && std::strcmp(question, _("Really die?")) == 0)
        return false;
    if (!answering())
        return false;
    if (asks_to_continue(question))
        return keep_on_under_attack();
    // An errand answers exactly as wished. Otherwise a wished yes always agrees, and without one
    // the answer is yes 60 times in 100.
    return state.errand ? state.wanted_yes : state.wanted_yes || rng().percent(60);
}

int count(const char*, int value)
{
    // A count of zero or less gives 0 before any wish is spent.
    if (!answering() || value <= 0)
        return 0;
    // The wish is capped by the value and then cleared. Wishing 5 when 3 is offered gives 3.
    if (state.wanted_count > 0)
        return std::min(value, std::exchange(state.wanted_count, 0));
    if (state.errand)
        return 0;
    return rng().percent(50) ? value : 1 + static_cast<int>(rng().below(static_cast<unsigned>(value)));
}

std::optional<std::string> text(const char*, const char*, const char* value, int max_len)
{
    if (!answering())
        return std::nullopt;
    if (!state.wanted_text.empty())
        return std::exchange(state.wanted_text, std::string());
    // A wished text is given even in an errand, but anything else is declined there.
    if (state.errand || rng().percent(10))
        return std::nullopt;
    static const char* const words[] = {"", "Ysolde", "gold", "  ", "a `b` c", "x"};
    // The given default is used one time in five when there is one. Otherwise a stock word is
    // used, blank ones included.
    std::string answer = rng().percent(20) && value ? value : words[rng().below(std::size(words))];
    // The answer is cut to max_len bytes, and a max_len of zero or less leaves it whole.
    if (max_len > 0 && static_cast<int>(answer.size()) > max_len)
        answer.resize(static_cast<std::size_t>(max_len));
    return answer;
}

direction get_direction(const char*, const char*, const std::array<bool, GD_MAX>* available)
{
    if (!answering() || state.errand || rng().percent(5))
        return GD_NONE;
    std::vector<direction> open;
    // Directions from GD_SW up to GD_MAX are considered. Without an availability table, every one
    // of them but GD_CURR is open.
    for (int d = GD_SW; d < GD_MAX; d++)
        if (available ? (*available)[d] : d != GD_CURR)
            open.push_back(static_cast<direction>(d));
    if (open.empty())
        return GD_NONE;
    return open[rng().below(static_cast<unsigned>(open.size()))];
}

// A target: mostly a monster in sight, else a cell near the player that fits.
position get_position(const char*, bool, bool, int, bool passable, bool visible)
{
    if (!answering())
        return pos_invalid;
    if (pos_valid(state.wanted_target))
        return std::exchange(state.wanted_target, pos_invalid);
    if (state.errand || rng().percent(5))
        return pos_invalid;
    const player* p = morvu->p.get();
    const map* m = game_map(morvu, p->pos.z);
    if (rng().percent(70) && p->fv) {
        const auto seen = fov_get_visible_monsters(p->fv.get());
        if (!seen.empty()) {
            const monster* mon = seen[rng().below(static_cast<unsigned>(seen.size()))];
            // A monster standing where a passable cell is required is skipped, and the choice
            // falls through to the search below.
            if (!passable || map_pos_passable(m, mon->pos))
                return mon->pos;
        }
    }
    // Up to 20 random cells near the player on the same level are tried. Each must be valid, and
    // passable or in view when asked. After 20 misses there is no target.
    for (int tries = 0; tries < 20; tries++) {
        const position pos = pos_new(p->pos.x + static_cast<int>(rng().below(13)) - 6,
                                     p->pos.y + static_cast<int>(rng().below(13)) - 6, p->pos.z);
        if (!pos_valid(pos))
            continue;
        if (passable && !map_pos_passable(m, pos))
            continue;
        if (visible && !(p->fv && fov_get(p->fv.get(), pos)))
            continue;
        return pos;
    }
    return pos_invalid;
}

// The enabled option that contains the wanted text, or none; the wish is spent.
int wanted_option(const char* title, const std::vector<std::string>& options, const std::vector<bool>& disabled)
{
    // The wish is taken out first, so it is spent even when no option matches and -1 is returned.
    const std::string wanted = std::exchange(state.wanted_menu, std::string());
    for (std::size_t i = 0; i < options.size(); i++)
        if ((i >= disabled.size() || !disabled[i]) && options[i].find(wanted) != std::string::npos) {
            state.chosen.menus.push_back({title ? title : "", options[i]});
            return static_cast<int>(i);
        }
    return -1;
}

int menu(const char* title, const char*, const std::vector<std::string>& options, const std::vector<bool>& disabled,
         const std::vector<std::string>&)
{
    if (!answering() || options.empty())
        return -1;
    if (!state.wanted_menu.empty())
        return wanted_option(title, options, disabled);
    if (state.errand || rng().percent(20))
        return -1;
    std::vector<int> enabled;
    for (std::size_t i = 0; i < options.size(); i++)
        if (i >= disabled.size() || !disabled[i])
            enabled.push_back(static_cast<int>(i));
    if (enabled.empty())
        return -1;
    const int choice = enabled[rng().below(static_cast<unsigned>(enabled.size()))];
    state.chosen.menus.push_back({title ? title : "", options[static_cast<std::size_t>(choice)]});
    return choice;
}

spell* spell_choice(const char*, player* p, spell_t type, spell_filter filter)
{
    if (!answering())
        return nullptr;
    const auto offered = spells_offered(p, type, filter);
    if (offered.empty())
        return nullptr;
    // A wished spell that is not offered is dropped, and the choice goes on as if there were no
    // wish.
    if (state.wanted_spell != SP_MAX) {
        const spell_id wanted = std::exchange(state.wanted_spell, SP_MAX);
        for (spell* s : offered)
            if (s->id == wanted) {
                state.chosen.spells.push_back(s->id);
                return s;
            }
    }
    if (state.errand || rng().percent(10))
        return nullptr;
    spell* chosen = offered[rng().below(static_cast<unsigned>(offered.size()))];
    state.chosen.spells.push_back(chosen->id);
    return chosen;
}

// The robot's answers fill the question entries, and the remaining entries are lambdas that ignore
// their arguments.
constexpr ask_table table = {
    [] { return true; },
    yesno,
    count,
    text,
    get_direction,
    get_position,
    menu,
    inventory_window,
    spell_choice,
    [](const char*, const std::string&) {},
    [](const std::string&) {},
    [] {},
    [] {},
    [](position, wchar_t, colour_t) {},
    [](position, wchar_t, colour_t, bool) {},
    [] {},
    [](int) {},
    [] {},
    [] {},
};

} // namespace

bot_ask_state& bot_ask()
{
    return state;
}

void bot_ask_install()
{
    // The table has static storage, so the installed pointer stays valid for the whole program.
    ask_install(&table);
}

void bot_ask_new_action()
{
    // Only the per-action part is reset here: questions, budget, rng, decline_all and immortal
    // carry over from one action to the next.
    state.asked = 0;
    state.timewarp_chosen = false;
    state.command = 0;
    state.command_sobject = LS_NONE;
    // The record of choices is cleared, so the caller must read it before the next action starts.
    state.chosen = {};
    state.wanted_item = 0;
    state.wanted_action = 0;
    state.wanted_count = 0;
    state.wanted_menu.clear();
    state.wanted_spell = SP_MAX;
    state.wanted_text.clear();
    state.wanted_target = pos_invalid;
    state.wanted_yes = false;
    state.errand = false;
}
