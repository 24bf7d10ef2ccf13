// Scrolls.
#pragma once

struct player;
struct item;

// Reveals the player's current map: every ground type when read from no
// scroll, all but floor from a scroll, and the traps too from a blessed one.
int scroll_mapping(player* p, const item* r_scroll);
