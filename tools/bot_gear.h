// How the robot readies its missile weapon and wears the jewellery it finds.
#pragma once

#include "bot_mind.h"

// Out of a fight: a bow, sling or crossbow taken up beside the melee weapon, its missiles
// into the quiver, rings and an amulet put on, and the melee weapon back in hand.
bool bot_gear_up(bot_player& b, bot_view& v, int& turns);
// In a fight: the missile weapon drawn while the monster is still far, the melee weapon
// when it stands next to the player.
bool bot_draw_weapon(bot_player& b, bot_view& v, int& turns);
// Wears or wields the pack's item through the equip command, answering its questions.
int bot_put_on(player* p, std::uint32_t oid);
// The wielded weapon shoots what lies in the quiver.
bool bot_can_shoot(const player* p);
// A missile weapon worth carrying: the player has none yet.
bool bot_wants_bow(const player* p, const item* it);
