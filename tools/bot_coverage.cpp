// The count of what the robot's games met, fed from the game's state around each action.
#include "bot_coverage.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "bot_ask.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/sobjects.h"
#include "dungeon/traps.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "spells/spells.h"

namespace {

// A fixture kind and a command the player gives on it.
struct fixture_action {
    sobject_t sobject;
    int key;
    const char* verb;
    // The action takes the player to another map, rather than just spending a turn.
    bool changes_level;
};

// clang-format off
constexpr fixture_action fixture_actions[] = {
    { LS_ALTAR,         'p', "pray",      false },
    { LS_ALTAR,         'A', "desecrate", false },
    { LS_THRONE,        'S', "sit",       false },
    { LS_THRONE,        'R', "pillage",   false },
    { LS_THRONE2,       'S', "sit",       false },
    { LS_THRONE2,       'R', "pillage",   false },
    { LS_DEADTHRONE,    'S', "sit",       false },
    { LS_FOUNTAIN,      'q', "drink",     false },
    { LS_FOUNTAIN,      'F', "wash",      false },
    { LS_STAIRSDOWN,    '>', "down",      true },
    { LS_STAIRSUP,      '<', "up",        true },
    { LS_ELEVATORDOWN,  '>', "down",      true },
    { LS_ELEVATORUP,    '<', "up",        true },
    { LS_CAVERNS_ENTRY, '>', "down",      true },
    { LS_CAVERNS_EXIT,  '<', "up",        true },
    { LS_CLOSEDDOOR,    'o', "open",      false },
    { LS_OPENDOOR,      'C', "close",     false },
};
// clang-format on

std::size_t fixture_index(sobject_t sobject, int key)
{
    // Linear search: the first row whose fixture kind and key both match wins, so each pair of
    // kind and key has a single member number.
    for (std::size_t i = 0; i < std::size(fixture_actions); i++)
        if (fixture_actions[i].sobject == sobject && fixture_actions[i].key == key)
            return i;
    // One past the last row stands for "no such action", so callers compare with
    // std::size(fixture_actions) before they use the result as an index.
    return std::size(fixture_actions);
}

// What a service is told by: the state around the action and the robot's choices in it.
struct service_context {
    // The robot's command for this action and the menu options and items it chose while answering.
    const bot_ask_state& ask;
    // Player statistics copied before the action. Most services compare the current counters with
    // them, so a counter that rose tells that the service took place.
    const player_stats& before;
    const player& p;
    // The bank balance from before the action, which the deposit and withdraw checks compare with
    // the balance after it.
    std::uint32_t bank_before;
};

// True when any menu option the robot chose during this action equals the given text.
bool chose_menu(const service_context& c, const char* option)
{
    return std::any_of(c.ask.chosen.menus.begin(), c.ask.chosen.menus.end(),
                       [&](const bot_choices::menu_choice& m) { return m.option == option; });
}

// True when any item action the robot chose during this action has the given caption.
bool chose_action(const service_context& c, const char* caption)
{
    return std::any_of(c.ask.chosen.items.begin(), c.ask.chosen.items.end(),
                       [&](const bot_choices::used_item& u) { return u.action == caption; });
}

bool bought(const service_context& c)
{
    return c.p.stats.items_bought > c.before.items_bought;
}

bool gem_sold(const service_context& c)
{
    return c.p.stats.gems_sold > c.before.gems_sold;
}

bool donated(const service_context& c)
{
    return c.p.stats.gold_spent_donation > c.before.gold_spent_donation;
}

bool id_repair_paid(const service_context& c)
{
    return c.p.stats.gold_spent_id_repair > c.before.gold_spent_id_repair;
}

// Captions are passed through _(), so they match what the game showed in the same language.
bool home_deposit(const service_context& c) { return chose_action(c, _("(`KEY`d`end`)eposit")); }
// Taking one item and taking all items both count as the take service.
bool home_take(const service_context& c)
{
    return chose_action(c, _("(`KEY`t`end`)ake")) || chose_action(c, _("(`KEY`a`end`)ll"));
}
bool tradepost_sell(const service_context& c)
{
    // A sale counts when either the items-sold counter or the gems-sold counter rose.
    return c.p.stats.items_sold > c.before.items_sold || gem_sold(c);
}
bool tradepost_identify(const service_context& c)
{
    // The choice alone is not enough: gold spent on identifying and repairing must also have
    // risen. Repair shares that counter, so choosing both with a single payment marks both.
    return chose_action(c, _("(`KEY`i`end`)dentify")) && id_repair_paid(c);
}
bool tradepost_repair(const service_context& c)
{
    return chose_action(c, _("(`KEY`r`end`)epair")) && id_repair_paid(c);
}
bool taxes_paid(const service_context& c)
{
    return c.p.stats.gold_spent_taxes > c.before.gold_spent_taxes;
}
bool bank_deposit(const service_context& c)
{
    // Both the menu choice and a rise in the balance are needed. A deposit that leaves the balance
    // unchanged is not counted.
    return chose_menu(c, _("`KEY`d`end`)eposit ")) && c.p.bank_account > c.bank_before;
}
bool bank_withdraw(const service_context& c)
{
    // In the same way, a withdrawal needs the menu choice and a fall in the balance.
    return chose_menu(c, _("`KEY`w`end`)ithdraw ")) && c.p.bank_account < c.bank_before;
}
bool monastery_uncurse(const service_context& c)
{
    return chose_menu(c, _("`KEY`b`end`) ask for curse removal")) && donated(c);
}
bool monastery_heal(const service_context& c)
{
    return chose_menu(c, _("`KEY`c`end`) receive healing")) && donated(c);
}
// A cure of an effect: an option of the monastery's menu past its three fixed ones.
bool monastery_cure(const service_context& c)
{
    // A menu is taken to be the monastery's by its translated title.
    const std::string title = _("The Monastery of Vesk");
    const char* fixed[] = {_("`KEY`a`end`) buy something"), _("`KEY`b`end`) ask for curse removal"),
                           _("`KEY`c`end`) receive healing")};
    // Any option chosen under that title that is not one of the three fixed options counts as a
    // cure. Choosing "c) receive healing" does not count as a cure.
    const bool cure_chosen = std::any_of(c.ask.chosen.menus.begin(), c.ask.chosen.menus.end(), [&](const auto& m) {
        return m.title == title && std::none_of(std::begin(fixed), std::end(fixed), [&](const char* f) {
                   return m.option == f;
               });
    });
    // The cure must also have raised the donation counter.
    return cure_chosen && donated(c);
}
// There is one instantiation per course: course_taken<0> checks school_courses_taken[0], which is
// listed as "course-1".
template <std::size_t course> bool course_taken(const service_context& c)
{
    return c.p.school_courses_taken[course] != 0;
}
bool scroll_commissioned(const service_context& c)
{
    // Any rise in gold spent at shops counts. building() runs this row only for a command given on
    // LS_SCHOOL.
    return c.p.stats.gold_spent_shop > c.before.gold_spent_shop;
}

// A row for one service of a building. done tells, from the state around an action, whether the
// service happened. The row's index is its member number in BF_BUILDINGS.
struct building_service {
    sobject_t building;
    const char* name;
    bool (*done)(const service_context&);
};

// clang-format off
constexpr building_service building_services[] = {
    { LS_HOME,       "deposit",        home_deposit },
    { LS_HOME,       "take",           home_take },
    { LS_DNDSTORE,   "buy",            bought },
    { LS_TRADEPOST,  "sell",           tradepost_sell },
    { LS_TRADEPOST,  "identify",       tradepost_identify },
    { LS_TRADEPOST,  "repair",         tradepost_repair },
    { LS_VRS,        "pay-taxes",      taxes_paid },
    { LS_BANK,       "deposit",        bank_deposit },
    { LS_BANK,       "withdraw",       bank_withdraw },
    { LS_BANK,       "sell-gem",       gem_sold },
    { LS_BANK2,      "deposit",        bank_deposit },
    { LS_BANK2,      "withdraw",       bank_withdraw },
    { LS_BANK2,      "sell-gem",       gem_sold },
    { LS_MONASTERY,  "buy",            bought },
    { LS_MONASTERY,  "uncurse",        monastery_uncurse },
    { LS_MONASTERY,  "heal",           monastery_heal },
    { LS_MONASTERY,  "cure",           monastery_cure },
    { LS_SCHOOL,     "course-1",       course_taken<0> },
    { LS_SCHOOL,     "course-2",       course_taken<1> },
    { LS_SCHOOL,     "course-3",       course_taken<2> },
    { LS_SCHOOL,     "course-4",       course_taken<3> },
    { LS_SCHOOL,     "course-5",       course_taken<4> },
    { LS_SCHOOL,     "course-6",       course_taken<5> },
    { LS_SCHOOL,     "course-7",       course_taken<6> },
    { LS_SCHOOL,     "commission",     scroll_commissioned },
};
// clang-format on

constexpr const char* ending_names[] = {"monster", "trap", "effect", "won", "late", "quit"};

// One printed name per family, in the order of bot_family. The static_assert keeps the two the
// same length.
constexpr const char* family_names[] = {"levels",  "monsters-met", "monsters-killed", "potions", "scrolls",
                                        "spells",  "books",        "rings",           "amulets", "armour",
                                        "weapons", "fixtures",     "traps",           "buildings", "endings"};
static_assert(std::size(family_names) == BF_MAX);

// The messages an action is told by, translated once.
struct told_by {
    std::array<std::string, TT_MAX> traps;
    std::string door_opened, door_closed;
};

const told_by& messages_told()
{
    // Built on the first call and kept afterwards, so the messages stay in whatever language was
    // active at that moment.
    static const told_by told = [] {
        told_by t;
        // The slot for TT_NONE stays empty. Only real trap kinds get a message to search for.
        for (int i = TT_NONE + 1; i < TT_MAX; i++)
            t.traps[i] = _(traps[i].p_message);
        t.door_opened = _("You open the door.");
        t.door_closed = _("You close the door.");
        return t;
    }();
    return told;
}

bool is_building(sobject_t s)
{
    // True when the fixture kind has at least one service row, which lets building() return early
    // for every other kind.
    return std::any_of(std::begin(building_services), std::end(building_services),
                       [&](const building_service& b) { return b.building == s; });
}

} // namespace

const char* bot_family_name(bot_family f)
{
    // f must be below BF_MAX, because the array is indexed without a check.
    return family_names[f];
}

std::size_t bot_family_total(bot_family f)
{
    // Gives the size of each family's vector: tables are sized by their own rows, and enumerations
    // by their _MAX value.
    switch (f) {
    case BF_LEVELS: return MAP_MAX;
    case BF_MONSTERS_MET:
    case BF_MONSTERS_KILLED: return MT_MAX;
    case BF_POTIONS: return PO_MAX;
    case BF_SCROLLS: return ST_MAX;
    case BF_SPELLS:
    case BF_BOOKS: return SP_MAX;
    case BF_RINGS: return RT_MAX;
    case BF_AMULETS: return AM_MAX;
    case BF_ARMOUR: return AT_MAX;
    case BF_WEAPONS: return WT_MAX;
    case BF_FIXTURES: return std::size(fixture_actions);
    // Traps leave out TT_NONE, so member i is trap kind i + 1. bot_family_member adds that one
    // back, and messages() subtracts it.
    case BF_TRAPS: return TT_MAX - 1;
    case BF_BUILDINGS: return std::size(building_services);
    case BF_ENDINGS: return std::size(ending_names);
    case BF_MAX: break;
    }
    // BF_MAX has no members.
    return 0;
}

std::string bot_family_member(bot_family f, std::size_t i)
{
    switch (f) {
    // Depth 0 is the town, depths 1 to 10 print as D1 to D10, and deeper levels count on from V1.
    // For example, depth 13 prints "V3".
    case BF_LEVELS: return i == 0 ? "town" : i <= 10 ? strf("D%zu", i) : strf("V%zu", i - 10);
    case BF_MONSTERS_MET:
    case BF_MONSTERS_KILLED: return monster_t_string(static_cast<monster_t>(i));
    case BF_POTIONS: return potion_t_string(static_cast<potion_t>(i));
    case BF_SCROLLS: return scroll_t_string(static_cast<scroll_t>(i));
    case BF_SPELLS:
    case BF_BOOKS: return spell_id_string(static_cast<spell_id>(i));
    case BF_RINGS: return ring_t_string(static_cast<ring_t>(i));
    case BF_AMULETS: return amulet_t_string(static_cast<amulet_t>(i));
    case BF_ARMOUR: return armour_t_string(static_cast<armour_t>(i));
    case BF_WEAPONS: return weapon_t_string(static_cast<weapon_t>(i));
    case BF_FIXTURES:
        // Prints the fixture kind's name, a colon and the verb. The LS_THRONE row with 'R' gives
        // the throne's name followed by ":pillage".
        return strf("%s:%s", sobject_t_string(fixture_actions[i].sobject), fixture_actions[i].verb);
    case BF_TRAPS: return trap_t_string(static_cast<trap_t>(i + 1));
    case BF_BUILDINGS:
        return strf("%s:%s", sobject_t_string(building_services[i].building), building_services[i].name);
    case BF_ENDINGS: return ending_names[i];
    case BF_MAX: break;
    }
    return {};
}

std::optional<std::size_t> bot_ending_of(player_cod cause)
{
    switch (cause) {
    // Each value indexes ending_names: 0 is "monster" and 5 is "quit".
    case PD_MONSTER: return 0;
    case PD_TRAP: return 1;
    case PD_EFFECT: return 2;
    case PD_WON: return 3;
    // Being too late and being lost both count as the same ending, "late".
    case PD_TOO_LATE:
    case PD_LOST: return 4;
    case PD_QUIT: return 5;
    // Any other cause of the end has no member.
    default: return std::nullopt;
    }
}

bot_coverage::bot_coverage()
{
    // Each family starts with every member unseen and is sized by bot_family_total. Records built
    // by the same program therefore share one shape, which merge() and parse() rely on.
    for (int f = 0; f < BF_MAX; f++)
        seen_[f].assign(bot_family_total(static_cast<bot_family>(f)), false);
}

std::size_t bot_coverage::count(bot_family f) const
{
    return static_cast<std::size_t>(std::count(seen_[f].begin(), seen_[f].end(), true));
}

void bot_coverage::merge(const bot_coverage& other)
{
    // Iterates by this record's own sizes, so other must have the same shape.
    for (int f = 0; f < BF_MAX; f++)
        for (std::size_t i = 0; i < seen_[f].size(); i++)
            if (other.seen_[f][i])
                seen_[f][i] = true;
}

// Families are written in enum order and joined by '/', with one '0' or '1' per member. Sizes 2
// and 3 with the first and last members seen give "10/001".
std::string bot_coverage::serialize() const
{
    std::string text;
    for (int f = 0; f < BF_MAX; f++) {
        if (f)
            text += '/';
        for (bool b : seen_[f])
            text += b ? '1' : '0';
    }
    return text;
}

std::optional<bot_coverage> bot_coverage::parse(const std::string& text)
{
    // Starts from a default record, so the sizes expected are those of the current tables. A line
    // written with different sizes is rejected.
    bot_coverage c;
    std::size_t at = 0;
    for (int f = 0; f < BF_MAX; f++) {
        // A '/' must come before every family except the first, and at moves past it.
        if (f && (at >= text.size() || text[at++] != '/'))
            return std::nullopt;
        for (std::size_t i = 0; i < c.seen_[f].size(); i++, at++) {
            // Each member takes exactly one '0' or '1'. Any other character, or the text ending
            // early, rejects the line.
            if (at >= text.size() || (text[at] != '0' && text[at] != '1'))
                return std::nullopt;
            c.seen_[f][i] = text[at] == '1';
        }
    }
    // Leftover characters after the last family also reject the line.
    if (at != text.size())
        return std::nullopt;
    return c;
}

void bot_coverage::print(FILE* out, bool detail) const
{
    for (int f = 0; f < BF_MAX; f++) {
        const auto family = static_cast<bot_family>(f);
        std::fprintf(out, "coverage %s %zu/%zu\n", bot_family_name(family), count(family), seen_[f].size());
        // Without detail, or when a family is complete, only its count line is printed.
        if (!detail || count(family) == seen_[f].size())
            continue;
        std::string missed;
        for (std::size_t i = 0; i < seen_[f].size(); i++)
            if (!seen_[f][i]) {
                missed += ' ';
                // Each missed name is preceded by a space, so the line reads "  missed: a b c".
                missed += bot_family_member(family, i);
            }
        std::fprintf(out, "  missed:%s\n", missed.c_str());
    }
}

// Must run before each after(). It takes the snapshot of time, depth, statistics and balance that
// the helpers measure the action against.
void bot_coverage_watch::before(const game& g)
{
    const player& p = *g.p;
    gtime_ = g.gtime;
    z_ = p.pos.z;
    stats_ = p.stats;
    bank_ = p.bank_account;
}

void bot_coverage_watch::after(const game& g, const bot_ask_state& ask)
{
    const player& p = *g.p;
    // The depth is used directly as the member number, so it must stay below MAP_MAX.
    record_.mark(BF_LEVELS, static_cast<std::size_t>(p.pos.z));
    // Only monsters in the field of view count as met. Without a field of view, none are marked.
    if (p.fv)
        for (const monster* mon : fov_get_visible_monsters(p.fv.get()))
            record_.mark(BF_MONSTERS_MET, mon->type);
    // Each helper reads the snapshot from before() and none changes it. Only equipment() keeps
    // state of its own, in worn_.
    equipment(g);
    stat_items(g, ask);
    messages(g, ask);
    fixture(g, ask);
    building(g, ask);
}

void bot_coverage_watch::ended(player_cod cause)
{
    // A cause with no ending member leaves the record unchanged.
    if (const auto ending = bot_ending_of(cause))
        record_.mark(BF_ENDINGS, *ending);
}

void bot_coverage_watch::finish(const game& g)
{
    // A monster killed was met, though it may never have been in view (an invisible one,
    // or one killed in the middle of a journey).
    const player& p = *g.p;
    // Marking is idempotent, so calling finish again after the same game changes nothing.
    for (std::size_t i = 0; i < MT_MAX; i++)
        if (p.stats.monsters_killed[i] > 0) {
            record_.mark(BF_MONSTERS_KILLED, i);
            record_.mark(BF_MONSTERS_MET, i);
        }
}

void bot_coverage_watch::equipment(const game& g)
{
    // Member pointers to the ten equipment slots. Their order lines up with the indexes of worn_.
    static constexpr std::array<std::uint32_t player::*, 10> worn = {
        &player::eq_amulet, &player::eq_weapon, &player::eq_boots, &player::eq_cloak,  &player::eq_gloves,
        &player::eq_helmet, &player::eq_shield, &player::eq_suit,  &player::eq_ring_l, &player::eq_ring_r};
    const player& p = *g.p;
    for (std::size_t slot = 0; slot < worn.size(); slot++) {
        const std::uint32_t oid = p.*worn[slot];
        // An unchanged slot is skipped. Since worn_ starts at zero, the first item seen in a slot
        // is looked up once.
        if (oid == worn_[slot])
            continue;
        worn_[slot] = oid;
        // An empty slot stores zero, so wearing the same item again later looks it up again, and
        // marking it twice does no harm.
        const item* it = oid ? game_item_get(&g, oid) : nullptr;
        if (!it)
            continue;
        // Only amulets, armour, rings and weapons have families. The item's id is its member
        // number.
        if (it->type == IT_AMULET)
            record_.mark(BF_AMULETS, it->id);
        else if (it->type == IT_ARMOUR)
            record_.mark(BF_ARMOUR, it->id);
        else if (it->type == IT_RING)
            record_.mark(BF_RINGS, it->id);
        else if (it->type == IT_WEAPON)
            record_.mark(BF_WEAPONS, it->id);
    }
}

// Items used up by an action that raised a statistic: the first so many of the kind the answers chose.
void bot_coverage_watch::stat_items(const game& g, const bot_ask_state& ask)
{
    const player& p = *g.p;
    // Marks at most (now - then) chosen items of the type, in the order they were chosen. If two
    // potions were chosen but the counter rose by one, only the first is marked.
    const auto used = [&](item_t type, std::uint32_t now, std::uint32_t then, bot_family family) {
        std::uint32_t left = now > then ? now - then : 0;
        for (const bot_choices::used_item& u : ask.chosen.items)
            if (left && u.type == type && u.id >= 0 && static_cast<std::size_t>(u.id) < bot_family_total(family)) {
                record_.mark(family, static_cast<std::size_t>(u.id));
                left--;
            }
    };
    used(IT_POTION, p.stats.potions_quaffed, stats_.potions_quaffed, BF_POTIONS);
    used(IT_SCROLL, p.stats.scrolls_read, stats_.scrolls_read, BF_SCROLLS);
    used(IT_BOOK, p.stats.books_read, stats_.books_read, BF_BOOKS);
    // A potion thrown: chosen for the throw command in an action that spent time.
    if (ask.command == 't' && g.gtime > gtime_)
        for (const bot_choices::used_item& u : ask.chosen.items)
            if (u.type == IT_POTION && u.command == 't' && u.id >= 0 && u.id < PO_MAX)
                record_.mark(BF_POTIONS, static_cast<std::size_t>(u.id));
    // A cast is recognised by the spells_cast counter rising. The spells chosen in answers are
    // marked, or, if none were chosen, the player's last spell.
    if (p.stats.spells_cast > stats_.spells_cast) {
        for (spell_id s : ask.chosen.spells)
            record_.mark(BF_SPELLS, s);
        if (ask.chosen.spells.empty() && p.last_spell < SP_MAX)
            record_.mark(BF_SPELLS, p.last_spell);
    }
}

// Traps set off and doors opened or closed, told by the messages of the action.
void bot_coverage_watch::messages(const game& g, const bot_ask_state& ask)
{
    const told_by& told = messages_told();
    // During the sit command, the teleport trap's message is not counted as that trap.
    const bool on_throne = ask.command == 'S';
    // Substring search: every trap whose translated message appears anywhere in the text is marked
    // as member t - 1.
    const auto read = [&](std::string_view text) {
        for (int t = TT_NONE + 1; t < TT_MAX; t++)
            if (!(t == TT_TELEPORT && on_throne) && text.find(told.traps[t]) != std::string_view::npos)
                record_.mark(BF_TRAPS, static_cast<std::size_t>(t - 1));
        if (text.find(told.door_opened) != std::string_view::npos)
            record_.mark(BF_FIXTURES, fixture_index(LS_CLOSEDDOOR, 'o'));
        if (text.find(told.door_closed) != std::string_view::npos)
            record_.mark(BF_FIXTURES, fixture_index(LS_OPENDOOR, 'C'));
    };
    const message_log& log = *g.log;
    read(log.buffer);
    // Reads the pending buffer first, then the log entries from newest back, stopping at the first
    // entry older than the snapshot time.
    for (auto e = log.entries.rbegin(); e != log.entries.rend() && e->gtime >= gtime_; ++e)
        read(e->message);
}

// The command given on the fixture it named, when it took effect.
void bot_coverage_watch::fixture(const game& g, const bot_ask_state& ask)
{
    // The command and the fixture kind it was given on pick the row. Any other pair gives the end
    // index.
    const std::size_t i = fixture_index(ask.command_sobject, ask.command);
    if (i == std::size(fixture_actions))
        return;
    // Drinking on a fountain may have been a potion from the pack.
    if (ask.command == 'q' && g.p->stats.potions_quaffed > stats_.potions_quaffed)
        return;
    const bool moved = g.p->pos.z != z_;
    // Actions that change level count only when the depth changed. Others count when game time
    // advanced, such as 'p' on an altar that took a turn.
    if (fixture_actions[i].changes_level ? moved : g.gtime > gtime_)
        record_.mark(BF_FIXTURES, i);
}

void bot_coverage_watch::building(const game& g, const bot_ask_state& ask)
{
    if (!is_building(ask.command_sobject))
        return;
    // Pairs the snapshot from before() with the player's state now.
    const service_context c{ask, stats_, *g.p, bank_};
    // Every service of that building is tested, so one action can mark several, such as a
    // trade-post sale of both an item and a gem.
    for (std::size_t i = 0; i < std::size(building_services); i++)
        if (building_services[i].building == ask.command_sobject && building_services[i].done(c))
            record_.mark(BF_BUILDINGS, i);
}
