// What the robot does in town before it goes down: it pays its taxes (the shops serve
// no one who owes them), buys healing potions, armour and a better weapon, takes a
// fighters' course when it can pay for one, sells its gems and banks its gold.
#include <algorithm>
#include <string>
#include <utility>

#include "bot_ask.h"
#include "bot_mind.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/weapons.h"
#include "player/player.h"
#include "town/buildings.h"

namespace {

// Healing potions a careful player keeps in the pack.
constexpr unsigned potions_wanted = 4;
// Scrolls of teleportation, for getting away from what the player cannot beat.
constexpr unsigned scrolls_wanted = 5;
// Gold kept at hand after banking, for the next visit's shopping.
constexpr unsigned gold_kept = 200;

unsigned carried(const player* p, item_t type, int id)
{
    unsigned n = 0;
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid); it && it->type == type && static_cast<int>(it->id) == id)
            n += it->count;
    return n;
}

int ac_in(const player* p, std::uint32_t player::* slot)
{
    const item* now = p->*slot ? game_item_get(morvu, p->*slot) : nullptr;
    return now ? armour_ac(now) : 0;
}

// How much the player gains from a ware: more for what protects or heals it.
int ware_value(const player* p, const item* it)
{
    switch (it->type) {
    case IT_POTION:
        return it->id == PO_HEAL && carried(p, IT_POTION, PO_HEAL) < potions_wanted ? 100 : 0;
    case IT_SCROLL:
        return it->id == ST_TELEPORT && carried(p, IT_SCROLL, ST_TELEPORT) < scrolls_wanted ? 60 : 0;
    case IT_ARMOUR:
        return (armour_ac(it) - ac_in(p, bot_armour_slot(it))) * 20;
    case IT_WEAPON: {
        if (weapon_is_ranged(it) || weapons[it->id].twohanded)
            return 0;
        const item* now = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr;
        return (bot_weapon_value(it) - bot_weapon_value(now)) * 10;
    }
    default: return 0;
    }
}

// The ware worth most to the player that it can pay for, of the store or the monastery.
const item* best_ware(const player* p, sobject_t& where)
{
    const item* best = nullptr;
    int best_value = 0;
    const std::pair<inventory_ptr*, sobject_t> shops[] = {{&morvu->store_stock, LS_DNDSTORE},
                                                          {&morvu->monastery_stock, LS_MONASTERY}};
    for (const auto& [stock, building] : shops) {
        if (!*stock)
            continue;
        for (std::uint32_t oid : (*stock)->content) {
            const item* it = game_item_get(morvu, oid);
            if (!it || !building_player_check(p, static_cast<unsigned>(std::max(1, item_price(it)))))
                continue;
            if (const int value = ware_value(p, it); value > best_value) {
                best = it;
                best_value = value;
                where = building;
            }
        }
    }
    return best;
}

int wanted_count(const player* p, const item* ware)
{
    if (ware->type == IT_POTION)
        return static_cast<int>(potions_wanted - std::min(potions_wanted, carried(p, IT_POTION, PO_HEAL)));
    if (ware->type == IT_SCROLL)
        return static_cast<int>(scrolls_wanted - std::min(scrolls_wanted, carried(p, IT_SCROLL, ST_TELEPORT)));
    return 1;
}

bool carries_gems(const player* p)
{
    return bot_pack_find(p, IT_GEM, -1) != 0;
}

// The first course the player has not taken and can pay for; -1 for none. Fighting
// courses make the deeper levels survivable; each costs ten mobuls of the time.
int wanted_course(const player* p)
{
    const unsigned price = 10 * (morvu->difficulty + 1u) * 100;
    if (morvu->gtime > TIMELIMIT / 2 || !building_player_check(p, price * 2))
        return -1;
    if (!p->school_courses_taken[0])
        return 0;
    if (!p->school_courses_taken[1] && building_player_check(p, price * 3))
        return 1;
    return -1;
}

// The next building to visit and what to ask there; LS_NONE when all is done.
sobject_t next_errand(const player* p, bot_ask_state& wish)
{
    if (p->outstanding_taxes > 0 && building_player_check(p, p->outstanding_taxes)) {
        wish.wanted_yes = true;
        return LS_VRS;
    }
    if (p->outstanding_taxes > 0)
        return LS_NONE;
    sobject_t shop = LS_NONE;
    if (const item* ware = best_ware(p, shop)) {
        wish.wanted_item = ware->oid;
        wish.wanted_action = 'b';
        wish.wanted_yes = true;
        wish.wanted_count = wanted_count(p, ware);
        if (shop == LS_MONASTERY)
            wish.wanted_menu = "`KEY`a`end`) buy something";
        return shop;
    }
    if (const int course = wanted_course(p); course >= 0) {
        wish.wanted_menu = std::string("`KEY`") + static_cast<char>('a' + course) + "`end`)";
        return LS_SCHOOL;
    }
    if (carries_gems(p)) {
        wish.wanted_menu = "`KEY`s`end`)ell a gem";
        wish.wanted_item = bot_pack_find(p, IT_GEM, -1);
        wish.wanted_action = 's';
        wish.wanted_yes = true;
        return LS_BANK;
    }
    if (player_get_gold(p) > gold_kept * 3) {
        wish.wanted_menu = "`KEY`d`end`)eposit";
        wish.wanted_count = static_cast<int>(player_get_gold(p) - gold_kept);
        return LS_BANK;
    }
    return LS_NONE;
}

} // namespace

bool bot_town_worth_visit(const player* p)
{
    sobject_t shop = LS_NONE;
    const item* ware = best_ware(p, shop);
    // A weapon for a player who has none is worth the walk at any depth.
    return ware && (ware->type != IT_WEAPON || !p->eq_weapon || ware_value(p, ware) >= 100);
}

bool bot_town_errand(bot_player& b, bot_view& v, int& turns)
{
    if (v.p->pos.z != 0 || b.errands_done || !v.threats.empty())
        return false;
    bot_ask_state wish;
    const sobject_t building = next_errand(v.p, wish);
    if (building == LS_NONE) {
        b.errands_done = true;
        return false;
    }
    const position door = map_find_sobject(v.m, building);
    if (!pos_valid(door)) {
        b.errands_done = true;
        return false;
    }
    if (!pos_identical(door, v.p->pos)) {
        turns = bot_step_towards(b, v.p, door);
        if (turns == 0)
            b.errands_done = true;
        return turns > 0;
    }
    bot_ask_state& ask = bot_ask();
    bot_give(v.p, '>');
    ask.errand = true;
    ask.wanted_item = wish.wanted_item;
    ask.wanted_action = wish.wanted_action;
    ask.wanted_count = wish.wanted_count;
    ask.wanted_menu = wish.wanted_menu;
    ask.wanted_yes = wish.wanted_yes;
    const std::uint32_t gold = player_get_gold(v.p) + v.p->bank_account;
    turns = player_building_enter(v.p);
    // An errand that changed nothing will not change anything next time either.
    if (morvu && player_get_gold(v.p) + v.p->bank_account == gold && building != LS_BANK)
        b.errands_done = true;
    if (building == LS_BANK && wish.wanted_menu.find("eposit") != std::string::npos)
        b.errands_done = true;
    return true;
}
