// Spheres of annihilation.
#include "dungeon/spheres.h"

#include <algorithm>
#include <vector>

#include "combat/combat.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

message_log* mlog() { return morvu->log.get(); }

// The owner dies unless under cancellation; then the effect is used up and the sphere is removed
// instead.
void sphere_hit_owner(game* g, sphere* s)
{
    player* p = s->owner;
    log_add_entry(mlog(), "%s", _("You are hit by a sphere of annihilation!"));
    effect* cancellation = player_effect_get(p, ET_CANCELLATION);
    if (!cancellation) {
        player_die(p, PD_SPHERE, 0);
        return;
    }
    log_add_entry(mlog(), "%s", _("As the cancellation takes effect, you hear a great earth shaking blast!"));
    // This frees s, so nothing after it may touch the sphere; sphere_move returns straight after
    // this call.
    sphere_destroy(s, g);
    player_effect_del(p, cancellation);
}

void sphere_kill_monster(sphere* s, monster* m)
{
    morvu_assert(s != nullptr && m != nullptr);
    if (monster_in_sight(m))
        log_add_entry(mlog(), _("The sphere of annihilation hits the %s."), monster_name(m).c_str());
    // Experience is read before the 2000-point hit, and granted only when monster_damage_take
    // returns false and the sphere has an owner.
    const int exp = monster_exp(m);
    // A death goes through the game's list of dead monsters; only the owner's experience is ours to give.
    if (!monster_damage_take(m, damage_new(DAM_MAGICAL, ATT_MAGIC, 2000, DAMO_SPHERE, s)) && s->owner)
        player_exp_gain(s->owner, exp);
}

// Collision message only when the player is on the same level; the blast is a radius-3 flooded
// circle around s, stopped by the map's obstacles.
void sphere_hit_sphere(game* g, sphere* s, sphere* other)
{
    const player* p = g->p.get();
    const position at = s->pos;
    map* m = game_map(g, at.z);
    if (p->pos.z == at.z) {
        if (fov_get(p->fv.get(), at))
            log_add_entry(mlog(), "%s", _("Two spheres of annihilation collide! You hear a great earth shaking blast!"));
        else
            log_add_entry(mlog(), "%s", _("You hear a great earth shaking blast!"));
    }

    const area_ptr blast = area_new_circle_flooded(at, 3, map_get_obstacles(m, at, 3, false));
    // One roll of rand_m_n(25, 50) serves the whole blast; each victim receives its own copy.
    const damage_ptr dam = damage_new(DAM_PHYSICAL, ATT_BREATH, rand_m_n(25, 50), DAMO_SPHERE, s);
    if (blast) {
        for (int y = 0; y < blast->size_y; y++) {
            for (int x = 0; x < blast->size_x; x++) {
                const position pos = pos_new(blast->start_x + x, blast->start_y + y, static_cast<int>(at.z));
                // Area cells off the map or outside the flooded shape are skipped.
                if (!pos_valid(pos) || !area_point_get(blast.get(), x, y))
                    continue;
                map_spill_set(m, pos, COSMETIC_MAUVE);
                if (monster* mon = map_get_monster_at(m, pos); mon && mon->hp > 0)
                    monster_damage_take(mon, damage_copy(*dam));
                if (pos_identical(pos, g->p->pos))
                    player_damage_take(g->p.get(), damage_copy(*dam), PD_SPHERE, 0);
            }
        }
    }
    // Both spheres go only after the whole blast has been applied.
    sphere_destroy(s, g);
    sphere_destroy(other, g);
}

} // namespace

std::unique_ptr<sphere> sphere_new(position pos, player* owner, std::uint32_t lifetime)
{
    auto s = std::make_unique<sphere>();
    s->pos = pos;
    // "Here" is no direction: east comes up twice as often.
    const int dir = rand_1n(10);
    s->dir = dir == GD_CURR ? GD_EAST : static_cast<direction>(dir);
    s->lifetime = lifetime;
    s->owner = owner;
    return s;
}

sphere* sphere_at(const game* g, position pos, const sphere* except)
{
    morvu_assert(g != nullptr);
    for (const auto& s : g->spheres)
        if (s.get() != except && pos_identical(s->pos, pos))
            return s.get();
    return nullptr;
}

// Unknown pointers are ignored; removal swaps the last element into the gap and pops it, which
// frees the sphere and changes the list order.
void sphere_destroy(sphere* s, game* g)
{
    morvu_assert(s != nullptr);
    auto& list = g->spheres;
    const auto it = std::find_if(list.begin(), list.end(), [s](const auto& o) { return o.get() == s; });
    if (it == list.end())
        return;
    // The last sphere takes the place of the one that goes.
    if (it != list.end() - 1)
        std::swap(*it, list.back());
    list.pop_back();
}

void sphere_move(sphere* s, game* g)
{
    morvu_assert(s != nullptr && g != nullptr);
    // The lifetime drops before moving, so a sphere with lifetime 1 vanishes on its next move
    // without rolling.
    if (--s->lifetime == 0) {
        sphere_destroy(s, g);
        return;
    }

    // Blocked directions turn the sphere on in keypad order, skipping "here".
    static constexpr direction order[] = {GD_SW, GD_SOUTH, GD_SE, GD_WEST, GD_EAST, GD_NW, GD_NORTH, GD_NE};
    map* m = game_map(g, s->pos.z);
    // A direction missing from the table (GD_CURR) makes find return 8, and % 8 turns that into 0,
    // GD_SW.
    int idx = static_cast<int>(std::find(std::begin(order), std::end(order), s->dir) - std::begin(order)) % 8;
    // Example: heading GD_EAST (index 4) with east blocked, GD_NW is tried next; if every try
    // fails the sphere keeps its cell and direction but still hits what is there.
    for (int tries = 0; tries <= 10; tries++) {
        const position next = pos_move(s->pos, order[idx]);
        if (pos_valid(next) && map_pos_passable(m, next)) {
            s->pos = next;
            s->dir = order[idx];
            break;
        }
        idx = (idx + 1) % 8;
    }

    // Checks run owner, monster, other sphere; the first that applies ends the move.
    if (s->owner && pos_identical(s->pos, s->owner->pos)) {
        sphere_hit_owner(g, s);
        return;
    }
    // Demons and the disenchantress remove the sphere; any other living monster takes the hit.
    if (monster* mon = map_get_monster_at(m, s->pos); mon && mon->hp > 0) {
        if (monster_flags(mon, DEMON)) {
            if (monster_in_sight(mon))
                log_add_entry(mlog(), _("%s dispels the sphere!"), monster_get_name_art(mon, ART_DEF, GC_NOM, true).c_str());
            sphere_destroy(s, g);
        } else if (mon->type == MT_DISENCHANTRESS) {
            if (monster_in_sight(mon))
                log_add_entry(mlog(), _("The %s causes cancellation of the sphere!"), monster_name(mon).c_str());
            sphere_destroy(s, g);
        } else {
            sphere_kill_monster(s, mon);
        }
        return;
    }
    if (sphere* other = sphere_at(g, s->pos, s))
        sphere_hit_sphere(g, s, other);
}

// A snapshot is needed because sphere_destroy swaps and pops g->spheres mid-loop; each pointer is
// checked against the current list before use, so spheres destroyed earlier in the round are
// skipped.
void spheres_move(game* g)
{
    morvu_assert(g != nullptr);
    std::vector<sphere*> rolling;
    for (const auto& s : g->spheres)
        rolling.push_back(s.get());
    for (sphere* s : rolling)
        if (std::any_of(g->spheres.begin(), g->spheres.end(), [s](const auto& o) { return o.get() == s; }))
            sphere_move(s, g);
}
