// Configuration file "morvu.ini" and the command line.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/items.h"
#include "player/player.h"
#include "ui/colours.h"

struct game_config {
    int difficulty = 0;
    bool wizard = false;
    bool no_autosave = false;
    std::optional<std::string> name;
    std::optional<std::string> gender;
    std::optional<std::vector<std::string>> auto_pickup;
    std::optional<std::string> stats;
    int colour_scheme = TRADITIONAL;
    int font_size = 18;
    bool fullscreen = false;
    std::optional<std::string> userdir;
    bool show_scores = false;
    bool show_version = false;
    // "-N" switches autosave off for this run only; the file keeps its own value.
    bool no_autosave_cmdline = false;
    bool no_autosave_file = false;
};

using autopickup_flags = std::array<bool, IT_MAX>;

// The parser's message when the command line is bad.
std::optional<std::string> parse_commandline(int argc, char** argv, game_config& config);

enum class ini_status { read, missing, unreadable };

// Reads the file into config; keys missing or of the wrong type are skipped.
ini_status parse_ini_file(const std::string& filename, game_config& config, std::string* error = nullptr);
// Writes the default template, filled with config's values when one is given.
bool write_ini_file(const std::string& filename, const game_config* config);
// The default file's content.
std::string ini_file_template();

// Reads the configuration at start: writes the defaults when the file is missing,
// and keeps an unreadable file aside before replacing it.
void config_load(const std::string& filename, game_config& config);

void parse_autopickup_settings(const std::vector<std::string>* settings, autopickup_flags& flags);
std::vector<std::string> compose_autopickup_settings(const autopickup_flags& flags);
std::optional<std::string> verbose_autopickup_settings(const autopickup_flags& flags);

player_sex parse_gender(char gender);
const char* compose_gender(player_sex sex);
std::string config_hotkey(std::string_view label);

// The settings dialogue; the file is written when it is left.
void configure_defaults(const char* inifile);
