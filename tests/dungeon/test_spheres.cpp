// Spheres of annihilation: rolling and bouncing, what they annihilate, collisions and the owner.
#include <gtest/gtest.h>

#include "core/game.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/world.h"

namespace {

// Tests spheres of annihilation: how they roll, bounce off walls and closed doors, expire, destroy
// or spare monsters, collide, and hit their owner. roll adds a sphere owned by the player to
// morvu->spheres and sets its heading. Each test then moves spheres with sphere_move for one or
// spheres_move for all. SetUp starts each test on map 2, with the player at (5, 3) and 500 hp.
// alive reports whether a sphere is still in the list, which is how a test sees one removed.
class Spheres : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        m = game_map(morvu, 2);
        p->pos = pos_new(5, 3, 2);
        p->hp = p->hp_max = 500;
        morvu->log->lastmsg.reset();
    }

    sphere* roll(position pos, direction dir, std::uint32_t lifetime = 50)
    {
        morvu->spheres.push_back(sphere_new(pos, p, lifetime));
        sphere* s = morvu->spheres.back().get();
        // Replaces the direction chosen by sphere_new, so each test decides where the sphere goes.
        s->dir = dir;
        return s;
    }

    // Only compares addresses and never dereferences s, so a pointer to a removed sphere can still
    // be checked.
    bool alive(const sphere* s) const
    {
        for (const auto& o : morvu->spheres)
            if (o.get() == s)
                return true;
        return false;
    }

    // The grid is indexed by row first, so y comes before x.
    void wall(int x, int y) { m->grid[y][x].type = LT_WALL; }

    map* m = nullptr;
};

} // namespace

TEST_F(Spheres, ANewSphereNeverStandsStill)
{
    // Two hundred new spheres are checked, and none may have a still or invalid heading.
    for (int round = 0; round < 200; round++) {
        const auto s = sphere_new(pos_new(30, 8, 2), p, 10);
        EXPECT_NE(s->dir, GD_CURR);
        EXPECT_NE(s->dir, GD_NONE);
        EXPECT_LT(s->dir, GD_MAX);
        EXPECT_EQ(s->lifetime, 10u);
        EXPECT_EQ(s->owner, p);
    }
}

TEST_F(Spheres, RollingBouncingAndVanishing)
{
    // A wall ahead turns it on in keypad order: east is followed by north-west.
    sphere* s = roll(pos_new(30, 8, 2), GD_EAST);
    wall(31, 8);
    // With east blocked at (31, 8), the same move turns the sphere north-west and steps it from
    // (30, 8) to (29, 7).
    sphere_move(s, morvu);
    EXPECT_EQ(s->pos, pos_new(29, 7, 2));
    EXPECT_EQ(s->dir, GD_NW);

    // Boxed in on all eight sides it stays, heading as before.
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (dx || dy)
                wall(29 + dx, 7 + dy);
    sphere_move(s, morvu);
    EXPECT_EQ(s->pos, pos_new(29, 7, 2));
    EXPECT_EQ(s->dir, GD_NW);

    // A closed door stops it; an open one lets it through.
    sphere* d = roll(pos_new(40, 8, 2), GD_EAST);
    // A closed door at (41, 8) counts as blocked, so the sphere turns north-west to (39, 7).
    m->grid[8][41].sobject = LS_CLOSEDDOOR;
    sphere_move(d, morvu);
    EXPECT_EQ(d->pos, pos_new(39, 7, 2)) << "turned away from the closed door";
    m->grid[8][41].sobject = LS_OPENDOOR;
    // Starts the sphere again from the same place and heading, so only the door's state differs.
    d->pos = pos_new(40, 8, 2);
    d->dir = GD_EAST;
    sphere_move(d, morvu);
    EXPECT_EQ(d->pos, pos_new(41, 8, 2));

    // With one turn to live it goes without moving.
    sphere* last = roll(pos_new(50, 8, 2), GD_EAST, 1);
    // Only the sphere whose life ran out is removed; s stays in the list.
    sphere_move(last, morvu);
    EXPECT_FALSE(alive(last));
    EXPECT_TRUE(alive(s));
}

TEST_F(Spheres, WhatItRollsOnto)
{
    struct row {
        monster_t type;
        bool survives, sphere_goes;
    };
    // Watched from beside; the hell hound resists magic yet still takes a quarter: enough.
    p->pos = pos_new(30, 9, 2);
    for (const row& r : {row{MT_GNOME, false, false}, row{MT_HELLHOUND, false, false},
                         row{MT_DEMONLORD_I, true, true}, row{MT_DISENCHANTRESS, true, true}}) {
        SCOPED_TRACE(monster_type_name(r.type));
        monster* mon = place_monster(pos_new(31, 8, 2), r.type);
        // The field of view is updated so the player sees the monster, and messages name it.
        player_update_fov(p);
        const std::uint32_t oid = mon->oid;
        const int exp_before = static_cast<int>(p->experience);
        sphere* s = roll(pos_new(30, 8, 2), GD_EAST);
        sphere_move(s, morvu);

        // Fetched again by oid, because the move may have killed the monster.
        mon = game_monster_get(morvu, oid);
        ASSERT_NE(mon, nullptr) << "the dead stay registered until the turn ends";
        EXPECT_EQ(mon->hp > 0, r.survives);
        EXPECT_EQ(alive(s), !r.sphere_goes);
        if (!r.survives) {
            EXPECT_EQ(map_get_monster_at(m, pos_new(31, 8, 2)), nullptr);
            EXPECT_GT(static_cast<int>(p->experience), exp_before) << "the owner earns the kill";
            EXPECT_EQ(p->stats.monsters_killed[r.type], 0u) << "but it is not counted as his";
        }
        // Clears dead monsters, the floor and all spheres so each row starts the same way.
        game_remove_dead_monsters(morvu);
        clear_to_floor(m);
        morvu->spheres.clear();
    }
    EXPECT_NE(told().find("The sphere of annihilation hits the gnome."), std::string::npos) << told();
    EXPECT_EQ(told().find("dispels the sphere!"), std::string::npos) << "the demon lord is invisible: " << told();
    EXPECT_NE(told().find("The disenchantress causes cancellation of the sphere!"), std::string::npos) << told();
}

TEST_F(Spheres, TwoSpheresExplodeTogether)
{
    p->pos = pos_new(33, 8, 2);
    p->eq_suit = 0;
    player_update_fov(p);
    monster* near = place_monster(pos_new(30, 9, 2), MT_BUGBEAR);
    monster* far = place_monster(pos_new(40, 8, 2), MT_BUGBEAR);
    sphere* moving = roll(pos_new(30, 8, 2), GD_EAST);
    sphere* waiting = roll(pos_new(31, 8, 2), GD_EAST);
    // The moving sphere rolls onto the waiting one at (31, 8), and both are destroyed.
    sphere_move(moving, morvu);

    EXPECT_FALSE(alive(moving));
    EXPECT_FALSE(alive(waiting));
    EXPECT_LT(near->hp, near->hp_max);
    EXPECT_EQ(far->hp, far->hp_max) << "beyond the blast";
    // The player at (33, 8) is two cells from the blast and takes between 1 and 49 damage.
    EXPECT_LE(500 - p->hp, 49);
    EXPECT_GE(500 - p->hp, 1) << "within three cells the owner is hurt too";
    EXPECT_NE(told().find("Two spheres of annihilation collide! You hear a great earth shaking blast!"),
              std::string::npos);
    EXPECT_EQ(m->grid[8][31].spill, COSMETIC_MAUVE) << "the blast stains the ground";
    EXPECT_GT(m->grid[8][31].spilltime, 0);
}

TEST_F(Spheres, ABlastOnAnotherMapIsNotHeard)
{
    // Both spheres are on map 3 while the player is on map 2, so the blast is not reported.
    sphere* moving = roll(pos_new(30, 8, 3), GD_EAST);
    clear_to_floor(game_map(morvu, 3));
    roll(pos_new(31, 8, 3), GD_EAST);
    const std::size_t before = told().size();
    sphere_move(moving, morvu);
    EXPECT_TRUE(morvu->spheres.empty());
    EXPECT_EQ(told().substr(before).find("blast"), std::string::npos) << told();
}

TEST_F(Spheres, TheOwnerIsSavedOnlyByCancellation)
{
    // From (4, 3) heading east, the sphere rolls onto the player at (5, 3).
    sphere* s = roll(pos_new(4, 3, 2), GD_EAST);
    give_effect(p, ET_CANCELLATION, 0, 100);
    sphere_move(s, morvu);
    EXPECT_FALSE(alive(s));
    // Cancellation destroys the sphere and is used up by it, so the next sphere kills the player.
    EXPECT_EQ(player_effect(p, ET_CANCELLATION), 0);
    EXPECT_NE(told().find("As the cancellation takes effect, you hear a great earth shaking blast!"),
              std::string::npos);

    sphere* again = roll(pos_new(4, 3, 2), GD_EAST);
    EXPECT_THROW(sphere_move(again, morvu), game_over);
    EXPECT_NE(told().find("You are hit by a sphere of annihilation!"), std::string::npos);
}

TEST_F(Spheres, EverySphereRollsOnceWhateverIsDestroyed)
{
    // The first two collide; the last, moved into a freed place of the list, still rolls.
    sphere* a = roll(pos_new(20, 8, 2), GD_EAST);
    roll(pos_new(21, 8, 2), GD_EAST);
    sphere* c = roll(pos_new(50, 8, 2), GD_EAST);
    sphere* d = roll(pos_new(50, 12, 2), GD_EAST);
    spheres_move(morvu);
    EXPECT_FALSE(alive(a));
    ASSERT_EQ(morvu->spheres.size(), 2u);
    // After the first two collide, both remaining spheres have moved one cell east.
    EXPECT_EQ(c->pos, pos_new(51, 8, 2));
    EXPECT_EQ(d->pos, pos_new(51, 12, 2));
}
