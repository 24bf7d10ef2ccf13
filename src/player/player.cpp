// The player character: creation, presets and attributes.
#include "player/player.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/potions.h"
#include "items/weapons.h"

namespace {

// Every attribute of a new character before the preset's bonus.
constexpr std::uint32_t base_attribute = 12;

// One row per preset, read at the preset's value minus preset_min; its numbers are added to
// base_attribute. Every fixed row adds 15 points in all, so the strong preset starts at strength
// 12 + 8 = 20. The two random rows hold zeros, and their numbers are never read.
struct preset_data {
    const char* description;
    int strength, dexterity, constitution, intelligence, wisdom;
};

// clang-format off
constexpr preset_data presets[] = {
    /* description                                   str dex con int wis */
    { N_("Strong character"),                       8,  3,  4,  0,  0 },
    { N_("Agile character"),                        3,  8,  2,  0,  2 },
    { N_("Tough character"),                        4,  0,  8,  0,  3 },
    { N_("Smart character"),                        0,  2,  0,  8,  5 },
    { N_("Randomly selected character preset"),     0,  0,  0,  0,  0 },
    { N_("All stats assigned randomly"),            0,  0,  0,  0,  0 },
};
// clang-format on
static_assert(std::size(presets) == preset_max - preset_min + 1);

// Each title covers the levels above the previous entry's last_level, up to and including its own.
// The lookup takes the first entry whose last_level is at least the level, so last_level must keep
// rising down the table. For example, level 30 falls past 24 and gets the entry ending at 39.
struct level_desc {
    unsigned last_level;
    const char* description;
};

// clang-format off
constexpr level_desc player_level_desc[] = {
    {  1, N_("novice explorer") },     {  2, N_("apprentice explorer") }, {  3, N_("practiced explorer") },
    {  4, N_("expert explorer") },     {  5, N_("novice adventurer") },   {  6, N_("adventurer") },
    {  7, N_("apprentice conjurer") }, {  8, N_("conjurer") },            {  9, N_("master conjurer") },
    { 10, N_("apprentice mage") },     { 11, N_("mage") },                { 12, N_("experienced mage") },
    { 13, N_("master mage") },         { 14, N_("apprentice warlord") },  { 15, N_("novice warlord") },
    { 16, N_("expert warlord") },      { 17, N_("master warlord") },      { 18, N_("apprentice gorgon") },
    { 19, N_("gorgon") },              { 20, N_("practiced gorgon") },    { 21, N_("master gorgon") },
    { 22, N_("demi-gorgon") },         { 23, N_("evil master") },         { 24, N_("great evil master") },
    { 39, N_("mighty evil master") },  { 48, N_("apprentice demi-god") }, { 57, N_("minor demi-god") },
    { 66, N_("major demi-god") },      { 75, N_("minor deity") },         { 84, N_("major deity") },
    { 87, N_("novice guardian") },     { 93, N_("apprentice guardian") }, { 94, N_("earth guardian") },
    { 95, N_("air guardian") },        { 96, N_("fire guardian") },       { 97, N_("water guardian") },
    { 98, N_("time guardian") },       { 99, N_("ethereal guardian") },   {100, N_("The Creator") },
};
// clang-format on

int attribute(const player* p, std::uint32_t base, effect_t inc, effect_t dec)
{
    // The value is the stored base, plus the matching increase and heroism, minus the matching
    // decrease and dizziness. For example, strength 15 with increase 2, heroism 3 and dizziness 1
    // gives 19. The result is not clamped, so it can go below zero.
    return static_cast<int>(base) + player_effect(p, inc) + player_effect(p, ET_HEROISM) - player_effect(p, dec)
        - player_effect(p, ET_DIZZINESS);
}

} // namespace

player::player() = default;
player::~player() = default;

// Each starting item is identified first, then added to the inventory, and only then equipped. The
// field of view is created last, and the perception code asserts that it exists.
player_ptr player_new()
{
    auto p = std::make_unique<player>();
    p->strength = p->intelligence = p->wisdom = p->constitution = p->dexterity = base_attribute;
    // With the base attribute of 12, both maximums start at 17. player_assign_bonus_stats
    // recomputes them from the final attributes.
    p->hp_max = p->constitution + 5;
    p->hp = static_cast<std::int32_t>(p->hp_max);
    p->mp_max = p->intelligence + 5;
    p->mp = static_cast<std::int32_t>(p->mp_max);
    p->stats.max_level = 1;
    p->level = 1;
    p->speed = NORMAL;
    p->inventory = inv_new(p.get());
    player_inv_hooks_install(p.get());

    // Holy water, the cure, blank paper and the common armour are known from the start.
    p->identified_potions[PO_WATER] = 1;
    p->identified_potions[PO_CURE_DIANTHR] = 1;
    p->identified_scrolls.front() = 1;
    // Every armour kind is known from the start except those marked unique.
    for (int at = 0; at < AT_MAX; at++)
        p->identified_armour[at] = !armours[at].unique;

    item* armour = item_new(IT_ARMOUR, AT_LEATHER);
    armour->bonus = 1;
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    for (item* it : {armour, dagger}) {
        player_item_identify(p.get(), &p->inventory, it);
        inv_add(&p->inventory, it);
        player_item_equip(p.get(), &p->inventory, it);
    }

    p->fv = fov_new();
    return p;
}

// Returns nullptr for a preset outside the range, so callers must check the result before showing
// it.
const char* player_bonus_stat_desc(int preset)
{
    if (preset < preset_min || preset > preset_max)
        return nullptr;
    return _(presets[preset - preset_min].description);
}

bool player_assign_bonus_stats(player* p, int preset)
{
    morvu_assert(p != nullptr);
    if (preset < preset_min || preset > preset_max)
        return false;

    // 'e' is replaced by a letter from 'a' onward, chosen by rand_0n(4). From then on it is
    // handled exactly like that fixed preset.
    if (preset == 'e')
        preset = 'a' + static_cast<int>(rand_0n(4));

    // The bonus goes onto the starting attributes, so a preset chosen again replaces the first.
    p->strength = p->dexterity = p->constitution = p->intelligence = p->wisdom = base_attribute;

    // Fifteen single points are handed out, each to an attribute picked by rand_1n. This matches
    // the 15 points that every fixed preset row adds.
    if (preset == 'f') {
        std::uint32_t* attributes[] = {&p->strength, &p->dexterity, &p->constitution, &p->intelligence, &p->wisdom};
        for (int i = 0; i < 15; i++)
            (*attributes[rand_1n(6) - 1])++;
    } else {
        const preset_data& d = presets[preset - preset_min];
        p->strength += static_cast<std::uint32_t>(d.strength);
        p->dexterity += static_cast<std::uint32_t>(d.dexterity);
        p->constitution += static_cast<std::uint32_t>(d.constitution);
        p->intelligence += static_cast<std::uint32_t>(d.intelligence);
        p->wisdom += static_cast<std::uint32_t>(d.wisdom);
    }

    // These record the attributes after the bonus but before any effect. They reflect only the
    // last preset assigned.
    p->stats.str_orig = p->strength;
    p->stats.con_orig = p->constitution;
    p->stats.int_orig = p->intelligence;
    p->stats.dex_orig = p->dexterity;
    p->stats.wis_orig = p->wisdom;

    // The maximums follow the new attributes, and health and mana are refilled. For example, the
    // tough preset gives constitution 20 and so hp_max 25.
    p->hp_max = p->constitution + 5;
    p->hp = static_cast<std::int32_t>(p->hp_max);
    p->mp_max = p->intelligence + 5;
    p->mp = static_cast<std::int32_t>(p->mp_max);
    return true;
}

// The type must lie strictly between ET_NONE and ET_MAX. ET_NONE itself fails the assertion.
effect* player_effect_get(const player* p, effect_t type)
{
    morvu_assert(p != nullptr && type > ET_NONE && type < ET_MAX);
    return effect_get(p->effects, type);
}

int player_get_str(const player* p) { return attribute(p, p->strength, ET_INC_STR, ET_DEC_STR); }
int player_get_int(const player* p) { return attribute(p, p->intelligence, ET_INC_INT, ET_DEC_INT); }
int player_get_wis(const player* p) { return attribute(p, p->wisdom, ET_INC_WIS, ET_DEC_WIS); }
int player_get_con(const player* p) { return attribute(p, p->constitution, ET_INC_CON, ET_DEC_CON); }
int player_get_dex(const player* p) { return attribute(p, p->dexterity, ET_INC_DEX, ET_DEC_DEX); }

// For example, speed NORMAL with a speed effect of 3 and burden 1 gives NORMAL + 2. The result is
// not clamped.
int player_get_speed(const player* p)
{
    return p->speed + player_effect(p, ET_SPEED) - player_effect(p, ET_SLOWNESS) - player_effect(p, ET_BURDENED);
}

// Armour class is protection plus invulnerability plus armour_ac of the item in each armour slot.
// Empty slots and ids that resolve to no item add nothing. A negative total becomes 0.
unsigned player_get_ac(const player* p)
{
    int ac = player_effect(p, ET_PROTECTION) + player_effect(p, ET_INVULNERABILITY);
    for (auto slot : player_armour_slots)
        if (p->*slot)
            if (const item* it = game_item_get(morvu, p->*slot))
                ac += armour_ac(it);
    return static_cast<unsigned>(std::max(ac, 0));
}

unsigned player_get_hp_max(const player* p) { return p->hp_max; }
unsigned player_get_mp_max(const player* p) { return p->mp_max; }

// Returns the count of the first gold item only; any later gold piles in the same inventory are
// not counted.
static unsigned first_gold_pile(const inventory* inv)
{
    for (unsigned i = 0; i < inv_length(inv); i++)
        if (const item* it = inv_get(inv, i); it->type == IT_GOLD)
            return it->count;
    return 0;
}

// Adds the pack's first gold pile to the first pile inside each container in the pack. Containers
// nested inside containers are not searched.
unsigned player_get_gold(const player* p)
{
    unsigned gold = first_gold_pile(p->inventory.get());
    for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
        if (const item* it = inv_get(p->inventory.get(), i); it->type == IT_CONTAINER)
            gold += first_gold_pile(it->content.get());
    return gold;
}

// Any level above the last entry's last_level gets the final title.
const char* player_get_level_desc(const player* p)
{
    for (const auto& entry : player_level_desc)
        if (p->level <= entry.last_level)
            return _(entry.description);
    return _(std::prev(std::end(player_level_desc))->description);
}

namespace {

// Raises or lowers a base attribute for good.
void change_attribute(player* p, effect_t type, int amount)
{
    // The default branch maps ET_INC_WIS and ET_DEC_WIS to wisdom, along with any other type
    // passed in.
    std::uint32_t* attribute = nullptr;
    switch (type) {
    case ET_INC_CON:
    case ET_DEC_CON:
        attribute = &p->constitution;
        break;
    case ET_INC_DEX:
    case ET_DEC_DEX:
        attribute = &p->dexterity;
        break;
    case ET_INC_INT:
    case ET_DEC_INT:
        attribute = &p->intelligence;
        break;
    case ET_INC_STR:
    case ET_DEC_STR:
        attribute = &p->strength;
        break;
    default:
        attribute = &p->wisdom;
        break;
    }
    // The sign depends on the effect order: every decrease type must come at or after ET_DEC_CON,
    // and every increase before it. A loss past zero stops at 0. For example, strength 12 with a
    // decrease of 15 gives 0.
    const int sign = type >= ET_DEC_CON ? -1 : 1;
    *attribute = static_cast<std::uint32_t>(std::max(static_cast<int>(*attribute) + sign * amount, 0));
}

// The share of max, at least 1; computed signed, so a negative share is 1 rather than a wrapped giant.
unsigned percent_of(unsigned max, int amount)
{
    // The share is rounded to the nearest whole number. For example, 10 percent of 17 is 1.7,
    // which becomes 2, while 1 percent of 17 rounds to 0 and is raised to 1.
    const long share = std::lround(static_cast<double>(max) * amount / 100.0);
    return static_cast<unsigned>(std::clamp(share, 1L, static_cast<long>(std::numeric_limits<std::int32_t>::max())));
}

void log_effect_message(const effect* e)
{
    // A zero or positive amount uses the start message and a negative one uses the stop message.
    // Nothing is logged for an amount of 0.
    const char* msg = e->amount >= 0 ? effect_get_msg_start(e) : effect_get_msg_stop(e);
    if (e->amount != 0 && msg)
        log_add_entry(morvu->log.get(), "%s", msg);
}

// Instantaneous effects act at once and are not kept.
void apply_instantly(player* p, effect* e)
{
    const effect_t type = e->type;
    switch (type) {
    case ET_INC_CON:
    case ET_INC_DEX:
    case ET_INC_INT:
    case ET_INC_STR:
    case ET_INC_WIS:
    case ET_DEC_CON:
    case ET_DEC_DEX:
    case ET_DEC_INT:
    case ET_DEC_STR:
    case ET_DEC_WIS:
        change_attribute(p, type, e->amount);
        // Strength changes the carrying figures, so the inventory weight is recalculated.
        if (type == ET_INC_STR || type == ET_DEC_STR)
            player_inv_weight_recalc(p->inventory.get(), nullptr);
        break;
    // Each of the amount rounds adds one of the five types counted from ET_INC_CON. This relies on
    // those five types being consecutive.
    case ET_INC_RND:
        for (int i = 0; i < e->amount; i++)
            player_effect_add(p, effect_new(static_cast<effect_t>(ET_INC_CON + rand_0n(5))));
        break;
    case ET_DEC_RND:
        // Only one random decrease is added, whatever the amount.
        player_effect_add(p, effect_new(static_cast<effect_t>(ET_DEC_CON + rand_0n(5))));
        break;
    case ET_INC_HP_MAX: {
        const unsigned gain = percent_of(p->hp_max, e->amount);
        p->hp_max += gain;
        p->hp += static_cast<int>(gain);
        break;
    }
    case ET_INC_MP_MAX: {
        const unsigned gain = percent_of(p->mp_max, e->amount);
        p->mp_max += gain;
        p->mp += static_cast<int>(gain);
        break;
    }
    case ET_INC_LEVEL:
        if (e->amount > 0)
            player_level_gain(p, static_cast<unsigned>(e->amount));
        break;
    case ET_INC_EXP: {
        // The gain is random, from 1 up to the experience between this level's entry and the one
        // below it, with a floor of 2. At level 1 the lower bound is 0.
        const unsigned here = player_lvl_exp_entry(p->level - 1);
        const unsigned below = p->level > 1 ? player_lvl_exp_entry(p->level - 2) : 0;
        const unsigned span = here > below ? here - below : 2;
        player_exp_gain(p, rand_1n(static_cast<int>(std::max(span, 2u))));
        break;
    }
    default:
        break;
    }
}

// Healing at full health from a potion raises the maximum instead.
bool heal(player* p, effect* e, bool mana)
{
    // Below the maximum, the stat rises by amount percent of the maximum, capped at the maximum.
    // For example, hp 5 of 20 with amount 50 becomes 15. At full health, an effect tied to an item
    // becomes an increase of amount / 20 percent of the maximum. The function returns true only
    // when it has already destroyed e.
    std::int32_t& current = mana ? p->mp : p->hp;
    const unsigned max = mana ? player_get_mp_max(p) : player_get_hp_max(p);
    if (current < static_cast<int>(max)) {
        current = std::min(current + static_cast<int>(max) * e->amount / 100, static_cast<int>(max));
        return false;
    }
    if (!e->item)
        return false;
    effect* raise = effect_new(mana ? ET_INC_MP_MAX : ET_INC_HP_MAX);
    raise->amount = e->amount / 20;
    effect_destroy(e);
    player_effect_add(p, raise);
    return true;
}

} // namespace

effect* player_effect_add(player* p, effect* e)
{
    morvu_assert(p != nullptr && e != nullptr);
    // An effect lasting one turn is applied at once, logged and destroyed, and is never kept.
    if (e->turns == 1) {
        if (e->type == ET_INC_HP || e->type == ET_MAX_HP || e->type == ET_INC_MP || e->type == ET_MAX_MP) {
            // When heal returns true, e is already destroyed, so nothing more may touch it.
            if (heal(p, e, e->type == ET_INC_MP || e->type == ET_MAX_MP))
                return nullptr;
        } else {
            apply_instantly(p, e);
        }
        log_effect_message(e);
        effect_destroy(e);
        return nullptr;
    }

    // Sleep is not kept as an effect: its turns pass at once through player_make_move.
    if (e->type == ET_SLEEP) {
        if (const char* msg = effect_get_msg_start(e))
            log_add_entry(morvu->log.get(), "%s", msg);
        const int turns = static_cast<int>(e->turns);
        effect_destroy(e);
        player_make_move(p, turns, false, "%s", _("asleep"));
        return nullptr;
    }

    // Strength is read before and after adding, so the weight is recalculated only when the effect
    // changed strength.
    const int strength = player_get_str(p);
    const bool from_item = e->item != 0;
    // The effect returned may not be e itself. The item link is cleared only when e is the one
    // kept.
    effect* kept = effect_add(p->effects, e);
    if (kept) {
        log_effect_message(kept);
        // A potion's effect runs its course like any other once drunk.
        if (from_item && kept == e) {
            const item* source = game_item_get(morvu, e->item);
            // With the link cleared, player_effect_del destroys the effect when it is removed.
            if (!source || source->type == IT_POTION)
                kept->item = 0;
        }
    }
    if (player_get_str(p) != strength)
        player_inv_weight_recalc(p->inventory.get(), nullptr);
    return kept;
}

bool player_effect_del(player* p, effect* e)
{
    morvu_assert(p != nullptr && e != nullptr && e->type > ET_NONE && e->type < ET_MAX);
    const int strength = player_get_str(p);
    if (!effect_del(p->effects, e))
        return false;
    // The messages are the reverse of those used when adding: a positive amount logs its stop
    // message, a negative one its start message, and zero logs nothing.
    const char* msg = e->amount > 0 ? effect_get_msg_stop(e) : e->amount < 0 ? effect_get_msg_start(e) : nullptr;
    if (msg)
        log_add_entry(morvu->log.get(), "%s", msg);
    if (player_get_str(p) != strength)
        player_inv_weight_recalc(p->inventory.get(), nullptr);
    // An effect still linked to an item stays alive; only unlinked effects are destroyed here.
    if (!e->item)
        effect_destroy(e);
    return true;
}

void player_effects_add(player* p, const effect_list* list)
{
    morvu_assert(p != nullptr);
    if (!list)
        return;
    // Ids that resolve to no effect are skipped.
    effect_list_walk(*list, [p](std::uint32_t id) {
        if (effect* e = game_effect_get(morvu, id))
            player_effect_add(p, e);
    });
}

void player_effects_del(player* p, const effect_list* list)
{
    morvu_assert(p != nullptr);
    if (!list)
        return;
    effect_list_walk(*list, [p](std::uint32_t id) {
        if (effect* e = game_effect_get(morvu, id))
            player_effect_del(p, e);
    });
}

std::vector<std::string> player_effect_text(const player* p)
{
    morvu_assert(p != nullptr);
    std::vector<std::string> texts;
    // Equal descriptions are listed once, in the order they are first met.
    for (std::uint32_t id : p->effects) {
        const effect* e = game_effect_get(morvu, id);
        const char* desc = e ? effect_get_desc(e) : nullptr;
        if (desc && std::find(texts.begin(), texts.end(), desc) == texts.end())
            texts.emplace_back(desc);
    }
    return texts;
}

namespace {

// Takes up to amount from the first gold pile of inv; returns what was taken.
unsigned take_gold(inventory_ptr* inv, unsigned amount)
{
    // Only the first gold pile is used. For example, a pile of 30 asked for 50 is removed and
    // destroyed, and 30 is returned. Asked for 10, it keeps 20.
    for (unsigned i = 0; i < inv_length(inv->get()); i++) {
        item* it = inv_get(inv->get(), i);
        if (it->type != IT_GOLD)
            continue;
        if (it->count > amount) {
            it->count -= amount;
            return amount;
        }
        const unsigned taken = it->count;
        inv_del_oid(inv, it->oid);
        item_destroy(it);
        return taken;
    }
    return 0;
}

} // namespace

void player_remove_gold(player* p, unsigned amount)
{
    morvu_assert(p != nullptr);
    // take_gold never returns more than it was asked for, so amount cannot wrap. The pack's pile
    // is used first, then the first pile in each container, until the amount is met. Any shortfall
    // is left without notice.
    amount -= take_gold(&p->inventory, amount);
    for (unsigned i = 0; amount > 0 && i < inv_length(p->inventory.get()); i++) {
        item* it = inv_get(p->inventory.get(), i);
        if (it->type == IT_CONTAINER)
            amount -= take_gold(&it->content, amount);
    }
    player_inv_weight_recalc(p->inventory.get(), nullptr);
}

bool player_item_identified(const player* p, const item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // Kinds that cannot be identified always count as identified. Otherwise the kind and the
    // blessed state must be known, and, for optimizable kinds, the bonus as well.
    const item_type_data& data = item_data[it->type];
    if (!data.identifyable)
        return true;
    return player_item_known(p, it) && it->blessed_known && (!data.optimizable || it->bonus_known);
}
