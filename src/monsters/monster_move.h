// Monster behaviour: choosing what to do, moving, following the player, items, regeneration.
#pragma once

#include <cstdint>
#include <string>

#include "core/position.h"
#include "monsters/monster_attack.h"
#include "monsters/monsters.h"

struct map;
struct player;

// Friendly monsters serve the player or live in the town; every other monster is hostile.
bool monster_is_friendly(const monster* m);

// Sets the monster's behaviour; serving always starts a hundred turns of service.
void monster_set_action(monster* m, monster_action_t action);
// With an override other than MA_NONE sets that behaviour (MA_SERVE starts a
// hundred turns of service); with MA_NONE works it out. True when it changed.
bool monster_update_action(monster* m, monster_action_t override);
// The monster noticed the player at ppos; servants and townsfolk keep their own counts.
void monster_update_player_pos(monster* m, position ppos);
// The name of a monster beside the player, whom the player sees unless blind or
// it is invisible, whatever the field of view recorded before the player's last step.
std::string monster_get_name_art_beside(const monster* m, article_t article, grammar_case gcase, bool capitalise);
// Whether the monster can notice the player now: range, blindness, invisibility, line of sight.
bool monster_player_visible(const monster* m);
// Whether a ranged weapon, ammunition and a free line let it shoot at the player.
bool monster_has_clear_shot(const monster* m, const player* p);
// The first step of a path to dest; its own cell when there is none or it stands there.
position monster_find_next_pos_to(const monster* m, position dest);
// The hostile monster in the monster's view nearest to it (its field of view is updated), or none.
monster* monster_nearest_hostile_to(monster* m);

// Moves the monster to the map, arriving at the fixture that matches the one it
// stands on; false when it found no place there.
bool monster_level_enter(monster* m, map* target);
// Picks up or works on an item on the monster's cell; true when that used the step.
bool monster_items_pickup(monster* m);
// Regeneration and poison for the game turn; false when the poison killed it.
bool monster_regenerate(monster* m, std::uint32_t gtime, int difficulty);
// Picks the best melee weapon it carries; true when the wielded weapon changed.
bool monster_weapon_wield(monster* m);

// A line of the fortune file, read once and kept; a clear text when the file is missing or empty.
std::string monster_get_fortune(const std::string& file);

