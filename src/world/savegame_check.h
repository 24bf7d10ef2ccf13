// The values of a restored game held to the ranges the game's rules keep them in.
#pragma once

struct game;

// Whether every value of a restored game lies in the range its rule allows, every
// identifier leaves room for new ones, and every effect has one holder.
bool game_values_hold(const game* g);
