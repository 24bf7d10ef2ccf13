// What a loaded game keeps of the one that was saved beyond its records: the identifiers
// already issued and the spell the repeat command casts.
#include "spells/spells.h"
#include "world/savegame_support.h"

class SaveContinuity : public savegame_test {
protected:
    // Saves and loads the game the way the program does.
    void save_and_load()
    {
        ASSERT_TRUE(game_save(morvu));
        morvu = game_destroy(morvu);
        try {
            game_init(test_config);
        } catch (const savegame_error& e) {
            FAIL() << e.message;
        }
    }
};

// Records destroyed before a save, the newest of their kind among them, leave their
// identifiers unused: a loaded game goes on issuing them where the saved one stood.
TEST_F(SaveContinuity, IdentifiersOfDestroyedRecordsAreNotIssuedAgain)
{
    player* p = morvu->p.get();
    inv_add(&p->inventory, item_new(IT_GOLD, 10));
    give_effect(p, ET_SPEED, 0, 40);
    const map* m = game_map(morvu, 1);
    place_monster(map_find_space(m, LE_MONSTER, false), MT_ORC);

    item_destroy(item_new(IT_POTION, PO_WATER));
    effect_destroy(effect_new(ET_SLEEP));
    monster_destroy(place_monster(map_find_space(m, LE_MONSTER, false), MT_GNOME));
    const std::uint32_t items = morvu->item_max_id, effects = morvu->effect_max_id, monsters = morvu->monster_max_id;
    ASSERT_FALSE(morvu->items.contains(items));
    ASSERT_FALSE(morvu->effects.contains(effects));
    ASSERT_FALSE(morvu->monsters.contains(monsters));

    save_and_load();
    EXPECT_EQ(morvu->item_max_id, items);
    EXPECT_EQ(morvu->effect_max_id, effects);
    EXPECT_EQ(morvu->monster_max_id, monsters);
    EXPECT_EQ(item_new(IT_GOLD, 5)->oid, items + 1);
    EXPECT_EQ(effect_new(ET_SLEEP)->oid, effects + 1);
}

// A save without the counters, as older versions wrote, or with counters below its records
// issues identifiers after the largest record it holds.
TEST_F(SaveContinuity, MissingOrLowCountersRiseToTheLargestRecord)
{
    fill_pack(morvu->p.get());
    item_destroy(item_new(IT_POTION, PO_WATER));
    const auto largest = [](const auto& reg) { return reg.rbegin()->first; };
    const std::uint32_t items = largest(morvu->items), monsters = largest(morvu->monsters);
    ASSERT_LT(items, morvu->item_max_id);
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "low");
        json object = game_serialize(morvu);
        for (const char* key : {"item_max_id", "effect_max_id", "monster_max_id"}) {
            ASSERT_TRUE(object.contains(key));
            if (missing)
                object.erase(key);
            else
                object[key] = 1;
        }
        morvu = game_destroy(morvu);
        game_make_empty();
        ASSERT_TRUE(game_deserialize(object));
        EXPECT_EQ(morvu->item_max_id, items);
        EXPECT_EQ(morvu->monster_max_id, monsters);
    }
}

// The spell the repeat command casts outlasts saving; none stays none.
TEST_F(SaveContinuity, TheSpellToRepeatIsKept)
{
    player* p = morvu->p.get();
    p->known_spells.push_back(spell{SP_MLE, 1, 0});
    p->known_spells.push_back(spell{SP_PRO, 2, 3});
    EXPECT_FALSE(game_serialize(morvu)["player"].contains("last_spell"));
    save_and_load();
    EXPECT_EQ(morvu->p->last_spell, SP_MAX);

    morvu->p->last_spell = SP_PRO;
    save_and_load();
    EXPECT_EQ(morvu->p->last_spell, SP_PRO);
}
