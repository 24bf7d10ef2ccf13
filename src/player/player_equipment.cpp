// Wearing and taking off equipment, using and throwing items, and what the player knows of item kinds.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/flight.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "spells/spells.h"
#include "player/player.h"

namespace {

// The player's flags of the identified kinds of an item type; none for types always known.
template <typename P>
auto identified_flags(P* p, item_t type) -> decltype(std::span(p->identified_armour.data(), 0))
{
    switch (type) {
    case IT_AMULET: return std::span(p->identified_amulets);
    case IT_ARMOUR: return std::span(p->identified_armour);
    case IT_BOOK: return std::span(p->identified_books);
    case IT_POTION: return std::span(p->identified_potions);
    case IT_RING: return std::span(p->identified_rings);
    case IT_SCROLL: return std::span(p->identified_scrolls);
    default: return {};
    }
}

void identify_kind(player* p, const item* it)
{
    // Item ids outside the flag array, and every type that has no flags, leave the player's
    // knowledge unchanged.
    if (const auto flags = identified_flags(p, it->type); it->id < flags.size())
        flags[it->id] = 1;
}

// What a piece of equipment is worn as.
enum gear : std::uint8_t {
    // The order must match the rows of gears[], which the static_assert checks by count; G_MAX
    // also serves as gear_of's answer for items that cannot be worn.
    G_AMULET, G_AMMO, G_BOOTS, G_CLOAK, G_GLOVES, G_HELMET, G_SHIELD, G_SUIT, G_RING, G_WEAPON, G_MAX
};

// One row per kind of gear. The strings are untranslated format strings that are translated with
// _() where they are printed, and each takes the item's description for %s.
struct gear_data {
    // Pointer-to-member naming the first slot for this gear. free_slot and holding_slot add the
    // right ring slot for rings and the secondary slot for weapons.
    std::uint32_t player::* slot;
    // Turns to put on (body armour: by its kind) and to take off (weapons: as to wield).
    int put_on;
    int take_off;
    const char* putting;
    const char* put;
    const char* removing;
    const char* removed;
};

// clang-format off
constexpr gear_data gears[] = {
    /* slot               on  off  putting                            put                               removing                            removed */
    { &player::eq_amulet,  2,  2,  N_("putting %s on"),               N_("You put %s on."),              N_("removing %s"),                  N_("You remove %s.") },
    { &player::eq_quiver,  2,  2,  N_("putting %s into the quiver"),  N_("You put %s into your quiver."), N_("taking %s out of the quiver"),   N_("You take %s out your quiver.") },
    { &player::eq_boots,   3,  3,  N_("wearing %s"),                  N_("You are now wearing %s."),     N_("taking %s off"),                N_("You finish taking off %s.") },
    { &player::eq_cloak,   2,  2,  N_("wearing %s"),                  N_("You are now wearing %s."),     N_("taking %s off"),                N_("You finish taking off %s.") },
    { &player::eq_gloves,  3,  3,  N_("wearing %s"),                  N_("You are now wearing %s."),     N_("taking %s off"),                N_("You finish taking off %s.") },
    { &player::eq_helmet,  2,  2,  N_("wearing %s"),                  N_("You are now wearing %s."),     N_("taking %s off"),                N_("You finish taking off %s.") },
    { &player::eq_shield,  2,  2,  N_("wearing %s"),                  N_("You are now wearing %s."),     N_("taking %s off"),                N_("You finish taking off %s.") },
    { &player::eq_suit,    0,  4,  N_("wearing %s"),                  N_("You are now wearing %s."),     N_("taking %s off"),                N_("You finish taking off %s.") },
    { &player::eq_ring_l,  2,  2,  N_("putting %s on"),               N_("You put %s on."),              N_("removing %s"),                  N_("You remove %s.") },
    { &player::eq_weapon,  2,  2,  N_("wielding %s"),                 N_("You now wield %s."),           N_("putting %s away"),              N_("You put away %s.") },
};
// clang-format on
static_assert(std::size(gears) == G_MAX);

// Armour is sorted by the category of its kind, and any armour category not listed counts as a
// body suit. Types that cannot be worn give G_MAX, so callers must check for it before indexing
// gears[].
gear gear_of(const item* it)
{
    switch (it->type) {
    case IT_AMULET: return G_AMULET;
    case IT_AMMO: return G_AMMO;
    case IT_RING: return G_RING;
    case IT_WEAPON: return G_WEAPON;
    case IT_ARMOUR:
        switch (armours[it->id].category) {
        case AC_BOOTS: return G_BOOTS;
        case AC_CLOAK: return G_CLOAK;
        case AC_GLOVES: return G_GLOVES;
        case AC_HELMET: return G_HELMET;
        case AC_SHIELD: return G_SHIELD;
        default: return G_SUIT;
        }
    default: return G_MAX;
    }
}

// A body suit's time grows with its kind id: a suit of id 3 takes 4 turns. The suit row's put_on
// of 0 is never read. Two-handed weapons take 3 turns instead of the table's 2.
int put_on_time(const item* it, gear g)
{
    if (g == G_SUIT)
        return static_cast<int>(it->id) + 1;
    if (g == G_WEAPON && weapons[it->id].twohanded)
        return 3;
    return gears[g].put_on;
}

int take_off_time(const item* it, gear g)
{
    // Weapons take as long to put away as to wield: 3 turns for two-handed ones, otherwise 2.
    // Other gear uses the table's take_off column.
    return g == G_WEAPON ? put_on_time(it, g) : gears[g].take_off;
}

// The slot a new piece goes into: rings fill the left hand first.
std::uint32_t* free_slot(player* p, gear g)
{
    // When the left ring slot is filled, the right slot is returned even if it is filled too.
    // Callers treat a nonzero value in the returned slot as "no room". Weapons only ever go into
    // the main slot here.
    if (g == G_RING && p->eq_ring_l)
        return &p->eq_ring_r;
    return &(p->*gears[g].slot);
}

// The slot that holds the item, or none.
std::uint32_t* holding_slot(player* p, gear g, std::uint32_t oid)
{
    // Checks the primary slot first, then the second slot that rings and weapons have. Every other
    // gear has no second slot.
    std::uint32_t* first = &(p->*gears[g].slot);
    if (*first == oid)
        return first;
    std::uint32_t* second = g == G_RING ? &p->eq_ring_r : g == G_WEAPON ? &p->eq_sweapon : nullptr;
    return second && *second == oid ? second : nullptr;
}

bool carried(const player* p, std::uint32_t oid)
{
    return inv_contains(p->inventory.get(), oid);
}

// The item, when it is still in the pack after time passed.
item* still_carried(const player* p, std::uint32_t oid)
{
    // Looks the item up again by oid, and only while the pack still lists it. Callers use this
    // after time has passed instead of trusting the pointer they held before.
    return carried(p, oid) ? game_item_get(morvu, oid) : nullptr;
}

// The starting outfit goes on before the game has its player: at once and without a word.
class creation_silence {
public:
    // creating is true only while a game exists and its player is not p, that is, while p is still
    // being built. The log is switched off for that span, and the destructor switches it back on.
    // Copying is deleted so the log is enabled exactly once.
    explicit creation_silence(const player* p) : creating(morvu && morvu->p.get() != p)
    {
        if (creating && morvu->log)
            log_disable(morvu->log.get());
    }
    ~creation_silence()
    {
        if (creating && morvu->log)
            log_enable(morvu->log.get());
    }
    creation_silence(const creation_silence&) = delete;
    creation_silence& operator=(const creation_silence&) = delete;

    const bool creating;
};

// The suffix about the curse appears only while the curse is still unknown. Marking it known at
// the end means a second attempt gets the shorter message. The weapon message never carries the
// suffix.
void refuse_cursed_removal(const player* p, item* it, gear g)
{
    const std::string desc = item_describe_gc(it, player_item_known(p, it), false, true, GC_ACC);
    const char* unknown = it->blessed_known ? "" : _(" It appears to be cursed.");
    switch (g) {
    case G_AMULET:
    case G_RING: log_add_entry(morvu->log.get(), _("You can not remove %s.%s"), desc.c_str(), unknown); break;
    case G_WEAPON:
        log_add_entry(morvu->log.get(), _("You can't put away %s. It's welded into your hands."), desc.c_str());
        break;
    default: log_add_entry(morvu->log.get(), _("You can't take of %s.%s"), desc.c_str(), unknown); break;
    }
    it->blessed_known = 1;
}

} // namespace

// Types without identification flags are always known, and so is armour whose kind is not unique.
// Any other item is known only through its kind's flag, and an id beyond the flag array counts as
// unknown.
bool player_item_known(const player* p, const item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    const auto flags = identified_flags(p, it->type);
    if (flags.empty())
        return true;
    if (it->type == IT_ARMOUR && !armours[it->id].unique)
        return true;
    return it->id < flags.size() && flags[it->id];
}

void player_item_identify(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // Besides the kind, the item's curse state and bonus become known. That can make it equal to
    // other stacks in the pack, so remerging follows.
    identify_kind(p, it);
    it->blessed_known = 1;
    it->bonus_known = 1;
    player_item_remerge(p, it);
}

void player_item_remerge(player* p, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // Only stackable items that are still in the pack are merged.
    if (!item_data[it->type].stackable || !carried(p, it->oid))
        return;
    // A copy, because inv_del_oid changes the pack's content while the loop runs.
    const std::vector<std::uint32_t> content = p->inventory->content;
    for (std::uint32_t oid : content) {
        item* other = oid == it->oid ? nullptr : game_item_get(morvu, oid);
        if (!other || !item_compare(it, other))
            continue;
        it->count += other->count;
        // The quiver is moved to the surviving stack so that it never names a destroyed oid. For
        // example, with 5 arrows in one stack and 3 quivered in another, both become a stack of 8
        // under it->oid, and the quiver points there.
        if (p->eq_quiver == oid)
            p->eq_quiver = it->oid;
        inv_del_oid(&p->inventory, oid);
        item_destroy(other);
    }
}

// Builds one titled section per type, listing each identified kind as its unknown description next
// to its known one. Non-unique armour is skipped because it is always known. Sections are
// separated by a blank line, and nullopt means nothing has been identified.
std::optional<std::string> player_item_identified_list(const player* p)
{
    morvu_assert(p != nullptr);
    std::string text;
    for (item_t type : {IT_AMULET, IT_ARMOUR, IT_BOOK, IT_POTION, IT_RING, IT_SCROLL}) {
        const auto flags = identified_flags(p, type);
        std::string section;
        for (std::uint32_t id = 0; id < flags.size(); id++) {
            if (!flags[id] || (type == IT_ARMOUR && !armours[id].unique))
                continue;
            item kind;
            kind.type = type;
            kind.id = id;
            const std::string unknown = item_describe_gc(&kind, false, true, false, GC_ACC);
            const std::string known = item_describe_gc(&kind, true, true, false, GC_ACC);
            // The unknown name is right-aligned in 33 columns, so the dashes line up.
            section += strf(" `KEY`%33s`end` - %s \n", unknown.c_str(), known.c_str());
        }
        if (section.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += strf("`TITLE`%s`end`\n", str_capitalize_first(item_name_pl(type)).c_str()) + section;
    }
    if (text.empty())
        return std::nullopt;
    return text + '\n';
}

void player_item_equip(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    const gear g = gear_of(it);
    // Items that cannot be worn are ignored silently.
    if (g == G_MAX)
        return;
    // The log must be silenced before any step below could write to it.
    const creation_silence silence(p);
    if (!player_movement_possible(p))
        return;
    const bool known = player_item_known(p, it);
    const std::string desc = item_describe_gc(it, known, false, true, GC_ACC);
    const std::uint32_t oid = it->oid;

    // A wielded weapon moves to the secondary slot first; the swap takes its own time.
    if (g == G_WEAPON && p->eq_weapon && !p->eq_sweapon) {
        weapon_swap(p);
        it = still_carried(p, oid);
    }
    // If both weapon slots were already full, the main slot is still occupied and nothing is
    // wielded.
    if (!it || (g == G_WEAPON && p->eq_weapon))
        return;
    if (*free_slot(p, g) || player_item_is_equipped(p, it))
        return;
    // During character creation no time passes. A false result from player_make_move means the
    // action did not complete, so nothing is put on.
    if (!silence.creating && !player_make_move(p, put_on_time(it, g), true, _(gears[g].putting), desc.c_str()))
        return;
    // Time has passed, so the item and the slot are checked again before the slot is filled.
    it = still_carried(p, oid);
    std::uint32_t* slot = free_slot(p, g);
    if (!it || *slot || player_item_is_equipped(p, it))
        return;
    *slot = oid;

    std::string told = desc;
    // Amulets and rings reveal their kind when worn, and a ring reveals its bonus only when its
    // kind's bonus_obs is set. Ammo and weapons reveal nothing. Armour reveals its kind and bonus,
    // and its message is described anew to show what was learnt.
    switch (g) {
    case G_AMULET:
    case G_RING:
        identify_kind(p, it);
        if (g == G_RING && rings[it->id].bonus_obs)
            it->bonus_known = 1;
        break;
    case G_AMMO:
    case G_WEAPON: break;
    default:
        identify_kind(p, it);
        it->bonus_known = 1;
        told = item_describe_gc(it, known, true, false, GC_ACC);
        break;
    }
    log_add_entry(morvu->log.get(), _(gears[g].put), told.c_str());

    if (it->cursed) {
        const std::string name = str_capitalize_first(item_describe_gc(it, known, true, true, GC_NOM));
        log_add_entry(morvu->log.get(), "`LIGHT_MAGENTA`%s %s`end`", name.c_str(),
                      g == G_WEAPON ? _("welds itself into your hand.") : _("feels uncomfortably cold!"));
        it->blessed_known = 1;
    }
    // Effects are added only after the slot is filled. player_item_unequip removes them again when
    // the slot is cleared.
    player_effects_add(p, it->effects.get());
    // known was taken before putting the item on, so this reports only kinds revealed by this very
    // step.
    if (!known && player_item_known(p, it))
        log_add_entry(morvu->log.get(), _("It seems that this is %s."),
                      item_describe_gc(it, true, false, false, GC_ACC).c_str());
}

void player_item_unequip(player* p, inventory_ptr*, item* it, bool forced)
{
    morvu_assert(p != nullptr && it != nullptr);
    const gear g = gear_of(it);
    const std::uint32_t oid = it->oid;
    // Items that are not held in any slot of their gear are left alone.
    if (g == G_MAX || !holding_slot(p, g, oid))
        return;
    // Forced removal happens to the player, whatever state he is in.
    if (!forced) {
        if (!player_movement_possible(p))
            return;
        // Cursed ammo may still be taken out of the quiver. Every other cursed piece stays on.
        if (it->cursed && g != G_AMMO) {
            refuse_cursed_removal(p, it, g);
            return;
        }
        const std::string desc = item_describe_gc(it, player_item_known(p, it), false, true, GC_ACC);
        if (!player_make_move(p, take_off_time(it, g), true, _(gears[g].removing), desc.c_str()))
            return;
        // Time has passed, so the item must still exist and still sit in its slot before the
        // removal goes ahead.
        it = game_item_get(morvu, oid);
        if (!it || !holding_slot(p, g, oid))
            return;
        log_add_entry(morvu->log.get(), _(gears[g].removed), desc.c_str());
    }
    // A forced removal goes straight here: no movement check, no curse check, no time and no
    // message.
    player_effects_del(p, it->effects.get());
    *holding_slot(p, g, oid) = 0;
}

void player_item_unequip_wrapper(player* p, inventory_ptr* inv, item* it)
{
    // Wraps player_item_unequip in the three-argument form of the other item actions, always as an
    // unforced removal.
    player_item_unequip(p, inv, it, false);
}

namespace {

// Books, potions and scrolls act through their own kinds.
item_usage_result use_by_kind(player* p, item* it)
{
    switch (it->type) {
    case IT_BOOK:
        return book_read(p, it);
    case IT_POTION:
        return potion_quaff(p, it);
    case IT_SCROLL:
        return scroll_read(p, it);
    default:
        // Other usable types get an empty result, so nothing is identified or used up.
        return {};
    }
}

// Where a missile thrown at target flies to: the target when a ray reaches it,
// else the last open cell before the obstacle (the obstacle itself when that is
// the thrower's own cell).
position throw_end(const map* m, position source, position target)
{
    // A non-empty ray means the target can be reached, and the missile lands on it.
    if (!map_ray(m, source, target).empty())
        return target;
    const std::vector<position> line = map_flight(m, source, target);
    if (line.size() < 2)
        return target;
    const bool blocked = !map_pos_transparent(m, line.back());
    // Example: a flight line of 5 cells whose last cell is opaque ends at index 3. With only 2
    // cells, stepping back would reach the thrower's cell, so the opaque cell is kept.
    const std::size_t end = blocked && line.size() > 2 ? line.size() - 2 : line.size() - 1;
    return line[end];
}

} // namespace

void player_item_use(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // The game screen is seen in full while the item works, whatever it asks.
    const ask_windows_hidden hidden;
    if (!player_movement_possible(p))
        return;
    if (!item_data[it->type].usable)
        return;
    const std::uint32_t oid = it->oid;
    const item_usage_result result = use_by_kind(p, it);
    // Using the item may have destroyed it or moved it out of the pack, so the rest applies only
    // to an item still carried.
    it = still_carried(p, oid);
    if (!it)
        return;
    if (result.identified)
        identify_kind(p, it);
    if (!result.used_up)
        return;
    // From a stack only one is consumed, and the pack's weight is recomputed. A single item is
    // removed and destroyed.
    if (it->count > 1) {
        it->count--;
        player_inv_weight_recalc(p->inventory.get(), it);
        return;
    }
    inv_del_element(&p->inventory, it);
    item_destroy(it);
}

void player_item_throw(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    if (!player_movement_possible(p))
        return;
    // Items matched by item_filter_pcd are never thrown.
    if (item_filter_pcd(it)) {
        log_add_entry(morvu->log.get(), "%s", _("You really want to keep the potion for your daughter."));
        return;
    }
    const std::uint32_t oid = it->oid;
    // Weapons in either hand are unequipped before the throw, but only a cursed weapon in the main
    // hand prevents it.
    const bool wielded = it->type == IT_WEAPON && (p->eq_weapon == oid || p->eq_sweapon == oid);
    if (wielded && it->cursed && p->eq_weapon == oid) {
        log_add_entry(morvu->log.get(), _("You can't throw %s, it's welded to your hands!"),
                      item_describe_gc(it, player_item_known(p, it), true, true, GC_ACC).c_str());
        return;
    }

    const std::string prompt =
        strf(_("Choose a target for %s."), item_describe_gc(it, player_item_known(p, it), true, true, GC_ACC).c_str());
    position target = ask_position(prompt.c_str(), true, false, 0, false, true);
    // Throws are aborted at an invalid position, at the player's own cell, or at a cell on another
    // level.
    if (!pos_valid(target) || pos_identical(target, p->pos) || target.z != p->pos.z) {
        log_add_entry(morvu->log.get(), "%s", _("Aborted."));
        return;
    }
    const monster* person = map_get_monster_at(game_map(morvu, target.z), target);
    // Throwing at a townsperson is refused before anything leaves the pack.
    if (person && person->type == MT_TOWN_PERSON) {
        log_add_entry(morvu->log.get(), "%s", _("Gosh! How dare you!"));
        return;
    }

    // The weapon leaves the hand only now that the throw happens.
    if (wielded)
        player_item_unequip(p, &p->inventory, it, true);
    item* thrown = it;
    // One item is split off a stack, and the rest stays in the pack with its weight recomputed. A
    // single item leaves the pack whole.
    if (it->count > 1) {
        thrown = item_split(it, 1);
        player_inv_weight_recalc(p->inventory.get(), it);
    } else {
        inv_del_element(&p->inventory, it);
    }
    thrown->fired = 1;
    thrown->player_owned = 1;

    const damage_originator damo{DAMO_PLAYER, p};
    // The thrown item never lands inside an opaque cell when the target cannot be reached.
    target = throw_end(game_map(morvu, p->pos.z), p->pos, target);
    const bool potion = thrown->type == IT_POTION;
    // Potions and weapons use different hit handlers. stopped is true when the flight ended early,
    // at which point the handler has already dealt with the item.
    const bool stopped = map_trajectory(p->pos, target, damo, potion ? potion_pos_hit : weapon_throw_pos_hit, thrown,
                                        nullptr, false, item_glyph(thrown->type), item_colour(thrown), false);
    // A missile that flew all the way ends at the target: a potion breaks there.
    if (!stopped) {
        if (potion)
            potion_pos_hit({target}, 0, damo, thrown, nullptr);
        else
            weapon_ammo_drop(game_map(morvu, target.z), thrown, {target}, 0);
    }
    // Whatever happened to the missile, the throw takes one turn.
    player_make_move(p, 1, false, nullptr);
}

std::string player_equipment_list(const player* p)
{
    morvu_assert(p != nullptr);
    struct line {
        std::uint32_t player::* slot;
        const char* label;
    };
    static constexpr line lines[] = {
        {&player::eq_amulet, N_("Necklace:")},  {&player::eq_weapon, N_("Main weapon:")},
        {&player::eq_sweapon, N_("Sec. weapon:")}, {&player::eq_quiver, N_("In quiver:")},
        {&player::eq_boots, N_("Boots:")},      {&player::eq_cloak, N_("Cloak:")},
        {&player::eq_gloves, N_("Gloves:")},    {&player::eq_helmet, N_("Helmet:")},
        {&player::eq_shield, N_("Shield:")},    {&player::eq_suit, N_("Body armour:")},
        {&player::eq_ring_l, N_("Left ring:")}, {&player::eq_ring_r, N_("Right ring:")},
    };
    // The widest translated label, counted in characters, sets the width of the label column.
    std::size_t width = 0;
    for (const line& l : lines)
        width = std::max(width, utf8_length(_(l.label)));

    std::string text;
    for (const line& l : lines) {
        // An empty slot holds 0 and is skipped, as is an oid for which the game has no item.
        const item* it = p->*l.slot ? game_item_get(morvu, p->*l.slot) : nullptr;
        if (!it)
            continue;
        const std::string label = _(l.label);
        // The padding counts characters; printf counts bytes.
        const int pad = static_cast<int>(width + label.size() - utf8_length(label));
        text += strf("`EMPH`%-*s`end` %s\n", pad, label.c_str(),
                     item_describe_gc(it, player_item_known(p, it), false, false, GC_NOM).c_str());
    }
    return text;
}

void player_paperdoll(player* p)
{
    const std::string text = player_equipment_list(p);
    // An empty list means no slot holds an item, so a single log line replaces the window.
    if (text.empty()) {
        log_add_entry(morvu->log.get(), "%s", _("You do not wear any equipment."));
        return;
    }
    show_message(_("Worn equipment"), text);
}
