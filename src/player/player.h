// The player character: record, creation and attributes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/effects.h"
#include "core/assert.h"
#include "core/colours.h"
#include "core/enumeration.h"
#include "core/game.h"
#include "core/position.h"
#include "dungeon/map.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "monsters/monsters.h"
#include "spells/spells.h"

#define PLAYER_SEX_LIST(X) X(PS_NONE) X(PS_MALE) X(PS_FEMALE)

enum player_sex : std::int8_t { PLAYER_SEX_LIST(MORVU_ENUM_VALUE) PS_MAX };

MORVU_ENUM_CONVERTERS(player_sex, PLAYER_SEX_LIST, PS_MAX)

inline constexpr const char* player_sex_desc[] = {N_("not defined"), N_("male"), N_("female")};

// Causes of the end of a game.
#define PLAYER_COD_LIST(X) \
    X(PD_NONE) X(PD_EFFECT) X(PD_LASTLEVEL) X(PD_MONSTER) X(PD_SPHERE) X(PD_TRAP) X(PD_MAP) \
    X(PD_SPELL) X(PD_CURSE) X(PD_SOBJECT) X(PD_STUCK) X(PD_DROWNED) X(PD_MELTED) X(PD_GENOCIDE) \
    X(PD_TOO_LATE) X(PD_WON) X(PD_LOST) X(PD_QUIT) X(PD_RICOCHET)

enum player_cod : std::uint8_t { PLAYER_COD_LIST(MORVU_ENUM_VALUE) PD_MAX };

MORVU_ENUM_CONVERTERS(player_cod, PLAYER_COD_LIST, PD_MAX)

constexpr bool player_cod_protectable(player_cod cod) { return cod < PD_STUCK || cod >= PD_RICOCHET; }
constexpr bool player_cod_is_death(player_cod cod) { return cod < PD_TOO_LATE || cod > PD_QUIT; }

inline constexpr char preset_min = 'a';
inline constexpr char preset_max = 'f';

struct player_stats {
    std::uint32_t deepest_level = 0;
    std::array<std::int32_t, MT_MAX> monsters_killed{};
    std::uint32_t spells_cast = 0;
    std::uint32_t potions_quaffed = 0;
    std::uint32_t scrolls_read = 0;
    std::uint32_t books_read = 0;
    std::uint32_t weapons_wasted = 0;
    std::uint32_t life_protected = 0;
    std::uint32_t vandalism = 0;
    std::uint32_t items_bought = 0;
    std::uint32_t items_sold = 0;
    std::uint32_t gems_sold = 0;
    std::uint32_t gold_found = 0;
    std::uint32_t gold_sold_items = 0;
    std::uint32_t gold_sold_gems = 0;
    std::uint32_t gold_bank_interest = 0;
    std::uint32_t gold_spent_shop = 0;
    std::uint32_t gold_spent_id_repair = 0;
    std::uint32_t gold_spent_donation = 0;
    std::uint32_t gold_spent_college = 0;
    std::uint32_t gold_spent_taxes = 0;
    std::uint32_t max_level = 0;
    std::uint32_t max_xp = 0;
    std::uint32_t str_orig = 0;
    std::uint32_t int_orig = 0;
    std::uint32_t wis_orig = 0;
    std::uint32_t con_orig = 0;
    std::uint32_t dex_orig = 0;
};

struct player_settings {
    std::array<bool, IT_MAX> auto_pickup{};
};

// What the player remembers of one cell.
struct player_tile_memory {
    map_tile_t type = LT_NONE;
    sobject_t sobject = LS_NONE;
    item_t item = IT_NONE;
    colour_t item_colour = BLACK;
    trap_t trap = TT_NONE;
};

struct player_sobject_memory {
    position pos;
    sobject_t sobject;
};

struct fov;
struct monster;

using player_memory_map = std::array<std::array<player_tile_memory, MAP_MAX_X>, MAP_MAX_Y>;

struct player {
    player();
    ~player();
    player(const player&) = delete;
    player& operator=(const player&) = delete;

    std::optional<std::string> name;
    player_sex sex = PS_NONE;
    std::uint32_t strength = 0;
    std::uint32_t intelligence = 0;
    std::uint32_t wisdom = 0;
    std::uint32_t constitution = 0;
    std::uint32_t dexterity = 0;
    std::int32_t hp = 0;
    std::uint32_t hp_max = 0;
    std::int32_t mp = 0;
    std::uint32_t mp_max = 0;
    std::uint32_t regen_counter = 0;
    std::uint32_t bank_account = 0;
    std::uint32_t bank_ieslvtb = 0;
    std::uint32_t outstanding_taxes = 0;
    std::int32_t godly_goodwill = 0;
    std::uint32_t experience = 0;
    std::uint32_t level = 0;
    int speed = NORMAL;
    std::uint32_t movement = 0;
    std::vector<spell> known_spells;
    // The spell the repeat command casts, SP_MAX for none; kept by identifier
    // so that forgetting the spell cannot leave it dangling.
    spell_id last_spell = SP_MAX;
    inventory_ptr inventory;
    effect_list effects;
    std::uint32_t eq_amulet = 0;
    std::uint32_t eq_weapon = 0;
    std::uint32_t eq_sweapon = 0;
    std::uint32_t eq_quiver = 0;
    std::uint32_t eq_boots = 0;
    std::uint32_t eq_cloak = 0;
    std::uint32_t eq_gloves = 0;
    std::uint32_t eq_helmet = 0;
    std::uint32_t eq_shield = 0;
    std::uint32_t eq_suit = 0;
    std::uint32_t eq_ring_l = 0;
    std::uint32_t eq_ring_r = 0;
    std::array<std::uint32_t, AM_MAX> identified_amulets{};
    std::array<std::uint32_t, AT_MAX> identified_armour{};
    std::array<std::uint32_t, SP_MAX> identified_books{};
    std::array<std::uint32_t, PO_MAX> identified_potions{};
    std::array<std::uint32_t, RT_MAX> identified_rings{};
    std::array<std::uint32_t, ST_MAX> identified_scrolls{};
    position pos = pos_invalid;
    player_stats stats;
    std::uint32_t ptarget = 0;
    std::unique_ptr<fov> fv;
    std::array<player_memory_map, MAP_MAX> memory{};
    std::unique_ptr<std::vector<player_sobject_memory>> sobjmem;
    bool attacked = false;
    // The poison's hurt was told during the current command; not saved.
    bool poison_told = false;
    std::array<std::int32_t, 7> school_courses_taken{};
    player_settings settings;
};

// Every equipment slot, in one list; the armour slots among them.
inline constexpr std::array<std::uint32_t player::*, 12> player_equipment_slots{
    &player::eq_amulet, &player::eq_weapon, &player::eq_sweapon, &player::eq_quiver, &player::eq_boots, &player::eq_cloak,
    &player::eq_gloves, &player::eq_helmet, &player::eq_shield, &player::eq_suit, &player::eq_ring_l, &player::eq_ring_r};
inline constexpr std::array<std::uint32_t player::*, 6> player_armour_slots{
    &player::eq_boots, &player::eq_cloak, &player::eq_gloves, &player::eq_helmet, &player::eq_shield, &player::eq_suit};

using player_ptr = std::unique_ptr<player>;

player_ptr player_new();
bool player_assign_bonus_stats(player* p, int preset);
const char* player_bonus_stat_desc(int preset);

// The sum of the player's effects of the type. Inline, as it is asked about millions
// of times a game, mostly of a player under no effect at all.
inline int player_effect(const player* p, effect_t type)
{
    morvu_assert(p != nullptr && type > ET_NONE && type < ET_MAX);
    return p->effects.empty() ? 0 : effect_query(p->effects, type);
}
effect* player_effect_get(const player* p, effect_t type);

int player_get_str(const player* p);
int player_get_int(const player* p);
int player_get_wis(const player* p);
int player_get_con(const player* p);
int player_get_dex(const player* p);
int player_get_speed(const player* p);
unsigned player_get_ac(const player* p);
unsigned player_get_hp_max(const player* p);
unsigned player_get_mp_max(const player* p);
unsigned player_get_gold(const player* p);
// Takes gold from the pack, then from carried containers.
void player_remove_gold(player* p, unsigned amount);
const char* player_get_level_desc(const player* p);

// Effects acting on the player.
effect* player_effect_add(player* p, effect* e);
bool player_effect_del(player* p, effect* e);
// Adds or removes every effect of an item's list; an absent list does nothing.
void player_effects_add(player* p, const effect_list* list);
void player_effects_del(player* p, const effect_list* list);
// The descriptions of the player's effects in list order, each once.
std::vector<std::string> player_effect_text(const player* p);

// Damage, death and experience.
void player_damage_take(player* p, damage_ptr dam, player_cod cause_type, int cause);
bool player_evade(const player* p);
int player_hp_gain(player* p, int n);
int player_hp_lose(player* p, int n, player_cod cause_type, int cause);
void player_mp_gain(player* p, int n);
void player_mp_lose(player* p, int n);
void player_hp_max_gain(player* p, unsigned n);
void player_mp_max_gain(player* p, unsigned n);
void player_hp_max_lose(player* p, unsigned n);
void player_mp_max_lose(player* p, unsigned n);
// The least experience of level idx + 1.
unsigned player_lvl_exp_entry(unsigned idx);
void player_exp_gain(player* p, int n);
void player_exp_lose(player* p, unsigned n);
void player_level_gain(player* p, unsigned n);
void player_level_lose(player* p, unsigned n);
// Ends the game with the cause (unless prevented); returns when the player lives on.
void player_die(player* p, player_cod cause_type, int cause);
// The end of the game, whatever happened: left for the loop of games with the cause.
[[noreturn]] void player_game_ends(player* p, player_cod cause_type, int cause);
// What outlives a game that has ended, written before anything of its ending is shown so
// that the game ends once whatever happens next: outside wizard mode its hall-of-fame entry;
// the saved game is deleted. The memorial's text, empty in wizard mode.
std::string player_game_record(player* p, player_cod cause_type, int cause);
// The memorial of an ended game shown, and saved if the player wants.
void player_game_memorial(player* p, player_cod cause_type, const std::string& text);
const char* player_death_title(player_cod cod);
// Wealth, the worth of the pack and the home, and experience; a win adds the turns to spare.
std::uint64_t player_calc_score(const player* p, bool won);

// Turns and actions: the functions that take time return the player turns used.
bool player_make_move(player* p, int turns, bool interruptible, const char* desc, ...) __attribute__((format(printf, 4, 5)));
bool player_movement_possible(player* p);
// Whether the player may stand on the cell: ground, fixture and the effects that help.
bool player_pos_accessible(const player* p, const map* m, position pos);
int player_move(player* p, direction dir, bool open_door);
int player_attack(player* p, monster* m);
bool player_map_enter(player* p, map* l, bool teleported);
// 0 picked up, 1 interrupted (or the item was gone meanwhile), 2 refused by the pack.
int player_item_pickup(player* p, inventory_ptr* inv, item* it, bool ask);
void player_pickup(player* p);
void player_autopickup(player* p);
int player_search(player* p);
// A random worn armour slot, or none.
std::uint32_t* player_get_random_armour(player* p, bool enchantable);

// Items. The actions have the shape of item window actions.
bool player_item_known(const player* p, const item* it);
// Kind, blessing and (where it has one) bonus known.
bool player_item_identified(const player* p, const item* it);
bool player_wears_amulet_of_power(const player* p);
void player_item_identify(player* p, inventory_ptr* inv, item* it);
void player_item_equip(player* p, inventory_ptr* inv, item* it);
// Forced removal (a thief, a broken weapon, a throw) takes no time, asks nothing and ignores curses.
void player_item_unequip(player* p, inventory_ptr* inv, item* it, bool forced);
void player_item_unequip_wrapper(player* p, inventory_ptr* inv, item* it);
// Reads a book or scroll, drinks a potion.
void player_item_use(player* p, inventory_ptr* inv, item* it);
void player_item_throw(player* p, inventory_ptr* inv, item* it);
// Merges the pack's items that now equal it into it.
void player_item_remerge(player* p, item* it);
// The identified kinds by item type, or none when nothing is known.
std::optional<std::string> player_item_identified_list(const player* p);
void player_item_drop(player* p, inventory_ptr* inv, item* it);
void player_item_notes(player* p, inventory_ptr* inv, item* it);
// Puts a carried item on the floor at once, as a hand that lets go.
void player_item_lay_down(player* p, item* it);
// Destroys a carried item, telling the player; a container's content drops to the floor.
void player_item_destroy(player* p, item* it);

bool player_item_is_equipped(const player* p, const item* it);
bool player_item_is_equippable(player* p, inventory_ptr* inv, item* it);
bool player_item_is_unequippable(player* p, inventory_ptr* inv, item* it);
bool player_item_is_usable(player* p, inventory_ptr* inv, item* it);
bool player_item_is_dropable(player* p, inventory_ptr* inv, item* it);
bool player_item_is_sellable(player* p, inventory_ptr* inv, item* it);
// Corroded, burnt or rusty.
bool player_item_is_damaged(player* p, inventory_ptr* inv, item* it);
// Payable from the gold carried or from the bank.
bool player_item_is_affordable(player* p, inventory_ptr* inv, item* it);
bool player_item_is_identifiable(player* p, inventory_ptr* inv, item* it);
bool player_item_is_container(player* p, inventory_ptr* inv, item* it);
bool player_item_can_be_added_to_container(player* p, inventory_ptr* inv, item* it);
// The same tests as inventory filters, for the game's player.
bool player_item_not_equipped(const item* it);
bool player_item_filter_unequippable(const item* it);
bool item_filter_equippable(const item* it);
bool item_filter_dropable(const item* it);

// The inventory window; false when the pack is empty.
bool player_inv_display(player* p);
// The item commands of the command loop; each spends its own time.
void player_inventory(player* p);
void player_drop(player* p);
void player_read(player* p);
void player_quaff(player* p);
void player_throw(player* p);
void player_take_off(player* p);
void player_equip(player* p);
// The worn equipment, one line per filled slot; empty when nothing is worn.
std::string player_equipment_list(const player* p);
// The worn-equipment window.
void player_paperdoll(player* p);

// The pack's hooks: the weight check before adding, the burden afterwards.
int player_inv_pre_add(inventory* inv, item* it);
void player_inv_weight_recalc(inventory* inv, item* it);
void player_inv_hooks_install(player* p);
// The carrying limit and the carried weight, as texts ("26.00 kg").
std::string player_can_carry(const player* p);
std::string player_inv_weight(const player* p);
// Whether the whole of inv can be carried as well.
bool player_can_carry_all(player* p, inventory_ptr* inv, item* it);


// Perception: the field of view, the memory of cells and the remembered landmarks.
void player_update_fov(player* p);
void player_sobject_memorize(player* p, sobject_t sobject, position pos);
void player_sobject_forget(player* p, position pos);
// The text of the landmark list window.
std::string player_sobjmem_text(player* p);
bool player_sobjects_sort(const player_sobject_memory& a, const player_sobject_memory& b);
bool player_monster_is_threat(const player* p, const monster* m, bool ignore_harmless);
std::vector<monster*> player_visible_threats(const player* p, bool ignore_harmless);
bool player_adjacent_monster(const player* p, bool ignore_harmless);

// The savegame object of the player. Reading gives none for malformed data; the
// field of view is rebuilt by the caller once the maps and monsters are read.
nlohmann::ordered_json player_serialize(const player* p);
player_ptr player_deserialize(const nlohmann::ordered_json& json);
nlohmann::ordered_json player_memory_serialize(const player_memory_map& memory);
bool player_memory_deserialize(const nlohmann::ordered_json& json, player_memory_map& memory);
