// Firing, the flight of shots and thrown weapons, and where missiles land.
#include <algorithm>

#include "core/ask.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/quiver.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

message_log* mlog() { return morvu->log.get(); }

// A missile as the subject of a message: "The arrow".
std::string missile_name(const player* p, const item* missile)
{
    return str_capitalize_first(item_describe_gc(missile, player_item_known(p, missile), true, true, GC_NOM));
}

std::string monster_object(const monster* m) { return monster_get_name_art(m, ART_DEF, GC_ACC, false); }

// A monster still standing in the cell, other than the one that shot.
monster* target_at(const map* mp, position pos, const damage_originator& damo)
{
    monster* m = map_get_monster_at(mp, pos);
    if (!m || m->hp <= 0 || (damo.ot == DAMO_MONSTER && m == damo.originator))
        return nullptr;
    return m;
}

// The end of a flight that hit nothing: in a wall, or at the last cell of the ray.
bool flight_ends(map* mp, item* missile, const std::vector<position>& ray, std::size_t idx)
{
    if (map_pos_transparent(mp, ray[idx]) && idx + 1 < ray.size())
        return false;
    weapon_ammo_drop(mp, missile, ray, idx);
    return true;
}

} // namespace

// Damage is the weapon's plus the ammunition's; a monster shooter adds a draw from rand_0n(level +
// 1) and the game difficulty. Example: weapon 5, ammo 3, level 4 and difficulty 2 give 10 plus the
// draw.
damage_ptr weapon_get_ranged_damage(const damage_originator& damo, const item* weapon, const item* ammo)
{
    int amount = weapon_damage(weapon) + ammo_damage(ammo);
    if (damo.ot == DAMO_MONSTER) {
        const monster* shooter = static_cast<const monster*>(damo.originator);
        amount += static_cast<int>(rand_0n(static_cast<std::uint32_t>(monster_level(shooter) + 1))) + morvu->difficulty;
    }
    return damage_new(DAM_PHYSICAL, ATT_WEAPON, amount, damo.ot, damo.originator);
}

// The result is always true, so a callback can end a flight with it.
bool weapon_ammo_drop(map* m, item* ammo, const std::vector<position>& ray, std::size_t idx)
{
    // With no cells there is nowhere to land, so the missile is destroyed.
    if (ray.empty()) {
        item_destroy(ammo);
        return true;
    }
    // The index is clamped to the ray, then moved back over opaque cells, so the missile lands in
    // the last open cell before a wall, or in the first cell.
    idx = std::min(idx, ray.size() - 1);
    while (idx > 0 && !map_pos_transparent(m, ray[idx]))
        idx--;
    const position pos = ray[idx];
    const map_tile_t ground = map_tiletype_at(m, pos);
    // Breakage chance is fragility plus 15, capped at 100: fragility 20 gives 35%. Deep water,
    // lava or a floor list refusing the item also destroy it.
    if (chance(std::min(item_fragility(ammo) + 15, 100)) || ground == LT_DEEPWATER || ground == LT_LAVA
        || !inv_add(map_ilist_at(m, pos), ammo))
        item_destroy(ammo);
    return true;
}

// Called by map_trajectory for each cell with the launcher and the missile; true ends the flight.
bool weapon_shoot_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo, void* data1,
    void* data2)
{
    const item* weapon = static_cast<const item*>(data1);
    item* missile = static_cast<item*>(data2);
    player* p = morvu->p.get();
    const position pos = ray[idx];
    map* mp = game_map(morvu, pos.z);
    const bool own = damo.ot == DAMO_PLAYER;

    if (monster* m = target_at(mp, pos, damo)) {
        const std::string name = missile_name(p, missile);
        // The player's shots roll to hit; a monster's shots always hit any monster in their way.
        if (!own || chance(combat_chance_player_to_monster_hit(p, m, true))) {
            if (monster_in_sight(m))
                log_add_entry(mlog(), _("%s hits %s."), name.c_str(), monster_object(m).c_str());
            damage_ptr dam = weapon_get_ranged_damage(damo, weapon, missile);
            weapon_ammo_drop(mp, missile, ray, idx);
            monster_damage_take(m, std::move(dam));
            return true;
        }
        // After a miss, flight_ends decides whether the missile stops here or flies on.
        if (monster_in_sight(m))
            log_add_entry(mlog(), _("%s misses %s."), name.c_str(), monster_object(m).c_str());
    } else if (pos_identical(pos, p->pos)) {
        const std::string name = missile_name(p, missile);
        // Evading lets the missile fly on; the message differs for the player's own ricochet and
        // for a monster's shot, which a blind player is not told about.
        if (player_evade(p)) {
            if (own)
                log_add_entry(mlog(), _("%s whizzes by you!"), name.c_str());
            else if (!player_effect(p, ET_BLINDNESS))
                log_add_entry(mlog(), _("%s misses you."), name.c_str());
        } else {
            log_add_entry(mlog(), _("%s hits you!"), name.c_str());
            damage_ptr dam = weapon_get_ranged_damage(damo, weapon, missile);
            // The piece lies on the floor before the blow can end the game.
            weapon_ammo_drop(mp, missile, ray, idx);
            // Own shots are recorded as a ricochet with cause 0, others with the shooting
            // monster's type.
            const int cause = own ? 0 : static_cast<const monster*>(damo.originator)->type;
            player_damage_take(p, std::move(dam), own ? PD_RICOCHET : PD_MONSTER, cause);
            return true;
        }
    }
    return flight_ends(mp, missile, ray, idx);
}

bool weapon_throw_pos_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo, void* data1,
    void*)
{
    item* weapon = static_cast<item*>(data1);
    player* p = morvu->p.get();
    const position pos = ray[idx];
    map* mp = game_map(morvu, pos.z);

    // A thrown weapon deals only its own damage and, unlike a shot, does not check the player's
    // cell.
    if (monster* m = target_at(mp, pos, damo)) {
        const std::string name = missile_name(p, weapon);
        if (chance(combat_chance_player_to_monster_hit(p, m, false))) {
            if (monster_in_sight(m))
                log_add_entry(mlog(), _("%s hits %s."), name.c_str(), monster_object(m).c_str());
            damage_ptr dam = damage_new(DAM_PHYSICAL, ATT_WEAPON, weapon_damage(weapon), DAMO_PLAYER, p);
            weapon_ammo_drop(mp, weapon, ray, idx);
            monster_damage_take(m, std::move(dam));
            return true;
        }
        if (monster_in_sight(m))
            log_add_entry(mlog(), _("%s misses %s."), name.c_str(), monster_object(m).c_str());
    }
    return flight_ends(mp, weapon, ray, idx);
}

bool weapon_fire(player* p, position target)
{
    // Each check below logs its reason and returns false before any ammunition is taken.
    if (!player_movement_possible(p))
        return false;
    message_log* log = mlog();
    if (!p->eq_weapon) {
        log_add_entry(log, "%s", _("You do not wield any weapon!"));
        return false;
    }
    item* weapon = game_item_get(morvu, p->eq_weapon);
    const bool weapon_known = player_item_known(p, weapon);
    const std::string wdesc = item_describe_gc(weapon, weapon_known, true, true, GC_DAT);
    if (!weapon_is_ranged(weapon)) {
        log_add_entry(log, _("%s is not a ranged weapon!"),
                      str_capitalize_first(item_describe_gc(weapon, weapon_known, true, true, GC_NOM)).c_str());
        return false;
    }
    if (!p->eq_quiver) {
        log_add_entry(log, "%s", _("You have no ammunition in your quiver!"));
        return false;
    }
    item* ammo = game_item_get(morvu, p->eq_quiver);
    // The ammunition's class must match the class the wielded launcher fires.
    if (ammos[ammo->id].ac != weapons[weapon->id].ammo) {
        log_add_entry(log, _("You cannot fire %s with %s."),
                      item_describe_art(ammo, player_item_known(p, ammo), true, ART_INDEF, GC_ACC).c_str(), wdesc.c_str());
        return false;
    }

    // pos_invalid makes the player choose a target; a cancelled target or one on another level
    // aborts.
    if (pos_identical(target, pos_invalid))
        target = ask_position(_("Select a target"), true, false, 0, false, true);
    if (!pos_valid(target) || target.z != p->pos.z) {
        log_add_entry(log, _("You did not fire %s."), wdesc.c_str());
        return false;
    }
    const map* mp = game_map(morvu, p->pos.z);
    const monster* m = map_get_monster_at(mp, target);
    if (!m) {
        log_add_entry(log, "%s", _("I see no monster there."));
        return false;
    }
    if (m->type == MT_TOWN_PERSON) {
        log_add_entry(log, "%s", _("Gosh! How dare you!"));
        return false;
    }
    // A ray with no cells means there is no clear shot.
    if (map_ray(mp, p->pos, target).empty()) {
        log_add_entry(log, "%s", _("You have no clear shot."));
        return false;
    }
    log_add_entry(log, _("You fire %s at %s."), wdesc.c_str(), monster_object(m).c_str());

    // One piece flies: a stack is split and the pack weight recalculated, while the last piece is
    // unequipped and taken out of the pack.
    item* piece = ammo;
    const bool last = ammo->count == 1;
    if (!last) {
        piece = item_split(ammo, 1);
        player_inv_weight_recalc(p->inventory.get(), ammo);
    } else {
        player_item_unequip(p, &p->inventory, ammo, true);
        inv_del_element(&p->inventory, ammo);
        // The last piece stays in the quiver for its flight, so that its accuracy counts.
        p->eq_quiver = piece->oid;
    }
    piece->fired = 1;
    // The guard's destructor clears the quiver after map_trajectory returns, and only when the
    // last piece was fired.
    struct quiver_emptied {
        player* p;
        bool last;
        ~quiver_emptied()
        {
            if (last)
                p->eq_quiver = 0;
        }
    } emptied{p, last};

    const damage_originator damo{DAMO_PLAYER, p};
    // map_trajectory calls weapon_shoot_hit for each cell, passing the weapon and the piece as its
    // two data pointers.
    map_trajectory(p->pos, target, damo, weapon_shoot_hit, weapon, piece, false, item_glyph(IT_AMMO),
                   item_colour(piece), false);
    // Returns true once a shot is on its way, whatever it hit.
    return true;
}

void weapon_quiver_refill(player* p, std::uint32_t oid)
{
    // Equal ammunition already merged into the quivered stack when it was added.
    const item* picked = game_item_get(morvu, oid);
    // Nothing changes when the quiver is already filled, or the item is not ammunition in the
    // pack, or no ranged weapon firing its class is wielded.
    if (p->eq_quiver || !picked || picked->type != IT_AMMO || !inv_contains(p->inventory.get(), oid))
        return;
    const item* weapon = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr;
    if (weapon && weapon_is_ranged(weapon) && ammos[picked->id].ac == weapons[weapon->id].ammo)
        p->eq_quiver = oid;
}
