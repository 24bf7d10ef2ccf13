// The monster kind table: chosen rows field by field, and what holds for every row.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

#include "monsters/monsters.h"

namespace {

// Compares every field of one attack slot. The trace names the kind and the slot index, so a
// failure in the zombie's second slot reads "zombie attack 1". EXPECT_EQ does not stop the test,
// so the remaining fields are still checked.
void expect_attack(const attack& got, const attack& want, const char* kind, int slot)
{
    // SCOPED_TRACE stays active until the function returns, so each failed field below carries the
    // kind and slot.
    SCOPED_TRACE(testing::Message() << kind << " attack " << slot);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.damage, want.damage);
    EXPECT_EQ(got.base, want.base);
    EXPECT_EQ(got.rand, want.rand);
    EXPECT_EQ(got.toxin, want.toxin);
    EXPECT_EQ(got.toxin_chance, want.toxin_chance);
}

}  // namespace

// Spot-checks whole rows. Each expected row is written in the same aggregate form as a table entry
// and compared with the entry found at its type.
TEST(MonsterData, ChosenRowsMatchTheirKinds)
{
    // The empty braces stand for unused attack slots. They must match the table's unused slots
    // field by field, including type, parts and toxin.
    const monster_data_t cases[] = {
        {MT_GIANT_BAT, "giant bat", nullptr, L'b', AUTUMN_LEAF_BROWN, 1, 0, 0, 0, 0, 2, 1, 3, XFAST, SMALL,
         HEAD | FLY | INFRAVISION,
         {{ATT_BITE, DAM_PHYSICAL, 1, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr},
        // An irregular plural and two attacks.
        {MT_JACULUS, "jaculus", "jaculi", L'j', FOAM_GREEN, 1, 0, 0, 0, 3, 8, 2, 3, XFAST, MEDIUM,
         HEAD | FLY,
         {{ATT_BITE, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {}},
         MA_WANDER, nullptr},
        // Three attacks, gold by chance, a pack.
        {MT_CENTAUR, "centaur", nullptr, L'C', AUTUMN_LEAF_BROWN, 45, 50, 80, 0, 6, 24, 4, 10, FAST, LARGE,
         HEAD | HANDS | PACK,
         {{ATT_KICK, DAM_PHYSICAL, 6, 0, ET_NONE, 0},
          {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0},
          {ATT_SHOOT, DAM_PHYSICAL, 6, 0, ET_NONE, 0}},
         MA_WANDER, nullptr},
        // No head, passive, the acid slam.
        {MT_GELATINOUSCUBE, "gelatinous cube", nullptr, L'g', ALABASTER_GREEN, 45, 0, 0, 0, 1, 22, 5, 3, XSLOW, LARGE,
         METALLIVORE | RES_SLEEP | RES_POISON | RES_CONF | PASSIVE | RES_ACID,
         {{ATT_SLAM, DAM_ACID, 1, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr},
        // The only kind a level draw may reject.
        {MT_GNOME_KING, "gnome king", nullptr, L'G', CONIFER, 3000, 0, 2000, 80, 11, 100, 9, 18, NORMAL, SMALL,
         HEAD | HANDS | RES_SLEEP,
         {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr},
        // A breath with a random part.
        {MT_PLATINUM_DRAGON, "platinum dragon", nullptr, L'D', PLATINUM, 24000, 0, 1000, 0, 15, 130, 11, 22, NORMAL,
         GIANT, HEAD | FLY | DRAGON | RES_CONF,
         {{ATT_BITE, DAM_PHYSICAL, 15, 0, ET_NONE, 0}, {ATT_BREATH, DAM_MAGICAL, 15, 30, ET_NONE, 0}, {}},
         MA_WANDER, nullptr},
        // Two attacks with the same toxin; undead resistances.
        {MT_ZOMBIE, "zombie", nullptr, L'Z', OLIVE_GREY, 7, 0, 0, 0, 2, 12, 3, 3, VSLOW, MEDIUM,
         HEAD | HANDS | UNDEAD | RES_SLEEP | RES_POISON | RES_CONF,
         {{ATT_BITE, DAM_PHYSICAL, 2, 0, ET_SICKNESS, 30}, {ATT_CLAW, DAM_PHYSICAL, 2, 0, ET_SICKNESS, 30}, {}},
         MA_WANDER, "groan"},
        // A melee attack with a random part beside the weapon.
        {MT_BUGBEAR, "bugbear", nullptr, L'B', DEEP_ORANGE, 35, 10, 400, 0, 5, 20, 4, 5, SLOW, MEDIUM,
         HEAD | HANDS | INFRAVISION,
         {{ATT_BITE, DAM_PHYSICAL, 5, 10, ET_NONE, 0}, {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}},
         MA_WANDER, nullptr},
        // An irregular plural that only appends, and the electric resistance.
        {MT_VORTEX, "vortex", "vortexes", L'v', SKY_BLUE, 55, 0, 0, 0, 6, 30, 6, 3, VFAST, TINY,
         FLY | RES_ELEC | RES_SLEEP | RES_POISON | RES_CONF,
         {{ATT_SLAM, DAM_PHYSICAL, 3, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr},
        // Cannot be beheaded and swims.
        {MT_WATER_LORD, "water lord", nullptr, L'w', DEEP_SEA_BLUE, 15000, 0, 0, 0, 12, 150, 9, 20, NORMAL, LARGE,
         HEAD | NOBEHEAD | HANDS | RES_SLEEP | SWIM,
         {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr},
        // Breath first, gold always.
        {MT_RED_DRAGON, "red dragon", nullptr, L'D', BLOOD_RED, 14000, 0, 800, 0, 14, 110, 11, 19, NORMAL, GIANT,
         HEAD | FLY | DRAGON | RES_FIRE,
         {{ATT_BREATH, DAM_FIRE, 20, 25, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 13, 0, ET_NONE, 0}, {}},
         MA_WANDER, nullptr},
        // The last demon lord alone among them resists confusion.
        {MT_DEMONLORD_VII, "type VII demon lord", nullptr, L'&', DARK_RED, 200000, 0, 0, 0, 23, 260, 18, 26, FAST,
         GIANT,
         HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_CONF | RES_MAGIC,
         {{ATT_BITE, DAM_PHYSICAL, 27, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 27, 0, ET_NONE, 0}, {}},
         MA_WANDER, nullptr},
        {MT_DEMON_PRINCE, "demon prince", nullptr, L'&', DRIED_BLOOD, 300000, 0, 0, 0, 25, 345, 25, 28, FAST, GIANT,
         HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_FIRE | RES_SLEEP | RES_POISON |
             RES_CONF | RES_MAGIC,
         {{ATT_BITE, DAM_PHYSICAL, 30, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 30, 0, ET_NONE, 0}, {}},
         MA_WANDER, nullptr},
        {MT_TOWN_PERSON, "human", nullptr, L'@', LAVENDER, 0, 0, 0, 0, 0, 10, 1, 10, NORMAL, MEDIUM,
         HEAD | HANDS,
         {{ATT_SLAM, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}},
         MA_CIVILIAN, nullptr},
    };
    // The table is indexed by kind, so want.type picks the row. This only works because row i
    // holds kind i, which EveryRowKeepsTheTableRules checks for every row.
    for (const auto& want : cases) {
        const monster_data_t& got = monster_data[want.type];
        SCOPED_TRACE(want.name);
        // EXPECT_STREQ treats two null pointers as equal and a null against any text as unequal.
        // So a nullptr plural_name or sound in the expected row passes only when the table also
        // holds nullptr there.
        EXPECT_STREQ(got.name, want.name);
        EXPECT_STREQ(got.plural_name, want.plural_name);
        EXPECT_EQ(got.glyph, want.glyph);
        EXPECT_EQ(got.colour, want.colour);
        EXPECT_EQ(got.exp, want.exp);
        EXPECT_EQ(got.gold_chance, want.gold_chance);
        EXPECT_EQ(got.gold, want.gold);
        EXPECT_EQ(got.reroll_chance, want.reroll_chance);
        EXPECT_EQ(got.ac, want.ac);
        EXPECT_EQ(got.hp_max, want.hp_max);
        EXPECT_EQ(got.level, want.level);
        EXPECT_EQ(got.intelligence, want.intelligence);
        EXPECT_EQ(got.speed, want.speed);
        EXPECT_EQ(got.size, want.size);
        EXPECT_EQ(got.flags, want.flags);
        // All three slots are compared, including the empty ones. A stray attack in a slot the
        // expected row leaves empty also fails.
        for (int i = 0; i < 3; i++)
            expect_attack(got.attacks[i], want.attacks[i], want.name, i);
        EXPECT_EQ(got.default_ai, want.default_ai);
        EXPECT_STREQ(got.sound, want.sound);
    }
}

// Only seven kinds are compared by text. The count of every row with a sound must equal the length
// of the list, so a sound given to any other kind also fails.
TEST(MonsterData, SoundsOfTheKindsThatMakeThem)
{
    const struct {
        monster_t type;
        const char* sound;
    } cases[] = {
        {MT_JACKAL, "growl"}, {MT_ORC, "shout"},  {MT_SNAKE, "hiss"},     {MT_ZOMBIE, "groan"},
        {MT_HELLHOUND, "bark"}, {MT_TROLL, "grunt"}, {MT_POLTERGEIST, "laugh"},
    };
    int with_sound = 0;
    // The bool converts to 0 or 1, so each non-null sound adds one.
    for (const auto& k : monster_data)
        with_sound += k.sound != nullptr;
    // std::size of the local array is the number of listed kinds, here 7.
    EXPECT_EQ(with_sound, static_cast<int>(std::size(cases)));
    for (const auto& c : cases)
        EXPECT_STREQ(monster_data[c.type].sound, c.sound) << monster_t_string(c.type);
}

// Checks every row for rules the rest of the game may rely on. The row index equals its type, the
// name is non-empty, the level lies in 1..25 and hp_max is positive. gold_chance is a percentage,
// flags come only from the known bits, and speed and size have names. Exactly one kind starts
// civilian and exactly one has a reroll chance.
TEST(MonsterData, EveryRowKeepsTheTableRules)
{
    // Builds a mask of every bit up to and including RES_ACID, treating it as the highest flag.
    // For RES_ACID at 1<<20 the mask would be 0x1FFFFF.
    constexpr std::uint32_t all_flags = (RES_ACID << 1) - 1;
    for (std::size_t i = 0; i < std::size(monster_data); i++) {
        const monster_data_t& k = monster_data[i];
        // The name may still be null here, because the null check comes after. Hence the fallback
        // text in the trace.
        SCOPED_TRACE(testing::Message() << i << " " << (k.name ? k.name : "(no name)"));
        EXPECT_EQ(k.type, static_cast<monster_t>(i));
        // ASSERT ends this test before k.name[0] could dereference a null name.
        ASSERT_NE(k.name, nullptr);
        EXPECT_NE(k.name[0], '\0');
        EXPECT_GE(k.level, 1);
        EXPECT_LE(k.level, 25);
        EXPECT_GT(k.hp_max, 0);
        EXPECT_GE(k.gold_chance, 0);
        EXPECT_LE(k.gold_chance, 100);
        // Any bit left after removing the mask is a flag value outside the known set.
        EXPECT_EQ(k.flags & ~all_flags, 0u);
        // An empty string from speed_string or size_string fails the row. So each speed and size
        // must be one that those functions name.
        EXPECT_STRNE(speed_string(k.speed), "");
        EXPECT_STRNE(size_string(k.size), "");
        // MT_TOWN_PERSON is the only kind that starts as MA_CIVILIAN; every other kind starts
        // wandering.
        EXPECT_EQ(k.default_ai, i == MT_TOWN_PERSON ? MA_CIVILIAN : MA_WANDER);
        // The gnome king's 80 must be the only nonzero reroll chance in the table.
        EXPECT_EQ(k.reroll_chance, i == MT_GNOME_KING ? 80 : 0);

        // At least one attack; the unused ones are empty and come last.
        EXPECT_NE(k.attacks[0].type, ATT_NONE);
        // Becomes true at the first ATT_NONE slot, so any used slot after it is reported.
        bool unused_seen = false;
        for (const attack& a : k.attacks) {
            if (a.type == ATT_NONE) {
                unused_seen = true;
                EXPECT_EQ(a.base, 0);
                EXPECT_EQ(a.rand, 0);
                EXPECT_EQ(a.toxin, ET_NONE);
            } else {
                EXPECT_FALSE(unused_seen) << "a used attack after an unused one";
            }
            // A toxin and a nonzero chance must come together. The zombie's ET_SICKNESS with 30
            // passes, while ET_SICKNESS with 0, or ET_NONE with 30, fails.
            EXPECT_EQ(a.toxin == ET_NONE, a.toxin_chance == 0);
            EXPECT_GE(a.toxin_chance, 0);
            EXPECT_LE(a.toxin_chance, 100);
        }
    }
}

// Checks the enum-to-text helpers in both directions and what they return for names and values
// they do not know.
TEST(MonsterData, StoredNamesConvertBothWays)
{
    EXPECT_STREQ(monster_t_string(MT_TOWN_PERSON), "MT_TOWN_PERSON");
    EXPECT_EQ(monster_t_value("MT_DEMON_PRINCE"), MT_DEMON_PRINCE);
    // An unknown name gives MT_GIANT_BAT rather than a distinct error value. So a caller cannot
    // tell a miss from a real giant bat by the result alone.
    EXPECT_EQ(monster_t_value("MT_NOTHING"), MT_GIANT_BAT);
    // MT_MAX lies past the last kind and turns into the empty string.
    EXPECT_STREQ(monster_t_string(MT_MAX), "");
    EXPECT_STREQ(monster_action_t_string(MA_CIVILIAN), "MA_CIVILIAN");
    EXPECT_EQ(monster_action_t_value("MA_SERVE"), MA_SERVE);
    // Lookup needs the full enum spelling, so lower-case "serve" is not found and gives MA_NONE.
    EXPECT_EQ(monster_action_t_value("serve"), MA_NONE);

    EXPECT_STREQ(monster_flag_string(RES_ACID), "RES_ACID");
    EXPECT_STREQ(monster_flag_string(HEAD), "HEAD");
    // Only single flags have names; a combination such as HEAD | HANDS gives the empty string.
    EXPECT_STREQ(monster_flag_string(HEAD | HANDS), "");
    EXPECT_EQ(monster_flag_value("PASSIVE"), PASSIVE);
    // An unknown flag name gives 0, meaning no bits set.
    EXPECT_EQ(monster_flag_value("FLYING"), 0u);
}
