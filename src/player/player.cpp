// The player character: creation, presets and attributes.
#include "player/player.h"

#include <algorithm>
#include <iterator>

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"

namespace {

struct preset_data {
    const char* description;
    int strength, dexterity, constitution, intelligence, wisdom;
};

// clang-format off
constexpr preset_data presets[] = {
    /* description                                   str dex con int wis */
    { N_("Strong character"),                       8,  3,  4,  0,  0 },
    { N_("Agile character"),                        3,  8,  2,  0,  2 },
    { N_("Tough character"),                        4,  0,  8,  0,  3 },
    { N_("Smart character"),                        0,  2,  0,  8,  5 },
    { N_("Randomly selected character preset"),     0,  0,  0,  0,  0 },
    { N_("All stats assigned randomly"),            0,  0,  0,  0,  0 },
};
// clang-format on
static_assert(std::size(presets) == preset_max - preset_min + 1);

struct level_desc {
    unsigned last_level;
    const char* description;
};

// clang-format off
constexpr level_desc player_level_desc[] = {
    {  1, N_("novice explorer") },     {  2, N_("apprentice explorer") }, {  3, N_("practiced explorer") },
    {  4, N_("expert explorer") },     {  5, N_("novice adventurer") },   {  6, N_("adventurer") },
    {  7, N_("apprentice conjurer") }, {  8, N_("conjurer") },            {  9, N_("master conjurer") },
    { 10, N_("apprentice mage") },     { 11, N_("mage") },                { 12, N_("experienced mage") },
    { 13, N_("master mage") },         { 14, N_("apprentice warlord") },  { 15, N_("novice warlord") },
    { 16, N_("expert warlord") },      { 17, N_("master warlord") },      { 18, N_("apprentice gorgon") },
    { 19, N_("gorgon") },              { 20, N_("practiced gorgon") },    { 21, N_("master gorgon") },
    { 22, N_("demi-gorgon") },         { 23, N_("evil master") },         { 24, N_("great evil master") },
    { 39, N_("mighty evil master") },  { 48, N_("apprentice demi-god") }, { 57, N_("minor demi-god") },
    { 66, N_("major demi-god") },      { 75, N_("minor deity") },         { 84, N_("major deity") },
    { 87, N_("novice guardian") },     { 93, N_("apprentice guardian") }, { 94, N_("earth guardian") },
    { 95, N_("air guardian") },        { 96, N_("fire guardian") },       { 97, N_("water guardian") },
    { 98, N_("time guardian") },       { 99, N_("ethereal guardian") },   {100, N_("The Creator") },
};
// clang-format on

int attribute(const player* p, std::uint32_t base, effect_t inc, effect_t dec)
{
    return static_cast<int>(base) + player_effect(p, inc) + player_effect(p, ET_HEROISM) - player_effect(p, dec)
        - player_effect(p, ET_DIZZINESS);
}

} // namespace

player::player() = default;
player::~player() = default;

player_ptr player_new()
{
    auto p = std::make_unique<player>();
    p->strength = p->intelligence = p->wisdom = p->constitution = p->dexterity = 12;
    p->hp_max = p->constitution + 5;
    p->hp = static_cast<std::int32_t>(p->hp_max);
    p->mp_max = p->intelligence + 5;
    p->mp = static_cast<std::int32_t>(p->mp_max);
    p->stats.max_level = 1;
    p->level = 1;
    p->speed = NORMAL;
    p->inventory = inv_new(p.get());

    // Holy water, the cure and blank paper are known from the start.
    p->identified_potions.front() = 1;
    p->identified_potions.back() = 1;
    p->identified_scrolls.front() = 1;

    p->fv = fov_new();
    return p;
}

const char* player_bonus_stat_desc(int preset)
{
    if (preset < preset_min || preset > preset_max)
        return nullptr;
    return _(presets[preset - preset_min].description);
}

bool player_assign_bonus_stats(player* p, int preset)
{
    morvu_assert(p != nullptr);
    if (preset < preset_min || preset > preset_max)
        return false;

    if (preset == 'e')
        preset = 'a' + static_cast<int>(rand_0n(4));

    if (preset == 'f') {
        std::uint32_t* attributes[] = {&p->strength, &p->dexterity, &p->constitution, &p->intelligence, &p->wisdom};
        for (int i = 0; i < 15; i++)
            (*attributes[rand_1n(6) - 1])++;
    } else {
        const preset_data& d = presets[preset - preset_min];
        p->strength += static_cast<std::uint32_t>(d.strength);
        p->dexterity += static_cast<std::uint32_t>(d.dexterity);
        p->constitution += static_cast<std::uint32_t>(d.constitution);
        p->intelligence += static_cast<std::uint32_t>(d.intelligence);
        p->wisdom += static_cast<std::uint32_t>(d.wisdom);
    }

    p->stats.str_orig = p->strength;
    p->stats.con_orig = p->constitution;
    p->stats.int_orig = p->intelligence;
    p->stats.dex_orig = p->dexterity;
    p->stats.wis_orig = p->wisdom;

    p->hp_max = p->constitution + 5;
    p->hp = static_cast<std::int32_t>(p->hp_max);
    p->mp_max = p->intelligence + 5;
    p->mp = static_cast<std::int32_t>(p->mp_max);
    return true;
}

int player_effect(const player* p, effect_t type)
{
    morvu_assert(p != nullptr && type > ET_NONE && type < ET_MAX);
    return effect_query(p->effects, type);
}

effect* player_effect_get(const player* p, effect_t type)
{
    morvu_assert(p != nullptr && type > ET_NONE && type < ET_MAX);
    return effect_get(p->effects, type);
}

int player_get_str(const player* p) { return attribute(p, p->strength, ET_INC_STR, ET_DEC_STR); }
int player_get_int(const player* p) { return attribute(p, p->intelligence, ET_INC_INT, ET_DEC_INT); }
int player_get_wis(const player* p) { return attribute(p, p->wisdom, ET_INC_WIS, ET_DEC_WIS); }
int player_get_con(const player* p) { return attribute(p, p->constitution, ET_INC_CON, ET_DEC_CON); }
int player_get_dex(const player* p) { return attribute(p, p->dexterity, ET_INC_DEX, ET_DEC_DEX); }

int player_get_speed(const player* p)
{
    return p->speed + player_effect(p, ET_SPEED) - player_effect(p, ET_SLOWNESS) - player_effect(p, ET_BURDENED);
}

unsigned player_get_ac(const player* p)
{
    const int ac = player_effect(p, ET_PROTECTION) + player_effect(p, ET_INVULNERABILITY);
    return static_cast<unsigned>(std::max(ac, 0));
}

unsigned player_get_hp_max(const player* p) { return p->hp_max; }
unsigned player_get_mp_max(const player* p) { return p->mp_max; }

static unsigned first_gold_pile(const inventory* inv)
{
    for (unsigned i = 0; i < inv_length(inv); i++)
        if (const item* it = inv_get(inv, i); it->type == IT_GOLD)
            return it->count;
    return 0;
}

unsigned player_get_gold(const player* p)
{
    unsigned gold = first_gold_pile(p->inventory.get());
    for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
        if (const item* it = inv_get(p->inventory.get(), i); it->type == IT_CONTAINER)
            gold += first_gold_pile(it->content.get());
    return gold;
}

const char* player_get_level_desc(const player* p)
{
    for (const auto& entry : player_level_desc)
        if (p->level <= entry.last_level)
            return _(entry.description);
    return _(std::prev(std::end(player_level_desc))->description);
}

void player_damage_take(player* p, damage_ptr dam, player_cod cause_type, int cause)
{
    morvu_assert(p != nullptr && dam != nullptr);
    if (dam->type > DAM_ELECTRICITY || dam->amount <= 0)
        return;
    p->hp -= dam->amount;
    if (p->hp <= 0)
        player_die(p, cause_type, cause);
}

void player_die(player* p, player_cod cause_type, int)
{
    morvu_assert(p != nullptr);
    throw game_over{cause_type};
}

bool player_map_enter(player* p, map* l, bool)
{
    morvu_assert(p != nullptr && l != nullptr);
    p->pos = map_find_space(l, LE_MONSTER, false);
    morvu_assert(pos_valid(p->pos));
    if (l->nlevel > p->stats.deepest_level)
        p->stats.deepest_level = l->nlevel;
    return true;
}
