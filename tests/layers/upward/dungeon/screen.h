// Talks to curses from the game layer.
#pragma once
#include <curses.h>
