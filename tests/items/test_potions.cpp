// Potions: drinking, their own actions, what a drink reveals, and thrown potions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/effects.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

class Potions : public empty_pack_test {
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
        EXPECT_TRUE(inv_add(&p->inventory, it));
        return it;
    }

    // A potion in the pack: the new one, or the stack it joined. The kind is set after
    // creation, as the one cure of a game may be made already.
    item* potion(unsigned id, unsigned count = 1)
    {
        item* it = item_new(IT_POTION, id);
        it->type = IT_POTION;
        it->id = id;
        it->count = count;
        const std::uint32_t oid = it->oid;
        EXPECT_TRUE(inv_add(&p->inventory, it));
        if (game_item_get(morvu, oid))
            return it;
        for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
            if (item* other = inv_get(p->inventory.get(), i); other->type == IT_POTION && other->id == id)
                return other;
        return nullptr;
    }

    void drink(item* it) { player_item_use(p, &p->inventory, it); }

    // How many potions of the kind the pack holds, over all stacks.
    unsigned carried(unsigned id) const
    {
        unsigned n = 0;
        for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
            if (const item* it = inv_get(p->inventory.get(), i); it->type == IT_POTION && it->id == id)
                n += it->count;
        return n;
    }
};

} // namespace

// A drink names the potion as seen, indefinite from a stack and definite for the last one,
// takes two turns, uses one up and makes the kind known afterwards.
TEST_F(Potions, DrinkingIdentifiesTheKindAndUsesOneUp)
{
    item* stack = potion(PO_HEROISM, 3);
    const std::string unknown_one = item_describe_gc(stack, false, true, false, GC_ACC);
    ASSERT_EQ(unknown_one.rfind("a", 0), 0u) << unknown_one;
    const std::uint32_t before = morvu->gtime;

    drink(stack);
    EXPECT_NE(news().find("You drink " + unknown_one + "."), std::string::npos);
    EXPECT_EQ(morvu->gtime, before + 2);
    EXPECT_EQ(stack->count, 2u);
    EXPECT_TRUE(p->identified_potions[PO_HEROISM]);
    EXPECT_GT(player_effect(p, ET_HEROISM), 0);
    EXPECT_EQ(p->stats.potions_quaffed, 1u);
    EXPECT_NE(item_describe_gc(stack, true, false, false, GC_NOM).find("heroism"), std::string::npos);

    stack->count = 1;
    const std::string last = item_describe_gc(stack, true, true, true, GC_ACC);
    drink(stack);
    EXPECT_NE(news().find("You drink " + last + "."), std::string::npos);
    EXPECT_EQ(carried(PO_HEROISM), 0u);
}

// What is refused costs no time; what fails after the drink began still took its two turns.
TEST_F(Potions, RefusedPotionsStayInThePack)
{
    struct row {
        const char* name;
        unsigned id;
        bool known_curse;
        const char* message;
        unsigned turns;
    };
    for (const row& r : {row{"known cursed", PO_HEAL, true, "You'd rather not drink this cursed potion.", 0},
                         row{"known cursed poison", PO_POISON, true, "You'd rather not use this cursed potion.", 0},
                         row{"the cure", PO_CURE_DIANTHR, false, "You really want to keep the potion for your daughter.", 2},
                         row{"nothing to bless", PO_WATER, false, "You're not carrying any items in need of a blessing.", 2},
                         row{"nothing to poison", PO_POISON, false, "You're not carrying a weapon that could be poisoned.", 2}}) {
        SCOPED_TRACE(r.name);
        empty_pack(p);
        item* it = potion(r.id);
        it->cursed = r.known_curse;
        it->blessed_known = r.known_curse || r.id == PO_WATER;
        if (r.id == PO_WATER)
            it->blessed = 1;
        news();
        const std::uint32_t before = morvu->gtime;
        drink(it);
        EXPECT_NE(news().find(r.message), std::string::npos);
        EXPECT_EQ(morvu->gtime, before + r.turns);
        EXPECT_EQ(carried(r.id), 1u);
    }
    EXPECT_EQ(p->stats.potions_quaffed, 0u);
}

// A drink stops when the player chooses not to go on after a warning; the potion stays unknown.
TEST_F(Potions, AnInterruptedDrinkLeavesThePotion)
{
    item* it = potion(PO_HEROISM);
    // Fading levitation warns the player on the first of the two turns.
    give_effect(p, ET_LEVITATION, 0, 6);
    scripted_ask answers;
    answers.yesno = {false};
    drink(it);
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.back().rfind("Do you want to continue drinking ", 0), 0u) << answers.asked.back();
    EXPECT_EQ(carried(PO_HEROISM), 1u);
    EXPECT_FALSE(p->identified_potions[PO_HEROISM]);
    EXPECT_EQ(player_effect(p, ET_HEROISM), 0);
}

// An unknown curse turns the drink foul and poisons; it never harms the last hit point.
TEST_F(Potions, ACursedPotionHurtsButNeverKills)
{
    for (int hp : {1, 30}) {
        SCOPED_TRACE(hp);
        p->hp = hp;
        p->regen_counter = 100;
        item* it = potion(PO_HEAL);
        it->cursed = 1;
        drink(it);
        const std::string text = news();
        EXPECT_NE(text.find("The potion is foul!"), std::string::npos);
        EXPECT_NE(text.find("You spit gore!"), std::string::npos);
        const bool poisoned = player_effect(p, ET_POISON) || text.find("You resist the poison.") != std::string::npos;
        EXPECT_EQ(poisoned, hp > 1) << text;
        EXPECT_EQ(p->hp, hp);
        EXPECT_EQ(carried(PO_HEAL), 0u) << "used up";
        EXPECT_FALSE(p->identified_potions[PO_HEAL]);
    }
}

// A blessed potion doubles the time its effect lasts; giant strength has its own duration and amount.
TEST_F(Potions, BlessingDoublesTheEffect)
{
    const int normal = static_cast<int>(effect_type_duration(ET_HEROISM));
    for (bool blessed : {false, true}) {
        SCOPED_TRACE(blessed);
        for (effect_t t : {ET_HEROISM, ET_INC_STR})
            while (effect* e = player_effect_get(p, t))
                player_effect_del(p, e);
        item* it = item_new(IT_POTION, PO_HEROISM);
        it->blessed = blessed;
        EXPECT_EQ(potion_with_effect(p, it), 1) << "heroism tells of its start";
        const effect* e = player_effect_get(p, ET_HEROISM);
        ASSERT_NE(e, nullptr);
        const int factor = blessed ? 2 : 1;
        EXPECT_GE(static_cast<int>(e->turns), factor * normal * 9 / 10);
        EXPECT_LE(static_cast<int>(e->turns), factor * normal * 11 / 10 + 1);

        item* giant = item_new(IT_POTION, PO_GIANT_STR);
        giant->blessed = blessed;
        potion_with_effect(p, giant);
        const effect* strength = player_effect_get(p, ET_INC_STR);
        ASSERT_NE(strength, nullptr);
        EXPECT_EQ(strength->amount, 10);
        EXPECT_GE(strength->turns, 238u * factor);
        EXPECT_LE(strength->turns, 261u * factor);
    }
}

// Holy water uncurses a cursed item, blesses an uncursed one and finds a blessed one already so.
TEST_F(Potions, HolyWaterBlessesOrUncurses)
{
    struct row {
        const char* name;
        bool blessed, cursed;
        const char* message;
    };
    for (const row& r : {row{"cursed", false, true, "glows in a white light."},
                         row{"uncursed", false, false, "glows in a white light."},
                         row{"already blessed", true, false, "was already blessed."}}) {
        SCOPED_TRACE(r.name);
        empty_pack(p);
        item* water = potion(PO_WATER, 2);
        water->blessed = water->blessed_known = 1;
        item* ring = carry(IT_RING, 1);
        ring->blessed = r.blessed;
        ring->cursed = r.cursed;
        ring->blessed_known = 0;
        scripted_ask answers;
        answers.items = {ring->oid};
        news();
        drink(water);
        EXPECT_NE(news().find(r.message), std::string::npos);
        EXPECT_FALSE(ring->cursed);
        EXPECT_EQ(ring->blessed, r.cursed ? 0u : 1u);
        EXPECT_TRUE(r.blessed ? ring->blessed_known : true);
        EXPECT_EQ(carried(PO_WATER), 1u);
        EXPECT_EQ(answers.asked.back(), "Choose an item to bless");
    }
}

// Blessing a potion that then equals the holy water's own stack merges them; the one in use
// is still the one used up.
TEST_F(Potions, HolyWaterUsedOnItsOwnKindIsStillUsedUp)
{
    item* water = potion(PO_WATER, 2);
    water->blessed = water->blessed_known = 1;
    item* plain = potion(PO_WATER);
    plain->blessed_known = 1;
    ASSERT_EQ(inv_length(p->inventory.get()), 2u);
    scripted_ask answers;
    answers.items = {plain->oid};
    drink(water);
    EXPECT_EQ(carried(PO_WATER), 2u);
    EXPECT_EQ(inv_length(p->inventory.get()), 1u) << "one blessed stack";
    EXPECT_EQ(p->stats.potions_quaffed, 1u);
}

TEST_F(Potions, PoisonCoatsAMeleeWeapon)
{
    item* bow = carry(IT_WEAPON, WT_SLING);
    item* dagger = carry(IT_WEAPON, WT_DAGGER);
    EXPECT_FALSE(item_filter_poisonable(bow));
    item* poison = potion(PO_POISON);
    scripted_ask answers;
    answers.items = {dagger->oid};
    drink(poison);
    EXPECT_NE(news().find("You coat the dagger with poison."), std::string::npos);
    EXPECT_EQ(dagger->charges, 5u);
    EXPECT_EQ(dagger->charge_source, static_cast<unsigned>(SP_MAX));
    EXPECT_EQ(carried(PO_POISON), 0u);
    EXPECT_TRUE(p->identified_potions[PO_POISON]);
    EXPECT_FALSE(item_filter_poisonable(dagger)) << "a coated weapon is not coated again";
}

// The curing potions are known by what they cured; recovery with nothing to cure stays unknown.
TEST_F(Potions, CuresAreKnownByWhatTheyCured)
{
    struct row {
        const char* name;
        unsigned id;
        effect_t ailment;
    };
    for (const row& r : {row{"recovery", PO_RECOVERY, ET_DEC_STR}, row{"recovery of dizziness", PO_RECOVERY, ET_DIZZINESS},
                         row{"instant healing", PO_MAX_HP, ET_POISON}, row{"instant healing", PO_MAX_HP, ET_SICKNESS},
                         row{"see invisible", PO_SEE_INVISIBLE, ET_BLINDNESS}}) {
        SCOPED_TRACE(r.name);
        p->identified_potions = {};
        p->hp = 5;
        give_effect(p, r.ailment, 0, 50);
        drink(potion(r.id));
        EXPECT_EQ(player_effect_get(p, r.ailment), nullptr);
        EXPECT_TRUE(p->identified_potions[r.id]);
    }
    EXPECT_NE(news().find("You feel more capable."), std::string::npos);

    p->identified_potions = {};
    drink(potion(PO_RECOVERY));
    EXPECT_FALSE(p->identified_potions[PO_RECOVERY]);
    EXPECT_EQ(carried(PO_RECOVERY), 0u) << "used up all the same";
}

// Detection marks what lies on the map and, blessed, what monsters carry; forgetfulness wipes the
// map memory but keeps the remembered colours.
TEST_F(Potions, DetectionMarksTheMemoryAndForgetfulnessWipesIt)
{
    const position coin = pos_new(20, 5, 1), sword = pos_new(30, 8, 1), beast = pos_new(40, 3, 1);
    inv_add(map_ilist_at(m, coin), item_new(IT_GOLD, 10));
    inv_add(map_ilist_at(m, sword), item_new(IT_WEAPON, WT_DAGGER));
    monster* mon = place_monster(beast, MT_GNOME, MA_REMAIN);
    inv_add(&mon->inv, item_new(IT_GEM, 1));
    auto& memory = p->memory[1];

    item* treasure = potion(PO_TRE_DETECT);
    EXPECT_EQ(potion_detect_item(p, treasure), 1);
    EXPECT_EQ(memory[coin.y][coin.x].item, IT_GOLD);
    EXPECT_EQ(memory[sword.y][sword.x].item, IT_NONE);
    EXPECT_EQ(memory[beast.y][beast.x].item, IT_NONE) << "unblessed ignores monsters";
    EXPECT_NE(news().find("You sense the presence of treasure."), std::string::npos);

    treasure->blessed = 1;
    EXPECT_EQ(potion_detect_item(p, treasure), 2);
    EXPECT_EQ(memory[beast.y][beast.x].item, IT_GEM);
    EXPECT_EQ(memory[beast.y][beast.x].item_colour, DOVE_GREY);

    item* objects = potion(PO_OBJ_DETECT);
    EXPECT_EQ(potion_detect_item(p, objects), 1);
    EXPECT_EQ(memory[sword.y][sword.x].item, IT_WEAPON);
    EXPECT_EQ(memory[sword.y][sword.x].item_colour, item_colour(inv_get(map_ilist_at(m, sword)->get(), 0)));

    memory[2][2].type = LT_WALL;
    memory[2][2].sobject = LS_FOUNTAIN;
    memory[2][2].trap = TT_TELEPORT;
    const colour_t colour = memory[sword.y][sword.x].item_colour;
    EXPECT_EQ(potion_amnesia(p, objects), 1);
    EXPECT_EQ(memory[2][2].type, LT_NONE);
    EXPECT_EQ(memory[2][2].sobject, LS_NONE);
    EXPECT_EQ(memory[2][2].trap, TT_NONE);
    EXPECT_EQ(memory[sword.y][sword.x].item, IT_NONE);
    EXPECT_EQ(memory[sword.y][sword.x].item_colour, colour);
    EXPECT_NE(news().find("You stagger for a moment..."), std::string::npos);

    // Nothing to find: the potion stays unknown.
    clear_to_floor(m, true);
    drink(potion(PO_OBJ_DETECT));
    EXPECT_FALSE(p->identified_potions[PO_OBJ_DETECT]);
}

// A thrown potion that hits a monster breaks on it and gives its effect; one that misses flies on.
TEST_F(Potions, AThrownPotionHitsOrFliesOnBehindTheMonster)
{
    const position at = pos_new(12, 5, 1);
    monster* mon = place_monster(at, MT_JACKAL, MA_REMAIN);
    player_update_fov(p);
    const std::vector<position> ray = {p->pos, pos_new(11, 5, 1), at, pos_new(13, 5, 1), pos_new(14, 5, 1)};
    const damage_originator damo{DAMO_PLAYER, p};
    bool hit = false, missed = false;
    for (int throws = 0; throws < 200 && !(hit && missed); throws++) {
        while (effect* e = monster_effect_get(mon, ET_CONFUSION))
            monster_effect_del(mon, e);
        item* it = item_new(IT_POTION, PO_CONFUSION);
        EXPECT_FALSE(potion_pos_hit(ray, 1, damo, it, nullptr)) << "an empty cell lets it pass";
        if (potion_pos_hit(ray, 2, damo, it, nullptr)) {
            hit = true;
            EXPECT_NE(news().find("shatters on the jackal."), std::string::npos);
            EXPECT_GT(monster_effect(mon, ET_CONFUSION), 0);
        } else {
            missed = true;
            EXPECT_TRUE(potion_pos_hit(ray, 4, damo, it, nullptr)) << "it breaks where the flight ends";
            EXPECT_NE(news().find("shatters on the floor."), std::string::npos);
        }
    }
    EXPECT_TRUE(hit);
    EXPECT_TRUE(missed);
}

// Blessed holy water burns the undead; walls and closed doors stop a flight.
TEST_F(Potions, AThrownPotionBreaksOnWhatStopsIt)
{
    const position grave = pos_new(12, 5, 1);
    monster* zombie = place_monster(grave, MT_ZOMBIE, MA_REMAIN);
    zombie->hp = zombie->hp_max = 1000;
    player_update_fov(p);
    const damage_originator damo{DAMO_PLAYER, p};
    const std::vector<position> ray = {p->pos, pos_new(11, 5, 1), grave};
    bool burnt = false;
    for (int throws = 0; throws < 200 && !burnt; throws++) {
        item* water = item_new(IT_POTION, PO_WATER);
        water->blessed = 1;
        potion_pos_hit(ray, 2, damo, water, nullptr);
        burnt = news().find("Smoke emerges where") != std::string::npos;
    }
    EXPECT_TRUE(burnt);
    EXPECT_LT(zombie->hp, 1000);

    const position door = pos_new(10, 7, 1), wall = pos_new(10, 0, 1);
    map_sobject_set(m, door, LS_CLOSEDDOOR);
    EXPECT_TRUE(potion_pos_hit({p->pos, door, pos_new(10, 8, 1)}, 1, damo, item_new(IT_POTION, PO_SLEEP), nullptr));
    EXPECT_NE(news().find("shatters at closed door."), std::string::npos);
    EXPECT_NE(map_spill_at(m, door), BLACK);
    EXPECT_TRUE(potion_pos_hit({p->pos, wall}, 1, damo, item_new(IT_POTION, PO_SLEEP), nullptr));
    const std::string text = news();
    EXPECT_NE(text.find("splashes into the wall."), std::string::npos) << text;
}
