// The robot's count of what its games met, fed from hand-made game states, and its results between processes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bot_ask.h"
#include "bot_coverage.h"
#include "bot_jobs.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/traps.h"
#include "items/amulets.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "support/open_floor.h"

namespace {

// Linear scan of the family's member names; an unknown name records a non-fatal failure and falls
// back to index 0, so the test goes on and fails on the checks that follow.
std::size_t member(bot_family f, const std::string& name)
{
    for (std::size_t i = 0; i < bot_family_total(f); i++)
        if (bot_family_member(f, i) == name)
            return i;
    ADD_FAILURE() << "no member " << name << " in " << bot_family_name(f);
    return 0;
}

// The player stands on a walled, emptied D1 with strength 10 and an empty pack, so only what each
// test adds can be counted.
class bot_coverage_test : public empty_pack_test {
protected:
    // One action around the watch: `act` changes the game as the action would.
    template <typename F> void action(F act)
    {
        // The watch snapshots the game before `act` and compares after it, together with the bot's
        // ask state, which holds the command and what was chosen.
        watch.before(*morvu);
        act();
        watch.after(*morvu, ask);
    }
    // Advancing the game time is how these tests make an action count as spent: in the first test,
    // praying without it records nothing.
    void spend_turn() { morvu->gtime++; }
    bool seen(bot_family f, const std::string& name) { return record.seen(f, member(f, name)); }

    // Declared before the watch, which holds a reference to it, so it is constructed first.
    bot_coverage record;
    bot_coverage_watch watch{record};
    bot_ask_state ask;
};

struct fixture_case {
    sobject_t under;
    int key;
    bool turn_spent;
    int new_depth;
    // The string is the member's name in BF_FIXTURES.
    const char* counted; // the member counted, or nullptr for none
};

// Each case is judged by its effect. An altar counts only when a turn passed. The stairs down
// count only when the depth changed from 1 to 2. The caverns exit counts when the depth becomes 0.
// A dead throne and an empty square never count.
TEST_F(bot_coverage_test, fixture_actions_count_when_they_took_effect)
{
    const fixture_case cases[] = {
        {LS_ALTAR, 'p', true, 1, "LS_ALTAR:pray"},
        {LS_ALTAR, 'p', false, 1, nullptr},
        {LS_THRONE2, 'R', true, 1, "LS_THRONE2:pillage"},
        {LS_DEADTHRONE, 'R', true, 1, nullptr},
        {LS_STAIRSDOWN, '>', true, 1, nullptr},
        {LS_STAIRSDOWN, '>', true, 2, "LS_STAIRSDOWN:down"},
        {LS_CAVERNS_EXIT, '<', true, 0, "LS_CAVERNS_EXIT:up"},
        {LS_FOUNTAIN, 'F', true, 1, "LS_FOUNTAIN:wash"},
        {LS_NONE, 'p', true, 1, nullptr},
    };
    for (const fixture_case& c : cases) {
        SCOPED_TRACE(std::string(sobject_t_string(c.under)) + " " + static_cast<char>(c.key));
        // Fresh record each case, so the count checks only this case.
        record = bot_coverage();
        ask.command = c.key;
        ask.command_sobject = c.under;
        // The previous case may have changed the depth, so every case starts from D1.
        p->pos.z = 1;
        action([&] {
            if (c.turn_spent)
                spend_turn();
            p->pos.z = c.new_depth;
        });
        EXPECT_EQ(record.count(BF_FIXTURES), c.counted ? 1u : 0u);
        if (c.counted) {
            EXPECT_TRUE(seen(BF_FIXTURES, c.counted));
        }
    }
}

// On a fountain, a spent turn with no rise in potions quaffed counts as the fountain drink. Once
// the statistic rises, only the first chosen item, PO_HEAL, is counted.
TEST_F(bot_coverage_test, a_potion_counts_as_drunk_only_when_the_statistic_rose)
{
    ask.command = 'q';
    ask.command_sobject = LS_FOUNTAIN;
    ask.chosen.items = {{'q', {}, IT_POTION, PO_HEAL}, {'q', {}, IT_POTION, PO_SLEEP}};
    action([&] { spend_turn(); });
    EXPECT_EQ(record.count(BF_POTIONS), 0u);
    // Drinking from the fountain it was, not a potion.
    EXPECT_TRUE(seen(BF_FIXTURES, "LS_FOUNTAIN:drink"));

    // The ask state, with its command, fixture and chosen items, carries over; only the record is
    // emptied.
    record = bot_coverage();
    action([&] {
        spend_turn();
        p->stats.potions_quaffed++;
    });
    EXPECT_TRUE(seen(BF_POTIONS, "PO_HEAL"));
    EXPECT_FALSE(seen(BF_POTIONS, "PO_SLEEP"));
    EXPECT_FALSE(seen(BF_FIXTURES, "LS_FOUNTAIN:drink"));
}

// A read counts the first chosen scroll once scrolls read rises. A throw counts the thrown potion
// only after a turn passes. A cast counts only when spells cast rises.
TEST_F(bot_coverage_test, items_read_thrown_and_spells_cast)
{
    ask.command = 'r';
    ask.chosen.items = {{'r', {}, IT_SCROLL, ST_IDENTIFY}, {'r', {}, IT_SCROLL, ST_MAPPING}};
    action([&] { p->stats.scrolls_read++; });
    EXPECT_TRUE(seen(BF_SCROLLS, "ST_IDENTIFY"));
    EXPECT_FALSE(seen(BF_SCROLLS, "ST_MAPPING"));

    ask.command = 't';
    ask.chosen.items = {{'t', {}, IT_POTION, PO_POISON}};
    action([] {});
    EXPECT_FALSE(seen(BF_POTIONS, "PO_POISON"));
    action([&] { spend_turn(); });
    EXPECT_TRUE(seen(BF_POTIONS, "PO_POISON"));

    // Repeating the last spell chooses none: the spell repeated counts.
    ask.command = 'a';
    ask.chosen = {};
    // With no spell chosen, the watch falls back to the player's last spell.
    p->last_spell = SP_MLE;
    action([&] { p->stats.spells_cast++; });
    EXPECT_TRUE(seen(BF_SPELLS, "SP_MLE"));
    ask.chosen.spells = {SP_LIT};
    action([] {});
    EXPECT_FALSE(seen(BF_SPELLS, "SP_LIT"));
}

// Traps are recognised by the trap's player message in the log, and only among messages of the
// action's own turns.
TEST_F(bot_coverage_test, traps_and_doors_are_told_by_the_messages_of_the_action)
{
    log_set_time(morvu->log.get(), morvu->gtime);
    log_add_entry(morvu->log.get(), "%s", _(traps[TT_DART].p_message));
    // A message of an earlier turn is not this action's.
    log_set_time(morvu->log.get(), morvu->gtime + 10);
    morvu->gtime += 10;
    action([] {});
    EXPECT_EQ(record.count(BF_TRAPS), 0u);

    // Messages logged both before and after the turn is spent within one action all count.
    action([&] {
        log_add_entry(morvu->log.get(), "%s", _(traps[TT_PIT].p_message));
        log_add_entry(morvu->log.get(), "%s", _("You open the door."));
        spend_turn();
        log_set_time(morvu->log.get(), morvu->gtime);
        log_add_entry(morvu->log.get(), "%s", _(traps[TT_TRAPDOOR].p_message));
    });
    EXPECT_TRUE(seen(BF_TRAPS, "TT_PIT"));
    EXPECT_TRUE(seen(BF_TRAPS, "TT_TRAPDOOR"));
    EXPECT_FALSE(seen(BF_TRAPS, "TT_SPIKEDPIT"));
    // The door message is counted as opening a closed door.
    EXPECT_TRUE(seen(BF_FIXTURES, "LS_CLOSEDDOOR:open"));

    // A throne teleports with the words of the trap.
    ask.command = 'S';
    ask.command_sobject = LS_THRONE;
    action([&] {
        log_add_entry(morvu->log.get(), "%s", _("Zaaaappp! You've been teleported!"));
        spend_turn();
    });
    EXPECT_FALSE(seen(BF_TRAPS, "TT_TELEPORT"));
    EXPECT_TRUE(seen(BF_FIXTURES, "LS_THRONE:sit"));
}

// A building service needs the command on the building's fixture, a matching menu choice and a
// visible change in the player's state.
TEST_F(bot_coverage_test, a_service_counts_when_chosen_in_its_building_and_done)
{
    ask.command = '>';
    ask.command_sobject = LS_BANK;
    ask.chosen.menus = {{_("First National Bank of Vesk"), _("`KEY`d`end`)eposit ")}};
    action([] {});
    EXPECT_FALSE(seen(BF_BUILDINGS, "LS_BANK:deposit"));
    action([&] { p->bank_account += 100; });
    EXPECT_TRUE(seen(BF_BUILDINGS, "LS_BANK:deposit"));
    EXPECT_FALSE(seen(BF_BUILDINGS, "LS_BANK2:deposit"));

    ask.command_sobject = LS_SCHOOL;
    ask.chosen = {};
    // Index 2 of the courses taken is named course-3.
    action([&] { p->school_courses_taken[2] = 1; });
    EXPECT_TRUE(seen(BF_BUILDINGS, "LS_SCHOOL:course-3"));
    EXPECT_FALSE(seen(BF_BUILDINGS, "LS_SCHOOL:course-1"));

    ask.command_sobject = LS_MONASTERY;
    // The menu text chooses which service is counted: cure, not heal.
    ask.chosen.menus = {{_("The Monastery of Vesk"), "`KEY`d`end`) heal from poison"}};
    action([&] { p->stats.gold_spent_donation += 10; });
    EXPECT_TRUE(seen(BF_BUILDINGS, "LS_MONASTERY:cure"));
    EXPECT_FALSE(seen(BF_BUILDINGS, "LS_MONASTERY:heal"));

    // Outside a building, nothing done counts as a service.
    ask.command_sobject = LS_NONE;
    action([&] { p->stats.items_bought++; });
    EXPECT_FALSE(seen(BF_BUILDINGS, "LS_DNDSTORE:buy"));
}

// One action can record the level, the equipment worn and the monsters seen; kills are tallied
// only by finish.
TEST_F(bot_coverage_test, levels_equipment_monsters_and_kills)
{
    item* ring = item_new(IT_RING, RT_ENERGY);
    item* bow = item_new(IT_WEAPON, WT_BOW);
    for (item* it : {ring, bow})
        ASSERT_TRUE(inv_add(&p->inventory, it));
    // Amulets are one of a kind and a new game has made them all: one of them, wherever it lies.
    const item* amulet = nullptr;
    // The last amulet found in the item map is used.
    for (const auto& [oid, it] : morvu->items)
        if (it->type == IT_AMULET)
            amulet = it.get();
    ASSERT_NE(amulet, nullptr);
    // The jackal stands next to the player at (10,5); the field of view is updated inside the
    // action, so the watch sees it.
    place_monster(pos_new(11, 5, 1), MT_JACKAL);
    action([&] {
        p->eq_ring_r = ring->oid;
        p->eq_amulet = amulet->oid;
        p->eq_weapon = bow->oid;
        player_update_fov(p);
    });
    EXPECT_TRUE(seen(BF_LEVELS, "D1"));
    EXPECT_TRUE(seen(BF_RINGS, "RT_ENERGY"));
    EXPECT_TRUE(record.seen(BF_AMULETS, amulet->id));
    EXPECT_EQ(record.count(BF_AMULETS), 1u);
    EXPECT_TRUE(seen(BF_WEAPONS, "WT_BOW"));
    EXPECT_TRUE(seen(BF_MONSTERS_MET, "MT_JACKAL"));
    EXPECT_EQ(record.count(BF_MONSTERS_KILLED), 0u);
    // Two kills of one kind add one member, since families record kinds, not numbers.
    p->stats.monsters_killed[MT_GNOME] = 2;
    watch.finish(*morvu);
    EXPECT_TRUE(seen(BF_MONSTERS_KILLED, "MT_GNOME"));
    EXPECT_EQ(record.count(BF_MONSTERS_KILLED), 1u);
    // Killed unseen, met all the same.
    EXPECT_TRUE(seen(BF_MONSTERS_MET, "MT_GNOME"));
}

// PD_TOO_LATE and PD_LOST share the member "late". PD_SPELL has no ending.
TEST(bot_coverage, endings_count_by_their_cause)
{
    const std::pair<player_cod, const char*> cases[] = {
        {PD_MONSTER, "monster"}, {PD_TRAP, "trap"}, {PD_EFFECT, "effect"}, {PD_WON, "won"},
        {PD_TOO_LATE, "late"},   {PD_LOST, "late"}, {PD_QUIT, "quit"},     {PD_SPELL, nullptr},
    };
    for (const auto& [cause, name] : cases) {
        const auto ending = bot_ending_of(cause);
        ASSERT_EQ(ending.has_value(), name != nullptr) << player_cod_string(cause);
        if (name) {
            EXPECT_EQ(bot_family_member(BF_ENDINGS, *ending), name);
        }
    }
}

// A merge unites the marks, so levels 0 and 13 give a count of 2.
TEST(bot_coverage, records_merge_print_and_travel_as_text)
{
    bot_coverage a, b;
    a.mark(BF_LEVELS, 0);
    a.mark(BF_TRAPS, 2);
    b.mark(BF_LEVELS, 13);
    b.mark(BF_ENDINGS, 5);
    a.merge(b);
    EXPECT_EQ(a.count(BF_LEVELS), 2u);
    EXPECT_TRUE(a.seen(BF_ENDINGS, 5));

    const auto back = bot_coverage::parse(a.serialize());
    ASSERT_TRUE(back);
    for (int f = 0; f < BF_MAX; f++)
        EXPECT_EQ(back->count(static_cast<bot_family>(f)), a.count(static_cast<bot_family>(f)));
    EXPECT_TRUE(back->seen(BF_TRAPS, 2));
    std::string text = a.serialize();
    // The parse rejects trailing text, a truncated text and a changed first character.
    EXPECT_FALSE(bot_coverage::parse(text + "1"));
    EXPECT_FALSE(bot_coverage::parse(text.substr(0, text.size() - 1)));
    text[0] = 'x';
    EXPECT_FALSE(bot_coverage::parse(text));

    char buffer[8192] = {};
    // The stream size leaves the last byte of the zeroed buffer as a terminator for the string.
    FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(out, nullptr);
    a.print(out, true);
    std::fclose(out);
    const std::string printed = buffer;
    EXPECT_NE(printed.find("coverage levels 2/14\n  missed: D1 D2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("coverage monsters-met 0/65\n"), std::string::npos);
    // Marking ending 5 leaves the other five listed as missed, in member order.
    EXPECT_NE(printed.find("coverage endings 1/6\n  missed: monster trap effect won late\n"), std::string::npos);
}

TEST(bot_jobs, a_result_crosses_between_processes_whole)
{
    bot_result r;
    r.seed = 4000000000u;
    r.turns = 35000;
    r.actions = 123456789012ull;
    r.depth = 13;
    r.cause = "PD_MONSTER giant bat";
    // The tab and newline are turned into spaces when decoded, since they would break the
    // line-based fields.
    r.fault = "action 7: a\trule\nbroken";
    r.score = 99;
    r.coverage.mark(BF_WEAPONS, 3);
    const auto back = bot_result_decode(bot_result_encode(17, r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first, 17u);
    EXPECT_EQ(back->second.seed, r.seed);
    EXPECT_EQ(back->second.turns, r.turns);
    EXPECT_EQ(back->second.actions, r.actions);
    EXPECT_EQ(back->second.depth, r.depth);
    EXPECT_EQ(back->second.score, r.score);
    EXPECT_EQ(back->second.cause, r.cause);
    EXPECT_EQ(back->second.fault, "action 7: a rule broken");
    EXPECT_TRUE(back->second.coverage.seen(BF_WEAPONS, 3));

    // The empty string, the wrong field counts and the malformed tail are all rejected.
    for (const char* bad : {"", "done 1 2 3", "start 4", "done 1 2 3 4 5 6 0/0\tx\ty"})
        EXPECT_FALSE(bot_result_decode(bad)) << bad;
}

// Three games on two workers: each must be reported exactly once under its own plan index, with
// its seed and no fault.
TEST(bot_jobs, workers_play_every_game_of_the_plan_once)
{
    const std::vector<bot_game_plan> plan = {{5, false, false}, {6, true, false}, {7, false, true}};
    bot_options options;
    // The cap on actions keeps each game short, so at most three actions are reported.
    options.actions = 3;
    std::vector<int> reports(plan.size());
    std::vector<bot_result> results(plan.size());
    std::vector<std::string> worker_faults;
    std::string error;
    const bool started = bot_play_jobs(
        plan, options, 2, test_libdir().string(),
        [&](std::size_t i, const bot_result& r) {
            reports.at(i)++;
            results.at(i) = r;
        },
        worker_faults, error);
    ASSERT_TRUE(started) << error;
    EXPECT_TRUE(worker_faults.empty());
    for (std::size_t i = 0; i < plan.size(); i++) {
        EXPECT_EQ(reports[i], 1) << i;
        EXPECT_EQ(results[i].seed, plan[i].seed);
        EXPECT_EQ(results[i].fault, "");
        EXPECT_LE(results[i].actions, 3u);
        // Level index 0 is marked in every game, even one cut short after a few actions.
        EXPECT_TRUE(results[i].coverage.seen(BF_LEVELS, 0));
    }
}

} // namespace
