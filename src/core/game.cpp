// The game record's clock and map access.
#include "core/game.h"

#include "core/assert.h"

game* morvu = nullptr;

bool game_map_repopulates(std::uint32_t gtime, unsigned nmap)
{
    return gtime % (nmap + 100) == 0;
}

unsigned game_remaining_turns(const game* g)
{
    // The count never goes below 0, even past the limit.
    return g->gtime > TIMELIMIT ? 0 : TIMELIMIT - g->gtime;
}

unsigned game_remaining_mobuls(const game* g)
{
    // Turns are rounded up to mobuls: 101 turns left give (101 + 99) / 100 = 2.
    return (game_remaining_turns(g) + MOBUL - 1) / MOBUL;
}
