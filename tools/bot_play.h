// The robot's choice of what to do next, and doing it as the command loop would.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bot_random.h"
#include "core/game.h"
#include "world/activity.h"
#include "world/explore.h"

// Where the robot is heading: exploring the level it is on, down, up, back to town for
// its errands, or home with the cure (or to own up that the time has run out).
enum bot_goal : std::uint8_t { BG_EXPLORE, BG_DOWN, BG_UP, BG_TOWN, BG_HOME };

struct bot_player {
    bot_random rng;
    activity act;
    bot_goal goal = BG_EXPLORE;
    // Actions in a row that spent no turn.
    unsigned idle = 0;
    // Goes deeper as time passes, however weak: for a player who cannot die.
    bool bold = false;
    // Makes for the depths, exploring little on the way: for games that must reach the volcano.
    bool dive = false;
    // The first action has been played.
    bool started = false;
    // A bold player who walks the caverns down to their bottom before taking the volcanic shaft.
    bool caverns_first = false;
    // Levels that hold nothing more to explore.
    std::array<bool, MAP_MAX> explored{};
    // Frontier cells stood on that showed nothing new.
    explore_cells spent{};
    // The errands in town are done for this visit.
    bool errands_done = false;
    // The turn the robot last left the town.
    std::uint32_t left_town = 0;
    // The caverns' bottom has been seen, so that a caverns-first player heads for the shaft.
    bool bottom_seen = false;
    // Items the robot tried to take or wear and could not, left alone from then on.
    std::vector<std::uint32_t> given_up;
    // The monster the robot is fighting, its hit points when last hurt, and the blows
    // since; monsters that took many blows without a wound, not worth fighting.
    std::uint32_t foe = 0;
    int foe_hp = 0;
    unsigned foe_blows = 0;
    std::vector<std::uint32_t> futile;
    // Distances over the remembered map from where the player stands, made anew each action.
    explore_map reach{};
    // Where the player has stood since how many actions, and the actions left in which a
    // player who cannot die walks on past what hems it in instead of trading blows.
    position stuck_at = pos_invalid;
    unsigned stuck_actions = 0;
    unsigned breakout = 0;
    // The level the player is on and the turn it arrived there, for the cap on exploring.
    int level_z = -1;
    std::uint32_t level_since = 0;
    // A far cell of the volcano's bottom the robot walks to when the cure is still not in
    // sight: the demon prince stands on it until it leaves to hunt the player.
    position sweep = pos_invalid;
};

// One action of the robot: a command with its answers, or a whole rest or journey.
void bot_act(bot_player& b);
