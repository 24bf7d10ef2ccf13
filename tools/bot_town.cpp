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
#include "items/scrolls.h"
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

// The course of the school the player takes next, and the ten mobuls of each course's
// length; -1 for none. Fighting makes the deeper levels survivable and comes first; then
// dexterity, for blows that land, and the rest. The player keeps the price again in reserve
// and takes no course when the time is needed for the cure. A player who cannot die has
// no use for the time the other courses take.
int wanted_course(const bot_player& b, const player* p)
{
    struct course {
        int index;
        unsigned tens;
        int prerequisite;
    };
    static constexpr course order[] = {{0, 1, -1}, {1, 2, 0}, {5, 1, -1}, {4, 1, -1},
                                       {2, 1, -1}, {3, 2, 2},  {6, 1, -1}};
    if (morvu->gtime > TIMELIMIT / 2)
        return -1;
    for (const course& c : order) {
        if (b.bold && c.index > 1)
            return -1;
        const unsigned price = 1000u * c.tens * (morvu->difficulty + 1u);
        if (p->school_courses_taken[c.index] || (c.prerequisite >= 0 && !p->school_courses_taken[c.prerequisite]))
            continue;
        return building_player_check(p, price * 2) ? c.index : -1;
    }
    return -1;
}

// A blank scroll the scribes can make into teleportation, when the player has twice their
// fee and the thousand turns to wait for it (which a player who cannot die does not).
bool wants_scroll_written(const bot_player& b, const player* p)
{
    if (b.bold)
        return false;
    const unsigned fee = 2 * scrolls[ST_TELEPORT].price;
    return bot_pack_find(p, IT_SCROLL, ST_BLANK) && building_player_check(p, fee * 2)
        && morvu->gtime < TIMELIMIT / 2;
}

// Something to wear that the player does not know, worth the trading post's fee to learn
// (potions and scrolls it learns by trying).
const item* worth_identifying(const player* p)
{
    constexpr unsigned fee_reserve = 1500;
    if (!building_player_check(p, fee_reserve))
        return nullptr;
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid);
            it && !player_item_identified(p, it) && !item_is_unique(it)
            && (it->type == IT_RING || it->type == IT_AMULET || it->type == IT_ARMOUR || it->type == IT_WEAPON))
            return it;
    return nullptr;
}

// Worn armour that rust, fire or acid have damaged, when repairs are easily paid.
const item* worth_repairing(const player* p)
{
    constexpr unsigned repair_reserve = 1000;
    if (!building_player_check(p, repair_reserve))
        return nullptr;
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid);
            it && it->type == IT_ARMOUR && player_item_is_equipped(p, it) && (it->corroded || it->burnt || it->rusty))
            return it;
    return nullptr;
}

// Armour the player carries but does not wear: worth more to the trading post than in the pack.
const item* worth_selling(const player* p)
{
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid);
            it && it->type == IT_ARMOUR && !player_item_is_equipped(p, it) && !item_is_unique(it))
            return it;
    return nullptr;
}

// Hurt or sick in town: the monks heal and cure for a donation, and take what the player
// has when it has less than they ask.
sobject_t monastery_care(const player* p, bot_ask_state& wish)
{
    for (effect_t e : {ET_POISON, ET_BLINDNESS, ET_SICKNESS, ET_CLUMSINESS, ET_DIZZINESS})
        if (player_effect(p, e)) {
            wish.wanted_menu = "`end`) heal from ";
            wish.wanted_yes = true;
            return LS_MONASTERY;
        }
    if (bot_hurt(p, 70)) {
        wish.wanted_menu = "`KEY`c`end`) receive healing";
        wish.wanted_yes = true;
        return LS_MONASTERY;
    }
    return LS_NONE;
}

// The trading post's services: knowing, mending and selling what the pack holds.
sobject_t trading(const player* p, bot_ask_state& wish)
{
    const item* it = nullptr;
    if ((it = worth_identifying(p)))
        wish.wanted_action = 'i';
    else if ((it = worth_repairing(p)))
        wish.wanted_action = 'r';
    else if ((it = worth_selling(p)))
        wish.wanted_action = 's';
    if (!it)
        return LS_NONE;
    wish.wanted_item = it->oid;
    wish.wanted_yes = true;
    wish.wanted_count = static_cast<int>(it->count);
    return LS_TRADEPOST;
}

// What the player left at home it takes with it again when it can carry it.
sobject_t fetch_from_home(const player* p, bot_ask_state& wish)
{
    const inventory* home = morvu->player_home.get();
    if (!home || inv_length(home) == 0 || player_effect(p, ET_BURDENED))
        return LS_NONE;
    wish.wanted_menu = "`KEY`t`end`)ake";
    wish.wanted_action = 't';
    wish.wanted_item = home->content.front();
    return LS_HOME;
}

// The next building to visit and what to ask there; LS_NONE when all is done.
sobject_t next_errand(const bot_player& b, const player* p, bot_ask_state& wish)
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
    if (const sobject_t care = monastery_care(p, wish); care != LS_NONE)
        return care;
    if (const int course = wanted_course(b, p); course >= 0) {
        wish.wanted_menu = std::string("`KEY`") + static_cast<char>('a' + course) + "`end`)";
        return LS_SCHOOL;
    }
    if (wants_scroll_written(b, p)) {
        wish.wanted_menu = "`KEY`h`end`)";
        wish.wanted_item = bot_pack_find(p, IT_SCROLL, ST_BLANK);
        wish.wanted_text = scrolls[ST_TELEPORT].name;
        wish.wanted_yes = true;
        return LS_SCHOOL;
    }
    if (const sobject_t post = trading(p, wish); post != LS_NONE)
        return post;
    if (const sobject_t home = fetch_from_home(p, wish); home != LS_NONE)
        return home;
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

// A building the robot looks into for curiosity's sake, answering as it likes: that is
// how the services it has no need of get used too. Kept for the game it was chosen in.
struct curious_visit {
    const bot_player* who = nullptr;
    sobject_t building = LS_NONE;
    // When the robot last went into the bank's branch office, which it then leaves alone
    // for a while.
    std::uint32_t branch_visited = 0;
};

curious_visit visit;

constexpr sobject_t town_buildings[] = {LS_HOME, LS_DNDSTORE, LS_TRADEPOST, LS_VRS, LS_BANK, LS_MONASTERY, LS_SCHOOL};

bool look_in(bot_player& b, bot_view& v, int& turns)
{
    if (visit.who != &b)
        visit = {&b, LS_NONE, 0};
    if (visit.building == LS_NONE) {
        if (!b.rng.percent(8))
            return false;
        visit.building = town_buildings[b.rng.below(std::size(town_buildings))];
    }
    const position door = map_find_sobject(v.m, visit.building);
    if (!pos_valid(door)) {
        visit.building = LS_NONE;
        return false;
    }
    if (!pos_identical(door, v.p->pos)) {
        turns = bot_step_towards(b, v.p, door);
        if (turns == 0)
            visit.building = LS_NONE;
        return turns > 0;
    }
    visit.building = LS_NONE;
    bot_give(v.p, '>');
    turns = player_building_enter(v.p);
    return true;
}

constexpr int branch_level = 5;

// What the bank's branch office does for the player: it sells gems and keeps gold as the
// town's bank does, so that the player need not carry them back up. Now and then the robot
// goes in to ask as it likes.
bool branch_errand(bot_player& b, bot_view& v, int& turns)
{
    if (visit.who != &b)
        visit = {&b, LS_NONE, 0};
    const player* p = v.p;
    if (visit.branch_visited && morvu->gtime < visit.branch_visited + 500)
        return false;
    const position door = map_find_sobject(v.m, LS_BANK2);
    if (!pos_valid(door) || p->memory[door.z][door.y][door.x].sobject != LS_BANK2)
        return false;
    bot_ask_state wish;
    if (carries_gems(p)) {
        wish.wanted_menu = "`KEY`s`end`)ell a gem";
        wish.wanted_item = bot_pack_find(p, IT_GEM, -1);
        wish.wanted_action = 's';
        wish.wanted_yes = true;
    } else if (player_get_gold(p) > gold_kept * 3) {
        wish.wanted_menu = "`KEY`d`end`)eposit";
        wish.wanted_count = static_cast<int>(player_get_gold(p) - gold_kept);
    } else if (visit.building != LS_BANK2 && !b.rng.percent(2)) {
        return false;
    }
    if (wish.wanted_menu.empty())
        visit.building = LS_BANK2;
    if (!pos_identical(door, p->pos)) {
        turns = bot_step_towards(b, v.p, door);
        if (turns == 0) {
            visit.branch_visited = morvu->gtime;
            visit.building = LS_NONE;
        }
        return turns > 0;
    }
    visit.branch_visited = morvu->gtime;
    visit.building = LS_NONE;
    bot_ask_state& ask = bot_ask();
    bot_give(v.p, '>');
    ask.errand = !wish.wanted_menu.empty();
    ask.wanted_item = wish.wanted_item;
    ask.wanted_action = wish.wanted_action;
    ask.wanted_count = wish.wanted_count;
    ask.wanted_menu = wish.wanted_menu;
    ask.wanted_yes = wish.wanted_yes;
    turns = player_building_enter(v.p);
    return true;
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
    if (!v.threats.empty())
        return false;
    if (v.p->pos.z == branch_level)
        return branch_errand(b, v, turns);
    if (v.p->pos.z != 0)
        return false;
    if (b.errands_done)
        return look_in(b, v, turns);
    bot_ask_state wish;
    const sobject_t building = next_errand(b, v.p, wish);
    if (building == LS_NONE) {
        b.errands_done = true;
        return look_in(b, v, turns);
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
    ask.wanted_text = wish.wanted_text;
    const std::uint32_t gold = player_get_gold(v.p) + v.p->bank_account;
    const int hp = v.p->hp;
    turns = player_building_enter(v.p);
    // An errand that changed nothing will not change anything next time either.
    if (morvu && player_get_gold(v.p) + v.p->bank_account == gold && v.p->hp == hp && building != LS_BANK)
        b.errands_done = true;
    if (building == LS_BANK && wish.wanted_menu.find("eposit") != std::string::npos)
        b.errands_done = true;
    return true;
}
