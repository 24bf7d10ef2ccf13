// The context menu of a map cell: what it offers where, and what the choices do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "ui/context.h"
#include "ui/virtual_terminal.h"

namespace {

// The entries as the menu shows them, hot keys marked by the bracket.
const std::vector<std::string> all_labels = {
    "g)o here", "a)ttack", "a)pproach", "f)ire weapon", "t)hrow item", "c)ast a spell", "go d)own", "go u)p",
    "e)nter", "d)rink from fountain", "w)ash at fountain", "p)ray at altar", "desecrate the altar (x)",
    "s)it on throne", "p)illage throne", "r)est here", "e)xplore",
};

// The player at (10, 8) on open floor, with an empty pack and no spells.
class ContextMenu : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, p->pos.z);
        clear_to_floor(m, true);
        p->pos = at(10, 8);
        p->eq_weapon = 0;
        p->known_spells.clear();
        inv_destroy(&p->inventory, false);
        player_update_fov(p);
        virtual_terminal::options o;
        o.lines = 25;
        o.cols = 90;
        term = std::make_unique<virtual_terminal>(o);
    }

    position at(int x, int y) const { return pos_new(x, y, static_cast<int>(p->pos.z)); }

    // The entries the menu offered at pos, after the keys given answered it.
    std::vector<std::string> offered(position pos, const std::string& answer = "\033")
    {
        term->snapshots.clear();
        term->keys(answer);
        turns = context_menu(p, pos, &then);
        std::vector<std::string> labels;
        if (term->snapshots.empty())
            return labels;
        const screen_snapshot& s = term->snapshots.front();
        for (const std::string& label : all_labels)
            if (s.contains(label))
                labels.push_back(label);
        return labels;
    }

    player* p = nullptr;
    map* m = nullptr;
    std::unique_ptr<virtual_terminal> term;
    context_outcome then;
    int turns = -1;
};

TEST_F(ContextMenu, OffersWhatSuitsTheCell)
{
    using labels = std::vector<std::string>;
    m->grid[8][10].sobject = LS_STAIRSDOWN;
    EXPECT_EQ(offered(p->pos), (labels{"go d)own", "r)est here", "e)xplore"}));
    // Casting here needs a spell that acts on the caster: magic missile does not.
    p->known_spells.push_back(spell{SP_MLE, 1, 0});
    EXPECT_EQ(offered(p->pos), (labels{"go d)own", "r)est here", "e)xplore"}));
    p->known_spells.push_back(spell{SP_STR, 1, 0});
    EXPECT_EQ(offered(p->pos), (labels{"c)ast a spell", "go d)own", "r)est here", "e)xplore"}));

    // An empty floor cell in view: go, throw when something can be thrown, cast a positional spell.
    inv_add(&p->inventory, item_new(IT_WEAPON, WT_DAGGER));
    EXPECT_EQ(offered(at(14, 8)), (labels{"g)o here", "t)hrow item", "c)ast a spell"}));

    // A monster two cells away is approached or shot at, never attacked; one beside the player is attacked.
    place_monster(at(12, 8), MT_KOBOLD);
    player_update_fov(p);
    EXPECT_EQ(offered(at(12, 8)), (labels{"a)pproach", "t)hrow item", "c)ast a spell"}));
    item* bow = item_new(IT_WEAPON, WT_BOW);
    inv_add(&p->inventory, bow);
    p->eq_weapon = bow->oid;
    EXPECT_EQ(offered(at(12, 8)), (labels{"a)pproach", "f)ire weapon", "t)hrow item", "c)ast a spell"}));
    place_monster(at(11, 9), MT_KOBOLD);
    player_update_fov(p);
    EXPECT_EQ(offered(at(11, 9)), (labels{"a)ttack", "f)ire weapon", "t)hrow item", "c)ast a spell"}));
}

TEST_F(ContextMenu, ABuildingsCellOffersEnteringInsteadOfExploring)
{
    using labels = std::vector<std::string>;
    // Both would answer to "e".
    m->grid[8][10].sobject = LS_BANK;
    EXPECT_EQ(offered(p->pos), (labels{"e)nter", "r)est here"}));
    m->grid[8][10].sobject = LS_NONE;
    EXPECT_EQ(offered(p->pos), (labels{"r)est here", "e)xplore"}));
}

TEST_F(ContextMenu, GoesOnlyWhereThePlayerKnowsTheWayIsOpen)
{
    for (map_tile_t ground : {LT_WALL, LT_MOUNTAIN, LT_DEEPWATER}) {
        m->grid[8][12].type = ground;
        player_update_fov(p);
        EXPECT_TRUE(offered(at(12, 8)).empty()) << "ground " << ground;
    }
    m->grid[8][12].type = LT_FLOOR;
    m->grid[8][12].sobject = LS_CLOSEDDOOR;
    player_update_fov(p);
    EXPECT_TRUE(offered(at(12, 8)).empty());
}

TEST_F(ContextMenu, CellsOutOfViewAreDescribedFromMemory)
{
    using labels = std::vector<std::string>;
    // Far beyond sight: stairs and a sword the player never saw.
    const position far = at(60, 8);
    m->grid[8][60].sobject = LS_STAIRSDOWN;
    inv_add(map_ilist_at(m, far), item_new(IT_WEAPON, WT_LONGSWORD));
    p->known_spells.push_back(spell{SP_MLE, 1, 0});
    inv_add(&p->inventory, item_new(IT_WEAPON, WT_DAGGER));
    player_tile_memory& mem = p->memory[far.z][far.y][far.x];
    mem = {};
    morvu->log->entries.clear();
    EXPECT_TRUE(offered(far).empty());
    EXPECT_TRUE(term->snapshots.empty()) << "no menu for a cell never seen";
    EXPECT_NE(told().find("There is nothing to do here."), std::string::npos);

    // Remembered as floor with a fountain: that is what is told, and only the way there is offered.
    mem.type = LT_FLOOR;
    mem.sobject = LS_FOUNTAIN;
    EXPECT_EQ(offered(far), (labels{"g)o here"}));
    const screen_snapshot& s = term->snapshots.front();
    EXPECT_TRUE(s.contains("Floor. You see a bubbling fountain there."));
    EXPECT_FALSE(s.contains("staircase"));
    EXPECT_FALSE(s.contains("sword"));
}

TEST_F(ContextMenu, ChoicesRunAndTellTheirTurns)
{
    // Go here sets the destination and takes no time; resting takes one turn.
    EXPECT_TRUE(offered(at(14, 8), "g").size() == 1);
    EXPECT_EQ(then.travel_to, at(14, 8));
    EXPECT_EQ(turns, 0);
    offered(p->pos, "r");
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(pos_valid(then.travel_to));

    // Approaching takes one step along the path.
    monster* kobold = place_monster(at(14, 8), MT_KOBOLD);
    player_update_fov(p);
    offered(kobold->pos, "a");
    EXPECT_EQ(p->pos, at(11, 8));
    EXPECT_GT(turns, 0);

    // Exploring is left to the command loop; it takes no time here.
    offered(p->pos, "e");
    EXPECT_TRUE(then.explore);
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(p->pos, at(11, 8));

    // Cancelled, nothing happens.
    offered(kobold->pos, "\033");
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(p->pos, at(11, 8));
    EXPECT_FALSE(then.explore);
}

TEST_F(ContextMenu, NothingOutsideTheMapOrWithNothingToDo)
{
    EXPECT_TRUE(offered(pos_invalid).empty());
    EXPECT_EQ(turns, 0);
    EXPECT_TRUE(term->snapshots.empty()) << "no menu";

    // Another map's cell offers nothing either.
    const position elsewhere = pos_new(10, 8, static_cast<int>(p->pos.z) + 1);
    EXPECT_TRUE(offered(elsewhere).empty());
    EXPECT_EQ(turns, 0);
}

} // namespace
