// Start-up, directories, the main menu and the loop of games.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/config.h"
#include "core/position.h"

extern const char* const morvu_version;
extern std::string morvu_libdir;
extern std::string morvu_mesgfile;
extern std::string morvu_helpfile;
extern std::string morvu_mazefile;
extern std::string morvu_fortunes;
extern std::string morvu_highscores;
extern std::string morvu_inifile;
extern std::string morvu_savefile;
extern game_config config;

// The program: returns the exit status.
int morvu_main(int argc, char** argv);

// Everything before the start message; a value is the status to exit with.
std::optional<int> morvu_init(int argc, char** argv);

// The library directory beside the program, else the installed one.
std::optional<std::filesystem::path> morvu_find_libdir(const std::filesystem::path& program_dir);

// The user directory, computed once; none (after a message) when unusable.
std::optional<std::string> morvu_userdir();

// The best localised variant of a library file.
std::string locale_filename(const std::string& filename);

// The main menu: true to play, false to quit.
bool main_menu();

// The command loop; left only by the end of the game.
void mainloop();

// Whether a side opening lies next to pos for running in the direction of the letter.
bool adjacent_corridor(position pos, char move);

// The hall of fame's text, or the note that it is empty.
std::string highscores_text();
