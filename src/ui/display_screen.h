// The main screen: painting the map, the status lines and the messages.
#pragma once

#include <vector>

#include "core/position.h"
#include "core/colours.h"

struct player;
struct monster;

void display_paint_screen(player* p);
// Blanks the main screen.
void display_clear();
void display_paint_glyph(position pos, wchar_t glyph, colour_t fg);
// Shows a glyph for a moment, as a missile in flight; keep leaves it drawn.
void display_animate_glyph(position pos, wchar_t glyph, colour_t fg, bool keep);
void display_flash_monsters(player* p, const std::vector<monster*>& monsters);
