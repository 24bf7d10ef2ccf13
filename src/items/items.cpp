// Item records.
#include "items/items.h"

#include <algorithm>

#include "items/inventory.h"

item::item() = default;
item::~item() = default;

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "core/utils.h"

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

std::string item_describe_gc(const item* it, bool, bool singular, bool definite, grammar_case)
{
    morvu_assert(it != nullptr);
    const bool plural = !singular && it->count > 1;
    const char* noun = plural ? item_name_pl(it->type) : item_name_sg(it->type);
    if (plural)
        return strf("%s %s", int2str(static_cast<int>(it->count)).c_str(), _(noun));
    const std::string name = _(noun);
    return strf("%s %s", definite ? _("the") : a_an(name), name.c_str());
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

item* item_erode(inventory_ptr* inv, item* it, item_erosion_type iet, bool visible)
{
    morvu_assert(it != nullptr);
    if (iet == IET_NONE)
        return it;

    const bool singular = it->count == 1;
    std::string name = item_describe_gc(it, false, singular, true, GC_NOM);
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));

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
    if (inv)
        inv_del_oid(inv, it->oid);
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

item* item_new_random(item_t type)
{
    morvu_assert(type > IT_NONE && type < IT_MAX);
    return nullptr;
}
