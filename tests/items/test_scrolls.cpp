// Scrolls: reading, the refusals, and the scrolls' actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "combat/effects.h"
#include "core/game.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/items.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "world/world.h"
#include "support/open_floor.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

class Scrolls : public empty_pack_test {
protected:
    void SetUp() override
    {
        empty_pack_test::SetUp();
        p->hp = static_cast<int>(p->hp_max = 40);
    }

    item* carry(item_t type, unsigned id, unsigned count = 1)
    {
        item* it = item_new(type, id);
        it->count = count;
        it->cursed = 0;
        EXPECT_TRUE(inv_add(&p->inventory, it));
        return it;
    }

    // A scroll in the pack: the new one, or the stack it joined.
    item* scroll(unsigned id, bool blessed = false)
    {
        item* it = item_new(IT_SCROLL, id);
        it->cursed = 0;
        it->blessed = blessed;
        const std::uint32_t oid = it->oid;
        EXPECT_TRUE(inv_add(&p->inventory, it));
        if (game_item_get(morvu, oid))
            return it;
        for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
            if (item* other = inv_get(p->inventory.get(), i);
                other->type == IT_SCROLL && other->id == id && other->blessed == blessed && !other->cursed)
                return other;
        return nullptr;
    }

    void read(item* it) { player_item_use(p, &p->inventory, it); }

    unsigned carried(item_t type, unsigned id) const
    {
        unsigned n = 0;
        for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
            if (const item* it = inv_get(p->inventory.get(), i); it->type == type && it->id == id)
                n += it->count;
        return n;
    }

    item* wear(std::uint32_t player::* slot, item_t type, unsigned id, int bonus)
    {
        item* it = carry(type, id);
        it->bonus = bonus;
        p->*slot = it->oid;
        return it;
    }
};

// The unblessed time warp's shift for the random state now, leaving the state as it was.
int next_shift()
{
    const rand_state state = rand_get_state();
    const int shift = rand_1n(1000) - 850;
    rand_set_state(state);
    return shift == 0 ? 1 : shift;
}

} // namespace

// Blind or knowing the curse, the player does not read, and no time passes.
TEST_F(Scrolls, RefusalsTakeNoTime)
{
    item* it = scroll(ST_TELEPORT);
    give_effect(p, ET_BLINDNESS, 0, 50);
    const std::uint32_t before = morvu->gtime;
    read(it);
    EXPECT_NE(news().find("As you are blind you can't read a scroll"), std::string::npos);
    for (effect* e = player_effect_get(p, ET_BLINDNESS); e; e = player_effect_get(p, ET_BLINDNESS))
        player_effect_del(p, e);

    it->cursed = it->blessed_known = 1;
    read(it);
    EXPECT_NE(news().find("You'd rather not read this cursed scroll."), std::string::npos);
    EXPECT_EQ(morvu->gtime, before);
    EXPECT_EQ(carried(IT_SCROLL, ST_TELEPORT), 1u);
    EXPECT_EQ(p->stats.scrolls_read, 0u);
}

// Reading stops when the player chooses not to go on after a warning; nothing is used up.
TEST_F(Scrolls, AnInterruptedReadingLeavesTheScroll)
{
    item* it = scroll(ST_MAPPING);
    // Fading levitation warns the player on the first of the two turns.
    give_effect(p, ET_LEVITATION, 0, 6);
    scripted_ask answers;
    answers.yesno = {false};
    read(it);
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.back().rfind("Do you want to continue reading a scroll", 0), 0u) << answers.asked.back();
    EXPECT_NE(news().find("You stop reading"), std::string::npos);
    EXPECT_EQ(carried(IT_SCROLL, ST_MAPPING), 1u);
    EXPECT_FALSE(p->identified_scrolls[ST_MAPPING]);
    EXPECT_EQ(p->stats.scrolls_read, 0u);
}

// A curse not known explodes the scroll; the blast never takes the last hit point.
TEST_F(Scrolls, ACursedScrollExplodesButNeverKills)
{
    for (int hp : {1, 2, 30}) {
        SCOPED_TRACE(hp);
        p->hp = hp;
        p->regen_counter = 100;
        item* it = scroll(ST_MAPPING);
        it->cursed = 1;
        const std::uint32_t before = morvu->gtime;
        read(it);
        EXPECT_NE(news().find("The scroll explodes!"), std::string::npos);
        EXPECT_EQ(morvu->gtime, before + 2);
        EXPECT_GE(p->hp, 1);
        EXPECT_EQ(p->hp < hp, hp > 1);
        EXPECT_EQ(carried(IT_SCROLL, ST_MAPPING), 0u);
        EXPECT_FALSE(p->identified_scrolls[ST_MAPPING]);
    }
    EXPECT_EQ(p->stats.scrolls_read, 3u);
}

// Blank paper is known at once and stays; a scroll that does nothing is used up unknown.
TEST_F(Scrolls, WhatAReadingLeavesBehind)
{
    read(scroll(ST_BLANK));
    EXPECT_NE(news().find("This scroll is blank."), std::string::npos);
    EXPECT_EQ(carried(IT_SCROLL, ST_BLANK), 1u);
    EXPECT_TRUE(p->identified_scrolls[ST_BLANK]);

    // Unblessed teleportation in town goes nowhere.
    map* town = game_map(morvu, 0);
    clear_to_floor(town);
    p->pos = pos_new(10, 5, 0);
    read(scroll(ST_TELEPORT));
    EXPECT_NE(news().find("Nothing happens."), std::string::npos);
    EXPECT_EQ(carried(IT_SCROLL, ST_TELEPORT), 0u);
    EXPECT_FALSE(p->identified_scrolls[ST_TELEPORT]);
    EXPECT_EQ(p->pos.z, 0u);
}

// A blessed teleportation always leads to town; from the dungeon it is known on arrival.
TEST_F(Scrolls, BlessedTeleportationLeadsToTown)
{
    read(scroll(ST_TELEPORT, true));
    EXPECT_EQ(p->pos.z, 0u);
    EXPECT_TRUE(p->identified_scrolls[ST_TELEPORT]);
}

// Effect scrolls: blessing doubles the effect, life protection becomes permanent, and a second
// reading of a known effect counts as known by merging into it.
TEST_F(Scrolls, EffectScrollsAndTheirBlessing)
{
    item* speed = scroll(ST_SPEED);
    EXPECT_EQ(scroll_with_effect(p, speed), 1);
    const unsigned single = player_effect_get(p, ET_SPEED)->turns;
    player_effect_del(p, player_effect_get(p, ET_SPEED));
    speed->blessed = 1;
    scroll_with_effect(p, speed);
    const unsigned doubled = player_effect_get(p, ET_SPEED)->turns;
    EXPECT_GE(doubled, single * 2 * 9 / 11);

    item* life = scroll(ST_LIFE_PROTECTION, true);
    scroll_with_effect(p, life);
    const effect* guard = player_effect_get(p, ET_LIFE_PROTECTION);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->turns, 0u) << "permanent";

    read(scroll(ST_SPEED));
    EXPECT_TRUE(p->identified_scrolls[ST_SPEED]);
}

// Enchanting armour: a blessed scroll stops at +3, an unblessed one destroys armour at +3.
TEST_F(Scrolls, EnchantArmourKeepsOrBreaksTheLimit)
{
    struct row {
        bool blessed;
        int bonus;
        int low, high;  // the bonus after; high below low: destroyed
    };
    for (const row& r : {row{true, 3, 3, 3}, row{true, 2, 3, 3}, row{true, -2, 0, 1}, row{false, 0, 1, 1},
                         row{false, 3, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "blessed " << r.blessed << " bonus " << r.bonus);
        empty_pack(p);
        item* suit = wear(&player::eq_suit, IT_ARMOUR, AT_LEATHER, r.bonus);
        suit->rusty = 1;
        const std::uint32_t oid = suit->oid;
        read(scroll(ST_ENCH_ARMOUR, r.blessed));
        const std::string text = news();
        EXPECT_NE(text.find("Your rusty leather armour"), std::string::npos) << text;
        EXPECT_NE(text.find(r.blessed ? "glows brightly for a moment." : "glows for a moment."), std::string::npos);
        const item* after = game_item_get(morvu, oid);
        if (r.high < r.low) {
            EXPECT_EQ(after, nullptr);
            EXPECT_EQ(p->eq_suit, 0u);
            continue;
        }
        ASSERT_NE(after, nullptr);
        EXPECT_GE(after->bonus, r.low);
        EXPECT_LE(after->bonus, r.high);
        EXPECT_EQ(after->rusty, r.blessed ? 0u : 1u);
    }
    empty_pack(p);
    read(scroll(ST_ENCH_ARMOUR));
    EXPECT_NE(news().find("Nothing happens."), std::string::npos) << "nothing worn";
}

TEST_F(Scrolls, EnchantWeaponRaisesTheWieldedWeapon)
{
    read(scroll(ST_ENCH_WEAPON));
    EXPECT_NE(news().find("Nothing happens."), std::string::npos);
    item* sword = wear(&player::eq_weapon, IT_WEAPON, WT_SHORTSWORD, -1);
    read(scroll(ST_ENCH_WEAPON, true));
    EXPECT_NE(news().find("glows brightly for a moment."), std::string::npos);
    EXPECT_EQ(sword->bonus, 0) << "a blessed scroll only lifts the curse of a negative bonus";
    read(scroll(ST_ENCH_WEAPON));
    EXPECT_NE(news().find("glisters for a moment."), std::string::npos);
    EXPECT_EQ(sword->bonus, 1);
}

// The clock moves by the shift; going forward ends the effects it outruns, including the one
// with exactly as many turns left; going back ends those begun later.
TEST_F(Scrolls, TimeWarpMovesTheClockAndTheEffects)
{
    morvu->gtime = 5000;
    bool forward = false, backward = false;
    for (std::uint32_t seed = 1; seed < 400 && !(forward && backward); seed++) {
        rand_set_state({seed, 7, 11, 13});
        for (effect_t t : {ET_STEALTH, ET_AWARENESS, ET_SPEED})
            while (effect* e = player_effect_get(p, t))
                player_effect_del(p, e);
        item* warp = scroll(ST_TIMEWARP);
        effect* exact = give_effect(p, ET_STEALTH, 0, 5);
        effect* later = give_effect(p, ET_AWARENESS, 0, 5);
        effect* permanent = give_effect(p, ET_SPEED, 0, 0);
        const int shift = next_shift();
        const std::uint32_t before = morvu->gtime;
        const std::uint32_t span = static_cast<std::uint32_t>(std::abs(shift));
        // Forward: one lasts exactly the shift, the other ten turns more. Back: one began
        // before the new time, the other after it.
        exact->turns = span;
        later->turns = span + 10;
        exact->start = before - span - 1;
        later->start = before - span + 1;

        EXPECT_EQ(scroll_timewarp(p, warp), 1);
        EXPECT_EQ(static_cast<int>(morvu->gtime) - static_cast<int>(before), shift);
        const int mobuls = (std::abs(shift) + 99) / 100;
        const std::string way = shift < 0 ? "backward" : "forward";
        const std::string unit = mobuls == 1 ? " mobul." : " mobuls.";
        EXPECT_NE(news().find("You go " + way + " in time by " + std::to_string(mobuls) + unit), std::string::npos);
        EXPECT_EQ(player_effect_get(p, ET_SPEED), permanent);
        EXPECT_EQ(permanent->turns, 0u);
        if (shift > 0) {
            forward = true;
            EXPECT_EQ(player_effect_get(p, ET_STEALTH), nullptr) << "turns equal to the shift end";
            ASSERT_NE(player_effect_get(p, ET_AWARENESS), nullptr);
            EXPECT_EQ(player_effect_get(p, ET_AWARENESS)->turns, 10u);
        } else {
            backward = true;
            ASSERT_NE(player_effect_get(p, ET_STEALTH), nullptr) << "begun before the new time";
            EXPECT_EQ(player_effect_get(p, ET_STEALTH)->turns, 2 * span);
            EXPECT_EQ(player_effect_get(p, ET_AWARENESS), nullptr) << "begun after the new time";
        }
        morvu->gtime = 5000;
    }
    EXPECT_TRUE(forward);
    EXPECT_TRUE(backward);

    // The clock never goes below the start.
    for (std::uint32_t seed = 1; seed < 50; seed++) {
        morvu->gtime = 3;
        rand_set_state({seed, 7, 11, 13});
        scroll_timewarp(p, scroll(ST_TIMEWARP, true));
        EXPECT_GE(morvu->gtime, 1u);
    }
}

// Genocide takes one typed character as text; what matches nothing or nothing at all is told.
TEST_F(Scrolls, GenocideMatchesTheTypedGlyph)
{
    struct row {
        const char* typed;
        const char* message;
    };
    for (const row& r : {row{"", "You chose not to genocide any monster."}, row{"~", "No such monster."},
                         row{"%s", "No such monster."}, row{"%", "No such monster."}}) {
        SCOPED_TRACE(r.typed);
        scripted_ask answers;
        answers.texts = {r.typed};
        read(scroll(ST_GENOCIDE_MONSTER));
        const std::string text = news();
        EXPECT_NE(text.find(r.message), std::string::npos) << text;
        EXPECT_EQ(answers.asked.back().rfind("This is a scroll of ", 0), 0u) << "the kind is told first";
        EXPECT_NE(answers.asked.back().find("Which monster do you want to genocide (enter its glyph)?"), std::string::npos);
        EXPECT_EQ(carried(IT_SCROLL, ST_GENOCIDE_MONSTER), 0u) << "used up";
        p->identified_scrolls = {};
    }

    monster* jackal = place_monster(pos_new(20, 5, 1), MT_JACKAL);
    const std::uint32_t oid = jackal->oid;
    scripted_ask answers;
    answers.texts = {"J"};
    read(scroll(ST_GENOCIDE_MONSTER));
    EXPECT_NE(news().find("Wiped out all jackals."), std::string::npos);
    EXPECT_TRUE(monster_is_genocided(MT_JACKAL));
    EXPECT_TRUE(p->identified_scrolls[ST_GENOCIDE_MONSTER]);
    game_remove_dead_monsters(morvu);
    EXPECT_EQ(game_monster_get(morvu, oid), nullptr);
    answers.texts = {""};
    read(scroll(ST_GENOCIDE_MONSTER));
    EXPECT_EQ(answers.asked.back(), "Which monster do you want to genocide (enter its glyph)?") << "known now";
}

// A blessed scroll lets the player choose among the kinds of one glyph; an unblessed one takes the first.
TEST_F(Scrolls, BlessedGenocideChoosesAmongTheKindsOfAGlyph)
{
    scripted_ask answers;
    answers.texts = {"g", "g"};
    answers.menus = {1};
    scroll_genocide_monster(p, scroll(ST_GENOCIDE_MONSTER, true));
    EXPECT_TRUE(monster_is_genocided(MT_GELATINOUSCUBE));
    EXPECT_FALSE(monster_is_genocided(MT_GNOME));
    EXPECT_NE(news().find("Wiped out all gelatinous cubes."), std::string::npos);

    scroll_genocide_monster(p, scroll(ST_GENOCIDE_MONSTER));
    EXPECT_TRUE(monster_is_genocided(MT_GNOME));
}

// The blessed choice is a lettered list of padded names; Escape wipes out nothing.
TEST_F(Scrolls, BlessedGenocideWindowHasLettersAndMayBeLeft)
{
    scripted_ask answers;
    answers.texts = {"g"};
    EXPECT_EQ(scroll_genocide_monster(p, scroll(ST_GENOCIDE_MONSTER, true)), 0);
    EXPECT_NE(news().find("You chose not to genocide any monster."), std::string::npos);
    EXPECT_FALSE(monster_is_genocided(MT_GNOME));
    EXPECT_FALSE(monster_is_genocided(MT_GELATINOUSCUBE));

    ASSERT_EQ(answers.menu_options.size(), 1u);
    const std::vector<std::string>& options = answers.menu_options[0];
    ASSERT_GE(options.size(), 2u);
    EXPECT_EQ(options[0], "  `KEY`a`end`) gnome                         ");
    EXPECT_EQ(options[1].rfind("  `KEY`b`end`) gelatinous cube", 0), 0u) << options[1];
    EXPECT_EQ(options[1].size(), options[0].size());
}

// Wiping out humankind ends the game.
TEST_F(Scrolls, GenocidingOnesOwnKindKills)
{
    scripted_ask answers;
    answers.texts = {"@"};
    item* it = scroll(ST_GENOCIDE_MONSTER);
    EXPECT_THROW(scroll_genocide_monster(p, it), game_over);
}

// Identify: an unknown scroll with nothing else unknown does nothing; otherwise it names what
// the player picks.
TEST_F(Scrolls, IdentifyNamesTheChosenItems)
{
    read(scroll(ST_IDENTIFY));
    EXPECT_NE(news().find("Nothing happens."), std::string::npos);
    EXPECT_EQ(carried(IT_SCROLL, ST_IDENTIFY), 0u);
    EXPECT_FALSE(p->identified_scrolls[ST_IDENTIFY]);

    item* drink = carry(IT_POTION, PO_HEAL, 2);
    item* ring = carry(IT_RING, 1);
    scripted_ask answers;
    answers.items = {drink->oid, ring->oid};
    read(scroll(ST_IDENTIFY));
    const std::string text = news();
    EXPECT_NE(text.find("This is a scroll of identify."), std::string::npos);
    EXPECT_NE(text.find("You identify "), std::string::npos);
    EXPECT_NE(text.find("These are "), std::string::npos) << text;
    EXPECT_NE(text.find("This is "), std::string::npos) << text;
    EXPECT_TRUE(p->identified_scrolls[ST_IDENTIFY]);
    EXPECT_TRUE(p->identified_potions[PO_HEAL]);
    EXPECT_TRUE(p->identified_rings[1]) << "three unknown with the scroll give two choices";
    EXPECT_EQ(answers.asked.size(), 2u);
}

// The open windows stay hidden while a scroll is read, its questions included, and come back after.
TEST_F(Scrolls, WindowsAreHiddenWhileAnItemIsUsed)
{
    item* drink = carry(IT_POTION, PO_HEAL, 2);
    carry(IT_RING, 1);
    scripted_ask answers;
    answers.items = {drink->oid};
    read(scroll(ST_IDENTIFY));
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked_hidden, answers.asked);
    EXPECT_FALSE(answers.windows_hidden);

    // A refused use shows them again too.
    give_effect(p, ET_PARALYSIS, 0, 5);
    const unsigned before = carried(IT_SCROLL, ST_IDENTIFY) + 1;
    read(scroll(ST_IDENTIFY));
    EXPECT_EQ(carried(IT_SCROLL, ST_IDENTIFY), before) << "a paralysed player reads nothing";
    EXPECT_FALSE(answers.windows_hidden);
}

// A blessed scroll identifies the pack; the scroll read is used up even when identifying merges
// another stack of its kind with it.
TEST_F(Scrolls, BlessedIdentifyIsUsedUpWhateverMerges)
{
    scroll(ST_IDENTIFY, true);
    item* reading = item_new(IT_SCROLL, ST_IDENTIFY);
    reading->cursed = 0;
    reading->blessed = reading->blessed_known = 1;
    inv_add(&p->inventory, reading);
    ASSERT_EQ(inv_length(p->inventory.get()), 2u);
    item* ring = carry(IT_RING, 1);
    read(reading);
    EXPECT_NE(news().find("You identify your possessions."), std::string::npos);
    EXPECT_EQ(carried(IT_SCROLL, ST_IDENTIFY), 1u);
    EXPECT_TRUE(p->identified_rings[1]);
    EXPECT_TRUE(ring->blessed_known);
    EXPECT_TRUE(p->identified_scrolls[ST_IDENTIFY]);
}

// Remove curse: a blessed scroll cleans the pack; an unblessed one the item picked.
TEST_F(Scrolls, RemoveCurseCleansThePack)
{
    item* cursed = scroll(ST_REMOVE_CURSE);
    cursed->cursed = cursed->blessed_known = 1;
    item* reading = scroll(ST_REMOVE_CURSE, true);
    reading->blessed_known = 1;
    item* ring = carry(IT_RING, 1);
    ring->cursed = 1;
    read(reading);
    const std::string text = news();
    EXPECT_NE(text.find("You remove curses on your possessions."), std::string::npos);
    EXPECT_NE(text.find("glows in a white light."), std::string::npos);
    EXPECT_FALSE(ring->cursed);
    EXPECT_EQ(carried(IT_SCROLL, ST_REMOVE_CURSE), 1u) << "the read one is gone, the uncursed one stays";

    // Unblessed: the player picks; an item without curse shows nothing.
    item* plain = carry(IT_RING, 2);
    plain->blessed_known = 0;
    scripted_ask answers;
    answers.items = {plain->oid};
    ring->cursed = 1;
    read(scroll(ST_REMOVE_CURSE));
    const std::string unblessed = news();
    EXPECT_NE(unblessed.find("Nothing happens."), std::string::npos) << unblessed;
    EXPECT_TRUE(ring->cursed);
    EXPECT_EQ(answers.asked.back(), "Choose an item to uncurse");
}

// Magic mapping shows the level but not the plain floor; a blessed scroll shows the traps.
TEST_F(Scrolls, MagicMappingRevealsTheLevel)
{
    const position trap = pos_new(20, 5, 1), fountain = pos_new(25, 5, 1);
    map_trap_set(m, trap, TT_TELEPORT);
    map_sobject_set(m, fountain, LS_FOUNTAIN);
    auto& memory = p->memory[1];
    memory = {};
    read(scroll(ST_MAPPING));
    EXPECT_NE(news().find("There is a map on the scroll!"), std::string::npos);
    EXPECT_EQ(memory[0][0].type, LT_WALL);
    EXPECT_EQ(memory[fountain.y][fountain.x].sobject, LS_FOUNTAIN);
    EXPECT_EQ(memory[trap.y][trap.x].type, LT_NONE) << "floor is not drawn";
    EXPECT_EQ(memory[trap.y][trap.x].trap, TT_NONE);
    read(scroll(ST_MAPPING, true));
    EXPECT_EQ(memory[trap.y][trap.x].trap, TT_TELEPORT);
}

// Holding and annihilation reach the circle around the player; demons die, others lose half.
TEST_F(Scrolls, HoldAndAnnihilationReachTwoSteps)
{
    monster* near = place_monster(pos_new(11, 5, 1), MT_JACKAL);
    monster* far = place_monster(pos_new(13, 5, 1), MT_JACKAL);
    player_update_fov(p);
    EXPECT_EQ(scroll_hold_monster(p), 1);
    EXPECT_GT(monster_effect(near, ET_HOLD_MONSTER), 0);
    EXPECT_EQ(monster_effect(far, ET_HOLD_MONSTER), 0);

    near->hp = near->hp_max = 20;
    place_monster(pos_new(9, 5, 1), MT_QUASIT);
    player_update_fov(p);
    EXPECT_EQ(scroll_annihilate(p), 1);
    const std::string text = news();
    EXPECT_NE(text.find("The jackal barely escapes being annihilated."), std::string::npos) << text;
    EXPECT_NE(text.find("You hear loud screams of agony!"), std::string::npos);
    EXPECT_EQ(near->hp, 10);
}

TEST_F(Scrolls, MonsterHealingCountsTheHealed)
{
    EXPECT_EQ(scroll_heal_monster(p, scroll(ST_HEAL_MONSTER)), 0);
    monster* hurt = place_monster(pos_new(40, 8, 1), MT_JACKAL);
    place_monster(pos_new(42, 8, 1), MT_JACKAL);
    hurt->hp = 1;
    EXPECT_EQ(scroll_heal_monster(p, scroll(ST_HEAL_MONSTER)), 1);
    EXPECT_EQ(hurt->hp, hurt->hp_max);
    EXPECT_NE(news().find("You feel uneasy."), std::string::npos);
}

// Gems and spells grow; without them the scroll does nothing.
TEST_F(Scrolls, GemPerfectionAndSpellExtension)
{
    EXPECT_EQ(scroll_gem_perfection(p, scroll(ST_GEM_PERFECTION)), 0);
    EXPECT_EQ(scroll_spell_extension(p, scroll(ST_SPELL_EXTENSION)), 0);

    item* ruby = carry(IT_GEM, 1);
    item* pearl = carry(IT_GEM, 2);
    ruby->bonus = 5;
    pearl->bonus = 7;
    EXPECT_EQ(scroll_gem_perfection(p, scroll(ST_GEM_PERFECTION, true)), 1);
    EXPECT_EQ(ruby->bonus, 10);
    EXPECT_EQ(pearl->bonus, 14);
    scripted_ask answers;
    answers.items = {pearl->oid};
    EXPECT_EQ(scroll_gem_perfection(p, scroll(ST_GEM_PERFECTION)), 1);
    EXPECT_EQ(ruby->bonus, 10);
    EXPECT_EQ(pearl->bonus, 28);

    p->known_spells = {{SP_PRO, 1, 0}, {SP_MLE, 2, 0}};
    EXPECT_EQ(scroll_spell_extension(p, scroll(ST_SPELL_EXTENSION, true)), 1);
    EXPECT_EQ(p->known_spells[0].knowledge, 2u);
    EXPECT_EQ(p->known_spells[1].knowledge, 3u);
    EXPECT_NE(news().find("You feel your magic skills greatly improve."), std::string::npos);
    scroll_spell_extension(p, scroll(ST_SPELL_EXTENSION));
    EXPECT_EQ(p->known_spells[0].knowledge + p->known_spells[1].knowledge, 6u);
}

// A created artefact lies under the player, without curse or negative bonus.
TEST_F(Scrolls, CreateArtifactPutsAnItemUnderThePlayer)
{
    for (bool blessed : {false, true})
        for (int i = 0; i < 10; i++) {
            clear_to_floor(m, true);
            EXPECT_EQ(scroll_create_artefact(p, scroll(ST_CREATE_ARTIFACT, blessed)), 1);
            EXPECT_NE(news().find("below your feet."), std::string::npos);
            inventory* pile = map_ilist_at(m, p->pos)->get();
            ASSERT_EQ(inv_length(pile), 1u);
            const item* it = inv_get(pile, 0);
            EXPECT_FALSE(it->cursed);
            EXPECT_GE(it->bonus, 0);
        }
}

// Create monster and pulverization run the spells' actions; pulverization names itself first.
TEST_F(Scrolls, SpellScrollsRunTheSpellsActions)
{
    read(scroll(ST_PULVERIZATION));
    EXPECT_NE(news().find("This is a scroll of pulverization."), std::string::npos);
    EXPECT_TRUE(p->identified_scrolls[ST_PULVERIZATION]);

    // Aimed at a fixture, it goes by the fixture's own rule: the mirror stays.
    const position mirror = pos_new(p->pos.x + 2, p->pos.y, static_cast<int>(p->pos.z));
    map_sobject_set(m, mirror, LS_MIRROR);
    scripted_ask answers;
    answers.positions = {mirror};
    read(scroll(ST_PULVERIZATION));
    EXPECT_NE(news().find("Somehow that did not work."), std::string::npos);
    EXPECT_EQ(map_sobject_at(m, mirror), LS_MIRROR);

    read(scroll(ST_CREATE_MONSTER));
    EXPECT_EQ(carried(IT_SCROLL, ST_CREATE_MONSTER), 0u);
}
