// Monster records: birth, level draws, destruction, genocide, names and effects.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "combat/effects.h"
#include "core/random.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "world/invariants.h"

namespace {

// Fixture: difficulty is set to 0, which the level-draw expectations below depend on; maps 1, 2
// and 5 are cleared, and the player stands on map 2 at (60, 14), away from the cells the tests
// use.
class Monsters : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        morvu->difficulty = 0;
        for (int z : {1, 2, 5})
            clear_to_floor(game_map(morvu, z));
        mp = game_map(morvu, 2);
        p = morvu->p.get();
        p->pos = pos_new(60, 14, 2);
    }

    // Counts monsters of one kind across the whole registry, so every map is included.
    static int monsters_of(monster_t type)
    {
        int count = 0;
        for (const auto& [oid, m] : morvu->monsters)
            count += m->type == type;
        return count;
    }

    // Resolves the wielded weapon through the item registry; an eq_weapon of 0 means nothing is
    // wielded.
    static item* weapon_of(const monster* m) { return m->eq_weapon ? game_item_get(morvu, m->eq_weapon) : nullptr; }

    // Sums stack counts rather than entries, so a single stack of 12 bolts counts as 12.
    static unsigned carried(const monster* m, item_t type)
    {
        unsigned count = 0;
        for (unsigned i = 0; i < inv_length(m->inv.get()); i++)
            if (inv_get(m->inv.get(), i)->type == type)
                count += inv_get(m->inv.get(), i)->count;
        return count;
    }

    // Walls everywhere on the map but the given cells.
    void wall_in(std::initializer_list<position> open)
    {
        // The map is cleared first, so earlier monsters are gone; then every cell becomes wall,
        // and only the listed cells are floor again, leaving room for exactly those.
        clear_to_floor(mp);
        for (auto& row : mp->grid)
            for (auto& cell : row)
                cell.type = LT_WALL;
        for (position pos : open)
            map_tiletype_set(mp, pos, LT_FLOOR);
    }

    map* mp = nullptr;
    player* p = nullptr;
};

} // namespace

TEST_F(Monsters, BornOnlyWhereAWalkerMayStand)
{
    const position here = pos_new(10, 5, 2);
    const struct {
        map_tile_t ground;
        bool player_there;
    } refused[] = {{LT_WALL, false}, {LT_DEEPWATER, false}, {LT_LAVA, false}, {LT_FLOOR, true}};
    for (const auto& c : refused)
        for (monster_t type : {MT_GIANT_BAT, MT_ICE_LIZARD, MT_XORN, MT_GNOME}) {
            SCOPED_TRACE(testing::Message() << map_tile_t_string(c.ground) << " " << monster_t_string(type));
            clear_to_floor(mp);
            map_tiletype_set(mp, here, c.ground);
            p->pos = c.player_there ? here : pos_new(60, 14, 2);
            // A refused birth must leave the map untouched: the count is unchanged and the cell's
            // m_oid stays 0.
            const unsigned count = mp->mcount;
            EXPECT_EQ(monster_new(type, here, 0), nullptr);
            EXPECT_EQ(mp->mcount, count);
            EXPECT_EQ(map_tile_at(mp, here)->m_oid, 0u);
        }
}

TEST_F(Monsters, ANewMonsterStandsOnItsCellWithItsKindsStart)
{
    const struct {
        monster_t type;
        int visrange;
    } cases[] = {{MT_GNOME, 5}, {MT_GIANT_BAT, 10}, {MT_ZOMBIE, 3}, {MT_FLOATING_EYE, 4}, {MT_FORVALAKA, 9},
                 {MT_TOWN_PERSON, 5}};
    int x = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(monster_t_string(c.type));
        // x advances by 3 per case, giving 8, 11, 14, 17, 20 and 23, so the town person, which
        // comes last, is read back at x 23.
        const position pos = pos_new(x += 3, 5, 2);
        const unsigned count = mp->mcount;
        monster* m = monster_new(c.type, pos, 0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(map_get_monster_at(mp, pos), m);
        EXPECT_EQ(game_monster_get(morvu, m->oid), m);
        EXPECT_EQ(mp->mcount, count + 1);
        EXPECT_EQ(m->visrange, c.visrange);
        EXPECT_EQ(m->hp, m->hp_max);
        const int nominal = monster_data[c.type].hp_max;
        // hp_max falls within about a tenth of the kind's nominal value and never below 1: for a
        // nominal 30, the range is 27 to 34.
        EXPECT_GE(m->hp_max, std::max(1, nominal - nominal / 10));
        EXPECT_LE(m->hp_max, nominal + nominal / 10 + 1);
        EXPECT_EQ(m->action, monster_data[c.type].default_ai);
        EXPECT_EQ(m->player_pos, pos_invalid);
        EXPECT_EQ(m->leader, 0u);
    }
    const monster* townsperson = map_get_monster_at(mp, pos_new(23, 5, 2));
    // A newborn town person's number lies between 1 and 39.
    EXPECT_GE(townsperson->number, 1u);
    EXPECT_LE(townsperson->number, 39u);
}

TEST_F(Monsters, WeaponsAreWieldedAtBirthMeleeOrRangedNeverBoth)
{
    const struct {
        monster_t type;
        std::set<std::uint32_t> melee;
        weapon_t launcher;
        ammo_t ammo;
    } cases[] = {
        {MT_CENTAUR, {WT_MACE, WT_FLAIL, WT_BATTLEAXE}, WT_CROSSBOW, AMT_BOLT},
        {MT_KOBOLD, {WT_DAGGER, WT_SHORTSWORD, WT_SPEAR}, WT_SLING, AMT_SBULLET},
        {MT_ORC, {WT_ODAGGER, WT_OSHORTSWORD, WT_OSPEAR}, WT_OBOW, AMT_OARROW},
        {MT_TROLL, {WT_CLUB, WT_BATTLEAXE}, WT_MAX, AMT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(monster_t_string(c.type));
        int melee = 0, ranged = 0;
        // Forty births per kind let both outcomes appear; the map is cleared each time so the same
        // cell is free.
        for (int i = 0; i < 40; i++) {
            clear_to_floor(mp);
            monster* m = monster_new(c.type, pos_new(30, 8, 2), 0);
            ASSERT_NE(m, nullptr);
            const item* weapon = weapon_of(m);
            ASSERT_NE(weapon, nullptr);
            ASSERT_TRUE(monster_is_carrying_item(m, IT_WEAPON));
            EXPECT_EQ(weapon->type, IT_WEAPON);
            const unsigned ammo = carried(m, IT_AMMO);
            if (weapon->id == c.launcher) {
                ranged++;
                EXPECT_GE(ammo, 5u);
                EXPECT_LE(ammo, 15u);
                // The matching ammunition sits last in the inventory, after the launcher.
                EXPECT_EQ(inv_get(m->inv.get(), inv_length(m->inv.get()) - 1)->id, c.ammo);
            } else {
                melee++;
                EXPECT_TRUE(c.melee.contains(weapon->id)) << weapon_t_string(static_cast<weapon_t>(weapon->id));
                EXPECT_EQ(ammo, 0u);
            }
            // Exactly one weapon item is carried in either branch, so melee and ranged are never
            // both given.
            EXPECT_EQ(carried(m, IT_WEAPON), 1u);
        }
        EXPECT_GT(melee, 0);
        // Ranged arming must appear for kinds with a launcher and never for the troll.
        EXPECT_EQ(ranged > 0, c.launcher != WT_MAX);
    }
}

TEST_F(Monsters, GoldAndTreasureByKind)
{
    int gnomes_with_gold = 0;
    for (int i = 0; i < 60; i++) {
        clear_to_floor(mp);
        const monster* gnome = monster_new(MT_GNOME, pos_new(10, 5, 2), 0);
        const monster* bat = monster_new(MT_GIANT_BAT, pos_new(20, 5, 2), 0);
        const monster* leprechaun = monster_new(MT_LEPRECHAUN, pos_new(30, 5, 2), 0);
        const monster* nymph = monster_new(MT_NYMPH, pos_new(40, 5, 2), 0);
        // Gnomes carry gold only sometimes: over 60 births the count must land strictly between 30
        // and 60.
        gnomes_with_gold += carried(gnome, IT_GOLD) > 0;
        // Giant bats are born with an empty inventory.
        EXPECT_EQ(inv_length(bat->inv.get()), 0u);
        // 1500 coins give or take 30 %.
        EXPECT_GE(carried(leprechaun, IT_GOLD), 1050u);
        // 1500 plus or minus 30 % spans 1050 to 1950; the bound allows one coin above that.
        EXPECT_LE(carried(leprechaun, IT_GOLD), 1951u);
        ASSERT_EQ(inv_length(nymph->inv.get()), 1u);
        // A nymph carries exactly one item, of a type marked desirable in item_data.
        EXPECT_TRUE(item_data[inv_get(nymph->inv.get(), 0)->type].desirable);
    }
    EXPECT_GT(gnomes_with_gold, 30);
    EXPECT_LT(gnomes_with_gold, 60);
}

TEST_F(Monsters, PacksFollowTheirLeaderAndShrinkWhenCrowded)
{
    for (int i = 0; i < 20; i++) {
        clear_to_floor(mp);
        const position at = pos_new(30, 8, 2);
        monster* leader = monster_new(MT_ORC, at, 0);
        ASSERT_NE(leader, nullptr);
        int followers = 0;
        // Every other monster on map 2 counts as a follower, since the map was cleared and only
        // the leader was created there.
        for (const auto& [oid, m] : morvu->monsters) {
            if (m->pos.z != 2 || m.get() == leader)
                continue;
            followers++;
            EXPECT_EQ(m->type, MT_ORC);
            EXPECT_EQ(m->leader, leader->oid);
            // Followers stand within 4 cells of the leader on each axis.
            EXPECT_LE(std::abs(m->pos.x - at.x), 4);
            EXPECT_LE(std::abs(m->pos.y - at.y), 4);
        }
        // Followers bring none of their own.
        EXPECT_GE(followers, 1);
        EXPECT_LE(followers, 4);
        // mcount equals leader plus followers, so nothing else was placed on the map.
        EXPECT_EQ(mp->mcount, static_cast<unsigned>(followers) + 1);
    }

    // Room for the leader and one more.
    wall_in({pos_new(30, 8, 2), pos_new(31, 8, 2)});
    // With one free neighbour, the pack shrinks to a single follower rather than refusing the
    // leader's birth.
    ASSERT_NE(monster_new(MT_ORC, pos_new(30, 8, 2), 0), nullptr);
    EXPECT_EQ(mp->mcount, 2u);
    EXPECT_NE(map_get_monster_at(mp, pos_new(31, 8, 2)), nullptr);
}

TEST_F(Monsters, GenocidedKindsAreNeverBorn)
{
    monster_genocide(MT_GNOME);
    EXPECT_TRUE(monster_is_genocided(MT_GNOME));
    EXPECT_EQ(monster_new(MT_GNOME, pos_new(10, 5, 2), 0), nullptr);

    monster_genocide(MT_DEMON_PRINCE);
    // Genocide of the demon prince does not stop the birth: monster_new returns a kind from the
    // demon lord range instead.
    monster* stand_in = monster_new(MT_DEMON_PRINCE, pos_new(10, 5, 2), 0);
    ASSERT_NE(stand_in, nullptr);
    EXPECT_GE(stand_in->type, MT_DEMONLORD_I);
    EXPECT_LE(stand_in->type, MT_DEMONLORD_VII);

    const position pos = pos_new(20, 5, 1);
    std::set<monster_t> drawn;
    // Two hundred draws on map 1, clearing it each time so the cell stays free.
    for (int i = 0; i < 200; i++) {
        clear_to_floor(game_map(morvu, 1));
        const monster* m = monster_new_by_level(pos);
        ASSERT_NE(m, nullptr);
        drawn.insert(m->type);
    }
    // D1 at difficulty 0: the first group, the second when the upper bound rose.
    EXPECT_FALSE(drawn.contains(MT_GNOME));
    EXPECT_TRUE(drawn.contains(MT_GIANT_BAT));
    // Every drawn kind lies below MT_GIANT_ANT, and the gnome, genocided above, never appears.
    for (monster_t type : drawn)
        EXPECT_LT(type, MT_GIANT_ANT) << monster_t_string(type);
}

TEST_F(Monsters, NoMonsterWhenEveryKindOfTheLevelIsGenocided)
{
    // Genocides every kind from MT_GIANT_BAT up to MT_GIANT_ANT, the range map 1 draws from in the
    // test above.
    for (int k = MT_GIANT_BAT; k < MT_GIANT_ANT; k++)
        monster_genocide(static_cast<monster_t>(k));
    map* d1 = game_map(morvu, 1);
    clear_to_floor(d1);
    // With none of them left, each of 50 draws returns null and places nothing.
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(monster_new_by_level(pos_new(20, 5, 1)), nullptr);
    EXPECT_EQ(d1->mcount, 0u);

    clear_to_floor(game_map(morvu, 0));
    // Map 0 still draws a town person, a kind outside the genocided range.
    const monster* townsperson = monster_new_by_level(pos_new(20, 5, 0));
    ASSERT_NE(townsperson, nullptr);
    EXPECT_EQ(townsperson->type, MT_TOWN_PERSON);
}

TEST_F(Monsters, DestroyReleasesCellInventoryWeaponAndEffects)
{
    const position pos = pos_new(30, 8, 2);
    monster* troll = monster_new(MT_TROLL, pos, 0);
    ASSERT_NE(troll, nullptr);
    inv_add(&troll->inv, item_new(IT_GEM, 0));
    // A wielded weapon that somehow left the pack goes with the troll too.
    item* loose = item_new(IT_WEAPON, WT_MACE);
    const std::uint32_t wielded = troll->eq_weapon;
    // eq_weapon is repointed to a weapon outside the inventory; the original weapon stays in the
    // pack and is asserted below to be among the items.
    troll->eq_weapon = loose->oid;
    monster_effect_add(troll, effect_new(ET_SPEED));

    // Items and effects are collected before destroying, since troll cannot be read afterwards.
    std::vector<std::uint32_t> items = troll->inv->content;
    items.push_back(loose->oid);
    ASSERT_NE(std::find(items.begin(), items.end(), wielded), items.end());
    const effect_list effects = troll->effects;
    ASSERT_EQ(effects.size(), 1u);
    const std::uint32_t oid = troll->oid;
    const unsigned count = mp->mcount;

    monster_destroy(troll);
    EXPECT_EQ(game_monster_get(morvu, oid), nullptr);
    EXPECT_EQ(map_tile_at(mp, pos)->m_oid, 0u);
    EXPECT_EQ(mp->mcount, count - 1);
    // Every item the troll carried or wielded, and its effect, must be gone from the registries.
    for (std::uint32_t id : items)
        EXPECT_EQ(game_item_get(morvu, id), nullptr) << id;
    EXPECT_EQ(game_effect_get(morvu, effects[0]), nullptr);
}

TEST_F(Monsters, APackOutlivesItsDestroyedLeaderWithoutNamingIt)
{
    clear_to_floor(mp);
    monster* leader = monster_new(MT_ORC, pos_new(30, 8, 2), 0);
    ASSERT_NE(leader, nullptr);
    const std::uint32_t gone = leader->oid;
    std::vector<std::uint32_t> pack;
    for (const auto& [oid, m] : morvu->monsters)
        if (m->leader == gone)
            pack.push_back(oid);
    ASSERT_FALSE(pack.empty());

    monster_destroy(leader);
    for (std::uint32_t oid : pack) {
        const monster* follower = game_monster_get(morvu, oid);
        ASSERT_NE(follower, nullptr);
        // Followers survive with leader cleared to 0, so no oid is left pointing at the destroyed
        // monster, and game_check_invariants reports nothing.
        EXPECT_EQ(follower->leader, 0u) << oid;
    }
    EXPECT_TRUE(game_check_invariants(morvu).empty());
}

TEST_F(Monsters, GenocideDestroysTheKindOnEveryMapLeavingNothing)
{
    monster* here = monster_new(MT_TROLL, pos_new(10, 5, 2), 0);
    monster* there = monster_new(MT_TROLL, pos_new(10, 5, 5), 0);
    monster* other = monster_new(MT_YETI, pos_new(12, 5, 2), 0);
    ASSERT_TRUE(here && there && other);
    const std::uint32_t weapon = here->eq_weapon;
    // The second troll's oid is queued on dead_monsters to check that genocide clears that list as
    // well.
    morvu->dead_monsters.push_back(there->oid);

    monster_genocide(MT_TROLL);
    EXPECT_EQ(monsters_of(MT_TROLL), 0);
    EXPECT_EQ(map_tile_at(mp, pos_new(10, 5, 2))->m_oid, 0u);
    EXPECT_EQ(map_tile_at(game_map(morvu, 5), pos_new(10, 5, 5))->m_oid, 0u);
    // Nothing is dropped on the first troll's cell, and its weapon no longer resolves, so its
    // items are destroyed, not left as loot.
    EXPECT_EQ(inv_length(map_ilist_at(mp, pos_new(10, 5, 2))->get()), 0u);
    EXPECT_EQ(game_item_get(morvu, weapon), nullptr);
    EXPECT_TRUE(morvu->dead_monsters.empty());
    // The yeti, another kind, keeps its cell.
    EXPECT_EQ(map_get_monster_at(mp, pos_new(12, 5, 2)), other);
}

TEST_F(Monsters, NamesAsThePlayerMayUseThem)
{
    monster* orc = place_monster(pos_new(10, 5, 2), MT_ORC);
    monster* townsperson = place_monster(pos_new(12, 5, 2), MT_TOWN_PERSON, MA_CIVILIAN);
    // Before fullvis is set, the orc is named "unseen monster", while monster_name gives the kind
    // regardless.
    EXPECT_EQ(monster_get_name(orc), "unseen monster");
    EXPECT_EQ(monster_name(orc), "orc");

    morvu->fullvis = true;
    EXPECT_EQ(monster_get_name_art(orc, ART_DEF, GC_NOM, true), "The orc");
    const struct {
        std::uint32_t number;
        const char* name;
    } occupations[] = {{0, "peasant woman"}, {5, "fisherman"}, {29, "miller"}, {30, "peasant"}, {39, "peasant"}};
    for (const auto& c : occupations) {
        townsperson->number = c.number;
        EXPECT_EQ(monster_get_name(townsperson), c.name);
    }
    // monster_name gives "human" for a town person whatever its occupation.
    EXPECT_EQ(monster_name(townsperson), "human");

    // Plurals add "es" after x and use "ves" for elf; a count of 1 keeps the singular.
    EXPECT_EQ(monster_type_plural_name(MT_VORTEX, 2), "vortexes");
    EXPECT_EQ(monster_type_plural_name(MT_ORC, 3), "orcs");
    EXPECT_EQ(monster_type_plural_name(MT_ORC, 1), "orc");
    EXPECT_EQ(monster_type_plural_name(MT_ELF, 2), "elves");
}

TEST_F(Monsters, DescriptionsTellInjuryBehaviourWeaponAndEffects)
{
    morvu->fullvis = true;
    monster* orc = place_monster(pos_new(10, 5, 2), MT_ORC, MA_ATTACK);
    orc->hp_max = 30;
    // Injury bands for hp_max 30: 30 is uninjured, 25 to 29 slightly injured, 7 to 24 injured, 4
    // to 6 heavily injured, and 3 or less critically injured; each bound is tested on both sides.
    const struct {
        int hp;
        const char* desc;
    } cases[] = {
        {30, "an uninjured, attacking orc"},      {29, "a slightly injured, attacking orc"},
        {25, "a slightly injured, attacking orc"}, {24, "an injured, attacking orc"},
        {7, "an injured, attacking orc"},          {6, "a heavily injured, attacking orc"},
        {4, "a heavily injured, attacking orc"},   {3, "a critically injured, attacking orc"},
        {0, "a critically injured, attacking orc"},
    };
    for (const auto& c : cases) {
        orc->hp = c.hp;
        EXPECT_EQ(monster_desc(orc), c.desc) << c.hp;
    }

    orc->hp = 30;
    orc->action = MA_NONE;
    // With MA_NONE, the behaviour word and its comma are left out.
    EXPECT_EQ(monster_desc(orc), "an uninjured orc");

    orc->action = MA_REMAIN;
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    inv_add(&orc->inv, dagger);
    orc->eq_weapon = dagger->oid;
    monster_effect_add(orc, effect_new(ET_HOLD_MONSTER));
    monster_effect_add(orc, effect_new(ET_SPEED));
    // Wizard mode adds the pack-member tag, since leader is non-zero, and the hp figures; the
    // weapon and the effect adjectives follow.
    morvu->wizard = true;
    orc->leader = 99;
    EXPECT_EQ(monster_desc(orc), "an uninjured, idling orc (pack member) (30/30 hp), armed with a dagger (held, fast)");
}

TEST_F(Monsters, ATownspersonWithAHostileInViewIsFightingIt)
{
    morvu->fullvis = true;
    clear_to_floor(game_map(morvu, 2));
    monster* fisherman = place_monster(pos_new(10, 5, 2), MT_TOWN_PERSON, MA_CIVILIAN);
    fisherman->number = 5;
    EXPECT_EQ(monster_desc(fisherman), "an uninjured, working fisherman");

    place_monster(pos_new(13, 5, 2), MT_ORC);
    // Once an orc stands nearby on the same map, the working townsperson is described as fighting
    // and names its target.
    EXPECT_EQ(monster_desc(fisherman), "an uninjured, fighting fisherman, attacking the orc");
}

TEST_F(Monsters, AnUndiscoveredMimicPosesAsItsItem)
{
    morvu->fullvis = true;
    monster* mimic = place_monster(pos_new(10, 5, 2), MT_MIMIC, MA_REMAIN);
    item* ring = item_new(IT_RING, 0);
    inv_add(&mimic->inv, ring);
    // An undiscovered mimic takes its glyph, colour and description from the item it carries.
    mimic->unknown = true;
    EXPECT_EQ(get_mimic_item(mimic), ring);
    EXPECT_EQ(monster_glyph(mimic), L'=');
    EXPECT_EQ(monster_color(mimic), item_colour(ring));
    EXPECT_EQ(monster_desc(mimic).rfind("You see a", 0), 0u) << monster_desc(mimic);

    mimic->unknown = false;
    EXPECT_EQ(monster_glyph(mimic), L'M');
    // Once discovered, the mimic shows its own glyph and colour.
    EXPECT_EQ(monster_color(mimic), AUTUMN_LEAF_BROWN);
}

TEST_F(Monsters, EffectsChangeSpeedAndIntelligence)
{
    monster* orc = place_monster(pos_new(10, 5, 2), MT_ORC);
    EXPECT_EQ(monster_speed(orc), NORMAL);
    monster_effect_add(orc, effect_new(ET_SPEED));
    // Speed and heroism each add 25 to speed; heroism also adds 5 to an intelligence of 9.
    EXPECT_EQ(monster_speed(orc), NORMAL + 25);
    monster_effect_add(orc, effect_new(ET_HEROISM));
    EXPECT_EQ(monster_speed(orc), NORMAL + 50);
    EXPECT_EQ(monster_int(orc), 9 + 5);
    monster_effect_add(orc, effect_new(ET_DIZZINESS));
    monster_effect_add(orc, effect_new(ET_SLOWNESS));
    // After dizziness and slowness, speed and intelligence are back at NORMAL and 9.
    EXPECT_EQ(monster_speed(orc), NORMAL);
    EXPECT_EQ(monster_int(orc), 9);
}

TEST_F(Monsters, ImmuneKindsShrugEffectsOffAndOneTurnEffectsHeal)
{
    const struct {
        monster_t type;
        effect_t effect;
    } immune[] = {{MT_ZOMBIE, ET_SLEEP}, {MT_ASSASSIN_BUG, ET_POISON}, {MT_GIANT_BAT, ET_LEVITATION},
                  {MT_VORTEX, ET_CONFUSION}};
    for (const auto& c : immune) {
        // Placing at x 10 plus the enum value gives each kind its own cell.
        monster* m = place_monster(pos_new(10 + c.type, 5, 2), c.type, MA_WANDER);
        const std::uint32_t before = morvu->effect_max_id;
        EXPECT_EQ(monster_effect_add(m, effect_new(c.effect)), nullptr);
        EXPECT_TRUE(m->effects.empty());
        // A refused effect is not registered either, so no effect exists under the next id, and
        // the behaviour stays MA_WANDER.
        EXPECT_EQ(game_effect_get(morvu, before + 1), nullptr);
        EXPECT_EQ(m->action, MA_WANDER);
    }

    monster* orc = place_monster(pos_new(40, 5, 2), MT_ORC);
    orc->hp_max = 50;
    orc->hp = 10;
    // ET_INC_HP and ET_MAX_HP act at once and are not kept: the second heals fully to hp_max, and
    // the effect list stays empty.
    monster_effect_add(orc, effect_new(ET_INC_HP));
    EXPECT_GT(orc->hp, 10);
    monster_effect_add(orc, effect_new(ET_MAX_HP));
    EXPECT_EQ(orc->hp, 50);
    EXPECT_TRUE(orc->effects.empty());
}

TEST_F(Monsters, WhenAnEffectEndsTheRemainingOnesKeepTheirHold)
{
    // Effects added in order, then the one removed, and the behaviour after.
    const struct {
        std::vector<effect_t> added;
        effect_t ended;
        monster_action_t after;
    } cases[] = {
        {{ET_HOLD_MONSTER, ET_CONFUSION}, ET_CONFUSION, MA_REMAIN},
        {{ET_CONFUSION, ET_HOLD_MONSTER}, ET_HOLD_MONSTER, MA_CONFUSION},
        {{ET_SLEEP, ET_TRAPPED}, ET_SLEEP, MA_REMAIN},
        {{ET_CHARM_MONSTER, ET_SLEEP}, ET_SLEEP, MA_SERVE},
        {{ET_CHARM_MONSTER, ET_CONFUSION}, ET_CHARM_MONSTER, MA_CONFUSION},
        {{ET_HOLD_MONSTER, ET_SPEED}, ET_HOLD_MONSTER, MA_WANDER},
        {{ET_CONFUSION}, ET_CONFUSION, MA_WANDER},
    };
    // After an effect ends, the behaviour follows the ones that remain; when none that sets a
    // behaviour is left, the orc goes to MA_WANDER, not back to the MA_ATTACK it was placed with.
    int x = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ending " << effect_t_string(c.ended));
        monster* m = place_monster(pos_new(x += 2, 5, 2), MT_ORC, MA_ATTACK);
        for (effect_t type : c.added)
            ASSERT_NE(monster_effect_add(m, effect_new(type)), nullptr);
        // Adding the effects must already have moved the behaviour away from MA_ATTACK.
        EXPECT_NE(m->action, MA_ATTACK);
        ASSERT_TRUE(monster_effect_del(m, monster_effect_get(m, c.ended)));
        EXPECT_EQ(monster_effect_get(m, c.ended), nullptr);
        EXPECT_EQ(m->action, c.after);
    }

    monster* townsperson = place_monster(pos_new(50, 5, 2), MT_TOWN_PERSON, MA_CIVILIAN);
    monster_effect_add(townsperson, effect_new(ET_CHARM_MONSTER));
    EXPECT_EQ(townsperson->action, MA_SERVE);
    // Charming a townsperson sets MA_SERVE and a service count of 100.
    EXPECT_EQ(townsperson->number, 100u);
    // The service count runs on through a spell of confusion.
    monster_effect_add(townsperson, effect_new(ET_CONFUSION));
    townsperson->number = 40;
    monster_effect_del(townsperson, monster_effect_get(townsperson, ET_CONFUSION));
    EXPECT_EQ(townsperson->action, MA_SERVE);
    EXPECT_EQ(townsperson->number, 40u);
    monster_effect_del(townsperson, monster_effect_get(townsperson, ET_CHARM_MONSTER));
    // Ending the charm returns the townsperson to MA_CIVILIAN, unlike the orc's MA_WANDER.
    EXPECT_EQ(townsperson->action, MA_CIVILIAN);
}

TEST_F(Monsters, EffectsRunOutAndAPitWaitsWhileItsPrisonerIsHeld)
{
    monster* orc = place_monster(pos_new(10, 5, 2), MT_ORC, MA_WANDER);
    effect* trapped = monster_effect_add(orc, effect_new(ET_TRAPPED));
    effect* held = monster_effect_add(orc, effect_new(ET_HOLD_MONSTER));
    ASSERT_TRUE(trapped && held);
    trapped->turns = 2;
    held->turns = 2;
    const std::uint32_t trapped_id = trapped->oid;

    // Two expiries end the two-turn hold; the trap keeps its 2 turns while the orc is held, and
    // the orc stays put.
    monster_effects_expire(orc);
    monster_effects_expire(orc);
    EXPECT_EQ(monster_effect_get(orc, ET_HOLD_MONSTER), nullptr);
    ASSERT_EQ(monster_effect_get(orc, ET_TRAPPED), game_effect_get(morvu, trapped_id));
    EXPECT_EQ(monster_effect_get(orc, ET_TRAPPED)->turns, 2u);
    EXPECT_EQ(orc->action, MA_REMAIN);

    // Two more expiries run out the trap, and the orc returns to MA_WANDER.
    monster_effects_expire(orc);
    monster_effects_expire(orc);
    EXPECT_TRUE(orc->effects.empty());
    EXPECT_EQ(orc->action, MA_WANDER);
}

TEST_F(Monsters, ASeenMonsterShowsItsEffectsComingAndGoing)
{
    monster* orc = place_monster(pos_new(10, 5, 2), MT_ORC, MA_WANDER);
    p->pos = pos_new(12, 5, 2);
    // The field of view is recomputed with the player two cells away, so the orc is in sight and
    // named.
    player_update_fov(p);
    ASSERT_TRUE(monster_in_sight(orc));
    EXPECT_EQ(monster_get_name(orc), "orc");

    effect* fast = monster_effect_add(orc, effect_new(ET_SPEED));
    // Effects gained or lost by a monster in sight are told to the player.
    EXPECT_NE(told().find("The orc seems to move much faster."), std::string::npos) << told();
    monster_effect_del(orc, fast);
    EXPECT_NE(told().find("The orc suddenly slows down."), std::string::npos) << told();

    // Blinding the player takes the orc out of sight, and its name reverts to "unseen monster".
    give_effect(p, ET_BLINDNESS);
    EXPECT_FALSE(monster_in_sight(orc));
    EXPECT_EQ(monster_get_name(orc), "unseen monster");
}
