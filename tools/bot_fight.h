// What a player can tell of a fight before it starts: how many blows it needs, and how
// much the monster takes from it in a turn.
#pragma once

#include <vector>

struct monster;
struct player;

// Hit points one blow of the monster takes, after the player's armour: the strongest of
// its attacks, on average.
int bot_monster_blow(const player* p, const monster* m);
// What the monster takes from the player in one of the player's turns: a faster monster
// strikes more often.
int bot_monster_harm(const player* p, const monster* m);
// Blows the player needs to kill the monster, counting its misses.
int bot_blows_needed(const player* p, const monster* m);
// Whether a player who can die would not outlast the monsters beside it while it kills
// the one it fights: what they take in the turns it needs must leave it a reserve.
bool bot_fight_lost(const player* p, const monster* foe, const std::vector<monster*>& around);
