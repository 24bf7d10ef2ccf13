// The main screen.
#include "ui/display_screen.h"

void display_paint_screen(player*) {}
void display_paint_glyph(position, wchar_t, colour_t) {}
void display_animate_glyph(position, wchar_t, colour_t, bool) {}
void display_flash_monsters(player*, const std::vector<monster*>&) {}
