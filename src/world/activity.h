// Running, resting and travel: actions that go on over several passes of the
// command loop until they arrive, end or are interrupted. Shared by every player.
#pragma once

#include <cstdint>
#include <vector>

#include "core/position.h"

struct player;
struct monster;

// What a front end shows while an activity goes on; either may be none.
struct activity_view {
    // Threats came into sight and stopped the activity.
    void (*threats_seen)(player* p, const std::vector<monster*>& threats);
    // One step of running or travel was taken and goes on.
    void (*stepped)(player* p);
};

struct activity {
    position travel = pos_invalid;
    position last_destination = pos_invalid;
    // The running letter, '.' while resting, 0 for none.
    int run_cmd = 0;
    bool adj_corr = false;
    std::uint32_t end_resting = 0;
    bool was_attacked = false;
};

// Whether a side opening lies next to pos for running in the direction of the letter.
bool adjacent_corridor(position pos, char move);

void activity_travel_start(activity& s, position target);
// One step of a journey; returns the turns it took.
int activity_travel_step(activity& s, player* p, const activity_view& view);
// Resting for up to a mobul, until healthy.
void activity_rest_start(activity& s);
// Running in the direction of the lower-case running letter.
void activity_run_start(activity& s, player* p, int letter);
// The command key of the pass in a run or rest, 0 when none goes on.
int activity_next_key(activity& s, player* p);
// After a pass: whether running or resting goes on (no_move: the pass spent no turn).
void activity_continue(activity& s, player* p, bool no_move, const activity_view& view);
