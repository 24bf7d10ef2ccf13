// The savegame object of a monster: written, read back, and refused when malformed.
#include <gtest/gtest.h>

#include <string>

#include "combat/effects.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

using json = nlohmann::ordered_json;

// Fixture for save round trips: every test here places its monsters on map 3, which SetUp clears
// to floor so that terrain never blocks placing or restoring them.
class MonsterSave : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        // Map 3 is kept so tests can read its monster count and cells after writing and after
        // reading back.
        mp = game_map(morvu, 3);
        clear_to_floor(mp);
    }

    // Writes the monster and takes it off its cell and out of the registry, keeping what it owns.
    static json stored_and_removed(monster* m)
    {
        // The object is written while the monster still stands on its cell and is registered, so
        // the removal below cannot change what was stored.
        const json stored = monster_serialize(m);
        map* at = game_map(morvu, m->pos.z);
        // The cell, the map count and the registry entry are cleared so that reading the same
        // object back is not refused as an identifier already in use; items and effects stay
        // registered, so the oids stored in the object still resolve.
        map_set_monster_at(at, m->pos, nullptr);
        // The count must drop along with the cleared cell, or the count + 1 check after restoring
        // would be off by one.
        at->mcount--;
        game_monster_unregister(morvu, m->oid);
        return stored;
    }

    map* mp = nullptr;
};

} // namespace

TEST_F(MonsterSave, EveryFieldComesBackOnItsCell)
{
    const position pos = pos_new(20, 7, 3);
    monster* m = place_monster(pos, MT_CENTAUR, MA_FLEE);
    // A negative hp below hp_max shows that values are written as they are, not clamped. Non-zero
    // number, leader, unknown, lastseen and player_pos make each optional key appear in the
    // object.
    m->hp_max = 31;
    m->hp = -2;
    m->movement = 75;
    m->number = 7;
    m->visrange = 8;
    m->leader = 4000;
    m->unknown = true;
    m->lastseen = 3;
    m->player_pos = pos_new(22, 9, 3);
    item* bow = item_new(IT_WEAPON, WT_CROSSBOW);
    item* bolts = item_new(IT_AMMO, AMT_BOLT);
    inv_add(&m->inv, bow);
    inv_add(&m->inv, bolts);
    m->eq_weapon = bow->oid;
    monster_effect_add(m, effect_new(ET_SPEED));
    monster_effect_add(m, effect_new(ET_SCARED));
    const std::uint32_t oid = m->oid;
    // Copies are taken now because m is not used again after stored_and_removed.
    const auto content = m->inv->content;
    const effect_list effects = m->effects;

    // The count is read after removal, so the check below sees exactly one monster added by
    // reading.
    const json stored = stored_and_removed(m);
    const unsigned count = mp->mcount;
    // Type and action are stored by their enum names, and the position as pos.val().
    EXPECT_EQ(stored["type"], "MT_CENTAUR");
    EXPECT_EQ(stored["action"], "MA_FLEE");
    EXPECT_EQ(stored["pos"], pos.val());

    monster* back = monster_deserialize(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->oid, oid);
    // Reading registers the monster under its old oid, puts it back on its cell and raises the
    // map's count.
    EXPECT_EQ(game_monster_get(morvu, oid), back);
    EXPECT_EQ(map_get_monster_at(mp, pos), back);
    EXPECT_EQ(mp->mcount, count + 1);
    EXPECT_EQ(back->type, MT_CENTAUR);
    EXPECT_EQ(back->hp_max, 31);
    EXPECT_EQ(back->hp, -2);
    EXPECT_EQ(back->movement, 75);
    EXPECT_EQ(back->action, MA_FLEE);
    EXPECT_EQ(back->number, 7u);
    EXPECT_EQ(back->visrange, 8);
    EXPECT_EQ(back->leader, 4000u);
    EXPECT_TRUE(back->unknown);
    EXPECT_EQ(back->lastseen, 3u);
    EXPECT_EQ(back->player_pos, pos_new(22, 9, 3));
    EXPECT_EQ(back->eq_weapon, bow->oid);
    ASSERT_NE(back->inv, nullptr);
    EXPECT_EQ(back->inv->content, content);
    // The rebuilt inventory is owned by the restored monster.
    EXPECT_EQ(back->inv->owner, back);
    EXPECT_EQ(back->effects, effects);
    // Writing the restored monster again gives the identical object, so the round trip neither
    // loses nor adds a key.
    EXPECT_EQ(monster_serialize(back), stored);
}

TEST_F(MonsterSave, DefaultsAreLeftOutAndFilledInOnReading)
{
    monster* m = place_monster(pos_new(5, 5, 3), MT_GIANT_BAT, MA_WANDER);
    m->visrange = 10;
    json stored = stored_and_removed(m);
    // Keys holding their default (zero, false, invalid position, empty inventory or effect list)
    // are left out of the written object.
    for (const char* key : {"eq_weapon", "number", "leader", "unknown", "lastseen", "player_pos", "inventory", "effects"})
        EXPECT_FALSE(stored.contains(key)) << key;

    // With the key gone, reading falls back to 5 even for a giant bat, whose kind starts at 10
    // elsewhere, so the default is fixed and does not come from the kind.
    stored.erase("visrange");
    monster* back = monster_deserialize(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->visrange, 5);
    EXPECT_EQ(back->player_pos, pos_invalid);
    // Even without an inventory key, reading creates an inventory owned by the monster, and fv
    // starts null.
    ASSERT_NE(back->inv, nullptr);
    EXPECT_EQ(back->inv->owner, back);
    EXPECT_EQ(back->fv, nullptr);
}

TEST_F(MonsterSave, MalformedObjectsAreRefused)
{
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    item* lying = item_new(IT_WEAPON, WT_SPEAR);
    monster* m = place_monster(pos_new(9, 9, 3), MT_ORC, MA_ATTACK);
    inv_add(&m->inv, dagger);
    m->eq_weapon = dagger->oid;
    m->lastseen = 2;
    m->player_pos = pos_new(10, 9, 3);
    // good carries a wielded dagger, lastseen and player_pos, so each case below breaks exactly
    // one key of an otherwise valid object.
    const json good = stored_and_removed(m);

    // Each case either drops a key or gives it a bad value: a wrong JSON type, an identifier
    // outside 1 to 4294967295, a zero maximum, a position off the map or invalid, a weapon oid not
    // in the inventory, lastseen without player_pos, or list entries of 0 or below.
    const struct {
        const char* what;
        const char* key;
        json value;  // null removes the key
    } cases[] = {
        {"no type", "type", nullptr},
        {"type not a text", "type", 3},
        {"no identifier", "oid", nullptr},
        {"identifier 0", "oid", 0},
        {"identifier negative", "oid", -4},
        {"identifier past 32 bits", "oid", 4294967296LL},
        {"identifier a text", "oid", "12"},
        {"hit points as a text", "hp", "12"},
        {"maximum 0", "hp_max", 0},
        {"no position", "pos", nullptr},
        {"position off the map", "pos", pos_new(80, 3, 3).val()},
        {"position nowhere", "pos", pos_invalid.val()},
        {"movement fractional", "movement", 1.5},
        {"no action", "action", nullptr},
        {"weapon not carried", "eq_weapon", lying->oid},
        {"weapon unknown", "eq_weapon", 999999},
        {"leader 0", "leader", 0},
        {"number negative", "number", -1},
        {"last seen without where", "player_pos", nullptr},
        {"inventory not a list", "inventory", json::object()},
        {"inventory with identifier 0", "inventory", json::array({0})},
        {"effects not a list", "effects", "ET_SPEED"},
        {"effects with a negative identifier", "effects", json::array({-3})},
    };
    for (const auto& c : cases) {
        json bad = good;
        if (c.value.is_null())
            bad.erase(c.key);
        else
            bad[c.key] = c.value;
        // A refusal must leave no trace, so both the registry size and monster_max_id are compared
        // around each failed read.
        const std::uint32_t before = morvu->monster_max_id;
        const std::size_t registered = morvu->monsters.size();
        EXPECT_EQ(monster_deserialize(bad), nullptr) << c.what;
        EXPECT_EQ(morvu->monsters.size(), registered) << c.what;
        EXPECT_EQ(morvu->monster_max_id, before) << c.what;
    }
    // The top level must be an object; null, an array wrapping a good object and a plain string
    // are all refused.
    for (const json& bad : {json(nullptr), json::array({good}), json("MT_ORC")})
        EXPECT_EQ(monster_deserialize(bad), nullptr) << bad.dump();

    // An identifier already in use is refused; the monster there stays.
    monster* first = monster_deserialize(good);
    // good is still readable, because stored_and_removed freed its oid and no refused case left
    // anything registered.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(monster_deserialize(good), nullptr);
    EXPECT_EQ(game_monster_get(morvu, first->oid), first);
}
