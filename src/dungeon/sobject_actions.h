// What the player does with fixtures, and what fixtures do to the world.
#pragma once

#include "core/position.h"

struct damage_originator;
struct map;
struct monster;
struct player;
enum monster_t : std::uint8_t;
enum map_tile_t : std::uint8_t;

// Makes a monster of the type appear at pos (MT_MAX: one suited to the level) and announces it.
monster* monster_appear(monster_t type, position pos);
// Turns the ground of the flooded circle into type, for duration turns (0: for good).
void flood_affect_area(position pos, int radius, map_tile_t type, std::uint8_t duration);
// Destroys the fixture at pos on the player's behalf.
void sobject_destroy_at(player* p, map* m, position pos);
// The lightning of a destroyed altar at one cell; data1 is the damage.
bool sobject_blast_hit(position pos, const damage_originator& damo, void* data1, void* data2);

// The player's actions at fixtures; each returns the turns it took.
int player_altar_pray(player* p);
int player_altar_desecrate(player* p);
int player_fountain_drink(player* p);
int player_fountain_wash(player* p);
int player_throne_sit(player* p);
int player_throne_pillage(player* p);
int player_door_open(player* p, int dir);
int player_door_close(player* p);
int player_stairs_down(player* p);
int player_stairs_up(player* p);
int player_building_enter(player* p);
