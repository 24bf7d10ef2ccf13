// Running, resting, travel and exploring: actions that go on over several passes of the
// command loop until they arrive, end or are interrupted. Shared by every player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/position.h"
#include "world/explore.h"

struct player;
struct monster;

// What a front end shows while an activity goes on; either may be none.
struct activity_view {
    // Threats came into sight and stopped the activity.
    void (*threats_seen)(player* p, const std::vector<monster*>& threats);
    // One step of running, travel or exploring was taken and goes on.
    void (*stepped)(player* p);
    // Whether the player pressed a key, which stops exploring and is read as the next command.
    bool (*key_pressed)() = nullptr;
};

struct activity {
    position travel = pos_invalid;
    position last_destination = pos_invalid;
    // The running letter, '.' while resting, 0 for none.
    int run_cmd = 0;
    bool adj_corr = false;
    std::uint32_t end_resting = 0;
    bool was_attacked = false;
    // Exploring goes on; explore_stepped: this pass took a step, judged after its turns.
    bool exploring = false;
    bool explore_stepped = false;
    // The log's turn and open text before the step, to see whether the step told anything.
    std::uint32_t log_turn = 0;
    std::string log_text;
    // What the step tells of itself (the door it opens, the fixture it reaches), which is no news.
    std::vector<std::string> step_texts;
    // What exploring has looked at, for the whole game, and the frontiers it spent.
    explore_memory explored;
};

// Whether a side opening lies next to pos for running in the direction of the letter.
bool adjacent_corridor(position pos, char move);

void activity_travel_start(activity& s, position target);
// One step of a journey; returns the turns it took.
int activity_travel_step(activity& s, player* p, const activity_view& view);
// Exploring from here: what is in view now counts as looked at, and no frontier of the
// level is spent yet.
void activity_explore_start(activity& s, player* p);
// One step towards the nearest frontier; returns the turns it took. Stops, with 0, at a
// threat in view, when the player is badly hurt or confused, and when nothing is left
// to explore (which is told, and offers a journey to a remembered way down).
int activity_explore_step(activity& s, player* p, const activity_view& view);
// Resting for up to a mobul, until healthy.
void activity_rest_start(activity& s);
// Running in the direction of the lower-case running letter.
void activity_run_start(activity& s, player* p, int letter);
// The command key of the pass in a run or rest, 0 when none goes on.
int activity_next_key(activity& s, player* p);
// After a pass: whether running, resting or exploring goes on (no_move: the pass spent no turn).
void activity_continue(activity& s, player* p, bool no_move, const activity_view& view);
