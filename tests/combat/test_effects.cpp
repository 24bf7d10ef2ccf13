// Timed effects: creation, merging, countdown, the player's side and the stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/effects.h"
#include "core/random.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/world.h"

namespace {

class Effects : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        // Each test starts with no effects, so counts of p->effects and the text from
        // player_effect_text reflect only what the test itself adds.
        p->effects.clear();
        p->regen_counter = 1000;
        // Reading the news here throws away what the setup printed; each later call returns only
        // the messages produced since the call before it.
        news();
    }
};

TEST_F(Effects, CreationVariesOnlyWhatTheTableSays)
{
    // Durations and amounts are drawn at random, so each check runs 100 times; protection's 250
    // turns may come out anywhere from 225 to 274, while its amount of 3 never changes.
    for (int i = 0; i < 100; i++) {
        const effect* e = effect_new(ET_PROTECTION); // 250 turns, varied; amount 3, fixed
        EXPECT_GE(e->turns, 225u);
        EXPECT_LE(e->turns, 274u);
        EXPECT_EQ(e->amount, 3);
        const effect* d = effect_new(ET_INC_DAMAGE); // both varied
        EXPECT_GE(d->amount, 9);
        EXPECT_LE(d->amount, 10);
        EXPECT_EQ(effect_new(ET_DETECT_MONSTER)->turns, 10u); // not varied
        const unsigned pit = effect_new(ET_TRAPPED)->turns; // 10 varies by one
        EXPECT_TRUE(pit == 9 || pit == 10) << pit;
    }
    // A new effect takes the current game time as its start, has item 0 (no item), and is
    // registered so that game_effect_get finds it by oid.
    effect* e = effect_new(ET_HEROISM);
    EXPECT_EQ(e->start, morvu->gtime);
    EXPECT_EQ(e->item, 0u);
    EXPECT_EQ(game_effect_get(morvu, e->oid), e);
    // The copy is registered under a new oid but carries the same turns and amount.
    effect* copy = effect_copy(e);
    EXPECT_NE(copy->oid, e->oid);
    EXPECT_EQ(copy->turns, e->turns);
    EXPECT_EQ(copy->amount, e->amount);
}

TEST_F(Effects, MergingRules)
{
    struct merge_case {
        const char* what;
        effect_t type;
        int first_amount, second_amount;
        unsigned first_turns, second_turns;
        bool second_on_item;
        bool merged_kept;  // effect_add returns the first effect
        std::size_t entries;
        int amount;        // summed by the query
        unsigned turns;    // of the first effect
    };
    // Each row adds two effects of one type to an empty list. Worked row: poison has both flags,
    // so amounts 2 and 3 sum to 5 and the duration becomes the longer one, 80. The last two rows
    // clamp the sum: EFFECT_AMOUNT_MAX - 5 plus 10 stops at EFFECT_AMOUNT_MAX, and the same
    // happens on the negative side.
    const merge_case cases[] = {
        {"inc_amount adds, keeps the duration", ET_SPEED, 25, 25, 100, 200, false, true, 1, 50, 100},
        {"inc_duration takes the longer", ET_PROTECTION, 3, 3, 100, 200, false, true, 1, 3, 200},
        {"inc_duration keeps the longer first", ET_PROTECTION, 3, 3, 200, 100, false, true, 1, 3, 200},
        {"both flags", ET_POISON, 2, 3, 50, 80, false, true, 1, 5, 80},
        {"neither flag discards the second", ET_LIFE_PROTECTION, 1, 1, 2500, 3000, false, false, 1, 1, 2500},
        {"an item's effect is never merged", ET_SPEED, 25, 25, 100, 0, true, false, 2, 50, 100},
        {"stacking stops at the limit a saved game holds", ET_SICKNESS, EFFECT_AMOUNT_MAX - 5, 10, 100, 100, false, true, 1,
         EFFECT_AMOUNT_MAX, 100},
        {"and on the negative side", ET_SPEED, -EFFECT_AMOUNT_MAX + 5, -10, 100, 100, false, true, 1, -EFFECT_AMOUNT_MAX, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        effect_list list;
        effect* first = effect_new(c.type);
        first->amount = c.first_amount;
        first->turns = c.first_turns;
        ASSERT_EQ(effect_add(list, first), first);
        effect* second = effect_new(c.type);
        second->amount = c.second_amount;
        second->turns = c.second_turns;
        // Any nonzero item id binds the second effect to an item; 0 leaves it free to merge.
        second->item = c.second_on_item ? 99 : 0;
        // The id is taken now because the lookup below must still work after effect_add has
        // removed a merged or discarded second effect from the game.
        const std::uint32_t second_id = second->oid;
        effect* result = effect_add(list, second);
        if (c.merged_kept)
            EXPECT_EQ(result, first);
        else if (c.second_on_item)
            EXPECT_EQ(result, second);
        else
            EXPECT_EQ(result, nullptr);
        EXPECT_EQ(game_effect_get(morvu, second_id) != nullptr, c.second_on_item);
        EXPECT_EQ(list.size(), c.entries);
        // effect_query sums every entry of the type, so in the item row the two separate speed
        // entries of 25 give 50.
        EXPECT_EQ(effect_query(list, c.type), c.amount);
        EXPECT_EQ(first->turns, c.turns);
    }
}

TEST_F(Effects, QueriesSkipItemEffectsOnlyWhenFetching)
{
    effect_list list;
    effect* worn = effect_new(ET_PROTECTION);
    worn->item = 7;
    effect_add(list, worn);
    // effect_get passes over item-bound entries, but effect_query counts both kinds: the worn
    // protection and the timed one, 3 each, give 6.
    EXPECT_EQ(effect_get(list, ET_PROTECTION), nullptr);
    effect* timed = effect_add(list, effect_new(ET_PROTECTION));
    EXPECT_EQ(effect_get(list, ET_PROTECTION), timed);
    EXPECT_EQ(effect_query(list, ET_PROTECTION), 6);
    EXPECT_EQ(effect_query(list, ET_SPEED), 0);
}

TEST_F(Effects, CountdownEndsOnTheLastTurnAndNeverForPermanentOnes)
{
    effect* e = effect_new(ET_STEALTH);
    e->turns = 3;
    // effect_expire lowers the count and returns what is left, except that the step to zero
    // returns -1: 3 gives 2, then 1, then -1. A count of 0 is permanent, so it returns 0 and
    // leaves the count alone.
    EXPECT_EQ(effect_expire(e), 2);
    EXPECT_EQ(effect_expire(e), 1);
    EXPECT_EQ(effect_expire(e), -1);
    e->turns = 0;
    EXPECT_EQ(effect_expire(e), 0);
    EXPECT_EQ(e->turns, 0u);
}

TEST_F(Effects, PermanentEffectsNeverFade)
{
    effect e{};
    // Fading holds only for one to five turns left; 0 is permanent and 6 is not yet near the end.
    const std::pair<unsigned, bool> cases[] = {{0, false}, {1, true}, {5, true}, {6, false}};
    for (auto [turns, fading] : cases) {
        e.turns = turns;
        EXPECT_EQ(effect_fading(&e), fading) << turns;
    }
}

TEST_F(Effects, WorldTurnsCountDownWithStartAndEndMessages)
{
    // Trace with 7 turns: the first move leaves 6 and prints nothing, the next leaves 5 and prints
    // the fading notice, four more leave 1, and the last move ends the effect with its closing
    // message.
    effect* e = effect_new(ET_WALL_WALK);
    e->turns = 7;
    EXPECT_EQ(player_effect_add(p, e), e);
    EXPECT_EQ(news(), "You can now walk through walls.");
    player_make_move(p, 1, false, nullptr);
    EXPECT_EQ(news(), "");
    // The flag is cleared first, so the check below shows it was set during this very move, the
    // one that reports the fading.
    p->attacked = false;
    player_make_move(p, 1, false, nullptr);
    EXPECT_NE(news().find("Your attunement to the walls is fading!"), std::string::npos);
    EXPECT_TRUE(p->attacked);
    player_make_move(p, 4, false, nullptr);
    EXPECT_EQ(player_effect(p, ET_WALL_WALK), 1);
    player_make_move(p, 1, false, nullptr);
    EXPECT_EQ(player_effect(p, ET_WALL_WALK), 0);
    EXPECT_NE(news().find("You can no longer walk through walls."), std::string::npos);

    // Being trapped counts down only by trying to move.
    give_effect(p, ET_TRAPPED, 1, 3);
    // Five world turns pass without any attempt to move, and the count stays at 3.
    player_make_move(p, 5, false, nullptr);
    EXPECT_EQ(player_effect_get(p, ET_TRAPPED)->turns, 3u);
}

TEST_F(Effects, EveryEffectEndingOnOneTurnIsRemoved)
{
    // Deleting moves the last entry into the gap: a walk over the list itself would skip some.
    const effect_t types[] = {ET_STEALTH, ET_AWARENESS, ET_INFRAVISION, ET_ENLIGHTENMENT, ET_PROTECTION};
    for (effect_t type : types)
        give_effect(p, type, 0, 2);
    // give_effect takes the amount, then the turns; this effect outlasts the two-turn move and
    // ends at 48.
    effect* lasting = give_effect(p, ET_REFLECTION, 1, 50);
    // Zero turns make this effect permanent, so it stays in the list with its count still 0.
    effect* worn = give_effect(p, ET_RESIST_FIRE, 25, 0);
    player_make_move(p, 2, false, nullptr);
    ASSERT_EQ(p->effects.size(), 2u);
    EXPECT_EQ(lasting->turns, 48u);
    EXPECT_EQ(worn->turns, 0u);
    const std::string said = news();
    for (const char* end : {"You're not stealthy anymore.", "You are no longer aware of your surroundings.",
                            "Your vision returns to normal.", "You are no longer enlightened.", "Your protection wanes."})
        EXPECT_NE(said.find(end), std::string::npos) << end;
}

TEST_F(Effects, AWalkOverACopySurvivesDeletionsAndAdditions)
{
    effect_list list;
    std::vector<std::uint32_t> ids;
    for (effect_t type : {ET_STEALTH, ET_AWARENESS, ET_INFRAVISION, ET_ENLIGHTENMENT})
        ids.push_back(effect_add(list, effect_new(type))->oid);
    std::vector<std::uint32_t> visited;
    // The walk visits the ids that were present when it began, skipping any deleted since. The
    // first visit deletes ids[0] and ids[1], so ids[1] is never reached. The REFLECTION effects
    // added during the walk are not visited either, which leaves ids[0], ids[2] and ids[3].
    effect_list_walk(list, [&](std::uint32_t id) {
        visited.push_back(id);
        // Each visit removes the entry and the one after it in creation order, and adds one.
        effect_del(list, game_effect_get(morvu, id));
        if (id == ids[0])
            effect_del(list, game_effect_get(morvu, ids[1]));
        effect_add(list, effect_new(ET_REFLECTION));
    });
    EXPECT_EQ(visited, (std::vector<std::uint32_t>{ids[0], ids[2], ids[3]}));
}

TEST_F(Effects, InstantEffectsChangeBaseAttributes)
{
    effect* up = effect_new(ET_INC_STR);
    up->amount = 2;
    // Instant effects change the attribute at once and are not kept, so nullptr comes back; +2
    // takes strength from 12 to 14, and -2 returns it to 12 with another message.
    EXPECT_EQ(player_effect_add(p, up), nullptr);
    EXPECT_EQ(p->strength, 14u);
    EXPECT_EQ(news(), "Your muscles are stronger!");
    effect* down = effect_new(ET_INC_STR);
    down->amount = -2;
    player_effect_add(p, down);
    EXPECT_EQ(p->strength, 12u);
    EXPECT_EQ(news(), "Your strength returns to normal.");
    player_effect_add(p, effect_new(ET_DEC_WIS));
    EXPECT_EQ(p->wisdom, 11u);
    EXPECT_TRUE(p->effects.empty());

    effect* rnd = effect_new(ET_INC_RND);
    rnd->amount = 3;
    player_effect_add(p, rnd);
    // Which attributes ET_INC_RND raises is random, so the test checks only the total of all five.
    EXPECT_EQ(p->strength + p->dexterity + p->constitution + p->intelligence + p->wisdom, 62u);

    p->hp_max = 40;
    effect* max = effect_new(ET_INC_HP_MAX); // 5 % of 40
    player_effect_add(p, max);
    EXPECT_EQ(p->hp_max, 42u);
    p->mp_max = 10;
    p->mp = 3;
    effect* mp = effect_new(ET_INC_MP_MAX);
    mp->amount = 1; // 0.1 rounds up to the least gain
    player_effect_add(p, mp);
    EXPECT_EQ(p->mp_max, 11u);
    // Raising the maximum also raised current mana by the same point, from 3 to 4.
    EXPECT_EQ(p->mp, 4);
}

TEST_F(Effects, HealingAtFullHealthFromAPotionRaisesTheMaximum)
{
    p->hp_max = 40;
    p->hp = 10;
    effect* heal = effect_new(ET_INC_HP);
    heal->amount = 20;
    // A heal with no item raises hp from 10 only to 18, well below the maximum of 40.
    player_effect_add(p, heal);
    EXPECT_EQ(p->hp, 18);
    EXPECT_EQ(news(), "You feel better.");

    p->hp = 40;
    item* potion = item_new(IT_POTION, PO_HEAL);
    effect* drunk = effect_new(ET_INC_HP);
    drunk->amount = 20;
    drunk->item = potion->oid;
    // At full health the same amount from a potion-bound effect raises hp_max by one, from 40 to
    // 41, and hp follows it.
    player_effect_add(p, drunk);
    EXPECT_EQ(p->hp_max, 41u);
    EXPECT_EQ(p->hp, 41);
    EXPECT_EQ(news(), "You feel healthy!");
    item_destroy(potion);
}

TEST_F(Effects, KeptEffectsAndTheirRemoval)
{
    // A potion's effect is kept apart and then runs its course as a timed one.
    item* potion = item_new(IT_POTION, PO_HEAL);
    for (int i = 0; i < 2; i++) {
        effect* e = effect_new(ET_INC_STR);
        e->turns = 100;
        e->amount = 10;
        e->item = potion->oid;
        // A potion-bound effect is stored as a free timed one: the same object comes back with its
        // item cleared. The two entries stay apart, and their +10 each on top of strength 12 give
        // 32.
        effect* kept = player_effect_add(p, e);
        ASSERT_EQ(kept, e);
        EXPECT_EQ(kept->item, 0u);
    }
    EXPECT_EQ(p->effects.size(), 2u);
    EXPECT_EQ(player_get_str(p), 32);
    item_destroy(potion);

    // A second life protection is lost without a word.
    news();
    effect* first = player_effect_add(p, effect_new(ET_LIFE_PROTECTION));
    EXPECT_EQ(news(), "You've never felt so safe.");
    // The duplicate is discarded without a message, and the first remains the one that is found.
    EXPECT_EQ(player_effect_add(p, effect_new(ET_LIFE_PROTECTION)), nullptr);
    EXPECT_EQ(news(), "");
    EXPECT_EQ(player_effect_get(p, ET_LIFE_PROTECTION), first);

    // Removal tells the end, or the start of a negative effect.
    effect* clumsy = effect_new(ET_INC_DEX);
    clumsy->turns = 50;
    clumsy->amount = -3;
    // With a negative amount the messages swap: adding reports the return to normal, and deleting
    // reports the gain.
    player_effect_add(p, clumsy);
    EXPECT_EQ(news(), "Your dextrousness returns to normal.");
    const std::uint32_t id = clumsy->oid;
    EXPECT_TRUE(player_effect_del(p, clumsy));
    EXPECT_EQ(news(), "You feel skilful!");
    // Deletion also removes the effect from the game, so its id no longer resolves.
    EXPECT_EQ(game_effect_get(morvu, id), nullptr);
    effect* stray = effect_new(ET_STEALTH);
    // stray was never given to the player, so deletion fails and prints nothing.
    EXPECT_FALSE(player_effect_del(p, stray));
    EXPECT_EQ(news(), "");
}

TEST_F(Effects, AnItemsEffectsComeAndGoWithIt)
{
    item* ring = item_new(IT_RING, RT_PROTECTION);
    ASSERT_TRUE(ring->effects);
    const std::size_t before = p->effects.size();
    // The ring holds a list of effect ids, and adding it appends each of them to the player's
    // list.
    player_effects_add(p, ring->effects.get());
    EXPECT_EQ(p->effects.size(), before + ring->effects->size());
    const int worn = player_effect(p, ET_PROTECTION);
    // Worn effects never run out.
    player_make_move(p, 20, false, nullptr);
    EXPECT_EQ(player_effect(p, ET_PROTECTION), worn);
    player_effects_del(p, ring->effects.get());
    EXPECT_EQ(p->effects.size(), before);
    // Taking the effects off the player does not destroy them; they stay registered for the ring.
    for (std::uint32_t id : *ring->effects)
        EXPECT_NE(game_effect_get(morvu, id), nullptr);
    // Both calls must accept a null list.
    player_effects_add(p, nullptr);
    player_effects_del(p, nullptr);
    item_destroy(ring);
}

TEST_F(Effects, DescriptionsInListOrderEachOnce)
{
    give_effect(p, ET_SPEED, 25, 10);
    effect* worn = effect_new(ET_SPEED);
    worn->item = 5;
    effect_add(p->effects, worn);
    give_effect(p, ET_RESIST_FIRE, 25, 0);
    give_effect(p, ET_BLINDNESS, 1, 10);
    // The player gets one description per type, in list order: the item-bound second speed entry
    // adds no second "fast", and the permanent fire resistance adds no text.
    EXPECT_EQ(player_effect_text(p), (std::vector<std::string>{"fast", "blind"}));
}

TEST_F(Effects, TypeNamesRoundTrip)
{
    // Each type's name maps back to its value; ET_MAX, one past the last type, has the empty name,
    // and an unknown name gives ET_NONE.
    for (int t = 0; t < ET_MAX; t++)
        EXPECT_EQ(effect_t_value(effect_t_string(static_cast<effect_t>(t))), t);
    EXPECT_STREQ(effect_t_string(ET_TRAPPED), "ET_TRAPPED");
    EXPECT_STREQ(effect_t_string(static_cast<effect_t>(ET_MAX)), "");
    EXPECT_EQ(effect_t_value("ET_NO_SUCH"), ET_NONE);
}

TEST_F(Effects, StoredEffectsComeBackUnderTheirIdentifiers)
{
    effect* timed = effect_new(ET_POISON);
    timed->amount = 7;
    timed->turns = 33;
    timed->start = 12;
    effect* worn = effect_new(ET_RESIST_COLD);
    worn->item = 41;
    worn->turns = 0;
    effect_list list{timed->oid, worn->oid};
    // Each record holds one effect's own fields, while effects_serialize stores only the list's
    // ids; below, the records are restored first and the id list after them.
    const auto records = nlohmann::ordered_json::array({effect_serialize(timed), effect_serialize(worn)});
    const auto ids = effects_serialize(list);
    // Destroying the effects frees their ids; the next test shows that a record whose oid is still
    // in use is refused.
    for (std::uint32_t id : list)
        effect_destroy(game_effect_get(morvu, id));

    for (const auto& record : records)
        ASSERT_NE(effect_deserialize(record), nullptr);
    effect_list back;
    ASSERT_TRUE(effects_deserialize(ids, back));
    EXPECT_EQ(back, list);
    const effect* t = game_effect_get(morvu, list[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, ET_POISON);
    EXPECT_EQ(t->amount, 7);
    EXPECT_EQ(t->turns, 33u);
    EXPECT_EQ(t->start, 12u);
    EXPECT_EQ(t->item, 0u);
    const effect* w = game_effect_get(morvu, list[1]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type, ET_RESIST_COLD);
    EXPECT_EQ(w->item, 41u);
    // Serializing the restored worn effect gives back its original record exactly.
    EXPECT_EQ(effect_serialize(w), records[1]);
}

TEST_F(Effects, DamagedStoredEffectsAreRefused)
{
    const std::uint32_t taken = effect_new(ET_SPEED)->oid;
    // Each of these is refused: a record that is not an object, no type, an unknown type, oid 0,
    // negative turns, a floating-point amount, an amount too large for the field, an oid past 32
    // bits, and a negative item.
    const char* bad[] = {
        R"([])",
        R"({"oid": 900, "start": 0, "turns": 5, "amount": 1})",
        R"({"oid": 900, "type": "ET_BOGUS", "start": 0, "turns": 5, "amount": 1})",
        R"({"oid": 0, "type": "ET_SPEED", "start": 0, "turns": 5, "amount": 1})",
        R"({"oid": 900, "type": "ET_SPEED", "start": 0, "turns": -5, "amount": 1})",
        R"({"oid": 900, "type": "ET_SPEED", "start": 0, "turns": 5, "amount": 1e3})",
        R"({"oid": 900, "type": "ET_SPEED", "start": 0, "turns": 5, "amount": 4000000000})",
        R"({"oid": 5000000000, "type": "ET_SPEED", "start": 0, "turns": 5, "amount": 1})",
        R"({"oid": 900, "type": "ET_SPEED", "start": 0, "turns": 5, "amount": 1, "item": -2})",
    };
    for (const char* text : bad)
        EXPECT_EQ(effect_deserialize(nlohmann::ordered_json::parse(text)), nullptr) << text;
    auto twice = nlohmann::ordered_json::parse(R"({"type": "ET_SPEED", "start": 0, "turns": 5, "amount": 1})");
    twice["oid"] = taken;
    // An oid still held by a live effect is refused, and the existing effect keeps its type.
    EXPECT_EQ(effect_deserialize(twice), nullptr);
    EXPECT_EQ(game_effect_get(morvu, taken)->type, ET_SPEED);

    effect_list list;
    // An id list is refused if one entry is 0 or not a number, or if the list is not an array.
    EXPECT_FALSE(effects_deserialize(nlohmann::ordered_json::parse(R"([1, 0])"), list));
    EXPECT_FALSE(effects_deserialize(nlohmann::ordered_json::parse(R"([1, "x"])"), list));
    EXPECT_FALSE(effects_deserialize(nlohmann::ordered_json::parse(R"({})"), list));
}

} // namespace
