// The game's life and the world turn.
#pragma once

#include "core/game.h"
#include "world/savegame.h"

struct game_config;

// Makes morvu: the saved game when there is one, else a new game configured by config.
// True when the game was loaded.
bool game_init(const game_config& config);
// An empty game record in morvu, for a saved game to be read into.
void game_make_empty();
// Takes the name, sex and attribute preset of a new game's player from the configuration.
void game_apply_config(game* g, const game_config& config);
game* game_destroy(game* g);
void game_new(game* g);
void game_items_shuffle(game* g);
// One turn of the world: ground, monsters, spheres and interest; the clock advances.
void game_spin_the_wheel(game* g);
void game_remove_dead_monsters(game* g);
