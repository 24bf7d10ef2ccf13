// The screen's answers to the game's questions.
#pragma once

struct ask_table;

// The table that asks on the curses screen.
const ask_table& display_ask_table();
