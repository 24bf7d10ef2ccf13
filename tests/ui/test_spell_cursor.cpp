// The spells that ask for a cell start their cursor on the nearest monster in view.
#include <gtest/gtest.h>

#include <memory>

#include "core/ask.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "ui/display_ask.h"
#include "ui/virtual_terminal.h"
#include "world/world.h"

namespace {

// Puts the player on a cleared floor level at column 10, row 8 with ptarget set to 0. It opens a
// 25-line, 90-column virtual terminal and installs the display's ask table, so spells read their
// cursor keys from the test's queued input.
class SpellCursor : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, p->pos.z);
        clear_to_floor(m, true);
        p->pos = pos_new(10, 8, static_cast<int>(p->pos.z));
        p->ptarget = 0;
        virtual_terminal::options o;
        o.lines = 25;
        o.cols = 90;
        term = std::make_unique<virtual_terminal>(o);
        ask_install(&display_ask_table());
    }
    void TearDown() override
    {
        // The ask table is removed before the terminal is freed.
        ask_install(nullptr);
        term.reset();
        game_test::TearDown();
    }

    // Places an orc dx columns along the player's row and recomputes the field of view, so the
    // spells count the new monster as in view.
    monster* orc_at(int dx)
    {
        monster* mon = place_monster(pos_new(p->pos.x + dx, p->pos.y, static_cast<int>(p->pos.z)), MT_ORC);
        player_update_fov(p);
        return mon;
    }

    player* p = nullptr;
    map* m = nullptr;
    std::unique_ptr<virtual_terminal> term;
};

} // namespace

TEST_F(SpellCursor, OneEnterAimsAtTheNearestMonster)
{
    // The orc at +3 is nearer than the one at +5, so one Enter, which accepts where the cursor
    // starts, turns the nearer orc's cell into wall.
    orc_at(5);
    const position near = orc_at(3)->pos;
    term->keys("\n");
    ASSERT_TRUE(spell_make_wall(nullptr, p));
    EXPECT_EQ(map_tiletype_at(m, near), LT_WALL);

    // The walled-in orc is gone when the turn ends: the next nearest is the one behind the player.
    game_remove_dead_monsters(morvu);
    // After the +3 orc is removed, the orc at −2 (distance 2) is nearer than the one still at +5.
    const position behind = orc_at(-2)->pos;
    // Drains earlier messages so that the next news() holds only the vaporize spell's message.
    news();
    term->keys("\n");
    ASSERT_TRUE(spell_vaporize_rock(nullptr, p));
    EXPECT_EQ(news(), "The orc can't be vaporized.");

    const std::size_t spheres = morvu->spheres.size();
    term->keys("\n");
    ASSERT_TRUE(spell_create_sphere(nullptr, p));
    ASSERT_EQ(morvu->spheres.size(), spheres + 1);
    EXPECT_EQ(morvu->spheres.back()->pos, behind);
}
