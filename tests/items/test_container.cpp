// Containers: opening, putting in and taking out, moving content, traps and disarming.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "combat/effects.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "items/container.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/weapons.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

// Pre-add hook that rejects every item: returning 0 refuses the add.
int refuse(inventory*, item*)
{
    return 0;
}

// Pre-add hook that refuses only scrolls and accepts every other item.
int refuse_scrolls(inventory*, item* it)
{
    return it->type != IT_SCROLL;
}

// Fixture with the player at (30, 8) on a cleared level 2. It records how many items the pack held
// at the start, so the tests can check that nothing new arrived.
class Container : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, 2);
        clear_to_floor(m);
        p->pos = pos_new(30, 8, 2);
        carried = inv_length(p->inventory.get());
    }

    inventory_ptr* floor() { return map_ilist_at(m, p->pos); }

    // A container of the kind on the floor, holding what is given.
    item* container_here(container_t kind, std::initializer_list<item*> content = {})
    {
        // The items given become the container's content, and then the container itself is placed
        // on the player's cell.
        item* c = item_new(IT_CONTAINER, kind);
        for (item* it : content)
            inv_add(&c->content, it);
        inv_add(floor(), c);
        return c;
    }

    bool in(const inventory_ptr& inv, const item* it) const
    {
        // Matches by object id rather than by pointer.
        return inv_contains(inv.get(), it->oid);
    }

    bool said(const std::string& text) const { return told().find(text) != std::string::npos; }

    std::string name(const item* it, bool definite, grammar_case gcase) const
    {
        // Describes the item as the player knows it, which is the form the game's messages use.
        return item_describe_gc(it, player_item_known(p, it), false, definite, gcase);
    }

    // Makes the player stop and be asked (and decline) after that many more turns.
    void interrupt_after(unsigned turns)
    {
        // Any levitation the player already has is removed first, so only the new timer of 5 +
        // turns decides when the player is stopped.
        while (effect* e = player_effect_get(p, ET_LEVITATION))
            player_effect_del(p, e);
        give_effect(p, ET_LEVITATION, 0, 5 + turns);
    }

    // Scripted answers to the game's questions: items to act on, counts and choices. It also
    // records every question asked, in asked.
    scripted_ask ask;
    player* p = nullptr;
    map* m = nullptr;
    unsigned carried = 0;
};

} // namespace

TEST_F(Container, OpeningShowsTheContentAndGetsWhatIsChosen)
{
    item* gem = item_new(IT_GEM, 0);
    item* scroll = item_new(IT_SCROLL, 0);
    item* bag = container_here(CT_BAG, {gem, scroll});
    // Answers the item menu with 'g' for the gem only, so the scroll must stay in the bag.
    ask.item_actions = {{'g', gem->oid}};
    const std::uint32_t before = morvu->gtime;

    // Both arguments are null, so the container is found on the floor under the player.
    container_open(p, nullptr, nullptr);
    EXPECT_EQ(morvu->gtime - before, 4u) << "two turns to open, two to take out";
    EXPECT_TRUE(in(p->inventory, gem));
    EXPECT_FALSE(in(bag->content, gem));
    EXPECT_TRUE(in(bag->content, scroll));
    EXPECT_TRUE(said("You put " + name(gem, false, GC_ACC) + " into your pack.")) << told();
    EXPECT_FALSE(said("You carefully open")) << "only a container handed over is opened carefully";
    ASSERT_FALSE(ask.asked.empty());
    // The menu's title is the bag's nominative description with a capital first letter.
    EXPECT_EQ(ask.asked.back(), str_capitalize_first(item_describe_gc(bag, true, true, false, GC_NOM)));

    item* empty = item_new(IT_CONTAINER, CT_CASKET);
    inv_add(&p->inventory, empty);
    // A container handed over from the pack, with nothing in it, is opened carefully and then
    // reported as empty.
    container_open(p, nullptr, empty);
    const std::string the_casket = item_describe_gc(empty, true, true, true, GC_ACC);
    EXPECT_TRUE(said("You carefully open " + the_casket + ".")) << told();
    EXPECT_TRUE(said(str_capitalize_first(item_describe_gc(empty, true, true, true, GC_NOM)) + " is empty."));
}

TEST_F(Container, GettingEverythingEmptiesTheContainer)
{
    item* gold = item_new(IT_GOLD, 30);
    item* scroll = item_new(IT_SCROLL, 0);
    item* chest = container_here(CT_CHEST, {gold, scroll});
    // 'a' takes everything out; the item id given with it is only the menu's cursor.
    ask.item_actions = {{'a', scroll->oid}};

    container_open(p, nullptr, nullptr);
    // Once the last item leaves, the content pointer becomes null instead of pointing to an empty
    // inventory.
    EXPECT_EQ(chest->content, nullptr);
    EXPECT_TRUE(in(p->inventory, scroll));
    EXPECT_TRUE(in(p->inventory, gold));
    // The gold taken out counts toward the gold found, 30 here.
    EXPECT_EQ(p->stats.gold_found, 30u);
    EXPECT_TRUE(in(*floor(), chest)) << "the container itself stays";
}

TEST_F(Container, GettingEverythingIsOfferedOnlyWhenThePackCanTakeIt)
{
    item* gold = item_new(IT_GOLD, 1000);
    inventory_ptr* content = &container_here(CT_BAG, {gold})->content;
    // Strength 10 gives the 26 kg limit. 1000 coins fit, but 7000 coins would add 28 kg, which is
    // over it.
    p->strength = 10;
    EXPECT_TRUE(player_can_carry_all(p, content, nullptr));
    gold->count = 7000;
    EXPECT_FALSE(player_can_carry_all(p, content, nullptr)) << "28 kg more than the 26 kg limit";
    gold->count = 1000;
    // Being overstrained refuses the same 1000 coins that fitted a moment before.
    give_effect(p, ET_OVERSTRAINED);
    EXPECT_FALSE(player_can_carry_all(p, content, nullptr));
}

// A carried container's content already weighs in the pack: getting it all out adds nothing.
TEST_F(Container, GettingEverythingOutOfACarriedContainerCountsItsWeightOnce)
{
    empty_pack(p);
    p->strength = 10;
    item* gold = item_new(IT_GOLD, 4000);
    item* bag = item_new(IT_CONTAINER, CT_BAG);
    inv_add(&bag->content, gold);
    // The bag holding 4000 coins comes to 16.4 kg, well inside the 26 kg limit. If its weight were
    // counted twice it would come to 32.8 kg and fail.
    ASSERT_TRUE(inv_add(&p->inventory, bag)) << "16.4 kg of the 26 kg limit";
    ask.item_actions = {{'a', gold->oid}};
    container_open(p, &p->inventory, bag);
    EXPECT_TRUE(in(p->inventory, gold));
    EXPECT_EQ(bag->content, nullptr);
}

TEST_F(Container, WhatThePackRefusesStaysInTheContainer)
{
    item* arrows = item_new(IT_AMMO, 0);
    arrows->count = 5;
    item* gem = item_new(IT_GEM, 0);
    item* bag = container_here(CT_BAG, {arrows, gem});
    // From here on the pack refuses every item.
    p->inventory->pre_add = refuse;
    const std::uint32_t before = morvu->gtime;

    container_item_unpack(p, &bag->content, gem);
    // Even a refused take-out costs its two turns, and the gem stays where it was.
    EXPECT_EQ(morvu->gtime - before, 2u);
    EXPECT_TRUE(in(bag->content, gem));
    EXPECT_EQ(inv_length(p->inventory.get()), carried);

    // Takes 2 of the 5 arrows. When the pack refuses them, they are merged back, so the stack is 5
    // again and the bag still holds 2 entries.
    ask.counts = {2};
    container_item_unpack(p, &bag->content, arrows);
    ASSERT_TRUE(in(bag->content, arrows));
    EXPECT_EQ(arrows->count, 5u) << "the part taken went back to its stack";
    EXPECT_EQ(inv_length(bag->content.get()), 2u);

    container_items_unpack_all(p, &bag->content, nullptr);
    EXPECT_EQ(inv_length(bag->content.get()), 2u);
    EXPECT_FALSE(said("into your pack.")) << told();
}

TEST_F(Container, TakingOutLeavesTheContainerOnlyOnceTheMoveIsDone)
{
    item* gem = item_new(IT_GEM, 0);
    item* scroll = item_new(IT_SCROLL, 0);
    item* crate = container_here(CT_CRATE, {gem, scroll});

    // Interrupted one turn in, the gem must still be in the crate.
    interrupt_after(1);
    container_item_unpack(p, &crate->content, gem);
    EXPECT_TRUE(in(crate->content, gem)) << "interrupted: the gem never left";
    EXPECT_EQ(inv_length(p->inventory.get()), carried);

    // Three turns allow one full take-out. The second is interrupted and ends the loop, so the
    // scroll stays.
    interrupt_after(3);
    container_items_unpack_all(p, &crate->content, nullptr);
    EXPECT_TRUE(in(p->inventory, gem)) << "the first move completed";
    EXPECT_TRUE(in(crate->content, scroll)) << "the second was interrupted and ended the loop";

    // Answering a count of 0 leaves the stack alone, costs no time, and the question must start
    // with "How many ".
    ask.counts = {0};
    item* arrows = item_new(IT_AMMO, 0);
    arrows->count = 4;
    inv_add(&crate->content, arrows);
    const std::uint32_t before = morvu->gtime;
    container_item_unpack(p, &crate->content, arrows);
    EXPECT_EQ(morvu->gtime, before) << "taking none takes no time";
    EXPECT_EQ(arrows->count, 4u);
    ASSERT_FALSE(ask.asked.empty());
    EXPECT_EQ(ask.asked.back().rfind("How many ", 0), 0u) << ask.asked.back();
}

// Every kind of ammunition is asked for by its own plural.
TEST_F(Container, TakingOutAmmunitionNamesItsKind)
{
    struct row {
        ammo_t kind;
        const char* question;
    };
    for (const row& r : {row{AMT_STONE, "How many pebbles do you want to take out?"},
                         row{AMT_ARROW, "How many arrows do you want to take out?"},
                         row{AMT_BOLT, "How many bolts do you want to take out?"}}) {
        item* ammo = item_new(IT_AMMO, r.kind);
        ammo->count = 4;
        item* bag = container_here(CT_BAG, {ammo});
        ask.counts = {0};
        container_item_unpack(p, &bag->content, ammo);
        ASSERT_FALSE(ask.asked.empty());
        EXPECT_EQ(ask.asked.back(), r.question);
    }
}

TEST_F(Container, AContainerThatBurnsMeanwhileLeavesItsContentOnTheFloor)
{
    // Fire under the player burns what lies there on the third turn: while the gem is reached for.
    map_tile* cell = map_tile_at(m, p->pos);
    // A fire on floor with a timer of 8 is tracked, so the map burns it down over the coming
    // turns. Fire resistance keeps the player out of harm.
    cell->base_type = LT_FLOOR;
    cell->type = LT_FIRE;
    cell->timer = 8;
    map_timer_track(m, p->pos);
    give_effect(p, ET_RESIST_FIRE, 100);
    item* gem = item_new(IT_GEM, 0);
    item* bag = container_here(CT_BAG, {gem});
    // Already burnt twice, the bag is destroyed by the next burn. The test then expects the bag to
    // be gone by id, the gem on the floor, and the pack as it was.
    bag->burnt = 2;
    const std::uint32_t bag_id = bag->oid;
    ask.item_actions = {{'g', gem->oid}};

    container_open(p, nullptr, nullptr);
    EXPECT_EQ(game_item_get(morvu, bag_id), nullptr);
    EXPECT_TRUE(in(*floor(), gem)) << "the content is not lost";
    EXPECT_EQ(inv_length(p->inventory.get()), carried);
}

TEST_F(Container, PuttingItemsIntoAContainer)
{
    item* gem = item_new(IT_GEM, 0);
    item* arrows = item_new(IT_AMMO, 0);
    arrows->count = 5;
    inv_add(&p->inventory, gem);
    inv_add(&p->inventory, arrows);
    item* bag = container_here(CT_BAG);
    const std::uint32_t before = morvu->gtime;

    // Without a container given, the one on the floor is used. The bag needs opening, which costs
    // 2 turns.
    container_item_add(p, nullptr, gem);
    EXPECT_EQ(morvu->gtime - before, 2u) << "opening the bag";
    EXPECT_TRUE(in(bag->content, gem));
    EXPECT_FALSE(in(p->inventory, gem));
    const std::string the_bag = item_describe_gc(bag, true, true, true, GC_ACC);
    EXPECT_TRUE(said("You put " + name(gem, true, GC_ACC) + " into " + the_bag + ".")) << told();

    // Puts 3 of the 5 arrows away: 2 stay in the pack and the bag's second entry becomes a stack
    // of 3.
    ask.counts = {3};
    container_item_add(p, &p->inventory, arrows);
    EXPECT_EQ(arrows->count, 2u);
    ASSERT_EQ(inv_length(bag->content.get()), 2u);
    EXPECT_EQ(inv_get(bag->content.get(), 1)->count, 3u);
    ASSERT_FALSE(ask.asked.empty());
    EXPECT_EQ(ask.asked.back().rfind("How many ", 0), 0u);
    EXPECT_NE(ask.asked.back().find(the_bag), std::string::npos) << ask.asked.back();

    // Asking for 2 when only 2 are left moves the whole stack. It merges into the 3 already in the
    // bag, making 5, and the moved item is destroyed, so its id no longer resolves.
    ask.counts = {2};
    const std::uint32_t arrows_id = arrows->oid;
    container_item_add(p, nullptr, arrows);
    EXPECT_EQ(game_item_get(morvu, arrows_id), nullptr) << "the whole stack went and merged";
    ASSERT_EQ(inv_length(bag->content.get()), 2u) << "and joined its part";
    EXPECT_EQ(inv_get(bag->content.get(), 1)->count, 5u);
}

TEST_F(Container, PuttingGoldAwayNeverTakesTheFindingsBelowNothing)
{
    item* gold = item_new(IT_GOLD, 20);
    inv_add(&p->inventory, gold);
    p->stats.gold_found = 5;
    container_here(CT_BAG);
    ask.counts = {20};
    container_item_add(p, nullptr, gold);
    // Putting 20 coins away with only 5 counted as found takes the count to 0 rather than wrapping
    // the unsigned value.
    EXPECT_EQ(p->stats.gold_found, 0u);
    EXPECT_FALSE(in(p->inventory, gold));
}

TEST_F(Container, DepositingAtHomeTakesNoTime)
{
    item* gem = item_new(IT_GEM, 0);
    inv_add(&p->inventory, gem);
    const std::uint32_t before = morvu->gtime;
    // The player's home storage is given as the target, so no container is opened and no time
    // passes.
    container_item_add(p, &morvu->player_home, gem);
    EXPECT_EQ(morvu->gtime, before);
    EXPECT_TRUE(in(morvu->player_home, gem));
    EXPECT_TRUE(said("You put " + name(gem, true, GC_ACC) + " into your storage room.")) << told();
}

TEST_F(Container, NothingToPutItemsInto)
{
    item* gem = item_new(IT_GEM, 0);
    inv_add(&p->inventory, gem);
    container_item_add(p, nullptr, gem);
    EXPECT_TRUE(said("Huh?"));
    EXPECT_TRUE(in(p->inventory, gem));
}

TEST_F(Container, ChoosingAContainer)
{
    // With false, finding no container logs nothing; with true, the refusal is told.
    EXPECT_EQ(container_choose(p, floor(), false), nullptr);
    EXPECT_FALSE(said("I see no container here."));
    EXPECT_EQ(container_choose(p, floor(), true), nullptr);
    EXPECT_TRUE(said("I see no container here."));

    inv_add(floor(), item_new(IT_GEM, 0));
    item* bag = container_here(CT_BAG);
    // The gem is skipped. A single container is returned without asking; with two, the player is
    // asked to choose.
    EXPECT_EQ(container_choose(p, floor(), true), bag);
    EXPECT_TRUE(ask.asked.empty()) << "the only one needs no question";

    item* chest = container_here(CT_CHEST);
    ask.items = {chest->oid};
    EXPECT_EQ(container_choose(p, floor(), true), chest);
    ASSERT_EQ(ask.asked.size(), 1u);
    EXPECT_EQ(ask.asked[0], "Choose a container");
}

TEST_F(Container, MovingContentLosesNothing)
{
    item* gem = item_new(IT_GEM, 0);
    item* scroll = item_new(IT_SCROLL, 0);
    item* gold = item_new(IT_GOLD, 12);
    item* bag = item_new(IT_CONTAINER, CT_BAG);
    for (item* it : {gem, scroll, gold})
        inv_add(&bag->content, it);
    inv_add(&p->inventory, bag);
    p->inventory->pre_add = refuse_scrolls;

    // Returns 2, the items that went into the pack. The refused scroll is dropped at the player's
    // feet, so the bag ends up empty.
    EXPECT_EQ(container_move_content(p, &bag->content, &p->inventory), 2u);
    EXPECT_EQ(bag->content, nullptr);
    EXPECT_TRUE(in(p->inventory, gem));
    EXPECT_TRUE(in(p->inventory, gold));
    EXPECT_TRUE(in(*floor(), scroll)) << "the refused scroll lies at the player's feet";
}

TEST_F(Container, DisarmingTakesTwoTurnsPerSize)
{
    p->dexterity = 60;
    const struct {
        container_t kind;
        unsigned turns;
    } cases[] = {{CT_BAG, 0}, {CT_CASKET, 2}, {CT_CHEST, 4}, {CT_CRATE, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(container_t_string(c.kind));
        clear_to_floor(m);
        item* box = container_here(c.kind);
        // These tests use cursed to mark a container as trapped and blessed_known for the trap
        // being known; disarming clears both.
        box->cursed = 1;
        const std::uint32_t before = morvu->gtime;
        EXPECT_TRUE(container_untrap(p));
        EXPECT_EQ(morvu->gtime - before, c.turns);
        EXPECT_FALSE(box->cursed) << "completed, even without time";
        EXPECT_FALSE(box->blessed_known);
        const std::string on = item_describe_gc(box, true, true, true, GC_DAT);
        EXPECT_TRUE(said("You try to disarm the trap on " + on + ".")) << told();
        EXPECT_TRUE(said("You manage to remove the trap on " + on + "!")) << told();
    }
}

TEST_F(Container, DisarmingWhatIsNotKnownToBeTrapped)
{
    const std::string before = told();
    EXPECT_FALSE(container_untrap(p)) << "no container here";
    EXPECT_EQ(told(), before) << "and nothing said";

    item* chest = container_here(CT_CHEST);
    // A container not known to be trapped is refused with a message instead of being tried.
    EXPECT_FALSE(container_untrap(p));
    EXPECT_TRUE(said("As far as you know")) << told();

    // Known to be harmless, it is tried all the same, and a clumsy player sets something off.
    chest->blessed_known = 1;
    p->dexterity = 0;
    p->level = 0;
    const std::size_t effects = p->effects.size();
    const std::string on = item_describe_gc(chest, true, true, true, GC_DAT);
    EXPECT_TRUE(container_untrap(p));
    EXPECT_TRUE(said("You trigger the trap on " + on + "!")) << told();
    EXPECT_EQ(p->effects.size(), effects + 1);
}

TEST_F(Container, ATrapStingsOrDustsAndIsGone)
{
    const effect_t kinds[] = {ET_SICKNESS, ET_ITCHING, ET_CLUMSINESS, ET_SLOWNESS};
    std::set<effect_t> seen;
    // 40 forced triggers. Each round first removes the four effects, so every trigger must add
    // exactly one of them, and over all rounds each of the four must appear.
    for (int i = 0; i < 40; i++) {
        for (effect_t t : kinds)
            while (effect* e = player_effect_get(p, t))
                player_effect_del(p, e);
        item* chest = container_here(CT_CHEST);
        chest->cursed = 1;
        chest->blessed_known = 1;
        const std::size_t logged = morvu->log->buffer.size();

        EXPECT_TRUE(container_trigger_trap(p, chest, true));
        EXPECT_FALSE(chest->cursed);
        EXPECT_FALSE(chest->blessed_known);
        int found = 0;
        for (effect_t t : kinds)
            if (player_effect_get(p, t)) {
                seen.insert(t);
                found++;
                const std::string message = morvu->log->buffer.substr(logged);
                // Itching comes with the dust message; the other three come with the needle.
                const char* expected = t == ET_ITCHING ? "You are engulfed in a cloud of dust!"
                                                       : "A little needle shoots out and stings you!";
                EXPECT_NE(message.find(expected), std::string::npos) << message;
            }
        EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Container, AKnownTrapMayBeAvoidedUnlessForced)
{
    p->dexterity = 40;
    item* chest = container_here(CT_CHEST);
    chest->cursed = 1;
    chest->blessed_known = 1;
    const std::size_t effects = p->effects.size();

    // Without forcing, a known trap and dexterity 40 let the player avoid the trap. The trap stays
    // and no effect is added; forcing then springs it and clears it.
    EXPECT_FALSE(container_trigger_trap(p, chest, false));
    EXPECT_TRUE(chest->cursed) << "the trap stays";
    EXPECT_TRUE(said("You carefully avoid the trap on " + item_describe_gc(chest, false, true, true, GC_DAT) + "."));
    EXPECT_EQ(p->effects.size(), effects);

    EXPECT_TRUE(container_trigger_trap(p, chest, true));
    EXPECT_FALSE(chest->cursed);
}

TEST_F(Container, OpeningATrappedContainerSpringsIt)
{
    item* casket = container_here(CT_CASKET, {item_new(IT_GEM, 0)});
    casket->cursed = 1;
    const std::size_t effects = p->effects.size();
    // Opening the casket from the floor springs its trap: the trap flag is cleared and one effect
    // is added.
    container_open(p, nullptr, nullptr);
    EXPECT_FALSE(casket->cursed);
    EXPECT_EQ(p->effects.size(), effects + 1);
}
