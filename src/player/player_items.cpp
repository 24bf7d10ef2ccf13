// The player's equipment and item handling.
#include "core/assert.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "player/player.h"

bool player_item_known(const player* p, const item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    switch (it->type) {
    case IT_AMULET:
        return it->id < p->identified_amulets.size() && p->identified_amulets[it->id];
    case IT_ARMOUR:
        return it->id < p->identified_armour.size() && p->identified_armour[it->id];
    case IT_BOOK:
        return it->id < p->identified_books.size() && p->identified_books[it->id];
    case IT_POTION:
        return it->id < p->identified_potions.size() && p->identified_potions[it->id];
    case IT_RING:
        return it->id < p->identified_rings.size() && p->identified_rings[it->id];
    case IT_SCROLL:
        return it->id < p->identified_scrolls.size() && p->identified_scrolls[it->id];
    default:
        return true;
    }
}

bool player_wears_amulet_of_power(const player*)
{
    // Amulets act once their kinds exist.
    return false;
}

void player_item_unequip(player* p, inventory*, item* it, bool)
{
    morvu_assert(p != nullptr && it != nullptr);
    for (std::uint32_t* slot : {&p->eq_amulet, &p->eq_weapon, &p->eq_sweapon, &p->eq_quiver, &p->eq_boots,
                                &p->eq_cloak, &p->eq_gloves, &p->eq_helmet, &p->eq_shield, &p->eq_suit,
                                &p->eq_ring_l, &p->eq_ring_r})
        if (*slot == it->oid)
            *slot = 0;
}

void player_item_drop(player* p, inventory*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    if (!inv_del_oid(&p->inventory, it->oid))
        return;
    it->player_owned = 1;
    inv_add(map_ilist_at(game_map(morvu, p->pos.z), p->pos), it);
}

int player_inv_pre_add(inventory*, item*)
{
    return 1;
}

void player_inv_weight_recalc(inventory*, item*)
{
    // Burden follows from the item weights, which come with the item kinds.
}
