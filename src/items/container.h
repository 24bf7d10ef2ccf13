// Containers: opening, filling, emptying and their traps.
#pragma once

struct player;

// Opens a container lying at the player's feet; false when there is none.
bool container_open_here(player* p);
// Disarms a trapped container at the player's feet; false when there is none.
bool container_disarm_here(player* p);
