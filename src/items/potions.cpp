// Potions: their per-game appearances, drinking and breaking.
#include "items/potions.h"

#include <string>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"

static const potion_appearance& appearance(unsigned potion_id)
{
    morvu_assert(potion_id < PO_MAX);
    const int row = morvu->potion_desc_mapping[potion_id];
    morvu_assert(row >= 0 && row < static_cast<int>(std::size(potion_obfuscation)));
    return potion_obfuscation[row];
}

// The word is translated in the "potion" context, like the table's names.
const char* potion_desc(unsigned potion_id)
{
    return item_ctx_gettext("potion", appearance(potion_id).desc);
}

// Reads the same mapped row as potion_desc, so a kind's word and colour always match.
colour_t potion_colour(unsigned potion_id)
{
    return appearance(potion_id).fg;
}

namespace {

// The log stays owned by the game; callers only borrow the raw pointer.
message_log* mlog() { return morvu->log.get(); }

// Holy water and poison are applied, the cure is kept; the others are drunk.
bool is_applied(const item* potion)
{
    return potion->id == PO_WATER || potion->id == PO_POISON || potion->id == PO_CURE_DIANTHR;
}

// The instant healing also cures sickness and poison; true when it cured either.
bool cure_sickness_and_poison(player* p)
{
    bool cured = false;
    // The delete is written before "|| cured" so that it runs for both types. With the operands
    // swapped, short-circuiting would leave the poison in place once the sickness had been cured.
    for (effect_t type : {ET_SICKNESS, ET_POISON})
        if (effect* e = player_effect_get(p, type))
            cured = player_effect_del(p, e) || cured;
    return cured;
}

// What the potion does, by kind: whether that revealed the kind and whether it was used up.
item_usage_result potion_act(player* p, item* potion)
{
    // By default nothing is revealed and one potion is used up; each case below overrides what it
    // decides.
    item_usage_result result{false, true};
    switch (potion->id) {
    case PO_WATER: {
        // The blessing re-merges the pack: the holy water in use stays out of it meanwhile.
        item* piece = item_hold_apart(p, potion);
        if (potion_holy_water(p)) {
            item_destroy(piece);
            p->stats.potions_quaffed++;
        } else if (!inv_add(&p->inventory, piece)) {
            inv_add(map_ilist_at(game_map(morvu, p->pos.z), p->pos), piece);
        }
        p->identified_potions[PO_WATER] = 1;
        return {true, false};
    }
    case PO_RECOVERY: result.identified = potion_recovery(p); break;
    case PO_OBJ_DETECT:
    case PO_TRE_DETECT: result.identified = potion_detect_item(p, potion) > 0; break;
    case PO_AMNESIA: result.identified = potion_amnesia(p, potion); break;
    // The cure runs whatever the effect reported; identified is true if either step told the
    // player something.
    case PO_MAX_HP:
        result.identified = potion_with_effect(p, potion);
        result.identified = cure_sickness_and_poison(p) || result.identified;
        break;
    // Poison always reveals its kind. It is used up only when a weapon was really coated, so
    // cancelling the choice keeps the potion.
    case PO_POISON:
        result.identified = true;
        result.used_up = potion_poison_weapon(p);
        break;
    case PO_SEE_INVISIBLE:
        // A blind drinker loses one blindness effect instead of gaining the potion's effect.
        if (effect* blind = player_effect_get(p, ET_BLINDNESS)) {
            player_effect_del(p, blind);
            result.identified = true;
        } else {
            result.identified = potion_with_effect(p, potion);
        }
        break;
    case PO_CURE_DIANTHR:
        log_add_entry(mlog(), "%s", _("You really want to keep the potion for your daughter."));
        // Returns {}: neither identified nor used up, so the potion is kept and not counted.
        return {};
    default: result.identified = potion_with_effect(p, potion); break;
    }
    return result;
}

// The first carried type from amulet to weapon, other than gold and gems; none without.
item_t carried_object_type(const monster* mon)
{
    // Walks the types in enumeration order and skips gold and gems. For example, a monster
    // carrying a ring and a book yields IT_BOOK, because book comes first.
    for (int t = IT_AMULET; t <= IT_WEAPON; t++)
        if (t != IT_GOLD && t != IT_GEM && monster_is_carrying_item(mon, static_cast<item_t>(t)))
            return static_cast<item_t>(t);
    return IT_NONE;
}

item_t carried_treasure_type(const monster* mon)
{
    // Gems win over gold when a monster carries both.
    if (monster_is_carrying_item(mon, IT_GEM))
        return IT_GEM;
    return monster_is_carrying_item(mon, IT_GOLD) ? IT_GOLD : IT_NONE;
}

// With treasure true this picks the first gold or gem in the pile; otherwise the first item of any
// other type. An empty pile gives none.
const item* first_matching(const inventory* pile, bool treasure)
{
    for (unsigned i = 0; i < inv_length(pile); i++) {
        const item* it = inv_get(pile, i);
        if ((it->type == IT_GOLD || it->type == IT_GEM) == treasure)
            return it;
    }
    return nullptr;
}

// The ground's noun after "the": its description ("a wall") without the article.
std::string ground_noun(map_tile_t tile, grammar_case gcase)
{
    // rfind(article, 0) == 0 is a prefix test. "a wall" becomes "wall"; a description without a
    // leading "a " or "an " is returned unchanged.
    std::string desc = noun_phrase(mt_get_desc(tile), ART_NONE, gcase, false, false);
    for (const char* article : {"a ", "an "})
        if (desc.rfind(article, 0) == 0)
            return desc.substr(std::char_traits<char>::length(article));
    return desc;
}

// Water, lava, fire, cloud and wall swallow it; other ground keeps a stain.
void breaks_on_ground(map* m, position pos, const item* potion, const std::string& name)
{
    const map_tile_t tile = map_tiletype_at(m, pos);
    // Relies on the tile enumeration placing every swallowing ground after LT_FLOOR. Those tiles
    // take the accusative ("into"), get no stain, and the early return skips the spill.
    if (tile > LT_FLOOR) {
        log_add_entry(mlog(), _("%s splashes into the %s."), name.c_str(), ground_noun(tile, GC_ACC).c_str());
        return;
    }
    log_add_entry(mlog(), _("%s shatters on the %s."), name.c_str(), ground_noun(tile, GC_DAT).c_str());
    // The stain takes the potion's own colour, the same one item_colour gives for the item.
    map_spill_set(m, pos, item_colour(potion));
}

} // namespace

void item_curse_strikes(player* p, damage_t type, const item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // From 1 to hit points - 1: at 1 hit point nothing at all.
    if (p->hp < 2)
        return;
    // The damage is credited to the item and recorded as a curse death carrying the item's type.
    player_damage_take(p, damage_new(type, ATT_NONE, rand_1n(p->hp), DAMO_ITEM, it), PD_CURSE, it->type);
}

item* item_hold_apart(player* p, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // A stack stays in the pack one piece smaller; a single item is taken out of it. Either way
    // the weight is recalculated, and the caller then owns the piece: it must put it back or
    // destroy it.
    item* piece = it;
    if (it->count > 1)
        piece = item_split(it, 1);
    else
        inv_del_element(&p->inventory, it);
    player_inv_weight_recalc(p->inventory.get(), nullptr);
    return piece;
}

bool item_filter_poisonable(const item* it)
{
    // charges == 0 keeps an already poisoned weapon out; potion_poison_weapon gives it 5.
    return it->type == IT_WEAPON && weapons[it->id].wc == WC_MELEE && it->charges == 0;
}

item_usage_result potion_quaff(player* p, item* potion)
{
    morvu_assert(p != nullptr && potion != nullptr && potion->type == IT_POTION);
    const bool applied = is_applied(potion);
    // A curse the player knows about refuses the drink before any turn is spent.
    if (potion->cursed && potion->blessed_known) {
        log_add_entry(mlog(), "%s", applied ? _("You'd rather not use this cursed potion.")
                                            : _("You'd rather not drink this cursed potion."));
        return {};
    }
    const std::string desc =
        item_describe_gc(potion, player_item_known(p, potion), true, potion->count == 1, GC_ACC);
    log_add_entry(mlog(), applied ? _("You use %s.") : _("You drink %s."), desc.c_str());
    // The oid is kept because the two-turn move may destroy or move the potion. Afterwards it is
    // fetched again and must still be in the pack, or nothing happens.
    const std::uint32_t oid = potion->oid;
    if (!player_make_move(p, 2, true, applied ? _("using %s") : _("drinking %s"), desc.c_str()))
        return {};
    potion = game_item_get(morvu, oid);
    if (!potion || !inv_contains(p->inventory.get(), oid))
        return {};

    item_usage_result result{false, true};
    // An unknown curse hurts the drinker and uses up the potion, but never identifies the kind.
    if (potion->cursed) {
        log_add_entry(mlog(), "%s", _("The potion is foul!"));
        log_add_entry(mlog(), "%s", _("You spit gore!"));
        p->stats.potions_quaffed++;
        item_curse_strikes(p, DAM_POISON, potion);
        return result;
    }
    result = potion_act(p, potion);
    if (result.used_up)
        p->stats.potions_quaffed++;
    return result;
}

int potion_with_effect(player* p, item* potion)
{
    morvu_assert(p != nullptr && potion != nullptr);
    const effect_t type = potions[potion->id].effect_t;
    // Potions acting on their own report success here without adding an effect.
    if (type == ET_NONE)
        return 1;
    effect* e = effect_new(type);
    e->item = potion->oid;
    if (potion->id == PO_GIANT_STR) {
        e->turns = static_cast<std::uint32_t>(divert(250, 20));
        e->amount = 10;
    }
    // A blessing doubles the duration of a lasting effect and otherwise the amount. For example, a
    // blessed potion whose effect lasts 1 turn with amount 5 gets amount 10.
    if (potion->blessed) {
        if (e->turns > 1)
            e->turns *= 2;
        else
            e->amount *= 2;
    }
    // The start message is checked before e is handed to player_effect_add. The result is 1 only
    // when the effect announces itself.
    const bool told = effect_get_msg_start(e) != nullptr;
    player_effect_add(p, e);
    return told;
}

int potion_amnesia(player* p, item*)
{
    morvu_assert(p != nullptr);
    // Only the current level's memory is wiped; other levels stay remembered. The potion argument
    // is unused, and the result is always 1.
    for (auto& row : p->memory[p->pos.z])
        for (player_tile_memory& mem : row) {
            mem.type = LT_NONE;
            mem.sobject = LS_NONE;
            mem.item = IT_NONE;
            mem.trap = TT_NONE;
        }
    log_add_entry(mlog(), "%s", _("You stagger for a moment..."));
    return 1;
}

int potion_detect_item(player* p, item* potion)
{
    morvu_assert(p != nullptr && potion != nullptr);
    const bool treasure = potion->id == PO_TRE_DETECT;
    map* m = game_map(morvu, p->pos.z);
    auto& memory = p->memory[p->pos.z];
    int marked = 0;
    // A ground item marks the cell first. Only a blessed potion also looks at monsters, whose
    // carried types are drawn in DOVE_GREY. marked counts cells, not items.
    for (int y = 0; y < MAP_MAX_Y; y++) {
        for (int x = 0; x < MAP_MAX_X; x++) {
            const position pos = pos_new(x, y, p->pos.z);
            player_tile_memory& mem = memory[y][x];
            if (const item* it = first_matching(map_ilist_at(m, pos)->get(), treasure)) {
                mem.item = it->type;
                mem.item_colour = item_colour(it);
                marked++;
                continue;
            }
            const monster* mon = potion->blessed ? map_get_monster_at(m, pos) : nullptr;
            if (!mon)
                continue;
            const item_t carried = treasure ? carried_treasure_type(mon) : carried_object_type(mon);
            if (carried == IT_NONE)
                continue;
            mem.item = carried;
            mem.item_colour = DOVE_GREY;
            marked++;
        }
    }
    // On level 5, treasure finding also reveals the LS_BANK2 object if the map has one; that cell
    // is not counted in marked.
    if (treasure && p->pos.z == 5) {
        const position bank = map_find_sobject(m, LS_BANK2);
        if (pos_valid(bank))
            memory[bank.y][bank.x].sobject = LS_BANK2;
    }
    if (marked > 0)
        log_add_entry(mlog(), "%s", treasure ? _("You sense the presence of treasure.")
                                             : _("You sense the presence of objects."));
    return marked;
}

int potion_recovery(player* p)
{
    morvu_assert(p != nullptr);
    bool recovered = false;
    // Removes every drain of each ability. Breaking when a delete fails keeps the while loop from
    // spinning on an effect that stays. Dizziness is removed once.
    for (effect_t type : {ET_DEC_CON, ET_DEC_DEX, ET_DEC_INT, ET_DEC_STR, ET_DEC_WIS})
        while (effect* e = player_effect_get(p, type))
            if (!player_effect_del(p, e))
                break;
            else
                recovered = true;
    if (effect* e = player_effect_get(p, ET_DIZZINESS))
        recovered = player_effect_del(p, e) || recovered;
    if (!recovered)
        return 0;
    log_add_entry(mlog(), "%s", _("You feel more capable."));
    return 1;
}

int potion_holy_water(player* p)
{
    morvu_assert(p != nullptr);
    if (inv_length_filtered(p->inventory.get(), item_filter_nonblessed) == 0) {
        log_add_entry(mlog(), "%s", _("You're not carrying any items in need of a blessing."));
        return 0;
    }
    // Cancelling the choice returns 0, so the water is kept.
    item* it = ask_item(_("Choose an item to bless"), p, &p->inventory, item_filter_nonblessed);
    if (!it)
        return 0;
    // The name is taken before the blessing changes the item's state.
    const std::string desc =
        str_capitalize_first(item_describe_gc(it, player_item_known(p, it), false, true, GC_NOM));
    // Blessing an already blessed item still spends the water (returns 1), but at least the player
    // learns of the blessing.
    if (it->blessed) {
        it->blessed_known = 1;
        const std::string name = item_describe_gc(it, player_item_known(p, it), false, true, GC_NOM);
        log_add_entry(mlog(), it->count == 1 ? _("Nothing happens. Apparently, %s was already blessed.")
                                             : _("Nothing happens. Apparently, %s were already blessed."),
                      name.c_str());
    } else {
        log_add_entry(mlog(), it->count == 1 ? _("%s glows in a white light.") : _("%s glow in a white light."),
                      desc.c_str());
        // A cursed item first loses its curse; it takes a second application to bless it.
        if (it->cursed)
            item_remove_curse(it);
        else
            item_bless(it);
    }
    // Remerging after the change lets the item stack with identical pieces in the pack.
    player_item_remerge(p, it);
    return 1;
}

int potion_poison_weapon(player* p)
{
    morvu_assert(p != nullptr);
    if (inv_length_filtered(p->inventory.get(), item_filter_poisonable) == 0) {
        log_add_entry(mlog(), "%s", _("You're not carrying a weapon that could be poisoned."));
        return 0;
    }
    item* weapon = ask_item(_("Choose a weapon to poison"), p, &p->inventory, item_filter_poisonable);
    if (!weapon)
        return 0;
    log_add_entry(mlog(), _("You coat %s with poison."),
                  item_describe_gc(weapon, player_item_known(p, weapon), true, true, GC_ACC).c_str());
    // Five poisoned charges; item_filter_poisonable rejects the weapon until they are spent.
    weapon->charges = 5;
    weapon->charge_source = SP_MAX;
    return 1;
}

bool potion_pos_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator&, void* data1, void*)
{
    item* potion = static_cast<item*>(data1);
    player* p = morvu->p.get();
    const position pos = ray[idx];
    map* m = game_map(morvu, pos.z);
    const std::string name =
        str_capitalize_first(item_describe_gc(potion, player_item_known(p, potion), true, true, GC_NOM));
    const map_tile_t tile = map_tiletype_at(m, pos);
    const sobject_t so = map_sobject_at(m, pos);
    const bool last = idx + 1 >= ray.size();
    monster* mon = map_get_monster_at(m, pos);

    if (so != LS_NONE && !so_is_passable(so)) {
        log_add_entry(mlog(), _("%s shatters at %s."), name.c_str(), noun_phrase(so_get_desc(so), ART_NONE, GC_DAT, false, false));
        map_spill_set(m, pos, item_colour(potion));
    } else if (!mt_is_passable(tile)) {
        breaks_on_ground(m, pos, potion, name);
    } else if (mon && mon->hp > 0 && chance(combat_chance_player_to_monster_hit(p, mon, false))) {
        log_add_entry(mlog(), _("%s shatters on the %s."), name.c_str(), monster_get_name(mon).c_str());
        // The monster receives the potion's effect unblessed, whatever the potion's blessing.
        if (const effect_t type = potions[potion->id].effect_t; type != ET_NONE)
            monster_effect_add(mon, effect_new(type));
        if (potion->id == PO_WATER && potion->blessed && monster_flags(mon, UNDEAD)) {
            log_add_entry(mlog(), _("Smoke emerges where %s pours over the %s."),
                          item_describe_gc(potion, player_item_known(p, potion), true, true, GC_NOM).c_str(),
                          monster_get_name(mon).c_str());
            const int amount = rand_1n(monster_hp(mon) + 1);
            monster_damage_take(mon, damage_new(DAM_PHYSICAL, ATT_TOUCH, amount, DAMO_PLAYER, p));
        }
    } else if (pos_identical(pos, p->pos)) {
        // Back in the thrower's hands: it breaks without a word.
    } else if (!last) {
        // Still flying: the caller moves on to the next cell, and the potion survives.
        return false;
    } else {
        // The end of the flight: it falls to the ground.
        breaks_on_ground(m, pos, potion, name);
    }
    // Every path returning true destroys the potion, so the caller must not touch data1 after a
    // true result.
    item_destroy(potion);
    return true;
}
