// The rules that the game's records keep between actions, checked as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct game;

// Every broken rule, one line each; empty when the game is sound. Checked: every
// identifier held by a cell, inventory, effect list, equipment slot, monster or
// sphere resolves; every item lies in exactly one inventory, and worn pieces and
// wielded weapons in their owner's; monsters stand on their own cells; hit points
// and mana of the living are within their bounds; no counter has wrapped; the
// pack weighs what its items weigh.
std::vector<std::string> game_check_invariants(const game* g);

// The game clock across one action: forward only, backward only through time warp.
std::optional<std::string> game_check_clock(std::uint32_t before, std::uint32_t after, bool timewarp);
