// The list of known spells to choose from.
#pragma once

#include "core/ask.h"
#include "spells/spells.h"

// A known spell of type (any for SC_MAX) that passes filter, chosen by the
// player, or none: cancelled, or nothing to offer.
spell* display_spell_select(const char* title, player* p, spell_t type, spell_filter filter);
