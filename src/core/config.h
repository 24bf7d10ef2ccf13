// Configuration file "morvu.ini" and the command line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/colours.h"

// The longest name, in bytes, that a player may type or configure.
constexpr std::size_t PLAYER_NAME_MAX = 45;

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
    // "--seed": the first new game of the run starts from a state derived from it.
    std::optional<std::uint32_t> seed;
    // "-N" switches autosave off for this run only; the file keeps its own value.
    bool no_autosave_cmdline = false;
    bool no_autosave_file = false;
};

// The parser's message when the command line is bad.
std::optional<std::string> parse_commandline(int argc, char** argv, game_config& config);

enum class ini_status { read, missing, unreadable };

// Older files list the auto-pickup item types by glyph; this gives their type names.
using glyph_list_converter = std::vector<std::string> (*)(const std::string& glyphs);

// Reads the file into config; keys missing or of the wrong type are skipped. A glyph
// list is converted (and the file written back) when a converter is given.
ini_status parse_ini_file(const std::string& filename, game_config& config, std::string* error = nullptr,
                          glyph_list_converter convert = nullptr);
// Writes the default template, filled with config's values when one is given.
bool write_ini_file(const std::string& filename, const game_config* config);
// The default file's content.
std::string ini_file_template();
// A won game: raises config's difficulty by one and stores it in the file, keeping
// every other line the file holds; a missing or unreadable file is written anew
// from the template with config's values. False when the file cannot be written.
bool ini_file_record_win(const std::string& filename, game_config& config);

// Reads the configuration at start: writes the defaults when the file is missing,
// and keeps an unreadable file aside (as name.bak, name.bak.1, ...) before replacing
// it. Returns the notices for the player, once the screen is open.
std::vector<std::string> config_load(const std::string& filename, game_config& config, glyph_list_converter convert = nullptr);
