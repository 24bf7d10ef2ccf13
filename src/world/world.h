// The game's life and the world turn.
#pragma once

#include "core/game.h"

struct game_config;

// Makes morvu: the saved game when there is one, else a new game configured by config.
void game_init(const game_config& config);
// Loads the saved game into morvu; false when a new game must be made.
bool game_load();
// Takes the name, sex and attribute preset of a new game's player from the configuration.
void game_apply_config(game* g, const game_config& config);
// Writes the saved game; false (with the reason in the log) when it failed.
bool game_save(game* g);
game* game_destroy(game* g);
void game_new(game* g);
void game_items_shuffle(game* g);
// One turn of the world: ground, monsters, spheres and interest; the clock advances.
void game_spin_the_wheel(game* g);
void game_remove_dead_monsters(game* g);
