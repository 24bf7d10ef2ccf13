// Item records: creation, generation, properties, wear and the savegame object.
#include "items/items.h"

#include <algorithm>
#include <optional>

#include "combat/effects.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/gems.h"
#include "items/inventory.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"

item::item() = default;
item::~item() = default;

// Returns how many kinds a type has, which is the upper bound for valid ids. Types without a kind
// table, gold among them, return 0, so item_obtainable rejects every id for them and item_new lets
// gold past its id check only through an explicit exception.
unsigned item_kind_count(item_t type)
{
    switch (type) {
    case IT_AMULET: return AM_MAX;
    case IT_AMMO: return AMT_MAX;
    case IT_ARMOUR: return AT_MAX;
    case IT_BOOK: return SP_MAX;
    case IT_CONTAINER: return CT_MAX;
    case IT_GEM: return GT_MAX;
    case IT_POTION: return PO_MAX;
    case IT_RING: return RT_MAX;
    case IT_SCROLL: return ST_MAX;
    case IT_WEAPON: return WT_MAX;
    default: return 0;
    }
}

namespace {

// Picks out the single cure potion. Erosion never touches it, and the throwable filter excludes
// it.
bool is_cure_dianthr(const item* it)
{
    return it->type == IT_POTION && it->id == PO_CURE_DIANTHR;
}

// A zero amount leaves whatever default effect_new gave the effect. The effect is bound through
// item_effect_add, so the item must already be registered and have a nonzero oid.
void attach_new_effect(item* it, effect_t type, int amount = 0)
{
    effect* e = effect_new(type);
    if (amount)
        e->amount = amount;
    item_effect_add(it, e);
}

// Tries the kinds from the requested one upwards, wrapping below the Eye of
// Vesk; false when every kind has been made already.
bool claim_amulet(item* it)
{
    // The loop takes at most max_id steps, so it gives up after one full lap. For example, with
    // max_id 4, a request for kind 2, and kinds 2 and 3 already taken, it tries 3 and then wraps
    // to 0.
    const unsigned max_id = item_data[IT_AMULET].max_id;
    unsigned kind = it->id;
    for (unsigned step = 0; step < max_id && morvu->amulet_created[kind]; step++)
        kind = kind + 1 >= max_id ? 0 : kind + 1;
    // This is reached when the lap ended on a taken kind, which means every kind was taken.
    if (morvu->amulet_created[kind])
        return false;
    morvu->amulet_created[kind] = 1;
    it->id = kind;
    return true;
}

// Applies per-type adjustments once an item is registered. They may change the id, and they record
// unique armour, unique weapons and the cure in morvu's tables, so that later requests reroll
// them.
void apply_kind_rules(item* it)
{
    switch (it->type) {
    case IT_ARMOUR:
        // Rerolls at random until it reaches a non-unique kind or a unique one not yet made. The
        // unique flag is then checked again, because the first pick may not have been unique at
        // all.
        while (armours[it->id].unique && morvu->armour_created[it->id])
            it->id = rand_0n(AT_MAX);
        if (armours[it->id].unique)
            morvu->armour_created[it->id] = 1;
        if (armours[it->id].et != ET_NONE)
            attach_new_effect(it, armours[it->id].et);
        break;
    case IT_GEM:
        // A zero bonus counts as unset, so a gem made without one gets a random size from 1 to 20.
        // A caller passing a nonzero bonus keeps it.
        if (it->bonus == 0)
            it->bonus = rand_m_n(1, 20);
        break;
    case IT_GOLD:
        // Gold carries its amount in id, and that amount moves into count. The max keeps count at
        // least 1, so an id of 0 still gives one coin.
        it->count = std::max<std::uint32_t>(it->id, 1);
        break;
    case IT_POTION:
        // Only the first cure request keeps its kind. Any later request becomes another random
        // potion.
        if (it->id == PO_CURE_DIANTHR) {
            if (morvu->cure_dianthr_created)
                it->id = rand_0n(PO_MAX - 1);
            else
                morvu->cure_dianthr_created = true;
        }
        break;
    case IT_RING:
        if (const effect_t et = rings[it->id].effect; et != ET_NONE) {
            effect* e = effect_new(et);
            // The extra regeneration ring gets five times the amount effect_new gave its effect.
            // No other ring is scaled.
            if (it->id == RT_EXTRA_REGEN)
                e->amount *= 5;
            item_effect_add(it, e);
        }
        break;
    case IT_WEAPON:
        while (weapons[it->id].unique && morvu->weapon_created[it->id])
            it->id = rand_0n(WT_MAX);
        if (weapons[it->id].unique)
            morvu->weapon_created[it->id] = 1;
        // These two weapons carry fixed stat effects. Quessar raises strength and dexterity by 10
        // and lowers intelligence by 10.
        if (it->id == WT_SWORDSLASHING) {
            attach_new_effect(it, ET_INC_DEX, 5);
        } else if (it->id == WT_QUESSAR) {
            attach_new_effect(it, ET_INC_STR, 10);
            attach_new_effect(it, ET_INC_DEX, 10);
            attach_new_effect(it, ET_INC_INT, -10);
        }
        break;
    default:
        break;
    }
}

} // namespace

// The item is registered before any rules run, because item_effect_add asserts a nonzero oid. The
// game owns the record, and callers get a raw pointer. The result may be a different item than
// requested: amulets follow their own path, and apply_kind_rules may replace the id.
item* item_new(item_t type, std::uint32_t id)
{
    morvu_assert(type > IT_NONE && type < IT_MAX);
    morvu_assert(type == IT_GOLD || id < item_kind_count(type));
    auto owned = std::make_unique<item>();
    owned->type = type;
    owned->id = id;
    // Types that are not optimizable have no bonus to learn, so their bonus counts as known from
    // the start.
    owned->bonus_known = !item_data[type].optimizable;
    item* it = owned.get();
    game_item_register(morvu, std::move(owned));

    if (type == IT_AMULET) {
        // Amulets skip apply_kind_rules, and claim_amulet handles their uniqueness instead. On
        // success the id may have moved to another free kind.
        if (!claim_amulet(it)) {
            // Every amulet exists already: something else worth finding instead.
            item_destroy(it);
            // The replacement type is rerolled until item_data flags it desirable. It is made by
            // item_new_random without a fine touch, and that recursion can itself land on an
            // amulet.
            item_t other = IT_NONE;
            while (!item_data[other].desirable)
                other = static_cast<item_t>(rand_m_n(1, IT_MAX));
            return item_new_random(other, false);
        }
        if (amulets[it->id].effect != ET_NONE)
            attach_new_effect(it, amulets[it->id].effect);
        return it;
    }
    apply_kind_rules(it);
    return it;
}

// The id is chosen per type: containers pick among their first two kinds, gold gets an amount of
// 50 to 250 stored as id, and everything else picks any kind below max_id.
item* item_new_random(item_t type, bool finetouch)
{
    morvu_assert(type > IT_NONE && type < IT_MAX);
    std::uint32_t id = 0;
    if (type == IT_CONTAINER)
        id = rand_0n(2);
    else if (type == IT_GOLD)
        id = static_cast<std::uint32_t>(rand_m_n(50, 250));
    else
        id = rand_0n(item_data[type].max_id);

    item* it = item_new(type, id);
    // item_new sets no count for ammo, so ammo gets a random stack of 10 to 50 here.
    if (it->type == IT_AMMO)
        it->count = static_cast<std::uint32_t>(rand_m_n(10, 50));
    return finetouch ? item_new_finetouch(it) : it;
}

// Only armour, rings, books and weapons scale with level; every other type gets a random
// fine-touched item. The id window centres on c, which grows with num_level, and stretches spread
// times max_id to either side. For example, with max_id 20, level 0 and spread 0.5, c is 0, the
// window is -10 to 10, and clamping makes it 0 to 10.
item* item_new_by_level(item_t type, unsigned num_level)
{
    morvu_assert(type > IT_NONE && type < IT_MAX);
    morvu_assert(num_level < MAP_MAX);
    float spread = 0;
    switch (type) {
    case IT_ARMOUR:
    case IT_RING:
        spread = 0.5f;
        break;
    case IT_BOOK:
    case IT_WEAPON:
        spread = 0.2f;
        break;
    default:
        return item_new_random(type, true);
    }

    // Single precision throughout, so that the ranges match at every level.
    const int max_id = static_cast<int>(item_data[type].max_id);
    const float m = static_cast<float>(max_id);
    const float c = m * (static_cast<float>(num_level) * 0.07692308f);
    int id_min = static_cast<int>(c - m * spread);
    int id_max = static_cast<int>(m * spread + c);
    id_min = std::max(id_min, 0);
    // The upper end is kept at least 1, so shallow levels never collapse the window to nothing.
    // The lower end only needs to stay non-negative.
    id_max = std::clamp(id_max, 1, max_id);

    int id = rand_m_n(id_min, id_max);
    // Books sold in town are common in the store: found ones are mostly others.
    if (type == IT_BOOK && spells[id].obtainable && chance(66))
        id = rand_m_n(id_min, id_max);
    return item_new_finetouch(item_new(type, static_cast<std::uint32_t>(id)));
}

// Water potions skip every other roll and come out blessed, with the blessing known.
item* item_new_finetouch(item* it)
{
    morvu_assert(it != nullptr);
    if (it->type == IT_POTION && it->id == PO_WATER) {
        it->blessed = 1;
        it->blessed_known = 1;
        return it;
    }
    const item_type_data& data = item_data[it->type];
    // A quarter of blessable items get a state. Optimizable ones first get a bonus of 1 to 3. Half
    // of the chosen items are blessed, and the other half are cursed with their bonus negated, so
    // a rolled 2 becomes -2.
    if (data.blessable && chance(25)) {
        if (data.optimizable)
            it->bonus = rand_m_n(1, 3);
        if (chance(50)) {
            it->blessed = 1;
        } else {
            it->bonus = -it->bonus;
            it->cursed = 1;
        }
    }
    // The final bonus shifts every existing effect. For example, an effect of amount 3 on an item
    // with bonus -2 ends at 1.
    if (it->bonus != 0 && it->effects)
        for (std::uint32_t eid : *it->effects)
            if (effect* e = game_effect_get(morvu, eid))
                e->amount += it->bonus;
    // A quarter of corrodible non-potion items start with one random kind of wear, picked from
    // IET_BURN upward. There is no inventory and no message. If the material is immune to the
    // chosen wear, nothing changes.
    if (it->type != IT_POTION && data.corrodible && chance(25))
        return item_erode(nullptr, it, static_cast<item_erosion_type>(rand_m_n(IET_BURN, IET_MAX)), false);
    return it;
}

namespace {

// Everything but the identifier and what the item owns.
void copy_fields(item& to, const item& from)
{
    to.type = from.type;
    to.id = from.id;
    to.bonus = from.bonus;
    to.count = from.count;
    to.blessed = from.blessed;
    to.cursed = from.cursed;
    to.corroded = from.corroded;
    to.burnt = from.burnt;
    to.rusty = from.rusty;
    to.blessed_known = from.blessed_known;
    to.bonus_known = from.bonus_known;
    to.fired = from.fired;
    to.picked_up = from.picked_up;
    to.player_owned = from.player_owned;
    to.charges = from.charges;
    to.charge_source = from.charge_source;
}

} // namespace

// The copy gets its own oid and freshly copied effects, but no content, so a copied container is
// empty.
item* item_copy(const item* original)
{
    morvu_assert(original != nullptr);
    auto owned = std::make_unique<item>();
    copy_fields(*owned, *original);
    owned->notes = original->notes;
    item* copy = owned.get();
    // Registered first, so that the copied effects name the copy.
    game_item_register(morvu, std::move(owned));
    if (original->effects) {
        // The copy gets an effect list whenever the original has one, even if none of the
        // original's ids still resolve.
        copy->effects = std::make_unique<effect_list>();
        for (std::uint32_t eid : *original->effects)
            if (const effect* e = game_effect_get(morvu, eid))
                item_effect_add(copy, effect_copy(e));
    }
    return copy;
}

// The count must lie strictly between 0 and the stack size, so both parts keep at least one piece.
// For example, splitting 3 from 10 leaves the original at 7 and returns a copy of 3 that has the
// same bonus and blessing.
item* item_split(item* it, unsigned count)
{
    morvu_assert(it != nullptr && count > 0 && count < it->count);
    item* part = item_copy(it);
    part->count = count;
    it->count -= count;
    return part;
}

// Destroys the owned effects, then the content, then the registration. The unique claims are
// untouched; item_release_unique clears those separately.
void item_destroy(item* it)
{
    morvu_assert(it != nullptr);
    if (it->effects)
        for (std::uint32_t id : *it->effects)
            if (effect* e = game_effect_get(morvu, id))
                effect_destroy(e);
    inv_destroy(&it->content, false);
    game_item_unregister(morvu, it->oid);
}

void item_effect_add(item* it, effect* e)
{
    morvu_assert(it != nullptr && it->oid != 0 && e != nullptr);
    if (!it->effects)
        it->effects = std::make_unique<effect_list>();
    // The turn count is reset to 0 and the holder is set to this item's oid, whatever effect_new
    // or effect_copy left there.
    e->turns = 0;
    e->item = it->oid;
    effect_add(*it->effects, e);
}

// Books, scrolls and any type without a case count as paper, and paper is something burning can
// affect.
item_material_t item_material(const item* it)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_AMULET: return amulet_material(static_cast<amulet_t>(it->id));
    case IT_AMMO: return ammos[it->id].material;
    case IT_ARMOUR: return armours[it->id].material;
    case IT_CONTAINER: return containers[it->id].material;
    case IT_GEM: return IM_GEMSTONE;
    case IT_GOLD: return IM_GOLD;
    case IT_POTION: return IM_GLASS;
    case IT_RING: return ring_material(static_cast<ring_t>(it->id));
    case IT_WEAPON: return weapons[it->id].material;
    default: return IM_PAPER;
    }
}

// Gems are priced by gem_price from the whole item. Gold and types without a case are worth 0.
int item_base_price(const item* it)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_AMULET: return static_cast<int>(amulets[it->id].price);
    case IT_AMMO: return static_cast<int>(ammos[it->id].price);
    case IT_ARMOUR: return static_cast<int>(armours[it->id].price);
    case IT_BOOK: return static_cast<int>(spells[it->id].price);
    case IT_CONTAINER: return static_cast<int>(containers[it->id].price);
    case IT_GEM: return gem_price(it);
    case IT_POTION: return static_cast<int>(potions[it->id].price);
    case IT_RING: return static_cast<int>(rings[it->id].price);
    case IT_SCROLL: return static_cast<int>(scrolls[it->id].price);
    case IT_WEAPON: return static_cast<int>(weapons[it->id].price);
    default: return 0;
    }
}

// Each level of wear halves the price (level 2 quarters it).
static int worn_price(int price, unsigned level)
{
    return price >> level;
}

// The order of steps matters, and each step truncates to an integer. For example, a base of 100
// with bonus +2 gives 140. Blessing doubles that to 280, and corrosion level 1 halves it to 140. A
// bonus of -3 scales the base to 40.
int item_price(const item* it)
{
    int price = item_base_price(it);
    if (it->bonus != 0)
        price = static_cast<int>(price * (1.0 + it->bonus * 0.2));
    // A gem's bonus is its size, and nothing else changes its worth.
    if (it->type == IT_GEM)
        return price;
    if (it->blessed)
        price <<= 1;
    if (it->cursed)
        price >>= 1;
    price = worn_price(price, it->corroded);
    price = worn_price(price, it->burnt);
    return worn_price(price, it->rusty);
}

// Containers add the weight of their content. For stackable types the weight is per piece, so a
// stackable kind of weight 10 with count 5 weighs 50.
unsigned item_weight(const item* it)
{
    morvu_assert(it != nullptr);
    unsigned weight = 0;
    switch (it->type) {
    case IT_AMULET: weight = 150; break;
    case IT_AMMO: weight = ammos[it->id].weight; break;
    case IT_ARMOUR: weight = armours[it->id].weight; break;
    case IT_BOOK: weight = book_weight(it); break;
    case IT_CONTAINER: weight = containers[it->id].weight + inv_weight(it->content.get()); break;
    case IT_GEM: weight = gem_weight(it); break;
    case IT_GOLD: weight = 4; break;
    case IT_POTION: weight = 250; break;
    case IT_RING: weight = 10; break;
    case IT_SCROLL: weight = 100; break;
    case IT_WEAPON: weight = weapons[it->id].weight; break;
    default: break;
    }
    return item_data[it->type].stackable ? weight * it->count : weight;
}

// Types with their own colour helpers or fixed colours come first. Every other type takes the
// foreground colour of its material.
colour_t item_colour(const item* it)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_BOOK: return book_colour(it);
    case IT_CONTAINER: return AUTUMN_LEAF_BROWN;
    case IT_GEM: return gem_colour(it);
    case IT_GOLD: return PIRATE_GOLD;
    case IT_POTION: return potion_colour(it->id);
    case IT_SCROLL: return WHITE;
    default: return item_materials[item_material(it)].fg;
    }
}

// Unique weapons start from 0 whatever their material. Each wear level adds 15, blessing halves
// the total, and a curse doubles it. For example, a base of 20 with burnt 1 gives 35, which
// becomes 70 if cursed. The result is clamped to 0 to 100.
int item_fragility(const item* it)
{
    int fragility = item_materials[item_material(it)].fragility;
    if (it->type == IT_WEAPON && weapons[it->id].unique)
        fragility = 0;
    fragility += 15 * static_cast<int>(it->burnt + it->corroded + it->rusty);
    if (it->blessed)
        fragility /= 2;
    if (it->cursed)
        fragility *= 2;
    return std::clamp(fragility, 0, 100);
}

bool item_obtainable(item_t type, unsigned id)
{
    // Out-of-range types and ids are rejected before any table is read. For potions and scrolls, a
    // nonzero store_stock counts as obtainable. Among containers only the bag counts.
    if (type <= IT_NONE || type >= IT_MAX || id >= item_kind_count(type))
        return false;
    switch (type) {
    case IT_AMMO: return ammos[id].obtainable;
    case IT_ARMOUR: return armours[id].obtainable;
    case IT_BOOK: return spells[id].obtainable;
    case IT_CONTAINER: return id == CT_BAG;
    case IT_POTION: return potions[id].store_stock > 0;
    case IT_RING: return rings[id].obtainable;
    case IT_SCROLL: return scrolls[id].store_stock > 0;
    case IT_WEAPON: return weapons[id].obtainable;
    default: return false;
    }
}

// This has to agree with the claims made in item_new and apply_kind_rules. Every amulet counts as
// unique.
bool item_is_unique(const item* it)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_AMULET: return true;
    case IT_ARMOUR: return armours[it->id].unique;
    case IT_POTION: return it->id == PO_CURE_DIANTHR;
    case IT_WEAPON: return weapons[it->id].unique;
    default: return false;
    }
}

// Undoes the claim recorded at creation, so the kind can be generated again. Non-unique armour and
// weapons leave the tables alone.
void item_release_unique(const item* it)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_AMULET:
        morvu->amulet_created[it->id] = 0;
        break;
    case IT_ARMOUR:
        if (armours[it->id].unique)
            morvu->armour_created[it->id] = 0;
        break;
    case IT_POTION:
        if (it->id == PO_CURE_DIANTHR)
            morvu->cure_dianthr_created = false;
        break;
    case IT_WEAPON:
        if (weapons[it->id].unique)
            morvu->weapon_created[it->id] = 0;
        break;
    default:
        break;
    }
}

// The item must not be cursed. Returning false means it was already blessed and nothing changed.
bool item_bless(item* it)
{
    morvu_assert(it != nullptr && !it->cursed);
    if (it->blessed)
        return false;
    it->blessed = 1;
    return true;
}

bool item_curse(item* it)
{
    morvu_assert(it != nullptr && !it->blessed);
    if (it->cursed)
        return false;
    it->cursed = 1;
    return true;
}

// The item must be cursed. The call always succeeds, and it also reveals the item's blessed state.
bool item_remove_curse(item* it)
{
    morvu_assert(it != nullptr && it->cursed);
    it->cursed = 0;
    it->blessed_known = 1;
    return true;
}

namespace {

// The item as the player knows it, one piece when it is one, for "... vibrates" messages.
std::string described_for_message(const item* it)
{
    // Without a player, the item is described as fully known.
    const player* p = morvu->p.get();
    const bool known = !p || player_item_known(p, it);
    return str_capitalize_first(item_describe_gc(it, known, it->count == 1, true, GC_NOM));
}

// Adds by to the amount of every effect that still resolves. Items without an effect list are left
// alone.
void shift_effect_amounts(const item* it, int by)
{
    if (!it->effects)
        return;
    for (std::uint32_t eid : *it->effects)
        if (effect* e = game_effect_get(morvu, eid))
            e->amount += by;
}

} // namespace

// When the bonus reaches 3, a warning names the item with bonus_known cleared for the moment, so
// the number stays hidden. Any further step destroys the item through the player and returns
// nullptr, and the caller must stop using the pointer. Only rings move their effect amounts along
// with the bonus.
item* item_enchant(item* it)
{
    morvu_assert(it != nullptr);
    it->bonus++;
    if (it->bonus == 3) {
        // The player learns that the item is at its limit, not what the bonus is.
        const unsigned bonus_known = it->bonus_known;
        it->bonus_known = 0;
        const std::string name = described_for_message(it);
        it->bonus_known = bonus_known;
        log_add_entry(morvu->log.get(), it->count == 1 ? _("%s vibrates strangely.") : _("%s vibrate strangely."),
                      name.c_str());
    }
    if (it->bonus > 3) {
        player_item_destroy(morvu->p.get(), it);
        return nullptr;
    }
    if (it->type == IT_RING)
        shift_effect_amounts(it, 1);
    return it;
}

item* item_disenchant(item* it)
{
    morvu_assert(it != nullptr);
    // The check comes before the decrement, so an item already at -3 is destroyed without its
    // bonus changing.
    if (it->bonus <= -3) {
        player_item_destroy(morvu->p.get(), it);
        return nullptr;
    }
    it->bonus--;
    if (it->bonus == -3) {
        // The name is taken before bonus_known is set, so the warning does not yet show the
        // number.
        const std::string name = described_for_message(it);
        log_add_entry(morvu->log.get(), it->count == 1 ? _("%s vibrates warningly.") : _("%s vibrate warningly."),
                      name.c_str());
        it->bonus_known = 1;
    }
    if (it->type == IT_RING)
        shift_effect_amounts(it, -1);
    return it;
}

// Each result is a format string with one %s, and plural items take the plural form. Every type
// other than burning and corrosion gets the rust text.
static const char* erosion_message(item_erosion_type iet, bool singular)
{
    switch (iet) {
    case IET_BURN:
        return singular ? _("%s burns.") : _("%s burn.");
    case IET_CORRODE:
        return singular ? _("%s corrodes.") : _("%s corrode.");
    default:
        return singular ? _("%s rusts.") : _("%s rust.");
    }
}

namespace {

// Burning affects organic materials and glass. Corrosion and rust affect only iron.
bool material_affected(item_material_t material, item_erosion_type iet)
{
    switch (iet) {
    case IET_BURN:
        return material == IM_PAPER || material == IM_CLOTH || material == IM_LEATHER || material == IM_WOOD
            || material == IM_BONE || material == IM_GLASS;
    case IET_CORRODE:
    case IET_RUST:
        return material == IM_IRON;
    default:
        return false;
    }
}

// The monster whose pack inv is, or none.
monster* inventory_monster(const inventory* inv)
{
    // Finds the monster by comparing its pointer with the inventory's owner, through a linear scan
    // of every monster.
    if (!inv || !inv->owner)
        return nullptr;
    for (const auto& [id, m] : morvu->monsters)
        if (m.get() == inv->owner)
            return m.get();
    return nullptr;
}

// The item leaves the hand or body that holds it, and the inventory it is in.
void item_release_holder(inventory_ptr* inv, item* it)
{
    // A null inventory or an empty slot does nothing. The player's items are unequipped first,
    // while a monster only clears its weapon slot if it wields the item.
    if (!inv || !*inv)
        return;
    player* p = morvu->p.get();
    if (p && (*inv)->owner == p)
        player_item_unequip(p, inv, it, true);
    else if (monster* m = inventory_monster(inv->get()); m && m->eq_weapon == it->oid)
        m->eq_weapon = 0;
    inv_del_element(inv, it);
}

// A destroyed container's content goes where the container was: the pile or
// the pack it lay in. What the pack refuses drops to the player's feet.
void item_spill_content(inventory_ptr* inv, item* container)
{
    if (!inv)
        return;
    const player* p = morvu->p.get();
    const bool pack = *inv && p && (*inv)->owner == p;
    // Takes items from the back until the content is empty; each pass deletes one id, so the loop
    // ends. Ids that no longer resolve are simply dropped. An item that neither the inventory nor
    // the floor under the player accepts is destroyed.
    while (container->content && !container->content->content.empty()) {
        const std::uint32_t id = container->content->content.back();
        item* element = game_item_get(morvu, id);
        inv_del_oid(&container->content, id);
        if (!element || inv_add(inv, element))
            continue;
        if (pack && pos_valid(p->pos) && inv_add(map_ilist_at(game_map(morvu, p->pos.z), p->pos), element))
            continue;
        item_destroy(element);
    }
}

} // namespace

// The steps run in order. The cure and unaffected materials come back unchanged. A blessed item
// resists half the time. A burnt potion shatters, while other glass items are unaffected by fire.
// Anything else gains one wear level and is destroyed at level 3, so a rust level of 2 rising to 3
// destroys the item. A destroyed item returns nullptr. A null inv skips the release and the spill,
// as it does for new items.
item* item_erode(inventory_ptr* inv, item* it, item_erosion_type iet, bool visible)
{
    morvu_assert(it != nullptr);
    if (is_cure_dianthr(it) || !material_affected(item_material(it), iet))
        return it;

    const bool singular = it->count == 1;
    // The name is captured before any change, so every message names the item as it was before it
    // eroded.
    const std::string name = visible ? described_for_message(it) : std::string();

    if (it->blessed && chance(50)) {
        if (visible) {
            log_add_entry(morvu->log.get(), singular ? _("%s resists.") : _("%s resist."), name.c_str());
            it->blessed_known = 1;
        }
        return it;
    }

    bool destroyed = false;
    if (iet == IET_BURN && it->type == IT_POTION) {
        if (visible)
            log_add_entry(morvu->log.get(), singular ? _("%s shatters.") : _("%s shatter."), name.c_str());
        destroyed = true;
    } else if (iet == IET_BURN && item_material(it) == IM_GLASS) {
        return it;
    } else {
        unsigned level = 0;
        switch (iet) {
        case IET_BURN:
            level = ++it->burnt;
            break;
        case IET_CORRODE:
            level = ++it->corroded;
            break;
        default:
            level = ++it->rusty;
            break;
        }
        if (visible)
            log_add_entry(morvu->log.get(), erosion_message(iet, singular), name.c_str());
        destroyed = level >= 3;
    }

    if (!destroyed)
        return it;
    if (visible)
        log_add_entry(morvu->log.get(), singular ? _("%s is destroyed.") : _("%s are destroyed."), name.c_str());
    item_release_holder(inv, it);
    item_spill_content(inv, it);
    item_destroy(it);
    return nullptr;
}

// ASCII case folding only, so that the order is the same in every locale.
static int compare_folded(const char* a, const char* b)
{
    // Returns the difference of the first differing folded bytes. Because the terminating 0 is the
    // lowest byte, a prefix sorts first, and "Axe" and "axe" compare equal.
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (;; a++, b++) {
        const int ca = fold(static_cast<unsigned char>(*a));
        const int cb = fold(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int item_sort(const item* a, const item* b, const player* p, bool force_id)
{
    morvu_assert(a != nullptr && b != nullptr);
    // Items are ordered by type enum first, then by the description the player would see. force_id
    // compares the true names. With no player and no force_id, the unidentified descriptions are
    // used.
    if (a->type != b->type)
        return a->type < b->type ? -1 : 1;
    const bool known_a = force_id || (p && player_item_known(p, a));
    const bool known_b = force_id || (p && player_item_known(p, b));
    return compare_folded(item_desc_get(a, known_a), item_desc_get(b, known_b));
}

bool item_filter_container(const item* it) { return it->type == IT_CONTAINER; }
bool item_filter_gems(const item* it) { return it->type == IT_GEM; }
bool item_filter_gold(const item* it) { return it->type == IT_GOLD; }
bool item_filter_not_gold(const item* it) { return it->type != IT_GOLD; }
bool item_filter_potions(const item* it) { return it->type == IT_POTION; }
bool item_filter_legible(const item* it) { return it->type == IT_SCROLL || it->type == IT_BOOK; }

bool item_filter_throwable(const item* it)
{
    // The cure is kept for the daughter: it is neither drunk nor thrown.
    return (it->type == IT_POTION && !is_cure_dianthr(it)) || (it->type == IT_WEAPON && weapons[it->id].throwable);
}

bool item_filter_unid(const item* it)
{
    morvu_assert(it != nullptr);
    const player* p = morvu->p.get();
    // With no player present, nothing counts as unidentified.
    return p && !player_item_identified(p, it);
}

bool item_filter_cursed(const item* it) { return it->cursed; }

bool item_filter_cursed_or_unknown(const item* it)
{
    // Types that cannot be blessed never match. Blessable ones match when cursed or when their
    // state is unknown.
    return item_data[it->type].blessable && (it->cursed || !it->blessed_known);
}

bool item_filter_nonblessed(const item* it)
{
    // Matches unblessed items, and also blessed ones of a blessable type whose blessing the player
    // has not learned.
    return !it->blessed || (!it->blessed_known && item_data[it->type].blessable);
}

bool item_filter_pcd(const item* it) { return is_cure_dianthr(it); }
bool item_filter_blank_scroll(const item* it) { return it->type == IT_SCROLL && it->id == ST_BLANK; }

namespace {

// Returns the enum name of the kind, which is what the savegame stores as id. Gold and types
// without a case give an empty string.
const char* kind_string(const item* it)
{
    switch (it->type) {
    case IT_AMULET: return amulet_t_string(static_cast<amulet_t>(it->id));
    case IT_AMMO: return ammo_t_string(static_cast<ammo_t>(it->id));
    case IT_ARMOUR: return armour_t_string(static_cast<armour_t>(it->id));
    case IT_BOOK: return spell_id_string(static_cast<spell_id>(it->id));
    case IT_CONTAINER: return container_t_string(static_cast<container_t>(it->id));
    case IT_GEM: return gem_t_string(static_cast<gem_t>(it->id));
    case IT_POTION: return potion_t_string(static_cast<potion_t>(it->id));
    case IT_RING: return ring_t_string(static_cast<ring_t>(it->id));
    case IT_SCROLL: return scroll_t_string(static_cast<scroll_t>(it->id));
    case IT_WEAPON: return weapon_t_string(static_cast<weapon_t>(it->id));
    default: return "";
    }
}

// Turns a stored kind name back into an id; it is the inverse of kind_string.
std::uint32_t kind_value(item_t type, const std::string& name)
{
    switch (type) {
    case IT_AMULET: return amulet_t_value(name);
    case IT_AMMO: return ammo_t_value(name);
    case IT_ARMOUR:
        // Kinds of older versions, now plain pieces.
        if (name == "AT_SPEEDBOOTS")
            return AT_LBOOTS;
        if (name == "AT_INVISCLOAK")
            return AT_CLOAK;
        return armour_t_value(name);
    case IT_BOOK: return spell_id_value(name);
    case IT_CONTAINER: return container_t_value(name);
    case IT_GEM: return gem_t_value(name);
    case IT_POTION: return potion_t_value(name);
    case IT_RING: return ring_t_value(name);
    case IT_SCROLL: return scroll_t_value(name);
    case IT_WEAPON: return weapon_t_value(name);
    default: return 0;
    }
}

// A stored number within lo..hi; none when absent, not an integer or out of range.
std::optional<std::int64_t> stored_number(const nlohmann::ordered_json& json, const char* key, std::int64_t lo,
                                          std::int64_t hi)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer())
        return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

// A wear level, 0 when absent; none when malformed.
std::optional<unsigned> stored_wear(const nlohmann::ordered_json& json, const char* key)
{
    if (!json.contains(key))
        return 0u;
    const auto level = stored_number(json, key, 1, 3);
    if (!level)
        return std::nullopt;
    return static_cast<unsigned>(*level);
}

// These are the bounds of a 32-bit signed integer, used as range limits when checking stored
// numbers.
constexpr std::int64_t int32_max = 2147483647;
constexpr std::int64_t int32_min = -int32_max - 1;

} // namespace

nlohmann::ordered_json item_serialize(const item* it)
{
    morvu_assert(it != nullptr);
    nlohmann::ordered_json json;
    // The oid, type, id, bonus and count are always written. Flags and wear levels are written
    // only when set, because item_deserialize tests their presence alone.
    json["oid"] = it->oid;
    json["type"] = item_t_string(it->type);
    // Gold's amount already lives in count, so its id is written as an empty string.
    json["id"] = it->type == IT_GOLD ? "" : kind_string(it);
    json["bonus"] = it->bonus;
    json["count"] = it->count;
    const auto flag = [&json](const char* key, unsigned set) {
        if (set)
            json[key] = true;
    };
    flag("blessed", it->blessed);
    flag("cursed", it->cursed);
    flag("blessed_known", it->blessed_known);
    flag("bonus_known", it->bonus_known);
    flag("fired", it->fired);
    flag("picked_up", it->picked_up);
    flag("player_owned", it->player_owned);
    const auto level = [&json](const char* key, unsigned value) {
        if (value)
            json[key] = value;
    };
    level("corroded", it->corroded);
    level("burnt", it->burnt);
    level("rusty", it->rusty);
    if (it->charges) {
        json["charges"] = static_cast<unsigned>(it->charges);
        json["charge_source"] = static_cast<unsigned>(it->charge_source);
    }
    // A container's content is saved as a list of oids only.
    if (it->content && !it->content->content.empty())
        json["content"] = it->content->content;
    if (it->notes)
        json["notes"] = *it->notes;
    if (it->effects)
        json["effects"] = effects_serialize(*it->effects);
    return json;
}

item* item_deserialize(const nlohmann::ordered_json& json)
{
    // Any malformed or out-of-range field returns nullptr. The unique_ptr then frees the record,
    // so nothing is registered. Wear levels must be absent or lie within 1 to 3.
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string() || !json.contains("id")
        || !json["id"].is_string())
        return nullptr;
    const item_t type = item_t_value(json["type"].get<std::string>());
    const auto oid = stored_number(json, "oid", 1, int32_max);
    const auto bonus = stored_number(json, "bonus", int32_min, int32_max);
    const auto count = stored_number(json, "count", 1, int32_max);
    const auto corroded = stored_wear(json, "corroded");
    const auto burnt = stored_wear(json, "burnt");
    const auto rusty = stored_wear(json, "rusty");
    if (type == IT_NONE || type >= IT_MAX || !oid || !bonus || !count || !corroded || !burnt || !rusty)
        return nullptr;

    auto owned = std::make_unique<item>();
    item& it = *owned;
    it.type = type;
    const std::string kind = json["id"].get<std::string>();
    it.id = kind_value(type, kind);
    // Only a name of the type's kinds (or an older armour name) is a kind; gold has none.
    const bool legacy = type == IT_ARMOUR && (kind == "AT_SPEEDBOOTS" || kind == "AT_INVISCLOAK");
    // A name counts only if it converts and back to the same string, which rejects unknown names.
    // The two older armour names are the only exception. Gold must carry an empty id.
    if (type == IT_GOLD ? !kind.empty() : (!legacy && kind != kind_string(&it)))
        return nullptr;
    it.bonus = static_cast<std::int32_t>(*bonus);
    it.count = static_cast<std::uint32_t>(*count);
    // A flag is set by the mere presence of its key, whatever value is stored under it.
    it.blessed = json.contains("blessed");
    it.cursed = json.contains("cursed");
    it.blessed_known = json.contains("blessed_known");
    it.bonus_known = json.contains("bonus_known");
    it.fired = json.contains("fired");
    it.picked_up = json.contains("picked_up");
    it.player_owned = json.contains("player_owned");
    it.corroded = *corroded;
    it.burnt = *burnt;
    it.rusty = *rusty;
    // Rejects the one combination that item_bless and item_curse both rule out.
    if (it.blessed && it.cursed)
        return nullptr;

    if (json.contains("charges")) {
        const auto charges = stored_number(json, "charges", 1, 15);
        // A bound spell or poison (SP_MAX): anything else names nothing.
        const auto source = stored_number(json, "charge_source", 0, SP_MAX);
        if (!charges || !source)
            return nullptr;
        it.charges = static_cast<unsigned>(*charges);
        it.charge_source = static_cast<unsigned>(*source);
    }
    if (json.contains("content")) {
        const auto& content = json["content"];
        if (type != IT_CONTAINER || !content.is_array())
            return nullptr;
        it.content = inv_new(nullptr);
        for (const auto& id : content) {
            // Each oid must be an unsigned integer from 1 to the 32-bit signed maximum, which
            // matches the oid range accepted above.
            if (!id.is_number_unsigned() || id.get<std::uint64_t>() == 0 || id.get<std::uint64_t>() > int32_max)
                return nullptr;
            it.content->content.push_back(id.get<std::uint32_t>());
        }
    }
    if (json.contains("notes")) {
        if (!json["notes"].is_string())
            return nullptr;
        it.notes = json["notes"].get<std::string>();
    }
    if (json.contains("effects")) {
        it.effects = std::make_unique<effect_list>();
        if (!effects_deserialize(json["effects"], *it.effects))
            return nullptr;
    }

    item* raw = owned.get();
    // The record is registered under its stored oid. A zero result means registration failed, and
    // nullptr is returned.
    if (game_item_register(morvu, std::move(owned), static_cast<std::uint32_t>(*oid)) == 0)
        return nullptr;
    return raw;
}
