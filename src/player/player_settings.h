// The player's part of the configuration: auto-pickup types and the sex letter.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "items/items.h"
#include "player/player.h"

using autopickup_flags = std::array<bool, IT_MAX>;

void parse_autopickup_settings(const std::vector<std::string>* settings, autopickup_flags& flags);
std::vector<std::string> compose_autopickup_settings(const autopickup_flags& flags);
std::optional<std::string> verbose_autopickup_settings(const autopickup_flags& flags);
// The item type names of an older file's list of item glyphs.
std::vector<std::string> autopickup_names_from_glyphs(const std::string& glyphs);

player_sex parse_gender(char gender);
const char* compose_gender(player_sex sex);
