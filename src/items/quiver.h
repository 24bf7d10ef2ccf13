// Filling the quiver again with ammunition taken into the pack.
#pragma once

#include <cstdint>

struct player;

// Ammunition just taken into the pack (oid) goes into the empty quiver when the
// wielded launcher fires it; equal ammunition has merged into a filled quiver
// already. Takes no time.
void weapon_quiver_refill(player* p, std::uint32_t oid);
