// Item records.
#include "items/items.h"

#include <algorithm>

#include "items/amulets.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/inventory.h"
#include "items/potions.h"
#include "items/weapons.h"

item::item() = default;
item::~item() = default;

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"

#include <cctype>

item* item_new(item_t type, std::uint32_t id)
{
    morvu_assert(type > IT_NONE && type < IT_MAX);
    auto it = std::make_unique<item>();
    it->type = type;
    it->id = id;
    // Gold is created by amount: the pile holds that many coins.
    it->count = type == IT_GOLD ? std::max<std::uint32_t>(id, 1) : 1;
    item* raw = it.get();
    game_item_register(morvu, std::move(it));
    return raw;
}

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

colour_t item_colour(const item* it)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_CONTAINER:
        return AUTUMN_LEAF_BROWN;
    case IT_GOLD:
        return PIRATE_GOLD;
    case IT_SCROLL:
        return WHITE;
    default:
        // Materials and appearances give the other types their colours.
        return LIGHT_GREY;
    }
}

// The kind's own name where its table is known.
static const char* kind_name(const item* it)
{
    switch (it->type) {
    case IT_WEAPON:
        return weapons[it->id].name;
    case IT_ARMOUR:
        return armours[it->id].name;
    case IT_AMMO:
        return ammos[it->id].name;
    default:
        return nullptr;
    }
}

std::string item_describe_gc(const item* it, bool known, bool singular, bool definite, grammar_case gcase)
{
    return item_describe_art(it, known, singular, definite ? ART_DEF : ART_INDEF, gcase);
}

std::string item_describe_art(const item* it, bool, bool singular, article_t article, grammar_case)
{
    morvu_assert(it != nullptr);
    const bool plural = !singular && it->count > 1;
    const char* noun = plural ? item_name_pl(it->type) : item_name_sg(it->type);
    if (const char* kind = kind_name(it); kind && !plural)
        noun = kind;
    const std::string name = _(noun);
    if (plural)
        return article == ART_POSS ? strf(_("your %s"), name.c_str())
                                   : strf("%s %s", int2str(static_cast<int>(it->count)).c_str(), name.c_str());
    switch (article) {
    case ART_NONE:
        return name;
    case ART_DEF:
        return strf("%s %s", _("the"), name.c_str());
    case ART_POSS:
        return strf(_("your %s"), name.c_str());
    default:
        return strf("%s %s", a_an(name), name.c_str());
    }
}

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

bool is_cure_dianthr(const item* it)
{
    return it->type == IT_POTION && it->id == PO_CURE_DIANTHR;
}

// The monster whose pack inv is, or none.
monster* inventory_monster(const inventory* inv)
{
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
    if (!inv || !*inv)
        return;
    player* p = morvu->p.get();
    if (p && (*inv)->owner == p)
        player_item_unequip(p, inv, it, true);
    else if (monster* m = inventory_monster(inv->get()); m && m->eq_weapon == it->oid)
        m->eq_weapon = 0;
    inv_del_oid(inv, it->oid);
}

// A destroyed container's content goes where the container was: the pile or
// the pack it lay in. What the pack refuses drops to the player's feet.
void item_spill_content(inventory_ptr* inv, item* container)
{
    if (!inv)
        return;
    const player* p = morvu->p.get();
    const bool pack = *inv && p && (*inv)->owner == p;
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

item* item_erode(inventory_ptr* inv, item* it, item_erosion_type iet, bool visible)
{
    morvu_assert(it != nullptr);
    if (is_cure_dianthr(it) || !material_affected(item_material(it), iet))
        return it;

    const bool singular = it->count == 1;
    const player* p = morvu->p.get();
    const bool known = !p || player_item_known(p, it);
    const std::string name = str_capitalize_first(item_describe_gc(it, known, singular, true, GC_NOM));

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

void item_release_unique(const item* it)
{
    morvu_assert(it != nullptr);
    if (it->type == IT_AMULET && it->id < morvu->amulet_created.size())
        morvu->amulet_created[it->id] = 0;
}

item* item_new_by_level(item_t type, unsigned)
{
    morvu_assert(type > IT_NONE && type < IT_MAX);
    return nullptr;
}

item* item_new_random(item_t type, bool)
{
    morvu_assert(type > IT_NONE && type < IT_MAX);
    return nullptr;
}

item_material_t item_material(const item* it)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_WEAPON:
        return weapons[it->id].material;
    case IT_ARMOUR:
        return armours[it->id].material;
    case IT_AMMO:
        return ammos[it->id].material;
    case IT_POTION:
        return IM_GLASS;
    case IT_SCROLL:
    case IT_BOOK:
        return IM_PAPER;
    case IT_GEM:
        return IM_GEMSTONE;
    case IT_GOLD:
        return IM_GOLD;
    case IT_CONTAINER:
        return it->id < CT_MAX ? containers[it->id].material : IM_WOOD;
    case IT_AMULET:
        return it->id < AM_MAX ? amulet_materials[morvu->amulet_material_mapping[it->id]] : IM_GOLD;
    default:
        // Rings take their materials from their own kinds.
        return IM_WOOD;
    }
}

int item_fragility(const item* it)
{
    return item_materials[item_material(it)].fragility;
}

item* item_split(item* it, unsigned count)
{
    morvu_assert(it != nullptr && count < it->count);
    item* part = item_new(it->type, it->id);
    part->bonus = it->bonus;
    part->count = count;
    part->blessed = it->blessed;
    part->cursed = it->cursed;
    part->corroded = it->corroded;
    part->burnt = it->burnt;
    part->rusty = it->rusty;
    part->blessed_known = it->blessed_known;
    part->bonus_known = it->bonus_known;
    part->fired = it->fired;
    part->player_owned = it->player_owned;
    it->count -= count;
    return part;
}

item* item_enchant(item* it)
{
    morvu_assert(it != nullptr);
    if (++it->bonus <= 3)
        return it;
    // Only the player enchants: the item is carried.
    player_item_destroy(morvu->p.get(), it);
    return nullptr;
}

// Placeholders until the item kinds are complete.
item* item_new_finetouch(item* it) { return it; }
item* item_copy(const item* original)
{
    item* copy = item_new(original->type, original->id);
    copy->count = original->count;
    return copy;
}
void item_effect_add(item*, effect*) {}
int item_base_price(const item*) { return 0; }
int item_price(const item*) { return 0; }
unsigned item_weight(const item* it)
{
    switch (it->type) {
    case IT_WEAPON: return weapons[it->id].weight;
    case IT_ARMOUR: return armours[it->id].weight;
    case IT_AMMO: return ammos[it->id].weight * it->count;
    case IT_GOLD: return 4 * it->count;
    default: return 0;
    }
}
bool item_obtainable(item_t, unsigned) { return false; }
bool item_is_unique(const item*) { return false; }
bool item_bless(item* it) { return !it->blessed && (it->blessed = 1); }
bool item_curse(item* it) { return !it->cursed && (it->cursed = 1); }
bool item_remove_curse(item* it) { it->cursed = 0; it->blessed_known = 1; return true; }
item* item_disenchant(item* it) { it->bonus--; return it; }
int item_sort(const item* a, const item* b, const player*, bool) { return int(a->type) - int(b->type); }
const char* item_desc_get(const item* it, bool) { const char* k = kind_name(it); return k ? k : ""; }
std::string item_detailed_description(const item*, bool, bool) { return {}; }
bool item_filter_container(const item* it) { return it->type == IT_CONTAINER; }
bool item_filter_gems(const item* it) { return it->type == IT_GEM; }
bool item_filter_gold(const item* it) { return it->type == IT_GOLD; }
bool item_filter_not_gold(const item* it) { return it->type != IT_GOLD; }
bool item_filter_potions(const item* it) { return it->type == IT_POTION; }
bool item_filter_legible(const item* it) { return it->type == IT_SCROLL || it->type == IT_BOOK; }
bool item_filter_throwable(const item* it) { return it->type == IT_POTION || (it->type == IT_WEAPON && weapons[it->id].throwable); }
bool item_filter_unid(const item*) { return false; }
bool item_filter_cursed(const item* it) { return it->cursed; }
bool item_filter_cursed_or_unknown(const item* it) { return item_data[it->type].blessable && (it->cursed || !it->blessed_known); }
bool item_filter_nonblessed(const item* it) { return !it->blessed || (!it->blessed_known && item_data[it->type].blessable); }
bool item_filter_pcd(const item* it) { return it->type == IT_POTION && it->id == PO_CURE_DIANTHR; }
bool item_filter_blank_scroll(const item* it) { return it->type == IT_SCROLL && it->id == 0; }
