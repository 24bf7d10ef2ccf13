// The rules that the game's records keep between actions, checked as a whole.
#pragma once

#include <string>
#include <vector>

struct game;

// Every broken rule, one line each; empty when the game is sound. Checked: every
// identifier held by a cell, inventory, effect list, equipment slot, monster or
// sphere resolves; every item lies in exactly one inventory, and worn pieces and
// wielded weapons in their owner's; monsters stand on their own cells; hit points
// and mana of the living are within their bounds; no counter has wrapped.
std::vector<std::string> game_check_invariants(const game* g);
