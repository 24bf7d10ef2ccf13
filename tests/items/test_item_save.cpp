// The savegame object of an item: written, read back, and refused when malformed.
#include <gtest/gtest.h>

#include <string>

#include "combat/effects.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "spells/spell_data.h"
#include "support/game_fixture.h"

namespace {

using json = nlohmann::ordered_json;

// The helper has to unregister the item before reading it back, because item_deserialize refuses
// an object whose oid is already held, as the malformed cases show.
class ItemSave : public game_test {
protected:
    // Writes the item, takes it out of the registry and reads it back.
    static item* reread(item* it, json* written = nullptr)
    {
        // Serialized first, so the stored object reflects the item exactly as the test left it.
        const json stored = item_serialize(it);
        if (written)
            *written = stored;
        // The oid is taken before the item leaves the registry.
        const std::uint32_t oid = it->oid;
        game_item_unregister(morvu, oid);
        // On success the read item is registered under the stored oid, as the first test checks
        // with game_item_get.
        return item_deserialize(stored);
    }
};

} // namespace

TEST_F(ItemSave, EveryFieldComesBack)
{
    // The counters are cleared so item_new will make the unique WT_QUESSAR.
    morvu->weapon_created.fill(0);
    item* sword = item_new(IT_WEAPON, WT_QUESSAR);
    sword->bonus = -2;
    sword->cursed = 1;
    sword->blessed_known = 1;
    sword->bonus_known = 1;
    sword->fired = 1;
    sword->picked_up = 1;
    sword->player_owned = 1;
    sword->corroded = 1;
    sword->burnt = 2;
    // 3 is the highest wear level used here; a rusty value of 4 is among the refused objects.
    sword->rusty = 3;
    // 15 charges is accepted, while 16 is refused in the malformed cases.
    sword->charges = 15;
    sword->charge_source = SP_MAX;
    // The quotes and comma check that text survives escaping in both directions.
    sword->notes = "heavy, \"old\"";
    const std::uint32_t oid = sword->oid;
    // The effect list is copied before reread, so the comparison needs nothing from the original
    // item.
    const effect_list effects = *sword->effects;

    json written;
    item* back = reread(sword, &written);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->oid, oid);
    EXPECT_EQ(game_item_get(morvu, oid), back);
    EXPECT_EQ(back->type, IT_WEAPON);
    EXPECT_EQ(back->id, unsigned{WT_QUESSAR});
    EXPECT_EQ(back->bonus, -2);
    EXPECT_EQ(back->count, 1u);
    EXPECT_TRUE(back->cursed && back->blessed_known && back->bonus_known && back->fired && back->picked_up
                && back->player_owned);
    EXPECT_FALSE(back->blessed);
    EXPECT_EQ(back->corroded, 1u);
    EXPECT_EQ(back->burnt, 2u);
    EXPECT_EQ(back->rusty, 3u);
    EXPECT_EQ(back->charges, 15u);
    EXPECT_EQ(back->charge_source, unsigned{SP_MAX});
    EXPECT_EQ(back->notes, "heavy, \"old\"");
    ASSERT_NE(back->effects, nullptr);
    EXPECT_EQ(*back->effects, effects);
    // Writing the read item again must give the identical object, so the round trip is stable.
    EXPECT_EQ(item_serialize(back), written);

    // Kinds are stored as enumerator names; a number for id is refused.
    EXPECT_EQ(written["type"], "IT_WEAPON");
    EXPECT_EQ(written["id"], "WT_QUESSAR");
    // ordered_json keeps keys in insertion order, so oid is written first.
    EXPECT_EQ(written.begin().key(), "oid");
}

TEST_F(ItemSave, OnlyWhatIsSetIsWritten)
{
    item* potion = item_new(IT_POTION, PO_HEAL);
    potion->count = 3;
    const json written = item_serialize(potion);
    // Unset flags and wear levels are absent, but bonus, count and bonus_known are written even at
    // 0 or their default.
    EXPECT_EQ(written, json::parse(R"({"oid": )" + std::to_string(potion->oid)
                                   + R"(, "type": "IT_POTION", "id": "PO_HEAL", "bonus": 0, "count": 3,
                                       "bonus_known": true})"));
    item* gold = item_new(IT_GOLD, 40);
    // Gold has no kind name, so its id is written empty. item_new took 40 as the pile's count, and
    // that count comes back.
    EXPECT_EQ(item_serialize(gold)["id"], "");
    item* back = reread(gold);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count, 40u);
}

TEST_F(ItemSave, AContainerKeepsTheIdentifiersOfItsContent)
{
    item* chest = item_new(IT_CONTAINER, CT_CHEST);
    item* a = item_new(IT_POTION, PO_SLEEP);
    item* b = item_new(IT_WEAPON, WT_DAGGER);
    inv_add(&chest->content, a);
    inv_add(&chest->content, b);
    json written;
    item* back = reread(chest, &written);
    ASSERT_NE(back, nullptr);
    // Content is written only as the oids of the held items, in the order they were added.
    EXPECT_EQ(written["content"], json::array({a->oid, b->oid}));
    ASSERT_NE(back->content, nullptr);
    EXPECT_EQ(back->content->content, (std::vector<std::uint32_t>{a->oid, b->oid}));

    item* empty = item_new(IT_CONTAINER, CT_BAG);
    // An empty container writes no content key at all.
    EXPECT_FALSE(item_serialize(empty).contains("content"));
}

TEST_F(ItemSave, OlderArmourKindsReadAsTheirPlainPieces)
{
    json stored = item_serialize(item_new(IT_ARMOUR, AT_CLOAK));
    // A fresh oid each time, since each successful read registers its item.
    stored["oid"] = 9000;
    stored["id"] = "AT_SPEEDBOOTS";
    // The retired kind names read as the plain leather boots and plain cloak.
    EXPECT_EQ(item_deserialize(stored)->id, unsigned{AT_LBOOTS});
    stored["oid"] = 9001;
    stored["id"] = "AT_INVISCLOAK";
    EXPECT_EQ(item_deserialize(stored)->id, unsigned{AT_CLOAK});
}

TEST_F(ItemSave, MalformedObjectsAreRefused)
{
    // The bag serves only as a template and is then unregistered, so 7777 is a free oid in every
    // case.
    item* model = item_new(IT_CONTAINER, CT_BAG);
    json good = item_serialize(model);
    game_item_unregister(morvu, model->oid);
    good["oid"] = 7777;
    // A null value means the key is erased rather than set.
    const struct {
        const char* what;
        const char* key;
        json value;
    } cases[] = {
        {"no identifier", "oid", nullptr},
        {"identifier 0", "oid", 0},
        {"negative identifier", "oid", -4},
        {"identifier beyond 32 bits", "oid", 4294967297LL},
        {"identifier as text", "oid", "7777"},
        {"no type", "type", nullptr},
        {"unknown type", "type", "IT_SHOE"},
        {"pseudo-type", "type", "IT_MAX"},
        {"kind as number", "id", 3},
        {"no count", "count", nullptr},
        {"count 0", "count", 0},
        {"bonus as text", "bonus", "+1"},
        {"wear 4", "rusty", 4},
        {"wear 0 written", "burnt", 0},
        {"charges 16", "charges", 16},
        {"charges without source", "charges", 3},
        {"content not a list", "content", 5},
        {"content entry 0", "content", json::array({0})},
        {"content entry text", "content", json::array({"12"})},
        {"note as number", "notes", 3},
        {"effects not a list", "effects", json::object()},
        {"effect identifier text", "effects", json::array({"5"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good object and breaks a single key, so the refusal can only
        // come from that key.
        json bad = good;
        if (c.value.is_null())
            bad.erase(c.key);
        else
            bad[c.key] = c.value;
        EXPECT_EQ(item_deserialize(bad), nullptr);
        // A refused object leaves nothing registered under its oid.
        EXPECT_EQ(morvu->items.count(7777), 0u);
    }

    json both = good;
    both["blessed"] = true;
    both["cursed"] = true;
    EXPECT_EQ(item_deserialize(both), nullptr) << "blessed and cursed at once";
    json poisoned_chest = good;
    poisoned_chest["charges"] = 2;
    poisoned_chest["charge_source"] = 300;
    EXPECT_EQ(item_deserialize(poisoned_chest), nullptr) << "a charge source beyond the spells";
    json content_of_potion = item_serialize(item_new(IT_POTION, PO_HEAL));
    // A separate oid, 7778, so this object does not share the template's identifier.
    content_of_potion["oid"] = 7778;
    content_of_potion["content"] = json::array({1});
    EXPECT_EQ(item_deserialize(content_of_potion), nullptr) << "content outside a container";
    EXPECT_EQ(item_deserialize(json::array()), nullptr);
    EXPECT_EQ(item_deserialize(json("item")), nullptr);

    // A taken identifier is refused; the item that holds it stays.
    item* holder = item_new(IT_GEM, 0);
    json twin = good;
    twin["oid"] = holder->oid;
    EXPECT_EQ(item_deserialize(twin), nullptr);
    // The refused read leaves the item that holds the oid in place.
    EXPECT_EQ(game_item_get(morvu, holder->oid), holder);

    // The good object itself is read.
    EXPECT_NE(item_deserialize(good), nullptr);
}
