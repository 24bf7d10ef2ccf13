// The game record and the game clock.
#pragma once

constexpr int MOBUL = 100;
constexpr int TIMELIMIT = 30000;
constexpr int MAP_MAX = 14;
constexpr int SAVEGAME_VERSION = 29;
