// The memorial: the text that tells what a finished game's character was, had and did,
// shown at the end of a game and saved on request as a plain text file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "world/scores.h"

struct player;

// The longest file name the player may type.
inline constexpr int memorial_name_max = 40;

// The memorial of p, whose hall of fame entry score is one of the sorted list scores.
// Every item in the pack becomes known as to blessing and bonus.
std::string memorial_create(player* p, const score_t& score, const score_list& scores);
// "\n\n`TITLE`-- title ---...`end`\n\n" appended to text.
void memorial_append_title(std::string& text, std::string_view title);

// Asks for a file name in the memorial folder and writes the text there as plain text;
// false when the player gave up.
bool memorial_save(const player* p, const std::string& text);
// The file name offered first: the character's name with ".txt", cut to fit the input.
std::string memorial_default_name(const player* p);
// The folder memorials go to: the user's documents folder, else the home folder.
std::filesystem::path memorial_directory();
// Points memorials at dir instead (tests); none goes back to the user's folder.
void memorial_directory_override(std::optional<std::filesystem::path> dir);
