// Start-up, directories, the main menu and the loop of games.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The program: returns the exit status.
int morvu_main(int argc, char** argv);

// Everything before the start message; a value is the status to exit with.
std::optional<int> morvu_init(int argc, char** argv);

// The library directory beside the program, else the installed one.
std::optional<std::filesystem::path> morvu_find_libdir(const std::filesystem::path& program_dir);

// The user directory, computed once; none (after a message, unless quiet) when unusable.
std::optional<std::string> morvu_userdir(bool quiet = false);

// The best localised variant of a library file.
std::string locale_filename(const std::string& filename);

// The main menu: true to play, false to quit. A loaded game is continued, even one saved
// at its first turn.
bool main_menu(bool loaded);

// The hall of fame's text, or the note that it is empty.
std::string highscores_text();
