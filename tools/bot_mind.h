// What the parts of the robot's strategy share: what it sees in this action, small
// helpers, and the decisions each part offers to the robot's main loop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "bot_play.h"
#include "dungeon/sobjects.h"
#include "items/items.h"
#include "spells/spells.h"

struct map;
struct monster;
struct player;
struct item;

// What the robot takes in at the start of an action.
struct bot_view {
    player* p = nullptr;
    map* m = nullptr;
    // Hostile monsters in sight, nearest first.
    std::vector<monster*> threats;
    // The nearest threat standing next to the player, if any.
    monster* next_to = nullptr;
};

// The player's hit points are below this share of their maximum.
bool bot_hurt(const player* p, int percent);
// The pack's first item of the kind (any kind of the type when id is -1), or 0.
std::uint32_t bot_pack_find(const player* p, item_t type, int id);
// The pack's first item of the kind that the player knows to be of that kind, or 0.
std::uint32_t bot_pack_known(const player* p, item_t type, int id);
// The player stands on one of the fixtures.
bool bot_on(const player* p, std::initializer_list<sobject_t> kinds);
// Tells the answers and the count which command this action gives, and on what fixture.
void bot_give(const player* p, int key, position at = pos_invalid);
// Drinks, reads or casts as the command of this action, with the wishes that make the
// answers pick what the robot wants.
int bot_quaff(player* p, std::uint32_t oid);
int bot_read(player* p, std::uint32_t oid);
int bot_cast(player* p, spell_id id, position target);
// A step towards a cell over remembered ground, attacking what stands in the way.
int bot_step_towards(bot_player& b, player* p, position target);
// The remembered way up of the player's level, if any.
position bot_way_up(const bot_player& b, const player* p);
// How deep the robot dares to go now.
unsigned bot_wanted_depth(const bot_player& b, const player* p);
// Whether blows have shown that the robot cannot wound the monster.
bool bot_futile(const bot_player& b, const monster* m);
// Whether a monster is too much for the player to fight.
bool bot_too_strong(const bot_player& b, const player* p, const monster* m);

// The equipment slot an armour item is worn in.
std::uint32_t player::* bot_armour_slot(const item* it);
// What a melee weapon is worth in a fight, damage counting double; 0 for none.
int bot_weapon_value(const item* it);

// Staying alive: healing, and breaking contact when a fight is going badly (bot_fight.cpp).
bool bot_survive(bot_player& b, bot_view& v, int& turns);
// Fighting what is in sight: melee next to the player, missiles and spells at range.
bool bot_fight(bot_player& b, bot_view& v, int& turns);
// Looking after the pack: picking up, wearing what is better, learning what unknown things
// do while it is safe (bot_items.cpp).
bool bot_tend_items(bot_player& b, bot_view& v, int& turns);
// Shopping, banking and school in town (bot_town.cpp).
bool bot_town_errand(bot_player& b, bot_view& v, int& turns);
// The shops have something the player needs and can pay for.
bool bot_town_worth_visit(const player* p);
// Any command at all, for the sake of trying it, and the fixtures underfoot (bot_try.cpp).
int bot_try_anything(bot_player& b, player* p);
bool bot_try_fixture(bot_player& b, player* p, int& turns);
// Where the robot's goal leads from here: the fixture it makes for, else the next cell to explore.
position bot_heading(bot_player& b, const bot_view& v);
// Keeps count of the actions spent on one cell and of the turns spent on one level; a level
// explored longer than it pays counts as explored (bot_way.cpp).
void bot_note_progress(bot_player& b, const player* p);
// Somewhere far across the explored level to walk to, so that what was hidden comes into
// sight; pos_invalid when the level offers no such cell.
position bot_sweep_target(bot_player& b, const player* p);
// A player who cannot die, held in one place by monsters, walks on past them towards its goal.
bool bot_get_past(bot_player& b, bot_view& v, int& turns);
// Giving up: the quit command, answered yes.
int bot_quit(player* p);
