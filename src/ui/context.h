// The context menu of a map cell.
#pragma once

#include "core/position.h"

struct player;

// The actions possible at pos; returns the turns taken and may set a travel destination.
int display_context_menu(player* p, position pos, position* destination);
