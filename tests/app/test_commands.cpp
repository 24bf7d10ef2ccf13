// The command loop: running, resting, exploring, the key prefixes and commands that do nothing or wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "app/commands.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "ui/display.h"
#include "ui/virtual_terminal.h"

namespace {

// The level every test plays on: SetUp walls it in and opens the corridor there, and several tests
// check p->pos.z against it to see that a command did not take the player to another level.
constexpr unsigned LEVEL = 5;
constexpr int ROW = 8;

// A game on an empty level of wall with one corridor along ROW from x 10 to 40. Keys are
// read from the virtual terminal; when they run out, standard input is at its end (it
// is /dev/null), so the loop returns.
class CommandLoop : public game_test {
protected:
    // The real standard input is duplicated before it is replaced so that TearDown can restore it.
    // The /dev/null descriptor can be closed right after dup2, because STDIN_FILENO now refers to
    // the same file.
    void SetUp() override
    {
        game_test::SetUp();
        saved_stdin = dup(STDIN_FILENO);
        const int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, STDIN_FILENO);
        close(null_input);

        // Monster references are cleared on the cells of every level before the registry is
        // emptied, so no cell keeps the identifier of a monster that no longer exists.
        for (auto& level : morvu->maps)
            for (auto& row : level->grid)
                for (auto& cell : row)
                    cell.m_oid = 0;
        morvu->monsters.clear();
        m = game_map(morvu, LEVEL);
        // Every cell of the test level becomes bare wall with no fixture, trap or items. Only the
        // corridor opened below is walkable.
        for (auto& row : m->grid)
            for (auto& cell : row) {
                cell.type = LT_WALL;
                cell.sobject = LS_NONE;
                cell.trap = TT_NONE;
                inv_destroy(&cell.ilist, false);
            }
        for (int x = 10; x <= 40; x++)
            open_cell(x, ROW);
        p = morvu->p.get();
        p->pos = at(12, ROW);
        // Far from the turns at which the level is topped up with monsters.
        morvu->gtime = 106;
        // The view is recomputed after the layout changes, so the first command starts from what
        // the new corridor shows.
        player_update_fov(p);
    }

    // The base fixture is torn down first. Standard input is restored afterwards, and the saved
    // duplicate is then closed so no descriptor leaks between tests.
    void TearDown() override
    {
        game_test::TearDown();
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdin);
    }

    position at(int x, int y) const { return pos_new(x, y, static_cast<int>(LEVEL)); }
    void open_cell(int x, int y) { map_tiletype_set(m, at(x, y), LT_FLOOR); }

    // The keys are queued on the virtual terminal, and mainloop runs them until input ends.
    void play(const std::string& keys)
    {
        terminal.keys(keys);
        mainloop();
    }

    static virtual_terminal::options screen_size()
    {
        virtual_terminal::options o;
        o.lines = 25;
        o.cols = 90;
        return o;
    }

    virtual_terminal terminal{screen_size()};
    int saved_stdin = -1;
    map* m = nullptr;
    player* p = nullptr;
};

} // namespace

TEST_F(CommandLoop, SideOpeningsAreLookedForAcrossTheRunningDirection)
{
    // Running straight, the cells diagonally ahead count: 'l' sees (1,-1) and (1,1) but not (0,-1)
    // or (-1,1). Running diagonally, the two orthogonal neighbours on the running side count: 'y'
    // sees (-1,0) and (0,-1) but not (-1,-1) straight ahead.
    struct {
        char move;
        int dx, dy; // an opening here ...
        bool seen;  // ... is seen by running with move
    } cases[] = {
        {'l', 1, -1, true}, {'l', 1, 1, true}, {'l', 0, -1, false}, {'l', -1, 1, false},
        {'h', -1, -1, true}, {'h', -1, 1, true}, {'h', 1, 1, false},
        {'k', -1, -1, true}, {'k', 1, -1, true}, {'k', 0, -1, false},
        {'j', -1, 1, true}, {'j', 1, 1, true}, {'j', 0, 1, false},
        {'y', -1, 0, true}, {'y', 0, -1, true}, {'y', -1, -1, false},
        {'u', 1, 0, true}, {'u', 0, -1, true}, {'u', 1, -1, false},
        {'b', -1, 0, true}, {'b', 0, 1, true}, {'b', -1, 1, false},
        {'n', 1, 0, true}, {'n', 0, 1, true}, {'n', 1, 1, false},
    };
    // The centre lies on row 4, away from the corridor on ROW, so only the one opening made in
    // each case can be found. Each opening is walled again after its check, while the centre stays
    // floor.
    const position centre = at(20, 4);
    for (const auto& c : cases) {
        map_tiletype_set(m, centre, LT_FLOOR);
        const position opening = pos_new(20 + c.dx, 4 + c.dy, static_cast<int>(LEVEL));
        map_tiletype_set(m, opening, LT_FLOOR);
        EXPECT_EQ(adjacent_corridor(centre, c.move), c.seen) << c.move << " " << c.dx << "," << c.dy;
        map_tiletype_set(m, opening, LT_WALL);
    }
    // Off the map counts as closed; any other letter looks at the cell itself.
    map_tiletype_set(m, at(0, 0), LT_FLOOR);
    // At (0,0) the cells a run to the north-west would look at lie off the map. The letter 'x'
    // only checks (0,0) itself, which was just made floor.
    EXPECT_FALSE(adjacent_corridor(at(0, 0), 'y'));
    EXPECT_TRUE(adjacent_corridor(at(0, 0), 'x'));
}

TEST_F(CommandLoop, RunningStopsWhereASideOpeningAppears)
{
    struct {
        const char* name;
        std::string keys;
        int start;
        std::vector<std::pair<int, int>> openings;
        int stop;
    } cases[] = {
        {"opening ahead", "L", 12, {{30, ROW - 1}}, 29},
        {"slash prefix", "/l", 12, {{30, ROW - 1}}, 29},
        {"g prefix with a digit", "g6", 12, {{30, ROW - 1}}, 29},
        // A run started beside an opening goes on past it.
        {"started beside a side room", "L", 12, {{13, ROW + 1}, {14, ROW + 1}, {15, ROW + 1}, {30, ROW - 1}}, 29},
        {"no opening", "L", 12, {}, 40},
        {"running west", "H", 20, {{11, ROW + 1}}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [x, y] : c.openings)
            open_cell(x, y);
        p->pos = at(c.start, ROW);
        player_update_fov(p);
        play(c.keys);
        EXPECT_EQ(p->pos.x, c.stop);
        // The openings are walled again so that the next case starts from the plain corridor.
        for (const auto& [x, y] : c.openings)
            map_tiletype_set(m, at(x, y), LT_WALL);
    }
}

TEST_F(CommandLoop, RunningStopsAtAThreatInView)
{
    // The player starts at 12, so the jackal at 17 is five cells down the corridor.
    place_monster(at(17, ROW), MT_JACKAL);
    play("L");
    EXPECT_EQ(p->pos.x, 13) << "one step, then the jackal is seen";
}

TEST_F(CommandLoop, RestingStopsWhenHealedOrDisturbed)
{
    struct {
        const char* keys;
        bool hurt;
        bool jackal;
        bool one_turn;
    } cases[] = {
        {"w", false, false, true},
        {"/5", false, false, true},
        {"w", true, false, false},
        {"g5", true, false, false},
        {"w", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.hurt ? " hurt" : "") + (c.jackal ? " jackal" : ""));
        // The clock is reset to 106 in each case, so a single turn always shows as 107.
        morvu->gtime = 106;
        p->hp = c.hurt ? 1 : static_cast<int>(player_get_hp_max(p));
        p->mp = static_cast<int>(player_get_mp_max(p));
        // Identifier 0 stands for "no jackal placed" and skips the clean-up below.
        const std::uint32_t jackal = c.jackal ? place_monster(at(17, ROW), MT_JACKAL)->oid : 0;
        player_update_fov(p);
        play(c.keys);
        if (c.one_turn)
            EXPECT_EQ(morvu->gtime, 107u);
        else
            EXPECT_GT(morvu->gtime, 107u);
        EXPECT_LE(morvu->gtime, 106u + 101u) << "resting ends after 100 turns at the latest";
        if (jackal) {
            // The jackal is removed from the cells of the test level and from the registry, so it
            // cannot disturb the next case.
            for (auto& row : m->grid)
                for (auto& cell : row)
                    cell.m_oid = 0;
            morvu->monsters.erase(jackal);
        }
    }
}

TEST_F(CommandLoop, WizardKeysDoNothingOutsideWizardMode)
{
    ASSERT_FALSE(morvu->wizard);
    const auto gold = p->bank_account;
    const auto level = p->level;
    // Hit points are set to 1 so that any healing key would show up in the check below.
    p->hp = 1;
    // The keys are '*', '+', '-', '&', Ctrl-X and Ctrl-F. Each check after it is one effect these
    // keys would have in wizard mode.
    play(std::string("*+-&") + char(DK_CTRL('X')) + char(DK_CTRL('F')));
    EXPECT_EQ(p->bank_account, gold);
    EXPECT_EQ(p->level, level);
    EXPECT_EQ(p->hp, 1);
    EXPECT_EQ(p->pos.z, LEVEL);
    EXPECT_FALSE(morvu->fullvis);
    EXPECT_EQ(morvu->gtime, 106u) << "no time passed";
}

TEST_F(CommandLoop, CommandsThatFindNothingSaySo)
{
    struct {
        sobject_t here;
        const char* keys;
        const char* message;
    } cases[] = {
        {LS_STAIRSUP, ">", "There is nothing to enter here."},
        {LS_ELEVATORUP, ">", "There is nothing to enter here."},
        {LS_CAVERNS_EXIT, ">", "There is nothing to enter here."},
        {LS_NONE, ">", "There is nothing to enter here."},
        {LS_NONE, "\\", "You have not discovered any item yet."},
        {LS_NONE, "\t", "You do not wear any equipment."},
    };
    // Nothing known, nothing worn.
    p->identified_potions.fill(0);
    p->identified_scrolls.fill(0);
    for (auto slot : player_equipment_slots)
        p->*slot = 0;
    for (const auto& c : cases) {
        // The cases put a fixture under the player that '>' cannot enter, including plain floor,
        // then try the item list and equipment commands.
        SCOPED_TRACE(c.keys + std::string(" on fixture ") + std::to_string(c.here));
        map_sobject_set(m, p->pos, c.here);
        // The log's time is set to the current turn and its entries are emptied, so only what this
        // command logs remains.
        log_set_time(morvu->log.get(), morvu->gtime);
        morvu->log->entries.clear();
        play(c.keys);
        EXPECT_EQ(told(), c.message);
        EXPECT_EQ(p->pos.z, LEVEL);
    }
}

TEST_F(CommandLoop, ARefusalTwiceInATurnIsToldOnceAndTheCellMenuOpens)
{
    // Firing a melee weapon is refused, pressed twice in one turn as once.
    log_set_time(morvu->log.get(), morvu->gtime);
    morvu->log->entries.clear();
    // The second 'f' in the same turn adds no second copy of the refusal.
    play("ff");
    EXPECT_EQ(told(), "The uncursed dagger +0 is not a ranged weapon!");

    // A right click on the player's cell opens the menu of the place; resting there says nothing.
    log_set_time(morvu->log.get(), morvu->gtime);
    morvu->log->entries.clear();
    const std::uint32_t before = morvu->gtime;
    // A right-button press on the player's own cell is followed by 'r'. Only one turn passes, and
    // nothing is logged.
    terminal.input({mouse(p->pos.x, p->pos.y, BUTTON3_PRESSED), key('r')});
    mainloop();
    EXPECT_EQ(told(), "");
    EXPECT_EQ(morvu->gtime, before + 1);
}

TEST_F(CommandLoop, ExaminingLogsNoTrailingSpace)
{
    log_set_time(morvu->log.get(), morvu->gtime);
    morvu->log->entries.clear();
    play(":");
    const std::string text = told();
    ASSERT_FALSE(text.empty());
    // The brackets around the text make a trailing space visible when the check fails.
    EXPECT_NE(text.back(), ' ') << "[" << text << "]";
}

TEST_F(CommandLoop, TravelAgainForgetsAnArrivalButNotAnInterruption)
{
    play("V");
    EXPECT_NE(told().find("No travel destination known."), std::string::npos) << "no journey yet";

    // The corridor is remembered; the cursor starts on the player and six cells east is the destination.
    for (int x = 10; x <= 40; x++)
        p->memory[LEVEL][ROW][x].type = LT_FLOOR;
    morvu->log = log_new();
    // The keys mean: 'v' opens the cursor on the player, six '6' keys move it east, carriage
    // return confirms, and 'V' travels again. 12 + 6 gives the arrival at 18.
    play("v666666\rV");
    EXPECT_EQ(p->pos, at(18, ROW));
    EXPECT_NE(told().find("No travel destination known."), std::string::npos) << "arrival forgets the destination";

    // A jackal in view stops the journey before its first step; "V" takes it up again
    // (and is stopped again while the jackal stays).
    morvu->log = log_new();
    p->pos = at(12, ROW);
    player_update_fov(p);
    // The jackal at 16 stands between the player and the destination at 18.
    place_monster(at(16, ROW), MT_JACKAL);
    play("v666666\rV");
    EXPECT_EQ(p->pos, at(12, ROW));
    EXPECT_EQ(told().find("No travel destination known."), std::string::npos) << "the destination is kept";
}

TEST_F(CommandLoop, TheWizardsTeleportRefusesAMonstersCell)
{
    morvu->wizard = true;
    place_monster(at(15, ROW), MT_JACKAL);
    player_update_fov(p);
    // Ctrl-T, three steps east and confirm aims at 15, the jackal's cell. Two steps then aim at
    // 14, which is free.
    play(std::string(1, char(DK_CTRL('T'))) + "666\r");
    EXPECT_EQ(p->pos, at(12, ROW));
    EXPECT_NE(told().find("There is a monster in the way."), std::string::npos);

    play(std::string(1, char(DK_CTRL('T'))) + "66\r");
    EXPECT_EQ(p->pos, at(14, ROW));
}

TEST_F(CommandLoop, GoingDownATeleportTrapTakesATurn)
{
    // The trap lies on the player's own cell. '>' sets it off, and the player ends somewhere else
    // on the same level after one turn.
    map_trap_set(m, p->pos, TT_TELEPORT);
    const position from = p->pos;
    play(">");
    EXPECT_FALSE(pos_identical(p->pos, from));
    EXPECT_EQ(p->pos.z, LEVEL);
    EXPECT_EQ(morvu->gtime, 107u);
}

TEST_F(CommandLoop, ExploringWalksTheCorridorToItsEndsAndSaysSo)
{
    log_set_time(morvu->log.get(), morvu->gtime);
    morvu->log->entries.clear();
    play("e");
    EXPECT_NE(told().find("Nothing left to explore here."), std::string::npos);
    // Every corridor cell from 10 to 40 is remembered, and so is the wall just past the east end.
    for (int x = 10; x <= 40; x++)
        EXPECT_EQ(p->memory[LEVEL][ROW][x].type, LT_FLOOR) << x;
    EXPECT_EQ(p->memory[LEVEL][ROW][41].type, LT_WALL);
    // The east end is the last frontier reached; no way down is known, so nothing is asked.
    EXPECT_GE(p->pos.x, 34);
}

TEST_F(CommandLoop, AKeyPressedWhileExploringStopsItAndIsTheNextCommand)
{
    log_set_time(morvu->log.get(), morvu->gtime);
    morvu->log->entries.clear();
    // '$' arrives while exploring. It stops the walk after one step and then runs as a command,
    // which logs the bank balance.
    play("e$");
    EXPECT_EQ(p->pos, at(13, ROW)) << "one step east, then the key";
    EXPECT_NE(told().find("gold on your bank account"), std::string::npos);
    EXPECT_EQ(told().find("Nothing left"), std::string::npos);
}

TEST_F(CommandLoop, ExploringTakesNoStepWithAThreatInView)
{
    // The clock stays at 106 below: no step and no turn are taken.
    place_monster(at(17, ROW), MT_JACKAL);
    player_update_fov(p);
    play("e");
    EXPECT_EQ(p->pos, at(12, ROW));
    EXPECT_EQ(morvu->gtime, 106u);
}
